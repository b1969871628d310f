// The board's C-scan path while a scan runs, once per record, on a simulated
// card that downloads in the foreground, with the 1-D test position map and
// the data store behind the generic listener: records of 10 B-scans of 64
// A-scans of 512 samples, 3 or 8 gates enabled, max-peak on or off.
// - BM_CScanPathPerRecord: the leader's request: the held record's A-scans
//   handed to the store (without copying), its gate words kept (with the
//   max-peak test when on), the next record downloaded through the data
//   collection and raw scan libraries and mapped, and the C-scan's cells
//   filled at the map's indices, one raw scan library call per B-scan;
// - BM_RecordBytesMemcpy: memcpy of a record's A-scan and gate-word bytes,
//   in the same run, so that the ratios hold on a noisy machine.
// The simulated card's own work (making the B-scans on the triggers) and
// the restart of the scan when the image is full are left out of the time.
// The card's block DMA of a bank into the common buffer runs inside the
// download and stays in the time; the counter "card" gives it (with any
// B-scan made on demand) in seconds a record, and the ratios are printed
// with and without it.
#include "../support/BenchRatios.h"
#include "../support/BenchSystemINI.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTBScan.h"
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
#include "ZENTVQBScanUVIndicesMap.h"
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
#include "WinShellFolders.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
constexpr std::uint32_t bScansPerRecord = 10;
// The image: ten records; the scan starts again when it is full.
constexpr std::uint32_t lengthCells = 10 * bScansPerRecord;

std::int64_t recordBytes(std::uint32_t gates)
{
    return std::int64_t(bScansPerRecord) * aScans * (samples * sizeof(std::int16_t) + gates * sizeof(std::uint32_t));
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

// The instance's settings, the card, the board set up on it with 512
// samples, the 1-D test map, and the data store behind the listener.
struct ScanningBoard {
    BenchProgramEnvironment<BenchRegistry> environment;
    ZENTVQMasterState master;
    ZENTVQSharedState shared;
    ZENTVQGatesState gateSettings;
    ZENTVQTCGState tcg;
    ZENTVQCScanState cScanSettings;
    // Made once the class factory is set.
    std::unique_ptr<ZENTVQGenericDataStore> storeMade;
    ZENTGenericDataSourceListener listener;
    std::unique_ptr<ZENTTarnelBoard> board;

    ScanningBoard()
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
        shared.setSetting(ZENTVQSetting(instance, 33, 1, 4u)); // Device: the 1-D test map
        cScanSettings.setSetting(ZENTVQSetting(instance, 2971, 26, lengthCells)); // Length
        cScanSettings.setSetting(ZENTVQSetting(instance, 2972, 27, aScans)); // Height

        simboard::SimBoardRegistry::getInstance().configure({ simboard::SimBoardConfig {} });
        simboard::SimDriverState state;
        state.registerPresent = false;
        if (!zenttn::readyHardware(card) || !zenttn::getCard(card)->reset(state)) {
            std::abort();
        }
        zenttn::getCard(card)->getAcquisition().setTestClock(true);
        // A bank holds a whole record.
        if (!zenttn::setBScansPerDownload(card, bScansPerRecord)) {
            std::abort();
        }

        board = std::make_unique<ZENTTarnelBoard>();
        board->setCardIndex(card);
        board->setInstanceIndex(instance);
        board->setUp();
        board->accept(ZENTVQSetting(instance, 173, 6, samples)); // Range
        board->accept(ZENTVQSetting(instance, 33, 1, 4u));
        if (board->getNumberOfSamples() != samples || board->getPositionMap() == nullptr) {
            std::abort();
        }

        storeMade = std::make_unique<ZENTVQGenericDataStore>();
        ZENTVQGenericDataStore& store = *storeMade;
        store.setNumberOfSamplesPerAScan(samples);
        store.setNumberOfAScansPerBScan(aScans);
        store.setNumberOfBScans(lengthCells);
        store.setMemoryManager(&board->getMemoryManager());
        listener.setAScanDataSink(&store);
        listener.setBScanDataSink(&store);
        listener.setCScanDataSink(&store);
        static_cast<ZENTGenericDataSource&>(*board).setListener(&listener);
    }

    // Gates 0 to gates - 1 on, the rest off; max-peak on or off.
    void configure(std::uint32_t gates, bool maxPeak)
    {
        for (std::uint32_t g = 0; g < ZENTTarnelBoard::gateCount; ++g) {
            board->applyGateSetting(ZENTVQSetting(instance, 2613 + 13 * std::int32_t(g), 1, g < gates));
        }
        board->accept(ZENTVQSetting(instance, 2976, 1, maxPeak)); // MaxPeakOverwrite
        if (board->getEnabledGateCount() != gates || board->getIsOverwriteAlways() == maxPeak) {
            std::abort();
        }
    }

    // A new scan over an empty store: every A-scan block held goes back.
    void startScan()
    {
        ZENTVQGenericDataStore& store = *storeMade;
        if (board->getIsScanning()) {
            board->accept(ZENTVQSetting(instance, 2965, 1, 7u));
        }
        store.releaseAll();
        store.allocate();
        for (std::uint32_t u = 0; u < lengthCells; ++u) {
            ZENTBScan* bScan = nullptr;
            store.getBScanForWriting(u, &bScan);
        }
        board->accept(ZENTVQSetting(instance, 2965, 1, 2u));
    }

    void stopScan()
    {
        board->accept(ZENTVQSetting(instance, 2965, 1, 7u));
        storeMade->releaseAll();
    }
};

ScanningBoard& scanningBoard()
{
    static ScanningBoard made;
    return made;
}

// What the card itself has spent so far inside the driver's calls: block
// DMA and B-scans made on demand.
std::chrono::nanoseconds cardTimeInCalls()
{
    simboard::SimDriverCard& driverCard = *zenttn::getCard(card);
    return driverCard.getBoard().getDmaTime() + driverCard.getAcquisition().getOnDemandTime();
}

void trigger(std::uint32_t bScans)
{
    for (std::uint32_t b = 0; b < bScans; ++b) {
        zenttn::getCard(card)->getAcquisition().forceTrigger();
    }
}

void BM_CScanPathPerRecord(benchmark::State& state)
{
    const auto gates = std::uint32_t(state.range(0));
    const bool maxPeak = state.range(1) != 0;
    ScanningBoard& scanning = scanningBoard();
    ZENTTarnelBoard& board = *scanning.board;
    scanning.configure(gates, maxPeak);
    const std::uint32_t client = static_cast<ZENTCScanDataSource&>(board).addClient();
    board.setCScanClientSuspended(client, false);
    const ZENTCScanParameter parameter(0, 0, 0, 0);
    ZENTCScan cScan(parameter);
    ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> changes;
    std::uint32_t changeCount = 0;
    std::uint64_t cells = 0;
    // A scan whose client leads and holds a record.
    auto restart = [&] {
        scanning.startScan();
        board.getCScan(client, parameter, &cScan, 0, &changes, &changeCount);
        trigger(bScansPerRecord);
        board.getCScan(client, parameter, &cScan, 0, &changes, &changeCount);
    };
    restart();
    std::uint32_t records = 1;
    std::chrono::nanoseconds cardTime {};
    for (auto _ : state) {
        state.PauseTiming();
        if (records + 1 >= lengthCells / bScansPerRecord) {
            restart();
            records = 1;
        }
        trigger(bScansPerRecord);
        const std::chrono::nanoseconds cardBefore = cardTimeInCalls();
        state.ResumeTiming();
        board.getCScan(client, parameter, &cScan, 0, &changes, &changeCount);
        cardTime += cardTimeInCalls() - cardBefore;
        cells += changeCount;
        ++records;
    }
    if (cells != std::uint64_t(state.iterations()) * bScansPerRecord * aScans) {
        state.SkipWithError("a request did not fill a whole record's cells");
    }
    scanning.stopScan();
    board.setCScanClientSuspended(client, true);
    board.removeCScanClient(client);
    state.counters["card"] = std::chrono::duration<double>(cardTime).count() / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * recordBytes(gates));
}
BENCHMARK(BM_CScanPathPerRecord)
    ->ArgNames({ "gates", "maxpeak" })
    ->Args({ 3, 0 })
    ->Args({ 3, 1 })
    ->Args({ 8, 0 })
    ->Args({ 8, 1 })
    ->Unit(benchmark::kMicrosecond);

void BM_RecordBytesMemcpy(benchmark::State& state)
{
    const std::int64_t bytes = recordBytes(std::uint32_t(state.range(0)));
    std::vector<std::uint8_t> from(std::size_t(bytes), 0x5A);
    std::vector<std::uint8_t> into(from.size());
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), from.size());
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RecordBytesMemcpy)->ArgName("gates")->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_CScanPathPerRecord/gates:3/maxpeak:0", "BM_RecordBytesMemcpy/gates:3" },
    { "BM_CScanPathPerRecord/gates:3/maxpeak:1", "BM_RecordBytesMemcpy/gates:3" },
    { "BM_CScanPathPerRecord/gates:8/maxpeak:0", "BM_RecordBytesMemcpy/gates:8" },
    { "BM_CScanPathPerRecord/gates:8/maxpeak:1", "BM_RecordBytesMemcpy/gates:8" },
    { "BM_CScanPathPerRecord/gates:3/maxpeak:0", "BM_RecordBytesMemcpy/gates:3", "card" },
    { "BM_CScanPathPerRecord/gates:3/maxpeak:1", "BM_RecordBytesMemcpy/gates:3", "card" },
    { "BM_CScanPathPerRecord/gates:8/maxpeak:0", "BM_RecordBytesMemcpy/gates:8", "card" },
    { "BM_CScanPathPerRecord/gates:8/maxpeak:1", "BM_RecordBytesMemcpy/gates:8", "card" },
});
