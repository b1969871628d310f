// The shared auto-repeat listener: made by the first auto-repeat gizmo,
// ticked by the main frame's window timer, repeating a held button on the
// gizmo's mouse-button signal after the initial delay. Time is the test's:
// the listener's stop-watch reads a clock the test sets, and the ticks are
// the frame's timer messages sent by the test (one test lets the real
// window timer run).
#include "ZENTFrameTestSupport.h"
#include "ZENTTestThrow.h"

#include "ZENTWindow.h"

#include "MfcTypes.h"

#include <memory>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQFrameTest;
using namespace outside::mfc;

// The synthetic events must report this same point, so the tests compare against these values and
// not against a position of their own.
constexpr int pressX = 100;
constexpr int pressY = 50;

// The fixture has the same name as the global listener class, so inside this namespace the real
// class has to be written with a leading "::".
class ZENTAutoRepeatMouseListener : public FrameFixture {
protected:
    // The order matters: the frame has to be open and set as the main window before m_trigger is
    // created, because that creation makes the shared listener and takes the timer. Setting the
    // flag on the already open frame makes no listener, which the null check in between confirms.
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_frame = std::make_unique<ColouredParentWindow>();
        open(*m_frame);
        setMainWindow(*m_frame);
        m_window = frameOf(*m_frame);
        ASSERT_NE(m_window, nullptr);
        m_frame->setAutoRepeat(true);
        m_frame->addMouseListener(&m_heard);
        // The first auto-repeat gizmo to be created makes the shared
        // listener, which takes a timer of the main frame.
        ASSERT_EQ(::ZENTGizmo::getAutoRepeatListener(), nullptr);
        m_trigger = std::make_unique<::ZENTGizmo>();
        m_trigger->setSize(ZENTSize2(4, 4));
        m_trigger->setAutoRepeat(true);
        m_trigger->create();
        m_listener = ::ZENTGizmo::getAutoRepeatListener();
        ASSERT_NE(m_listener, nullptr);
        ASSERT_EQ(m_window->getNumberOfTimers(), 1u);
        ASSERT_EQ(m_window->getTimerListener(0), m_listener);
    }

    void TearDown() override
    {
        // The trigger goes last because the shared listener lives as long as an auto-repeat gizmo
        // does. Only after that reset can the null check hold, and m_window and m_listener no
        // longer point at anything.
        m_other.reset();
        m_frame.reset();
        m_trigger.reset();
        EXPECT_EQ(::ZENTGizmo::getAutoRepeatListener(), nullptr) << "the listener goes with the last gizmo";
        FrameFixture::TearDown();
    }

    // SendMessage returns after the window has handled the message, so a test can look at m_heard
    // straight away without pumping. The press is timed by whatever s_nowMs holds, which is the
    // time of the latest tickAt.
    void press(UINT message = WM_LBUTTONDOWN)
    {
        m_window->SendMessage(message, MK_LBUTTON, MAKELPARAM(pressX, pressY));
    }
    void release() { press(WM_LBUTTONUP); }

    void tickAt(std::int64_t ms)
    {
        // The clock is set before the message goes out, since the listener reads it while handling
        // the tick.
        TestStopwatch::s_nowMs = ms;
        m_window->SendMessage(WM_TIMER, m_window->getTimerIdentifier(0), 0);
    }
    // Both ends are included and the step equals the listener's 10 ms period: ticksUpTo(510, 1000)
    // would send 50 ticks.
    void ticksUpTo(std::int64_t from, std::int64_t to)
    {
        for (std::int64_t t = from; t <= to; t += 10) {
            tickAt(t);
        }
    }

    // Picks the repeats by their flag. The closing "none" event does not carry the flag, so it is
    // missing here and counted by nones() instead.
    std::vector<ZENTMouseEvent> synthetic() const
    {
        std::vector<ZENTMouseEvent> out;
        for (const ZENTMouseEvent& e : m_heard.m_buttons) {
            if (e.getRepeat()) {
                out.push_back(e);
            }
        }
        return out;
    }
    int nones() const
    {
        int count = 0;
        for (const ZENTMouseEvent& e : m_heard.m_buttons) {
            count += e.getAction() == ZENTMouseEvent::actionNone ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<ColouredParentWindow> m_frame;
    std::unique_ptr<::ZENTGizmo> m_trigger;
    std::unique_ptr<::ZENTWindow> m_other;
    // Owned by m_frame's gizmo side and not by the fixture; valid from SetUp until TearDown resets
    // the frame.
    ZENTParentWindowMessageHandlerMFC* m_window = nullptr;
    ::ZENTAutoRepeatMouseListener* m_listener = nullptr;
    // Registered with the frame by address; it outlives the frame because TearDown resets that
    // before the members are destructed.
    RecordingMouseListener m_heard;
};

TEST_F(ZENTAutoRepeatMouseListener, TheSharedListenerTicksEveryTenMillisecondsOnTheMainFrame)
{
    // The period follows from the rate: 1000 ms / 100 repeats gives 10 ms.
    EXPECT_EQ(m_listener->getPeriod(), 10u);
    EXPECT_EQ(m_listener->getInitialDelay(), 500u);
    EXPECT_EQ(m_listener->getRepeatRate(), 100u);
    // A second auto-repeat gizmo shares it.
    ::ZENTGizmo second;
    second.setSize(ZENTSize2(4, 4));
    second.setAutoRepeat(true);
    second.create();
    EXPECT_EQ(::ZENTGizmo::getAutoRepeatListener(), m_listener);
    EXPECT_EQ(m_window->getNumberOfTimers(), 1u);
}

TEST_F(ZENTAutoRepeatMouseListener, HoldingFourHundredMillisecondsGivesNoRepeats)
{
    tickAt(0);
    press();
    ticksUpTo(10, 400);
    // The clock still reads 400 here, short of the 500 ms delay. The ticks that follow run past
    // 500 ms after the press, to show that the release cancelled the wait and that a run which
    // never began sends no "none" either.
    release();
    ticksUpTo(410, 1000);
    EXPECT_TRUE(synthetic().empty());
    EXPECT_EQ(nones(), 0);
    ASSERT_EQ(m_heard.m_buttons.size(), 2u); // the real press and release
    EXPECT_FALSE(m_listener->getIsRepeating());
}

TEST_F(ZENTAutoRepeatMouseListener, HoldingOneSecondGivesOnePairPerTickAfterTheDelayAndOneNoneAfterTheRelease)
{
    tickAt(0);
    press();
    // The last of these ticks finds exactly 500 ms elapsed. The comparison is strict, so the first
    // pair comes only with the tick at 510.
    ticksUpTo(10, 500);
    EXPECT_TRUE(synthetic().empty()) << "500 ms held is not more than the delay";
    tickAt(510);
    EXPECT_EQ(synthetic().size(), 2u);
    EXPECT_TRUE(m_listener->getIsRepeating());
    ticksUpTo(520, 1000);
    const std::vector<ZENTMouseEvent> pairs = synthetic();
    ASSERT_EQ(pairs.size(), 2u * 50u); // the ticks at 510, 520, ... 1000
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const ZENTMouseEvent& e = pairs[i];
        // Each pair is up, then down. After the real press the listener thus hears down, up, down,
        // up, down, and the button is left down between ticks until the real release closes the
        // sequence.
        EXPECT_EQ(e.getAction(), i % 2 == 0 ? ZENTMouseEvent::actionButtonUp : ZENTMouseEvent::actionButtonDown) << i;
        EXPECT_EQ(e.getButtons(), ZENTMouseEvent::buttonLeft);
        EXPECT_EQ(e.getPosition(), ZENTPoint2(pressX, pressY));
        EXPECT_EQ(e.getGizmo(), m_frame.get());
    }

    release();
    tickAt(1010);
    EXPECT_EQ(nones(), 1);
    // This refers into m_buttons, so it must not be used after further ticks, which may append to
    // the vector.
    const ZENTMouseEvent& last = m_heard.m_buttons.back();
    EXPECT_EQ(last.getAction(), ZENTMouseEvent::actionNone);
    EXPECT_FALSE(last.getRepeat());
    EXPECT_EQ(last.getGizmo(), nullptr);
    EXPECT_FALSE(m_listener->getIsRepeating());
    // The run's end is reported once: another 99 ticks add neither a "none" nor a pair.
    ticksUpTo(1020, 2000);
    EXPECT_EQ(nones(), 1);
    EXPECT_EQ(synthetic().size(), 100u);
}

TEST_F(ZENTAutoRepeatMouseListener, AWheelTurnNeverRepeatsAndEndsARun)
{
    const ZENTMouseEvent wheel(m_frame.get(), ZENTMouseEvent::actionWheel, 0, 0, ZENTPoint2(5, 5), 1, false);
    tickAt(0);
    // Fired on the signal directly, without a wheel message. The ticks then pass well beyond the
    // delay, so a wheel turn mistaken for a held button would show up as repeats.
    m_window->getMouseWheelSignal().fire(wheel);
    ticksUpTo(10, 1500);
    EXPECT_TRUE(synthetic().empty());
    EXPECT_EQ(nones(), 0);

    press();
    // The press was made with the clock at 1500, so the delay is exceeded from 2010 on and the run
    // is under way by 2100.
    ticksUpTo(1510, 2100);
    ASSERT_FALSE(synthetic().empty());
    // No release was sent: the wheel turn alone ends the run, and the next tick reports it.
    m_window->getMouseWheelSignal().fire(wheel);
    tickAt(2110);
    EXPECT_EQ(nones(), 1);
    EXPECT_FALSE(m_listener->getIsRepeating());
}

TEST_F(ZENTAutoRepeatMouseListener, TheSuppressFlagStopsRepeatingAndIsClearAfterTheNextTick)
{
    // Set while the button is held: no repetition starts.
    tickAt(0);
    press();
    ::ZENTAutoRepeatMouseListener::setSuppressed(true);
    // 600 ms is past the delay, so this tick would have repeated without the flag. It uses the
    // flag up instead.
    tickAt(600);
    EXPECT_TRUE(synthetic().empty());
    EXPECT_FALSE(::ZENTAutoRepeatMouseListener::getSuppressed());

    // Set during a run: the run ends with one event "none".
    tickAt(610);
    // Suppression skips one tick and does not restart the delay. The time still counts from the
    // press at 0, so the pair comes at once.
    ASSERT_EQ(synthetic().size(), 2u);
    ::ZENTAutoRepeatMouseListener::setSuppressed(true);
    tickAt(620);
    EXPECT_EQ(synthetic().size(), 2u);
    EXPECT_EQ(nones(), 1);
    // The flag is static and would carry over into other tests if a tick had not cleared it.
    EXPECT_FALSE(::ZENTAutoRepeatMouseListener::getSuppressed());
}

TEST_F(ZENTAutoRepeatMouseListener, APressOnAnotherGizmoEndsTheRunAndTheNextRunFiresOnThatGizmosSignal)
{
    m_other = std::make_unique<::ZENTWindow>();
    m_other->setAutoRepeat(true);
    m_other->createMessageHandler();
    RecordingMouseListener otherHeard;
    m_other->addMouseListener(&otherHeard);
    // The second window is never shown, so its presses are fired on its handler's signal, with the
    // clock set first as in tickAt.
    const auto pressOther = [this](std::int64_t at) {
        TestStopwatch::s_nowMs = at;
        m_other->getMessageHandler()->getMouseButtonSignal().fire(ZENTMouseEvent(m_other.get(),
            ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonRight, 0, ZENTPoint2(1, 2), 0, false));
    };

    tickAt(0);
    press();
    tickAt(510);
    ASSERT_EQ(synthetic().size(), 2u);
    pressOther(600);
    tickAt(610);
    EXPECT_EQ(nones(), 1) << "the frame's run ends on its own signal";
    EXPECT_FALSE(m_listener->getIsRepeating());

    // The press at 600 only served to end the frame's run; this one starts the new run. At 1200
    // exactly 500 ms have passed and only the two real presses were heard, and the tick at 1210
    // adds the first pair.
    pressOther(700);
    ticksUpTo(710, 1200);
    EXPECT_EQ(synthetic().size(), 2u);
    ASSERT_EQ(otherHeard.m_buttons.size(), 2u);
    tickAt(1210);
    ASSERT_EQ(otherHeard.m_buttons.size(), 4u);
    EXPECT_EQ(otherHeard.m_buttons[2].getAction(), ZENTMouseEvent::actionButtonUp);
    EXPECT_EQ(otherHeard.m_buttons[3].getAction(), ZENTMouseEvent::actionButtonDown);
    EXPECT_EQ(otherHeard.m_buttons[3].getButtons(), ZENTMouseEvent::buttonRight);
    EXPECT_TRUE(otherHeard.m_buttons[3].getRepeat());
    EXPECT_EQ(otherHeard.m_buttons[3].getGizmo(), m_other.get());
    EXPECT_EQ(synthetic().size(), 2u) << "nothing more on the frame";
}

TEST_F(ZENTAutoRepeatMouseListener, AGizmoDeletedWhileItsButtonIsHeldIsForgotten)
{
    // Held, or already repeating, when its window goes: later ticks reach
    // neither the gizmo nor its handler's signal.
    for (const std::int64_t goneAt : { 300, 700 }) {
        // At 300 the delay is still running. At 700 the run is on: the ticks from 510 to 700 have
        // sent 20 pairs, so with the press 41 events were heard.
        SCOPED_TRACE(goneAt);
        m_other = std::make_unique<::ZENTWindow>();
        m_other->setAutoRepeat(true);
        m_other->createMessageHandler();
        RecordingMouseListener otherHeard;
        m_other->addMouseListener(&otherHeard);
        tickAt(0);
        m_other->getMessageHandler()->getMouseButtonSignal().fire(ZENTMouseEvent(m_other.get(),
            ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, 0, ZENTPoint2(1, 2), 0, false));
        ticksUpTo(10, goneAt);
        const std::size_t heardBefore = otherHeard.m_buttons.size();
        m_other.reset();
        ticksUpTo(goneAt + 10, 1500);
        EXPECT_EQ(otherHeard.m_buttons.size(), heardBefore);
        EXPECT_FALSE(m_listener->getIsRepeating());
    }
    // The frame hears nothing either, so no closing "none" is diverted to another gizmo when the
    // held one goes.
    EXPECT_TRUE(m_heard.m_buttons.empty());
}

TEST_F(ZENTAutoRepeatMouseListener, AnIdleListenerLeavesTheFramesTimersUntilTheNextPress)
{
    // Nothing held: the first tick takes it off, and a wheel turn does not
    // bring it back.
    tickAt(0);
    EXPECT_EQ(m_window->getNumberOfTimers(), 0u);
    m_window->getMouseWheelSignal().fire(
        ZENTMouseEvent(m_frame.get(), ZENTMouseEvent::actionWheel, 0, 0, ZENTPoint2(5, 5), 1, false));
    EXPECT_EQ(m_window->getNumberOfTimers(), 0u);

    // A press puts it back for the whole run, up to the tick that ends it.
    press();
    ASSERT_EQ(m_window->getNumberOfTimers(), 1u);
    EXPECT_EQ(m_window->getTimerListener(0), m_listener);
    ticksUpTo(10, 600);
    // The press was at 0, so the ticks at 510, 520, ... 600 repeat: ten pairs.
    EXPECT_EQ(synthetic().size(), 2u * 10u);
    release();
    // The release alone must not take the timer away, because the next tick still has to send the
    // closing "none".
    EXPECT_EQ(m_window->getNumberOfTimers(), 1u);
    tickAt(610);
    EXPECT_EQ(nones(), 1);
    EXPECT_EQ(m_window->getNumberOfTimers(), 0u);
}

TEST_F(ZENTAutoRepeatMouseListener, TheFramesWindowTimerDrivesTheRepeats)
{
    tickAt(0);
    press();
    // The clock jumps past the delay and then stands still, so whichever real tick arrives finds
    // the button held long enough.
    TestStopwatch::s_nowMs = 1000;
    pumpFor(std::chrono::milliseconds(100));
    const std::size_t repeats = synthetic().size();
    // How many real ticks fit into the 100 ms is not fixed, so only a minimum of one pair and the
    // even count are checked.
    EXPECT_GE(repeats, 2u);
    EXPECT_EQ(repeats % 2, 0u);
}

TEST_F(ZENTAutoRepeatMouseListener, ARepeatRateAboveOneThousandOrZeroIsRefused)
{
    for (const std::uint32_t rate : { 1001u, 5000u, 0u }) {
        SCOPED_TRACE(rate);
        ::ZENTAutoRepeatMouseListener listener(500, rate);
        // The constructor accepts the rate and start() refuses it. Above 1000 a period would be
        // less than one whole millisecond, and zero has no period at all.
        EXPECT_ZENT_THROW(listener.start(), ZENTExceptionAutoMouseRepeatListenerInvalidRepeatRate);
    }
    ::ZENTAutoRepeatMouseListener fastest(500, 1000);
    EXPECT_EQ(fastest.getPeriod(), 1u);
    fastest.start();
    // A listener made directly takes its own timer next to the shared one, and stop() removes just
    // that one.
    EXPECT_EQ(m_window->getNumberOfTimers(), 2u);
    fastest.stop();
    EXPECT_EQ(m_window->getNumberOfTimers(), 1u);
    EXPECT_EQ(m_window->getTimerListener(0), m_listener);
}

// Leaves out the main frame that the other fixture opens, so there is no window to take a timer
// from.
class ZENTAutoRepeatMouseListenerWithoutFrame : public FrameFixture { };

TEST_F(ZENTAutoRepeatMouseListenerWithoutFrame, AnAutoRepeatGizmoNeedsTheMainFrameAndKeepsNoListenerWithout)
{
    ::ZENTGizmo plain;
    plain.setSize(ZENTSize2(4, 4));
    plain.create();
    EXPECT_EQ(::ZENTGizmo::getAutoRepeatListener(), nullptr);
    ::ZENTGizmo repeating;
    repeating.setSize(ZENTSize2(4, 4));
    repeating.setAutoRepeat(true);
    // The failed creation must not leave a half-made listener behind for the next gizmo to share,
    // hence the null check that follows.
    EXPECT_ZENT_THROW(repeating.create(), ZENTExceptionTimerFactoryAddListenerFail);
    EXPECT_EQ(::ZENTGizmo::getAutoRepeatListener(), nullptr);
}

} // namespace

} // namespace WINVQ_TEST_FILE
