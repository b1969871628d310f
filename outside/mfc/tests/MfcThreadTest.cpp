/*
 * Exercises windows from more than one thread. Posted messages cross over through the queue and
 * are handled on the thread that owns the window, while direct calls such as SetTimer fail on
 * another thread and are reported; a window's placement can be read from another thread even while
 * it moves. Flags and counters shared between the threads are atomic.
 */
#include "MfcTestWindows.h"

#include "WinThreads.h"
#include "WindowGeometry.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace mfctest;
using namespace std::chrono_literals;

constexpr UINT request = WM_USER + 1;

class MfcMessageLoop : public MfcFramedTest<> { };

TEST_F(MfcMessageLoop, AMessagePostedFromAnotherThreadIsHandledOnTheWindowsThread)
{
    const std::uint32_t self = outside::win::getCurrentThreadIdentifier();
    const HWND target = control.m_hWnd;
    std::atomic<bool> posted { false };
    std::thread other([&] {
        // Let the loop start waiting first: the post must wake it.
        std::this_thread::sleep_for(30ms);
        posted = PostMessage(target, request, 0, 17) != FALSE;
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    DispatchMessage(&msg);
    other.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(control.requests, (std::vector<LPARAM> { 17 }));
    EXPECT_EQ(control.requestThreads, (std::vector<std::uint32_t> { self }));
}

TEST_F(MfcMessageLoop, RequestsFromSeveralThreadsArriveWholeAndInEachSendersOrder)
{
    constexpr int senders = 4;
    constexpr int perSender = 200;
    const HWND target = control.m_hWnd;
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s) {
        threads.emplace_back([target, s] {
            for (int i = 0; i < perSender; ++i) {
                // The value carries sender and sequence: sender 2's message 57 is 2057, split
                // again below as 2057 / 1000 = 2 and 2057 % 1000 = 57. perSender must not exceed
                // 1000, or the ranges of two senders would overlap.
                PostMessage(target, request, 0, s * 1000 + i);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    pumpUntilIdle();
    ASSERT_EQ(control.requests.size(), static_cast<std::size_t>(senders * perSender));
    std::vector<int> next(senders, 0);
    for (LPARAM r : control.requests) {
        const auto s = static_cast<std::size_t>(r / 1000);
        ASSERT_LT(s, next.size());
        // next holds the number due from each sender, so a gap, a duplicate or a swap shows up as
        // a mismatch.
        EXPECT_EQ(r % 1000, next[s]);
        ++next[s];
    }
}

TEST_F(MfcMessageLoop, AWindowDestroyedWhileAnotherThreadPostsLosesTheRestQuietly)
{
    const HWND target = control.m_hWnd;
    std::atomic<bool> stop { false };
    std::atomic<int> refused { 0 };
    std::thread poster([&] {
        while (!stop) {
            if (!PostMessage(target, request, 0, 1)) {
                ++refused;
            }
        }
    });
    pumpFor(20ms);
    // The poster is still running here; its later posts name a destroyed window, fail and are
    // counted in refused.
    control.DestroyWindow();
    std::this_thread::sleep_for(20ms);
    stop = true;
    poster.join();
    EXPECT_GT(refused.load(), 0);
    // The control object outlives its window, so its list can still be read; pumping again must
    // not add requests that were still queued.
    const auto handled = control.requests.size();
    pumpUntilIdle();
    EXPECT_EQ(control.requests.size(), handled);
}

TEST_F(MfcMessageLoop, WindowCallsFromAnotherThreadFailAndAreReported)
{
    TestControl* target = &control;
    // The start values are the opposite of failure, so 0 and FALSE afterwards prove that the calls
    // returned them.
    std::atomic<UINT_PTR> timer { 99 };
    std::atomic<BOOL> placed { TRUE };
    std::atomic<BOOL> killed { TRUE };
    std::thread other([&] {
        timer = target->SetTimer(1, 50);
        placed = target->SetWindowPos(nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        killed = target->KillTimer(1);
    });
    other.join();
    EXPECT_EQ(timer.load(), 0u);
    EXPECT_FALSE(placed.load());
    EXPECT_FALSE(killed.load());
    // Taking the reports here also keeps TearDown from failing the test.
    EXPECT_EQ(takeWrongThreadCalls(), (std::vector<std::string> { "SetTimer", "SetWindowPos", "KillTimer" }));
    RECT r;
    control.GetWindowRect(&r);
    EXPECT_EQ(r.left, 0);
    // Waits past the 50 ms period that was asked for.
    EXPECT_EQ(pumpFor(60ms), 0u); // no timer was set
}

TEST_F(MfcMessageLoop, AThreadMessageFromAnotherThreadWakesAModalLoopOnlyForWindowMessages)
{
    class Modal : public TestControl {
    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Ends the loop from inside a handler; the posted 4 becomes RunModalLoop's return
            // value.
            if (message == request) {
                EndModalLoop(static_cast<int>(lParam));
                return 0;
            }
            return TestControl::WindowProc(message, wParam, lParam);
        }
    } modal;
    ASSERT_TRUE(modal.create(&frame, RECT { 0, 0, 10, 10 }));
    const std::uint32_t self = outside::win::getCurrentThreadIdentifier();
    const HWND target = modal.m_hWnd;
    std::thread other([self, target] {
        // Addressed to the thread and not to a window, so the modal loop leaves it queued for the
        // PeekMessage after the loop.
        PostThreadMessage(self, 0x700, 0, 1);
        std::this_thread::sleep_for(20ms);
        PostMessage(target, request, 0, 4);
    });
    EXPECT_EQ(modal.RunModalLoop(), 4);
    other.join();
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, 0x700u);
    EXPECT_EQ(msg.hwnd, nullptr);
}

class MfcPlacement : public MfcFramedTest<> { };

TEST_F(MfcPlacement, AnotherThreadAsksWhereAWindowIsWhileItMoves)
{
    const HWND target = control.m_hWnd;
    std::atomic<bool> done { false };
    std::atomic<int> misplaced { 0 };
    std::thread asker([&] {
        while (!done) {
            const auto placed = outside::display::getWindowPlacement(target);
            // The moves change the position but keep the width at 10, so another width or an empty
            // answer counts as a bad reading.
            if (!placed || placed->client.getWidth() != 10) {
                ++misplaced;
            }
        }
    });
    for (int i = 0; i < 200; ++i) {
        control.MoveWindow(i, i, 10, 10);
    }
    done = true;
    asker.join();
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(outside::display::getWindowPlacement(target)->client.left, 199);
}

} // namespace
