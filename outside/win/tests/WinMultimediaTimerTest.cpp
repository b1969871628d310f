// Multimedia timer events: periodic calls on a thread of their own, the
// device's range, paired resolution calls, and stopping an event for good.
#include "WinMultimediaTimer.h"

#include "WinThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace outside::win;

namespace {

using namespace std::chrono_literals;

// Counts calls and remembers the thread and event of the last one.
struct CallRecord {
    // Guards the counters and results below, which the event's thread writes and the test thread
    // reads.
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    std::uint32_t threadId = 0;
    std::uint32_t eventId = 0;
    bool killsItself = false;
    // Stays at this value until the callback's own kill has returned; the test waits for it to
    // change.
    std::uint32_t killResult = 0xFFFFFFFF;

    // True when at least count calls came within a generous bound.
    bool waitForCalls(int count)
    {
        std::unique_lock lock(mutex);
        // The count is tested as part of the wait, so calls that came before it began are not
        // missed. False means that ten seconds passed first.
        return changed.wait_for(lock, 10s, [&] { return calls >= count; });
    }
    int getCalls()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

// Runs on the event's thread. The user value is the address of a CallRecord, so the record must
// live until the event has been stopped.
void recordCall(std::uint32_t eventId, std::uintptr_t user)
{
    auto* record = reinterpret_cast<CallRecord*>(user);
    bool killsItself = false;
    {
        std::lock_guard lock(record->mutex);
        ++record->calls;
        record->threadId = getCurrentThreadIdentifier();
        record->eventId = eventId;
        // Copied under the lock so that the kill below can run with the mutex free, leaving the
        // test thread able to read the record meanwhile.
        killsItself = record->killsItself;
        record->changed.notify_all();
    }
    if (killsItself) {
        const std::uint32_t result = killTimerEvent(eventId);
        // Notified under the lock: the record may go as soon as it is free.
        std::lock_guard lock(record->mutex);
        record->killResult = result;
        record->changed.notify_all();
    }
}

TEST(WinMultimediaTimer, TheDeviceRangeIsOneMillisecondToAThousandSeconds)
{
    TimerCaps caps;
    EXPECT_EQ(getTimerDeviceCaps(&caps), timerNoError);
    EXPECT_EQ(caps.periodMin, 1u);
    EXPECT_EQ(caps.periodMax, 1000000u);
    EXPECT_EQ(getTimerDeviceCaps(nullptr), timerNoCanDo);
}

TEST(WinMultimediaTimer, ResolutionRaisesAndReleasesPairUp)
{
    const std::uint32_t before = getRaisedTimerPeriodCount();
    // Raises are counted per period: 1 twice and 5 once make three, and each needs its own release
    // with the same value.
    EXPECT_EQ(beginTimerPeriod(1), timerNoError);
    EXPECT_EQ(beginTimerPeriod(1), timerNoError);
    EXPECT_EQ(beginTimerPeriod(5), timerNoError);
    EXPECT_EQ(getRaisedTimerPeriodCount(), before + 3);
    EXPECT_EQ(endTimerPeriod(5), timerNoError);
    EXPECT_EQ(endTimerPeriod(5), timerNoCanDo); // raised once only
    EXPECT_EQ(endTimerPeriod(1), timerNoError);
    EXPECT_EQ(endTimerPeriod(1), timerNoError);
    EXPECT_EQ(getRaisedTimerPeriodCount(), before);
    // These two values lie just outside the range of 1 to 1000000, and a refused raise leaves the
    // count alone.
    EXPECT_EQ(beginTimerPeriod(0), timerNoCanDo);
    EXPECT_EQ(beginTimerPeriod(1000001), timerNoCanDo);
    EXPECT_EQ(getRaisedTimerPeriodCount(), before);
}

TEST(WinMultimediaTimer, APeriodicEventCallsBackRepeatedlyOnAThreadOfItsOwn)
{
    CallRecord record;
    const std::size_t before = getTimerEventCount();
    const std::uint32_t id = setTimerEvent(2, 1, recordCall, reinterpret_cast<std::uintptr_t>(&record), timePeriodic);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(getTimerEventCount(), before + 1);
    ASSERT_TRUE(record.waitForCalls(3));
    {
        // The lock ends before the kill. A kill that waits for a running callback would hang if
        // that callback were itself waiting for this mutex.
        std::lock_guard lock(record.mutex);
        EXPECT_EQ(record.eventId, id);
        EXPECT_NE(record.threadId, getCurrentThreadIdentifier());
    }
    EXPECT_EQ(killTimerEvent(id), timerNoError);
    EXPECT_EQ(getTimerEventCount(), before);
    // Once the kill has returned, no call comes any more.
    const int calls = record.getCalls();
    // Leaves room for about ten more periods of 2 ms, so a call still coming would show.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(record.getCalls(), calls);
    EXPECT_EQ(killTimerEvent(id), timerNoCanDo);
}

TEST(WinMultimediaTimer, RefusedEventsGetNoIdentifier)
{
    CallRecord record;
    const auto user = reinterpret_cast<std::uintptr_t>(&record);
    const std::size_t before = getTimerEventCount();
    EXPECT_EQ(setTimerEvent(0, 1, recordCall, user, timePeriodic), 0u); // below the device's minimum
    EXPECT_EQ(setTimerEvent(1000001, 1, recordCall, user, timePeriodic), 0u);
    // Here the period is fine and the resolution, the second argument, is too large.
    EXPECT_EQ(setTimerEvent(10, 1000001, recordCall, user, timePeriodic), 0u);
    EXPECT_EQ(setTimerEvent(10, 1, nullptr, user, timePeriodic), 0u);
    EXPECT_EQ(setTimerEvent(10, 1, recordCall, user, 0x0100), 0u);
    EXPECT_EQ(getTimerEventCount(), before);
    EXPECT_EQ(killTimerEvent(0), timerNoCanDo);
}

TEST(WinMultimediaTimer, TwoEventsRunSideBySideWithDistinctIdentifiers)
{
    CallRecord first;
    CallRecord second;
    // A resolution of 0 is accepted, unlike a period of 0.
    const std::uint32_t a = setTimerEvent(1, 0, recordCall, reinterpret_cast<std::uintptr_t>(&first), timePeriodic);
    const std::uint32_t b = setTimerEvent(3, 0, recordCall, reinterpret_cast<std::uintptr_t>(&second), timePeriodic);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(first.waitForCalls(2));
    EXPECT_TRUE(second.waitForCalls(2));
    EXPECT_EQ(killTimerEvent(a), timerNoError);
    // The other keeps going.
    const int calls = second.getCalls();
    // The total was read after the first event was killed, so two more calls prove that the second
    // runs on without it.
    EXPECT_TRUE(second.waitForCalls(calls + 2));
    EXPECT_EQ(killTimerEvent(b), timerNoError);
}

TEST(WinMultimediaTimer, ACallbackMayKillItsOwnEvent)
{
    CallRecord record;
    // Set before the event exists, so its thread sees the flag on the first call.
    record.killsItself = true;
    const std::size_t before = getTimerEventCount();
    const std::uint32_t id = setTimerEvent(1, 1, recordCall, reinterpret_cast<std::uintptr_t>(&record), timePeriodic);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(record.waitForCalls(1));
    {
        std::unique_lock lock(record.mutex);
        // The call is counted before its kill runs, so a count of 1 does not yet mean that the
        // event is gone; a changed killResult does.
        ASSERT_TRUE(record.changed.wait_for(lock, 10s, [&] { return record.killResult != 0xFFFFFFFF; }));
        EXPECT_EQ(record.killResult, timerNoError);
    }
    EXPECT_EQ(getTimerEventCount(), before);
    EXPECT_EQ(killTimerEvent(id), timerNoCanDo);
    // The event's thread ends by itself; nothing waits for it here.
    std::this_thread::sleep_for(20ms);
    // About twenty periods of 1 ms have passed, and the first call is still the last.
    EXPECT_EQ(record.getCalls(), 1);
}

} // namespace
