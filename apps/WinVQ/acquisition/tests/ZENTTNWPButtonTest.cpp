// The water-pump button: short and long presses, the return to rest, the
// demote flags, a disabled button, and its registration with the timer
// factory, over the simulated card's button.
#include "BoardTestSupport.h"

#include "ZENTGenericAcquisitionBoardCallBack.h"
#include "ZENTTNWPButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps events in arrival order, so comparing the whole vector also catches an extra or misplaced
// one.
class Recorder : public ZENTGenericAcquisitionBoardCallBack {
public:
    void boardEvent(int event) override { events.push_back(event); }
    std::vector<int> events;
};

class ZENTTNWPButton : public BoardTest::Fixture {
protected:
    void SetUp() override
    {
        BoardTest::Fixture::SetUp();
        // Must be the card number given to pressButton, or the polls would read another card.
        board.setCardIndex(1);
        button.setBoard(&board);
        button.setListener(&recorder);
        button.setEnabled(true);
    }

    // Polls with the button held for `held` polls, then released.
    void press(std::uint32_t held, int polls)
    {
        // Replaces the card's count of held polls rather than adding to it; each poll of an
        // enabled button uses one up, and at 0 the button reads as released.
        zenttn::pressButton(1, held);
        for (int i = 0; i < polls; ++i) {
            button.timerFired(ZENTTimerEvent());
        }
    }

    ::ZENTTarnelBoard board;
    ::ZENTTNWPButton button;
    Recorder recorder;
};

// The event is the code due at release: 1 for a short press, 2 for a long one. The 0 for rest
// follows in each case, so it has no field.
struct PressCase {
    std::uint32_t held;
    bool demoteLong;
    bool demoteShort;
    int event;
};

TEST_F(ZENTTNWPButton, APressEndsInItsEventAndTheNextPollInRest)
{
    // Five held polls are still short, six are long. Demoting long turns six polls from 2 into 1,
    // demoting short turns one poll from 1 into 2, and both together give 2 for six.
    const PressCase cases[] = {
        { 1, false, false, 1 },
        { 5, false, false, 1 },
        { 6, false, false, 2 },
        { 6, true, false, 1 },
        { 40, true, false, 1 },
        { 1, false, true, 2 },
        { 6, true, true, 2 },
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.held) + (c.demoteLong ? " demote-long" : "") + (c.demoteShort ? " demote-short" : ""));
        recorder.events.clear();
        button.setDemoteLongPress(c.demoteLong);
        button.setDemoteShortPress(c.demoteShort);
        press(c.held, static_cast<int>(c.held));
        EXPECT_TRUE(recorder.events.empty()) << "no event while held";
        // The first released poll gives the event, the second the rest; the third shows that the
        // rest is not repeated.
        press(0, 3);
        EXPECT_EQ((std::vector<int> { c.event, 0 }), recorder.events);
    }
}

TEST_F(ZENTTNWPButton, APressRightAfterAnotherIsCountedBeforeTheRest)
{
    // Held, released, held again: the second press comes before any rest.
    zenttn::pressButton(1, 2);
    press(2, 2);
    press(0, 1);
    // After one released poll the first press has given its 1 but not its 0. Holding again now
    // skips that rest.
    zenttn::pressButton(1, 2);
    press(2, 2);
    press(0, 2);
    EXPECT_EQ((std::vector<int> { 1, 1, 0 }), recorder.events);

    // Separated by two released polls: each press has its rest.
    recorder.events.clear();
    press(2, 2);
    press(0, 2);
    press(1, 1);
    press(0, 2);
    EXPECT_EQ((std::vector<int> { 1, 0, 1, 0 }), recorder.events);
}

TEST_F(ZENTTNWPButton, ADisabledButtonIsNotPolledAndKeepsItsCount)
{
    press(3, 3);
    button.setEnabled(false);
    zenttn::pressButton(1, 2);
    press(2, 4);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(2u, zenttn::getCard(1)->getState().buttonPressPolls) << "the card was not read";
    button.setEnabled(true);
    // The 3 polls from before disabling still count: 3 + 3 = 6 gives event 2 on the fourth poll,
    // and the fifth gives the rest.
    press(3, 5);
    EXPECT_EQ((std::vector<int> { 2, 0 }), recorder.events) << "3 and 3 polls held make a long press";
}

TEST_F(ZENTTNWPButton, WithoutAListenerEventsAreDropped)
{
    button.setListener(nullptr);
    // The event and the rest both fall due while no listener is set, and neither is kept for the
    // recorder.
    press(1, 3);
    button.setListener(&recorder);
    press(0, 2);
    EXPECT_TRUE(recorder.events.empty()) << "the press and its rest went by";
}

TEST_F(ZENTTNWPButton, StartRegistersForAPollEvery100Milliseconds)
{
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty());
    button.start();
    EXPECT_EQ(std::vector<ZENTTimerListener*> { &button }, WinVQTest::getTimerListeners());
    EXPECT_EQ(100u, WinVQTest::getTimerListenerPeriod(&button));

    zenttn::pressButton(1, 6);
    // Polls fall at 100 to 500 ms, leaving 6 - 5 = 1.
    WinVQTest::advanceTimers(599);
    EXPECT_EQ(1u, zenttn::getCard(1)->getState().buttonPressPolls) << "five polls in 599 ms";
    WinVQTest::advanceTimers(1);
    EXPECT_TRUE(recorder.events.empty()) << "the sixth poll still sees it held";
    WinVQTest::advanceTimers(100);
    EXPECT_EQ((std::vector<int> { 2 }), recorder.events);
    WinVQTest::advanceTimers(100);
    EXPECT_EQ((std::vector<int> { 2, 0 }), recorder.events);

    button.stop();
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty());
    button.stop();
    {
        ::ZENTTNWPButton started;
        // This button has no board, but the timers do not advance in this scope, so it is never
        // polled.
        started.start();
        EXPECT_EQ(1u, WinVQTest::getTimerListeners().size());
    }
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty()) << "the destructor stops it";
}

} // namespace
