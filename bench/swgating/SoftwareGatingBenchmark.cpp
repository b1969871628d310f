// Software gating on the hot paths:
// - gateAScan per sample over A-scans of 512, 4096 and 32000 samples, with
//   one gate searching the whole A-scan for its largest peak, and with all
//   eight gates, each of gates 1 to 7 triggered by the one before;
// - a re-gating pass over a stored scan of 1000 B-scans of 64 A-scans of
//   512 samples (interface gate, gate 1 triggered by it, gate 2 by gate 1),
//   writing two C-scans per gate.
// Each has memcpy of the same samples beside it in the same run, so the
// ratio holds on a noisy machine.
#include "ZENTAScan.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingCatalogue.h"
#include "ZENTVQSoftwareGating.h"
#include "ZENTVQState.h"

#include "../support/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t instance = 2;
constexpr std::uint32_t passBScans = 1000;
constexpr std::uint32_t passAScans = 64;
constexpr std::uint32_t passSamples = 512;

class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>();
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        // The count of finished passes is posted.
        registerClass<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    }
};

void installRegistry()
{
    static BenchRegistry registry;
    setGlobalClassFactory(&registry);
}

// An A-scan of n samples: low noise, and eight echoes (a short pulse with
// its negative swing), one in each eighth.
std::vector<std::int16_t> makeAScan(std::uint32_t n)
{
    std::vector<std::int16_t> samples(n);
    std::uint32_t noise = 12345;
    for (std::int16_t& s : samples) {
        noise = noise * 1103515245u + 12345u;
        s = std::int16_t(std::int32_t((noise >> 16) % 13) - 6);
    }
    const std::int16_t pulse[] = { 300, 900, 1500, 900, 300, -400, -700, -400 };
    for (std::uint32_t k = 0; k < 8; ++k) {
        const std::uint32_t at = n / 16 + k * (n / 8);
        for (std::uint32_t i = 0; i < std::size(pulse) && at + i < n; ++i) {
            samples[at + i] = pulse[i];
        }
    }
    return samples;
}

// The evaluation with its parameter copies set by hand.
class BenchGating : public ZENTSoftwareGating {
public:
    void gateStoredBScans() override { }

    // One gate over the whole A-scan, or the interface gate and a chain.
    void configure(std::uint32_t n, bool chain)
    {
        m_samplesPerAScan = std::uint16_t(n);
        for (GateParameters& gate : m_gates) {
            gate = GateParameters {};
            gate.triggerGate = noGate;
            gate.endByGate = noGate;
            gate.threshold = 409;
            gate.polarity = 0;
            gate.peakLimit = 0xFFFF;
            gate.depthFeature = gateDistancePeakPosition;
        }
        const std::uint32_t eighth = n / 8;
        if (!chain) {
            m_gates[1].active = true;
            m_gates[1].start = 0;
            m_gates[1].end = std::uint16_t(n - 1);
            return;
        }
        m_gates[0].active = true;
        m_gates[0].start = 3;
        m_gates[0].end = std::uint16_t(eighth - 1);
        m_gates[0].threshold = 307;
        for (std::uint32_t g = 1; g < numberOfGates; ++g) {
            m_gates[g].active = true;
            m_gates[g].triggerGate = g - 1;
            m_gates[g].start = std::uint16_t(eighth / 2);
            m_gates[g].end = std::uint16_t(eighth / 2 + eighth);
        }
    }
};

void BM_GateAScan(benchmark::State& state)
{
    const auto n = std::uint32_t(state.range(0));
    const bool chain = state.range(1) != 0;
    const std::vector<std::int16_t> samples = makeAScan(n);
    BenchGating gating;
    gating.configure(n, chain);
    ZENTSequence<std::uint32_t> order(7);
    for (std::uint32_t k = 0; k < 7; ++k) {
        order[k] = k + 1;
    }
    ZENTSoftwareGating::GateResults results;
    for (auto _ : state) {
        gating.gateAScan(samples.data(), results, true, order, n);
        benchmark::DoNotOptimize(results);
    }
    if (results.detectedPosition[chain ? 7 : 1] == 0) {
        state.SkipWithError("the gates found no echo");
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * n);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * n * std::int64_t(sizeof(std::int16_t)));
}

void BM_GateAScanMemcpy(benchmark::State& state)
{
    const auto n = std::size_t(state.range(0));
    const std::vector<std::int16_t> from = makeAScan(std::uint32_t(n));
    std::vector<std::int16_t> into(n);
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), n * sizeof(std::int16_t));
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(n * sizeof(std::int16_t)));
}

// A state block registered in the instance; its settings are stored by
// hand, as the program's start-up would give them.
class BenchState : public ZENTVQState {
public:
    BenchState(const char* name, std::int32_t first, std::int32_t last)
    {
        setName(ZENTString(name));
        setBlock(first, last);
        setInstanceSphereIndex(instance);
        // The master is not followed here.
        setMasterState(reinterpret_cast<ZENTVQMasterState*>(this));
    }
    ~BenchState() override { cleanup(); }

    std::int32_t getSuggestAllFlagIndex() override { return getFirst(); }
    void init() override
    {
        ZENTVQState::init();
        setSetting(ZENTVQSetting(instance, getFirst(), 1, std::int32_t(0)));
        registerInInstance();
    }
};

// An instance with the gates of the pass, and a store of the scan.
class PassSetUp {
public:
    PassSetUp()
    {
        m_shared.init();
        m_shared.setSetting(ZENTVQSetting(instance, 4, 4, 100.0)); // SampleFrequency, MHz
        m_shared.setSetting(ZENTVQSetting(instance, 170, 1, false)); // OnlineState
        m_gates.init();
        ZENTVQSettingCatalogue::define(m_gates, ZENTVQGatesSettings::gateEntries());
        using GS = ZENTVQGatesSettings::GateSetting;
        const auto set = [&](std::int32_t g, GS k, std::int32_t unit, auto value) {
            m_gates.setSetting(ZENTVQSetting(instance, ZENTVQGatesSettings::gateSettingIndex(g, k), unit, value));
        };
        m_gates.setSetting(ZENTVQSetting(instance, 2604, 6, passSamples));
        set(0, GS::start, 6, std::uint32_t(3));
        set(0, GS::width, 6, std::uint32_t(60));
        for (std::int32_t g : { 1, 2 }) {
            set(g, GS::triggeredByIndex, 1, std::uint32_t(g - 1));
            set(g, GS::start, 6, std::uint32_t(32));
            set(g, GS::width, 6, std::uint32_t(64));
            set(g, GS::threshold, 21, 0.2);
            set(g, GS::polarity, 1, std::uint32_t(0));
        }

        m_store.setNumberOfSamplesPerAScan(passSamples);
        m_store.setNumberOfAScansPerBScan(passAScans);
        m_store.setNumberOfBScans(passBScans);
        m_store.setDataExtentU(passBScans);
        m_store.setDataExtentV(passAScans);
        m_store.allocate();
        m_store.resizeBScans(passBScans);
        const std::vector<std::int16_t> samples = makeAScan(passSamples);
        ZENTAScan aScan(false);
        aScan.setNumberOfSamples(passSamples);
        for (std::uint32_t u = 0; u < passBScans; ++u) {
            for (std::uint32_t v = 0; v < passAScans; ++v) {
                auto* block = static_cast<std::int16_t*>(std::malloc(passSamples * sizeof(std::int16_t)));
                std::memcpy(block, samples.data(), passSamples * sizeof(std::int16_t));
                aScan.setSamples16(block);
                m_store.putAScan(u, v, &aScan);
            }
        }
        m_gating.setInstanceIndex(instance);
        m_gating.setDataStore(&m_store);
        m_gating.disableTimer();
        m_gating.init();
    }

    ZENTVQSoftwareGating& gating() { return m_gating; }
    // The time of flight gate 2 found in the last cell.
    std::int32_t lastTimeOfFlight()
    {
        ZENTCScan* cScan = nullptr;
        m_store.getCScanForWriting(ZENTCScanParameter(2, 1, 0, 0), &cScan);
        return cScan->getSample(passBScans - 1, passAScans - 1);
    }

private:
    BenchState m_shared { "Shared", 1, 2430 };
    BenchState m_gates { "Gates", 2593, 2964 };
    ZENTVQGenericDataStore m_store;
    ZENTVQSoftwareGating m_gating;
};

void BM_RegatePass(benchmark::State& state)
{
    installRegistry();
    PassSetUp setUp;
    for (auto _ : state) {
        setUp.gating().regate(true);
        benchmark::ClobberMemory();
    }
    if (setUp.lastTimeOfFlight() <= 0) {
        state.SkipWithError("the gates found no echo");
    }
    const std::int64_t samples = std::int64_t(passBScans) * passAScans * passSamples;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * samples);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * samples * std::int64_t(sizeof(std::int16_t)));
}

void BM_RegatePassMemcpy(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(passBScans) * passAScans * passSamples * sizeof(std::int16_t);
    std::vector<char> from(bytes, 1);
    std::vector<char> into(bytes);
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), bytes);
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes / sizeof(std::int16_t)));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

} // namespace

BENCHMARK(BM_GateAScan)->ArgsProduct({ { 512, 4096, 32000 }, { 0, 1 } })->ArgNames({ "samples", "chain" });
BENCHMARK(BM_GateAScanMemcpy)->Arg(512)->Arg(4096)->Arg(32000)->ArgName("samples");
// Each pass posts the count of finished passes to a message queue nobody
// reads here: a few passes only.
BENCHMARK(BM_RegatePass)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RegatePassMemcpy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_GateAScan/samples:512/chain:0", "BM_GateAScanMemcpy/samples:512" },
    { "BM_GateAScan/samples:512/chain:1", "BM_GateAScanMemcpy/samples:512" },
    { "BM_GateAScan/samples:4096/chain:0", "BM_GateAScanMemcpy/samples:4096" },
    { "BM_GateAScan/samples:4096/chain:1", "BM_GateAScanMemcpy/samples:4096" },
    { "BM_GateAScan/samples:32000/chain:0", "BM_GateAScanMemcpy/samples:32000" },
    { "BM_GateAScan/samples:32000/chain:1", "BM_GateAScanMemcpy/samples:32000" },
    { "BM_RegatePass/iterations:10", "BM_RegatePassMemcpy" },
});
