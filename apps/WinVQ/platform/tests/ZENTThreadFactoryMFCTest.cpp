/*
 * Checks that a thread factory runs a ZENTThreadable on a new thread, and how killThread stops it:
 * by request, with a bounded wait and a result that tells whether the thread ended. The helper
 * threadables report through promises and atomics, so a test knows when its thread has started.
 * The captured debug output holds a start and an exit line for each thread, and waiting for both
 * also keeps the threadable alive until its run is over.
 */
#include "ZENTThreadFactoryMFC.h"
#include "DebugOutputCapture.h"
#include "ZENTClassFactory.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTThreadable.h"

#include "WinThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Formats a pointer as the debug lines do, in lower-case hex with 0x and no padding. Even 16
// digits need only 19 of the 32 characters.
std::string hexAddress(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return text;
}

// Runs once and tells which thread it ran on.
class OnceThreadable : public ZENTThreadable {
public:
    void run() override
    {
        ++runs;
        // A promise can be set only once, so a second run would throw here.
        threadId.set_value(outside::win::getCurrentThreadIdentifier());
    }
    std::atomic<int> runs { 0 };
    std::promise<std::uint32_t> threadId;
};

// Waits for a gate, then ends.
class GatedThreadable : public ZENTThreadable {
public:
    void run() override
    {
        // get_future may be called once for each promise, so an object of this class is good for a
        // single run.
        gate.get_future().wait();
        finished = true;
    }
    std::promise<void> gate;
    std::atomic<bool> finished { false };
};

// Works in small steps until its thread is asked to stop.
class CooperatingThreadable : public ZENTThreadable {
public:
    void run() override
    {
        // The flag starts as true, so false proves that run looked and found no request. It is
        // written before started is set, so a test that waited for started can read it.
        sawStopBefore = getIsStopRequested();
        started.set_value();
        while (!getIsStopRequested()) {
            std::this_thread::sleep_for(1ms);
        }
        stopped = true;
    }
    std::promise<void> started;
    std::atomic<bool> sawStopBefore { true };
    std::atomic<bool> stopped { false };
};

// Never looks at the stop request; ends only when released.
class StubbornThreadable : public ZENTThreadable {
public:
    void run() override
    {
        started.set_value();
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
    }
    std::promise<void> started;
    // A test has to set this before it ends, because the fixture's destructor waits without limit
    // for running threads.
    std::atomic<bool> release { false };
};

class ZENTThreadFactoryMFCTest : public ::testing::Test {
protected:
    ZENTThreadFactoryMFCTest()
    {
        m_registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>();
    }
    // Every thread a test starts writes its exit line through the registry:
    // wait for them all before the registry goes.
    ~ZENTThreadFactoryMFCTest() override
    {
        while (outside::win::getRunningStartedThreadCount() != 0) {
            std::this_thread::sleep_for(1ms);
        }
    }

    // The caller owns the factory and takes it into a smart pointer.
    ZENTThreadFactory* makeFactory() { return createFromClassFactory<ZENTThreadFactory>(globalClassFactory); }

    DebugOutputCapture m_capture;
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

TEST_F(ZENTThreadFactoryMFCTest, AThreadableRunsOnceOnANewThreadBetweenItsStartAndExitLines)
{
    OnceThreadable object;
    ZENTSmartPointer2<ZENTThreadFactory> factory(makeFactory());
    EXPECT_NE(dynamic_cast<ZENTThreadFactoryMFC*>(factory.get()), nullptr);
    factory->createThread(&object);
    const std::uint32_t id = object.threadId.get_future().get();
    EXPECT_NE(id, outside::win::getCurrentThreadIdentifier());
    // The exit line follows the run, so with both lines here the count of runs is final.
    ASSERT_TRUE(m_capture.waitForCount(2));
    EXPECT_EQ(object.runs.load(), 1);

    char idText[64];
    // The identifier appears in decimal and in hex: 4660 gives "4660 (0x1234)".
    std::snprintf(idText, sizeof idText, "%u (0x%x)", id, id);
    const std::string started = std::string("Thread started - ID: ") + idText
        + ", type: class (anonymous namespace)::OnceThreadable, p: " + hexAddress(&object) + ".\n";
    const std::string exited = "Thread exited - p: " + hexAddress(&object) + ".\n";
    // The creating thread writes the first line, the new thread the second;
    // which comes first is not fixed.
    const std::vector<std::string> texts = m_capture.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE((texts[0] == started && texts[1] == exited) || (texts[0] == exited && texts[1] == started))
        << texts[0] << texts[1];
}

TEST_F(ZENTThreadFactoryMFCTest, DeletingTheFactoryRightAfterTheStartLeavesTheThreadRunning)
{
    GatedThreadable object;
    {
        ZENTSmartPointer2<ZENTThreadFactory> factory(makeFactory());
        factory->createThread(&object);
    }
    // The gate is still closed, so the thread cannot have finished, however the two threads are
    // scheduled.
    EXPECT_FALSE(object.finished.load());
    object.gate.set_value();
    // Waits for the exit line before object goes out of scope, as the factory is no longer there
    // to ask.
    ASSERT_TRUE(m_capture.waitForCount(2));
    EXPECT_TRUE(object.finished.load());
}

TEST_F(ZENTThreadFactoryMFCTest, KillingStopsACooperatingThreadWithinTheBound)
{
    CooperatingThreadable object;
    ZENTSmartPointer2<ZENTThreadFactory> factory(makeFactory());
    factory->createThread(&object);
    object.started.get_future().wait();
    EXPECT_FALSE(object.sawStopBefore.load());
    EXPECT_FALSE(object.getIsStopRequested()); // asked from another thread

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(factory->killThread());
    EXPECT_LT(
        std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ZENTThreadFactoryMFC::defaultKillWaitMs));
    // Needs no wait, because killThread returned true only after the thread had ended.
    EXPECT_TRUE(object.stopped.load());
    // Killing an ended thread asks the kept thread again and succeeds.
    EXPECT_TRUE(factory->killThread());
}

TEST_F(ZENTThreadFactoryMFCTest, AThreadThatDoesNotCooperateIsReportedAsNotStopped)
{
    StubbornThreadable object;
    ZENTSmartPointer2<ZENTThreadFactory> factory(makeFactory());
    // Shortens the wait, since this thread is bound to use up all of it.
    dynamic_cast<ZENTThreadFactoryMFC&>(*factory).setKillWaitMs(30);
    factory->createThread(&object);
    object.started.get_future().wait();
    EXPECT_FALSE(factory->killThread());
    // The failed kill left the thread running on object, so it is released and its exit line
    // awaited before object goes.
    object.release = true;
    ASSERT_TRUE(m_capture.waitForCount(2));
}

TEST_F(ZENTThreadFactoryMFCTest, KillingBeforeAnyStartThrowsThePlainException)
{
    ZENTSmartPointer2<ZENTThreadFactory> factory(makeFactory());
    std::u16string text;
    try {
        factory->killThread();
    } catch (ZENTException* e) {
        // The exception is thrown as a pointer, so typeid looks through it at the dynamic type: a
        // derived exception would be caught too, but fails here.
        EXPECT_EQ(typeid(*e), typeid(ZENTException));
        text = e->getText();
        delete e;
    }
    // Fails as well if nothing was thrown, since text is then still empty.
    EXPECT_EQ(text, u"ZENTExceptionThreadFactoryCannotKillThread");
}

TEST_F(ZENTThreadFactoryMFCTest, EachFactoryKillsOnlyTheThreadItStartedLast)
{
    CooperatingThreadable first;
    CooperatingThreadable second;
    ZENTSmartPointer2<ZENTThreadFactory> one(makeFactory());
    ZENTSmartPointer2<ZENTThreadFactory> other(makeFactory());
    one->createThread(&first);
    other->createThread(&second);
    first.started.get_future().wait();
    second.started.get_future().wait();
    EXPECT_TRUE(other->killThread());
    EXPECT_TRUE(second.stopped.load());
    // The kill went through the other factory, so this thread must still be in its loop.
    EXPECT_FALSE(first.stopped.load());
    EXPECT_TRUE(one->killThread());
    EXPECT_TRUE(first.stopped.load());
}

TEST(ZENTThreadable, RunCalledDirectlyIsNeverAskedToStop)
{
    class Probe : public ZENTThreadable {
    public:
        void run() override { asked = getIsStopRequested(); }
        // Starts as true, so only a run that really asked can turn it to false. The test's own
        // thread was not started by a factory and has no request to see.
        bool asked = true;
    } probe;
    probe.run();
    EXPECT_FALSE(probe.asked);
}

} // namespace
