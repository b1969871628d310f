// Threads started for the thread factory: identifiers, ownership by the
// process-wide list, and the cooperative stop.
#include "WinThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

using namespace outside::win;

namespace {

TEST(WinThreads, TheBodyRunsOnANewThreadWhoseIdentifierIsKnownAtOnce)
{
    // The body hands its identifier out through the promise, so get below blocks until it is
    // stored and needs no other synchronisation.
    std::promise<std::uint32_t> seen;
    auto thread = startThread([&](std::stop_token) { seen.set_value(getCurrentThreadIdentifier()); });
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(thread->getId(), 0u);
    EXPECT_NE(thread->getId(), getCurrentThreadIdentifier());
    EXPECT_EQ(seen.get_future().get(), thread->getId());
    // The body uses a local by reference, so the test waits for its end before that local goes
    // away.
    EXPECT_TRUE(thread->waitForEnd(-1));
    EXPECT_TRUE(thread->getHasEnded());
}

TEST(WinThreads, ACooperatingBodyEndsSoonAfterItsStopIsRequested)
{
    std::atomic<int> rounds { 0 };
    auto thread = startThread([&](std::stop_token token) {
        while (!token.stop_requested()) {
            ++rounds;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ASSERT_NE(thread, nullptr);
    // The body loops until it is asked to stop, so this short wait must run out and return false.
    // It also gives the body time for the rounds checked at the end.
    EXPECT_FALSE(thread->waitForEnd(20));
    EXPECT_FALSE(thread->getHasEnded());
    thread->requestStop();
    // The 5000 ms are an upper bound, not a delay: the body looks at its token about once a
    // millisecond.
    EXPECT_TRUE(thread->waitForEnd(5000));
    EXPECT_GT(rounds.load(), 0);
}

// The body watches only the release flag, so a stop request alone cannot end it and the bounded
// wait has to return false.
TEST(WinThreads, ABodyThatIgnoresItsStopIsReportedAsStillRunning)
{
    std::atomic<bool> release { false };
    auto thread = startThread([&](std::stop_token) {
        while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ASSERT_NE(thread, nullptr);
    thread->requestStop();
    EXPECT_FALSE(thread->waitForEnd(30));
    EXPECT_GE(getRunningStartedThreadCount(), 1u);
    // This store is what really ends the body; it must come before the unbounded wait, or the test
    // would hang.
    release = true;
    EXPECT_TRUE(thread->waitForEnd(-1));
}

TEST(WinThreads, DroppingTheStartersViewLeavesTheThreadRunningToItsEnd)
{
    // The body cannot pass this gate before set_value, so the starter's handle is certainly
    // dropped while the thread is still unfinished.
    std::promise<void> go;
    std::shared_future<void> goFuture = go.get_future().share();
    std::promise<int> result;
    std::future<int> resultFuture = result.get_future();
    startThread([goFuture, &result](std::stop_token) {
        goFuture.wait();
        result.set_value(42);
    }).reset();
    go.set_value();
    EXPECT_EQ(resultFuture.get(), 42);
    // The body has returned its value but may not have ended yet; it ends on
    // its own, and the tests after this one count on no thread left running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No handle is left to wait on, so the count is polled. The wait also keeps the promise, which
    // the body uses by reference, alive while the body finishes. The time limit turns a hung
    // thread into a failed check instead of an endless test.
    while (getRunningStartedThreadCount() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(getRunningStartedThreadCount(), 0u);
}

TEST(WinThreads, EndedThreadsAreNoLongerCounted)
{
    auto thread = startThread([](std::stop_token) {});
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(thread->waitForEnd(-1));
    // The next start joins it and drops it from the list.
    auto next = startThread([](std::stop_token) {});
    ASSERT_TRUE(next->waitForEnd(-1));
    // An exact zero holds only if the earlier tests left no thread running, which is why each of
    // them waits for its threads.
    EXPECT_EQ(getRunningStartedThreadCount(), 0u);
}

// Three bodies count themselves after leaving their loops, so a total of 3 shows that each one saw
// its own stop request and ran to its end.
TEST(WinThreadsStopAll, CooperatingThreadsAreStoppedAndJoinedWithinTheWait)
{
    std::atomic<int> stopped { 0 };
    std::vector<std::shared_ptr<StartedThread>> threads;
    for (int i = 0; i < 3; ++i) {
        threads.push_back(startThread([&](std::stop_token token) {
            while (!token.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ++stopped;
        }));
        ASSERT_NE(threads.back(), nullptr);
    }
    // The result is the number of threads still running when the wait is over: 0 here, 1 in the
    // test with a stubborn thread.
    EXPECT_EQ(stopAndJoinStartedThreads(5000), 0u);
    // Joined: every body has returned, nothing is left running.
    EXPECT_EQ(stopped.load(), 3);
    EXPECT_EQ(getRunningStartedThreadCount(), 0u);
    for (const auto& thread : threads) {
        EXPECT_TRUE(thread->getHasEnded());
    }
}

TEST(WinThreadsStopAll, AThreadIgnoringItsStopIsReportedAfterTheBoundedWaitAndLeftToFinish)
{
    std::atomic<bool> release { false };
    std::atomic<bool> cooperatingStopped { false };
    // This thread is started before the cooperating one. If threads were asked to stop and waited
    // for one after the other, it could use up the wait before the second was asked.
    auto stubborn = startThread([&](std::stop_token) {
        while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    auto cooperating = startThread([&](std::stop_token token) {
        while (!token.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        cooperatingStopped = true;
    });
    ASSERT_NE(stubborn, nullptr);
    ASSERT_NE(cooperating, nullptr);

    const auto start = std::chrono::steady_clock::now();
    // The stubborn thread makes the 100 ms run out and is the one reported; the cooperating thread
    // ends within that time.
    EXPECT_EQ(stopAndJoinStartedThreads(100), 1u);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    // The lower bound shows that the wait was used in full, the generous upper one that it was
    // bounded, even on a slow machine.
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_TRUE(cooperatingStopped.load());
    EXPECT_FALSE(stubborn->getHasEnded());
    // Still running, so still counted.
    EXPECT_EQ(getRunningStartedThreadCount(), 1u);

    // Its state outlives the list's wait: the starter can still see it end.
    release = true;
    EXPECT_TRUE(stubborn->waitForEnd(-1));
    EXPECT_EQ(getRunningStartedThreadCount(), 0u);
    // A second call finds nothing left to stop.
    EXPECT_EQ(stopAndJoinStartedThreads(0), 0u);
}

// A child process starts a cooperating thread and exits without stopping it. The parent then looks
// for a marker file that the thread writes after its stop request.
TEST(WinThreadsAtExit, TheListStopsAndJoinsEveryThreadWhenTheProcessExits)
{
    // This style runs the test binary anew for the child instead of only forking, which suits a
    // process that has already used threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from its start: it finds the parent's
    // folder in the environment.
    constexpr const char* variable = "WINVQ_TEST_EXIT_MARKER_FOLDER";
    std::string folder;
    if (const char* inherited = std::getenv(variable)) {
        folder = inherited;
    } else {
        folder = std::filesystem::temp_directory_path().string() + "/outside-win-exit-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so folder holds the real name afterwards. Parent
        // and child must agree on it, or the parent would look for the marker in the wrong place.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        ::setenv(variable, folder.c_str(), 1);
    }
    const std::string marker = folder + "/stopped";
    EXPECT_EXIT(
        {
            startThread([marker](std::stop_token token) {
                while (!token.stop_requested()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // Written only because exit waited for this thread.
                if (std::FILE* file = std::fopen(marker.c_str(), "w")) {
                    // Opening for writing already creates the file; only its existence is checked,
                    // so it stays empty.
                    std::fclose(file);
                }
            });
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
    ::unsetenv(variable);
    // The exit code alone would not show that the thread was waited for; the marker on disk does.
    EXPECT_TRUE(std::filesystem::exists(marker));
    std::filesystem::remove_all(folder);
}

} // namespace
