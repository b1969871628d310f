// The histogram as the colour-mapped views fill it on every frame: prepare
// for the image's range, then one addValue per sample of a 2048 x 2048
// image. Beside it, in the same run, a plain pass summing the same samples,
// the least any per-sample pass costs. And the bars of a 1600-column plot
// of a 1024-bucket histogram drawn through the DirectDraw renderer, beside
// one fill of the same plot pixels.
#include "ZENTClassFactory.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRenderTarget.h"
#include "ZENTRendererDD.h"
#include "ZENTVQHistogram.h"
#include "ZENTVQHistogramControl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::size_t sampleCount = 2048 * 2048;
constexpr std::int32_t plotLeft = 2;
constexpr std::int32_t plotColumns = 1600;
constexpr std::int32_t plotHeight = 200;

// The product's rows and the 2-D back end's, the gizmos' image
// factory and the render-request arbitrator, which the product table cannot name.
class BenchRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchRegistry()
    {
        registerClass<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registerClass<ZENTRenderer, ZENTRendererDD>();
        registerClass<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
        registerClass<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
    }
};

void installRegistry()
{
    static bool installed = false;
    if (!installed) {
        setGlobalClassFactory(new BenchRegistry);
        installed = true;
    }
}

// 16-bit amplitudes with a broad peak, as a C-scan gives them.
const std::vector<std::int32_t>& samples()
{
    static const std::vector<std::int32_t> values = [] {
        std::vector<std::int32_t> out(sampleCount);
        std::mt19937 random(7);
        std::normal_distribution<double> normal(20000.0, 6000.0);
        for (std::int32_t& value : out) {
            value = std::clamp(static_cast<std::int32_t>(normal(random)), 0, 65535);
        }
        return out;
    }();
    return values;
}

void BM_HistogramFill(benchmark::State& state)
{
    const std::vector<std::int32_t>& values = samples();
    ZENTVQHistogram histogram;
    for (auto _ : state) {
        histogram.setMinimum(0);
        histogram.setMaximum(65535);
        histogram.prepare(static_cast<std::uint32_t>(values.size()));
        for (const std::int32_t value : values) {
            histogram.addValue(value);
        }
        benchmark::DoNotOptimize(histogram.getPeak(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(values.size()));
}
BENCHMARK(BM_HistogramFill)->Unit(benchmark::kMicrosecond);

void BM_SumSamples(benchmark::State& state)
{
    const std::vector<std::int32_t>& values = samples();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const std::int32_t value : values) {
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(values.size()));
}
BENCHMARK(BM_SumSamples)->Unit(benchmark::kMicrosecond);

struct Plot {
    std::unique_ptr<ZENTRenderSurfaceDD> surface;
    ZENTRenderTarget target;
    std::unique_ptr<ZENTRenderer> renderer;
    ZENTVQHistogram histogram;
    std::unique_ptr<ZENTVQHistogramControl> view;

    Plot()
    {
        surface = std::make_unique<ZENTRenderSurfaceDD>();
        surface->setSize(ZENTSize2(plotLeft + plotColumns + 2, plotHeight + 1));
        surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
        surface->create();
        target.setRenderSurface(surface.get());
        renderer.reset(createFromClassFactory<ZENTRenderer>(globalClassFactory));
        // 1024 buckets of 64 values each.
        histogram.setMinimum(0);
        histogram.setMaximum(65535);
        histogram.setMinimumBucketWidth(64);
        histogram.prepare(static_cast<std::uint32_t>(sampleCount));
        for (const std::int32_t value : samples()) {
            histogram.addValue(value);
        }
        view = std::make_unique<ZENTVQHistogramControl>();
    }
    ~Plot() { target.setRenderSurface(nullptr); }

    ZENTVQHistogramControl::PlotContext context()
    {
        ZENTVQHistogramControl::PlotContext plot;
        plot.renderer = renderer.get();
        plot.plotLeft = plotLeft;
        plot.plotRight = plotLeft + plotColumns - 1;
        view->setScale(plot, &histogram, 0.0f, 0.0f, 1.0f, 0, 0);
        return plot;
    }
};

Plot& plot()
{
    installRegistry(); // before the target, which makes its mutex through it
    // Kept to the end of the process, never destroyed: its destructor locks,
    // and at exit the locks' per-thread state is already gone.
    static Plot& p = *new Plot;
    return p;
}

void BM_DrawBars(benchmark::State& state)
{
    Plot& p = plot();
    if (p.histogram.getNumberOfBuckets() != 1024) {
        state.SkipWithError("the histogram does not have 1024 buckets");
        return;
    }
    ZENTVQHistogramControl::PlotContext context = p.context();
    for (auto _ : state) {
        p.renderer->begin(&p.target);
        p.view->drawBars(context, 0, plotHeight);
        p.renderer->end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * plotColumns);
}
BENCHMARK(BM_DrawBars)->Unit(benchmark::kMicrosecond);

void BM_FillPlot(benchmark::State& state)
{
    Plot& p = plot();
    for (auto _ : state) {
        p.renderer->begin(&p.target);
        p.renderer->fillRectangle(
            ZENTPoint2(plotLeft, 0), ZENTPoint2(plotLeft + plotColumns - 1, plotHeight), 0xFF000000u, false, nullptr);
        p.renderer->end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * plotColumns);
}
BENCHMARK(BM_FillPlot)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
