// C-scan sets added to a T-scan set-up of the program, started in-process
// on the headless display, from three C-scan files of 1000 x 1000 cells
// (an amplitude and a time-of-flight C-scan of gate 1 each, 1 mm pitch both
// ways), written first by the program's serialiser:
// - BM_AddThreeSetsFromFiles: the sphere's load of the files the file
//   selector returns (answered by script): each file read, its store
//   resampled onto the T-scan's cells of 1 mm, placed beside the previous
//   set, made a group of its own and composed into the T-scan, its settings
//   kept in the set's sub-states. The sets are removed again outside the
//   timing. The load's 100 MB reserve and the wait that gives it back are
//   the caller's (the LoadCScanSet reaction) and are not timed.
// - BM_LoadSetFilesThroughFactory: the same three files read through the
//   serialiser factory alone, with the same mask, into master states and
//   stores of their own: the reference.
#include "../support/BenchProgram.h"
#include "../support/BenchRatios.h"
#include "CScanSetFileSupport.h"

#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQUniversalDataStore.h"

#include "WinFileDialog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t files = 3;
constexpr std::uint32_t side = 1000; // cells each way: three side by side stay within a canvas's most cells
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitMetres = 7;
// The T-scan's pitches, spans and the step from one set to the next.
constexpr std::int32_t indexIncrementU = 24097;
constexpr std::int32_t indexIncrementV = 24098;
// What the sets' files are read with.
constexpr std::uint32_t setFileMask = ZENTVQIFDSerialiserFactory::FileContentSettings
    | ZENTVQIFDSerialiserFactory::FileContentCScan | ZENTVQIFDSerialiserFactory::FileContentABCScan;
// The reference's master state: an instance of its own.
constexpr std::int32_t referenceInstance = 92;

struct Scene {
    benchprogram::Program program;
    ZENTVQInstanceSphere* instance = nullptr;
    ZENTVQTScanSphere* sphere = nullptr;
    std::vector<std::string> names;
    std::vector<ZENTString> paths;

    Scene()
    {
        instance = &program.open(ZENTVQAppSphere::indexNewTScan);
        sphere = dynamic_cast<ZENTVQTScanSphere*>(instance->getSphere(ZENTVQInstanceSphere::kindTScan, 0));
        if (sphere == nullptr || instance->getUniversalDataStore() == nullptr) {
            benchprogram::fail("New T-scan made no T-scan sphere over a universal store");
        }
        try {
            for (std::uint32_t f = 0; f < files; ++f) {
                names.push_back("set" + std::to_string(f) + ".cscan.tif");
                paths.push_back(ZENTString(program.drive(names.back())));
                CScanSetFile::write(paths.back(), side, side, 1.0, f);
            }
            // Cells of 1 mm, a canvas of three sets side by side, each set
            // placed 1 m right of the one before.
            negotiate(ZENTVQTScanSphere::indexPitchU, unitMillimetres, 1.0);
            negotiate(ZENTVQTScanSphere::indexPitchV, unitMillimetres, 1.0);
            negotiate(ZENTVQTScanSphere::indexSpanU, unitMetres, double(files * side) / 1000.0);
            negotiate(ZENTVQTScanSphere::indexSpanV, unitMetres, double(side) / 1000.0);
            negotiate(indexIncrementU, unitMillimetres, double(side));
            negotiate(indexIncrementV, unitMillimetres, 0.0);
        } catch (ZENTException* e) {
            benchprogram::Program::failWith("the T-scan cannot be set up", e);
        }
        program.pumpFor(std::chrono::milliseconds(200));
    }

    void negotiate(std::int32_t index, std::int32_t unit, double value)
    {
        ZENTVQSetting result;
        const ZENTVQSetting wanted(instance->getInstanceSphereIndex(), index, unit, value);
        if (!sphere->getNegotiator()->negotiate(wanted, result) || result.convert(unit, false).getDouble() != value) {
            benchprogram::fail("T-scan setting " + std::to_string(index) + " is not taken");
        }
    }

    std::uint32_t sets() const { return instance->getUniversalDataStore()->getNumberOfGenericDataStores(); }

    // The operator picks the three files in the next file selector.
    void chooseFiles()
    {
        outside::win::FileDialogAnswer answer;
        answer.result = outside::win::idOk;
        answer.folder = program.driveFolder();
        answer.names = names;
        outside::win::headless::scriptFileDialogAnswer(answer);
    }

    void removeAllSets()
    {
        while (sets() != 0) {
            sphere->removeCScanSet();
        }
        program.pumpFor(std::chrono::milliseconds(50));
    }
};

Scene* scene = nullptr;

void BM_AddThreeSetsFromFiles(benchmark::State& state)
{
    Scene& s = *scene;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            s.removeAllSets();
            s.chooseFiles();
            state.ResumeTiming();
            s.sphere->loadCScanSetFiles();
            if (s.sets() != files) {
                state.SkipWithError("the files did not all become sets");
                break;
            }
        }
    } catch (ZENTException* e) {
        benchprogram::skipWith(state, e);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * files * side * side);
}
BENCHMARK(BM_AddThreeSetsFromFiles)->Unit(benchmark::kMillisecond);

void BM_LoadSetFilesThroughFactory(benchmark::State& state)
{
    Scene& s = *scene;
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(referenceInstance);
    master.setVersion(5, 1, 34);
    master.init();
    std::vector<std::uint8_t> present(
        std::size_t(ZENTVQMasterState::firstIndex) + ZENTVQSetting::NameStore::entryCount);
    try {
        for (auto _ : state) {
            for (const ZENTString& path : s.paths) {
                std::fill(present.begin(), present.end(), std::uint8_t(0));
                ZENTVQStoreManager manager;
                manager.setMasterState(&master);
                manager.setSettingsInterfaceParameter(present.data());
                ZENTVQIFDSerialiserFactory factory;
                factory.setMasterState(&master);
                factory.setStoreManager(&manager);
                factory.setFileContentFlags(setFileMask);
                ZENTFileTiffTagStream stream;
                stream.setFileName(path);
                const bool read = ZENTIFDSerialiser::load(stream, factory, setFileMask);
                manager.setSettingsInterfaceParameter(nullptr);
                std::unique_ptr<ZENTVQGenericDataStore> store(
                    manager.hasGenericDataStore() ? manager.getGenericDataStore() : nullptr);
                if (!read || store == nullptr || store->getNumberOfCScans() != 2) {
                    state.SkipWithError("a file did not load");
                    break;
                }
            }
        }
    } catch (ZENTException* e) {
        benchprogram::skipWith(state, e);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * files * side * side);
}
BENCHMARK(BM_LoadSetFilesThroughFactory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    scene = new Scene;
    const int result
        = benchratios::run(argc, argv, { { "BM_AddThreeSetsFromFiles", "BM_LoadSetFilesThroughFactory" } });
    scene->removeAllSets();
    delete scene;
    return result;
}
