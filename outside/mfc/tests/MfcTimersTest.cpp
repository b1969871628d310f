#include "MfcTestWindows.h"

#include <chrono>
#include <thread>

namespace {

using namespace mfctest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class TickingWindow : public TestControl {
public:
    std::vector<std::pair<UINT_PTR, Clock::time_point>> ticks;

    // Whether the k-th tick of the timer came no earlier than k periods
    // after it was set (missed ticks are dropped, never made up early).
    bool neverEarly(UINT_PTR id, Clock::time_point set, Clock::duration period) const
    {
        int k = 0;
        for (const auto& [tick, when] : ticks) {
            if (tick == id && when - set < ++k * period) {
                return false;
            }
        }
        return true;
    }

protected:
    void OnTimer(UINT_PTR id) override { ticks.emplace_back(id, Clock::now()); }
};

class MfcTimers : public MfcFramedTest<TickingWindow> {
protected:
    TickingWindow& window = control;
};

TEST_F(MfcTimers, ATimerTicksAboutEveryPeriodUntilKilled)
{
    const auto start = Clock::now();
    ASSERT_EQ(window.SetTimer(5, 50), 5u);
    pumpFor(330ms);
    const auto elapsed = Clock::now() - start;
    const auto count = window.ticks.size();
    // Never early; a busy machine may lose ticks but never gets extra ones.
    EXPECT_GE(count, 3u);
    EXPECT_LE(static_cast<long>(count), elapsed / 50ms);
    EXPECT_TRUE(window.neverEarly(5, start, 50ms));

    EXPECT_TRUE(window.KillTimer(5));
    window.ticks.clear();
    pumpFor(120ms);
    EXPECT_TRUE(window.ticks.empty());
    EXPECT_FALSE(window.KillTimer(5)); // no longer there
}

TEST_F(MfcTimers, MissedTicksCoalesceAndNeverOvertakeWaitingMessages)
{
    MessageRecorder recorder;
    ASSERT_EQ(window.SetTimer(1, 10), 1u);
    std::this_thread::sleep_for(100ms); // ten periods without a loop
    ASSERT_TRUE(window.PostMessage(WM_USER + 1, 0, 1));
    ASSERT_TRUE(window.PostMessage(WM_USER + 1, 0, 2));
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(window.m_hWnd), (std::vector<UINT> { WM_USER + 1, WM_USER + 1, WM_TIMER }));
    EXPECT_EQ(window.ticks.size(), 1u);
    window.KillTimer(1);
}

TEST_F(MfcTimers, EachTimerTicksWithItsOwnIdentifierAndShortPeriodsAreTenMilliseconds)
{
    const auto start = Clock::now();
    ASSERT_EQ(window.SetTimer(1, 1), 1u);
    ASSERT_EQ(window.SetTimer(2, 60), 2u);
    pumpFor(200ms);
    const auto elapsed = Clock::now() - start;
    std::size_t ones = 0;
    std::size_t twos = 0;
    for (const auto& [id, when] : window.ticks) {
        ++(id == 1 ? ones : twos);
    }
    EXPECT_GE(ones, 5u);
    EXPECT_LE(static_cast<long>(ones), elapsed / 10ms);
    EXPECT_GE(twos, 1u);
    EXPECT_LE(static_cast<long>(twos), elapsed / 60ms);
    EXPECT_TRUE(window.neverEarly(1, start, 10ms));
    EXPECT_TRUE(window.neverEarly(2, start, 60ms));
}

TEST_F(MfcTimers, SettingATimerAgainRestartsItsPeriod)
{
    // Set again 60 ms into an 80 ms period, the timer must not tick 20 ms
    // later: no tick comes before a whole period from the second setting.
    // A busy machine can stall the test past the first period before the
    // timer is set again; such a round shows nothing and is tried again.
    for (int round = 0; round < 10; ++round) {
        const auto first = Clock::now();
        ASSERT_EQ(window.SetTimer(3, 80), 3u);
        std::this_thread::sleep_for(60ms);
        const auto again = Clock::now();
        ASSERT_EQ(window.SetTimer(3, 80), 3u);
        if (again - first >= 75ms) {
            window.KillTimer(3);
            pumpFor(10ms);
            window.ticks.clear();
            continue;
        }
        pumpFor(50ms);
        EXPECT_TRUE(window.neverEarly(3, again, 80ms));
        return;
    }
    FAIL() << "the machine never let the test set the timer again within its period";
}

TEST_F(MfcTimers, ADestroyedWindowsTimersStop)
{
    ASSERT_EQ(window.SetTimer(4, 10), 4u);
    const HWND handle = window.m_hWnd;
    window.DestroyWindow();
    EXPECT_EQ(pumpFor(40ms), 0u);
    EXPECT_TRUE(window.ticks.empty());
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(window.SetTimer(4, 10), 0u); // no window, no timer
}

TEST_F(MfcTimers, TicksReachTheFrameThroughTheRunLoop)
{
    class Frame : public TestFrame {
    public:
        int ticks = 0;

    protected:
        void OnTimer(UINT_PTR id) override
        {
            if (++ticks == 3) {
                KillTimer(id);
                PostQuitMessage(0);
            }
        }
    } ticking;
    ASSERT_TRUE(ticking.create());
    CWinApp app;
    app.m_pMainWnd = &ticking;
    ASSERT_EQ(ticking.SetTimer(1, 10), 1u);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(ticking.ticks, 3);
    app.m_pMainWnd = nullptr;
}

} // namespace
