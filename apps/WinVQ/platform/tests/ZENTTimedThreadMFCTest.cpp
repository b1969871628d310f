// Timed threads over the platform's periodic timer events, and the timer
// factory while the program has no main frame.
#include "ZENTTimedThreadMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTThreadable.h"
#include "ZENTTimerFactoryMFC.h"
#include "ZENTTimerListener.h"

#include "WinMultimediaTimer.h"
#include "WinThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace win = outside::win;

// Counts its runs and remembers the thread of the last one.
class CountingThreadable : public ZENTThreadable {
public:
    void run() override
    {
        std::lock_guard lock(m_mutex);
        ++m_runs;
        m_threadId = win::getCurrentThreadIdentifier();
        m_changed.notify_all();
    }
    // True when at least count runs came within a generous bound.
    bool waitForRuns(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return m_runs >= count; });
    }
    int getRuns()
    {
        std::lock_guard lock(m_mutex);
        return m_runs;
    }
    std::uint32_t getThreadId()
    {
        std::lock_guard lock(m_mutex);
        return m_threadId;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_runs = 0;
    std::uint32_t m_threadId = 0;
};

// The platform services' rows and the two timer rows.
class TimerRegistry {
protected:
    TimerRegistry()
    {
        m_registry.add<ZENTTimedThread, ::ZENTTimedThreadMFC>();
        m_registry.add<ZENTTimerFactory, ::ZENTTimerFactoryMFC>();
    }

    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

// Every test starts and ends with no event of its own running and no
// resolution of its own raised.
class ZENTTimedThreadMFC : public ::testing::Test, protected TimerRegistry {
protected:
    void TearDown() override
    {
        EXPECT_EQ(win::getTimerEventCount(), m_eventsBefore);
        EXPECT_EQ(win::getRaisedTimerPeriodCount(), m_raisedBefore);
    }

    // Runs no longer come: checked a few periods after the event was stopped.
    static void expectNoMoreRuns(CountingThreadable& object)
    {
        const int runs = object.getRuns();
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(object.getRuns(), runs);
    }

    const std::size_t m_eventsBefore = win::getTimerEventCount();
    const std::uint32_t m_raisedBefore = win::getRaisedTimerPeriodCount();
};

TEST_F(ZENTTimedThreadMFC, CallsItsObjectPeriodicallyOnATimerThreadUntilStopped)
{
    ZENTSmartPointer2<ZENTTimedThread> timed(createFromClassFactory<ZENTTimedThread>(globalClassFactory));
    EXPECT_FALSE(timed->getIsRunning());
    CountingThreadable object;
    timed->start(&object, 2);
    EXPECT_TRUE(timed->getIsRunning());
    EXPECT_EQ(win::getTimerEventCount(), m_eventsBefore + 1);
    EXPECT_EQ(win::getRaisedTimerPeriodCount(), m_raisedBefore + 1);
    ASSERT_TRUE(object.waitForRuns(3));
    EXPECT_NE(object.getThreadId(), win::getCurrentThreadIdentifier());

    timed->stop();
    EXPECT_FALSE(timed->getIsRunning());
    EXPECT_EQ(win::getTimerEventCount(), m_eventsBefore);
    expectNoMoreRuns(object);
    // A second stop does nothing.
    timed->stop();
    EXPECT_FALSE(timed->getIsRunning());
}

TEST_F(ZENTTimedThreadMFC, StartingARunningTimedThreadAgainReplacesItsObjectAndPeriodWithOneEvent)
{
    ::ZENTTimedThreadMFC timed;
    CountingThreadable first;
    CountingThreadable second;
    timed.start(&first, 2);
    ASSERT_TRUE(first.waitForRuns(1));
    const std::uint32_t firstEvent = timed.getTimerEventId();

    timed.start(&second, 3);
    EXPECT_TRUE(timed.getIsRunning());
    EXPECT_EQ(timed.getObject(), &second);
    EXPECT_EQ(timed.getPeriod(), 3u);
    EXPECT_NE(timed.getTimerEventId(), 0u);
    EXPECT_NE(timed.getTimerEventId(), firstEvent);
    EXPECT_EQ(win::getTimerEventCount(), m_eventsBefore + 1);
    EXPECT_EQ(win::getRaisedTimerPeriodCount(), m_raisedBefore + 1);
    EXPECT_EQ(win::killTimerEvent(firstEvent), win::timerNoCanDo); // already gone
    expectNoMoreRuns(first);
    EXPECT_TRUE(second.waitForRuns(2));
    timed.stop();
}

TEST_F(ZENTTimedThreadMFC, AnEventThePlatformRefusesLeavesItStopped)
{
    ::ZENTTimedThreadMFC timed;
    CountingThreadable object;
    // A period below the device's minimum is refused.
    timed.start(&object, 0);
    EXPECT_FALSE(timed.getIsRunning());
    EXPECT_EQ(timed.getTimerEventId(), 0u);
    EXPECT_EQ(win::getRaisedTimerPeriodCount(), m_raisedBefore);

    // A refused restart stops the running event all the same.
    timed.start(&object, 2);
    ASSERT_TRUE(object.waitForRuns(1));
    timed.start(&object, 0);
    EXPECT_FALSE(timed.getIsRunning());
    EXPECT_EQ(win::getTimerEventCount(), m_eventsBefore);
    expectNoMoreRuns(object);
    timed.stop();
}

TEST_F(ZENTTimedThreadMFC, ATimedThreadDestroyedWhileRunningCallsItsObjectNoMore)
{
    CountingThreadable object;
    {
        ZENTSmartPointer2<ZENTTimedThread> timed(createFromClassFactory<ZENTTimedThread>(globalClassFactory));
        timed->start(&object, 1);
        ASSERT_TRUE(object.waitForRuns(2));
    }
    EXPECT_EQ(win::getTimerEventCount(), m_eventsBefore);
    expectNoMoreRuns(object);
}

// A listener that notes whether anyone asked for its period or fired it.
class NotingListener : public ZENTTimerListener {
public:
    void timerFired(const ZENTTimerEvent&) override { ++fired; }
    std::uint32_t getPeriod() override
    {
        ++periodAsked;
        return 10;
    }
    int fired = 0;
    int periodAsked = 0;
};

class ZENTTimerFactoryMFC : public ::testing::Test, protected TimerRegistry { };

TEST_F(ZENTTimerFactoryMFC, WithoutAMainFrameAddingThrowsAndRemovingDoesNothing)
{
    ZENTSmartPointer2<ZENTTimerFactory> factory(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
    ASSERT_NE(dynamic_cast<::ZENTTimerFactoryMFC*>(factory.get()), nullptr);
    NotingListener listener;
    EXPECT_ZENT_THROW(factory->addListener(&listener), ZENTExceptionTimerFactoryAddListenerFail);
    EXPECT_EQ(listener.periodAsked, 0);

    // Never added: removing it, or nothing at all, is ignored.
    factory->removeListener(&listener);
    factory->removeListener(nullptr);
    EXPECT_EQ(listener.fired, 0);
}

} // namespace
