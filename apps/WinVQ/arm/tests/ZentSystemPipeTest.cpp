/*
 * Exercises an int pipe that joins a lockable queue to a manual-reset event. The waitFor helper
 * sets the timeout and then waits, so a check reads one result: 0 when the event is set, 2 when
 * the time runs out. The tests go from an empty pipe through push, pop and clear to two threads
 * sharing the lock, and end with the failure and timeout helpers.
 */
#include "ZentSystemPipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using IntPipe = zent::system::collection::pipe<int, zent::system::concurrency::multi_threaded_policy,
    zent::system::concurrency::event_signalled_policy<zent::system::concurrency::manual_reset_event>>;

std::int32_t waitFor(IntPipe& pipe, std::uint32_t milliseconds)
{
    pipe.setTimeout(milliseconds);
    return pipe.wait();
}

} // namespace

TEST(ZentSystemPipe, ANewPipeIsEmptyAndItsWaitTimesOut)
{
    IntPipe pipe;
    EXPECT_EQ(0u, pipe.size());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(2, waitFor(pipe, 50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST(ZentSystemPipe, TheEventIsSignalledExactlyWhileSomethingIsQueued)
{
    IntPipe pipe;
    pipe.push(1);
    EXPECT_EQ(0, waitFor(pipe, 0xFFFFFFFFu)) << "no limit, and no wait either";
    pipe.pop();
    EXPECT_EQ(2, waitFor(pipe, 10));

    pipe.push(1);
    pipe.push(2);
    // One of two items is left, so the event has to stay set; a pop that reset it regardless would
    // fail the next line.
    pipe.pop();
    EXPECT_EQ(0, waitFor(pipe, 10));
    EXPECT_EQ(2, pipe.front());
    EXPECT_EQ(1u, pipe.size());
}

TEST(ZentSystemPipe, ClearEmptiesThePipeAndResetsTheEvent)
{
    IntPipe pipe;
    pipe.clear();
    EXPECT_EQ(0u, pipe.size());
    EXPECT_EQ(2, waitFor(pipe, 10));

    for (int i = 0; i < 5; ++i) {
        pipe.push(i);
    }
    pipe.clear();
    EXPECT_EQ(0u, pipe.size());
    EXPECT_EQ(2, waitFor(pipe, 10));
    pipe.push(9);
    EXPECT_EQ(9, pipe.front());
}

TEST(ZentSystemPipe, OneProducerAndOneConsumerKeepTheOrder)
{
    IntPipe pipe;
    constexpr int count = 2000;
    std::thread producer([&] {
        for (int i = 0; i < count; ++i) {
            pipe.lock();
            pipe.push(i);
            pipe.unlock();
        }
    });
    int expected = 0;
    while (expected < count) {
        // The wait is made without the lock, so the producer can still push. Several pushes may
        // show as one set event, hence the inner loop drains the whole queue.
        ASSERT_EQ(0, waitFor(pipe, 10000));
        pipe.lock();
        while (pipe.size() > 0) {
            EXPECT_EQ(expected++, pipe.front());
            pipe.pop();
        }
        pipe.unlock();
    }
    producer.join();
    EXPECT_EQ(2, waitFor(pipe, 0));
}

TEST(ZentSystemPipe, TheLockIsReentrantAndFailuresAreStandardExceptions)
{
    IntPipe pipe;
    pipe.lock();
    pipe.lock();
    pipe.unlock();
    pipe.unlock();
    try {
        zent::system::concurrency::throwPlatformFailure("Call to Win32 function SetEvent failed");
        FAIL() << "nothing thrown";
    } catch (const std::exception& failure) {
        EXPECT_STREQ("Call to Win32 function SetEvent failed", failure.what());
    }
    EXPECT_EQ(-1, zent::system::concurrency::toWaitMilliseconds(0xFFFFFFFFu));
    // Too large for a signed wait, so it is capped at the signed maximum; the value one higher
    // means no limit and becomes -1.
    EXPECT_EQ(0x7FFFFFFF, zent::system::concurrency::toWaitMilliseconds(0xFFFFFFFEu));
    EXPECT_EQ(1000, zent::system::concurrency::toWaitMilliseconds(1000));
}
