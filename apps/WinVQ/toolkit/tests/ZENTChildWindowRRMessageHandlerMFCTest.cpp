// The platform window of a child window whose content render-request
// controls draw: what the class factory makes for its name, the window
// under the main frame, the paint handed to the controls inside it, and
// its end.
#include "ZENTBindingTestSupport.h"
#include "ZENTRenderRequestTestSupport.h"

#include "ZENTChildWindow.h"
#include "ZENTChildWindowRRMessageHandlerMFC.h"

#include "MfcWindows.h"

#include <memory>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQBindingTest;
using namespace WinVQFrameTest;
using namespace outside::mfc;
using WinVQToolkitTest::FilledView;

// A child window that asks for the render-request window, as a scan view's
// window would.
class RRChildWindow : public ZENTChildWindow {
public:
    // Attaches the handler and gives it its frame before create(), so both are in place when the
    // window is made. The handler is also installed as this gizmo's message handler before that
    // call.
    void createMessageHandler() override
    {
        // Owns the handler through the lookups below, so an exception there deletes it; release()
        // gives up that ownership just before the gizmo is handed the bare pointer.
        std::unique_ptr<ZENTChildWindowRRMessageHandler> made(
            createFromClassFactory<ZENTChildWindowRRMessageHandler>(globalClassFactory));
        ZENTChildWindowMessageHandler& handler = made->getChildWindowMessageHandler();
        handler.attach(this);
        ZENTGizmo* parent = getParent();
        // The frame is null when there is no parent, when the parent has no message handler, or
        // when that handler is not a parent window's.
        handler.setFrame(
            dynamic_cast<ZENTParentWindowMessageHandler*>(parent != nullptr ? parent->getMessageHandler() : nullptr));
        made.release();
        setMessageHandler(&handler);
        handler.create();
    }
    ::ZENTChildWindowRRMessageHandlerMFC* window()
    {
        return dynamic_cast<::ZENTChildWindowRRMessageHandlerMFC*>(getMessageHandler());
    }
};

// Shares its name with the class under test and hides it inside the tests, which is why they reach
// that class with a leading ::.
class ZENTChildWindowRRMessageHandlerMFC : public BindingFixture {
protected:
    ZENTChildWindowRRMessageHandlerMFC()
    {
        m_registry.add<ZENTChildWindowRRMessageHandler, ::ZENTChildWindowRRMessageHandlerMFC>();
        m_registry.add<ZENTThreadFactory, WinVQToolkitTest::HeldThreadFactory>(); // passes run by the test
        m_registry.add<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>();
    }
    void SetUp() override
    {
        BindingFixture::SetUp();
        openFrame();
    }
    // The arbitrator and the shared surfaces are reached through static calls and belong to no
    // single test, so they are ended here, before the base fixture goes.
    void TearDown() override
    {
        ZENTControlRR::destroyArbitrator();
        ZENTControlRR::releaseSharedSurfaces();
        BindingFixture::TearDown();
    }

    // A view in the window at the place, created (registered) and frozen.
    static FilledView* addView(ZENTGizmo& window, const ZENTPoint2& at, std::uint32_t colour)
    {
        // Nothing here unfreezes the view: a test that wants it drawn must call setIsFrozen(false)
        // itself.
        auto* view = new FilledView(colour);
        view->setParent(&window);
        view->setPosition(at);
        view->setLocation(at);
        view->setSize(ZENTSize2(40, 30));
        view->setWindowSize(ZENTSize2(40, 30));
        view->create();
        view->setIsVisible(true);
        window.addChild(view); // the window deletes it
        return view;
    }

    // Invalidates the whole client area without erasing. UpdateWindow then sends WM_PAINT straight
    // to the window procedure, not through the queue, so the drawing is over when this returns and
    // counts can be compared at once.
    static void paint(CWnd& window)
    {
        window.InvalidateRect(nullptr, FALSE);
        window.UpdateWindow();
    }
};

TEST_F(ZENTChildWindowRRMessageHandlerMFC, TheRequestMakesADocumentChildOfTheFrameThatEndsCleanly)
{
    {
        const std::unique_ptr<ZENTChildWindowRRMessageHandler> made(
            createFromClassFactory<ZENTChildWindowRRMessageHandler>(globalClassFactory));
        EXPECT_NE(dynamic_cast<::ZENTChildWindowRRMessageHandlerMFC*>(made.get()), nullptr);
        // Unattached and never created: it goes without a window.
    }
    RRChildWindow child;
    child.setParent(m_frame.get());
    child.setPosition(ZENTPoint2(40, 30));
    child.setWindowSize(ZENTSize2(300, 200));
    child.createMessageHandler();
    ::ZENTChildWindowRRMessageHandlerMFC* window = child.window();
    ASSERT_NE(window, nullptr);
    // Kept as a plain handle so that IsWindow can still be asked after destroy(), when the window
    // object may no longer be used.
    const HWND handle = window->GetSafeHwnd();
    ASSERT_TRUE(IsWindow(handle));
    EXPECT_EQ(window->GetMDIFrame(), frameOf(*m_frame));
    // An MDI child's direct parent is the frame's client window, not the frame itself.
    EXPECT_EQ(window->GetParent()->GetSafeHwnd(), frameOf(*m_frame)->m_hWndMDIClient);
    // Compared before the window is shown, because showing it sets WS_VISIBLE in the style.
    EXPECT_EQ(window->GetStyle(), ::ZENTChildWindowMessageHandlerMFC::windowStyle);
    child.setIsVisible(true);
    EXPECT_TRUE(window->IsWindowVisible());
    child.destroy();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(child.getMessageHandler(), nullptr);
}

TEST_F(ZENTChildWindowRRMessageHandlerMFC, APaintIsHandedToTheShownUnfrozenControlsInTheWindow)
{
    RRChildWindow child;
    child.setParent(m_frame.get());
    child.setPosition(ZENTPoint2(40, 30));
    child.setWindowSize(ZENTSize2(300, 200));
    child.setSize(ZENTSize2(300, 200));
    child.create();
    child.createMessageHandler();
    child.setIsVisible(true);
    // The views are 40 wide at x 10, 60 and 110, so they cover 10-50, 60-100 and 110-150 and never
    // overlap.
    FilledView* drawn = addView(child, ZENTPoint2(10, 10), 0xFFFF0000u);
    FilledView* frozen = addView(child, ZENTPoint2(60, 10), 0xFF0000FFu);
    FilledView* hidden = addView(child, ZENTPoint2(110, 10), 0xFF00FF00u);
    drawn->setIsFrozen(false);
    // Unfrozen as well, so that only its visibility keeps it from being drawn, just as only
    // freezing holds back the visible one.
    hidden->setIsFrozen(false);
    hidden->setIsVisible(false);
    // Setting up may leave paints pending. They are run and their batches dropped first, so that
    // the count and the batch below come from the one paint alone.
    pumpUntilIdle();
    ZENTControlRR::resetBatches();
    const int before = drawn->m_draws;

    paint(*child.window());
    EXPECT_EQ(drawn->m_draws, before + 1);
    EXPECT_EQ(frozen->m_draws, 0);
    EXPECT_EQ(hidden->m_draws, 0);
    // Queued for the render thread's flush, as its own pass would.
    const ZENTControlRR::Batch batch = ZENTControlRR::getScreenBatch();
    // Must hold before blits[0] is read; one blit stands for the one control drawn.
    ASSERT_EQ(batch.usedBlits, 1u);
    EXPECT_EQ(batch.blits[0].source, drawn->getRenderSurface());

    // Nothing is drawn for a paint the window did not get.
    ZENTControlRR::resetBatches();
    pumpUntilIdle();
    EXPECT_EQ(drawn->m_draws, before + 1);
    child.destroy();
}

TEST_F(ZENTChildWindowRRMessageHandlerMFC, ControlsInsideOtherGizmosOfTheWindowArePaintedToo)
{
    RRChildWindow child;
    child.setParent(m_frame.get());
    child.setWindowSize(ZENTSize2(300, 200));
    child.setSize(ZENTSize2(300, 200));
    child.create();
    child.createMessageHandler();
    child.setIsVisible(true);
    auto* panel = new ZENTGizmo;
    panel->setParent(&child);
    panel->setSize(ZENTSize2(200, 100));
    panel->setIsVisible(true);
    child.addChild(panel);
    FilledView* nested = addView(*panel, ZENTPoint2(5, 5), 0xFFFF0000u);
    nested->setIsFrozen(false);
    // Called directly, with no paint message. The result counts the controls drawn: 1 for the
    // nested view, with nothing added for the plain panel around it.
    EXPECT_EQ(::ZENTChildWindowRRMessageHandlerMFC::paintRenderRequestControls(child), 1);
    EXPECT_EQ(nested->m_draws, 1);
    // The same tree now gives 0, so freezing also holds for a control below the first level.
    nested->setIsFrozen(true);
    EXPECT_EQ(::ZENTChildWindowRRMessageHandlerMFC::paintRenderRequestControls(child), 0);
    child.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
