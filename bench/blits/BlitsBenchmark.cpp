// The software pixel work of the render surfaces on a 512 x 512 picture,
// as widgets compose theirs: a blended copy (weight 2^7 / 256), the adding
// raster operation with an offset, nearest-neighbour resampling and a
// rotation about the centre. Beside them, in the same run, a memcpy of the
// picture's 1 MB, the least any copy costs; the ratios hold on a noisy
// machine.
#include "ZENTClassFactory.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRendererDD.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int side = 512;
constexpr std::size_t pictureBytes = std::size_t(side) * side * 4;

// The product's rows and the 2-D back end's, which the product table
// cannot name: resampling and rotation make their temporary surfaces
// through the class factory.
class BenchRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchRegistry()
    {
        registerClass<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registerClass<ZENTRenderer, ZENTRendererDD>();
    }
};

std::unique_ptr<ZENTRenderSurfaceDD> makePicture(std::uint32_t seed)
{
    auto surface = std::make_unique<ZENTRenderSurfaceDD>();
    surface->setSize(ZENTSize2(side, side));
    surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
    surface->create();
    surface->lock();
    std::uint32_t* pixels = surface->getPixels();
    const std::int32_t words = surface->getPitch() / 4;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            pixels[y * words + x] = 0xFF000000u | ((static_cast<std::uint32_t>(x * y) + seed) * 2654435761u >> 8);
        }
    }
    surface->unlock();
    return surface;
}

struct Pictures {
    std::unique_ptr<ZENTRenderSurfaceDD> source;
    std::unique_ptr<ZENTRenderSurfaceDD> destination;

    Pictures()
    {
        setGlobalClassFactory(new BenchRegistry);
        source = makePicture(1);
        destination = makePicture(2);
    }
};

Pictures& pictures()
{
    // Kept to the end of the process, never destroyed: destroying a surface
    // locks it, and at exit the locks' per-thread state is already gone.
    static Pictures& p = *new Pictures;
    return p;
}

void BM_BlitBlended(benchmark::State& state)
{
    Pictures& p = pictures();
    for (auto _ : state) {
        p.destination->blitBlended(p.source.get(), ZENTPoint2(0, 0), 0u, 7);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pictureBytes));
}
BENCHMARK(BM_BlitBlended)->Unit(benchmark::kMicrosecond);

void BM_BlitROP(benchmark::State& state)
{
    Pictures& p = pictures();
    for (auto _ : state) {
        p.destination->blitROP(p.source.get(), ZENTPoint2(0, 0), 0, 96);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pictureBytes));
}
BENCHMARK(BM_BlitROP)->Unit(benchmark::kMicrosecond);

void BM_ResampleNearest(benchmark::State& state)
{
    Pictures& p = pictures();
    for (auto _ : state) {
        // To the same size: every pixel is still looked up and copied.
        p.destination->resample(ZENTSize2(side, side), 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pictureBytes));
}
BENCHMARK(BM_ResampleNearest)->Unit(benchmark::kMicrosecond);

void BM_Rotate(benchmark::State& state)
{
    Pictures& p = pictures();
    for (auto _ : state) {
        p.destination->rotate(100);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pictureBytes));
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMicrosecond);

void BM_MemcpyPicture(benchmark::State& state)
{
    std::vector<std::uint8_t> from(pictureBytes, 1);
    std::vector<std::uint8_t> to(pictureBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pictureBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pictureBytes));
}
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
