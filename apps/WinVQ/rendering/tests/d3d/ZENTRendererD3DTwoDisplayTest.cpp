// The Direct3D back end on two displays, 1024 x 768 and a larger second one
// of 1280 x 1024 to its right, with the second display's parent window
// (400 x 300 at (100, 50) of the second display) told through the lookup
// the window binding installs. Saved screens are read back by Debian's
// Python and Pillow.
#include "ZENTPythonTestSupport.h"
#include "ZENTRendererD3DTestSupport.h"

#include "MfcApp.h"
#include "MfcFrame.h"
#include "MfcTypes.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace d3d = outside::d3d9;
namespace mfc = outside::mfc;
using namespace WinVQD3DTest;

namespace rendererd3dtwodisplaytest {

constexpr std::uint32_t white = 0xFFFFFFFFu;
// Colours are words with alpha in the top byte. Screens read back opaque, so black is compared as
// 0xFF000000 and not as 0.
constexpr std::uint32_t black = 0xFF000000u;

using WinVQPythonTest::Command;
using WinVQPythonTest::debianPython;
using WinVQPythonTest::runPython;

// The second display's parent window, made once for the process (the
// devices keep the handle they were made with).
mfc::CFrameWnd* g_parent = nullptr;

// Returns null as long as no parent window was created. SetUp installs this lookup only after
// g_parent is set, so a device made later in a test finds a real handle.
void* secondDisplayWindow()
{
    return g_parent != nullptr ? static_cast<void*>(g_parent->GetSafeHwnd()) : nullptr;
}

// Display n's pixel (x, y) is 0xFF000000 | n << 23 | x << 11 | y.
std::uint32_t pattern(std::uint32_t display, std::int32_t x, std::int32_t y)
{
    // y fills bits 0 to 10 and x bits 11 to 21, so both must stay below 2048, and display must be
    // 0 or 1 to keep out of the alpha byte. Pixel (1200, 900) of display 1 gives 0x800000 |
    // 0x258000 | 0x384, that is 0xFFA58384. No two pixels of the two screens share a value, so a
    // shifted or swapped read shows up.
    return 0xFF000000u | display << 23 | static_cast<std::uint32_t>(x) << 11 | static_cast<std::uint32_t>(y);
}

void paintScreen(std::uint32_t display)
{
    // The call must be qualified: the one-argument function of this namespace hides the support
    // function of the same name.
    WinVQD3DTest::paintScreen(display, [display](std::int32_t x, std::int32_t y) { return pattern(display, x, y); });
}

// The fixture does not make the renderer in SetUp. Each test calls makeTheRenderer itself, so that
// it can first paint a screen, arm failures or set a main window, which matter only while the
// first renderer creates the devices.
class ZENTRendererD3D : public WinVQD3DFixture {
protected:
    ZENTRendererD3D()
        : WinVQD3DFixture({ WinVQRenderTest::screen(1024, 768), WinVQRenderTest::screen(1280, 1024) })
    {
    }

    void SetUp() override
    {
        WinVQD3DFixture::SetUp();
        // A fatal failure here ends SetUp and keeps the test body from running, so a missing
        // Pillow is reported once and not as wrong pixels.
        ASSERT_EQ(runPython("import PIL", "").status, 0) << "Pillow (python3-pil) is missing from " << debianPython;
        if (g_parent == nullptr) {
            // Static because the second device goes on using the handle after this test. The
            // rectangle is in desktop coordinates: the second display starts at x = 1024, so 1124
            // is its column 100, and 1524 - 1124 by 350 - 50 gives 400 x 300. g_parent is set only
            // after Create succeeded.
            static mfc::CFrameWnd parent;
            ASSERT_TRUE(parent.Create(nullptr, u"second display", mfc::WS_POPUP, mfc::RECT { 1124, 50, 1524, 350 }));
            g_parent = &parent;
            ::ZENTRendererD3D::setSecondDisplayWindowLookup(&secondDisplayWindow);
        }
        // Must be read before the test makes its renderer. Devices outlive the renderer that made
        // them, so a count other than zero here means an earlier test of the process created them.
        m_devicesExistedBefore = ::ZENTRendererD3D::getDeviceCount() != 0;
    }

    void TearDown() override
    {
        // The renderer goes before the base fixture is torn down. In a skipped test the pointer is
        // still empty and reset does nothing.
        m_renderer.reset();
        WinVQD3DFixture::TearDown();
    }

    void makeTheRenderer() { m_renderer = makeRenderer(); }

    // Pillow's size of a bitmap file and its pixels at the points, as
    // "W H" and one hexadecimal 0xRRGGBB per point.
    static std::string pillowReads(const std::string& nativePath, const std::vector<std::pair<int, int>>& points)
    {
        std::ostringstream script;
        script << "import sys; from PIL import Image; i = Image.open(sys.argv[1]).convert('RGB'); "
               << "print(i.size[0], i.size[1], ' '.join('%06x' % (lambda p: p[0] << 16 | p[1] << 8 | p[2])("
               << "i.getpixel((int(a), int(b)))) for a, b in (s.split(',') for s in sys.argv[2:])))";
        std::string arguments = "'" + nativePath + "'";
        for (const auto& [x, y] : points) {
            arguments += " " + std::to_string(x) + "," + std::to_string(y);
        }
        const Command run = runPython(script.str(), arguments);
        // Only EXPECT is possible here, since the ASSERT macros need a function that returns void.
        // After a failed run the text still goes back and then fails the comparison too.
        EXPECT_EQ(run.status, 0) << run.output;
        std::string out = run.output;
        // Python's print ends with a line break, which expected() does not produce.
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
            out.pop_back();
        }
        return out;
    }

    // Builds the text pillowReads should return. The points count from the area's corner, so
    // (left, top) is added to get the screen pixel: point (79, 123) of the area at (1200, 900) on
    // display 1 is pixel (1279, 1023), written as a7fbff. Alpha is masked off because Pillow was
    // asked for RGB.
    static std::string expected(std::int32_t width, std::int32_t height, std::uint32_t display, std::int32_t left,
        std::int32_t top, const std::vector<std::pair<int, int>>& points)
    {
        std::string out = std::to_string(width) + " " + std::to_string(height);
        for (const auto& [x, y] : points) {
            char hex[16];
            std::snprintf(hex, sizeof hex, " %06x", pattern(display, left + x, top + y) & 0x00FFFFFFu);
            out += hex;
        }
        return out;
    }

    std::unique_ptr<ZENTRenderer3D> m_renderer;
    bool m_devicesExistedBefore = false;
};

TEST_F(ZENTRendererD3D, BothAdaptersHaveADeviceOnTheirOwnWindow)
{
    makeTheRenderer();
    EXPECT_EQ(::ZENTRendererD3D::getDeviceCount(), 2u);
    for (const std::uint32_t adapter : { 0u, 1u }) {
        EXPECT_TRUE(m_renderer->hasDevice(adapter)) << adapter;
    }
    // An index past the last display is answered with false, not with an exception.
    const std::uint32_t two = 2;
    EXPECT_FALSE(m_renderer->hasDevice(two));

    d3d::D3DDEVICE_CREATION_PARAMETERS second;
    ASSERT_EQ(::ZENTRendererD3D::getDevice(1)->GetCreationParameters(&second), d3d::D3D_OK);
    EXPECT_EQ(second.AdapterOrdinal, 1u);
    EXPECT_EQ(second.hFocusWindow, secondDisplayWindow());
    // The whole flag word is compared, so any additional creation flag fails the test as well.
    EXPECT_EQ(second.BehaviorFlags, d3d::D3DCREATE_MIXED_VERTEXPROCESSING);
    // Without a main window adapter 0's device takes the whole display.
    d3d::D3DDEVICE_CREATION_PARAMETERS first;
    ASSERT_EQ(::ZENTRendererD3D::getDevice(0)->GetCreationParameters(&first), d3d::D3D_OK);
    EXPECT_EQ(first.hFocusWindow, nullptr);

    // The back buffers have their windows' client sizes.
    const struct {
        // Adapter 0 has no window and gets the display's full size; adapter 1 gets the parent
        // window's 400 x 300 and not the display's 1280 x 1024.
        std::uint32_t adapter;
        d3d::UINT width, height;
    } sizes[] = { { 0, 1024, 768 }, { 1, 400, 300 } };
    for (const auto& s : sizes) {
        d3d::IDirect3DSurface9* back = nullptr;
        ASSERT_EQ(::ZENTRendererD3D::getDevice(s.adapter)->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back),
            d3d::D3D_OK);
        d3d::D3DSURFACE_DESC description;
        back->GetDesc(&description);
        // GetBackBuffer added a reference, which has to be given back; the description was already
        // copied out.
        back->Release();
        EXPECT_EQ(description.Width, s.width) << s.adapter;
        EXPECT_EQ(description.Height, s.height) << s.adapter;
    }
}

TEST_F(ZENTRendererD3D, ASceneOnTheSecondDisplayPresentsIntoItsParentWindow)
{
    makeTheRenderer();
    fillScreen(0, white);
    fillScreen(1, white);
    // Surface domains count from 1 here while adapters count from 0, so domain 2 is adapter 1.
    // Without a given size the surface takes that of the display, not of the parent window.
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(2);
    EXPECT_EQ(surface->getSize(), ZENTSize2(1280, 1024));
    ZENTRenderTarget3D target;
    target.setRenderSurface3D(surface.get());
    ZENTRenderPipelineTransforms transforms;
    m_renderer->begin(&target, ZENTRect2(ZENTPoint2(10, 10), ZENTSize2(50, 40)), &transforms);
    m_renderer->end();

    // The area lies in the window's client area, at (100, 50) of display 1.
    EXPECT_EQ(countWrongPixels(captureScreen(1), 110, 60, 160, 100, black, white), 0);
    // An empty rectangle means that no pixel may be black: the first display must remain white
    // throughout.
    EXPECT_EQ(countWrongPixels(captureScreen(0), 0, 0, 0, 0, black, white), 0);
}

TEST_F(ZENTRendererD3D, ClearAllClearsBothDevices)
{
    // Both back buffers are filled with white first, so that black afterwards can only come from
    // clearAll. The buffers are read directly, without a present, and only their first pixel is
    // checked.
    makeTheRenderer();
    for (const std::uint32_t adapter : { 0u, 1u }) {
        d3d::IDirect3DSurface9* back = nullptr;
        ASSERT_EQ(::ZENTRendererD3D::getDevice(adapter)->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back),
            d3d::D3D_OK);
        ::ZENTRendererD3D::getDevice(adapter)->ColorFill(back, nullptr, white);
        back->Release();
    }
    m_renderer->clearAll();
    for (const std::uint32_t adapter : { 0u, 1u }) {
        d3d::IDirect3DSurface9* back = nullptr;
        ASSERT_EQ(::ZENTRendererD3D::getDevice(adapter)->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back),
            d3d::D3D_OK);
        d3d::D3DLOCKED_RECT locked;
        ASSERT_EQ(back->LockRect(&locked, nullptr, 0), d3d::D3D_OK);
        EXPECT_EQ(*static_cast<const std::uint32_t*>(locked.pBits), black) << adapter;
        back->UnlockRect();
        back->Release();
    }
}

TEST_F(ZENTRendererD3D, PillowReadsTheSavedAreaOfEitherScreen)
{
    // The renderer comes before the painting: creating the devices presents a cleared back buffer
    // into the parent window, which would wipe out part of display 1's pattern.
    makeTheRenderer();
    paintScreen(0);
    paintScreen(1);
    // Corners and middle of an 80 x 124 area, whose last column is 79 and last row 123. Unequal
    // sides and separate corners tell a flipped or transposed bitmap from a right one.
    const std::vector<std::pair<int, int>> corners = { { 0, 0 }, { 79, 0 }, { 0, 123 }, { 79, 123 }, { 40, 61 } };

    // An area of the second display beyond the first display's size.
    const std::unique_ptr<::ZENTRenderSurfaceD3D> second = makeSurface3D(2);
    // The area ends exactly at the display's last pixel: 1200 + 80 = 1280 and 900 + 124 = 1024.
    second->saveFrontBufferToFile(
        ZENTString(drivePath("second.bmp").c_str()), ZENTRect2(ZENTPoint2(1200, 900), ZENTSize2(80, 124)));
    EXPECT_EQ(pillowReads(nativePath("second.bmp"), corners), expected(80, 124, 1, 1200, 900, corners));

    const std::unique_ptr<::ZENTRenderSurfaceD3D> first = makeSurface3D(1);
    // Again the bottom right corner, now of the first display: 944 + 80 = 1024 and 644 + 124 =
    // 768.
    first->saveFrontBufferToFile(
        ZENTString(drivePath("first.bmp").c_str()), ZENTRect2(ZENTPoint2(944, 644), ZENTSize2(80, 124)));
    EXPECT_EQ(pillowReads(nativePath("first.bmp"), corners), expected(80, 124, 0, 944, 644, corners));
    EXPECT_EQ(countInLog("saveFrontBufferToFile"), 0);
}

// The first renderer of a process: only when no test before made the
// devices (each test runs in a process of its own under CTest).
TEST_F(ZENTRendererD3D, TheFirstRendererShowsTheSecondDevicesClearedBackBuffer)
{
    if (m_devicesExistedBefore) {
        GTEST_SKIP() << "the devices were made by an earlier test of this process";
    }
    // White has to be painted before the devices exist; only then does black in the window's
    // rectangle prove that making the renderer presented it.
    fillScreen(1, white);
    makeTheRenderer();
    EXPECT_EQ(countWrongPixels(captureScreen(1), 100, 50, 500, 350, black, white), 0);
}

TEST_F(ZENTRendererD3D, AnAdapterWithoutADeviceLeavesTheOtherAndTheLocksSetUp)
{
    if (m_devicesExistedBefore) {
        GTEST_SKIP() << "the devices were made by an earlier test of this process";
    }
    // Each call arms one failure. Adapter 0 is set up first and uses up all three, one for each
    // kind of device it falls back to, so adapter 1's first attempt succeeds.
    d3d::failNext(d3d::Call::CreateDeviceHardware);
    d3d::failNext(d3d::Call::CreateDeviceSoftware);
    d3d::failNext(d3d::Call::CreateDeviceReference);
    fillScreen(1, white);
    makeTheRenderer();

    const std::uint32_t zero = 0;
    const std::uint32_t one = 1;
    EXPECT_FALSE(m_renderer->hasDevice(zero));
    EXPECT_TRUE(m_renderer->hasDevice(one));
    // The count includes the adapter without a device, so index 1 still means the second display.
    EXPECT_EQ(::ZENTRendererD3D::getDeviceCount(), 2u);
    EXPECT_ZENT_THROW(::ZENTRendererD3D::getDevice(0), ZENTRenderer3DExceptionMissingDevice);
    ASSERT_NE(::ZENTRendererD3D::getSceneLock(), nullptr);
    ASSERT_NE(::ZENTRendererD3D::getPresentLock(), nullptr);
    // The second device showed its cleared back buffer.
    EXPECT_EQ(countWrongPixels(captureScreen(1), 100, 50, 500, 350, black, white), 0);

    // Clearing leaves the missing device out; scenes run on the other.
    m_renderer->clearAll();
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(2);
    ZENTRenderTarget3D target;
    target.setRenderSurface3D(surface.get());
    ZENTRenderPipelineTransforms transforms;
    // The screen is made white again because the window is already black from the start; otherwise
    // the scene's black area could not be told from it.
    fillScreen(1, white);
    m_renderer->begin(&target, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(20, 20)), &transforms);
    m_renderer->end();
    EXPECT_EQ(countWrongPixels(captureScreen(1), 100, 50, 120, 70, black, white), 0);
}

TEST_F(ZENTRendererD3D, TheFirstRendererTakesTheMainWindowForTheFirstAdapter)
{
    if (m_devicesExistedBefore) {
        GTEST_SKIP() << "the devices were made by an earlier test of this process";
    }
    mfc::CWinThread thread;
    mfc::CFrameWnd main;
    ASSERT_TRUE(main.Create(nullptr, u"main", mfc::WS_POPUP, mfc::RECT { 200, 100, 600, 400 }));
    // The renderer finds the main window through the thread object, so this must be set before the
    // first renderer is made. It is needed only during creation and is cleared right after, while
    // the window itself must last until the scene has been presented.
    thread.m_pMainWnd = &main;
    makeTheRenderer();
    thread.m_pMainWnd = nullptr;

    d3d::D3DDEVICE_CREATION_PARAMETERS first;
    ASSERT_EQ(::ZENTRendererD3D::getDevice(0)->GetCreationParameters(&first), d3d::D3D_OK);
    EXPECT_EQ(first.hFocusWindow, static_cast<void*>(main.GetSafeHwnd()));

    // A scene presents into the main window's client area.
    fillScreen(0, white);
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(1, ZENTSize2(400, 300));
    ZENTRenderTarget3D target;
    target.setRenderSurface3D(surface.get());
    ZENTRenderPipelineTransforms transforms;
    m_renderer->begin(&target, ZENTRect2(ZENTPoint2(10, 20), ZENTSize2(30, 40)), &transforms);
    m_renderer->end();
    // The window's corner (200, 100) is added to the scene's area: (10, 20) becomes (210, 120),
    // and 30 x 40 more ends at (240, 160).
    EXPECT_EQ(countWrongPixels(captureScreen(0), 210, 120, 240, 160, black, white), 0);
    main.DestroyWindow();
}

} // namespace rendererd3dtwodisplaytest
