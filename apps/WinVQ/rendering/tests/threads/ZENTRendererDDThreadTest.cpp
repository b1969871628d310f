// Two threads' drawing passes never overlap: a pass begun on a second
// thread waits until the first one ends.
#include "ZENTRendererDDTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace rendererthreadtest {

class ZENTRendererDDThreads : public WinVQRendererFixture { };

TEST_F(ZENTRendererDDThreads, APassOnASecondThreadWaitsForTheFirstToEnd)
{
    // The second thread draws on a surface of its own, so its wait cannot be put down to both
    // passes sharing a target.
    auto other = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(16, 16), ZENTRenderSurface::placementSystem);
    ZENTRenderTarget otherTarget;
    otherTarget.setRenderSurface(other.get());

    auto first = makeRenderer();
    first->begin(m_target.get());
    std::atomic<bool> firstEnded { false };
    std::atomic<bool> secondBegan { false };
    std::atomic<bool> overlapped { false };
    std::thread second([&] {
        auto renderer = makeRenderer();
        renderer->begin(&otherTarget);
        // Read right after begin returns: if the first pass has not been marked ended by then, the
        // two passes overlapped.
        overlapped = !firstEnded.load();
        secondBegan = true;
        renderer->setPixel(ZENTPoint2(0, 0), 0xFFFFFFFFu, nullptr);
        renderer->end();
    });
    // Gives the second thread time to reach its begin while the first pass is still open.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondBegan.load());
    first->setPixel(ZENTPoint2(0, 0), 0xFFFFFFFFu, nullptr);
    // The flag is set before end, because the second thread may get going as soon as end lets it.
    // Set afterwards, it could still read false and report an overlap that never happened.
    firstEnded = true;
    first->end();
    // The thread uses this function's locals by reference, so it must finish before they go and
    // before the flags are judged.
    second.join();
    EXPECT_TRUE(secondBegan.load());
    EXPECT_FALSE(overlapped.load());
}

TEST_F(ZENTRendererDDThreads, ManyThreadsDrawingTakeTurns)
{
    constexpr int threadCount = 4;
    constexpr int passes = 50;
    std::atomic<int> inside { 0 };
    std::atomic<bool> overlapped { false };
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            auto renderer = makeRenderer();
            for (int i = 0; i < passes; ++i) {
                renderer->begin(m_target.get());
                // fetch_add returns the count before the addition, so anything but 0 means another
                // thread is inside its pass.
                if (inside.fetch_add(1) != 0) {
                    overlapped = true;
                }
                renderer->fillRectangle(
                    ZENTPoint2(t, 0), ZENTPoint2(t, 47), 0xFF000000u | std::uint32_t(i), false, nullptr);
                // Counted down before end for the same reason: after end the next thread could
                // already be counting itself in.
                inside.fetch_sub(1);
                renderer->end();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(overlapped.load());
    const WinVQRenderTest::Picture p = picture();
    for (int t = 0; t < threadCount; ++t) {
        // Each thread fills its own column, so the order of turns does not matter and its last
        // pass stays: i = 49 gives 0xFF000031.
        EXPECT_EQ(p.at(t, 47), 0xFF000000u | std::uint32_t(passes - 1));
    }
}

} // namespace rendererthreadtest
