// The main frame's platform window on the headless screens: how it opens,
// what its messages fire, its timer table, the frame table with the system
// information's view of it, the secondary frame's pointer rule and the
// native close.
#include "ZENTFrameTestSupport.h"
#include "ZENTTestThrow.h"
#include "ZENTToolkitRecording.h"

#include "ZENTClassFactory.h"
#include "ZENTRendererD3D.h"
#include "ZENTRect2.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTTimerListener.h"

#include "Display.h"
#include "MfcInput.h"
#include "MfcTesting.h"
#include "MfcTypes.h"
#include "MfcWindows.h"
#include "PointerInput.h"

#include <memory>
#include <string>
#include <thread>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQFrameTest;
using namespace WinVQToolkitTest;
using namespace outside::mfc;
namespace headless = outside::display::headless;

// Both colours are written in the layout that screenPixel returns, so an expected pixel compares
// without conversion.
constexpr std::uint32_t green = 0xFF00FF00u;
constexpr std::uint32_t red = 0xFFFF0000u;

// Counts its ticks and notes the thread they came on.
class CountingListener : public ZENTTimerListener {
public:
    // The members are plain and unlocked because the tests read them on the thread that pumps the
    // messages, which is also where the ticks are expected to arrive.
    void timerFired(const ZENTTimerEvent&) override
    {
        ++m_ticks;
        m_thread = std::this_thread::get_id();
    }
    // The waits in the tests depend on this value. With a much longer period the at-least-one-tick
    // checks would fail, and the no-tick check after a native close would pass without proving
    // anything.
    std::uint32_t getPeriod() override { return 10; }
    int m_ticks = 0;
    std::thread::id m_thread;
};

// GetClientRect gives a rectangle whose corner is 0, 0, and ClientToScreen then shifts both of its
// corners. For the default frame, { 0, 0, 1024, 740 } becomes { 0, 28, 1024, 768 }.
RECT clientOnScreen(const CWnd& window)
{
    RECT client;
    window.GetClientRect(&client);
    window.ClientToScreen(&client);
    return client;
}

// The fixture has the same name as the class under test and hides it inside this namespace, so the
// tests write a leading :: when they mean the real window class.
class ZENTParentWindowMessageHandlerMFC : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // An inactive application paints nothing, so without this the tests that expect pixels or
        // paint messages would fail.
        setApplicationActive(true);
    }
};

// Follows one frame from hidden through shown, inactive and active again to hidden, and reads a
// screen pixel after each paint to see whether it reached the screen.
TEST_F(ZENTParentWindowMessageHandlerMFC, TheFrameOpensHiddenOnTheHeadlessScreenAndShowsWhatTheTreePaints)
{
    ColouredParentWindow frame;
    open(frame);
    ::ZENTParentWindowMessageHandlerMFC* window = frameOf(frame);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsWindow(window->GetSafeHwnd()));
    EXPECT_EQ(window->GetWindowText(), u"ZENTWinVQ");
    // Asked for an overlapped window with a maximise box, it got the title
    // bar every overlapped top-level window has.
    EXPECT_EQ(window->GetStyle(), 0x00010000u | WS_CAPTION | WS_CLIPSIBLINGS);
    EXPECT_FALSE(window->IsWindowVisible()) << "hidden until the owner shows it";
    RECT outer;
    window->GetWindowRect(&outer);
    EXPECT_EQ(outer, (RECT { 0, 0, 1024, 768 }));
    EXPECT_EQ(clientOnScreen(*window), (RECT { 0, 28, 1024, 768 }))
        << "the client area starts below the 20-pixel title bar and 8 pixels lower still";
    EXPECT_NE(window->m_hWndMDIClient, nullptr);

    frame.setIsVisible(true);
    EXPECT_TRUE(window->IsWindowVisible());
    pumpUntilIdle();
    frame.paint(ZENTPaintEvent(false, true, false));
    // The point is in screen coordinates and lies well inside the client area, which spans 0 to
    // 1024 across and 28 to 768 down.
    EXPECT_EQ(screenPixel(512, 400), green);

    // An inactive application paints nothing until it is active again.
    setApplicationActive(false);
    EXPECT_FALSE(frame.getIsShown());
    // The colour changes while the application is inactive, so a paint that got through would turn
    // the pixel red. The pixel staying green shows that nothing was drawn.
    frame.m_colour = red;
    frame.paint(ZENTPaintEvent(false, true, false));
    EXPECT_EQ(screenPixel(512, 400), green);
    setApplicationActive(true);
    EXPECT_TRUE(frame.getIsShown());
    frame.paint(ZENTPaintEvent(false, true, false));
    EXPECT_EQ(screenPixel(512, 400), red);

    frame.setIsVisible(false);
    EXPECT_FALSE(window->IsWindowVisible());
}

TEST_F(ZENTParentWindowMessageHandlerMFC, DeactivatingTheApplicationRepaintsEveryWindow)
{
    ColouredParentWindow frame;
    open(frame);
    frame.setIsVisible(true);
    pumpUntilIdle();
    // Opening and showing the frame has already recorded messages of these kinds. They are handled
    // and dropped first, so that the list below holds what the deactivation alone caused.
    messages().clear();
    setApplicationActive(false);
    pumpUntilIdle();
    const HWND hwnd = frameOf(frame)->GetSafeHwnd();
    // The vectors are compared whole, so this demands one message of each kind in exactly this
    // order: a second paint would fail it too.
    EXPECT_EQ(messages().of(hwnd, { WM_ACTIVATEAPP, WM_ERASEBKGND, WM_PAINT }),
        (std::vector<UINT> { WM_ACTIVATEAPP, WM_ERASEBKGND, WM_PAINT }));
}

TEST_F(ZENTParentWindowMessageHandlerMFC, FiveListenersGrowBothTablesAndTickOnTheUserInterfaceThread)
{
    ColouredParentWindow frame;
    open(frame);
    ::ZENTParentWindowMessageHandlerMFC* window = frameOf(frame);
    // Both tables start with four slots. The fifth listener no longer fits and makes them grow to
    // eight, which is why the test adds five.
    EXPECT_EQ(window->getTimerListenerSlots(), 4u);
    EXPECT_EQ(window->getTimerIdentifierSlots(), 4u);
    CountingListener listeners[5];
    for (CountingListener& l : listeners) {
        window->addTimerListener(&l);
    }
    EXPECT_EQ(window->getNumberOfTimers(), 5u);
    EXPECT_EQ(window->getTimerListenerSlots(), 8u);
    EXPECT_EQ(window->getTimerIdentifierSlots(), 8u);
    // Growing must keep the entries in order with their listeners. Identifiers start at 1 while
    // the index starts at 0, so the entry at index 4 has identifier 5.
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(window->getTimerIdentifier(i), i + 1);
        EXPECT_EQ(window->getTimerListener(i), &listeners[i]);
    }

    // Ticks arrive as messages on this thread, so the test has to pump; merely sleeping would
    // deliver none.
    pumpFor(std::chrono::milliseconds(100));
    for (const CountingListener& l : listeners) {
        // One tick is enough here. WM_TIMER messages that are not fetched in time are merged, so a
        // loaded machine may deliver far fewer than the period suggests.
        EXPECT_GE(l.m_ticks, 1);
        EXPECT_EQ(l.m_thread, std::this_thread::get_id());
    }
}

TEST_F(ZENTParentWindowMessageHandlerMFC, RemovingMovesTheLastEntryIntoThePlaceAndItsTicksAreIgnored)
{
    ColouredParentWindow frame;
    open(frame);
    ::ZENTParentWindowMessageHandlerMFC* window = frameOf(frame);
    CountingListener one;
    CountingListener two;
    CountingListener three;
    CountingListener stranger;
    window->addTimerListener(&one);
    window->addTimerListener(&two);
    window->addTimerListener(&three);

    // The table goes from one/1, two/2, three/3 to one/1, three/3: the last entry fills the gap
    // and brings its identifier along, so its running timer still finds its listener.
    window->removeTimerListener(&two);
    window->removeTimerListener(&stranger); // not registered: nothing
    ASSERT_EQ(window->getNumberOfTimers(), 2u);
    EXPECT_EQ(window->getTimerListener(0), &one);
    EXPECT_EQ(window->getTimerIdentifier(0), 1u);
    EXPECT_EQ(window->getTimerListener(1), &three);
    EXPECT_EQ(window->getTimerIdentifier(1), 3u);

    // Identifier 2 belonged to the removed listener and 7 was never given out. A late tick of a
    // removed timer looks like the first case and must reach nobody.
    window->SendMessage(WM_TIMER, 2, 0);
    window->SendMessage(WM_TIMER, 7, 0);
    // The exact counts here and below hold because the test never pumps: the real timers' messages
    // stay unhandled and only the ones sent by hand are counted.
    EXPECT_EQ(one.m_ticks + two.m_ticks + three.m_ticks, 0);
    // The listener is found by identifier and not by index: 3 reaches the entry that now sits at
    // index 1.
    window->SendMessage(WM_TIMER, 3, 0);
    EXPECT_EQ(three.m_ticks, 1);

    // Identifiers are not reused while the window lives.
    window->addTimerListener(&two);
    // The freed 2 is not given out again. If it were, a WM_TIMER still queued for the removed
    // timer would tick the new listener.
    EXPECT_EQ(window->getTimerIdentifier(2), 4u);
}

TEST_F(ZENTParentWindowMessageHandlerMFC, AfterDestroyIdentifiersStartAgainAtOne)
{
    ColouredParentWindow frame;
    open(frame);
    ::ZENTParentWindowMessageHandlerMFC* window = frameOf(frame);
    CountingListener first;
    CountingListener second;
    window->addTimerListener(&first);
    window->addTimerListener(&second);

    // This destroys the window through the handler and not through the gizmo, so the handler
    // object survives and can be created again below. Destroying the frame itself would leave it
    // without a message handler.
    window->destroy();
    EXPECT_FALSE(IsWindow(window->GetSafeHwnd()));
    EXPECT_EQ(window->getNumberOfTimers(), 0u);
    EXPECT_EQ(window->getNextTimerIdentifier(), 1u);
    // Without a window no timer starts.
    EXPECT_ZENT_THROW(window->addTimerListener(&first), ZENTExceptionTimerFactoryAddListenerFail);
    // The failed add must leave no entry behind, or the table would name a timer that never
    // started.
    EXPECT_EQ(window->getNumberOfTimers(), 0u);

    window->create();
    window->addTimerListener(&second);
    // Identifier 1 was first's before the destroy and is second's now. The tick counts below check
    // that ticks with this number go to the new owner and none to the old one.
    EXPECT_EQ(window->getTimerIdentifier(0), 1u);
    pumpFor(std::chrono::milliseconds(50));
    EXPECT_GE(second.m_ticks, 1);
    EXPECT_EQ(first.m_ticks, 0);
}

TEST_F(ZENTParentWindowMessageHandlerMFC, ANegativeCornerReportsLocationZeroAndTheTrueClientOrigin)
{
    // The location is the requested corner with negative coordinates raised to 0. The position is
    // the client area's true origin, which is the requested corner with 28 added to y, so -7 gives
    // 21 and 12 gives 40.
    struct Case {
        ZENTPoint2 at;
        ZENTPoint2 location;
        ZENTPoint2 position;
    };
    const Case cases[] = {
        { ZENTPoint2(-5, -7), ZENTPoint2(0, 0), ZENTPoint2(-5, 21) },
        { ZENTPoint2(-30, 12), ZENTPoint2(0, 12), ZENTPoint2(-30, 40) },
        { ZENTPoint2(10, 20), ZENTPoint2(10, 20), ZENTPoint2(10, 48) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.getX()) + ", " + std::to_string(c.at.getY()));
        // Each case gets a frame of its own, because the corner is fixed when the window opens and
        // cannot be changed afterwards.
        ColouredParentWindow frame;
        open(frame, c.at, ZENTSize2(300, 200));
        EXPECT_EQ(frame.getLocation(), c.location);
        EXPECT_EQ(frame.getPosition(), c.position);
    }
}

TEST_F(ZENTParentWindowMessageHandlerMFC, TheWindowResizesInPlaceAndCannotBeMoved)
{
    ColouredParentWindow frame;
    open(frame, ZENTPoint2(10, 20), ZENTSize2(300, 200));
    ::ZENTParentWindowMessageHandlerMFC* window = frameOf(frame);
    frame.setWindowSize(ZENTSize2(400, 250));
    RECT outer;
    window->GetWindowRect(&outer);
    // The corner stays at 10, 20 and the far edges follow the new size: 10 + 400 = 410 and 20 +
    // 250 = 270.
    EXPECT_EQ(outer, (RECT { 10, 20, 410, 270 }));
    EXPECT_EQ(frame.getWindowSize(), ZENTSize2(300, 200)) << "the frame's size message fires nothing";

    // The text starts empty, so the comparison after the catch also fails when nothing is thrown.
    std::u16string text;
    try {
        frame.setLocation(ZENTPoint2(1, 1));
    } catch (ZENTException* e) {
        text = e->getText();
        // The exception is thrown as a pointer, so whoever catches it has to delete it.
        delete e;
    }
    EXPECT_EQ(text, u"ParentWindowMessageHandler setWindowLocation not implemented");
    window->GetWindowRect(&outer);
    EXPECT_EQ(outer.left, 10);
}

TEST_F(ZENTParentWindowMessageHandlerMFC, FunctionKeysReachTheRecipientAndOtherKeysFireNothing)
{
    ColouredParentWindow frame;
    RecordingFunctionKeyRecipient recipient;
    frame.setFunctionKeyRecipient(&recipient);
    open(frame);
    CallLog keys;
    LoggingKeyListener keyListener(keys, "frame");
    frame.addKeyListener(&keyListener);
    frame.setIsVisible(true);
    // Injected keys go to the window with the focus, so the frame must have it before the first
    // key.
    frame.getMessageHandler()->setFocus();
    pumpUntilIdle();

    headless::injectKey(0x41); // A
    headless::injectKey(0x20); // Space
    headless::injectKeyDown(VK_F1, 2); // pressed, then one auto-repeat
    headless::injectKeyUp(VK_F1);
    pumpUntilIdle(); // the key state is read when a message is handled
    headless::injectKeyDown(VK_SHIFT);
    headless::injectKeyDown(VK_CONTROL);
    headless::injectKey(VK_F12);
    pumpUntilIdle(); // read while Ctrl and Shift are held
    headless::injectKeyUp(VK_CONTROL);
    headless::injectKeyUp(VK_SHIFT);
    pumpUntilIdle();

    // The three entries are the F1 press, its auto-repeat and F12. The letter, the space, the
    // releases and the modifier keys themselves add nothing.
    ASSERT_EQ(recipient.m_keys.size(), 3u);
    EXPECT_EQ(recipient.m_keys[0].key, VK_F1);
    EXPECT_EQ(recipient.m_keys[0].modifiers, 0u);
    EXPECT_EQ(recipient.m_keys[1].key, VK_F1);
    EXPECT_EQ(recipient.m_keys[1].modifiers, 4u) << "the key was down already";
    EXPECT_NE(recipient.m_keys[1].flags & KF_REPEAT, 0u);
    EXPECT_EQ(recipient.m_keys[2].key, VK_F12);
    // The value combines 1 for Ctrl and 2 for Shift, the same bits the mouse events use.
    EXPECT_EQ(recipient.m_keys[2].modifiers, 3u);
    EXPECT_TRUE(keys.empty()) << "the frame fires no key or character signal";
}

TEST_F(ZENTParentWindowMessageHandlerMFC, LeftButtonMessagesFireMouseEventsAndTakeTheFocus)
{
    ColouredParentWindow frame;
    open(frame);
    ::ZENTParentWindowMessageHandlerMFC* window = frameOf(frame);
    RecordingMouseListener heard;
    frame.addMouseListener(&heard);
    frame.setIsVisible(true);
    pumpUntilIdle();
    // The focus is taken away first, so that having it at the end can be put down to the button
    // messages.
    SetFocus(nullptr);
    ASSERT_FALSE(frame.getHasFocus());

    struct Case {
        UINT message;
        // For the client messages this holds the MK_ bits. For the non-client ones wParam is a
        // hit-test code, which must not be read as key state.
        WPARAM keyState;
        int x, y;
        std::int32_t action;
        std::uint32_t modifiers;
    };
    const Case cases[] = {
        { WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL | MK_SHIFT, 30, 40, ZENTMouseEvent::actionButtonDown, 3 },
        { WM_LBUTTONUP, MK_SHIFT, 31, 41, ZENTMouseEvent::actionButtonUp, 2 },
        { WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 1, 2, ZENTMouseEvent::actionButtonDown, 1 },
        // Non-client buttons: screen coordinates, no modifiers.
        { WM_NCLBUTTONDOWN, HTCAPTION, 300, 3, ZENTMouseEvent::actionButtonDown, 0 },
        { WM_NCLBUTTONUP, HTCAPTION, 302, 4, ZENTMouseEvent::actionButtonUp, 0 },
    };
    for (const Case& c : cases) {
        // SendMessage goes straight to the window procedure and past PreTranslateMessage. The
        // non-client buttons therefore arrive here, although the message loop would hold them
        // back.
        window->SendMessage(c.message, c.keyState, MAKELPARAM(c.x, c.y));
    }
    ASSERT_EQ(heard.m_buttons.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const ZENTMouseEvent& e = heard.m_buttons[i];
        EXPECT_EQ(e.getAction(), cases[i].action);
        EXPECT_EQ(e.getButtons(), ZENTMouseEvent::buttonLeft);
        EXPECT_EQ(e.getModifiers(), cases[i].modifiers);
        // Non-client positions are passed on unconverted: 300, 3 stays 300, 3, whereas client
        // coordinates would have made it 300, -25.
        EXPECT_EQ(e.getPosition(), ZENTPoint2(cases[i].x, cases[i].y));
        EXPECT_EQ(e.getWheelSteps(), 0);
        EXPECT_FALSE(e.getRepeat());
        EXPECT_EQ(e.getGizmo(), &frame);
    }
    EXPECT_TRUE(frame.getHasFocus());
    EXPECT_EQ(GetFocus(), window->GetSafeHwnd());
}

TEST_F(ZENTParentWindowMessageHandlerMFC, NonClientPaintMovesAndLeftButtonsAreHeldBackBeforeDispatch)
{
    ColouredParentWindow frame;
    open(frame);
    ::ZENTParentWindowMessageHandlerMFC* window = frameOf(frame);
    struct Case {
        UINT message;
        BOOL heldBack;
    };
    const Case cases[] = {
        { WM_NCPAINT, TRUE },
        { WM_NCMOUSEMOVE, TRUE },
        { WM_NCLBUTTONDOWN, TRUE },
        { WM_NCLBUTTONUP, TRUE },
        { WM_NCLBUTTONDBLCLK, FALSE },
        { WM_NCRBUTTONDOWN, FALSE },
        { WM_LBUTTONDOWN, FALSE },
        { WM_MOUSEMOVE, FALSE },
        { WM_PAINT, FALSE },
        { WM_TIMER, FALSE },
    };
    for (const Case& c : cases) {
        // Just the window and the message number are filled in, so the expected answers must
        // follow from those two alone.
        MSG msg {};
        msg.hwnd = window->GetSafeHwnd();
        msg.message = c.message;
        EXPECT_EQ(window->PreTranslateMessage(&msg), c.heldBack) << c.message;
    }

    // Through the message loop: a queued non-client press never arrives.
    RecordingMouseListener heard;
    frame.addMouseListener(&heard);
    messages().clear();
    // Posted messages pass through PreTranslateMessage, unlike sent ones. The client press queued
    // behind this one is the control: its arrival shows that the queue was worked through and that
    // clicks still get in.
    window->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(5, 5));
    window->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    pumpUntilIdle();
    ASSERT_EQ(heard.m_buttons.size(), 1u);
    EXPECT_EQ(messages().of(window->GetSafeHwnd(), { WM_NCLBUTTONDOWN }), std::vector<UINT> {});
}

TEST_F(ZENTParentWindowMessageHandlerMFC, SmallMessagesAnswerAsTheFrameWants)
{
    ColouredParentWindow frame;
    open(frame);
    ::ZENTParentWindowMessageHandlerMFC* window = frameOf(frame);
    EXPECT_EQ(window->SendMessage(WM_ERASEBKGND, 0, 0), 0) << "not buffered: not erased";
    frame.setIsBuffered(true);
    EXPECT_EQ(window->SendMessage(WM_ERASEBKGND, 0, 0), 1) << "buffered: reported erased";
    EXPECT_EQ(window->SendMessage(WM_POWERBROADCAST, 4, 0), 0);
    // For a deactivation, a result of 1 lets the change go ahead, while 0 would stop it.
    EXPECT_EQ(window->SendMessage(WM_NCACTIVATE, FALSE, 0), 1);
}

TEST_F(ZENTParentWindowMessageHandlerMFC, TheSecondaryFrameCoversTheSecondMonitorAndKeepsThePointerOut)
{
    // The second monitor must exist before create, which places the secondary frame on it.
    useTwoMonitors();
    ::ZENTParentWindowMessageHandlerMFC secondary;
    secondary.setIsSecondary(true);
    secondary.create();
    ASSERT_TRUE(IsWindow(secondary.GetSafeHwnd()));
    EXPECT_TRUE(secondary.IsWindowVisible()) << "shown at once";
    MONITORINFO second;
    // The point lies on the second monitor, whose left edge is at 1024. With MONITOR_DEFAULTTONULL
    // a miss gives no monitor, so the assertion fails instead of silently comparing with the first
    // one.
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT { 1030, 0 }, MONITOR_DEFAULTTONULL), &second));
    RECT outer;
    secondary.GetWindowRect(&outer);
    EXPECT_EQ(outer, second.rcWork);
    EXPECT_EQ(outer.left, 1024);
    EXPECT_EQ(::ZENTParentWindowMessageHandler::getFrameHandler(1), &secondary);
    // What is stored is a function that looks the window up, not the handle itself, so the test
    // calls it to get the handle.
    const ZENTRendererD3D::SecondDisplayWindowLookup deviceWindow = ZENTRendererD3D::getSecondDisplayWindowLookup();
    ASSERT_NE(deviceWindow, nullptr) << "the second display's 3-D device draws into the secondary frame";
    EXPECT_EQ(deviceWindow(), static_cast<void*>(secondary.GetSafeHwnd()));
    pumpUntilIdle();

    headless::injectMove(outside::display::ScreenPoint { 1500, 300 });
    pumpUntilIdle();
    POINT cursor;
    GetCursorPos(&cursor);
    // The pointer was put at x 1500 on the second monitor. It comes back to two pixels left of the
    // edge at 1024, and its height stays the same.
    EXPECT_EQ(cursor.x, 1022);
    EXPECT_EQ(cursor.y, 300);
}

TEST_F(ZENTParentWindowMessageHandlerMFC, TheSystemInformationReadsTheFramesClientAreasFromTheFrameTable)
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    // An index without a frame gives an empty area and no error; here this is asked before a frame
    // exists, and further down for index 2.
    EXPECT_EQ(info->getParentWindowClientArea(0).getSize(), ZENTSize2(0, 0));
    useTwoMonitors();
    auto frame = std::make_unique<ColouredParentWindow>();
    open(*frame);
    ::ZENTParentWindowMessageHandlerMFC* primary = frameOf(*frame);
    auto secondary = std::make_unique<::ZENTParentWindowMessageHandlerMFC>();
    secondary->setIsSecondary(true);
    secondary->create();
    EXPECT_EQ(::ZENTParentWindowMessageHandler::getFrameHandler(0), primary);
    EXPECT_EQ(::ZENTParentWindowMessageHandler::getFrameHandler(1), secondary.get());
    EXPECT_EQ(::ZENTParentWindowMessageHandler::getFrameHandler(2), nullptr);

    const ZENTRect2 first = info->getParentWindowClientArea(0);
    EXPECT_EQ(first.getPoint(), ZENTPoint2(0, 28));
    // The height is the outer 768 less the 28 pixels above the client area.
    EXPECT_EQ(first.getSize(), ZENTSize2(1024, 740));
    const RECT client = clientOnScreen(*secondary);
    const ZENTRect2 second = info->getParentWindowClientArea(1);
    // The area is given relative to its own monitor: the client's left edge is at screen x 1024,
    // and subtracting the monitor's 1024 leaves 0.
    EXPECT_EQ(second.getPoint(), ZENTPoint2(client.left - 1024, client.top));
    EXPECT_EQ(second.getPoint(), ZENTPoint2(0, 28));
    EXPECT_EQ(second.getSize(), ZENTSize2(client.right - client.left, client.bottom - client.top));
    EXPECT_EQ(info->getParentWindowClientArea(2).getSize(), ZENTSize2(0, 0));

    frame->destroy();
    secondary->destroy();
    EXPECT_EQ(::ZENTParentWindowMessageHandler::getFrameHandler(0), nullptr) << "the frame went with its window";
    // The secondary handler object still exists at this point, but without a window its area must
    // already read as empty.
    for (int i : { 0, 1 }) {
        EXPECT_EQ(info->getParentWindowClientArea(i).getSize(), ZENTSize2(0, 0)) << i;
        EXPECT_EQ(info->getParentWindowClientArea(i).getPoint(), ZENTPoint2(0, 0)) << i;
    }
    secondary.reset();
    EXPECT_EQ(::ZENTParentWindowMessageHandler::getFrameHandler(1), nullptr);
}

TEST_F(ZENTParentWindowMessageHandlerMFC, ANativeCloseDestroysTheFrameKillsItsTimersAndTellsTheGizmo)
{
    ColouredParentWindow frame;
    open(frame);
    ::ZENTParentWindowMessageHandlerMFC* window = frameOf(frame);
    // Makes the frame the application's main window, so that the check for a null main window
    // after the close has something to show.
    setMainWindow(frame);
    CountingListener listener;
    window->addTimerListener(&listener);
    frame.setIsVisible(true);
    pumpUntilIdle();

    // A loaded machine may let the timer fire before the close: only ticks
    // after it count.
    const int ticksBeforeClose = listener.m_ticks;
    // SendMessage returns once the close has been handled, so the checks that follow need no
    // pumping.
    window->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window->GetSafeHwnd()));
    EXPECT_EQ(window->getNumberOfTimers(), 0u);
    EXPECT_EQ(window->getNextTimerIdentifier(), 1u);
    // The gizmo must be told exactly once, even though the close also tears down the window and
    // its timers.
    EXPECT_EQ(frame.m_notifications, 1);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(frame.getMessageHandler(), window) << "the object stays with its owner";
    pumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(listener.m_ticks, ticksBeforeClose) << "no tick after the close";
    // The native close left the handler object with the gizmo; destroying the gizmo is what lets
    // go of it, so window must not be used after this.
    frame.destroy();
    EXPECT_EQ(frame.getMessageHandler(), nullptr);
}

} // namespace

} // namespace WINVQ_TEST_FILE
