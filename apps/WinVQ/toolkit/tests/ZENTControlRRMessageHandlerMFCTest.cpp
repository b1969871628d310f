// The render-request control's window: requests carried from the render
// thread to the user-interface thread, the full mouse input with capture
// and the wheel, and cursor keys with their modifiers.

#include "ZENTBindingTestSupport.h"

#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTControlRRMessageHandlerMFC.h"
#include "ZENTDebugString.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTGizmoKeyListener.h"
#include "ZENTKeyEvent.h"
#include "ZENTThreadFactory.h"
#include "ZENTThreadFactoryMFC.h"

#include "MfcInput.h"
#include "MfcTesting.h"
#include "MfcTypes.h"
#include "MfcWindows.h"
#include "PointerInput.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace WinVQBindingTest;
using namespace WinVQFrameTest;
using namespace outside::mfc;
namespace headless = outside::display::headless;
using outside::display::MouseButton;
using outside::display::ScreenPoint;

// A view with the render-request window; its tick posts one request when
// asked, and handleRequest keeps what arrives and on which thread.
class RequestingView : public ZENTControlRR {
public:
    void createMessageHandler() override { makeMessageHandler<ZENTControlRRMessageHandler>(); }
    ZENTControlRRMessageHandlerMFC* window()
    {
        return dynamic_cast<ZENTControlRRMessageHandlerMFC*>(getMessageHandler());
    }
    void tick() override
    {
        if (m_postFromTick.exchange(false)) {
            m_tickThread = std::this_thread::get_id();
            postRequest(m_request);
        }
    }
    void handleRequest(std::uint32_t request) override
    {
        m_handled.push_back(request);
        m_handledThread = std::this_thread::get_id();
    }
    std::atomic<bool> m_postFromTick { false };
    std::uint32_t m_request = 0;
    std::thread::id m_tickThread;
    std::thread::id m_handledThread;
    std::vector<std::uint32_t> m_handled;
};

class MoveRecorder : public RecordingMouseListener {
public:
    void mouseMoved(const ZENTMouseEvent& e) override { m_moves.push_back(e); }
    std::vector<ZENTMouseEvent> m_moves;
};

class KeyRecorder : public ZENTGizmoKeyListener {
public:
    void keyDown(const ZENTKeyEvent& e) override { m_downs.push_back({ e.getKey(), e.getModifiers() }); }
    void keyUp(const ZENTKeyEvent&) override { }
    void character(const ZENTKeyEvent&) override { }
    std::vector<std::pair<std::uint16_t, std::uint32_t>> m_downs;
};

class ZENTControlRRMessageHandlerMFCTest : public BindingFixture {
protected:
    ZENTControlRRMessageHandlerMFCTest()
    {
        m_registry.add<ZENTControlRRMessageHandler, ZENTControlRRMessageHandlerMFC>();
        m_registry.add<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>(); // the thread factory reports its threads
        m_registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
    }
    void SetUp() override
    {
        BindingFixture::SetUp();
        openFrame();
        openDialog(m_dialog, 100, 50, 400, 300);
    }
    void TearDown() override
    {
        m_dialog.destroy();
        ZENTControlRR::destroyArbitrator();
        ZENTControlRR::releaseSharedSurfaces();
        BindingFixture::TearDown();
    }

    // The view on the dialog at (x, y), created as the scan views do: the
    // control first, then its window.
    void openView(RequestingView& view, int x, int y, int width, int height)
    {
        view.setParent(&m_dialog);
        view.setLocation(ZENTPoint2(x, y));
        view.setWindowSize(ZENTSize2(width, height));
        view.setSize(ZENTSize2(width, height));
        view.create();
        view.createMessageHandler();
        view.setIsVisible(true);
        pumpUntilIdle();
    }

    static ScreenPoint onScreen(RequestingView& view, int x, int y)
    {
        POINT p { x, y };
        view.window()->ClientToScreen(&p);
        return { p.x, p.y };
    }

    ZENTDialog m_dialog;
};

TEST_F(ZENTControlRRMessageHandlerMFCTest, TheWindowIsShownAtOnceAsAChildWithTheRequestedStyle)
{
    RequestingView view;
    openView(view, 20, 30, 120, 80);
    ASSERT_NE(view.window(), nullptr);
    EXPECT_TRUE(IsWindow(view.window()->GetSafeHwnd()));
    EXPECT_TRUE(view.window()->IsWindowVisible());
    EXPECT_EQ(view.window()->GetStyle() & 0x40010000u, 0x40010000u);
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, ARequestFromTheRenderThreadRunsOnTheUserInterfaceThread)
{
    RequestingView view;
    openView(view, 0, 0, 60, 40);
    view.m_request = 0x1234;
    view.m_postFromTick = true;
    ZENTControlRR::lockArbitrator(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view.m_handled.empty() && std::chrono::steady_clock::now() < end) {
        pumpFor(std::chrono::milliseconds(2));
    }
    ZENTControlRR::lockArbitrator(true);
    ASSERT_EQ(view.m_handled, (std::vector<std::uint32_t> { 0x1234 }));
    EXPECT_NE(view.m_tickThread, std::this_thread::get_id());
    EXPECT_EQ(view.m_handledThread, std::this_thread::get_id());

    // A request posted to a destroyed window is lost, quietly.
    ZENTControlRRMessageHandlerMFC* window = view.window();
    window->DestroyWindow();
    window->postRequest(7);
    pumpUntilIdle();
    EXPECT_EQ(view.m_handled.size(), 1u);
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, ALeftPressCapturesWhileTheGizmoAsksAndARightClickNever)
{
    RequestingView view;
    view.setCapturesMouse(true);
    openView(view, 20, 20, 100, 60);
    MoveRecorder heard;
    view.addMouseListener(&heard);

    headless::injectMove(onScreen(view, 10, 10));
    headless::injectButton(MouseButton::left, true);
    pumpUntilIdle();
    EXPECT_EQ(GetCapture(), view.window()->GetSafeHwnd());
    headless::injectMove(onScreen(view, 300, 250)); // outside the window
    pumpUntilIdle();
    ASSERT_FALSE(heard.m_moves.empty());
    EXPECT_EQ(heard.m_moves.back().getPosition(), ZENTPoint2(300, 250));
    EXPECT_EQ(heard.m_moves.back().getButtons(), ZENTMouseEvent::buttonLeft);
    headless::injectButton(MouseButton::left, false);
    pumpUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);

    SetFocus(nullptr);
    pumpUntilIdle();
    heard.m_buttons.clear();
    headless::injectMove(onScreen(view, 10, 10));
    headless::injectButton(MouseButton::right, true);
    pumpUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(view.getHasFocus());
    headless::injectButton(MouseButton::right, false);
    pumpUntilIdle();
    ASSERT_EQ(heard.m_buttons.size(), 2u);
    EXPECT_EQ(heard.m_buttons[0].getButtons(), ZENTMouseEvent::buttonRight);
    EXPECT_EQ(heard.m_buttons[0].getAction(), ZENTMouseEvent::actionButtonDown);
    EXPECT_EQ(heard.m_buttons[1].getAction(), ZENTMouseEvent::actionButtonUp);
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, OneWheelNotchGivesOneStepEitherWay)
{
    RequestingView view;
    openView(view, 20, 20, 100, 60);
    MoveRecorder heard;
    view.addMouseListener(&heard);
    view.getMessageHandler()->setFocus();
    headless::injectMove(onScreen(view, 10, 10));
    pumpUntilIdle();
    headless::injectWheel(1);
    pumpUntilIdle();
    headless::injectWheel(-1);
    pumpUntilIdle();
    ASSERT_EQ(heard.m_wheels.size(), 2u);
    EXPECT_EQ(heard.m_wheels[0].getWheelSteps(), 1);
    EXPECT_EQ(heard.m_wheels[1].getWheelSteps(), -1);
    EXPECT_EQ(heard.m_wheels[0].getAction(), ZENTMouseEvent::actionWheel);
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, CursorKeysWithShiftCarryTheShiftBit)
{
    RequestingView view;
    openView(view, 0, 0, 60, 40);
    KeyRecorder heard;
    view.addKeyListener(&heard);
    view.getMessageHandler()->setFocus();
    pumpUntilIdle();
    headless::injectKeyDown(static_cast<std::int32_t>(VK_SHIFT));
    pumpUntilIdle();
    for (const UINT key : { VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN }) {
        headless::injectKey(static_cast<std::int32_t>(key));
        pumpUntilIdle();
    }
    headless::injectKeyUp(static_cast<std::int32_t>(VK_SHIFT));
    pumpUntilIdle();
    const std::vector<std::pair<std::uint16_t, std::uint32_t>> expected { { 0x80, 2 }, { 0x81, 2 }, { 0x82, 2 },
        { 0x83, 2 } };
    EXPECT_EQ(heard.m_downs, expected);
    view.destroy();
}

} // namespace
