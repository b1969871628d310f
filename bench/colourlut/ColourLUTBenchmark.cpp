// Colour mapping, the per-cell hot path of every colour-mapped view: each
// C-scan cell goes through a bounded colour table into a pixel on every
// drawing pass. Beside it, in the same run: memcpy of the same 16 MB and a
// plain lookup of the same cells in a 4096-entry table (index = value), the
// least a table-driven mapping can cost. The ratios hold on a noisy machine.
#include "ZENTVQBoundedColourLUT.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t side = 2000;
constexpr std::int64_t cells = std::int64_t(side) * side;
constexpr std::uint32_t plainEntries = 4096;

struct Fixture {
    std::vector<std::int32_t> values;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> plainTable;
    ZENTVQBoundedColourLUT lut;

    Fixture()
        : values(cells)
        , pixels(cells)
        , plainTable(plainEntries)
    {
        // 12-bit amplitudes with a scattering of cells without data, as a
        // C-scan of a partly covered part holds them.
        for (std::uint32_t v = 0; v < side; ++v) {
            for (std::uint32_t u = 0; u < side; ++u) {
                const std::uint32_t i = v * side + u;
                values[i] = (u * 7 + v * 13) % 97 == 0 ? ZENTVQBoundedColourLUT::noCoverageValue
                                                       : std::int32_t((u * 7 + v * 13) % plainEntries);
            }
        }
        for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
            lut.setColour(k, 0xFF000000u | k * 0x000811u);
        }
        lut.setUpperBound(3000);
        lut.setLowerBound(100);
        for (std::uint32_t k = 0; k < plainEntries; ++k) {
            plainTable[k] = 0xFF000000u | k * 0x000811u;
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_BoundedColourLUT(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const std::int32_t* in = f.values.data();
        std::uint32_t* out = f.pixels.data();
        for (std::int64_t i = 0; i < cells; ++i) {
            out[i] = f.lut.getColourForValue(in[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * cells * std::int64_t(sizeof(std::int32_t)));
}

void BM_BoundedColourLUTWithThreshold(benchmark::State& state)
{
    Fixture& f = fixture();
    f.lut.setThresholdMode(ZENTVQBoundedColourLUT::keepAboveThreshold).setThreshold(500);
    for (auto _ : state) {
        const std::int32_t* in = f.values.data();
        std::uint32_t* out = f.pixels.data();
        for (std::int64_t i = 0; i < cells; ++i) {
            out[i] = f.lut.getColourForValue(in[i]);
        }
        benchmark::ClobberMemory();
    }
    f.lut.setThresholdMode(ZENTVQBoundedColourLUT::noThreshold);
    state.SetBytesProcessed(state.iterations() * cells * std::int64_t(sizeof(std::int32_t)));
}

void BM_PlainTableLookup(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const std::int32_t* in = f.values.data();
        std::uint32_t* out = f.pixels.data();
        const std::uint32_t* table = f.plainTable.data();
        for (std::int64_t i = 0; i < cells; ++i) {
            out[i] = table[std::uint32_t(in[i]) & (plainEntries - 1)];
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * cells * std::int64_t(sizeof(std::int32_t)));
}

void BM_MemcpySameBytes(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        std::memcpy(f.pixels.data(), f.values.data(), std::size_t(cells) * sizeof(std::int32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * cells * std::int64_t(sizeof(std::int32_t)));
}

} // namespace

BENCHMARK(BM_BoundedColourLUT);
BENCHMARK(BM_BoundedColourLUTWithThreshold);
BENCHMARK(BM_PlainTableLookup);
BENCHMARK(BM_MemcpySameBytes);

BENCHMARK_MAIN();
