// The scan directories on a scan of 100 B-scans of 512 A-scans of 1000
// samples (every A-scan present) and one C-scan of 2000 x 2000 cells:
// writing the B-scan directories (image bytes and low nibbles), reading
// them back into an empty store, and writing the C-scan directory (the
// picture through a bounded colour table and the exact cells). Each has
// memcpy of the file's bytes beside it in the same run, so the ratio holds
// on a noisy machine.
//
// The C-scan picture needs the colour-map library, which reads the system
// INI file from the program folder's ini_files; without it that benchmark
// says so and skips.
#include "MemoryTiffTagStream.h"
#include "ScanIFDTestFactory.h"
#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTException.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryHook.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStoreManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t bScans = 100;
constexpr std::uint32_t aScans = 512;
constexpr std::uint32_t samples = 1000;
constexpr std::uint32_t cells = 2000;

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
    static bool installed = false;
    if (!installed) {
        installed = true;
        setGlobalClassFactory(&registry);
    }
}

ZENTVQMasterState& masterState()
{
    static ZENTVQMasterState* state = [] {
        auto* made = new ZENTVQMasterState;
        made->setInstanceSphereIndex(5);
        made->setVersion(5, 1, 34);
        made->init();
        return made;
    }();
    return *state;
}

// A store of the benchmark's B-scans, every sample set.
std::unique_ptr<ZENTVQGenericDataStore> bScanStore()
{
    installRegistry();
    auto store = std::make_unique<ZENTVQGenericDataStore>();
    store->setNumberOfSamplesPerAScan(samples);
    store->setNumberOfAScansPerBScan(aScans);
    store->resizeBScans(bScans);
    for (std::uint32_t b = 0; b < bScans; ++b) {
        ZENTBScan* bScan = nullptr;
        store->getBScanForWriting(b, &bScan);
        for (std::uint32_t a = 0; a < aScans; ++a) {
            store->allocateAScanRow(b, a);
            std::int16_t* row = bScan->getSamples16()[a];
            for (std::uint32_t s = 0; s < samples; ++s) {
                row[s] = static_cast<std::int16_t>(std::int32_t((b * 7 + a * 13 + s * 31) % 4096) - 2048);
            }
        }
    }
    return store;
}

std::vector<std::uint8_t> write(ZENTVQGenericDataStore& store, std::uint32_t cScans, std::uint32_t bScanCount)
{
    ZENTVQStoreManager manager;
    manager.setGenericDataStore(&store);
    manager.setMasterState(&masterState());
    ScanIFDTestFactory factory(manager);
    factory.setToWrite(cScans, bScanCount);
    MemoryTiffTagStream stream;
    ZENTIFDSerialiser::save(stream, factory, 0);
    return stream.getBytes();
}

const std::vector<std::uint8_t>& bScanFile()
{
    static const std::vector<std::uint8_t> file = [] {
        const auto store = bScanStore();
        return write(*store, 0, bScans);
    }();
    return file;
}

void memcpyOf(benchmark::State& state, std::size_t bytes)
{
    std::vector<std::uint8_t> from(bytes, 0x5A);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_BScanDirectoriesWrite(benchmark::State& state)
{
    const auto store = bScanStore();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = write(*store, 0, bScans);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_BScanDirectoriesRead(benchmark::State& state)
{
    const std::vector<std::uint8_t>& file = bScanFile();
    masterState();
    for (auto _ : state) {
        ZENTVQGenericDataStore store;
        ZENTVQStoreManager manager;
        manager.setGenericDataStore(&store);
        manager.setMasterState(&masterState());
        ScanIFDTestFactory factory(manager);
        MemoryTiffTagStream stream(file.data(), file.size());
        ZENTIFDSerialiser::load(stream, factory, 0x2);
        if (store.getBScanCount() != bScans) {
            state.SkipWithError("the B-scans did not read back");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void BM_BScanDirectoriesMemcpy(benchmark::State& state)
{
    memcpyOf(state, bScanFile().size());
}

std::size_t g_cScanFileBytes = 0;

void BM_CScanDirectoryWrite(benchmark::State& state)
{
    installRegistry();
    ZENTVQGenericDataStore store;
    ZENTCScan cScan(cells, cells, ZENTCScanParameter(1, 0, 0, 0));
    cScan.setNumberOfUSamples(cells);
    cScan.setNumberOfVSamples(cells);
    cScan.setNumberOfFractionBits(11);
    for (std::uint32_t v = 0; v < cells; ++v) {
        for (std::uint32_t u = 0; u < cells; ++u) {
            cScan.getRow(v)[u] = std::int32_t((u * 3 + v * 5) % 4096) << 8;
        }
    }
    store.putCScan(0, cScan);
    store.setDataExtentU(cells);
    store.setDataExtentV(cells);
    try {
        for (auto _ : state) {
            const std::vector<std::uint8_t> file = write(store, 1, 0);
            g_cScanFileBytes = file.size();
            benchmark::DoNotOptimize(file.data());
        }
    } catch (ZENTException* e) {
        state.SkipWithError("the colour-map library could not be made (no system INI file in ini_files?)");
        delete e;
        return;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(g_cScanFileBytes));
}

void BM_CScanDirectoryMemcpy(benchmark::State& state)
{
    // The file's bytes: the directory, the picture and the cells.
    const std::size_t bytes = g_cScanFileBytes != 0 ? g_cScanFileBytes : std::size_t(cells) * cells * 7;
    memcpyOf(state, bytes);
}

} // namespace

BENCHMARK(BM_BScanDirectoriesWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BScanDirectoriesRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BScanDirectoriesMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScanDirectoryWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScanDirectoryMemcpy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
