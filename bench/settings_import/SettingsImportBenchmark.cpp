// The import of a whole settings file (".vq2", every block the instance's
// spheres hold) into a running C-scan set-up of the program, started
// in-process on the headless display and the simulated board:
// - BM_ImportSettingsFile: the instance's import with its load mask: the
//   file read into the master state, then every loaded setting negotiated
//   through the negotiator of the sphere that holds it, with the settings
//   that go first, the view resets and the gate rule. The messages the
//   import posts are delivered outside the timing.
// - BM_ReadSettingsFileThroughFactory: the same file read through the
//   serialiser factory alone into a master state of its own, with a load
//   mask, in the same run: the reference.
// The file is the one the instance writes of its own settings.
#include "../support/BenchProgram.h"
#include "../support/BenchRatios.h"

#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStoreManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The reference's master state: an instance of its own.
constexpr std::int32_t referenceInstance = 90;

struct Scene {
    benchprogram::Program program;
    ZENTVQInstanceSphere* instance = nullptr;
    ZENTString file;
    std::uintmax_t fileBytes = 0;

    Scene()
    {
        instance = &program.open(ZENTVQAppSphere::indexNewCScan);
        if (instance->getInstanceMode() != 1) {
            benchprogram::fail("New C-scan did not open a live set-up");
        }
        file = ZENTString(program.drive("settings.vq2"));
        try {
            instance->saveSettingsFile(file, ZENTVQIFDSerialiserFactory::FileContentSettings, false);
        } catch (ZENTException* e) {
            benchprogram::Program::failWith("the settings file is not written", e);
        }
        fileBytes = std::filesystem::file_size(program.native("settings.vq2"));
    }

    // Delivers what the last import posted.
    void settle() { program.pumpFor(std::chrono::milliseconds(20)); }
};

Scene* scene = nullptr;

void BM_ImportSettingsFile(benchmark::State& state)
{
    Scene& s = *scene;
    try {
        for (auto _ : state) {
            ZENTVQStoreManager manager;
            manager.setInstanceSpecifier(s.instance->getInstanceSphereIndex());
            s.instance->importSettingsFile(&manager, ZENTVQInstanceSphere::importMask, s.file, false, false);
            state.PauseTiming();
            s.settle();
            state.ResumeTiming();
        }
    } catch (ZENTException* e) {
        benchprogram::skipWith(state, e);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.fileBytes));
}
BENCHMARK(BM_ImportSettingsFile)->Unit(benchmark::kMillisecond);

void BM_ReadSettingsFileThroughFactory(benchmark::State& state)
{
    Scene& s = *scene;
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(referenceInstance);
    master.setVersion(5, 1, 34);
    master.init();
    std::vector<std::uint8_t> loaded(std::size_t(ZENTVQMasterState::firstIndex) + ZENTVQSetting::NameStore::entryCount);
    std::size_t marked = 0;
    try {
        for (auto _ : state) {
            std::fill(loaded.begin(), loaded.end(), std::uint8_t(0));
            ZENTVQStoreManager manager;
            manager.setInstanceSpecifier(referenceInstance);
            manager.setSettingsInterfaceParameter(loaded.data());
            ZENTVQIFDSerialiserFactory factory;
            factory.setMasterState(&master);
            factory.setStoreManager(&manager);
            factory.setFileContentFlags(ZENTVQInstanceSphere::importMask);
            ZENTFileTiffTagStream stream;
            stream.setFileName(s.file);
            if (!ZENTIFDSerialiser::load(stream, factory, ZENTVQInstanceSphere::importMask)) {
                state.SkipWithError("the file did not read");
                break;
            }
            manager.setSettingsInterfaceParameter(nullptr);
            benchmark::DoNotOptimize(loaded.data());
        }
    } catch (ZENTException* e) {
        benchprogram::skipWith(state, e);
    }
    for (std::uint8_t flag : loaded) {
        marked += flag != 0 ? 1 : 0;
    }
    state.counters["settings"] = double(marked);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.fileBytes));
}
BENCHMARK(BM_ReadSettingsFileThroughFactory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    scene = new Scene;
    const int result = benchratios::run(
        argc, argv, { { "BM_ImportSettingsFile", "BM_ReadSettingsFileThroughFactory" } });
    delete scene;
    return result;
}
