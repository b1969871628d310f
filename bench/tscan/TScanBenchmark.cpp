// The per-cell hot paths of T-scan composition and colour mapping, on a
// 1000 x 1000 C-scan: addCScan, addRotatedCScan at 1/8 turn (inverse
// mapping) and at 700/8192 of a turn (scan-line rasterisation), each with a
// composition map, and getColour of every cell into a pixel row. Each has
// memcpy of the same 4-byte cells beside it in the same run, so the ratio
// holds on a noisy machine.
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTTScan.h"
#include "ZENTTimerMFC.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t side = 1000;
// The diagonal of a 1000-cell square is about 1414 cells, so a C-scan centred in a square of 1500
// fits at any turn.
constexpr std::uint32_t tSide = 1500; // room for the rotated C-scan
constexpr std::int64_t cells = std::int64_t(side) * side;

class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // the critical section's
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
    }
};

struct Fixture {
    std::unique_ptr<ZENTCScan> cScan;
    std::unique_ptr<ZENTTScan> tScan;
    // Owns the composition map. mapRows holds raw pointers into these rows, so neither the outer
    // vector nor a row may be resized once the pointers are taken.
    std::vector<std::vector<ZENTTScanSampleCScanSetIndices>> mapCells;
    std::vector<ZENTTScanSampleCScanSetIndices*> mapRows;
    std::vector<std::int32_t> flat; // the C-scan's cells, for memcpy
    std::vector<std::uint32_t> pixels;
    ZENTGaussianColourLUT lut;

    Fixture()
    {
        // Static because the factory is installed by address and must outlive this constructor.
        // The scans are made below, not in member initialisers, so that the registry is in place
        // first.
        static BenchRegistry registry;
        setGlobalClassFactory(&registry);
        const ZENTCScanParameter amplitude(1, 0, 0, 0);
        cScan = std::make_unique<ZENTCScan>(side, side, amplitude);
        tScan = std::make_unique<ZENTTScan>(tSide, tSide, amplitude, ZENTTScan::mergeLargestPeak);
        // Done once for the whole run: later iterations and benchmarks merge into what earlier
        // ones left in the T-scan.
        tScan->clear();
        flat.resize(cells);
        for (std::uint32_t v = 0; v < side; ++v) {
            for (std::uint32_t u = 0; u < side; ++u) {
                // Values stay within 0 to 2047, matching the 2048 colours of the table below; u =
                // v = 999 gives 19980 % 2048 = 1548.
                const std::int32_t value = std::int32_t((u * 7 + v * 13) % 2048);
                cScan->getRow(v)[u] = value;
                flat[std::size_t(v) * side + u] = value;
            }
        }
        mapCells.assign(tSide, std::vector<ZENTTScanSampleCScanSetIndices>(tSide));
        for (auto& row : mapCells) {
            mapRows.push_back(row.data());
        }
        pixels.resize(cells);
        lut.setNumberOfColours(2048);
        lut.buildEntries();
    }
};

// Built on the first call and then shared. Each benchmark calls it ahead of its timed loop, so the
// set-up is not measured.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_AddCScan(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // 250 is (1500 - 1000) / 2, the offset that centres the C-scan in the T-scan.
        f.tScan->addCScan(ZENTPoint2(250, 250), f.cScan.get(), f.mapRows.data(), 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * cells);
}

void addRotated(benchmark::State& state, std::uint32_t angle)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // The point (500, 500) is half the C-scan's side; with the offset of 250 it comes to 750,
        // the middle of the T-scan.
        f.tScan->addRotatedCScan(ZENTPoint2(250, 250), f.cScan.get(), angle, ZENTPoint2(500, 500), f.mapRows.data(), 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * cells);
}

void BM_AddRotatedCScanInverseMapping(benchmark::State& state)
{
    // 1024 / 8192 of a turn is 45 degrees.
    addRotated(state, 1024);
}

void BM_AddRotatedCScanRasterisation(benchmark::State& state)
{
    // 700 / 8192 of a turn is about 30.8 degrees.
    addRotated(state, 700);
}

void BM_GetColour(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        for (std::uint32_t v = 0; v < side; ++v) {
            const std::int32_t* row = f.cScan->getRow(v);
            // Pixels lie row after row without padding, so row 3 starts at 3000.
            std::uint32_t* out = f.pixels.data() + std::size_t(v) * side;
            for (std::uint32_t u = 0; u < side; ++u) {
                out[u] = f.lut.getColour(row[u]);
            }
        }
        benchmark::DoNotOptimize(f.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * cells);
}

void BM_MemcpySameCells(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Copies 4,000,000 bytes an iteration into the same buffer that BM_GetColour writes.
        std::memcpy(f.pixels.data(), f.flat.data(), std::size_t(cells) * sizeof(std::int32_t));
        benchmark::DoNotOptimize(f.pixels.data());
        benchmark::ClobberMemory();
    }
    // Counted in cells like the others, so items per second compare directly.
    state.SetItemsProcessed(state.iterations() * cells);
}

} // namespace

BENCHMARK(BM_AddCScan);
BENCHMARK(BM_AddRotatedCScanInverseMapping);
BENCHMARK(BM_AddRotatedCScanRasterisation);
BENCHMARK(BM_GetColour);
BENCHMARK(BM_MemcpySameCells);

BENCHMARK_MAIN();
