// A 2-D frame as the views draw one on every pass: clear a 1024 x 768
// surface, draw 200 lines shaded through a 256-colour table, 2,000 glyphs
// of text, 50 ellipses and 50 rectangle fills, all by software into the
// locked pixels. Beside it, in the same run: a memset and a memcpy of the
// frame's 3 MB, the least any frame costs. The ratios hold on a noisy machine.
#include "ZENTClassFactory.h"
#include "ZENTColourLUT.h"
#include "ZENTFont.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderTarget.h"
#include "ZENTRendererDD.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int width = 1024;
constexpr int height = 768;
constexpr std::size_t frameBytes = std::size_t(width) * height * 4;

// The product's rows and the 2-D back end's, which the product table
// cannot name.
class BenchRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchRegistry()
    {
        registerClass<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registerClass<ZENTRenderer, ZENTRendererDD>();
    }
};

class RampLUT : public ZENTColourLUT {
public:
    RampLUT()
    {
        setNumberOfColours(256);
        buildEntries();
    }
    void buildEntries() override
    {
        for (std::uint32_t i = 0; i < getNumberOfEntries(); ++i) {
            const std::uint32_t v = i < 256 ? 255 - i : 0;
            setColour(i, 0xFF000000u | v << 16 | v << 8 | v);
        }
    }
};

// Glyphs 8 x 14 with every other pixel set, as thin strokes on black.
class PatternFont : public ZENTFont {
public:
    PatternFont()
    {
        auto* surface = new ZENTRenderSurfaceDD;
        surface->setSize(ZENTSize2(8, 14));
        surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
        surface->create();
        surface->lock();
        std::uint32_t* pixels = surface->getPixels();
        const std::int32_t words = surface->getPitch() / 4;
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 8; ++x) {
                pixels[y * words + x] = (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        surface->unlock();
        setSurface(0, surface);
    }
    void getGlyph(char16_t, std::uint32_t* index, ZENTRect2* rectangle) override
    {
        *index = 0;
        rectangle->set(ZENTPoint2(0, 0), ZENTSize2(8, 14));
    }
    std::uint32_t getHeight() override { return 14; }
};

struct Frame {
    std::unique_ptr<ZENTRenderSurfaceDD> surface;
    ZENTRenderTarget target;
    std::unique_ptr<ZENTRenderer> renderer;
    RampLUT lut;
    PatternFont font;
    ZENTString line;

    Frame()
    {
        surface = std::make_unique<ZENTRenderSurfaceDD>();
        surface->setSize(ZENTSize2(width, height));
        surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
        surface->create();
        target.setRenderSurface(surface.get());
        renderer.reset(createFromClassFactory<ZENTRenderer>(globalClassFactory));
        std::u16string text(100, u'x');
        line = ZENTString(text.c_str());
    }
    ~Frame() { target.setRenderSurface(nullptr); }

    void draw()
    {
        renderer->begin(&target);
        renderer->fillRectangle(ZENTPoint2(0, 0), ZENTPoint2(width - 1, height - 1), 0xFF000000u, false, nullptr);
        for (int i = 0; i < 200; ++i) {
            renderer->drawLine(
                ZENTPoint2(5 * i, 10), ZENTPoint2(width - 1 - 3 * i, height - 10), 0, &lut, nullptr, 2, nullptr);
        }
        for (int i = 0; i < 20; ++i) { // 20 lines of 100 glyphs
            renderer->drawText(line, ZENTPoint2(4, 20 + 30 * i), 0, &font, false, false, 0, 0xFF, nullptr, 4);
        }
        for (int i = 0; i < 50; ++i) {
            renderer->drawEllipse(ZENTPoint2(100 + 15 * i, 400), ZENTSize2(40 + i, 25 + i), 0xFF00FF00u, nullptr);
            renderer->fillRectangle(
                ZENTPoint2(20 * i, 600), ZENTPoint2(20 * i + 60, 700), 0x00336699u, i % 2 == 1, nullptr);
        }
        renderer->end();
    }
};

Frame& frame()
{
    static bool installed = false;
    if (!installed) {
        setGlobalClassFactory(new BenchRegistry);
        installed = true;
    }
    // Kept to the end of the process, never destroyed: its destructor locks,
    // and at exit the locks' per-thread state is already gone.
    static Frame& f = *new Frame;
    return f;
}

void BM_Frame2D(benchmark::State& state)
{
    Frame& f = frame();
    for (auto _ : state) {
        f.draw();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(frameBytes));
}
BENCHMARK(BM_Frame2D)->Unit(benchmark::kMicrosecond);

void BM_MemsetFrame(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes(frameBytes);
    for (auto _ : state) {
        std::memset(bytes.data(), state.iterations() & 0xFF, bytes.size());
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(frameBytes));
}
BENCHMARK(BM_MemsetFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<std::uint8_t> from(frameBytes, 1);
    std::vector<std::uint8_t> to(frameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), frameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(frameBytes));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
