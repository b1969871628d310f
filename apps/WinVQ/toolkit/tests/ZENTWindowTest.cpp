// Windows, dialogs and the control base: how each makes, keeps and deletes
// its message handler, which destructors destroy, the frame and cursor of
// child windows, and the disabled, locked and focus looks of controls.
#include "ZENTGizmoTestSupport.h"
#include "ZENTToolkitRecording.h"

#include "ZENTChildWindow.h"
#include "ZENTChildWindowMessageHandler.h"
#include "ZENTControl.h"
#include "ZENTDialog.h"
#include "ZENTDialogMessageHandler.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTParentWindow.h"
#include "ZENTParentWindowMessageHandler.h"
#include "ZENTWindow.h"

#include <cstdint>
#include <memory>
#include <string>

using WinVQRenderTest::Picture;
using WinVQRenderTest::readPixels;

namespace {

using namespace WinVQToolkitTest;

using PlainLoggingHandler = LoggingHandler<ZENTGizmoMessageHandler>;

// A gizmo that writes its deletion to the handlers' log.
class LoggedChild : public ::ZENTGizmo {
public:
    ~LoggedChild() override { PlainLoggingHandler::s_log.push_back("child deleted"); }
};

// A child-window handler that notes the frame it was given by the time it
// was created.
class FrameCheckingHandler : public ZENTChildWindowMessageHandler {
public:
    void create() override
    {
        m_created = true;
        m_frameAtCreate = getFrame();
    }
    bool m_created = false;
    ZENTParentWindowMessageHandler* m_frameAtCreate = nullptr;
};

// The handler of the test controls: logs like the plain one and keeps the
// gizmo that last asked for the keyboard focus.
class FocusRequestHandler : public PlainLoggingHandler {
public:
    void setFocus() override { s_focusRequestedBy = getGizmo(); }
    static inline ::ZENTGizmo* s_focusRequestedBy = nullptr;
};

} // namespace

ZENT_CLASS_KEY(FocusRequestHandler)

namespace {

class WindowFixture : public GizmoFixture {
protected:
    WindowFixture()
    {
        // The plain handler logs; the platform window classes not built yet
        // are stood in for by the portable handlers.
        m_registry.add<ZENTGizmoMessageHandler, PlainLoggingHandler>();
        m_registry.add<ZENTParentWindowMessageHandler, ZENTParentWindowMessageHandler>();
        m_registry.add<ZENTChildWindowMessageHandler, FrameCheckingHandler>();
        m_registry.add<ZENTDialogMessageHandler, ZENTDialogMessageHandler>();
        m_registry.add<FocusRequestHandler, FocusRequestHandler>();
        PlainLoggingHandler::resetLog();
        FocusRequestHandler::s_focusRequestedBy = nullptr;
    }

    // Deletes the owner without destroying it first and tells whether that
    // deleted its child (a child left over is deleted here).
    template <typename Owner> static bool deletingDeletesTheChild()
    {
        auto* owner = new Owner;
        auto* child = new LoggedChild;
        child->setParent(owner);
        owner->addChild(child);
        PlainLoggingHandler::resetLog();
        delete owner;
        const bool deleted = PlainLoggingHandler::s_log == CallLog { "child deleted" };
        if (!deleted) {
            delete child;
        }
        return deleted;
    }
};

// -- Windows ---------------------------------------------------------------------

class ZENTWindow : public WindowFixture { };

TEST_F(ZENTWindow, CreatingAHandlerMakesAttachesKeepsDeletesTheEarlierThenCreates)
{
    ::ZENTWindow window;
    window.create();
    window.createMessageHandler();
    ::ZENTGizmoMessageHandler* first = window.getMessageHandler();
    ASSERT_NE(dynamic_cast<PlainLoggingHandler*>(first), nullptr);
    EXPECT_EQ(first->getGizmo(), &window);
    window.createMessageHandler();
    EXPECT_NE(window.getMessageHandler(), first);
    const CallLog expected
        = { "made 1", "create 1 attached and kept", "made 2", "deleted 1", "create 2 attached and kept" };
    EXPECT_EQ(PlainLoggingHandler::s_log, expected);
    window.destroy();
    EXPECT_EQ(window.getMessageHandler(), nullptr);
}

TEST_F(ZENTWindow, DestroyDeletesTheHandlerBeforeTheChildren)
{
    ::ZENTWindow window;
    window.create();
    window.createMessageHandler();
    auto* child = new LoggedChild;
    child->setParent(&window);
    window.addChild(child);
    PlainLoggingHandler::resetLog();
    window.destroy();
    EXPECT_EQ(PlainLoggingHandler::s_log, (CallLog { "deleted 1", "child deleted" }));
    EXPECT_EQ(window.getNumberOfChildren(), 0u);
}

TEST_F(ZENTWindow, SettingAHandlerDeletesTheOneHeldBefore)
{
    ::ZENTWindow window;
    window.setMessageHandler(new PlainLoggingHandler);
    auto* second = new PlainLoggingHandler;
    window.setMessageHandler(second);
    window.setMessageHandler(second); // the same again: kept, not deleted
    EXPECT_EQ(PlainLoggingHandler::s_log, (CallLog { "made 1", "made 2", "deleted 1" }));
    EXPECT_EQ(window.getMessageHandler(), second);
    window.destroy();
    EXPECT_EQ(PlainLoggingHandler::s_log.back(), "deleted 2");
}

TEST_F(ZENTWindow, AnUnregisteredHandlerNameThrowsAndKeepsNothing)
{
    ZENTTestRegistry registry;
    registry.add<ZENTSize2, ZENTSize2>();
    registry.add<ZENTRenderSurface, ZENTRenderSurfaceDD>();
    registry.add<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
    WinVQTest::ScopedRegistry scope(&registry);
    ZENTParentWindow frame;
    EXPECT_ZENT_THROW(frame.createMessageHandler(), ZENTExceptionClassFactoryInvalidClass);
    EXPECT_EQ(frame.getMessageHandler(), nullptr);
    ZENTDialog dialog;
    EXPECT_ZENT_THROW(dialog.createMessageHandler(), ZENTExceptionClassFactoryInvalidClass);
    EXPECT_EQ(dialog.getMessageHandler(), nullptr);
}

TEST_F(ZENTWindow, OnlyTheChildAndParentWindowsDestroyThemselvesWhenDeleted)
{
    EXPECT_TRUE(deletingDeletesTheChild<ZENTParentWindow>());
    EXPECT_TRUE(deletingDeletesTheChild<ZENTChildWindow>());
    EXPECT_FALSE(deletingDeletesTheChild<::ZENTWindow>());
    EXPECT_FALSE(deletingDeletesTheChild<ZENTDialog>());
    EXPECT_FALSE(deletingDeletesTheChild<ZENTControl>());
}

TEST_F(ZENTWindow, AHandlerStillHeldGoesWithItsOwner)
{
    {
        ::ZENTWindow window;
        window.createMessageHandler();
        PlainLoggingHandler::resetLog();
    }
    EXPECT_EQ(PlainLoggingHandler::s_log, CallLog { "deleted 1" });
}

TEST_F(ZENTWindow, TheParentWindowDrawsOnTheScreenAndEndsTheFunctionKeys)
{
    ZENTParentWindow frame;
    EXPECT_TRUE(frame.getRendersToPrimary());
    EXPECT_TRUE(frame.getClipsQuietly());
    EXPECT_FALSE(frame.getResizesChildren());
    EXPECT_TRUE(frame.getHasTitleBar());
    frame.createMessageHandler();
    EXPECT_NE(dynamic_cast<ZENTParentWindowMessageHandler*>(frame.getMessageHandler()), nullptr);

    RecordingFunctionKeyRecipient recipient;
    frame.functionKey(0x70, 1, 2, 3); // no recipient yet: nothing
    frame.setFunctionKeyRecipient(&recipient);
    EXPECT_EQ(frame.getFunctionKeyRecipient(), &recipient);
    frame.functionKey(0x7B, 4, 5, 6);
    EXPECT_EQ(recipient.m_keys, RecordingFunctionKeyRecipient::Keys({ { 0x7B, 4, 5, 6 } }));
}

TEST_F(ZENTWindow, AChildWindowHasASkinnedTitleBar)
{
    ZENTChildWindow window;
    EXPECT_TRUE(window.getHasTitleBar());
    window.setSize(ZENTSize2(20, 10));
    window.create();
    EXPECT_EQ(window.getTitleBarFocusSkin(), ZENTString(u"skins\\display_title_bar_focus.bmp"));
    EXPECT_EQ(window.getTitleBarBlurSkin(), ZENTString(u"skins\\display_title_bar_blur.bmp"));
}

TEST_F(ZENTWindow, AChildWindowIsToldItsFrameBeforeItsWindowIsCreated)
{
    ZENTParentWindow frame;
    frame.createMessageHandler();
    ::ZENTWindow plain;
    plain.createMessageHandler();
    ZENTParentWindow frameWithoutHandler;

    struct Case {
        ::ZENTGizmo* parent;
        ZENTGizmoMessageHandler* expectedFrame;
    };
    const Case cases[] = {
        { &frame, frame.getMessageHandler() },
        { &plain, nullptr }, // the parent's handler is not the frame's
        { &frameWithoutHandler, nullptr },
        { nullptr, nullptr },
    };
    for (const Case& c : cases) {
        ZENTChildWindow window;
        window.setParent(c.parent);
        window.createMessageHandler();
        auto* handler = dynamic_cast<FrameCheckingHandler*>(window.getMessageHandler());
        ASSERT_NE(handler, nullptr);
        EXPECT_TRUE(handler->m_created);
        EXPECT_EQ(handler->m_frameAtCreate, c.expectedFrame);
        EXPECT_EQ(handler->getFrame(), c.expectedFrame);
        EXPECT_EQ(handler->getGizmo(), &window);
    }
    plain.destroy();
}

TEST_F(ZENTWindow, TheCursorReachesTheHandlerOnceItExists)
{
    ZENTChildWindow window;
    EXPECT_EQ(window.getCursor(), 11u);
    window.setCursor(10); // no platform window yet: only stored
    EXPECT_EQ(window.getCursor(), 10u);
    window.createMessageHandler();
    auto* handler = dynamic_cast<ZENTChildWindowMessageHandler*>(window.getMessageHandler());
    ASSERT_NE(handler, nullptr);
    window.setCursor(3);
    EXPECT_EQ(window.getCursor(), 3u);
    EXPECT_EQ(handler->getCursorKind(), 3u);
}

// -- Dialogs ---------------------------------------------------------------------

class ZENTDialog : public WindowFixture { };

TEST_F(ZENTDialog, ADialogIsATransparentPanelWithItsOwnHandler)
{
    ::ZENTDialog dialog;
    EXPECT_TRUE(dialog.getIsTransparent());
    EXPECT_TRUE(dialog.getIsColourKeyed());
    EXPECT_FALSE(dialog.getHasTitleBar());
    EXPECT_FALSE(dialog.getIsTabStop());
    dialog.create();
    dialog.createMessageHandler();
    ASSERT_NE(dynamic_cast<ZENTDialogMessageHandler*>(dialog.getMessageHandler()), nullptr);
    EXPECT_EQ(dialog.getMessageHandler()->getGizmo(), &dialog);

    auto* child = new LoggedChild;
    child->setParent(&dialog);
    dialog.addChild(child);
    dialog.setMessageHandler(new PlainLoggingHandler);
    dialog.destroy();
    EXPECT_EQ(PlainLoggingHandler::s_log, (CallLog { "made 1", "deleted 1", "child deleted" }));
    EXPECT_EQ(dialog.getMessageHandler(), nullptr);
}

// -- Controls --------------------------------------------------------------------

// A control that fills itself with one colour and counts its focus frames.
class TestControl : public ZENTControl {
public:
    explicit TestControl(std::uint32_t colour = green)
        : m_colour(colour)
    {
    }
    void draw(const ZENTDrawContext&) override { getRenderSurface()->clear(m_colour); }
    void drawFocusFrame() override
    {
        ++m_focusFrames;
        ZENTControl::drawFocusFrame();
    }
    void createMessageHandler() override { makeMessageHandler<FocusRequestHandler>(); }

    std::uint32_t m_colour;
    int m_focusFrames = 0;
};

constexpr std::uint32_t grey = 0xFF808080u;

class ZENTControl : public WindowFixture {
protected:
    // Whether the control's surface is hatched grey over its colour after
    // it painted itself, looked at from a point (away from nested
    // controls, which hatch themselves).
    static bool isHatched(TestControl& control, std::int32_t x = 0, std::int32_t y = 0)
    {
        control.paint(ZENTPaintEvent(false, false, false));
        const Picture picture = readPixels(*control.getRenderSurface());
        return picture.at(x, y) == grey && picture.at(x + 3, y + 3) == grey && picture.at(x + 1, y) == control.m_colour;
    }
};

TEST_F(ZENTControl, DisabledOrLockedEitherDisables)
{
    struct Case {
        bool disabled;
        bool locked;
    };
    const Case cases[] = { { false, false }, { true, false }, { false, true }, { true, true } };
    for (const Case& c : cases) {
        TestControl control;
        EXPECT_TRUE(control.getIsTabStop());
        control.setIsDisabled(c.disabled);
        control.setIsLocked(c.locked);
        EXPECT_EQ(control.getIsDisabled(), c.disabled || c.locked);
    }
}

TEST_F(ZENTControl, DisablingANullControlDoesNothing)
{
    ::ZENTControl::setIsDisabled(nullptr, true);
    TestControl control;
    ::ZENTControl::setIsDisabled(&control, true);
    EXPECT_TRUE(control.getIsDisabled());
}

class ZENTControlAncestors : public ZENTControl, public ::testing::WithParamInterface<bool> { };

// A disabled or locked control disables the controls nested in it, which are
// then hatched grey and skipped by Tab, but not the controls of a dialog
// placed inside it.
TEST_P(ZENTControlAncestors, ADisabledControlDisablesNestedControlsButNotThoseInADialog)
{
    const bool locked = GetParam();
    auto root = makeScreenRoot();
    auto* first = addTo<TestControl>(*root, ZENTPoint2(50, 0), ZENTSize2(6, 6), green);
    auto* outer = addTo<TestControl>(*root, ZENTPoint2(0, 0), ZENTSize2(40, 40), blue);
    auto* inner = addTo<TestControl>(*outer, ZENTPoint2(1, 1), ZENTSize2(6, 6), green);
    auto* dialog = addTo<::ZENTDialog>(*outer, ZENTPoint2(10, 10), ZENTSize2(20, 20));
    auto* nested = addTo<TestControl>(*dialog, ZENTPoint2(1, 1), ZENTSize2(6, 6), red);

    EXPECT_EQ(::ZENTGizmo::findNextFocusable(root.get(), first, false), outer);
    EXPECT_FALSE(isHatched(*inner));
    if (locked) {
        outer->setIsLocked(true);
    } else {
        outer->setIsDisabled(true);
    }

    EXPECT_TRUE(isHatched(*outer, 33, 33));
    EXPECT_FALSE(outer->getCanTakeFocus());
    EXPECT_TRUE(inner->getIsAncestorDisabled());
    EXPECT_FALSE(inner->getIsDisabled());
    EXPECT_FALSE(inner->getCanTakeFocus());
    EXPECT_TRUE(isHatched(*inner));
    EXPECT_FALSE(nested->getIsAncestorDisabled());
    EXPECT_TRUE(nested->getCanTakeFocus());
    EXPECT_FALSE(isHatched(*nested));
    // Tab pressed in the first control passes the outer and the inner one
    // by and asks for the focus in the dialog.
    first->createMessageHandler();
    nested->createMessageHandler();
    first->getMessageHandler()->getKeyDownSignal().fire(
        ZENTKeyEvent(first, ZENTKeyEvent::kindDown, ZENTKeyEvent::keyTab, 0, false));
    EXPECT_EQ(FocusRequestHandler::s_focusRequestedBy, nested);
    root->destroy();
}

INSTANTIATE_TEST_SUITE_P(DisabledOrLocked, ZENTControlAncestors, ::testing::Values(false, true));

// A control that draws nothing of its own: what its surface held shows,
// with its children copied over it.
class PanelControl : public TestControl {
public:
    using TestControl::TestControl;
    void draw(const ZENTDrawContext&) override { }
};

// A control nested in a greyed one at any offset: every pixel of the
// composite is hatched once, on one set of diagonals of the screen, so
// that no second hatch at another phase covers the nested control.
TEST_F(ZENTControl, TheHatchOfAGreyedCompositeIsLaidOnceOnOnePhase)
{
    for (const ZENTPoint2 offset : { ZENTPoint2(1, 1), ZENTPoint2(2, 1), ZENTPoint2(4, 0), ZENTPoint2(0, 5) }) {
        SCOPED_TRACE(std::to_string(offset.getX()) + ", " + std::to_string(offset.getY()));
        auto root = makeScreenRoot();
        auto* outer = addTo<PanelControl>(*root, ZENTPoint2(7, 2), ZENTSize2(24, 18), blue);
        auto* inner = addTo<TestControl>(*outer, offset, ZENTSize2(11, 9), green);
        outer->setIsLocked(true);
        // Where the outer control lies on its surface (its own, or the
        // screen's).
        const ZENTPoint2 at = outer->getRendersToPrimary() ? outer->getPosition() : ZENTPoint2(0, 0);
        outer->getRenderSurface()->clear(blue);
        outer->paint(ZENTPaintEvent(true, false, false));
        const Picture picture = readPixels(*outer->getRenderSurface());
        bool once = true;
        for (std::int32_t y = 0; y < 18 && once; ++y) {
            for (std::int32_t x = 0; x < 24 && once; ++x) {
                const bool onLine = ((x + 7) - (y + 2)) % 3 == 0;
                const bool inInner
                    = x >= offset.getX() && x < offset.getX() + 11 && y >= offset.getY() && y < offset.getY() + 9;
                const std::uint32_t own = inInner ? inner->m_colour : outer->m_colour;
                const std::uint32_t shown = picture.at(at.getX() + x, at.getY() + y);
                EXPECT_EQ(shown, onLine ? grey : own) << x << ", " << y;
                once = shown == (onLine ? grey : own);
            }
        }
        root->destroy();
    }
}

TEST_F(ZENTControl, ACompositeControlDrawsOneFocusFrameAroundItself)
{
    auto root = makeScreenRoot();
    auto* composite = addTo<TestControl>(*root, ZENTPoint2(10, 10), ZENTSize2(20, 20), blue);
    auto* child = addTo<TestControl>(*composite, ZENTPoint2(4, 4), ZENTSize2(8, 8), green);
    auto* other = addTo<TestControl>(*root, ZENTPoint2(50, 10), ZENTSize2(8, 8), green);

    child->setHasFocus(true);
    EXPECT_EQ(child->m_focusFrames, 0);
    EXPECT_EQ(composite->m_focusFrames, 1);

    // Painted without presenting, the frame stays on the screen: red on the
    // composite's edge, none on the child's.
    root->getRenderSurface()->clear(black);
    composite->paint(ZENTPaintEvent(true, false, false));
    EXPECT_EQ(composite->m_focusFrames, 2);
    EXPECT_EQ(child->m_focusFrames, 0);
    other->paint(ZENTPaintEvent(true, false, false));
    EXPECT_EQ(other->m_focusFrames, 0);
    const Picture screen = readPixels(*root->getRenderSurface());
    EXPECT_EQ(screen.at(10, 10), red);
    EXPECT_EQ(screen.at(29, 29), red);
    EXPECT_EQ(screen.at(20, 10), red);
    EXPECT_EQ(screen.at(14, 14), black);
    EXPECT_EQ(screen.at(21, 21), black);

    // The focus moving on leaves no frame to draw.
    child->setHasFocus(false);
    const int frames = composite->m_focusFrames;
    composite->paint(ZENTPaintEvent(true, false, false));
    EXPECT_EQ(composite->m_focusFrames, frames);
    root->destroy();
}

TEST_F(ZENTControl, DestroyDeletesTheHandler)
{
    TestControl control;
    control.create();
    control.createMessageHandler();
    EXPECT_EQ(control.getMessageHandler()->getGizmo(), &control);
    control.destroy();
    EXPECT_EQ(control.getMessageHandler(), nullptr);
    EXPECT_EQ(PlainLoggingHandler::s_log, (CallLog { "made 1", "create 1 attached and kept", "deleted 1" }));
}

} // namespace
