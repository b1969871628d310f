// The simulated board's acquisition feeding a bank download: a bank of 32
// B-scans, each of 64 A-scans of 2048 samples with the virtual test piece's
// echoes and noise, 8 gate words per A-scan and CRC words, made by forced
// triggers and downloaded by the data collection library in the foreground
// (trigger to DC_GetRawScan). Beside it the triggers alone (the generator's
// share) and memcpy of the same bytes out of the board's memory, in the same
// run, so that the ratios hold on a noisy machine.

#include "SimBoardRegistry.h"
#include "ZENTDataCollection.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kSlots = 64;
constexpr std::uint32_t kSamples = 2048;
constexpr std::uint32_t kGates = 8;
constexpr std::uint32_t kBScans = 32;

simboard::SimDriverCard& card()
{
    static simboard::SimDriverCard* const made = [] {
        simboard::SimBoardConfig config;
        config.windowSize = 48u << 20;
        config.commonBufferSize = 256u << 10;
        simboard::SimBoardRegistry::getInstance().configure({ config });
        simboard::SimDriverCard* c = zenttn::getCard(0);
        simboard::SimDriverState state;
        state.samples = kSamples;
        state.aScansPerBScan = kSlots;
        state.bScansPerBank = kBScans;
        state.registerPresent = false;
        for (unsigned g = 0; g < kGates; ++g) {
            simboard::SimGateRecord& words = state.gates[g];
            words[simboard::gateword::active] = 1;
            words[simboard::gateword::start] = 40 + 200 * g;
            words[simboard::gateword::end] = 240 + 200 * g;
            words[simboard::gateword::threshold] = 300;
            words[simboard::gateword::amplitudePeak] = 15;
            words[simboard::gateword::depthPeak] = 15;
        }
        if (c == nullptr || !c->reset(state) || !zenttn::readyHardware(0))
            std::abort();
        c->getAcquisition().setTestClock(true);
        const DCConfiguration configuration = zenttn::makeDataCollectionConfiguration(1, false);
        if (!DC_CollectInitialise(&configuration) || !DC_AllocCardMemoryPools(0, 0))
            std::abort();
        return c;
    }();
    return *made;
}

void trigger()
{
    for (std::uint32_t b = 0; b < kBScans; ++b)
        TN_SetForceBScanTrigger(0);
}

void BM_TriggerToRawScan(benchmark::State& state)
{
    simboard::SimDriverCard& c = card();
    RawScan record {};
    if (!RawScan_InitialiseRawScan(&record))
        std::abort();
    for (auto _ : state) {
        trigger();
        if (!DC_GetRawScan(0, &record) || record.bScanCount != kBScans)
            state.SkipWithError("download failed");
        DC_FreeRawScanData(&record, 0);
    }
    RawScan_UninitialiseRawScan(&record);
    const auto& layout = c.getBanks().getLayout();
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * kBScans * (layout.getAScanBlockSize() + layout.getGateBlockSize())));
}
BENCHMARK(BM_TriggerToRawScan)->Unit(benchmark::kMillisecond);

void BM_TriggersAlone(benchmark::State& state)
{
    simboard::SimDriverCard& c = card();
    for (auto _ : state) {
        trigger();
        c.getBanks().acknowledge(); // the full bank was handed over: take it back
    }
    const auto& layout = c.getBanks().getLayout();
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * kBScans * (layout.getAScanBlockSize() + layout.getGateBlockSize())));
}
BENCHMARK(BM_TriggersAlone)->Unit(benchmark::kMillisecond);

void BM_SameBytesMemcpy(benchmark::State& state)
{
    simboard::SimDriverCard& c = card();
    auto& banks = c.getBanks();
    const std::uint64_t aBytes = static_cast<std::uint64_t>(kBScans) * banks.getLayout().getAScanBlockSize();
    const std::uint64_t gBytes = static_cast<std::uint64_t>(kBScans) * banks.getLayout().getGateBlockSize();
    const std::uint8_t* window = c.getBoard().getWindow();
    std::vector<std::uint8_t> destination(aBytes + gBytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), window + banks.getAScanDataAddress(0), aBytes);
        std::memcpy(destination.data() + aBytes, window + banks.getGateDataAddress(0), gBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (aBytes + gBytes)));
}
BENCHMARK(BM_SameBytesMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
