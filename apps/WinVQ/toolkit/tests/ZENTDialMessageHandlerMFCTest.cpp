// The dial's window: its creation and identifiers, the hidden-pointer drag
// that reports steps (re-centring the pointer on its way and showing it
// again where it was pressed), disabled dials, and its key events.
#include "ZENTDialEditBoxTestSupport.h"

#include "ZENTClassFactory.h"
#include "ZENTGizmoKeyListener.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestThrow.h"
#include "ZENTToolkitRecording.h"

#include "MfcInput.h"
#include "MfcTesting.h"
#include "MfcTypes.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQValueWidgetTest;
using namespace WinVQFrameTest;
using namespace WinVQToolkitTest;
using namespace outside::mfc;
namespace headless = outside::display::headless;
using outside::display::MouseButton;
using outside::display::PointerShape;
using outside::display::ScreenPoint;

// Half of the 1024 x 768 test screen each way. The drag tests measure their distances from this
// point.
constexpr ScreenPoint screenMiddle { 512, 384 };

// Keeps the steps the window reports.
class StepRecorder {
public:
    void heard(std::int32_t steps) { m_steps.push_back(steps); }
    std::vector<std::int32_t> m_steps;
};

// The fixture takes the name of the window class it tests, so in this namespace the real class has
// to be written with a leading ::; without it the name means the fixture.
class ZENTDialMessageHandlerMFC : public ValueWidgetFixture {
protected:
    // A shown dial 96 x 96 at (20, 20) of the dialog whose window's steps
    // and mouse events are recorded.
    void openRecorded(::ZENTDial& dial)
    {
        openOnDialog(dial, 20, 20, 96, 96);
        // The signal belongs to the window, so it can be connected only once openOnDialog has made
        // one.
        window(dial)->getStepSignal().connect(
            new NodWinkFunction<StepRecorder, std::int32_t>(&m_steps, &StepRecorder::heard));
        dial.addMouseListener(&m_mouse);
        pumpUntilIdle();
    }
    static ::ZENTDialMessageHandlerMFC* window(::ZENTDial& dial)
    {
        return dynamic_cast<::ZENTDialMessageHandlerMFC*>(dial.getMessageHandler());
    }
    void moveTo(ScreenPoint p)
    {
        headless::injectMove(p);
        pumpUntilIdle();
    }
    // Presses the left button over the dial's point, and lets the move the
    // press makes arrive.
    void pressOn(::ZENTDial& dial, int x, int y)
    {
        // The move goes first so that the press lands on the dial. One pump then handles both,
        // along with the move that the hidden drag causes by putting the pointer in the middle.
        headless::injectMove(onScreen(dial, x, y));
        headless::injectButton(MouseButton::left, true);
        pumpUntilIdle();
    }
    void release()
    {
        headless::injectButton(MouseButton::left, false);
        pumpUntilIdle();
    }

    StepRecorder m_steps;
    RecordingMouseListener m_mouse;
};

TEST_F(ZENTDialMessageHandlerMFC, TheWindowIsAHiddenChildNumberedFrom512WithTheScreensSize)
{
    expectControlWindows<::ZENTDial, ZENTDialMessageHandler, ::ZENTDialMessageHandlerMFC,
        ZENTExceptionDialMessageHandlerCreateFail>(512);
    ::ZENTDial dial;
    openRecorded(dial);
    EXPECT_EQ(window(dial)->getScreenSize(), ZENTSize2(1024, 768));
    dial.destroy();
}

TEST_F(ZENTDialMessageHandlerMFC, StepsGrowWithTheOneAndAHalfthPowerOfTheDistance)
{
    // d is the distance down the screen, so going up is negative and gives positive steps. The
    // size is |d|^1.5 cut to a whole number: 10^1.5 is 31.6 and gives 31, 20^1.5 is 89.4 and gives
    // 89, and 1024^1.5 is exactly 32768, the dial's whole range.
    struct Case {
        std::int32_t d;
        std::int32_t steps;
    };
    const Case cases[] = {
        { 0, 0 }, { -1, 1 }, { 1, -1 }, { -10, 31 }, { -20, 89 }, { 10, -31 }, { -100, 1000 }, { 100, -1000 },
        { -1024, 32768 }, { -2, 2 }, // 2.83 truncated
        { std::numeric_limits<std::int32_t>::max(), -2023857702 }, // held at 1,600,000 pixels
    };
    // The largest distance shows why it is held: 1,600,000^1.5 is about 2,023,857,702, which still
    // fits in 32 bits, while the distance as given would need about 10^14.
    for (const Case& c : cases) {
        EXPECT_EQ(::ZENTDialMessageHandlerMFC::computeSteps(c.d), c.steps) << c.d;
    }
}

TEST_F(ZENTDialMessageHandlerMFC, ADragUpReportsTheChangeOfStepsWithThePointerHiddenAndRestored)
{
    ::ZENTDial dial;
    openRecorded(dial);
    // Taken before the press, because from then on the pointer stands in the middle of the screen
    // and this point is needed to check where it comes back.
    const ScreenPoint pressedAt = onScreen(dial, 40, 50);
    pressOn(dial, 40, 50);

    ::ZENTDialMessageHandlerMFC* dialWindow = window(dial);
    EXPECT_TRUE(dialWindow->getIsHiddenDrag());
    EXPECT_EQ(GetCapture(), dialWindow->GetSafeHwnd());
    EXPECT_EQ(outside::display::getPointerShape(), std::nullopt) << "hidden";
    EXPECT_EQ(headless::getPointerWarps(), (std::vector<ScreenPoint> { screenMiddle }));
    EXPECT_TRUE(dial.getHasFocus());
    EXPECT_TRUE(m_steps.m_steps.empty()) << "the move to the middle only begins the drag";

    moveTo({ 512, 374 });
    moveTo({ 512, 364 });
    // Each report is the difference between two totals: 10 pixels up is 31 and 20 pixels up is 89,
    // so the second report is 89 - 31 = 58. Together they move the value by 89, as one move of 20
    // pixels would.
    EXPECT_EQ(m_steps.m_steps, (std::vector<std::int32_t> { 31, 58 }));
    EXPECT_EQ(dial.getValue(), 16384 + 89);

    release();
    EXPECT_FALSE(dialWindow->getIsHiddenDrag());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(outside::display::getPointerPosition(), pressedAt) << "shown again where it was pressed";
    EXPECT_EQ(outside::display::getPointerShape(), std::optional(PointerShape::arrow)) << "with its shape";
    EXPECT_EQ(headless::getPointerWarps(), (std::vector<ScreenPoint> { screenMiddle, pressedAt }));

    // The press and the release, and a move event for every move.
    ASSERT_EQ(m_mouse.m_buttons.size(), 2u);
    EXPECT_EQ(m_mouse.m_buttons[0].getAction(), ZENTMouseEvent::actionButtonDown);
    EXPECT_EQ(m_mouse.m_buttons[0].getPosition(), ZENTPoint2(40, 50));
    EXPECT_EQ(m_mouse.m_buttons[1].getAction(), ZENTMouseEvent::actionButtonUp);

    // Moves after the release change nothing.
    moveTo({ 512, 300 });
    EXPECT_EQ(m_steps.m_steps.size(), 2u);
    dial.destroy();
}

TEST_F(ZENTDialMessageHandlerMFC, ALongDragDownRecentresThePointerAndTheValueFallsSmoothly)
{
    ::ZENTDial dial;
    openRecorded(dial);
    pressOn(dial, 48, 48);

    std::vector<std::int32_t> values { dial.getValue() };
    for (int i = 0; i < 30; ++i) {
        // Each move starts from where the pointer is now, since a re-centring may have put it back
        // after the last one; fixed coordinates would turn that jump into a false distance.
        const ScreenPoint at = outside::display::getPointerPosition();
        moveTo({ at.x, at.y + 10 });
        values.push_back(dial.getValue());
    }
    // 300 pixels down in all: -(300^1.5) steps, whatever the re-centring.
    EXPECT_EQ(dial.getValue(), 16384 - 5196);
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_LT(values[i], values[i - 1]) << i;
        // Each 10 pixels moves the value by about 1.5 x sqrt(d) x 10.
        EXPECT_LT(values[i - 1] - values[i], 300) << i;
    }
    // From the middle (384) down, the pointer passes 576 on the 20th move
    // and is put back: one re-centring.
    EXPECT_EQ(headless::getPointerWarps(), (std::vector<ScreenPoint> { screenMiddle, screenMiddle }));
    EXPECT_EQ(outside::display::getPointerPosition(), (ScreenPoint { 512, 484 }));

    // Back up 300 pixels: the pointer falls below 192 and is put back
    // again; the value returns to where it began.
    for (int i = 0; i < 30; ++i) {
        const ScreenPoint at = outside::display::getPointerPosition();
        moveTo({ at.x, at.y - 10 });
    }
    EXPECT_EQ(dial.getValue(), 16384);
    // From 484 the 29th move up reaches 194 and the 30th 184, so the third jump comes on the very
    // last move. It is counted before the release, which adds a jump of its own.
    EXPECT_EQ(headless::getPointerWarps().size(), 3u);
    release();
    dial.destroy();
}

TEST_F(ZENTDialMessageHandlerMFC, APressOnADisabledDialDoesNothing)
{
    // A dial refuses presses for its own flag or for a locked parent. Each case sets one of the
    // two alone, so neither can hide a failure of the other.
    struct Case {
        bool selfDisabled;
        bool parentLocked;
    };
    const Case cases[] = { { true, false }, { false, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selfDisabled);
        resetInput(); // the pointer's record starts afresh
        WinVQBindingTest::TestButton outer;
        openButton(outer, m_dialog, 0, 0, 200, 150);
        ::ZENTDial dial;
        dial.setParent(&outer);
        dial.setLocation(ZENTPoint2(20, 20));
        dial.setPosition(ZENTPoint2(20, 20));
        dial.setWindowSize(ZENTSize2(96, 96));
        dial.setSize(ZENTSize2(96, 96));
        dial.create();
        dial.setIsVisible(true);
        dial.addMouseListener(&m_mouse);
        dial.setIsDisabled(c.selfDisabled);
        outer.setIsLocked(c.parentLocked);
        pumpUntilIdle();
        // Takes the focus away from whatever has it, so the check below proves that the press did
        // not give it to the dial.
        SetFocus(nullptr);

        pressOn(dial, 40, 40);
        moveTo({ 500, 300 });
        release();
        EXPECT_TRUE(m_mouse.m_buttons.empty());
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_TRUE(headless::getPointerWarps().empty());
        // The whole history is searched, because a pointer hidden and shown again at once would
        // look right at the end.
        for (const auto& shape : headless::getPointerShapeHistory()) {
            EXPECT_NE(shape, std::nullopt) << "never hidden";
        }
        EXPECT_FALSE(dial.getHasFocus());
        EXPECT_EQ(dial.getValue(), 16384);

        // Enabled again, a press (away from the first, which would make it
        // a double click) hides the pointer and fires.
        dial.setIsDisabled(false);
        outer.setIsLocked(false);
        pressOn(dial, 70, 70);
        EXPECT_EQ(outside::display::getPointerShape(), std::nullopt);
        EXPECT_EQ(m_mouse.m_buttons.size(), 1u);
        release();
        // The recorder belongs to the fixture and outlives this dial. Without the clearing, the
        // next case would find this press and release when it expects no buttons.
        m_mouse.m_buttons.clear();
        dial.destroy();
        outer.destroy();
    }
}

TEST_F(ZENTDialMessageHandlerMFC, AReleaseWithoutADragNeitherMovesNorHidesThePointer)
{
    ::ZENTDial dial;
    openRecorded(dial);
    // Pressed elsewhere, released over the dial.
    headless::injectMove({ 900, 700 });
    headless::injectButton(MouseButton::left, true);
    pumpUntilIdle();
    moveTo(onScreen(dial, 30, 30));
    const ScreenPoint over = outside::display::getPointerPosition();
    // Sent rather than injected, the message goes straight to the dial's window and is handled
    // before SendMessage returns, so the checks need no pump.
    window(dial)->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    EXPECT_EQ(outside::display::getPointerPosition(), over);
    EXPECT_NE(outside::display::getPointerShape(), std::nullopt);
    EXPECT_TRUE(headless::getPointerWarps().empty());
    release();
    dial.destroy();
}

TEST_F(ZENTDialMessageHandlerMFC, ADialDestroyedInTheMiddleOfADragShowsThePointerAgain)
{
    ::ZENTDial dial;
    openRecorded(dial);
    const ScreenPoint pressedAt = onScreen(dial, 40, 40);
    pressOn(dial, 40, 40);
    ASSERT_EQ(outside::display::getPointerShape(), std::nullopt);
    dial.destroy();
    // No release comes before these checks, so destroy alone has to give up the capture, show the
    // pointer and put it back.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(outside::display::getPointerShape(), std::optional(PointerShape::arrow));
    EXPECT_EQ(outside::display::getPointerPosition(), pressedAt);
    // The injected button is still held and has to be let go, now with no dial window to receive
    // it.
    release();
}

TEST_F(ZENTDialMessageHandlerMFC, KeysAreTranslatedAndCharactersComeAsKindTwoSignExtended)
{
    ::ZENTDial dial;
    openRecorded(dial);
    RecordingFunctionKeyRecipient recipient;
    m_frame->setFunctionKeyRecipient(&recipient);
    RecordingKeyListener heard;
    dial.addKeyListener(&heard);
    dial.getMessageHandler()->setFocus();
    pumpUntilIdle();

    headless::injectKey(0x41); // A: key down 'a', character 'a', key up 0x41
    headless::injectKey(static_cast<std::int32_t>(VK_LEFT));
    headless::injectText("\xC3\xA9"); // é
    headless::injectKey(0x74); // F5
    pumpUntilIdle();

    using Heard = RecordingKeyListener::Heard;
    // Read beside the input: A gives a down, a character and an up; the left arrow gives 0x80
    // going down but its raw code 0x25 coming up; é gives just a character, 0xE9 sign-extended to
    // 0xFFE9. F5 is heard only as a key up, since its key down goes to the frame's recipient.
    const std::vector<Heard> expected {
        { 'd', 0, 'a', 0 },
        { 'c', 2, 'a', 0 },
        { 'u', 1, 0x41, 0 },
        { 'd', 0, 0x80, 0 },
        { 'u', 1, 0x25, 0 },
        { 'c', 2, 0xFFE9, 0 },
        { 'u', 1, 0x74, 0 },
    };
    EXPECT_EQ(heard.m_heard, expected);
    ASSERT_EQ(recipient.m_keys.size(), 1u);
    EXPECT_EQ(recipient.m_keys[0].key, 0x74u);
    EXPECT_EQ(dial.getValue(), 16384) << "the dial itself does not react to keys";
    dial.destroy();
}

TEST_F(ZENTDialMessageHandlerMFC, ADoubleClickFiresNothingOfItsOwn)
{
    ::ZENTDial dial;
    openRecorded(dial);
    window(dial)->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    // The wheel's turn travels in the high word of WPARAM, hence the shift by 16; 120 is one
    // notch.
    window(dial)->SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, MAKELPARAM(10, 10));
    EXPECT_TRUE(m_mouse.m_buttons.empty());
    EXPECT_TRUE(m_mouse.m_wheels.empty());
    EXPECT_FALSE(window(dial)->getIsHiddenDrag());
    dial.destroy();
}

} // namespace

namespace {

// Keeps what the dial's drag signal fired.
class DragRecorder {
public:
    void heard(bool dragging) { m_heard.push_back(dragging); }
    std::vector<bool> m_heard;
};

TEST_F(ZENTDialMessageHandlerMFC, TheLeftButtonGoingDownAndUpOnTheDialFiresItsDragSignal)
{
    ::ZENTDial dial;
    openRecorded(dial);
    DragRecorder drags;
    dial.getDragSignal().connect(new NodWinkFunction<DragRecorder, bool>(&drags, &DragRecorder::heard));
    pressOn(dial, 40, 50);
    EXPECT_EQ(drags.m_heard, (std::vector<bool> { true }));
    moveTo({ 512, 364 });
    EXPECT_EQ(drags.m_heard.size(), 1u) << "moves are not drags of their own";
    release();
    EXPECT_EQ(drags.m_heard, (std::vector<bool> { true, false }));

    // Another button is no drag.
    headless::injectMove(onScreen(dial, 40, 50));
    headless::injectButton(MouseButton::right, true);
    headless::injectButton(MouseButton::right, false);
    pumpUntilIdle();
    // Still the two from the left button: neither the right press nor its release added one.
    EXPECT_EQ(drags.m_heard.size(), 2u);
    dial.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
