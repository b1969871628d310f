// The universal data store's composition: four scans of 1000 x 512 cells,
// each with an amplitude and a time-of-flight C-scan of gate 0, placed on
// 2000 x 2000 T-scans with the largest-peak merge, one of them rotated by
// 1/12 of a turn. Every iteration re-composes all of them from scratch
// (clearing the T-scans and the map, then placing back to front). memcpy of
// the two T-scans' bytes runs beside it in the same run, so the ratio holds
// on a noisy machine.
#include "../support/BenchRatios.h"
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQUniversalDataStore.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t tScanSize = 2000;
constexpr std::uint32_t scanU = 1000;
constexpr std::uint32_t scanV = 512;
constexpr std::size_t tScanBytes = std::size_t(tScanSize) * tScanSize * sizeof(std::int32_t);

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
    static BenchRegistry registry;
    setGlobalClassFactory(&registry);
}

std::unique_ptr<ZENTVQUniversalDataStore> makeStore()
{
    auto store = std::make_unique<ZENTVQUniversalDataStore>();
    store->setRequestedTScanWidth(tScanSize);
    store->setRequestedTScanHeight(tScanSize);
    store->reset();
    store->setMergeAlgorithm(ZENTTScan::mergeLargestPeak);
    for (std::uint32_t s = 0; s < 4; ++s) {
        ZENTGenericDataStore* out = nullptr;
        store->getGenericDataStoreForWriting(s, &out);
        auto& scan = *static_cast<ZENTVQGenericDataStore*>(out);
        scan.setDataExtentU(scanU);
        scan.setDataExtentV(scanV);
        for (std::int32_t metric = 0; metric < 2; ++metric) {
            ZENTCScan cScan(scanU, scanV, ZENTCScanParameter(0, metric, 0, 0));
            for (std::uint32_t v = 0; v < scanV; ++v) {
                for (std::uint32_t u = 0; u < scanU; ++u) {
                    cScan.getRow(v)[u] = std::int32_t((u * 13 + v * 7 + s * 101) % 4000);
                }
            }
            scan.putCScan(std::uint32_t(metric), cScan);
        }
    }
    const ZENTPoint2 at[3] = { ZENTPoint2(0, 0), ZENTPoint2(900, 300), ZENTPoint2(200, 1200) };
    store->placeGenericDataStores(ZENTSequence<ZENTPoint2>(at[0], 1), ZENTSequence<std::uint32_t>(0u, 1), 1);
    for (std::uint32_t s = 1; s < 3; ++s) {
        store->placeGenericDataStores(ZENTSequence<ZENTPoint2>(at[s], 1), ZENTSequence<std::uint32_t>(s, 1), 1);
    }
    store->placeRotatedGenericDataStores(ZENTSequence<ZENTPoint2>(ZENTPoint2(900, 1300), 1),
        ZENTSequence<std::uint32_t>(3u, 1), ZENTSequence<std::uint32_t>(8192u / 12, 1),
        ZENTSequence<ZENTPoint2>(ZENTPoint2(500, 256), 1), 1);
    return store;
}

void BM_ComposeFourScans(benchmark::State& state)
{
    installRegistry();
    auto store = makeStore();
    for (auto _ : state) {
        store->recompose();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2 * std::int64_t(tScanBytes));
}

void BM_ComposeFourScansMemcpy(benchmark::State& state)
{
    std::vector<char> from(2 * tScanBytes, 1);
    std::vector<char> into(2 * tScanBytes);
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), from.size());
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size()));
}

BENCHMARK(BM_ComposeFourScans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeFourScansMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_ComposeFourScans", "BM_ComposeFourScansMemcpy" },
});
