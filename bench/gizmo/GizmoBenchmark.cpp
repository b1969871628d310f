// Composing buffered windows is the toolkit's drawing: each control's
// buffer (its skin) is copied into the dialog's buffer, and the dialog's
// onto the screen. A dialog of 20 skinned controls (4 x 5 of 96 x 64
// pixels) on a 1024 x 768 headless screen, beside a memcpy of the same
// bytes in the same run.
#include "ZENTClassFactory.h"
#include "ZENTGizmo.h"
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

// Builds one dialog full of skinned, buffered windows and times repainting all of it against a
// bare copy of as many bytes. Both benchmarks reach the shared window tree through scene(), which
// builds it on first use and outside the timing loops. Both also take their byte count from
// composedBytes, so the two rates can be compared directly.
constexpr int columns = 4;
constexpr int rows = 5;
constexpr int controlWidth = 96;
constexpr int controlHeight = 64;

class BenchRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchRegistry()
    {
        registerClass<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registerClass<ZENTRenderer, ZENTRendererDD>();
        registerClass<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
    }
};

struct Scene {
    std::unique_ptr<ZENTGizmo> screen;
    ZENTGizmo* dialog = nullptr;
    std::size_t composedBytes = 0;

    Scene()
    {
        // The order matters: the class factory goes in first so that what is built below finds its
        // classes, then the display is configured, and then cached display facts are dropped so
        // that getScreenSize() does not answer from an earlier state.
        setGlobalClassFactory(new BenchRegistry);
        outside::display::Configuration c;
        outside::display::Screen s;
        s.width = 1024;
        s.height = 768;
        // Bytes per row, 4 for each of the 1024 pixels with no padding, so it must change together
        // with the width.
        s.pitchBytes = 4 * 1024;
        c.screens = { s };
        outside::display::configureDisplays(c);
        ZENTSystemInfoMFC::resetDisplayCaches();

        screen = std::make_unique<ZENTGizmo>();
        screen->setSize(ZENTGizmo::getScreenSize());
        screen->setRendersToPrimary(true);
        screen->create();
        screen->setIsVisible(true);
        screen->setIsBuffered(true);

        dialog = new ZENTGizmo;
        dialog->setParent(screen.get());
        dialog->setLocation(ZENTPoint2(100, 100));
        // An 8-pixel gap runs around and between the controls: 4 * (96 + 8) + 8 = 424 wide and 5 *
        // (64 + 8) + 8 = 368 high.
        dialog->setWindowSize(ZENTSize2(columns * (controlWidth + 8) + 8, rows * (controlHeight + 8) + 8));
        dialog->setSize(dialog->getWindowSize());
        dialog->setBackgroundSkin(ZENTString(u"skins\\background.bmp"));
        dialog->create();
        dialog->setIsVisible(true);
        dialog->setIsBuffered(true);
        screen->addChild(dialog);
        for (int i = 0; i < columns * rows; ++i) {
            auto* control = new ZENTGizmo;
            control->setParent(dialog);
            // Fills row by row: control 6 is in column 2 of row 1, so it sits at x = 8 + 2 * 104 =
            // 216 and y = 8 + 72 = 80.
            control->setLocation(
                ZENTPoint2(8 + (i % columns) * (controlWidth + 8), 8 + (i / columns) * (controlHeight + 8)));
            control->setWindowSize(ZENTSize2(controlWidth, controlHeight));
            control->setBackgroundSkin(ZENTString(u"skins\\control_box.bmp"));
            control->setIsVisible(true);
            control->setIsBuffered(true);
            dialog->addChild(control);
        }
        // Counts each copy once: 20 * 96 * 64 * 4 = 491,520 bytes of controls into the dialog,
        // plus 424 * 368 * 4 = 624,128 of the dialog onto the screen, 1,115,648 in all.
        composedBytes = std::size_t(columns * rows) * controlWidth * controlHeight * 4
            + std::size_t(dialog->getWindowSize().getdX()) * dialog->getWindowSize().getdY() * 4;
    }
};

Scene& scene()
{
    // Kept to the end of the process, never destroyed: its destructor locks,
    // and at exit the locks' per-thread state is already gone.
    static Scene& s = *new Scene;
    return s;
}

void BM_ComposeDialog(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.screen->compose(ZENTPaintEvent(true, false, false));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(s.composedBytes));
}
BENCHMARK(BM_ComposeDialog)->Unit(benchmark::kMicrosecond);

void BM_MemcpyComposedBytes(benchmark::State& state)
{
    const std::size_t bytes = scene().composedBytes;
    // Both vectors are written in full here, so the loop does not pay for the first touch of their
    // memory.
    std::vector<unsigned char> from(bytes, 1);
    std::vector<unsigned char> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}
BENCHMARK(BM_MemcpyComposedBytes)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
