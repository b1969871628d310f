// A pass of the render thread as the scan views make one: every registered,
// unfrozen render-request control is ticked, painted into its own surface
// and queued, then the pass's blits go to the screen together. Four views
// of 800 x 300 and one of 1024 x 512 on a headless 1920 x 1080 screen whose
// vertical-blank wait returns at once; each view fills its surface, as the
// lightest view draws. Beside it, in the same run: a memcpy of the bytes the
// pass blits to the screen, the least a pass costs. The ratio (passes per
// second against copies per second) holds on a noisy machine.
#include "ZENTClassFactory.h"
#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRendererDD.h"
#include "ZENTSystemInfoMFC.h"

#include "Display.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The product's rows and the 2-D back end's and the toolkit's, which the
// product table cannot name.
class BenchRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchRegistry()
    {
        registerClass<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
        registerClass<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registerClass<ZENTRenderer, ZENTRendererDD>();
        registerClass<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
    }
};

class FilledView : public ZENTControlRR {
public:
    explicit FilledView(std::uint32_t colour)
        : m_colour(colour)
    {
    }
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override
    {
        surface->fillRectangle(area.getPoint(), area.getSize(), m_colour);
    }

private:
    std::uint32_t m_colour;
};

struct View {
    ZENTPoint2 at;
    ZENTSize2 size;
};

const View views[] = {
    { ZENTPoint2(0, 0), ZENTSize2(800, 300) },
    { ZENTPoint2(800, 0), ZENTSize2(800, 300) },
    { ZENTPoint2(0, 300), ZENTSize2(800, 300) },
    { ZENTPoint2(800, 300), ZENTSize2(800, 300) },
    { ZENTPoint2(896, 568), ZENTSize2(1024, 512) },
};

struct Scene {
    std::unique_ptr<ZENTGizmo> screen;
    std::vector<FilledView*> m_views;
    std::size_t blittedBytes = 0;

    Scene()
    {
        setGlobalClassFactory(new BenchRegistry);
        outside::display::Configuration c;
        outside::display::Screen s;
        s.width = 1920;
        s.height = 1080;
        s.refreshHz = 0; // no wait for the vertical blank
        c.screens = { s };
        outside::display::configureDisplays(c);
        ZENTSystemInfoMFC::resetDisplayCaches();

        screen = std::make_unique<ZENTGizmo>();
        screen->setSize(ZENTGizmo::getScreenSize());
        screen->setRendersToPrimary(true);
        screen->create();
        screen->setIsVisible(true);

        // The render thread starts, but the arbitrator stays locked by this
        // thread, so it waits while the benchmark runs the passes itself.
        ZENTControlRR::ensureArbitrator();
        std::uint32_t colour = 0xFF204060u;
        for (const View& v : views) {
            auto* view = new FilledView(colour);
            colour += 0x00101010u;
            view->setParent(screen.get());
            view->setPosition(v.at);
            view->setLocation(v.at);
            view->setSize(v.size);
            view->setWindowSize(v.size);
            view->create();
            view->setIsVisible(true);
            view->setIsFrozen(false);
            screen->addChild(view);
            m_views.push_back(view);
            blittedBytes += std::size_t(v.size.getdX()) * std::size_t(v.size.getdY()) * 4;
        }
    }

    // Unregisters the views, then stops the render thread.
    ~Scene()
    {
        for (FilledView* view : m_views) {
            view->destroy();
            // The screen owns its children; removing one deletes it.
            screen->removeChild(view);
        }
        ZENTControlRR::destroyArbitrator();
        ZENTControlRR::releaseSharedSurfaces();
    }
};

std::unique_ptr<Scene> g_scene;

Scene& scene()
{
    if (!g_scene) {
        g_scene = std::make_unique<Scene>();
    }
    return *g_scene;
}

void BM_RenderPass(benchmark::State& state)
{
    Scene& s = scene();
    ZENTControlRRArbitrator* arbitrator = ZENTControlRR::getArbitrator();
    const std::uint64_t flushesBefore = arbitrator->getFlushCount();
    for (auto _ : state) {
        // Every view changed, as with live data in all of them: each pass
        // draws them all.
        for (FilledView* view : s.m_views) {
            view->requestRender();
        }
        arbitrator->renderPass();
        benchmark::ClobberMemory();
    }
    if (arbitrator->getFlushCount() - flushesBefore != std::uint64_t(state.iterations())) {
        state.SkipWithError("a pass did not reach the screen");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(s.blittedBytes));
    state.counters["passes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderPass)->Unit(benchmark::kMicrosecond);

// A pass over the same views when nothing changed: what an idle screen
// costs each time the thread looks.
void BM_RenderPassNothingChanged(benchmark::State& state)
{
    scene();
    ZENTControlRRArbitrator* arbitrator = ZENTControlRR::getArbitrator();
    arbitrator->renderPass(); // whatever was asked before is drawn
    const std::uint64_t flushesBefore = arbitrator->getFlushCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(arbitrator->renderPass());
        benchmark::ClobberMemory();
    }
    if (arbitrator->getFlushCount() != flushesBefore) {
        state.SkipWithError("an unchanged screen was flushed");
    }
    state.counters["passes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderPassNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_MemcpyBlittedBytes(benchmark::State& state)
{
    const std::size_t bytes = scene().blittedBytes;
    std::vector<unsigned char> from(bytes, 1);
    std::vector<unsigned char> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
    state.counters["copies/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemcpyBlittedBytes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_scene.reset();
    return 0;
}
