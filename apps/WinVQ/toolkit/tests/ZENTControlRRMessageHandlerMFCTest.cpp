// The render-request control's window: requests carried from the render
// thread to the user-interface thread, the full mouse input with capture,
// double clicks and the wheel, keys and characters with their modifiers, a
// failing function key, and the size messages.

#include "ZENTBindingTestSupport.h"

#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTControlRRMessageHandlerMFC.h"
#include "ZENTDebugString.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTGizmoKeyListener.h"
#include "ZENTKeyEvent.h"
#include "ZENTRenderRequestLock.h"
#include "ZENTThreadFactory.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTToolkitRecording.h"

#include "MfcInput.h"
#include "MfcTesting.h"
#include "MfcTypes.h"
#include "MfcWindows.h"
#include "PointerInput.h"
#include "WinMessageBox.h"

#include <atomic>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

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
    // Asks for the portable class; the row the fixture adds to the registry turns that into a
    // ZENTControlRRMessageHandlerMFC, which is why the cast in window() succeeds.
    void createMessageHandler() override { makeMessageHandler<ZENTControlRRMessageHandler>(); }
    // Gives null for a missing handler or one of another class, so the tests call it only after
    // openView has made the window.
    ZENTControlRRMessageHandlerMFC* window()
    {
        return dynamic_cast<ZENTControlRRMessageHandlerMFC*>(getMessageHandler());
    }
    void tick() override
    {
        // The exchange reads and clears the flag in one step, so one request is posted however
        // many ticks follow. The thread is noted before the post, so it is already there when the
        // request is handled.
        if (m_postFromTick.exchange(false)) {
            m_tickThread = std::this_thread::get_id();
            postRequest(m_request);
        }
    }
    void handleRequest(std::uint32_t request) override
    {
        // The vector has no lock of its own: the tests read it on the user-interface thread, which
        // is also where the request is expected to arrive.
        m_handled.push_back(request);
        m_handledThread = std::this_thread::get_id();
    }
    // Paints nothing and only counts. The counter is atomic because the render thread raises it
    // while a test reads it.
    void drawContent(const ZENTRect2&, ZENTRenderSurface*) override { ++m_draws; }
    void mouseLeft() override { ++m_leaves; }
    std::atomic<bool> m_postFromTick { false };
    int m_leaves = 0;
    std::uint32_t m_request = 0;
    std::thread::id m_tickThread;
    std::thread::id m_handledThread;
    std::vector<std::uint32_t> m_handled;
    std::atomic<int> m_draws { 0 };
};

// Adds the moves to what the base recorder keeps; the tests take button and wheel events from its
// m_buttons and m_wheels.
class MoveRecorder : public RecordingMouseListener {
public:
    void mouseMoved(const ZENTMouseEvent& e) override { m_moves.push_back(e); }
    std::vector<ZENTMouseEvent> m_moves;
};

// Keeps the key events by signal: key, and kind and modifiers in one word
// (kind << 8 | modifiers).
class KeyRecorder : public ZENTGizmoKeyListener {
public:
    using Heard = std::vector<std::pair<std::uint16_t, std::uint32_t>>;
    // Unlike the two signals below, a key down is kept without its kind, so expected values here
    // are bare modifier bits: 2 for Shift, not a word with a kind in its upper byte.
    void keyDown(const ZENTKeyEvent& e) override { m_downs.push_back({ e.getKey(), e.getModifiers() }); }
    void keyUp(const ZENTKeyEvent& e) override { m_ups.push_back(keep(e)); }
    void character(const ZENTKeyEvent& e) override { m_characters.push_back(keep(e)); }
    Heard m_downs;
    Heard m_ups;
    Heard m_characters;

private:
    static std::pair<std::uint16_t, std::uint32_t> keep(const ZENTKeyEvent& e)
    {
        // The shift binds tighter than the or. A key up (kind 1) with Ctrl (1) becomes 0x101, and
        // a character (kind 0) leaves just its modifiers.
        return { e.getKey(), e.getKind() << 8 | e.getModifiers() };
    }
};

class ThrowingRecipient : public ZENTFunctionKeyRecipient {
public:
    // The name given here is what the failing function key test looks for in the message box's
    // text.
    class Failure : public ZENTException {
    public:
        Failure()
            : ZENTException("FunctionKeyFailure")
        {
        }
    };
    // Throws a pointer to a heap object, so a handler has to catch by pointer; one that catches a
    // reference would not match.
    void onFunctionKey(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { throw new Failure; }
};

class ZENTControlRRMessageHandlerMFCTest : public BindingFixture {
protected:
    ZENTControlRRMessageHandlerMFCTest()
    {
        // Each row pairs the class that is asked for with the class that is made. The rows are
        // added in the constructor so that they are in place before SetUp opens the frame and the
        // dialog.
        m_registry.add<ZENTControlRRMessageHandler, ZENTControlRRMessageHandlerMFC>();
        m_registry.add<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>(); // the thread factory reports its threads
        m_registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
    }
    void SetUp() override
    {
        BindingFixture::SetUp();
        openFrame();
        // The dialog is larger than the views put on it, so a test can point well outside a view
        // of 100 by 60, at (300, 250) for example.
        openDialog(m_dialog, 100, 50, 400, 300);
    }
    void TearDown() override
    {
        // The base is torn down last because it was set up first. The views are gone by now: each
        // lives on its test's stack, has m_dialog as its parent, and is destroyed at the end of
        // the test.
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
        // Handles the messages left by creating and showing the window, so that a test starts from
        // a quiet queue and records only what it causes itself.
        pumpUntilIdle();
    }

    // A view at the dialog's corner, focused, its keys heard.
    void openFocusedView(RequestingView& view, KeyRecorder& heard)
    {
        openView(view, 0, 0, 60, 40);
        view.addKeyListener(&heard);
        // Windows sends key messages to the window with the focus, so without this the injected
        // keys would not reach the view. The pump lets the focus change settle before the first
        // key.
        view.getMessageHandler()->setFocus();
        pumpUntilIdle();
    }

    static ScreenPoint onScreen(RequestingView& view, int x, int y)
    {
        // Input is injected in screen coordinates, while the tests think in the view's client
        // area. The point may lie outside the window or be negative; it is only shifted by the
        // window's origin.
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
    // Compares just the child and tab stop bits through the mask, since a window that is shown
    // also carries the visible bit.
    EXPECT_EQ(view.window()->GetStyle() & 0x40010000u, 0x40010000u);
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, ARequestFromTheRenderThreadRunsOnTheUserInterfaceThread)
{
    RequestingView view;
    openView(view, 0, 0, 60, 40);
    // The request is set before the flag: the render thread reads it as soon as it sees the flag,
    // and the atomic store makes the earlier write visible to it.
    view.m_request = 0x1234;
    view.m_postFromTick = true;
    // Lets the render thread make its passes, so that tick() runs there. The lock is taken back
    // below, before the results are checked.
    ZENTControlRR::lockArbitrator(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Pumps instead of sleeping, because the request can be handled only when this thread
    // processes its messages. The ten second limit turns a lost request into a failed check
    // instead of a hang.
    while (view.m_handled.empty() && std::chrono::steady_clock::now() < end) {
        pumpFor(std::chrono::milliseconds(2));
    }
    ZENTControlRR::lockArbitrator(true);
    // Exactly one entry, although the render thread may have ticked many times during the wait.
    ASSERT_EQ(view.m_handled, (std::vector<std::uint32_t> { 0x1234 }));
    EXPECT_NE(view.m_tickThread, std::this_thread::get_id());
    EXPECT_EQ(view.m_handledThread, std::this_thread::get_id());

    // A request posted to a destroyed window is lost, quietly.
    ZENTControlRRMessageHandlerMFC* window = view.window();
    // Destroys the window directly and not through the view, so the handler object is still there
    // to be asked to post.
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
    // The view asked for capture before its window was made, and the left press alone is enough to
    // take it.
    EXPECT_EQ(GetCapture(), view.window()->GetSafeHwnd());
    // The point is beyond the view's 100 by 60, so this move reaches the view only because the
    // capture is held.
    headless::injectMove(onScreen(view, 300, 250)); // outside the window
    pumpUntilIdle();
    ASSERT_FALSE(heard.m_moves.empty());
    // A captured move is still reported in the view's own client coordinates, neither clipped to
    // the window nor changed to the screen's.
    EXPECT_EQ(heard.m_moves.back().getPosition(), ZENTPoint2(300, 250));
    EXPECT_EQ(heard.m_moves.back().getButtons(), ZENTMouseEvent::buttonLeft);
    headless::injectButton(MouseButton::left, false);
    pumpUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);

    // Takes the focus away, so that the focus checked below can only come from the right press.
    SetFocus(nullptr);
    pumpUntilIdle();
    // Drops the left press and release recorded above; the count of two below is meant for the
    // right button alone.
    heard.m_buttons.clear();
    headless::injectMove(onScreen(view, 10, 10));
    headless::injectButton(MouseButton::right, true);
    pumpUntilIdle();
    // The view still asks for capture here, so it is the button that makes the difference.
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

TEST_F(ZENTControlRRMessageHandlerMFCTest, ThePointerLeavingTheWindowTellsTheControlOncePerVisit)
{
    RequestingView view;
    openView(view, 20, 20, 100, 60);
    headless::injectMove(onScreen(view, 10, 10));
    headless::injectMove(onScreen(view, 30, 20));
    pumpUntilIdle();
    // Moving about inside the window is not a leave.
    EXPECT_EQ(view.m_leaves, 0);
    headless::injectMove(onScreen(view, 300, 250)); // outside the window
    headless::injectMove(onScreen(view, 310, 250));
    pumpUntilIdle();
    // The second move outside adds nothing: the leave belongs to crossing the edge, not to each
    // move beyond it.
    EXPECT_EQ(view.m_leaves, 1);
    // Back over it and away again: told again.
    headless::injectMove(onScreen(view, 10, 10));
    // No pump comes between the two moves, so the return and the second leave are handled in one
    // go and must still count as a new visit.
    headless::injectMove(onScreen(view, -40, 200));
    pumpUntilIdle();
    EXPECT_EQ(view.m_leaves, 2);
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, OneWheelNotchGivesOneStepEitherWay)
{
    RequestingView view;
    openView(view, 20, 20, 100, 60);
    MoveRecorder heard;
    view.addMouseListener(&heard);
    // Windows sends wheel messages to the window with the focus; the move below puts the pointer
    // over the view as well.
    view.getMessageHandler()->setFocus();
    headless::injectMove(onScreen(view, 10, 10));
    pumpUntilIdle();
    headless::injectWheel(1);
    pumpUntilIdle();
    headless::injectWheel(-1);
    pumpUntilIdle();
    ASSERT_EQ(heard.m_wheels.size(), 2u);
    // A wheel message counts 120 units to a notch, so a step of 1 shows that the listener gets
    // whole notches, with the sign giving the direction.
    EXPECT_EQ(heard.m_wheels[0].getWheelSteps(), 1);
    EXPECT_EQ(heard.m_wheels[1].getWheelSteps(), -1);
    EXPECT_EQ(heard.m_wheels[0].getAction(), ZENTMouseEvent::actionWheel);
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, CursorKeysWithShiftCarryTheShiftBit)
{
    RequestingView view;
    KeyRecorder heard;
    openFocusedView(view, heard);
    headless::injectKeyDown(static_cast<std::int32_t>(VK_SHIFT));
    // Shift is handled before the first arrow is injected and released only after the last one, so
    // it is down for all four.
    pumpUntilIdle();
    for (const UINT key : { VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN }) {
        headless::injectKey(static_cast<std::int32_t>(key));
        pumpUntilIdle();
    }
    headless::injectKeyUp(static_cast<std::int32_t>(VK_SHIFT));
    pumpUntilIdle();
    // Left, up, right and down become 0x80 to 0x83, in the order of the loop, and 2 is the Shift
    // bit. The lists must match exactly, so Shift itself must not be reported as a key down.
    const std::vector<std::pair<std::uint16_t, std::uint32_t>> expected { { 0x80, 2 }, { 0x81, 2 }, { 0x82, 2 },
        { 0x83, 2 } };
    EXPECT_EQ(heard.m_downs, expected);
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, AMiddlePressCapturesWhileTheGizmoAsks)
{
    RequestingView view;
    view.setCapturesMouse(true);
    openView(view, 20, 20, 100, 60);
    MoveRecorder heard;
    view.addMouseListener(&heard);
    // With the focus taken away first, the focus found after the press must have come from the
    // middle button.
    SetFocus(nullptr);
    pumpUntilIdle();

    headless::injectMove(onScreen(view, 10, 10));
    headless::injectButton(MouseButton::middle, true);
    pumpUntilIdle();
    EXPECT_EQ(GetCapture(), view.window()->GetSafeHwnd());
    EXPECT_TRUE(view.getHasFocus());
    // This point is past the left edge, so its x is negative in client coordinates. Mouse messages
    // pack each coordinate into 16 bits, and the check below fails if the sign is lost on the way.
    headless::injectMove(onScreen(view, -40, 200)); // outside the window
    pumpUntilIdle();
    ASSERT_FALSE(heard.m_moves.empty());
    EXPECT_EQ(heard.m_moves.back().getPosition(), ZENTPoint2(-40, 200));
    EXPECT_EQ(heard.m_moves.back().getButtons(), ZENTMouseEvent::buttonMiddle);
    headless::injectButton(MouseButton::middle, false);
    pumpUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(heard.m_buttons.size(), 2u);
    EXPECT_EQ(heard.m_buttons[0].getButtons(), ZENTMouseEvent::buttonMiddle);
    EXPECT_EQ(heard.m_buttons[0].getAction(), ZENTMouseEvent::actionButtonDown);
    EXPECT_EQ(heard.m_buttons[1].getAction(), ZENTMouseEvent::actionButtonUp);

    // Without the capture flag the press captures nothing.
    view.setCapturesMouse(false);
    // Brings the pointer back over the view; with the capture released, a press at the last point
    // would not go to it.
    headless::injectMove(onScreen(view, 10, 10));
    headless::injectButton(MouseButton::middle, true);
    pumpUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);
    headless::injectButton(MouseButton::middle, false);
    pumpUntilIdle();
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, DoubleClicksOfEachButtonArriveAsActionTwo)
{
    RequestingView view;
    openView(view, 20, 20, 100, 60);
    MoveRecorder heard;
    view.addMouseListener(&heard);
    struct Case {
        MouseButton button;
        std::uint32_t buttons;
    };
    for (const Case& c : { Case { MouseButton::left, ZENTMouseEvent::buttonLeft },
             Case { MouseButton::right, ZENTMouseEvent::buttonRight },
             Case { MouseButton::middle, ZENTMouseEvent::buttonMiddle } }) {
        heard.m_buttons.clear();
        // The x depends on the button's own value, so each button is clicked at a different place,
        // 10 pixels apart for each unit of that value.
        headless::injectMove(onScreen(view, 30 + 10 * static_cast<int>(c.buttons), 20));
        headless::injectClick(c.button, 2);
        pumpUntilIdle();
        std::vector<std::pair<std::int32_t, std::uint32_t>> events;
        for (const ZENTMouseEvent& e : heard.m_buttons) {
            events.emplace_back(e.getAction(), e.getButtons());
        }
        // In a double click Windows replaces the second press with a double click message, so the
        // list reads down, up, double click, up, with no second down.
        const std::vector<std::pair<std::int32_t, std::uint32_t>> expected {
            { ZENTMouseEvent::actionButtonDown, c.buttons }, { ZENTMouseEvent::actionButtonUp, c.buttons },
            { ZENTMouseEvent::actionDoubleClick, c.buttons }, { ZENTMouseEvent::actionButtonUp, c.buttons }
        };
        EXPECT_EQ(events, expected) << c.buttons;
        // A click elsewhere ends the pair, so the next button starts afresh.
        headless::injectMove(onScreen(view, 90, 50));
        pumpUntilIdle();
    }
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, KeyUpsAndCharactersCarryTheirKindsAndModifiers)
{
    RequestingView view;
    KeyRecorder heard;
    openFocusedView(view, heard);

    // Ctrl goes down on its own and stays down for B and Home, so both of these carry its bit, 1,
    // in their downs and their ups.
    headless::injectKeyDown(static_cast<std::int32_t>(VK_CONTROL));
    pumpUntilIdle();
    headless::injectKey(0x42); // B
    headless::injectKey(static_cast<std::int32_t>(VK_HOME));
    pumpUntilIdle();
    headless::injectKeyUp(static_cast<std::int32_t>(VK_CONTROL));
    pumpUntilIdle();
    // Only the characters are cleared; the downs and ups are checked below from the first key on.
    heard.m_characters.clear(); // the control character Ctrl+B makes
    headless::injectKeyDown(0x43, 2); // C, then one auto-repeat
    headless::injectKeyUp(0x43);
    // The text is UTF-8 for U+00E9. It arrives as a character only: the downs and ups expected
    // below have no entry for it.
    headless::injectText("\xC3\xA9"); // é
    pumpUntilIdle();

    // Key downs carry Ctrl, Shift and the repeat bit of a key held down;
    // key ups are kind 1 with the same translation and no repeat bit.
    EXPECT_EQ(heard.m_downs, (KeyRecorder::Heard { { 'b', 1 }, { 0x85, 1 }, { 'c', 0 }, { 'c', 4 } }));
    // One release for each key, even for the repeated C. The 0x100 is kind 1 shifted up by 8, and
    // B and Home add the Ctrl bit to make 0x101.
    EXPECT_EQ(heard.m_ups, (KeyRecorder::Heard { { 'b', 0x101 }, { 0x85, 0x101 }, { 'c', 0x100 } }));
    // Characters are kind 0 with the repeat bit, the low byte sign-extended.
    EXPECT_EQ(heard.m_characters, (KeyRecorder::Heard { { 'c', 0 }, { 'c', 4 }, { 0xFFE9, 0 } }));
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, AHeldKeyReachesKeyDownWithItsModifiersAndTheRepeatBit)
{
    RequestingView view;
    KeyRecorder heard;
    openFocusedView(view, heard);

    // Ctrl and Shift held, then an arrow and a letter held for two
    // repetitions each: the first key down is plain, the repetitions say
    // so, and the held modifiers stay with every one of them.
    headless::injectKeyDown(static_cast<std::int32_t>(VK_CONTROL));
    headless::injectKeyDown(static_cast<std::int32_t>(VK_SHIFT));
    pumpUntilIdle();
    // Starts the list empty after the modifiers' own presses, so that index 0 is the arrow's first
    // key down.
    heard.m_downs.clear();
    headless::injectKeyDown(static_cast<std::int32_t>(VK_RIGHT), 3);
    headless::injectKeyUp(static_cast<std::int32_t>(VK_RIGHT));
    headless::injectKeyDown(0x53, 3); // S
    headless::injectKeyUp(0x53);
    pumpUntilIdle();
    // The modifiers are let go only after the arrow and the letter have been pumped, so they count
    // as held for all six key downs.
    headless::injectKeyUp(static_cast<std::int32_t>(VK_SHIFT));
    headless::injectKeyUp(static_cast<std::int32_t>(VK_CONTROL));
    pumpUntilIdle();

    constexpr std::uint32_t both = ::ZENTKeyEvent::modifierCtrl | ::ZENTKeyEvent::modifierShift;
    constexpr std::uint32_t repeated = both | ::ZENTKeyEvent::modifierAutoRepeat;
    ASSERT_EQ(heard.m_downs.size(), 6u);
    for (std::size_t i = 0; i < heard.m_downs.size(); ++i) {
        SCOPED_TRACE(i);
        // Three downs for each key: entries 0 to 2 are the arrow, 3 to 5 the letter.
        EXPECT_EQ(heard.m_downs[i].first, i < 3 ? ::ZENTKeyEvent::keyRightArrow : std::uint16_t('s'));
        // Entries 0 and 3 are the first downs of their keys and carry Ctrl and Shift, 1 | 2 = 3.
        // The others add the repeat bit, 4, and make 7.
        EXPECT_EQ(heard.m_downs[i].second, i % 3 == 0 ? both : repeated);
    }
    for (const auto& up : heard.m_ups) {
        EXPECT_EQ(up.second & ::ZENTKeyEvent::modifierAutoRepeat, 0u);
    }
    view.destroy();
}

TEST_F(ZENTControlRRMessageHandlerMFCTest, AFailingFunctionKeyShowsTheBoxWhileTheRenderThreadIsKeptOut)
{
    ThrowingRecipient recipient;
    // The recipient belongs to the frame while the key goes to the view's window, so the failure
    // arises on the way from the one to the other.
    m_frame->setFunctionKeyRecipient(&recipient);
    RequestingView view;
    openView(view, 0, 0, 60, 40);
    // A new control starts frozen and would not be drawn, so the wait below would run to its
    // limit.
    view.setIsFrozen(false);
    ZENTControlRR::lockArbitrator(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for a first draw, which proves that the render thread is really at work on this view
    // before the box is tested against it.
    while (view.m_draws == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(view.m_draws, 0);

    struct Box {
        std::string text;
        bool lockHeld = false;
        int drawsWhileUp = 0;
    };
    std::vector<Box> boxes;
    // Stands in for the real box, which would wait for a user. It holds references to this test's
    // locals, so the previous handler has to be put back before they go out of scope.
    const auto previous = outside::win::setMessageBoxHandler(
        [&boxes, &view](const std::string& text, const std::string&, std::uint32_t) {
            // The count is read before and after a 30 ms sleep, so a draw made while the box is up
            // would show as a difference above 0.
            const int before = view.m_draws;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            boxes.push_back({ text, ZENTRenderRequestLock::getIsHeldByThisThread(), view.m_draws - before });
            return outside::win::idOk;
        });
    view.getMessageHandler()->setFocus();
    pumpUntilIdle();
    headless::injectKey(0x71); // F2
    pumpUntilIdle();
    outside::win::setMessageBoxHandler(previous);
    EXPECT_FALSE(ZENTRenderRequestLock::getIsHeldByThisThread()); // left after the box
    ZENTControlRR::lockArbitrator(true);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("FunctionKeyFailure"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(boxes[0].lockHeld);
    EXPECT_EQ(boxes[0].drawsWhileUp, 0);
    // The recipient lives on this test's stack and the frame outlives the test body, so the frame
    // must let go of the pointer here.
    m_frame->setFunctionKeyRecipient(nullptr);
    view.destroy();
}

// Keeps what the size message reports through the gizmo's signals.
class GeometryView : public RequestingView {
public:
    void sizeChanged(const ZENTSize2& size) override
    {
        // The base goes first, so the control has dealt with the size before it is recorded.
        RequestingView::sizeChanged(size);
        m_sizes.push_back(size);
    }
    std::vector<ZENTSize2> m_sizes;
};

TEST_F(ZENTControlRRMessageHandlerMFCTest, ASizeMessageReportsSizePositionLocationAndWindowSize)
{
    GeometryView view;
    openView(view, 20, 30, 120, 80);
    // Forgets the sizes reported while the view was being opened.
    view.m_sizes.clear();
    ZENTControlRRMessageHandlerMFC* window = view.window();
    // Moves the window itself and not the control, so the new values can reach the control only
    // through the window's messages.
    window->MoveWindow(35, 45, 150, 90);
    pumpUntilIdle();

    ASSERT_FALSE(view.m_sizes.empty());
    EXPECT_EQ(view.m_sizes.back(), ZENTSize2(150, 90));
    EXPECT_EQ(view.getSize(), ZENTSize2(150, 90));
    EXPECT_EQ(view.getWindowSize(), ZENTSize2(150, 90));
    EXPECT_EQ(view.getPosition(), ZENTPoint2(35, 45)); // in the parent's client area
    // The location is taken from the parent's outer corner, the position
    // from its client area.
    RECT parentOuter;
    window->GetParent()->GetWindowRect(&parentOuter);
    POINT parentClient { 0, 0 };
    window->GetParent()->ClientToScreen(&parentClient);
    // If the parent's client area began 8 right of and 30 below its outer corner, the location
    // would be (43, 75) while the position stays (35, 45).
    EXPECT_EQ(
        view.getLocation(), ZENTPoint2(35 + parentClient.x - parentOuter.left, 45 + parentClient.y - parentOuter.top));
    view.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
