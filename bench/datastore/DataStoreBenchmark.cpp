// The data store's reshaping on a scan of 1000 B-scans of 64 A-scans of
// 1024 samples with two C-scans: resampleInto 700 B-scans (every kept row
// copied into a row of the destination's own) and crop to B-scans 100-899
// and A-scans 8-55 (rows moved, not copied; the C-scans clipped). Each has
// memcpy of the bytes it keeps beside it in the same run, so the ratio
// holds on a noisy machine.
#include "ZENTAScan.h"
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQGenericDataStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t bScans = 1000;
constexpr std::uint32_t aScans = 64;
constexpr std::uint32_t samples = 1024;
constexpr std::uint32_t resampledBScans = 700;
// Both bounds are inclusive, so a kept count is last - first + 1: 899 - 100 + 1 = 800 B-scans
// here, and 55 - 8 + 1 = 48 A-scans for cropV.
constexpr std::uint32_t cropU[2] = { 100, 899 };
constexpr std::uint32_t cropV[2] = { 8, 55 };
constexpr std::size_t rowBytes = std::size_t(samples) * sizeof(std::int16_t);

class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // the critical section's
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
    }
};

void installRegistry()
{
    // Built on the first call and kept until the program exits, so it outlives the stores local to
    // the benchmarks. Later calls only hand over the same pointer again.
    static BenchRegistry registry;
    setGlobalClassFactory(&registry);
}

// The counts and the extents get the same values, and allocate comes last because it needs the
// dimensions set before it.
void configure(ZENTVQGenericDataStore& store, std::uint32_t u, std::uint32_t v, std::uint32_t c)
{
    store.setNumberOfSamplesPerAScan(samples);
    store.setNumberOfAScansPerBScan(v);
    store.setNumberOfBScans(u);
    store.setNumberOfCScans(c);
    store.setDataExtentU(u);
    store.setDataExtentV(v);
    store.allocate();
}

// A full scan: every row a block of its own, as the board hands them over.
std::unique_ptr<ZENTVQGenericDataStore> makeScan()
{
    auto store = std::make_unique<ZENTVQGenericDataStore>();
    configure(*store, bScans, aScans, 2);
    store->resizeBScans(bScans);
    // One A-scan object carries all 64,000 rows into the store. Only its sample pointer changes,
    // so each row needs its own malloc, and nothing in this function frees the blocks.
    ZENTAScan aScan(false);
    aScan.setNumberOfSamples(samples);
    for (std::uint32_t u = 0; u < bScans; ++u) {
        for (std::uint32_t v = 0; v < aScans; ++v) {
            auto* block = static_cast<std::int16_t*>(std::malloc(rowBytes));
            for (std::uint32_t s = 0; s < samples; ++s) {
                block[s] = std::int16_t((u + v + s) % 2048);
            }
            aScan.setSamples16(block);
            store->putAScan(u, v, &aScan);
        }
    }
    for (std::uint32_t c = 0; c < 2; ++c) {
        ZENTCScan* cScan = nullptr;
        store->getCScanForWritingByIndex(c, &cScan);
        for (std::uint32_t v = 0; v < aScans; ++v) {
            for (std::uint32_t u = 0; u < bScans; ++u) {
                // A C-scan row belongs to one A-scan position and is indexed by B-scan, the
                // reverse of the putAScan order. The largest value is 999 * 7 + 63 = 7056.
                cScan->getRow(v)[u] = std::int32_t(u * 7 + v);
            }
        }
    }
    return store;
}

// Both buffers are allocated and written before the loop, so the time holds the memcpy alone and
// not the first touch of fresh memory.
void copyBytes(benchmark::State& state, std::size_t bytes)
{
    std::vector<char> from(bytes, 1);
    std::vector<char> into(bytes);
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), bytes);
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_ResampleInto(benchmark::State& state)
{
    installRegistry();
    auto source = makeScan();
    ZENTVQGenericDataStore destination;
    // The destination has no C-scans, so only sample rows are resampled. It is made once, and each
    // iteration writes into the same store.
    configure(destination, resampledBScans, aScans, 0);
    for (auto _ : state) {
        source->resampleInto(destination, false);
        benchmark::ClobberMemory();
    }
    // One iteration counts 700 * 64 * 2048 = 91,750,400 bytes, the same amount that
    // BM_ResampleIntoMemcpy copies.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * resampledBScans * aScans * std::int64_t(rowBytes));
}

void BM_ResampleIntoMemcpy(benchmark::State& state)
{
    copyBytes(state, std::size_t(resampledBScans) * aScans * rowBytes);
}

void BM_Crop(benchmark::State& state)
{
    installRegistry();
    const std::uint32_t keptU = cropU[1] - cropU[0] + 1;
    const std::uint32_t keptV = cropV[1] - cropV[0] + 1;
    // crop changes the store it works on, so each iteration needs a fresh scan, made while the
    // clock is stopped.
    for (auto _ : state) {
        state.PauseTiming();
        auto store = makeScan();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->crop(cropU[0], cropU[1], cropV[0], cropV[1], true));
        state.PauseTiming();
        // The store is released here, with the clock stopped, because its destructor at the end of
        // the loop body would be timed. The clock must run again before the next iteration, which
        // begins by pausing it.
        store.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * keptU * keptV * std::int64_t(rowBytes));
}

void BM_CropMemcpy(benchmark::State& state)
{
    copyBytes(state, std::size_t(cropU[1] - cropU[0] + 1) * (cropV[1] - cropV[0] + 1) * rowBytes);
}

} // namespace

BENCHMARK(BM_ResampleInto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleIntoMemcpy)->Unit(benchmark::kMillisecond);
// The count is fixed because the library would otherwise choose it from the short timed part, and
// every iteration also brings an untimed rebuild of about 131 MB of rows.
BENCHMARK(BM_Crop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CropMemcpy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
