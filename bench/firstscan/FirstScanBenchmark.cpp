// The first scan as a whole, on a simulated card that downloads in the
// foreground on its test clock: the 1-D test map, 100 B-scans of 64 A-scans
// of 512 samples, three gates, a generic data store behind the board's
// listener.
// - BM_FirstScan: from the start of the scan (CScanState 2) to the filled
//   store: the C-scan client's requests (each after 20 ms of the card's
//   clock, about one B-scan) until the map ends the scan, and the end with
//   its gate C-scans. The counters split the time into the card making its
//   B-scans ("card"), the requests that download and place them ("requests")
//   and the request that ends the scan ("end"), each in seconds a scan. A
//   B-scan the card makes on demand inside a request's download (when the
//   clock has not triggered one yet), and the card's block DMA of a bank
//   into the common buffer, are the card's time, not the request's.
// - BM_ScanSampleBytesMemcpy: memcpy of the scan's sample bytes (100 x 64 x
//   512 x 2), in the same run, so that the ratio holds on a noisy machine.
// Making and releasing the store are left out of the time.
#include "../support/BenchRatios.h"
#include "../support/BenchSystemINI.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTException.h"
#include "ZENTFileMFC.h"
#include "ZENTGenericDataSourceListener.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQGates.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTCGState.h"

#include "SimBoard.h"
#include "SimBoardAcquisition.h"
#include "SimBoardRegistry.h"
#include "SimDriverCard.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t instance = 2;
constexpr std::int32_t card = 0;
constexpr std::uint32_t aScans = 64;
constexpr std::uint32_t samples = 512;
constexpr std::uint32_t lengthCells = 100;
constexpr std::uint32_t gates = 3;

constexpr std::int64_t scanSampleBytes()
{
    return std::int64_t(lengthCells) * aScans * samples * std::int64_t(sizeof(std::int16_t));
}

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
        // The scan's water-pump posts.
        registerClass<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    }
};

simboard::SimBoardAcquisition& acquisition()
{
    return zenttn::getCard(card)->getAcquisition();
}

// What the card itself has spent so far inside the driver's calls: B-scans
// made on demand and block DMA.
std::chrono::nanoseconds cardTimeInCalls()
{
    return acquisition().getOnDemandTime() + zenttn::getCard(card)->getBoard().getDmaTime();
}

// The instance's settings, the card and the board set up on it for the scan.
struct FirstScanBoard {
    BenchProgramEnvironment<BenchRegistry> environment;
    ZENTVQMasterState master;
    ZENTVQSharedState shared;
    ZENTVQGatesState gateSettings;
    ZENTVQTCGState tcg;
    ZENTVQCScanState cScanSettings;
    std::unique_ptr<ZENTTarnelBoard> board;

    // Stored, then told to the board, as a commit does.
    void commit(ZENTVQState& state, const ZENTVQSetting& setting)
    {
        state.setSetting(setting);
        board->accept(setting);
    }

    FirstScanBoard()
    {
        master.setInstanceSphereIndex(instance);
        master.setVersion(5, 1, 34);
        master.init();
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&shared), static_cast<ZENTVQState*>(&gateSettings),
                 static_cast<ZENTVQState*>(&tcg), static_cast<ZENTVQState*>(&cScanSettings) }) {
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
        acquisition().setTestClock(true);
        acquisition().setNoise(0);
        if (!zenttn::setBScansPerDownload(card, 16)) {
            std::abort();
        }

        board = std::make_unique<ZENTTarnelBoard>();
        board->setCardIndex(card);
        board->setInstanceIndex(instance);
        board->setUp();
        commit(shared, ZENTVQSetting(instance, 173, 6, samples)); // Range
        commit(shared, ZENTVQSetting(instance, 177, 2, 3000u)); // RepetitionRate
        for (std::uint32_t g = 0; g < ZENTTarnelBoard::gateCount; ++g) {
            const ZENTVQSetting active(instance, 2613 + 13 * std::int32_t(g), 1, g < gates);
            gateSettings.setSetting(active);
            board->applyGateSetting(active);
        }
        commit(shared, ZENTVQSetting(instance, 33, 1, std::int32_t(4))); // Device: the 1-D test map
        commit(cScanSettings, ZENTVQSetting(instance, 2971, 26, lengthCells)); // Length
        commit(cScanSettings, ZENTVQSetting(instance, 2972, 27, aScans)); // Height
        if (board->getNumberOfSamples() != samples || board->getPositionMap() == nullptr
            || board->getEnabledGateCount() != gates || board->getBScanCount() != lengthCells
            || board->getNumberOfAScansPerBScan() != aScans) {
            std::abort();
        }
    }
};

FirstScanBoard& firstScanBoard()
{
    static FirstScanBoard made;
    return made;
}

// The store the instance sphere makes for the scan, behind the listener.
struct ScanStore {
    ZENTVQGenericDataStore store;
    ZENTGenericDataSourceListener listener;

    explicit ScanStore(ZENTTarnelBoard& board)
    {
        store.setInstanceSpecifier(instance);
        store.setMemoryManager(&board.getMemoryManager());
        store.setNumberOfSamplesPerAScan(samples);
        store.setNumberOfAScansPerBScan(aScans);
        store.setNumberOfBScans(lengthCells);
        store.setDataExtentU(lengthCells);
        store.setNumberOfCScans(2 * gates);
        store.setDataExtentV(aScans);
        store.allocate();
        store.resizeBScans(lengthCells);
        listener.setAScanDataSink(&store);
        listener.setBScanDataSink(&store);
        listener.setCScanDataSink(&store);
        static_cast<ZENTGenericDataSource&>(board).setListener(&listener);
    }
};

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_FirstScan(benchmark::State& state)
{
    ZENTTarnelBoard& board = *firstScanBoard().board;
    const std::uint32_t client = static_cast<ZENTCScanDataSource&>(board).addClient();
    board.setCScanClientSuspended(client, false);
    const ZENTCScanParameter parameter(1, 0, 0, 0);
    ZENTCScan cScan(parameter);
    ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> changes;
    std::uint32_t changeCount = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration card {};
    Clock::duration requests {};
    Clock::duration end {};
    bool complete = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto scan = std::make_unique<ScanStore>(board);
        state.ResumeTiming();
        board.accept(ZENTVQSetting(instance, 2965, 1, std::int32_t(2))); // CScanState: scanning
        while (board.getIsScanning()) {
            const Clock::time_point start = Clock::now();
            acquisition().advance(20);
            const Clock::time_point made = Clock::now();
            const std::chrono::nanoseconds cardBefore = cardTimeInCalls();
            board.getCScan(client, parameter, &cScan, 0, &changes, &changeCount);
            const Clock::time_point served = Clock::now();
            const auto cardInCalls = std::chrono::duration_cast<Clock::duration>(cardTimeInCalls() - cardBefore);
            card += made - start + cardInCalls;
            (board.getIsScanning() ? requests : end) += served - made - cardInCalls;
        }
        board.accept(ZENTVQSetting(instance, 2965, 1, std::int32_t(7))); // CScanState: finished
        state.PauseTiming();
        complete = complete && scan->store.getBScanCount() == lengthCells
            && board.getFilledCellCount() == std::uint64_t(lengthCells) * aScans
            && scan->store.getNumberOfCScans() == 2 * gates;
        static_cast<ZENTGenericDataSource&>(board).setListener(nullptr);
        scan.reset();
        state.ResumeTiming();
    }
    if (!complete) {
        state.SkipWithError("a scan did not fill the store");
    }
    board.setCScanClientSuspended(client, true);
    board.removeCScanClient(client);
    const double scans = double(state.iterations());
    state.counters["card"] = seconds(card) / scans;
    state.counters["requests"] = seconds(requests) / scans;
    state.counters["end"] = seconds(end) / scans;
    state.SetBytesProcessed(state.iterations() * scanSampleBytes());
}
BENCHMARK(BM_FirstScan)->Unit(benchmark::kMillisecond);

void BM_ScanSampleBytesMemcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> from(std::size_t(scanSampleBytes()), 0x5A);
    std::vector<std::uint8_t> into(from.size());
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), from.size());
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * scanSampleBytes());
}
BENCHMARK(BM_ScanSampleBytesMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_FirstScan", "BM_ScanSampleBytesMemcpy" },
    { "BM_FirstScan", "BM_ScanSampleBytesMemcpy", "card" },
});
