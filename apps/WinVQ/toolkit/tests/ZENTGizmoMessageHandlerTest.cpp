// The gizmo message handler: its signals reach the gizmo's operations and
// the listeners (newest first), function keys climb to the parent window's
// recipient, and a failing recipient is reported in the internal-error box
// under the render-request lock. Also the key event's modifiers.
#include "ZENTGizmoTestSupport.h"
#include "ZENTToolkitRecording.h"

#include "ZENTControl.h"
#include "ZENTDialog.h"
#include "ZENTDialogMessageHandler.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTKeyEvent.h"
#include "ZENTParentWindow.h"
#include "ZENTParentWindowMessageHandler.h"
#include "ZENTRenderRequestLock.h"
#include "ZENTWindow.h"

#include "WinMessageBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQToolkitTest;

// A gizmo that logs each operation the handler's signals call, with the
// value it was given.
class RecordingGizmo : public ZENTGizmo {
public:
    // Only the horizontal part is logged. The tests give each signal a different number, so a
    // signal connected to the wrong operation shows up in the value as well as in the name.
    void sizeChanged(const ZENTSize2& s) override { write("sizeChanged", s.getdX()); }
    void windowSizeChanged(const ZENTSize2& s) override { write("windowSizeChanged", s.getdX()); }
    void locationChanged(const ZENTPoint2& p) override { write("locationChanged", p.getX()); }
    void positionChanged(const ZENTPoint2& p) override { write("positionChanged", p.getX()); }
    void paint(const ZENTPaintEvent& e) override { write("paint", e.getPresent()); }
    void compose(const ZENTPaintEvent& e) override { write("compose", e.getPresent()); }
    void keyDown(const ZENTKeyEvent& e) override { write("keyDown", e.getKey()); }
    void keyUp(const ZENTKeyEvent& e) override { write("keyUp", e.getKey()); }
    void character(const ZENTKeyEvent& e) override { write("character", e.getKey()); }
    void setHasFocus(bool focus) override { write("setHasFocus", focus); }
    void mouseMoved(const ZENTMouseEvent& e) override { write("mouseMoved", e.getAction()); }
    void mouseButton(const ZENTMouseEvent& e) override { write("mouseButton", e.getAction()); }
    // Logs the steps, whereas the logging listeners write the action. One wheel event of one step
    // thus reads "mouseWheel 4" from a listener and "mouseWheel 1" from the gizmo.
    void mouseWheel(const ZENTMouseEvent& e) override { write("mouseWheel", e.getWheelSteps()); }
    void applyIsShown(bool shown) override { write("applyIsShown", shown); }
    void handlerNotification() override { write("handlerNotification", 0); }

    // Public so that listeners can be given the same log; the order of calls between gizmo and
    // listeners can then be read from one list.
    CallLog m_log;

private:
    void write(const char* what, std::int64_t value)
    {
        // The inner parentheses make the std::string first, since two plain character pointers
        // cannot be added. write("keyUp", 66) gives "gizmo keyUp 66".
        m_log.push_back("gizmo " + (what + (" " + std::to_string(value))));
    }
};

ZENTMouseEvent mouse(std::int32_t action, std::int32_t wheelSteps = 0)
{
    return ZENTMouseEvent(nullptr, action, ZENTMouseEvent::buttonLeft, 0, ZENTPoint2(3, 4), wheelSteps, false);
}

// The kind is always kindDown, even where the event is fired through the key-up or character
// signal: which operation runs depends on the signal, not on the kind stored in the event.
ZENTKeyEvent key(std::uint16_t code)
{
    return ZENTKeyEvent(nullptr, ZENTKeyEvent::kindDown, code, 0, false);
}

class HandlerFixture : public GizmoFixture {
protected:
    HandlerFixture()
    {
        // Each handler class is registered as its own implementation, so these tests run with no
        // platform windows. The unqualified name still means the global class here; below, the
        // fixture of the same name hides it and the code has to write a leading "::".
        m_registry.add<ZENTGizmoMessageHandler, ZENTGizmoMessageHandler>();
        m_registry.add<ZENTParentWindowMessageHandler, ZENTParentWindowMessageHandler>();
        m_registry.add<ZENTDialogMessageHandler, ZENTDialogMessageHandler>();
    }
};

// -- Signals ---------------------------------------------------------------------

class ZENTGizmoMessageHandler : public HandlerFixture { };

TEST_F(ZENTGizmoMessageHandler, AttachConnectsEverySignalToTheGizmosOverride)
{
    RecordingGizmo gizmo;
    ::ZENTGizmoMessageHandler handler;
    // A handler starts with no gizmo, and attach() is what sets it and makes the connections.
    EXPECT_EQ(handler.getGizmo(), nullptr);
    handler.attach(&gizmo);
    EXPECT_EQ(handler.getGizmo(), &gizmo);

    struct Case {
        std::function<void()> fire;
        const char* expected;
    };
    // The lambdas hold references to the handler and run only within this test, while it is alive.
    const std::vector<Case> cases = {
        { [&] { handler.getSizeSignal().fire(ZENTSize2(11, 1)); }, "gizmo sizeChanged 11" },
        { [&] { handler.getWindowSizeSignal().fire(ZENTSize2(12, 1)); }, "gizmo windowSizeChanged 12" },
        { [&] { handler.getLocationSignal().fire(ZENTPoint2(13, 1)); }, "gizmo locationChanged 13" },
        { [&] { handler.getPositionSignal().fire(ZENTPoint2(14, 1)); }, "gizmo positionChanged 14" },
        { [&] { handler.getPaintSignal().fire(ZENTPaintEvent(false, true, false)); }, "gizmo paint 1" },
        { [&] { handler.getComposeSignal().fire(ZENTPaintEvent(false, false, false)); }, "gizmo compose 0" },
        { [&] { handler.getKeyDownSignal().fire(key(65)); }, "gizmo keyDown 65" },
        { [&] { handler.getKeyUpSignal().fire(key(66)); }, "gizmo keyUp 66" },
        { [&] { handler.getCharacterSignal().fire(key(67)); }, "gizmo character 67" },
        { [&] { handler.getFocusSignal().fire(true); }, "gizmo setHasFocus 1" },
        { [&] { handler.getMouseMoveSignal().fire(mouse(ZENTMouseEvent::actionMove)); }, "gizmo mouseMoved 3" },
        { [&] { handler.getMouseButtonSignal().fire(mouse(ZENTMouseEvent::actionButtonUp)); }, "gizmo mouseButton 1" },
        { [&] { handler.getMouseWheelSignal().fire(mouse(ZENTMouseEvent::actionWheel, -2)); }, "gizmo mouseWheel -2" },
        { [&] { handler.getShownSignal().fire(false); }, "gizmo applyIsShown 0" },
        { [&] { handler.notifyGizmo(); }, "gizmo handlerNotification 0" },
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that comparing the whole log proves that one operation ran and
        // no other did.
        gizmo.m_log.clear();
        c.fire();
        EXPECT_EQ(gizmo.m_log, CallLog { c.expected });
    }
}

TEST_F(ZENTGizmoMessageHandler, ListenersAddedLaterHearEventsBeforeTheGizmo)
{
    RecordingGizmo gizmo;
    ::ZENTGizmoMessageHandler handler;
    handler.attach(&gizmo);
    // Both listeners and the key listener write into the gizmo's own log, which puts every call in
    // one sequence.
    LoggingMouseListener first(gizmo.m_log, "first");
    LoggingMouseListener second(gizmo.m_log, "second");
    LoggingKeyListener keys(gizmo.m_log, "keys");
    handler.addMouseListener(&first);
    handler.addMouseListener(&second);
    handler.addKeyListener(&keys);

    handler.getMouseButtonSignal().fire(mouse(ZENTMouseEvent::actionButtonDown));
    handler.getMouseMoveSignal().fire(mouse(ZENTMouseEvent::actionMove));
    handler.getMouseWheelSignal().fire(mouse(ZENTMouseEvent::actionWheel, 1));
    handler.getKeyDownSignal().fire(key(9));
    handler.getKeyUpSignal().fire(key(9));
    handler.getCharacterSignal().fire(key(97));
    // The gizmo was connected by attach() and so is the oldest entry and comes last. Of the mouse
    // listeners, "second" was added after "first" and is called before it.
    const CallLog expected = {
        "second mouseButton 0", "first mouseButton 0", "gizmo mouseButton 0", //
        "second mouseMoved 3", "first mouseMoved 3", "gizmo mouseMoved 3", //
        "second mouseWheel 4", "first mouseWheel 4", "gizmo mouseWheel 1", //
        "keys keyDown 9", "gizmo keyDown 9", //
        "keys keyUp 9", "gizmo keyUp 9", //
        "keys character 97", "gizmo character 97", //
    };
    EXPECT_EQ(gizmo.m_log, expected);
}

// A window that logs its mouse buttons and keys.
class RecordingWindow : public ZENTWindow {
public:
    void mouseButton(const ZENTMouseEvent& e) override
    {
        m_log.push_back("window mouseButton " + std::to_string(e.getAction()));
    }
    void keyDown(const ZENTKeyEvent& e) override { m_log.push_back("window keyDown " + std::to_string(e.getKey())); }
    CallLog m_log;
};

TEST_F(ZENTGizmoMessageHandler, TheGizmoForwardsListenersToItsCurrentHandler)
{
    // Declared before the listeners, since they write into its log.
    RecordingWindow window;
    LoggingMouseListener early(window.m_log, "early");
    LoggingMouseListener listener(window.m_log, "listener");
    LoggingKeyListener keys(window.m_log, "keys");
    window.addMouseListener(&early); // no handler yet: nothing to connect to
    window.create();
    window.createMessageHandler();
    window.addMouseListener(&listener);
    window.addKeyListener(&keys);

    ::ZENTGizmoMessageHandler* handler = window.getMessageHandler();
    ASSERT_NE(handler, nullptr);
    handler->getMouseButtonSignal().fire(mouse(ZENTMouseEvent::actionButtonDown));
    handler->getKeyDownSignal().fire(key(13));
    // No line from "early": the gizmo does not remember a listener added without a handler, not
    // even when a handler is made later.
    const CallLog expected
        = { "listener mouseButton 0", "window mouseButton 0", "keys keyDown 13", "window keyDown 13" };
    EXPECT_EQ(window.m_log, expected);
    window.destroy();
}

TEST_F(ZENTGizmoMessageHandler, APlainHandlerReportsTheNewGeometryBackToItsGizmo)
{
    ZENTWindow window;
    window.create();
    window.createMessageHandler();
    window.setLocation(ZENTPoint2(5, 6));
    window.setWindowSize(ZENTSize2(30, 40));
    EXPECT_EQ(window.getLocation(), ZENTPoint2(5, 6));
    EXPECT_EQ(window.getWindowSize(), ZENTSize2(30, 40));
    // No platform window: showing and focusing change nothing else.
    window.setIsVisible(true);
    // Unlike visibility, which the gizmo records at once, focus is not taken as given: with no
    // platform window to report it, getHasFocus() stays false.
    window.setFocus();
    EXPECT_TRUE(window.getIsVisible());
    EXPECT_FALSE(window.getHasFocus());
    window.destroy();
}

TEST_F(ZENTGizmoMessageHandler, NotifyingWithoutAGizmoDoesNothing)
{
    ::ZENTGizmoMessageHandler handler;
    handler.notifyGizmo();
    // 0x70 is F1, a key that is dispatched, so this call is not dropped for its key code. It gets
    // as far as the missing gizmo and must end there quietly.
    handler.dispatchFunctionKey(0x70, 1, 0, 0);
    EXPECT_EQ(handler.getGizmo(), nullptr);
}

// -- Function keys ---------------------------------------------------------------

// A control whose handler has no platform window.
class PlainControl : public ZENTControl {
public:
    void createMessageHandler() override { makeMessageHandler<::ZENTGizmoMessageHandler>(); }
};

class ZENTGizmoMessageHandlerFunctionKeys : public HandlerFixture {
protected:
    // Builds the chain control, dialog, frame, each the parent of the one before. Only the frame
    // is given a recipient, so a key dispatched at the control has to climb two levels to be
    // heard.
    void SetUp() override
    {
        HandlerFixture::SetUp();
        m_frame = std::make_unique<ZENTParentWindow>();
        m_frame->setSize(ZENTGizmo::getScreenSize());
        m_frame->create();
        m_frame->createMessageHandler();
        m_frame->setFunctionKeyRecipient(&m_recipient);
        m_dialog = adopt(*m_frame, new ZENTDialog);
        m_control = adopt(*m_dialog, new PlainControl);
    }

    void TearDown() override
    {
        // The frame, with the tree below it, goes before the base fixture takes down what it runs
        // on. m_dialog and m_control must not be used after this.
        m_frame.reset();
        HandlerFixture::TearDown();
    }

    template <typename G> static G* adopt(ZENTGizmo& parent, G* child)
    {
        // The parent is set before create(), and the handler is made only after it. The child
        // joins the parent's list last, when it is complete.
        child->setParent(&parent);
        child->create();
        child->createMessageHandler();
        parent.addChild(child);
        return child;
    }

    ::ZENTGizmoMessageHandler& controlHandler() { return *m_control->getMessageHandler(); }

    // Declared before m_frame, which holds a plain pointer to it, so it is destroyed after the
    // frame.
    RecordingFunctionKeyRecipient m_recipient;
    std::unique_ptr<ZENTParentWindow> m_frame;
    ZENTDialog* m_dialog = nullptr;
    PlainControl* m_control = nullptr;
};

TEST_F(ZENTGizmoMessageHandlerFunctionKeys, F5InAControlOfADialogReachesTheRecipientUnchanged)
{
    // 0x74 is F5. The four arguments all differ, so a swapped or dropped one would be noticed at
    // the recipient.
    controlHandler().dispatchFunctionKey(0x74, 3, 0x003F0001, 5);
    EXPECT_EQ(m_recipient.m_keys, RecordingFunctionKeyRecipient::Keys({ { 0x74, 3, 0x003F0001, 5 } }));
}

TEST_F(ZENTGizmoMessageHandlerFunctionKeys, OnlyF1ToF12AreDispatched)
{
    struct Case {
        std::uint32_t key;
        bool dispatched;
    };
    // Both ends of the range, F1 (0x70) and F12 (0x7B), with the codes just outside them, 0x6F and
    // 0x7C. Escape (0x1B) and Tab (0x09) stand for ordinary keys that are far from it.
    const Case cases[]
        = { { 0x70, true }, { 0x7B, true }, { 0x6F, false }, { 0x7C, false }, { 0x1B, false }, { 0x09, false } };
    for (const Case& c : cases) {
        m_recipient.m_keys.clear();
        controlHandler().dispatchFunctionKey(c.key, 1, 0, 0);
        EXPECT_EQ(m_recipient.m_keys.size(), c.dispatched ? 1u : 0u) << "key " << c.key;
    }
}

TEST_F(ZENTGizmoMessageHandlerFunctionKeys, WithoutARecipientTheKeyEndsAtTheFrame)
{
    // The fixture's recipient still exists but is no longer set, so its list staying empty shows
    // that the frame kept no other way to it.
    m_frame->setFunctionKeyRecipient(nullptr);
    controlHandler().dispatchFunctionKey(0x70, 1, 0, 0);
    EXPECT_TRUE(m_recipient.m_keys.empty());
}

// An exception that counts its deletions.
class CountedException : public ZENTException {
public:
    CountedException()
        : ZENTException("CountedException")
    {
    }
    // Counts in the destructor, so that the test can tell a missing deletion (0) from a double one
    // (2).
    ~CountedException() override { ++s_deleted; }
    static inline int s_deleted = 0;
};

class ThrowingRecipient : public ZENTFunctionKeyRecipient {
public:
    void onFunctionKey(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        // Thrown as a pointer to a heap object, so whoever catches it has to delete it. Here that
        // falls to the dispatching code, which the test checks through s_deleted.
        throw new CountedException;
    }
};

TEST_F(ZENTGizmoMessageHandlerFunctionKeys, AFailingRecipientIsShownOnceUnderTheRenderLockAndDeleted)
{
    ThrowingRecipient recipient;
    m_frame->setFunctionKeyRecipient(&recipient);
    struct Box {
        std::string text;
        bool lockHeld;
    };
    std::vector<Box> boxes;
    // Replaces the message box by a function that records it and answers OK at once, so nothing
    // waits for a user. The handler that was set before is kept to be put back.
    const auto previous
        = outside::win::setMessageBoxHandler([&boxes](const std::string& text, const std::string&, std::uint32_t) {
              // The lock has to be asked about here, while the box is up; once the dispatch
              // returns it is free again.
              boxes.push_back({ text, ZENTRenderRequestLock::getIsHeldByThisThread() });
              return outside::win::idOk;
          });
    // The counter is static and would otherwise carry over deletions from an earlier run of this
    // test in the same process.
    CountedException::s_deleted = 0;
    controlHandler().dispatchFunctionKey(0x71, 1, 0, 0);
    // Must happen before the test ends, because the lambda refers to the local list of boxes.
    outside::win::setMessageBoxHandler(previous);

    // One box although the key passed control, dialog and frame: the levels it climbed through do
    // not each report the failure.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
        "An internal error has occurred. The subsequent behaviour of the program is undefined.\n\n"
        "Error string: CountedException");
    EXPECT_TRUE(boxes[0].lockHeld);
    EXPECT_FALSE(ZENTRenderRequestLock::getIsHeldByThisThread());
    EXPECT_EQ(CountedException::s_deleted, 1);
}

// -- Key events ------------------------------------------------------------------

class ZENTKeyEvent : public GizmoFixture { };

TEST_F(ZENTKeyEvent, ModifiersComeFromCtrlShiftAndThePreviousStateBit)
{
    struct Case {
        bool ctrl;
        bool shift;
        std::uint32_t flags;
        std::uint32_t modifiers;
    };
    // Ctrl gives 1, Shift 2, and bit 0x4000 of the flags 4; the rest of the flags is ignored. With
    // both keys and 0x4000 the sum is 1 + 2 + 4 = 7. 0xC01F contains 0x4000 and gives 4, while
    // 0xBFFF has every other bit and adds nothing to Ctrl's 1. In the high word of a Windows key
    // message's lParam, 0x4000 is the previous key state.
    const Case cases[] = {
        { false, false, 0x0000, 0 }, { true, false, 0x0000, 1 }, { false, true, 0x0000, 2 }, { true, true, 0x0001, 3 },
        { true, true, 0x4000, 7 }, // held down: auto-repeat adds 4
        { false, false, 0xC01F, 4 }, { true, false, 0xBFFF, 1 }, // every bit but the previous state
    };
    for (const Case& c : cases) {
        EXPECT_EQ(::ZENTKeyEvent::computeModifiers(c.ctrl, c.shift, c.flags), c.modifiers)
            << c.ctrl << " " << c.shift << " " << c.flags;
    }
}

TEST_F(ZENTKeyEvent, TheConstructorKeepsTheFiveValuesInOrder)
{
    ::ZENTGizmo gizmo;
    // The values all differ from one another, so two arguments stored in each other's place would
    // fail a check. The leading "::" is needed because the fixture above has the same name as the
    // event class.
    const ::ZENTKeyEvent e(&gizmo, ::ZENTKeyEvent::kindUp, ::ZENTKeyEvent::keyEnd, 6, true);
    EXPECT_EQ(e.getGizmo(), &gizmo);
    EXPECT_EQ(e.getKind(), 1u);
    EXPECT_EQ(e.getKey(), 0x86);
    EXPECT_EQ(e.getModifiers(), 6u);
    EXPECT_TRUE(e.getFlag());
}

} // namespace

} // namespace WINVQ_TEST_FILE
