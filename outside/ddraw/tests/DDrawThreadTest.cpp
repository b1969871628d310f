// Surfaces used from several threads at once, as the render thread and the
// user-interface thread use them.
#include "DDrawTestSupport.h"

#include <atomic>
#include <thread>

using namespace ddtest;

namespace {

// Gives the threaded tests a suite name of their own while keeping the inherited cleanup.
class DDrawStandInThreads : public DDrawStandIn { };

TEST_F(DDrawStandInThreads, TwoThreadsDrawIntoOneScreenWhileAThirdTakesSnapshots)
{
    configure({ display::Screen { 32, 16 } });
    constexpr int rounds = 200;
    std::atomic<int> failures { 0 };
    // Each drawing thread opens its own DirectDraw object and surfaces, so only the display behind
    // them is shared. With left = 0 and left = 16 the two halves cover columns 0 to 15 and 16 to
    // 31 and never overlap.
    const auto draw = [&](std::int32_t left, std::uint32_t tag) {
        Ref<IDirectDraw7> dd = open();
        Ref<IDirectDrawSurface7> screen = primary(dd.get());
        Ref<IDirectDrawSurface7> picture = offscreen(dd.get(), 16, 16);
        RECT half { left, 0, left + 16, 16 };
        for (int i = 1; i <= rounds; ++i) {
            DDSURFACEDESC2 d;
            d.dwSize = sizeof d;
            if (picture->Lock(nullptr, &d, 0, nullptr) != DD_OK) {
                ++failures;
                continue;
            }
            for (DWORD y = 0; y < d.dwHeight; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(d.lpSurface) + y * d.lPitch);
                // The round number stays in the low byte, since 200 is 0xC8, and leaves the tag
                // intact.
                std::fill_n(row, d.dwWidth, tag | static_cast<std::uint32_t>(i));
            }
            failures += picture->Unlock(nullptr) != DD_OK;
            // The source is the whole 16x16 picture and the target half is the same size, so
            // nothing is stretched.
            failures += screen->Blt(&half, picture.get(), nullptr, DDBLT_WAIT, nullptr) != DD_OK;
        }
    };
    std::atomic<bool> drawing { true };
    std::thread snapshots([&] {
        while (drawing) {
            const auto picture = display::getDisplay(0)->capture();
            failures += !picture;
        }
    });
    std::thread left(draw, 0, 0xFF100000u);
    std::thread right(draw, 16, 0xFF200000u);
    left.join();
    right.join();
    // Cleared only after both drawers have finished, so snapshots overlap the drawing throughout;
    // it must come before the join, or that loop would never end.
    drawing = false;
    snapshots.join();
    EXPECT_EQ(failures, 0);
    const auto shown = display::getDisplay(0)->capture();
    ASSERT_TRUE(shown);
    // Index 5 * 32 + 3 is row 5, column 3, in the left half; the last round leaves 0xFF1000C8
    // there. The next check reads row 9, column 20, in the right half.
    EXPECT_EQ(shown->pixels[5 * 32 + 3], 0xFF100000u | rounds);
    EXPECT_EQ(shown->pixels[9 * 32 + 20], 0xFF200000u | rounds);
}

TEST_F(DDrawStandInThreads, OneSurfaceIsLockedByOneThreadAtATime)
{
    configure({ display::Screen { 16, 16 } });
    Ref<IDirectDraw7> dd = open();
    Ref<IDirectDrawSurface7> shared = offscreen(dd.get(), 4, 4);
    std::atomic<int> locked { 0 };
    const auto work = [&] {
        for (int i = 0; i < 500; ++i) {
            DDSURFACEDESC2 d;
            d.dwSize = sizeof d;
            const HRESULT result = shared->Lock(nullptr, &d, 0, nullptr);
            // The other thread holds the lock; the attempt is skipped and not counted.
            if (result == DDERR_SURFACEBUSY) {
                continue;
            }
            ASSERT_EQ(result, DD_OK);
            // A plain, non-atomic increment on purpose of the check below: if two threads held the
            // lock together, updates could be lost and the pixel would fall behind the atomic
            // count.
            ++*static_cast<std::uint32_t*>(d.lpSurface); // only the lock holder writes
            ++locked;
            ASSERT_EQ(shared->Unlock(nullptr), DD_OK);
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    // Without a successful lock the comparison below would hold trivially at zero.
    EXPECT_GT(locked, 0);
    EXPECT_EQ(readAll(shared.get())[0], static_cast<std::uint32_t>(locked.load()));
}

} // namespace
