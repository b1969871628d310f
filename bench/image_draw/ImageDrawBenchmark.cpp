// The image views' hot drawing path: every frame of a C-scan view turns its
// image into the view's pixels through the bounded colour table. Each case
// reports pixels per second (items) beside a plain fill of the same
// destination pixels (std::fill over the same rows) measured in the same
// run, so the ratio holds on a noisy machine.
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTPoint2.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQImageRasteriser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Times ZENTVQImageRasteriser turning synthetic scans into 32-bit pixels: reduced, magnified and
// rotated, with plain fills as the yardstick. One shared Fixture holds the scans, the colour table
// and the destination buffer, and each case draws over whatever the previous one left there. The
// small BM_ functions only choose an image and an angle or blend flag, and scaled() and turned()
// hold the timing loops. Rates count destination pixels, not source samples, which keeps them
// comparable with the fills.
constexpr std::int32_t surfaceWidth = 1280;
constexpr std::int32_t surfaceHeight = 1024;

// The images' mutexes come from the class factory.
class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // the critical section's
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
    }
};

// The static instance is complete before the Fixture that asks for it, so at exit it is destroyed
// after the Fixture and its images.
ZENTGlobalClassFactory& registry()
{
    static BenchRegistry instance;
    setGlobalClassFactory(&instance);
    return instance;
}

struct Fixture {
    // Must stay the first member: members are initialised in declaration order, and this call
    // installs the class factory that the images below need for their mutexes.
    ZENTGlobalClassFactory& factory = registry();
    std::vector<std::uint32_t> pixels;
    ZENTVQImageRasteriser::Pixels target;
    ZENTVQBoundedColourLUT lut;
    std::unique_ptr<ZENTCScan> large = makeImage(2048);
    std::unique_ptr<ZENTCScan> medium = makeImage(1024);
    std::unique_ptr<ZENTCScan> small = makeImage(256);

    Fixture()
        : pixels(std::size_t(surfaceWidth) * surfaceHeight, 0xFF000000u)
    {
        // The target borrows the vector's storage, so pixels must not be resized while the fixture
        // lives. The pitch counts pixels, not bytes, as the fills below show by adding it to a
        // 32-bit pointer.
        target.first = pixels.data();
        target.pitch = surfaceWidth;
        target.width = surfaceWidth;
        target.height = surfaceHeight;
        for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
            // The product is formed before the OR, so the alpha byte stays 0xFF while the colour
            // steps with k: entry 2 becomes 0xFF001022.
            lut.setColour(k, 0xFF000000u | k * 0x000811u);
        }
        // Both bounds lie inside the samples' range of 0 to 4095, so the images hold values below,
        // between and above them.
        lut.setUpperBound(3000);
        lut.setLowerBound(100);
    }

    // 12-bit amplitudes with a scattering of cells without data.
    static std::unique_ptr<ZENTCScan> makeImage(std::uint32_t side)
    {
        auto image = std::make_unique<ZENTCScan>(side, side, ZENTCScanParameter());
        image->setNumberOfUSamples(side);
        image->setNumberOfVSamples(side);
        for (std::uint32_t v = 0; v < side; ++v) {
            std::int32_t* row = image->getRow(v);
            for (std::uint32_t u = 0; u < side; ++u) {
                // With v = 0, cells 0, 97 and 194 are empty, since 7 and 97 share no factor, and u
                // = 600 gives 4200 % 4096 = 104. The pattern is fixed, so every run draws the same
                // picture.
                row[u] = (u * 7 + v * 13) % 97 == 0 ? ZENTCScan::emptyValue : std::int32_t((u * 7 + v * 13) % 4096);
            }
        }
        return image;
    }

    // Maps the image's square from (0, 0) to side x side onto the rectangle given by corner and
    // size. The result points at the image and at this fixture's colour table, so it must not
    // outlive them.
    ZENTVQImageViewport viewport(ZENTImageScan* image, std::int32_t side, ZENTPoint2 corner, ZENTSize2 size)
    {
        return ZENTVQImageViewport(
            ZENTVQScanViewport(corner, size, ZENTPoint2(0, 0), ZENTSize2(side, side)), image, nullptr, &lut);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The destination rectangle of the scaled cases: the whole picture.
const ZENTPoint2 wholeCorner(0, 0);
const ZENTSize2 wholeSize(surfaceWidth, surfaceHeight);
constexpr std::int64_t wholePixels = std::int64_t(surfaceWidth) * surfaceHeight;

// The scale follows from side: 2048 is reduced 1.6 times across and 2 times down, while 256 is
// magnified 5 times across and 4 times down.
void scaled(benchmark::State& state, ZENTCScan* image, std::int32_t side, bool blend)
{
    Fixture& f = fixture();
    ZENTVQImageRasteriser rasteriser;
    const ZENTVQImageViewport v = f.viewport(image, side, wholeCorner, wholeSize);
    for (auto _ : state) {
        rasteriser.drawScaled(v, f.target, blend);
        // Makes the compiler treat the pixels as read, so that it cannot drop writes which nothing
        // here looks at.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * wholePixels);
}

void BM_DrawImageReduce2048(benchmark::State& state)
{
    scaled(state, fixture().large.get(), 2048, false);
}

void BM_DrawImageReduce2048Blended(benchmark::State& state)
{
    scaled(state, fixture().large.get(), 2048, true);
}

void BM_DrawImageMagnify256(benchmark::State& state)
{
    scaled(state, fixture().small.get(), 256, false);
}

void BM_DrawImageMagnify256Blended(benchmark::State& state)
{
    scaled(state, fixture().small.get(), 256, true);
}

void BM_FillSamePixels(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        for (std::int32_t y = 0; y < surfaceHeight; ++y) {
            std::uint32_t* row = f.target.first + std::int64_t(y) * f.target.pitch;
            std::fill(row, row + surfaceWidth, 0xFF123456u);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * wholePixels);
}

// The 1024 x 1024 image drawn 1024 x 1024 in the picture's middle, turned
// about its centre; the clip is the whole picture.
constexpr std::int32_t turnedSide = 1024;
// Centres the square across the surface at x = (1280 - 1024) / 2 = 128; its height already equals
// the surface's, so y is 0.
const ZENTPoint2 turnedCorner((surfaceWidth - turnedSide) / 2, 0);

// The flag alone picks the routine and the angle is not checked against it, so a caller must pass
// a pair that belongs together.
void turned(benchmark::State& state, std::uint32_t angle, bool rightAngle)
{
    Fixture& f = fixture();
    ZENTVQImageRasteriser rasteriser;
    const ZENTVQImageViewport v
        = f.viewport(f.medium.get(), turnedSide, turnedCorner, ZENTSize2(turnedSide, turnedSide));
    const ZENTVQScanViewport clip(wholeCorner, wholeSize, ZENTPoint2(0, 0), ZENTSize2(0, 0));
    // Half the side each way, (512, 512), which is the centre measured from the image's own
    // corner; on the surface that point lies at (640, 512).
    const ZENTPoint2 pivot(turnedSide / 2, turnedSide / 2);
    for (auto _ : state) {
        if (rightAngle) {
            rasteriser.drawRightAngle(v, f.target, clip, angle, pivot, false);
        } else {
            rasteriser.drawAnyAngle(v, f.target, clip, angle, pivot, false);
        }
        benchmark::ClobberMemory();
    }
    // Counts the unturned square, 1,048,576 pixels, whatever the clip cuts off the turned one.
    state.SetItemsProcessed(state.iterations() * std::int64_t(turnedSide) * turnedSide);
}

void BM_DrawRotatedImage2048(benchmark::State& state)
{
    turned(state, 2048, true);
}

void BM_DrawRotatedImage1000(benchmark::State& state)
{
    turned(state, 1000, false);
}

// A plain fill of the turned image's 1024 x 1024 destination pixels.
void BM_FillSameRotatedPixels(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        for (std::int32_t y = 0; y < turnedSide; ++y) {
            // Skips the 128 columns left of the square: row 1 starts at pixel 1280 + 128 = 1408.
            std::uint32_t* row = f.target.first + std::int64_t(y) * f.target.pitch + turnedCorner.getX();
            std::fill(row, row + turnedSide, 0xFF123456u);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(turnedSide) * turnedSide);
}

} // namespace

// Benchmarks run in the order they are registered, so each fill is reported just ahead of the
// cases to be compared with it.
BENCHMARK(BM_FillSamePixels);
BENCHMARK(BM_DrawImageReduce2048);
BENCHMARK(BM_DrawImageReduce2048Blended);
BENCHMARK(BM_DrawImageMagnify256);
BENCHMARK(BM_DrawImageMagnify256Blended);
BENCHMARK(BM_FillSameRotatedPixels);
BENCHMARK(BM_DrawRotatedImage2048);
BENCHMARK(BM_DrawRotatedImage1000);

BENCHMARK_MAIN();
