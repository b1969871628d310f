// The set-up of one instance's settings, as opening a scan set-up does it
// once per instance: the master state's registration (every definition of
// the thirteen catalogues over 211,752 settings) and the initialisation of
// the twelve sphere states of the instance, which copy their 70,584
// settings from the master. The App state is the application instance's,
// made once per program, and is left out. Torn down after each iteration,
// outside the timing.
//
// Beside it in the same run, so that the ratio holds on a noisy machine:
// copying 211,752 and 70,584 settings (as the master holds them) from one
// array into another.
//
// And the settings of a new T-scan instance (mode 4) as its builders
// leave them: the master, the instance's own state and the shared,
// colour-map, evaluation and T-scan states, each block with its
// negotiator, tied as the builders tie them (the instance to the shared
// sphere, the colour map to the shared sphere and its 99 option slots, the
// evaluation sphere to the shared sphere and the instance, the T-scan to
// the colour map's look-up table and then after the instance's mirror
// table): about 2,450 mirror registrations. Beside it, copying as many
// settings as those five blocks hold.
//
// Memory: this program counts the bytes allocated through operator new;
// the set-up reports the peak of live bytes above what was live before it
// (peak_MiB) and what it leaves live (kept_MiB), and the process's peak
// resident size (peak_rss_MiB).
#include "../support/BenchSystemINI.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTException.h"
#include "ZENTFileMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQ3DState.h"
#include "ZENTVQAScanState.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQGates.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTCGState.h"
#include "ZENTVQTScanMirrorTable.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQWizardState.h"

#include "WinShellFolders.h"

#include "../support/BenchHeapCounter.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr std::int32_t instance = 2;
constexpr std::int64_t masterSettings = 211752;
constexpr std::int64_t sphereSettings = 70584;

class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // the critical section's
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTFile, ZENTFileMFC>();
        // The Gates state's gating scheme.
        registerClass<ZENTVQConfigurableGates, ZENTVQGates>();
    }
};

void installRegistry()
{
    static BenchRegistry registry;
    setGlobalClassFactory(&registry);
}

// The system INI file in the program folder, loaded as the program loads
// it at start-up: the Shared catalogue reads its normalisation level there.
// One instance's settings: the master and its twelve sphere states, made
// and initialised in the order the instance's spheres make them; the states
// leave the registry before the master goes.
struct InstanceSettings {
    std::unique_ptr<ZENTVQMasterState> master;
    std::vector<std::unique_ptr<ZENTVQState>> states;

    InstanceSettings()
    {
        master = std::make_unique<ZENTVQMasterState>();
        master->setInstanceSphereIndex(instance);
        master->setVersion(5, 1, 34);
        master->init();
        auto instanceState = std::make_unique<ZENTVQInstanceState>();
        instanceState->setMode(1);
        add(std::move(instanceState));
        add(std::make_unique<ZENTVQSharedState>());
        add(std::make_unique<ZENTVQAScanState>());
        add(std::make_unique<ZENTVQBScanState>());
        add(std::make_unique<ZENTVQGatesState>());
        add(std::make_unique<ZENTVQCScanState>());
        add(std::make_unique<ZENTVQTCGState>());
        add(std::make_unique<ZENTVQTScanState>());
        add(std::make_unique<ZENTVQColourMapState>());
        add(std::make_unique<ZENTVQWizardState>());
        add(std::make_unique<ZENTVQ3DState>());
        add(std::make_unique<ZENTVQEvaluationState>());
    }

    ~InstanceSettings()
    {
        while (!states.empty()) {
            states.pop_back();
        }
    }

    InstanceSettings(const InstanceSettings&) = delete;
    InstanceSettings& operator=(const InstanceSettings&) = delete;

    void add(std::unique_ptr<ZENTVQState> state)
    {
        state->setInstanceSphereIndex(instance);
        state->setMasterState(master.get());
        state->init();
        states.push_back(std::move(state));
    }
};

// The T-scan instance: the blocks of the instance, shared, colour-map,
// evaluation and T-scan settings.
struct TScanBlock {
    std::int32_t first;
    std::int32_t last;
};
constexpr TScanBlock tScanInstanceBlocks[]
    = { { 69940, 70125 }, { 1, 2430 }, { 68014, 69939 }, { 70429, 70584 }, { 24091, 68013 } };
constexpr std::int64_t tScanInstanceSettings = 186 + 2430 + 1926 + 156 + 43923;
enum TScanPart : std::size_t { partInstance, partShared, partColourMap, partEvaluation, partTScan };

struct TScanInstanceSettings {
    std::unique_ptr<ZENTVQMasterState> master;
    std::vector<std::unique_ptr<ZENTVQState>> states;
    std::vector<std::unique_ptr<ZENTVQStateNegotiator>> negotiators;
    std::uint32_t ties = 0;

    TScanInstanceSettings()
    {
        master = std::make_unique<ZENTVQMasterState>();
        master->setInstanceSphereIndex(instance);
        master->setVersion(5, 1, 34);
        master->init();
        auto instanceState = std::make_unique<ZENTVQInstanceState>();
        instanceState->setMode(4);
        add(std::move(instanceState), partInstance);
        add(std::make_unique<ZENTVQSharedState>(), partShared);
        tieEach(partInstance, partShared,
            { { 69966, 783 }, { 69967, 784 }, { 69971, 4 }, { 69972, 41 }, { 69983, 172 }, { 69984, 29 },
                { 69985, 15 }, { 69987, 792 }, { 69988, 810 }, { 69986, 808 } });
        add(std::make_unique<ZENTVQColourMapState>(), partColourMap);
        tieEach(partColourMap, partShared,
            { { 68015, 181 }, { 68016, 182 }, { 68017, 171 }, { 68018, 184 }, { 68024, 186 }, { 68023, 781 },
                { 68021, 783 } });
        for (std::int32_t own = 68062; own <= 68655; ++own) {
            tie(partColourMap, own, partShared, own - 67875);
            tie(partColourMap, own + 1284, partShared, own - 66255);
            tie(partColourMap, own + 642, partShared, own - 67065);
        }
        add(std::make_unique<ZENTVQEvaluationState>(), partEvaluation);
        tieEach(partEvaluation, partShared, { { 70448, 171 }, { 70480, 783 } });
        tieEach(partEvaluation, partInstance, { { 70478, 69974 }, { 70474, 69973 } });
        add(std::make_unique<ZENTVQTScanState>(), partTScan);
        for (std::int32_t k = 0; k < 5; ++k) {
            tie(partTScan, 24123 + k, partColourMap, 68026 + k);
        }
        for (const ZENTVQTScanMirrorRun& run : getTScanMirrorRuns()) {
            const TScanPart partner = partOf(std::int32_t(run.partner));
            for (std::uint32_t k = 0; k < run.length; ++k) {
                tie(partner, std::int32_t(run.partner + k), partTScan, std::int32_t(run.own + k));
            }
        }
    }

    ~TScanInstanceSettings()
    {
        negotiators.clear();
        while (!states.empty()) {
            states.pop_back();
        }
    }

    TScanInstanceSettings(const TScanInstanceSettings&) = delete;
    TScanInstanceSettings& operator=(const TScanInstanceSettings&) = delete;

    static TScanPart partOf(std::int32_t index)
    {
        for (std::size_t part = 0; part < std::size(tScanInstanceBlocks); ++part) {
            if (index >= tScanInstanceBlocks[part].first && index <= tScanInstanceBlocks[part].last) {
                return TScanPart(part);
            }
        }
        std::abort();
    }

    void add(std::unique_ptr<ZENTVQState> state, TScanPart part)
    {
        state->setInstanceSphereIndex(instance);
        state->setMasterState(master.get());
        state->init();
        auto negotiator = std::make_unique<ZENTVQStateNegotiator>();
        negotiator->setSphereInstanceIndex(instance);
        negotiator->checkReady();
        negotiator->setRange(tScanInstanceBlocks[part].first, tScanInstanceBlocks[part].last);
        negotiator->addSuggester(state.get());
        negotiator->setAnteRecipient(state.get());
        states.push_back(std::move(state));
        negotiators.push_back(std::move(negotiator));
    }

    void tie(TScanPart part, std::int32_t index, TScanPart partnerPart, std::int32_t partnerIndex)
    {
        ZENTPtrSequence<ZENTMirroringGroupMediator<ZENTVQSetting>> partners(1);
        partners[0] = negotiators[partnerPart].get();
        ZENTSequence<std::int32_t> indices(1);
        indices[0] = partnerIndex;
        negotiators[part]->addMirror(index, 1, partners, indices);
        ++ties;
    }

    void tieEach(TScanPart part, TScanPart partnerPart, std::initializer_list<std::pair<std::int32_t, std::int32_t>> pairs)
    {
        for (const auto& [own, partner] : pairs) {
            tie(part, own, partnerPart, partner);
        }
    }
};

double mebibytes(std::int64_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

double peakResidentMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_InstanceSetUp(benchmark::State& state)
{
    std::int64_t peak = 0;
    std::int64_t kept = 0;
    for (auto _ : state) {
        const std::int64_t before = benchheap::liveBytes.load();
        benchheap::peakBytes.store(before);
        auto settings = std::make_unique<InstanceSettings>();
        benchmark::DoNotOptimize(settings.get());
        state.PauseTiming();
        peak = std::max(peak, benchheap::peakBytes.load() - before);
        kept = benchheap::liveBytes.load() - before;
        settings.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (masterSettings + sphereSettings));
    state.counters["peak_MiB"] = mebibytes(peak);
    state.counters["kept_MiB"] = mebibytes(kept);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

void BM_TScanInstanceSetUp(benchmark::State& state)
{
    std::uint32_t ties = 0;
    for (auto _ : state) {
        auto settings = std::make_unique<TScanInstanceSettings>();
        benchmark::DoNotOptimize(settings.get());
        state.PauseTiming();
        ties = settings->ties;
        settings.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * tScanInstanceSettings);
    state.counters["ties"] = double(ties);
}

// The settings of an initialised master, as the copies' source: the
// registration's own mix of types and kinds.
const std::vector<ZENTVQSetting>& masterSettingsSource()
{
    static const std::vector<ZENTVQSetting> source = [] {
        InstanceSettings settings;
        std::vector<ZENTVQSetting> all;
        all.reserve(std::size_t(masterSettings));
        for (std::int32_t index = 1; index <= std::int32_t(masterSettings); ++index) {
            all.push_back(settings.master->getSetting(index));
        }
        return all;
    }();
    return source;
}

void copySettings(benchmark::State& state, std::int64_t count)
{
    const std::vector<ZENTVQSetting>& all = masterSettingsSource();
    const std::vector<ZENTVQSetting> source(all.begin(), all.begin() + count);
    std::vector<ZENTVQSetting> target(std::size_t(count), ZENTVQSetting { instance });
    for (auto _ : state) {
        for (std::size_t i = 0; i < source.size(); ++i) {
            target[i] = source[i];
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * count * std::int64_t(sizeof(ZENTVQSetting)));
}

void BM_CopyMasterSettings(benchmark::State& state)
{
    copySettings(state, masterSettings);
}

void BM_CopySphereSettings(benchmark::State& state)
{
    copySettings(state, sphereSettings);
}

} // namespace

void BM_CopyTScanInstanceSettings(benchmark::State& state)
{
    const std::vector<ZENTVQSetting>& all = masterSettingsSource();
    std::vector<ZENTVQSetting> source;
    source.reserve(std::size_t(tScanInstanceSettings));
    for (const TScanBlock& block : tScanInstanceBlocks) {
        source.insert(source.end(), all.begin() + (block.first - 1), all.begin() + block.last);
    }
    std::vector<ZENTVQSetting> target(source.size(), ZENTVQSetting { instance });
    for (auto _ : state) {
        for (std::size_t i = 0; i < source.size(); ++i) {
            target[i] = source[i];
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(source.size()));
}

BENCHMARK(BM_InstanceSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanInstanceSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTScanInstanceSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyMasterSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySphereSettings)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    installRegistry();
    if (!loadBenchSystemINI()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete ZENTVQSystemINIFile::releaseInstance();
    return 0;
}
