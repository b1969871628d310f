// The A-scan view's frame as it runs on every pass, by its own steps: the
// trace of a 16,384-sample A-scan spread over the 1000 columns of a
// 1000 x 400 context (each column the extremes of its samples) and drawn
// through a Gaussian colour table, and the extrema envelope of 128 A-scans
// (the minimum and maximum widened by each, then one vertical line per
// column over the extremes of its positions).
// Beside them, in the same run: a plain fill of the context's pixels, the
// least any frame costs. Nothing is allocated per frame.
#include "ZENTClassFactory.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderTarget.h"
#include "ZENTRendererDD.h"
#include "ZENTVQAScanControl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int width = 1000;
constexpr int height = 400;
constexpr std::uint32_t samples = 16384;
constexpr std::uint32_t aScans = 128;

class BenchRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchRegistry()
    {
        registerClass<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registerClass<ZENTRenderer, ZENTRendererDD>();
    }
};

struct Context {
    std::unique_ptr<ZENTRenderSurfaceDD> surface;
    ZENTRenderTarget target;
    std::unique_ptr<ZENTRenderer> renderer;
    ZENTGaussianColourLUT table;
    std::vector<std::int16_t> aScan;
    std::vector<std::vector<std::int16_t>> bScan;
    std::vector<std::int16_t> minimum;
    std::vector<std::int16_t> maximum;
    std::vector<ZENTVQAScanControl::TraceColumn> columns;

    Context()
    {
        surface = std::make_unique<ZENTRenderSurfaceDD>();
        surface->setSize(ZENTSize2(width, height));
        surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
        surface->create();
        target.setRenderSurface(surface.get());
        renderer.reset(createFromClassFactory<ZENTRenderer>(globalClassFactory));
        table.setNumberOfColours(256);
        table.setStandardDeviation(119);
        table.setCentreColour(ZENTVQAScanControl::waveformColour);
        table.buildEntries();
        // An echo train: decaying bursts over noise.
        std::uint32_t seed = 12345;
        auto noise = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<std::int32_t>((seed >> 16) % 81) - 40;
        };
        aScan.resize(samples);
        for (std::uint32_t i = 0; i < samples; ++i) {
            const std::int32_t burst = (i % 2048) < 64 ? 1800 - static_cast<std::int32_t>(i % 2048) * 20 : 0;
            aScan[i] = static_cast<std::int16_t>(((i & 1) != 0 ? burst : -burst) + noise());
        }
        bScan.assign(aScans, aScan);
        for (std::uint32_t a = 0; a < aScans; ++a) {
            for (std::uint32_t i = 0; i < samples; i += 7) {
                bScan[a][i] = static_cast<std::int16_t>(bScan[a][i] + noise() * 10);
            }
        }
        minimum.resize(samples);
        maximum.resize(samples);
    }
    ~Context() { target.setRenderSurface(nullptr); }

    void fill()
    {
        renderer->begin(&target);
        renderer->fillRectangle(ZENTPoint2(0, 0), ZENTPoint2(width - 1, height - 1), 0xFF000000u, false, nullptr);
        renderer->end();
    }

    void waveform()
    {
        renderer->begin(&target);
        renderer->fillRectangle(ZENTPoint2(0, 0), ZENTPoint2(width - 1, height - 1), 0xFF000000u, false, nullptr);
        const ZENTVQAScanControl::TracePlace place { 0, width, height, height };
        ZENTVQAScanControl::drawTrace(*renderer, place, aScan.data(), samples, 0, table, columns);
        renderer->end();
    }

    void envelope()
    {
        renderer->begin(&target);
        renderer->fillRectangle(ZENTPoint2(0, 0), ZENTPoint2(width - 1, height - 1), 0xFF000000u, false, nullptr);
        minimum = bScan[0];
        maximum = bScan[0];
        for (std::uint32_t a = 0; a < aScans; ++a) {
            ZENTVQAScanControl::widenExtrema(
                bScan[a].data(), samples, 0, minimum.data(), 0, maximum.data(), 0, samples);
        }
        ZENTVQAScanControl::drawEnvelope(*renderer, minimum.data(), maximum.data(), samples, 0, width, height, height);
        renderer->end();
    }
};

Context& context()
{
    static bool installed = false;
    if (!installed) {
        setGlobalClassFactory(new BenchRegistry);
        installed = true;
    }
    // Kept to the end of the process, never destroyed: its destructor locks
    // a mutex, and at exit the locks' per-thread state is already gone.
    static Context& c = *new Context;
    return c;
}

void BM_FillContext(benchmark::State& state)
{
    Context& c = context();
    for (auto _ : state) {
        c.fill();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillContext)->Unit(benchmark::kMicrosecond);

void BM_WaveformFrame(benchmark::State& state)
{
    Context& c = context();
    for (auto _ : state) {
        c.waveform();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(samples));
}
BENCHMARK(BM_WaveformFrame)->Unit(benchmark::kMicrosecond);

void BM_ExtremaEnvelopeFrame(benchmark::State& state)
{
    Context& c = context();
    for (auto _ : state) {
        c.envelope();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(samples) * aScans);
}
BENCHMARK(BM_ExtremaEnvelopeFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
