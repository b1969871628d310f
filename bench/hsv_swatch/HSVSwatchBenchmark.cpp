// The HSV colour swatch drawing a 512 x 512 wheel (with a value bar and a
// swatch of one column each) into a system-memory surface: the identity
// transform (mode 0) and the escape-time iterations (modes 14 and 15).
// Beside it, in the same run, a clear and plain fill of the same surface,
// the least any per-pixel drawing costs.
#include "ZENTClassFactory.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTMouseEvent.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTRendererDD.h"
#include "ZENTVQHSVColourSwatchControl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

const ZENTSize2 surfaceSize(514, 512);

// The 2-D back end's rows, the gizmos' image factory and the render-request
// arbitrator, which a control needs to be made.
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

struct Rig {
    std::unique_ptr<ZENTRenderSurfaceDD> surface;
    std::unique_ptr<ZENTVQHSVColourSwatchControl> swatch;

    Rig()
    {
        setGlobalClassFactory(new BenchRegistry);
        surface = std::make_unique<ZENTRenderSurfaceDD>();
        surface->setSize(surfaceSize);
        surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
        surface->create();
        swatch = std::make_unique<ZENTVQHSVColourSwatchControl>();
        swatch->layout(surfaceSize);
    }

    // Double clicks step the transform; the control is not shown, so they
    // draw nothing.
    void selectMode(std::int32_t mode)
    {
        while (swatch->getView().transformMode != mode) {
            swatch->mouseButton(ZENTMouseEvent(swatch.get(), ZENTMouseEvent::actionDoubleClick,
                ZENTMouseEvent::buttonLeft, 0, ZENTPoint2(0, 0), 0, false));
        }
    }
};

Rig& rig()
{
    // Kept to the end of the process, never destroyed: its destructor locks,
    // and at exit the locks' per-thread state is already gone.
    static Rig& r = *new Rig;
    return r;
}

void BM_DrawSwatch(benchmark::State& state)
{
    Rig& r = rig();
    r.selectMode(static_cast<std::int32_t>(state.range(0)));
    const ZENTRect2 area(ZENTPoint2(0, 0), surfaceSize);
    for (auto _ : state) {
        r.swatch->drawContent(area, r.surface.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * surfaceSize.getdX() * surfaceSize.getdY());
}
BENCHMARK(BM_DrawSwatch)->Arg(0)->Arg(14)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_FillSurface(benchmark::State& state)
{
    Rig& r = rig();
    std::uint32_t colour = 0xFF000000u;
    for (auto _ : state) {
        r.surface->clear();
        ZENTRenderSurfaceLock lock(r.surface.get());
        std::uint32_t* pixels = r.surface->getPixels();
        const std::int64_t pitch = r.surface->getPitch() / 4;
        for (std::int32_t y = 0; y < surfaceSize.getdY(); ++y) {
            std::fill(pixels + y * pitch, pixels + y * pitch + surfaceSize.getdX(), colour++);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * surfaceSize.getdX() * surfaceSize.getdY());
}
BENCHMARK(BM_FillSurface)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
