/*
 * Checks the critical section and mutex classes and their scope holders: holds nest on one thread,
 * keep other threads out, can time out, and end when a holder is destroyed or released early. The
 * real locks are made by the global class factory from their abstract names, while a counting
 * section shows which calls a holder makes. Failures are thrown as pointers, so a handler written
 * out by hand also deletes the exception. Tests that depend on an order between threads set it
 * with atomic flags and joins.
 */
#include "ZENTClassFactory.h"
#include "ZENTCriticalSection.h"
#include "ZENTMutex.h"
#include "ZENTMutexMFC.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A section that counts its calls, to see what the holder does.
class CountingSection : public ZENTCriticalSection {
public:
    void enter() override { ++enters; }
    void leave() override { ++leaves; }
    int enters = 0;
    int leaves = 0;
};

TEST(ZENTCriticalSectionLock, ANullSectionIsANoOpLock)
{
    ZENTCriticalSectionLock lock(nullptr);
    EXPECT_FALSE(lock.getIsLocked());
    lock.unlock();
    lock.lock();
    EXPECT_FALSE(lock.getIsLocked());
}

TEST(ZENTCriticalSectionLock, AHolderUnlockedEarlyDoesNotLeaveAgain)
{
    CountingSection section;
    {
        ZENTCriticalSectionLock lock(&section);
        EXPECT_TRUE(lock.getIsLocked());
        lock.unlock();
        // The holder remembers that it has let go, so neither this second call nor its destructor
        // reaches leave() again.
        lock.unlock();
    }
    EXPECT_EQ(section.enters, 1);
    EXPECT_EQ(section.leaves, 1);
}

TEST(ZENTCriticalSectionMFC, NestedHoldersOnOneThreadEnterTwiceAndBothLeave)
{
    ZENTSmartPointer2<ZENTCriticalSection> section(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
    {
        ZENTCriticalSectionLock outer(section.get());
        ZENTCriticalSectionLock inner(section.get());
        EXPECT_TRUE(inner.getIsLocked());
    }
    // Free again: another thread can take it.
    std::atomic<bool> taken { false };
    // The check needs a second thread, because this one could enter again even if a hold were left
    // over. With one leave missing, the join below would never return.
    std::thread other([&] {
        ZENTCriticalSectionLock lock(section.get());
        taken = true;
    });
    other.join();
    EXPECT_TRUE(taken.load());
}

TEST(ZENTCriticalSectionMFC, AnotherThreadWaitsWhileTheSectionIsHeld)
{
    ZENTSmartPointer2<ZENTCriticalSection> section(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
    std::atomic<bool> entered { false };
    // Entered before the thread starts, so the other holder is certain to find the section taken.
    section->enter();
    std::thread other([&] {
        ZENTCriticalSectionLock lock(section.get());
        entered = true;
    });
    // Gives the other thread time to reach the section. If it starts late, the check below still
    // passes, so a slow machine cannot make this test fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered.load());
    section->leave();
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST(ZENTCriticalSectionMFC, LeavingASectionThatIsNotHeldThrows)
{
    ZENTSmartPointer2<ZENTCriticalSection> section(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
    EXPECT_ZENT_THROW(section->leave(), ZENTExceptionCriticalSectionLockUnlockFail);
}

class ZENTMutexMFCTest : public ::testing::Test {
protected:
    ZENTSmartPointer2<ZENTMutex> m_mutex { createFromClassFactory<ZENTMutex>(globalClassFactory) };
};

TEST_F(ZENTMutexMFCTest, IsMadeForTheAbstractNameAndIsReEntrant)
{
    EXPECT_NE(dynamic_cast<ZENTMutexMFC*>(m_mutex.get()), nullptr);
    m_mutex->lock(-1);
    m_mutex->lock(0); // held by this thread: taken again at once
    m_mutex->unlock();
    // Still held once: another thread cannot take it.
    std::atomic<bool> timedOut { false };
    std::thread other([&] {
        // An exception that escaped the thread function would end the whole process, so it is
        // caught here and passed out as a flag.
        try {
            m_mutex->lock(0);
            m_mutex->unlock();
        } catch (ZENTException* e) {
            timedOut = dynamic_cast<ZENTExceptionMutexLockTimedOut*>(e) != nullptr;
            delete e;
        }
    });
    other.join();
    EXPECT_TRUE(timedOut.load());
    m_mutex->unlock();
}

TEST_F(ZENTMutexMFCTest, AWaitThatEndsWithoutTheMutexThrowsTimedOut)
{
    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    std::thread owner([&] {
        m_mutex->lock(-1);
        held = true;
        while (!release) {
            std::this_thread::yield();
        }
        m_mutex->unlock();
    });
    // Without this wait the main thread could lock first, and the timed lock below would succeed
    // instead of running out.
    while (!held) {
        std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_ZENT_THROW(m_mutex->lock(100), ZENTExceptionMutexLockTimedOut);
    // The bound is 90 ms for a wait of 100 ms, which allows for a timer that ends slightly early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    EXPECT_ZENT_THROW(m_mutex->lock(0), ZENTExceptionMutexLockTimedOut);
    // Must come before the join, as the owner spins until it sees this flag.
    release = true;
    owner.join();
    // Usable after the time-outs.
    m_mutex->lock(0);
    m_mutex->unlock();
}

TEST_F(ZENTMutexMFCTest, AnUnlockByAnotherThreadThrowsUnlockFail)
{
    m_mutex->lock(-1);
    std::atomic<bool> failed { false };
    std::thread other([&] {
        try {
            m_mutex->unlock();
        } catch (ZENTException* e) {
            failed = dynamic_cast<ZENTExceptionMutexLockUnlockFail*>(e) != nullptr;
            delete e;
        }
    });
    other.join();
    EXPECT_TRUE(failed.load());
    // The refused unlock left this thread's single hold in place, so this call succeeds and the
    // next one has nothing to release.
    m_mutex->unlock();
    EXPECT_ZENT_THROW(m_mutex->unlock(), ZENTExceptionMutexLockUnlockFail);
}

TEST_F(ZENTMutexMFCTest, AMutexAbandonedByItsThreadIsTakenByTheNextLock)
{
    // The thread ends without an unlock, leaving the mutex abandoned. The next lock must neither
    // time out nor throw.
    std::thread owner([&] { m_mutex->lock(-1); });
    owner.join();
    m_mutex->lock(1000);
    m_mutex->unlock();
}

TEST_F(ZENTMutexMFCTest, AHolderUnwoundByAnExceptionReleasesTheMutex)
{
    try {
        ZENTMutexLock lock(m_mutex.get(), 5000);
        EXPECT_TRUE(lock.getIsLocked());
        // Unwinding destroys the holder before the handler body runs, so the mutex is already free
        // when the exception is deleted.
        throw new ZENTException("unwinding");
    } catch (ZENTException* e) {
        delete e;
    }
    std::atomic<bool> taken { false };
    std::thread other([&] {
        ZENTMutexLock lock(m_mutex.get(), 0);
        taken = lock.getIsLocked();
    });
    other.join();
    EXPECT_TRUE(taken.load());
}

TEST_F(ZENTMutexMFCTest, AHolderWhoseWaitFailsDoesNotExist)
{
    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    std::thread owner([&] {
        ZENTMutexLock lock(m_mutex.get(), -1);
        held = true;
        while (!release) {
            std::this_thread::yield();
        }
    });
    while (!held) {
        std::this_thread::yield();
    }
    // The constructor throws, so no destructor runs and nothing tries to unlock the mutex that the
    // other thread owns.
    EXPECT_ZENT_THROW(ZENTMutexLock lock(m_mutex.get(), 10), ZENTExceptionMutexLockTimedOut);
    release = true;
    owner.join();
}

TEST_F(ZENTMutexMFCTest, AHolderCanBeReleasedAndTakenAgain)
{
    ZENTMutexLock lock(m_mutex.get(), -1);
    lock.unlock();
    EXPECT_FALSE(lock.getIsLocked());
    // Another thread proves the release, since a re-entrant lock on this thread would succeed
    // either way.
    std::thread other([&] {
        m_mutex->lock(0);
        m_mutex->unlock();
    });
    other.join();
    lock.lock(0);
    EXPECT_TRUE(lock.getIsLocked());
}

} // namespace
