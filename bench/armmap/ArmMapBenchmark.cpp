// The measuring arm's position map placing one raw scan record while no
// scan runs (no pairing checks): 100 B-scans of 64 elements, each paired
// with the next coordinate of the simulated arm over a flat stock part of
// 1 mm quads, every element intersected with the part by the mapping
// library's search and its A-scan placed at its cell.
// - BM_ArmMapRecord: the map's setRawScan of the record; the arm's 100
//   readings are queued before each run, outside the time.
// - BM_RecordSampleBytesMemcpy: memcpy of the record's sample bytes
//   (100 x 64 x 512 x 2), in the same run, so that the ratio holds on a
//   noisy machine.
#include "../support/BenchSystemINI.h"
#include "RawScanTestRecord.h"
#include "RectMesh.h"
#include "TwoDimensional.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFaroArmTesting.h"
#include "ZENTFileMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQArmMapServicesImpl.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQFaroArmUVIndicesMap.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSharedState.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "OutsidePath.h"
#include "SimBoardAcquisition.h"
#include "SimBoardRegistry.h"
#include "WinShellFolders.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t instance = 2;
constexpr std::int32_t card = 0;
constexpr std::uint32_t elements = 64;
constexpr std::uint32_t bScans = 100;
constexpr std::uint32_t samples = 512;
constexpr double quad = 1.0; // millimetres

constexpr std::int64_t recordSampleBytes()
{
    return std::int64_t(bScans) * elements * samples * std::int64_t(sizeof(std::int16_t));
}

class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>();
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTFile, ZENTFileMFC>();
        registerClass<ZENTINIFile, ZENTINIFile>();
        registerClass<ZENTSystemInfo, ZENTSystemInfoMFC>();
        registerClass<ZENTMessageBox, ZENTMessageBoxMFC>();
        registerClass<ZENTSleeper, ZENTSleeperMFC>();
        registerClass<ZENTDebugger, ZENTDebuggerMFC>();
        registerClass<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        registerClass<ZENTVQArmMapServices, ZENTVQArmMapServicesImpl>();
    }
};

// A plate of 200 x 100 quads of 1 mm and a probe of 64 elements 1 mm apart
// across it, in one configuration file in a temporary folder.
std::string writeConfiguration()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "winvq-armmap-bench";
    std::filesystem::create_directories(folder);
    ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh mesh;
    ZENT::Geometry::TwoDimensional::Vector<double> size;
    size.setdU(200 * quad);
    size.setdV(100 * quad);
    if (!mesh.setAsPlane(size, quad, false, 1000)) {
        std::abort();
    }
    mesh.save((folder / "plate.quads").c_str());
    std::ofstream(folder / "scan.ini") << "[PositionCapture]\nDevice=arm\n[Probe]\nApertureSize=1\nNumberOfElements="
                                       << elements << "\nElementPitch=1.0\n"
                                       << "[ArmLocalTipToActiveLocalCentre]\nRotationAngleZ=90\nRotationAngleY=0\n"
                                          "RotationAngleX=180\nTranslationZ=0\nTranslationY=0\nTranslationX=0\n"
                                       << "[ProbeThresholds]\nMaximumDistance=30.0\nMinimumAngle=45\n"
                                       << "[QuadFile1]\nName=plate.quads\n"
                                       << "[TwoD]\nUAxisStart=0\nUAxisSize=0\nVAxisStart=0\nVAxisSize=0\n"
                                          "FlipUAxis=FALSE\nFlipVAxis=FALSE\n";
    return outside::path::toDriveForm(folder.string()) + "\\scan.ini";
}

// The instance's settings, the card with its board, and the arm map the
// board made for Device 1, its arm answering every pulse at the board's time.
struct ArmMapBench {
    BenchProgramEnvironment<BenchRegistry> environment;
    ZENTVQMasterState master;
    ZENTVQSharedState shared;
    ZENTVQCScanState cScanSettings;
    ZENTString configuration;
    std::unique_ptr<ZENTTarnelBoard> board;
    ZENTVQFaroArmUVIndicesMap* map = nullptr;
    std::unique_ptr<RawScanTestRecord> record;
    std::uint32_t stamp = 1000000;

    void commit(ZENTVQState& state, const ZENTVQSetting& setting)
    {
        state.setSetting(setting);
        board->accept(setting);
    }

    ArmMapBench()
    {
        master.setInstanceSphereIndex(instance);
        master.setVersion(5, 1, 34);
        master.init();
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&shared), static_cast<ZENTVQState*>(&cScanSettings) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&master);
            state->init();
        }
        shared.setSetting(ZENTVQSetting(instance, 4, 4, 100.0)); // SampleFrequency, MHz
        shared.setSetting(ZENTVQSetting(instance, 9, 34, elements)); // NumberArrayElementsAbsolute
        shared.setSetting(ZENTVQSetting(instance, 41, 34, elements)); // NumberArrayElements
        configuration = ZENTString(writeConfiguration());
        shared.setSetting(ZENTVQSetting(instance, 34, 1, &configuration)); // ConfigIniFile

        simboard::SimBoardRegistry::getInstance().configure({ simboard::SimBoardConfig {} });
        simboard::SimDriverState state;
        state.registerPresent = false;
        if (!zenttn::readyHardware(card) || !zenttn::getCard(card)->reset(state)) {
            std::abort();
        }
        simboard::SimBoardAcquisition& acquisition = zenttn::getCard(card)->getAcquisition();
        acquisition.setTestClock(true);
        acquisition.setNoise(0);
        acquisition.setPulseHook([](unsigned, std::int32_t, std::uint64_t microseconds) {
            return zentfaroarm::stepAt(std::uint32_t(microseconds / 10));
        });
        // The path: the probe's centre 0.5 mm further along U a reading,
        // 20 mm above the plate, its elements across V.
        std::vector<zentfaroarm::ArmReading> path(bScans);
        for (std::uint32_t k = 0; k < bScans; ++k) {
            path[k].position[0] = 40.0 + 0.5 * double(k);
            path[k].position[1] = 50.0;
            path[k].position[2] = 20.0;
        }
        zentfaroarm::setReadingPeriod(std::chrono::microseconds(0));
        zentfaroarm::setScript(path, true);

        board = std::make_unique<ZENTTarnelBoard>();
        board->setCardIndex(card);
        board->setInstanceIndex(instance);
        board->setUp();
        commit(shared, ZENTVQSetting(instance, 173, 6, samples)); // Range
        commit(shared, ZENTVQSetting(instance, 177, 2, 15000u)); // RepetitionRate
        commit(cScanSettings, ZENTVQSetting(instance, 2971, 26, 200u)); // Length
        commit(cScanSettings, ZENTVQSetting(instance, 2972, 27, 100u)); // Height
        commit(shared, ZENTVQSetting(instance, 33, 1, std::int32_t(1))); // Device: the arm
        map = dynamic_cast<ZENTVQFaroArmUVIndicesMap*>(board->getPositionMap());
        if (map == nullptr || map->getNumberOfElements() != elements) {
            std::abort();
        }

        RawScanTestLayout layout;
        layout.aScans = elements;
        layout.aScanBScans = bScans;
        layout.bScans = bScans;
        layout.samples = samples;
        layout.card = card;
        record = std::make_unique<RawScanTestRecord>(layout);
        if (!record->built()) {
            std::abort();
        }
        for (std::uint32_t b = 0; b < bScans; ++b) {
            record->setTrailerWord(b, 4, b + 1);
            record->setTrailerWord(b, 5, b + 1);
        }
    }

    // The arm's readings for the record's B-scans, one per pulse period.
    void queueCoordinates()
    {
        for (std::uint32_t b = 0; b < bScans; ++b) {
            stamp += 667;
            if (!zentfaroarm::stepAt(stamp)) {
                std::abort();
            }
        }
    }
};

ArmMapBench& armMapBench()
{
    static ArmMapBench made;
    return made;
}

void BM_ArmMapRecord(benchmark::State& state)
{
    ArmMapBench& bench = armMapBench();
    std::uint64_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.queueCoordinates();
        state.ResumeTiming();
        bench.map->setRawScan(bench.record->record());
        placed = bench.map->getNumberOfUVIndices();
    }
    // Every element of every B-scan lands on the plate.
    if (placed != std::uint64_t(bScans) * elements) {
        state.SkipWithError("not every element was placed");
    }
    state.counters["placed"] = double(placed);
    state.SetBytesProcessed(state.iterations() * recordSampleBytes());
}
BENCHMARK(BM_ArmMapRecord)->Unit(benchmark::kMillisecond);

void BM_RecordSampleBytesMemcpy(benchmark::State& state)
{
    std::vector<char> from(std::size_t(recordSampleBytes()), 1);
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * recordSampleBytes());
}
BENCHMARK(BM_RecordSampleBytesMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
