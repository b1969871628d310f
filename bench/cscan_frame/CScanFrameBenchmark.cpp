// The live C-scan picture: every frame of a C-scan view scales its image
// to the view (16.16 fixed point) and colours every shown sample through
// the view's bounded colour table. Each case reports frames per second and
// the ratio of its frame time to a plain fill of the same destination
// pixels (std::fill over the same rows) and to a copy of them (memcpy from
// a buffer of their own, the least a frame that reads memory costs), all
// measured in the same run, so that the ratios hold on a noisy machine.
// The goal for the live picture: the 2000 x 2000 frame at 60 frames per
// second or more and within 2x its fill.
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQImageRasteriser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The images' mutexes come from the class factory.
class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>();
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
    }
};

void installRegistry()
{
    static BenchRegistry instance;
    setGlobalClassFactory(&instance);
}

// 11-bit amplitudes (0 to 100 % and a little beyond) with a scattering of
// cells without data, as a scan leaves them.
std::unique_ptr<ZENTCScan> makeImage(std::uint32_t columns, std::uint32_t rows)
{
    installRegistry();
    auto image = std::make_unique<ZENTCScan>(columns, rows, ZENTCScanParameter());
    image->setNumberOfUSamples(columns);
    image->setNumberOfVSamples(rows);
    image->setNumberOfFractionBits(11);
    for (std::uint32_t v = 0; v < rows; ++v) {
        std::int32_t* row = image->getRow(v);
        for (std::uint32_t u = 0; u < columns; ++u) {
            const std::uint32_t k = u * 7 + v * 13;
            row[u] = k % 97 == 0 ? ZENTCScan::emptyValue : std::int32_t(k % 2200);
        }
    }
    return image;
}

// A ramp table over 0 .. upper raw units: 2048 gives shift 0, 8000 shift 1.
std::unique_ptr<ZENTVQBoundedColourLUT> makeTable(std::int32_t upper)
{
    auto table = std::make_unique<ZENTVQBoundedColourLUT>();
    for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
        table->setColour(k, 0xFF000000u | k * 0x000811u);
    }
    table->setLowerBound(0);
    table->setUpperBound(upper);
    table->buildEntries();
    return table;
}

struct Destination {
    std::int32_t width;
    std::int32_t height;
};

// One frame as the view draws it: the scale from the image's length in
// pixels (pixU x pixV), the extent from pan 0, then the image.
void drawFrame(ZENTVQImageRasteriser& rasteriser, const ZENTVQImageRasteriser::Pixels& target, ZENTCScan& image,
    ZENTVQBoundedColourLUT& table, std::uint32_t pixU, std::uint32_t pixV)
{
    const std::uint32_t U = image.getNumberOfUSamples();
    const std::uint32_t V = image.getNumberOfVSamples();
    // The destination is the whole image area: one more pixel each way, as
    // the frame draws availW - 1 pixels of an image at least as wide.
    const std::int64_t availW = target.width + 1;
    const std::int64_t availH = target.height + 1;
    ZENTVQCScanControl::FrameScale scale;
    ZENTVQCScanControl::FrameExtent extent;
    if (!ZENTVQCScanControl::computeScale(0x10000, 1.0, U, V, pixU, pixV, availW, availH, scale)
        || !ZENTVQCScanControl::computeExtent(scale, U, V, 0, 0, availW, availH, extent)) {
        return;
    }
    const ZENTVQImageViewport v(ZENTVQScanViewport(ZENTPoint2(0, 0), ZENTSize2(std::int32_t(extent.wPx), extent.hPx),
                                    ZENTPoint2(0, 0), ZENTSize2(std::int32_t(extent.srcW), extent.srcH)),
        &image, nullptr, &table);
    rasteriser.drawScaled(v, target, false);
}

void fill(const ZENTVQImageRasteriser::Pixels& target)
{
    for (std::int32_t y = 0; y < target.height; ++y) {
        std::uint32_t* row = target.first + std::int64_t(y) * target.pitch;
        std::fill(row, row + target.width, 0xFF123456u);
    }
}

// The least a frame that reads its colours from memory can cost: a copy of
// the destination's pixels from a buffer of their own.
void copy(const ZENTVQImageRasteriser::Pixels& target, const std::vector<std::uint32_t>& from)
{
    for (std::int32_t y = 0; y < target.height; ++y) {
        std::memcpy(target.first + std::int64_t(y) * target.pitch, from.data() + std::int64_t(y) * target.width,
            std::size_t(target.width) * sizeof(std::uint32_t));
    }
}

// Seconds per call of work, over count calls timed one by one.
template <typename Work> double secondsPerCall(std::int64_t count, Work work)
{
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds / double(count);
}

// columns x rows of image into a destination of width x height; pixU and
// pixV the image's length in pixels at zoom 1 (its physical size).
void frame(benchmark::State& state, std::uint32_t columns, std::uint32_t rows, Destination to, std::uint32_t pixU,
    std::uint32_t pixV, std::int32_t tableUpper)
{
    const std::unique_ptr<ZENTCScan> image = makeImage(columns, rows);
    const std::unique_ptr<ZENTVQBoundedColourLUT> table = makeTable(tableUpper);
    std::vector<std::uint32_t> pixels(std::size_t(to.width) * std::size_t(to.height), 0xFF000000u);
    ZENTVQImageRasteriser::Pixels target;
    target.first = pixels.data();
    target.pitch = to.width;
    target.width = to.width;
    target.height = to.height;
    ZENTVQImageRasteriser rasteriser;
    drawFrame(rasteriser, target, *image, *table, pixU, pixV); // the column map once

    using Clock = std::chrono::steady_clock;
    double frameSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        drawFrame(rasteriser, target, *image, *table, pixU, pixV);
        benchmark::ClobberMemory();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The references: as many fills and copies, timed the same way (after
    // the measured loop).
    const std::int64_t count = std::max<std::int64_t>(state.iterations(), 1);
    const double perFrame = frameSeconds / double(count);
    const double perFill = secondsPerCall(count, [&] { fill(target); });
    const std::vector<std::uint32_t> from(pixels.size(), 0xFF654321u);
    const double perCopy = secondsPerCall(count, [&] { copy(target, from); });
    state.counters["frame_ms"] = perFrame * 1000.0;
    state.counters["fps"] = perFrame > 0.0 ? 1.0 / perFrame : 0.0;
    state.counters["fill_ms"] = perFill * 1000.0;
    state.counters["fill_ratio"] = perFill > 0.0 ? perFrame / perFill : 0.0;
    state.counters["copy_ms"] = perCopy * 1000.0;
    state.counters["copy_ratio"] = perCopy > 0.0 ? perFrame / perCopy : 0.0;
    state.SetItemsProcessed(state.iterations() * std::int64_t(to.width) * to.height);
}

constexpr Destination square { 2000, 2000 };
constexpr Destination fullHD { 1920, 1080 };
constexpr std::int32_t shift0 = 2048;
constexpr std::int32_t shift1 = 8000;

void BM_CScan2000OnePixelPerSampleShift0(benchmark::State& state)
{
    frame(state, 2000, 2000, square, 2000, 2000, shift0);
}
void BM_CScan2000OnePixelPerSampleShift1(benchmark::State& state)
{
    frame(state, 2000, 2000, square, 2000, 2000, shift1);
}
void BM_CScan2000ReducedShift0(benchmark::State& state)
{
    frame(state, 2000, 2000, fullHD, 1920, 1080, shift0);
}
void BM_CScan2000ReducedShift1(benchmark::State& state)
{
    frame(state, 2000, 2000, fullHD, 1920, 1080, shift1);
}
void BM_CScan65536x64ReducedShift0(benchmark::State& state)
{
    frame(state, 65536, 64, fullHD, 1920, 1080, shift0);
}
void BM_CScan65536x64ReducedShift1(benchmark::State& state)
{
    frame(state, 65536, 64, fullHD, 1920, 1080, shift1);
}
void BM_CScan200x64MagnifiedShift0(benchmark::State& state)
{
    frame(state, 200, 64, fullHD, 1920, 1080, shift0);
}
void BM_CScan200x64MagnifiedShift1(benchmark::State& state)
{
    frame(state, 200, 64, fullHD, 1920, 1080, shift1);
}

} // namespace

BENCHMARK(BM_CScan2000OnePixelPerSampleShift0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScan2000OnePixelPerSampleShift1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScan2000ReducedShift0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScan2000ReducedShift1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScan65536x64ReducedShift0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScan65536x64ReducedShift1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScan200x64MagnifiedShift0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScan200x64MagnifiedShift1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
