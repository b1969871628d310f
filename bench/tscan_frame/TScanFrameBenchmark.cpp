// The T-scan view's frame as the render thread draws it: the composite
// through the span arithmetic (fitSpan) and the rasteriser, then each C-scan
// source over it, unturned ones clipped to the composite and turned ones
// through the any-angle rasteriser. Each case reports frames (items, so
// frames per second) beside a plain fill of the same destination pixels and
// a copy of them from a buffer of their own (the least a frame that reads
// memory costs), measured in the same run and printed as ratios at the end,
// so the ratios hold on a noisy machine. The frame with 50 sources is also
// drawn with none of them turned: the ratio of the two is what the turned
// sources add. Nothing is allocated per frame.
#include "../support/BenchRatios.h"
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTMutexMFC.h"
#include "ZENTTScan.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQImageRasteriser.h"
#include "ZENTVQImageScanControl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t sourceSide = 200;
constexpr std::uint32_t numberOfSources = 50;
constexpr std::uint32_t turnedAngle = 1000;

// The images' mutexes come from the class factory.
class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // the critical section's
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
    }
};

ZENTGlobalClassFactory& registry()
{
    static BenchRegistry instance;
    setGlobalClassFactory(&instance);
    return instance;
}

// 12-bit amplitudes with a scattering of cells without data.
template <typename Image> void fill(Image& image, std::uint32_t u, std::uint32_t v, std::uint32_t seed)
{
    image.setNumberOfUSamples(u);
    image.setNumberOfVSamples(v);
    for (std::uint32_t y = 0; y < v; ++y) {
        std::int32_t* row = image.getRow(y);
        for (std::uint32_t x = 0; x < u; ++x) {
            const std::uint32_t h = x * 7 + y * 13 + seed;
            row[x] = h % 97 == 0 ? ZENTTScan::emptyValue : std::int32_t(h % 4096);
        }
    }
}

struct Picture {
    std::vector<std::uint32_t> pixels;
    ZENTVQImageRasteriser::Pixels target;
    Picture(std::int32_t width, std::int32_t height)
        : pixels(std::size_t(width) * std::size_t(height), 0xFF000000u)
    {
        target.first = pixels.data();
        target.pitch = width;
        target.width = width;
        target.height = height;
    }
};

struct Fixture {
    ZENTGlobalClassFactory& factory = registry();
    ZENTVQBoundedColourLUT lut;
    std::unique_ptr<ZENTTScan> composite2000 = makeComposite(2000);
    std::unique_ptr<ZENTTScan> composite4000 = makeComposite(4000);
    std::vector<std::unique_ptr<ZENTCScan>> sources;
    Picture square { 2000, 2000 };
    Picture screen { 1280, 1024 };

    Fixture()
    {
        for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
            lut.setColour(k, 0xFF000000u | k * 0x000811u);
        }
        lut.setUpperBound(3000);
        lut.setLowerBound(100);
        for (std::uint32_t i = 0; i < numberOfSources; ++i) {
            auto source = std::make_unique<ZENTCScan>(sourceSide, sourceSide, ZENTCScanParameter());
            fill(*source, sourceSide, sourceSide, i * 31);
            sources.push_back(std::move(source));
        }
    }

    static std::unique_ptr<ZENTTScan> makeComposite(std::uint32_t side)
    {
        auto image = std::make_unique<ZENTTScan>(side, side, ZENTCScanParameter(), 0);
        fill(*image, side, side, 0);
        return image;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// One frame: the composite of side samples fitted into the picture (its
// physical size the picture's), then the sources, when asked, on a grid of
// 10 x 5 sets spread over the composite, every second one turned.
enum class Sources { none, halfTurned, unturned };

void drawFrame(ZENTVQImageRasteriser& rasteriser, Fixture& f, Picture& picture, ZENTTScan& composite,
    std::uint32_t side, Sources sources)
{
    const auto w = std::uint32_t(picture.target.width);
    const auto h = std::uint32_t(picture.target.height);
    std::uint32_t shownU = 0;
    std::uint32_t pixelsU = 0;
    std::uint32_t shownV = 0;
    std::uint32_t pixelsV = 0;
    ZENTVQImageScanControl::fitSpan(65536, w, w, 0, side, shownU, pixelsU, true);
    ZENTVQImageScanControl::fitSpan(65536, h, h, 0, side, shownV, pixelsV, true);
    const ZENTVQImageViewport v(
        ZENTVQScanViewport(ZENTPoint2(0, 0), ZENTSize2(std::int32_t(pixelsU), std::int32_t(pixelsV)), ZENTPoint2(0, 0),
            ZENTSize2(std::int32_t(shownU), std::int32_t(shownV))),
        &composite, nullptr, &f.lut);
    rasteriser.drawScaled(v, picture.target, false);
    if (sources == Sources::none) {
        return;
    }
    for (std::uint32_t i = 0; i < numberOfSources; ++i) {
        const std::int64_t a0 = std::int64_t(i % 10) * side / 10;
        const std::int64_t a1 = std::int64_t(i / 10) * side / 5;
        const std::int64_t b0 = a0 + sourceSide;
        const std::int64_t b1 = a1 + sourceSide;
        const std::int64_t sa0 = a0 * pixelsU / shownU;
        const std::int64_t sa1 = a1 * pixelsV / shownV;
        const std::int64_t sb0 = std::min<std::int64_t>(b0 * pixelsU / shownU, pixelsU);
        const std::int64_t sb1 = std::min<std::int64_t>(b1 * pixelsV / shownV, pixelsV);
        const ZENTVQImageViewport record(
            ZENTVQScanViewport(ZENTPoint2(std::int32_t(sa0), std::int32_t(sa1)),
                ZENTSize2(std::int32_t(sb0 - sa0), std::int32_t(sb1 - sa1)), ZENTPoint2(0, 0),
                ZENTSize2(std::int32_t(sourceSide), std::int32_t(sourceSide))),
            f.sources[i].get(), nullptr, &f.lut);
        if (i % 2 == 0 || sources == Sources::unturned) {
            rasteriser.drawScaled(record, picture.target, false);
        } else {
            rasteriser.drawAnyAngle(record, picture.target, v, turnedAngle, ZENTPoint2(0, 0), false);
        }
    }
}

void frames(benchmark::State& state, Picture& picture, ZENTTScan& composite, std::uint32_t side, Sources sources)
{
    Fixture& f = fixture();
    ZENTVQImageRasteriser rasteriser;
    for (auto _ : state) {
        drawFrame(rasteriser, f, picture, composite, side, sources);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void fills(benchmark::State& state, Picture& picture)
{
    for (auto _ : state) {
        for (std::int32_t y = 0; y < picture.target.height; ++y) {
            std::uint32_t* row = picture.target.first + std::int64_t(y) * picture.target.pitch;
            std::fill(row, row + picture.target.width, 0xFF123456u);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void copies(benchmark::State& state, Picture& picture)
{
    const std::vector<std::uint32_t> from(picture.pixels.size(), 0xFF654321u);
    for (auto _ : state) {
        for (std::int32_t y = 0; y < picture.target.height; ++y) {
            std::memcpy(picture.target.first + std::int64_t(y) * picture.target.pitch,
                from.data() + std::int64_t(y) * picture.target.width,
                std::size_t(picture.target.width) * sizeof(std::uint32_t));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_Fill2000(benchmark::State& state)
{
    fills(state, fixture().square);
}

void BM_Frame2000Composite(benchmark::State& state)
{
    frames(state, fixture().square, *fixture().composite2000, 2000, Sources::none);
}

void BM_Frame2000With50Sources(benchmark::State& state)
{
    frames(state, fixture().square, *fixture().composite2000, 2000, Sources::halfTurned);
}
void BM_Frame2000With50UnturnedSources(benchmark::State& state)
{
    frames(state, fixture().square, *fixture().composite2000, 2000, Sources::unturned);
}
void BM_Copy2000(benchmark::State& state)
{
    copies(state, fixture().square);
}
void BM_Copy1280x1024(benchmark::State& state)
{
    copies(state, fixture().screen);
}

void BM_Fill1280x1024(benchmark::State& state)
{
    fills(state, fixture().screen);
}

void BM_Frame4000ReducedWith50Sources(benchmark::State& state)
{
    frames(state, fixture().screen, *fixture().composite4000, 4000, Sources::halfTurned);
}

} // namespace

BENCHMARK(BM_Fill2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000Composite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000With50Sources)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000With50UnturnedSources)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill1280x1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy1280x1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame4000ReducedWith50Sources)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN_WITH_RATIOS({ { "BM_Frame2000Composite", "BM_Fill2000" }, { "BM_Frame2000Composite", "BM_Copy2000" },
    { "BM_Frame2000With50Sources", "BM_Fill2000" }, { "BM_Frame2000With50Sources", "BM_Copy2000" },
    { "BM_Frame2000With50Sources", "BM_Frame2000With50UnturnedSources" },
    { "BM_Frame2000With50UnturnedSources", "BM_Frame2000Composite" },
    { "BM_Frame4000ReducedWith50Sources", "BM_Fill1280x1024" },
    { "BM_Frame4000ReducedWith50Sources", "BM_Copy1280x1024" } });
