/*
 * Checks counting semaphores, first on one thread and then between threads. Handles come from
 * createSemaphore or openSemaphore, release adds to the count up to a fixed maximum, and wait
 * takes one from it or times out. Failures are told by the return value plus getLastError, which
 * the tests read straight after the failing call, before another call can change it. The named
 * tests use names of their own, since a name leads to the same semaphore as long as a handle to it
 * lives.
 */
#include "WinSemaphore.h"
#include "WinErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace outside::win;

TEST(WinSemaphore, ReleaseBeyondTheMaximumFailsWithTooManyPostsAndKeepsTheCount)
{
    SemaphoreHandle semaphore = createSemaphore(0, 1, "");
    ASSERT_NE(nullptr, semaphore);
    std::int32_t previous = -1;
    EXPECT_TRUE(semaphore->release(1, &previous));
    EXPECT_EQ(0, previous);
    EXPECT_FALSE(semaphore->release());
    EXPECT_EQ(error::tooManyPosts, getLastError());
    EXPECT_EQ(WaitResult::Signalled, semaphore->wait(0));
    EXPECT_EQ(WaitResult::TimedOut, semaphore->wait(0)) << "the failed release added nothing";
    EXPECT_EQ(error::waitTimeout, getLastError());

    SemaphoreHandle three = createSemaphore(1, 3, "");
    EXPECT_FALSE(three->release(3)) << "1 + 3 is above 3";
    // A release is all or nothing. The refused one left the count at 1, as the previous value
    // shows, and 1 + 2 = 3 just fits.
    EXPECT_TRUE(three->release(2, &previous));
    EXPECT_EQ(1, previous);
    EXPECT_FALSE(three->release(0));
    EXPECT_EQ(error::invalidParameter, getLastError());
}

TEST(WinSemaphore, CreationChecksItsCounts)
{
    struct Case {
        std::int32_t initial, maximum;
        bool made;
    };
    // The maximum must be at least 1 and the initial count must lie between 0 and the maximum,
    // both ends included.
    const Case cases[] = { { 0, 1, true }, { 1, 1, true }, { 2, 1, false }, { -1, 1, false }, { 0, 0, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial << "/" << c.maximum);
        SemaphoreHandle made = createSemaphore(c.initial, c.maximum, "");
        EXPECT_EQ(c.made, made != nullptr);
        if (!c.made) {
            EXPECT_EQ(error::invalidParameter, getLastError());
        }
    }
}

TEST(WinSemaphore, ANameOpensTheSameSemaphoreWhileAHandleLives)
{
    EXPECT_EQ(nullptr, openSemaphore("WinSemaphoreTest_Name"));
    EXPECT_EQ(error::fileNotFound, getLastError());
    {
        SemaphoreHandle first = createSemaphore(0, 1, "WinSemaphoreTest_Name");
        ASSERT_NE(nullptr, first);
        SemaphoreHandle second = createSemaphore(1, 5, "WinSemaphoreTest_Name");
        // An existing name still yields a usable handle, with alreadyExists as the only sign that
        // nothing was created.
        EXPECT_EQ(first, second);
        EXPECT_EQ(error::alreadyExists, getLastError());
        EXPECT_EQ(1, second->getMaximum()) << "the existing semaphore keeps its maximum";
        SemaphoreHandle opened = openSemaphore("WinSemaphoreTest_Name");
        ASSERT_EQ(first, opened);
        // This succeeds only because the second call's initial count of 1 was ignored as well:
        // with a count of 1 and a maximum of 1 the release would be refused.
        EXPECT_TRUE(opened->release());
        EXPECT_EQ(WaitResult::Signalled, first->wait(0));
        EXPECT_EQ(nullptr, openSemaphore("winsemaphoretest_name")) << "names match exactly";
    }
    // The three handles ended with the block above, and the semaphore and its name with them.
    EXPECT_EQ(nullptr, openSemaphore("WinSemaphoreTest_Name")) << "the name goes with its last handle";
}

TEST(WinSemaphore, AWaitEndsWhenAnotherThreadReleases)
{
    SemaphoreHandle semaphore = createSemaphore(0, 1, "WinSemaphoreTest_Wake");
    std::atomic<int> woken { 0 };
    std::thread waiter([&] {
        if (semaphore->wait(-1) == WaitResult::Signalled)
            ++woken;
    });
    const auto start = std::chrono::steady_clock::now();
    // It does not matter whether the release comes before or after the waiter starts to wait,
    // because the count stays until it is taken.
    while (openSemaphore("WinSemaphoreTest_Wake")->release() == false)
        std::this_thread::yield();
    waiter.join();
    EXPECT_EQ(1, woken.load());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    const auto before = std::chrono::steady_clock::now();
    // The waiter took the only count, so this wait has to run its full 30 ms.
    EXPECT_EQ(WaitResult::TimedOut, semaphore->wait(30));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
}

TEST(WinSemaphore, CountsAreNeitherLostNorInventedUnderContention)
{
    // At most 4 * 200 = 800 counts can pile up, so under a maximum of 1000 no release is refused,
    // however the threads interleave.
    SemaphoreHandle semaphore = createSemaphore(0, 1000, "");
    constexpr int perThread = 200;
    std::atomic<int> taken { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < perThread; ++i)
                semaphore->release();
        });
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < perThread; ++i)
                if (semaphore->wait(5000) == WaitResult::Signalled)
                    ++taken;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(4 * perThread, taken.load());
    // All 800 are taken by now, so a count still left here would have been invented.
    EXPECT_EQ(WaitResult::TimedOut, semaphore->wait(0));
}
