/*
 * Checks the manual-reset event: it stays signalled through any number of waits until it is reset,
 * and one set releases all waiting threads.
 */
#include "WinEvent.h"
#include "WinErrors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace outside::win;

TEST(WinEvent, StaysSignalledUntilResetAndWaitsOutItsTimeOutOtherwise)
{
    EventHandle event = createEvent();
    ASSERT_NE(nullptr, event);
    EXPECT_FALSE(event->isSignalled());

    const auto start = std::chrono::steady_clock::now();
    // The steady clock shows that the wait really lasted its 30 ms rather than failing at once.
    EXPECT_EQ(WaitResult::TimedOut, event->wait(30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_EQ(error::waitTimeout, getLastError());

    EXPECT_TRUE(event->set());
    EXPECT_EQ(WaitResult::Signalled, event->wait(0));
    EXPECT_EQ(WaitResult::Signalled, event->wait(-1)) << "a wait does not clear a manual-reset event";
    EXPECT_TRUE(event->reset());
    EXPECT_EQ(WaitResult::TimedOut, event->wait(0));

    EXPECT_TRUE(createEvent(true)->isSignalled());
}

TEST(WinEvent, OneSetReleasesEveryWaiter)
{
    EventHandle event = createEvent();
    // Starting from Failed, a slot that no waiter wrote can't pass for a release.
    WaitResult results[3] = { WaitResult::Failed, WaitResult::Failed, WaitResult::Failed };
    std::thread waiters[3];
    for (int i = 0; i < 3; ++i) {
        waiters[i] = std::thread([&, i] { results[i] = event->wait(-1); });
    }
    // Gives the waiters time to block. One that comes late still passes, because the event stays
    // signalled.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event->set();
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    for (WaitResult result : results) {
        EXPECT_EQ(WaitResult::Signalled, result);
    }
}
