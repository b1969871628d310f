// The present of a back-buffer rectangle into the device window's place on
// a display's framebuffer, the copy of the screen into a surface, and both
// against other parties writing the same screen on other threads.
#include "D3D9TestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace d3dtest;
using namespace std::chrono_literals;

namespace {

// Paints a device's back buffer with a pattern that encodes each pixel's position, presents it,
// and compares a snapshot of the simulated display with the position each screen pixel should have
// come from. The fixture first floods both displays with one marker colour, so a pixel written
// outside the expected rectangle shows up as clearly as a wrong one inside it. The later tests
// replace the window query or the display set between presents, copy the screen back into
// surfaces, and run presents against a second thread. A test that checks the same display twice
// repaints the marker in between.
constexpr std::uint32_t untouched = 0xFF0A0B0Cu;

// Blue holds x and green holds y, so (9, 7) gives 0xFF000709. Red stays 0 while y is below 256,
// which keeps every position on these displays distinct from `untouched`, whose red is 0x0A.
std::uint32_t backPixel(std::int32_t x, std::int32_t y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x);
}

class D3D9StandInPresent : public D3D9StandIn {
protected:
    void SetUp() override
    {
        configure({ paddedScreen(160, 120), display::Screen { 80, 60 } });
        paintScreen(0, [](std::int32_t, std::int32_t) { return untouched; });
        paintScreen(1, [](std::int32_t, std::int32_t) { return untouched; });
    }

    // A device on the adapter whose back buffer shows backPixel.
    Ref<IDirect3DDevice9> paintedDevice(UINT adapter = 0, HWND window = nullptr)
    {
        // The result is null when the device could not be created; the check below only guards the
        // painting.
        Ref<IDirect3DDevice9> d = device(adapter, window);
        if (d) {
            paint(backBuffer(d.get()).get(), backPixel);
        }
        return d;
    }

    // Expects display n to show inside(x, y) within r and `untouched` elsewhere.
    template <class F> static void expectScreen(std::uint32_t n, const RECT& r, F inside)
    {
        const display::Display::Picture shown = screen(n);
        for (std::int32_t y = 0; y < shown.height; ++y) {
            for (std::int32_t x = 0; x < shown.width; ++x) {
                const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                // The assertion leaves only this helper at the first mismatch, so one shifted
                // image reports one pixel; the calling test carries on.
                ASSERT_EQ(shown.pixels[static_cast<std::size_t>(y) * shown.width + x], in ? inside(x, y) : untouched)
                    << x << "," << y;
            }
        }
    }
};

TEST_F(D3D9StandInPresent, ASourceRectangleLandsOnExactlyTheDestinationRectangle)
{
    Ref<IDirect3DDevice9> d = paintedDevice();
    const RECT source { 0, 0, 100, 50 };
    // Both rectangles are 100 x 50, so nothing is scaled: screen (10, 20) shows back-buffer (0, 0)
    // and (109, 69) shows (99, 49).
    const RECT destination { 10, 20, 110, 70 };
    ASSERT_EQ(d->Present(&source, &destination, nullptr, nullptr), D3D_OK);
    expectScreen(0, destination, [](std::int32_t x, std::int32_t y) { return backPixel(x - 10, y - 20); });
}

TEST_F(D3D9StandInPresent, ADestinationOfTwiceTheSizeRepeatsEachPixelTwoByTwo)
{
    Ref<IDirect3DDevice9> d = paintedDevice();
    // 45 x 25 pixels go onto 90 x 50. Screen columns 10 and 11 both show source column 5, and the
    // last column, 99, shows 5 + 89 / 2 = 49.
    const RECT source { 5, 5, 50, 30 };
    const RECT destination { 10, 20, 100, 70 };
    ASSERT_EQ(d->Present(&source, &destination, nullptr, nullptr), D3D_OK);
    expectScreen(
        0, destination, [](std::int32_t x, std::int32_t y) { return backPixel(5 + (x - 10) / 2, 5 + (y - 20) / 2); });
}

TEST_F(D3D9StandInPresent, NoRectanglesCopyTheWholeBackBufferOntoTheWholeDisplay)
{
    Ref<IDirect3DDevice9> d = paintedDevice(1);
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    expectScreen(1, RECT { 0, 0, 80, 60 }, backPixel);
    expectScreen(0, RECT {}, backPixel); // the other display is left alone
}

TEST_F(D3D9StandInPresent, ASourceLargerThanTheBackBufferIsCutToIt)
{
    // The renderer presents its surface's size (the display's) from a back
    // buffer that only has the client area (here 160 x 100).
    D3DPRESENT_PARAMETERS p = rendererParameters();
    p.BackBufferWidth = 160;
    p.BackBufferHeight = 100;
    Ref<IDirect3DDevice9> d;
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, d.out()), D3D_OK);
    paint(backBuffer(d.get()).get(), backPixel);
    const RECT source { 0, 0, 160, 120 };
    // The destination has the 100 rows that remain after the cut. Scaling the uncut 120 rows into
    // it would put row 60 at screen row 50, where row 50 is expected.
    const RECT destination { 0, 0, 160, 100 };
    ASSERT_EQ(d->Present(&source, &destination, nullptr, nullptr), D3D_OK);
    expectScreen(0, destination, backPixel);

    // What is left of the source covers the whole destination; a source
    // wholly outside shows nothing.
    paintScreen(0, [](std::int32_t, std::int32_t) { return untouched; });
    // Only 10 x 10 pixels of this lie in the back buffer, (150, 90) up to (160, 100). Stretched
    // over 20 x 20 they double, so screen (19, 19) shows (159, 99).
    const RECT beyond { 150, 90, 170, 110 };
    const RECT twice { 0, 0, 20, 20 };
    ASSERT_EQ(d->Present(&beyond, &twice, nullptr, nullptr), D3D_OK);
    expectScreen(0, twice, [](std::int32_t x, std::int32_t y) { return backPixel(150 + x / 2, 90 + y / 2); });
    const RECT outside { 200, 0, 300, 50 };
    paintScreen(0, [](std::int32_t, std::int32_t) { return untouched; });
    // A well-formed source with nothing to show still succeeds, unlike the malformed rectangles,
    // which are refused.
    ASSERT_EQ(d->Present(&outside, &twice, nullptr, nullptr), D3D_OK);
    expectScreen(0, RECT {}, backPixel);
}

TEST_F(D3D9StandInPresent, TheWindowsClientAreaPlacesAndClipsThePresent)
{
    // Only the address matters: it serves as the window handle that the query recognises.
    int window = 0;
    // A client area on the second display reaching past its right edge.
    display::setWindowGeometryQuery([&](const void* w) -> std::optional<display::WindowPlacement> {
        if (w != &window) {
            return std::nullopt;
        }
        return display::WindowPlacement { 1, display::Rect { 50, 10, 90, 40 } };
    });
    Ref<IDirect3DDevice9> d = paintedDevice(1, &window);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(backBuffer(d.get())->GetDesc(&desc), D3D_OK);
    // The back buffer takes the client area's size, 90 - 50 by 40 - 10, and not the 80 x 60 of the
    // display.
    ASSERT_EQ(desc.Width, 40u);
    ASSERT_EQ(desc.Height, 30u);

    // Destination in client coordinates, partly left of the client area.
    const RECT source { 0, 0, 40, 30 };
    const RECT destination { -5, 2, 35, 32 };
    ASSERT_EQ(d->Present(&source, &destination, nullptr, nullptr), D3D_OK);
    // Client x 0 … 35 is screen x 50 … 85, cut at the display's edge (80);
    // rows 12 … 40 of the screen, cut at the client area's bottom (40).
    expectScreen(1, RECT { 50, 12, 80, 40 }, [](std::int32_t x, std::int32_t y) { return backPixel(x - 45, y - 12); });

    // The window moved: the next present follows it.
    paintScreen(1, [](std::int32_t, std::int32_t) { return untouched; });
    display::setWindowGeometryQuery([&](const void* w) -> std::optional<display::WindowPlacement> {
        return display::WindowPlacement { 1, display::Rect { 0, 0, 40, 30 } };
    });
    // The client area is still 40 x 30, so the existing back buffer fits it one to one. The new
    // place has to be looked up during this call, as the device was created with the old one.
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    expectScreen(1, RECT { 0, 0, 40, 30 }, backPixel);
}

TEST_F(D3D9StandInPresent, PresentsItCannotServeAreRefusedAndChangeNothing)
{
    Ref<IDirect3DDevice9> d = paintedDevice();
    const RECT empty { 10, 10, 10, 20 };
    const RECT inverted { 10, 10, 5, 20 };
    // A source reaching a little past the back buffer is cut to it, but a width of 1073741824 is
    // refused outright.
    const RECT huge { 0, 0, 1 << 30, 10 };
    const RECT fine { 0, 0, 10, 10 };
    int window = 0;
    EXPECT_EQ(d->Present(&empty, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->Present(nullptr, &inverted, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->Present(&huge, &fine, nullptr, nullptr), D3DERR_INVALIDCALL);
    // The window override and the dirty region must both be null; any non-null pointer will do to
    // show that.
    EXPECT_EQ(d->Present(&fine, &fine, &window, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->Present(&fine, &fine, nullptr, &window), D3DERR_INVALIDCALL);
    Ref<IDirect3DSurface9> back = backBuffer(d.get());
    D3DLOCKED_RECT locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    // The rectangles are well-formed, so the open lock is what makes this call fail.
    EXPECT_EQ(d->Present(&fine, &fine, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(back->UnlockRect(), D3D_OK);
    expectScreen(0, RECT {}, backPixel);

    // A display that went away leaves its device nothing to present on.
    configure({ paddedScreen(160, 120) });
    Ref<IDirect3DDevice9> gone = paintedDevice(0);
    // The device outlives its display here. It reports a lost device, not an invalid call, because
    // the arguments are fine.
    configure({});
    EXPECT_EQ(gone->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
}

TEST_F(D3D9StandInPresent, TheFrontBufferCopyReturnsTheScreenIntoASurfaceOfItsSize)
{
    // The products stay below 2^24, so the top byte is 0 and the comparison also shows that the
    // copy passes that byte on unchanged.
    paintScreen(0, [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * y); });
    Ref<IDirect3DDevice9> d = device();
    Ref<IDirect3DSurface9> copy = plainSurface(d.get(), 160, 120, D3DFMT_A8R8G8B8);
    ASSERT_EQ(d->GetFrontBufferData(0, copy.get()), D3D_OK);
    const std::vector<std::uint32_t> pixels = readAll(copy.get());
    const display::Display::Picture shown = screen(0);
    EXPECT_EQ(pixels, shown.pixels);
    EXPECT_EQ(pixels[static_cast<std::size_t>(7) * 160 + 9], 63u);
    EXPECT_EQ(pixels[static_cast<std::size_t>(119) * 160 + 159], 159u * 119u);

    Ref<IDirect3DSurface9> small = plainSurface(d.get(), 80, 60, D3DFMT_A8R8G8B8);
    // The surface must match the display's size; a smaller one is neither filled in part nor
    // scaled into.
    EXPECT_EQ(d->GetFrontBufferData(0, small.get()), D3DERR_INVALIDCALL);
    // The first argument is the swap chain, not the adapter. The second display's device below is
    // likewise asked for index 0.
    EXPECT_EQ(d->GetFrontBufferData(1, copy.get()), D3DERR_INVALIDCALL);
    // The second display's device copies the second screen.
    Ref<IDirect3DDevice9> second = device(1);
    Ref<IDirect3DSurface9> secondCopy = plainSurface(second.get(), 80, 60, D3DFMT_A8R8G8B8);
    ASSERT_EQ(second->GetFrontBufferData(0, secondCopy.get()), D3D_OK);
    EXPECT_EQ(readAll(secondCopy.get()), screen(1).pixels);
    EXPECT_EQ(second->GetFrontBufferData(0, copy.get()), D3DERR_INVALIDCALL); // another device's surface

    // A known fill makes a partial copy visible: after the injected failure each pixel must still
    // have this value.
    ASSERT_EQ(d->ColorFill(copy.get(), nullptr, 0x11111111u), D3D_OK);
    failNext(Call::GetFrontBufferData);
    EXPECT_TRUE(FAILED(d->GetFrontBufferData(0, copy.get())));
    const std::vector<std::uint32_t> after = readAll(copy.get());
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::uint32_t p) { return p == 0x11111111u; }));
}

TEST_F(D3D9StandInPresent, APresentWaitsForWhoeverHasTheScreenOpen)
{
    Ref<IDirect3DDevice9> d = paintedDevice();
    const std::shared_ptr<display::PixelBuffer> fb = display::getDisplay(0)->getFramebuffer();
    {
        // As a DirectDraw lock of the primary surface does.
        std::lock_guard lock(fb->getMutex());
        // The mutex is released right after this, so it is the open direct access, and not a held
        // mutex, that the present has to wait for.
        fb->beginDirectAccess();
    }
    std::atomic<bool> done { false };
    // Starts as a failure so that D3D_OK can only have come from the present. It is stored before
    // `done`, so once `done` is true the result is final.
    std::atomic<HRESULT> result { E_FAIL };
    std::thread presenter([&] {
        result = d->Present(nullptr, nullptr, nullptr, nullptr);
        done = true;
    });
    std::this_thread::sleep_for(50ms);
    // EXPECT and not ASSERT: returning here would destroy a thread that is still joinable, which
    // terminates the process.
    EXPECT_FALSE(done);
    {
        // The presenter must not hold this mutex while it waits; otherwise this lock would never
        // be granted and the access never ended.
        std::lock_guard lock(fb->getMutex());
        std::uint32_t p;
        std::memcpy(&p, fb->getRow(0), 4);
        EXPECT_EQ(p, untouched); // nothing written while it was open
        fb->endDirectAccess();
    }
    presenter.join();
    EXPECT_EQ(result.load(), D3D_OK);
    expectScreen(0, RECT { 0, 0, 160, 120 }, backPixel);
}

TEST_F(D3D9StandInPresent, RenderAndInterfaceThreadsShareADeviceSafely)
{
    Ref<IDirect3DDevice9> d = paintedDevice();
    std::atomic<bool> failed { false };
    auto renderThread = [&] {
        for (int i = 0; i < 40 && !failed; ++i) {
            Ref<IDirect3DVertexBuffer9> vb;
            void* bytes = nullptr;
            // 96 bytes are three vertices of 32 bytes. The order of the conditions matters, since
            // `vb` may only be used once the creation has succeeded.
            if (d->CreateVertexBuffer(96, D3DUSAGE_DYNAMIC, 0x112, D3DPOOL_DEFAULT, vb.out(), nullptr) != D3D_OK
                || vb->Lock(0, 0, &bytes, 0) != D3D_OK) {
                failed = true;
                return;
            }
            std::memset(bytes, i, 96);
            vb->Unlock();
            // The buffer stays bound when `vb` goes out of scope at the end of the round, and the
            // next round replaces it while the other thread is using the device.
            d->SetStreamSource(0, vb.get(), 0, 32);
            d->BeginScene();
            d->EndScene();
            const RECT r { 0, 0, 100, 50 };
            if (d->Present(&r, &r, nullptr, nullptr) != D3D_OK) {
                failed = true;
            }
        }
    };
    auto interfaceThread = [&] {
        for (int i = 0; i < 40 && !failed; ++i) {
            Ref<IDirect3DSurface9> s;
            // Clears the same back buffer that the render thread presents, so the two threads meet
            // on its pixels as well as on the device's state.
            if (d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u | i, 1.0f, 0) != D3D_OK
                || d->CreateOffscreenPlainSurface(160, 120, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, s.out(), nullptr)
                    != D3D_OK
                || d->GetFrontBufferData(0, s.get()) != D3D_OK || d->ColorFill(s.get(), nullptr, 0) != D3D_OK) {
                // Setting the shared flag ends both loops at their next test, so one failure does
                // not leave the other thread running its remaining rounds.
                failed = true;
            }
        }
    };
    std::thread render(renderThread);
    std::thread ui(interfaceThread);
    render.join();
    ui.join();
    // Only the return codes are judged. What the screen shows depends on how clears and presents
    // interleave, so no picture can be expected.
    EXPECT_FALSE(failed);
}

} // namespace
