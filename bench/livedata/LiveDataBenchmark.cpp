// The board's live data path, once per record, on a simulated card that
// downloads in the foreground: a record of one B-scan of 64 A-scans of 512
// samples with all 8 gates enabled (8 gate words per A-scan).
// - BM_PullAndGetBScan: a B-scan client's request that pulls (forced
//   trigger, sampled poll, download through the data collection and raw
//   scan libraries) and copies the B-scan out, with the profile of its gate;
// - BM_GetBScan: the request alone, served from the record it holds;
// - BM_RecordBytesMemcpy: memcpy of the record's bytes (samples and gate
//   words), and BM_BScanBytesMemcpy of the B-scan's samples alone, in the
//   same run, so that the ratios hold on a noisy machine.
// The simulated card's own work (making the B-scan on the trigger) is part
// of the pull.
#include "../support/BenchRatios.h"
#include "../support/BenchSystemINI.h"
#include "ZENTBScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTException.h"
#include "ZENTFileMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQGates.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTCGState.h"

#include "SimBoardRegistry.h"
#include "WinShellFolders.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t instance = 2;
constexpr std::int32_t card = 0;
constexpr std::uint32_t aScans = 64;
constexpr std::uint32_t samples = 512;
constexpr std::uint32_t gates = 8;
constexpr std::int64_t recordBytes
    = std::int64_t(aScans) * samples * sizeof(std::int16_t) + std::int64_t(aScans) * gates * sizeof(std::uint32_t);

class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>();
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTFile, ZENTFileMFC>();
        // The Gates state's gating scheme.
        registerClass<ZENTVQConfigurableGates, ZENTVQGates>();
    }
};

// The instance's Shared, Gates, TCG and C-scan settings, the card and the board set
// up on it with 512 samples and every gate enabled.
struct LiveBoard {
    BenchProgramEnvironment<BenchRegistry> environment;
    ZENTVQMasterState master;
    ZENTVQSharedState shared;
    ZENTVQGatesState gateSettings;
    ZENTVQTCGState tcg;
    ZENTVQCScanState cScan;
    std::unique_ptr<ZENTTarnelBoard> board;

    LiveBoard()
    {
        master.setInstanceSphereIndex(instance);
        master.setVersion(5, 1, 34);
        master.init();
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&shared), static_cast<ZENTVQState*>(&gateSettings),
                 static_cast<ZENTVQState*>(&tcg) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&master);
            state->init();
        }
        shared.setSetting(ZENTVQSetting(instance, 4, 4, 100.0)); // SampleFrequency, MHz

        simboard::SimBoardRegistry::getInstance().configure({ simboard::SimBoardConfig {} });
        simboard::SimDriverState state;
        state.registerPresent = false;
        if (!zenttn::readyHardware(card) || !zenttn::getCard(card)->reset(state)) {
            std::abort();
        }
        zenttn::getCard(card)->getAcquisition().setTestClock(true);

        board = std::make_unique<ZENTTarnelBoard>();
        board->setCardIndex(card);
        board->setInstanceIndex(instance);
        board->setUp();
        board->accept(ZENTVQSetting(instance, 173, 6, samples)); // Range
        for (std::int32_t g = 0; g < std::int32_t(gates); ++g) {
            board->applyGateSetting(ZENTVQSetting(instance, 2613 + 13 * g, 1, true));
        }
        if (board->getNumberOfSamples() != samples || board->getEnabledGateCount() != gates) {
            std::abort();
        }
    }
};

LiveBoard& liveBoard()
{
    static LiveBoard made;
    return made;
}

std::uint32_t activeClient(ZENTTarnelBoard& board, bool cScan)
{
    if (cScan) {
        const std::uint32_t handle = static_cast<ZENTCScanDataSource&>(board).addClient();
        board.setCScanClientSuspended(handle, false);
        return handle;
    }
    const std::uint32_t handle = static_cast<ZENTBScanDataSource&>(board).addClient();
    board.setBScanClientSuspended(handle, false);
    return handle;
}

void BM_PullAndGetBScan(benchmark::State& state)
{
    ZENTTarnelBoard& board = *liveBoard().board;
    const std::uint32_t client = activeClient(board, false);
    ZENTBScan bScan(true);
    ZENTSequence<std::int32_t> profile;
    std::int32_t average = 0;
    const std::uint64_t before = zenttn::getCard(card)->getAcquisition().getBScanCount();
    for (auto _ : state) {
        // The client was served by the last request: this one pulls.
        board.getBScan(client, 0, &bScan, &profile, &average);
        benchmark::DoNotOptimize(bScan.getSamples16());
    }
    if (zenttn::getCard(card)->getAcquisition().getBScanCount() - before != std::uint64_t(state.iterations())
        || bScan.getNumberOfAScans() != aScans) {
        state.SkipWithError("a request did not pull a whole record");
    }
    board.setBScanClientSuspended(client, true);
    state.SetBytesProcessed(state.iterations() * recordBytes);
}
BENCHMARK(BM_PullAndGetBScan)->Unit(benchmark::kMicrosecond);

void BM_GetBScan(benchmark::State& state)
{
    ZENTTarnelBoard& board = *liveBoard().board;
    const std::uint32_t client = activeClient(board, false);
    ZENTBScan bScan(true);
    ZENTSequence<std::int32_t> profile;
    std::int32_t average = 0;
    board.getBScan(client, 0, &bScan, &profile, &average); // a record to serve
    // An active C-scan client leads the pulls: the B-scan requests only read.
    const std::uint32_t leader = activeClient(board, true);
    const std::uint64_t before = zenttn::getCard(card)->getAcquisition().getBScanCount();
    for (auto _ : state) {
        board.getBScan(client, 0, &bScan, &profile, &average);
        benchmark::DoNotOptimize(bScan.getSamples16());
    }
    if (zenttn::getCard(card)->getAcquisition().getBScanCount() != before || bScan.getNumberOfAScans() != aScans) {
        state.SkipWithError("the requests were not served from the record held");
    }
    board.setCScanClientSuspended(leader, true);
    board.setBScanClientSuspended(client, true);
    state.SetBytesProcessed(state.iterations() * recordBytes);
}
BENCHMARK(BM_GetBScan)->Unit(benchmark::kMicrosecond);

void BM_RecordBytesMemcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> from(std::size_t(recordBytes), 0x5A);
    std::vector<std::uint8_t> into(from.size());
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), from.size());
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * recordBytes);
}
BENCHMARK(BM_RecordBytesMemcpy)->Unit(benchmark::kMicrosecond);

// The B-scan's sample bytes alone, what getBScan hands out.
void BM_BScanBytesMemcpy(benchmark::State& state)
{
    constexpr std::size_t bytes = std::size_t(aScans) * samples * sizeof(std::int16_t);
    std::vector<std::uint8_t> from(bytes, 0x5A);
    std::vector<std::uint8_t> into(bytes);
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), bytes);
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}
BENCHMARK(BM_BScanBytesMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_PullAndGetBScan", "BM_RecordBytesMemcpy" },
    { "BM_GetBScan", "BM_RecordBytesMemcpy" },
    { "BM_GetBScan", "BM_BScanBytesMemcpy" },
});
