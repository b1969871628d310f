// The B-scan view's image as each frame draws it, by its own arithmetic:
// every row of a B-scan turned into 32-bit pixels through a bounded colour
// table, written straight into memory laid out like a locked surface
// (1000 x 800 pixels, rows one pitch apart). Reduced: 128 A-scans of
// 16,384 samples, about 16 samples per column. Magnified: 100 samples,
// 10 columns each. Beside each, in the same run, a plain fill of the same
// pixels, the least any frame costs. Nothing is allocated per frame.
#include "ZENTBScan.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBoundedColourLUT.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t width = 1000;
constexpr std::uint32_t height = 800;
constexpr std::uint32_t pitch = 1024; // words per row, wider than the image like a surface's
constexpr std::uint32_t aScans = 128;

struct Frame {
    ZENTBScan bScan { true };
    std::vector<std::int16_t> zeros;
    std::vector<std::int32_t> triggers;
    ZENTVQBoundedColourLUT table;
    std::vector<std::uint32_t> pixels;

    explicit Frame(std::uint32_t samples)
        : zeros(samples, 0)
        , triggers(aScans, 0)
        , pixels(static_cast<std::size_t>(pitch) * height, 0)
    {
        // A grey ramp over full scale.
        for (std::uint32_t i = 0; i < ZENTVQBoundedColourLUT::numberOfSourceColours; ++i) {
            const std::uint32_t level = i * 255 / (ZENTVQBoundedColourLUT::numberOfSourceColours - 1);
            table.setColour(i, 0xFF000000u | level * 0x010101u);
        }
        table.setLowerBound(0);
        table.setUpperBound(2049);
        bScan.allocate(aScans, samples);
        bScan.setNumberOfAScans(aScans);
        bScan.setNumberOfSamples(samples);
        // Echoes over noise, different in every A-scan.
        std::uint32_t seed = 12345;
        for (std::uint32_t a = 0; a < aScans; ++a) {
            std::int16_t* row = bScan.getSamples16()[a];
            for (std::uint32_t i = 0; i < samples; ++i) {
                seed = seed * 1103515245u + 12345u;
                const std::int32_t noise = static_cast<std::int32_t>((seed >> 16) % 81) - 40;
                const std::int32_t echo = ((i + a * 7) % 2048) < 64 ? 1800 - static_cast<std::int32_t>(i % 64) * 20 : 0;
                row[i] = static_cast<std::int16_t>(((i & 1) != 0 ? echo : -echo) + noise);
            }
        }
    }

    void draw()
    {
        ZENTVQBScanControl::ImageSource source;
        source.rows = bScan.getSamples16();
        source.zeroRow = zeros.data();
        source.numberOfAScans = bScan.getNumberOfAScans();
        source.numberOfSamples = bScan.getNumberOfSamples();
        source.triggers = triggers.data();
        const ZENTVQBScanControl::ImageGeometry geometry
            = ZENTVQBScanControl::fitGeometry(source.numberOfSamples, source.numberOfAScans, width + 1, height + 1);
        std::uint32_t last = 0xFFFFFFFFu;
        ZENTVQBScanControl::drawImage(source, geometry, table, pixels.data(), pitch, last);
    }

    void fill()
    {
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * pitch;
            std::fill(row, row + width, 0xFF000000u);
        }
    }
};

Frame& reduced()
{
    static Frame frame(16384);
    return frame;
}

Frame& magnified()
{
    static Frame frame(100);
    return frame;
}

void countPixels(benchmark::State& state)
{
    state.counters["pixels"]
        = benchmark::Counter(double(width) * height, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FillReduced(benchmark::State& state)
{
    Frame& frame = reduced();
    for (auto _ : state) {
        frame.fill();
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_FillReduced)->Unit(benchmark::kMicrosecond);

void BM_ReducedFrame(benchmark::State& state)
{
    Frame& frame = reduced();
    for (auto _ : state) {
        frame.draw();
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_ReducedFrame)->Unit(benchmark::kMicrosecond);

void BM_FillMagnified(benchmark::State& state)
{
    Frame& frame = magnified();
    for (auto _ : state) {
        frame.fill();
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_FillMagnified)->Unit(benchmark::kMicrosecond);

void BM_MagnifiedFrame(benchmark::State& state)
{
    Frame& frame = magnified();
    for (auto _ : state) {
        frame.draw();
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_MagnifiedFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
