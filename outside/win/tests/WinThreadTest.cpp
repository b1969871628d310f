/*
 * Exercises the start, join and restart cycle of a Thread object and its priority request, with
 * atomics that the started functions write and the test reads after the join.
 */
#include "WinThread.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace outside::win;

TEST(WinThread, RunsItsFunctionAndJoins)
{
    std::atomic<int> ran { 0 };
    Thread thread;
    ASSERT_TRUE(thread.start([&] { ++ran; }));
    EXPECT_TRUE(thread.getIsJoinable());
    // The first function may already have returned here; the object still refuses because it has
    // not been joined.
    EXPECT_FALSE(thread.start([] {})) << "one thread per object";
    thread.join();
    EXPECT_EQ(1, ran.load());
    EXPECT_FALSE(thread.getIsJoinable());
    ASSERT_TRUE(thread.start([&] { ++ran; })) << "a joined object starts again";
    thread.join();
    EXPECT_EQ(2, ran.load());
}

TEST(WinThread, ATimeCriticalRequestStartsAtSomePriorityWithoutFailing)
{
    std::atomic<bool> ran { false };
    {
        Thread thread;
        ASSERT_TRUE(thread.start([&] { ran = true; }, ThreadPriority::TimeCritical));
        // Either answer passes, since the system may refuse real-time scheduling to an ordinary
        // process.
        const ThreadPriority obtained = thread.getPriority();
        EXPECT_TRUE(obtained == ThreadPriority::TimeCritical || obtained == ThreadPriority::Normal);
    } // the destructor joins
    EXPECT_TRUE(ran.load());

    Thread normal;
    ASSERT_TRUE(normal.start([] {}, ThreadPriority::Normal));
    EXPECT_EQ(ThreadPriority::Normal, normal.getPriority());
}
