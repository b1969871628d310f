/*
 * Tests the timer fakes from both sides: as a program meets them, through the installed registry,
 * and directly through the functions that tests use. A listener that writes down the test time of
 * its firings makes the schedule visible. The fixture installs a registry of its own and resets
 * the shared clock, table and sleeps, so the tests begin at time 0 and their numbers can be worked
 * out by hand.
 */
#include "ZENTTestTimers.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestRegistry.h"
#include "ZENTTimerListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records when it fired (test time in milliseconds); may remove another
// listener, or itself, when it fires.
class RecordingListener : public ZENTTimerListener {
public:
    explicit RecordingListener(std::uint32_t period)
        : m_period(period)
    {
    }
    // Writes the time down before removing, so a listener that removes itself still records that
    // last firing.
    void timerFired(const ZENTTimerEvent&) override
    {
        fired.push_back(WinVQTest::getTestTimeMicroseconds() / 1000);
        if (removeOnFire != nullptr) {
            // A temporary factory will do, because the table belongs to the process and not to the
            // factory object.
            ZENTTestTimerFactory().removeListener(removeOnFire);
        }
    }
    std::uint32_t getPeriod() override { return m_period; }

    std::vector<std::int64_t> fired;
    ZENTTimerListener* removeOnFire = nullptr;

private:
    std::uint32_t m_period;
};

class ZENTTestTimers : public ::testing::Test {
protected:
    ZENTTestTimers()
        : m_scope(&m_registry)
    {
        WinVQTest::addTestTimerRows(m_registry);
        WinVQTest::resetTestTimers();
    }

    // Declared before m_scope so that it is destroyed after it: the previous registry is back in
    // place before this one goes.
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_scope;
};

TEST_F(ZENTTestTimers, TheRowsComeBeforeThePlatformRows)
{
    const std::vector<std::string> names = m_registry.getNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ("ZENTTimerFactory", names[0]);
    EXPECT_EQ("ZENTTimer", names[1]);
    EXPECT_EQ("ZENTSleeper", names[2]);

    ZENTSmartPointer2<ZENTTimerFactory> factory(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
    ZENTSmartPointer2<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    EXPECT_NE(nullptr, dynamic_cast<ZENTTestTimerFactory*>(factory.get()));
    EXPECT_NE(nullptr, dynamic_cast<ZENTTestTimer*>(timer.get()));
    EXPECT_NE(nullptr, dynamic_cast<ZENTTestSleeper*>(sleeper.get()));
}

TEST_F(ZENTTestTimers, TheStopWatchReadsTheTestClockInItsUnit)
{
    ZENTTestTimer timer(0);
    EXPECT_EQ(0, timer.getElapsed());
    WinVQTest::moveTestTime(250);
    EXPECT_EQ(250, timer.getElapsed());
    // The limit must be passed, not just reached: at 250 ms, 249 has elapsed and 250 has not.
    EXPECT_TRUE(timer.hasElapsed(249));
    EXPECT_FALSE(timer.hasElapsed(250));
    // The unit applies when the time is read, so the same 250 ms now show as 250000 microseconds.
    timer.unit = 1;
    EXPECT_EQ(250000, timer.getElapsed());
    timer.unit = 0;
    timer.reset();
    EXPECT_EQ(0, timer.getElapsed());
    WinVQTest::setTestTimeMicroseconds(WinVQTest::getTestTimeMicroseconds() + 1999);
    EXPECT_EQ(1, timer.getElapsed()) << "whole units, truncated";

    // wait returns at once with the clock moved on.
    timer.wait(40);
    EXPECT_EQ(40, timer.getElapsed());
    // The sum of the steps so far: 250000 from the move, 1999 from the set and 40000 from the
    // wait.
    EXPECT_EQ(291999, WinVQTest::getTestTimeMicroseconds());
}

TEST_F(ZENTTestTimers, TheSleeperRecordsItsDurations)
{
    ZENTTestSleeper sleeper;
    sleeper.sleep(10);
    sleeper.sleep(0);
    sleeper.sleep(500);
    EXPECT_EQ((std::vector<std::uint32_t> { 10, 0, 500 }), WinVQTest::getSleeps());
    // Sleeping for 510 ms in all has left the clock where it was.
    EXPECT_EQ(0, WinVQTest::getTestTimeMicroseconds());
    WinVQTest::resetTestTimers();
    EXPECT_TRUE(WinVQTest::getSleeps().empty());
}

TEST_F(ZENTTestTimers, EveryFactoryServesOneTableThatTestsTickByHand)
{
    RecordingListener a(100);
    RecordingListener b(10);
    ZENTTestTimerFactory first;
    ZENTTestTimerFactory second;
    first.addListener(&a);
    second.addListener(&b);
    // Adding a again changes neither its place nor the number of entries.
    first.addListener(&a);
    EXPECT_EQ((std::vector<ZENTTimerListener*> { &a, &b }), WinVQTest::getTimerListeners());
    EXPECT_EQ(100u, WinVQTest::getTimerListenerPeriod(&a));
    EXPECT_EQ(10u, WinVQTest::getTimerListenerPeriod(&b));

    EXPECT_EQ(2u, WinVQTest::tickTimers());
    EXPECT_EQ(1u, a.fired.size());
    EXPECT_EQ(1u, b.fired.size());

    // a removes b while firing: b is not fired in that round.
    a.removeOnFire = &b;
    // The round began with both listeners in its copy of the table, yet b is skipped because a is
    // fired first and takes it out.
    EXPECT_EQ(1u, WinVQTest::tickTimers());
    EXPECT_EQ(1u, b.fired.size());
    EXPECT_FALSE(WinVQTest::getIsTimerListenerRegistered(&b));
    EXPECT_FALSE(WinVQTest::tickTimer(&b));
    // Removing a listener that is already gone does nothing.
    first.removeListener(&b);

    second.removeListener(&a);
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty());
    EXPECT_EQ(0u, WinVQTest::tickTimers());
}

TEST_F(ZENTTestTimers, AdvancingFiresEachListenerWhenItsPeriodComesRound)
{
    RecordingListener slow(100);
    RecordingListener fast(40);
    ZENTTestTimerFactory factory;
    factory.addListener(&slow);
    // Puts the two listeners out of step: slow is due at 100 ms and fast at 20 + 40 = 60 ms.
    WinVQTest::moveTestTime(20);
    factory.addListener(&fast);

    // Runs from 20 to 250 ms. Both are due at 100 ms, and the next due times, 300 for slow and 260
    // for fast, lie beyond the end.
    WinVQTest::advanceTimers(230);
    EXPECT_EQ((std::vector<std::int64_t> { 100, 200 }), slow.fired);
    EXPECT_EQ((std::vector<std::int64_t> { 60, 100, 140, 180, 220 }), fast.fired);
    EXPECT_EQ(250000, WinVQTest::getTestTimeMicroseconds());

    // A listener that removes itself fires no more.
    fast.removeOnFire = &fast;
    // Runs on to 350 ms: fast fires at 260 and leaves the table, so its turn at 300 does not come,
    // while slow still fires then.
    WinVQTest::advanceTimers(100);
    EXPECT_EQ((std::vector<std::int64_t> { 60, 100, 140, 180, 220, 260 }), fast.fired);
    EXPECT_EQ((std::vector<std::int64_t> { 100, 200, 300 }), slow.fired);
    // The table holds a pointer to this local, so it is taken out before the test returns.
    factory.removeListener(&slow);
}

} // namespace
