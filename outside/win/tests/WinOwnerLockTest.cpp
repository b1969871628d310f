/*
 * Checks a lock that belongs to a thread: its owner may take it again, other threads wait up to a
 * limit, and a lock whose owner thread has ended passes to the next taker with the result
 * Abandoned. A limit of 0 makes a single try and -1 waits without end. Each take by the owner
 * needs an unlock of its own.
 */
#include "WinOwnerLock.h"
#include "WinErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using outside::win::OwnerLock;
using Result = OwnerLock::LockResult;

TEST(WinOwnerLock, IsReentrantForItsOwner)
{
    OwnerLock lock;
    EXPECT_EQ(lock.lock(-1), Result::Acquired);
    EXPECT_EQ(lock.lock(0), Result::Acquired);
    EXPECT_EQ(lock.getDepth(), 2u);
    EXPECT_TRUE(lock.unlock());
    EXPECT_TRUE(lock.isHeldByCurrentThread());
    EXPECT_TRUE(lock.unlock());
    EXPECT_FALSE(lock.isHeldByCurrentThread());
    EXPECT_FALSE(lock.unlock()); // one unlock too many
    EXPECT_EQ(outside::win::getLastError(), outside::win::error::notOwner);
}

TEST(WinOwnerLock, OtherThreadsWaitOrTimeOut)
{
    OwnerLock lock;
    ASSERT_EQ(lock.lock(-1), Result::Acquired);
    // Each of the three starts at the opposite of what is expected, so a check cannot pass on a
    // value the thread did not write.
    Result zero = Result::Acquired;
    Result shortWait = Result::Acquired;
    bool unlockedByOther = true;
    std::thread([&] {
        zero = lock.lock(0);
        shortWait = lock.lock(30);
        unlockedByOther = lock.unlock();
    }).join();
    EXPECT_EQ(zero, Result::TimedOut);
    EXPECT_EQ(shortWait, Result::TimedOut);
    EXPECT_FALSE(unlockedByOther);
    EXPECT_EQ(lock.getDepth(), 1u); // the refused unlock changed nothing

    std::atomic<bool> taken { false };
    std::thread waiter([&] {
        EXPECT_EQ(lock.lock(-1), Result::Acquired);
        taken = true;
        EXPECT_TRUE(lock.unlock());
    });
    // Gives the waiter time to reach the lock; taken must still be false while this thread holds
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load());
    EXPECT_TRUE(lock.unlock());
    waiter.join();
    EXPECT_TRUE(taken.load());
}

TEST(WinOwnerLock, TimedLockSucceedsWhenReleasedInTime)
{
    OwnerLock lock;
    ASSERT_EQ(lock.lock(-1), Result::Acquired);
    Result result = Result::TimedOut;
    std::thread waiter([&] {
        result = lock.lock(5000);
        lock.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lock.unlock();
    waiter.join();
    EXPECT_EQ(result, Result::Acquired);
}

TEST(WinOwnerLock, LockOfAnEndedOwnerIsAbandoned)
{
    OwnerLock lock;
    std::thread([&] {
        lock.lock(-1);
        lock.lock(-1); // ends holding it twice
    }).join();
    // The lock is granted all the same, and the ended thread's two takes are dropped: the depth is
    // 1, not 3.
    EXPECT_EQ(lock.lock(1000), Result::Abandoned);
    EXPECT_EQ(lock.getDepth(), 1u);
    EXPECT_TRUE(lock.unlock());
    // Abandonment is reported once; after a normal unlock the next take is plain Acquired.
    EXPECT_EQ(lock.lock(0), Result::Acquired);
    EXPECT_TRUE(lock.unlock());
}

TEST(WinOwnerLock, WaiterTakesTheLockWhenItsOwnerEnds)
{
    OwnerLock lock;
    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    std::thread owner([&] {
        lock.lock(-1);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Without this wait the main thread could take the lock first and would not see it abandoned.
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The main thread is about to block in lock, so another one has to let the owner end.
    std::thread ender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        release = true;
    });
    EXPECT_EQ(lock.lock(-1), Result::Abandoned);
    owner.join();
    ender.join();
    EXPECT_TRUE(lock.unlock());
}
