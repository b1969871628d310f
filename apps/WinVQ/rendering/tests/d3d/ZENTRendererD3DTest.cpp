// The Direct3D renderer on one display of 1024 x 768: the process-wide
// devices and locks, the fixed device state, the frame's transforms and
// viewport, and the present into an area of the screen.
#include "ZENTRendererD3DTestSupport.h"

#include "D3DX9.h"

#include <cmath>

namespace d3d = outside::d3d9;
using namespace WinVQD3DTest;

namespace {

// Most tests here run an empty scene through runScene and then read back what it left: the
// matrices and viewport on adapter 0's device, or the pixels on the display. As nothing is drawn,
// a presented area shows black. The device outlives each test's renderer, so a test first puts the
// buffers, screen or transforms it depends on into a known state. Other tests ask the renderer
// class directly for its device, its locks and its fixed state.
constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t black = 0xFF000000u;

// A point as a row vector through a matrix.
struct Row4 {
    double v[4];
};

// Computes out[c] as the sum over r of p[r] * m[r][c]. With row vectors the innermost call applies
// first, so nested calls read world, view, projection, and row 3 of a matrix is the translation,
// added when v[3] is 1.
Row4 times(const Row4& p, const d3d::D3DMATRIX& m)
{
    Row4 out { { 0.0, 0.0, 0.0, 0.0 } };
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            out.v[c] += p.v[r] * static_cast<double>(m.m[r][c]);
        }
    }
    return out;
}

} // namespace

namespace rendererd3dtest {

class ZENTRendererD3D : public WinVQD3DOneDisplayFixture {
protected:
    // One scene on a domain-0 target under the transforms.
    void runScene(ZENTRenderPipelineTransforms& transforms, const ZENTRect2& area)
    {
        // The surface and the target are locals handed over by pointer, so the scene must end
        // before this function returns.
        const std::unique_ptr<ZENTRenderSurfaceD3D> surface = makeSurface3D(0);
        ZENTRenderTarget3D target;
        target.setRenderSurface3D(surface.get());
        m_renderer->begin(&target, area, &transforms);
        // The renderer reports the target only between begin and end, and null again afterwards.
        EXPECT_EQ(m_renderer->getRenderTarget3D(), &target);
        m_renderer->end();
        EXPECT_EQ(m_renderer->getRenderTarget3D(), nullptr);
    }
};

TEST_F(ZENTRendererD3D, OneAdapterHasOneDevice)
{
    EXPECT_EQ(::ZENTRendererD3D::getDeviceCount(), 1u);
    const std::uint32_t zero = 0;
    EXPECT_TRUE(m_renderer->hasDevice(zero));
    EXPECT_NE(::ZENTRendererD3D::getDevice(0), nullptr);
    // hasDevice answers false for an adapter without a device, whereas getDevice throws instead of
    // returning null.
    for (const std::uint32_t adapter : { 1u, 2u, 3u, 0xFFFFFFFFu }) {
        EXPECT_FALSE(m_renderer->hasDevice(adapter)) << adapter;
        EXPECT_ZENT_THROW(::ZENTRendererD3D::getDevice(adapter), ZENTRenderer3DExceptionMissingDevice);
    }
}

TEST_F(ZENTRendererD3D, ClearAllClearsTheBackAndDepthBuffersOfTheDevice)
{
    d3d::IDirect3DDevice9* device = ::ZENTRendererD3D::getDevice(0);
    d3d::IDirect3DSurface9* back = nullptr;
    // GetBackBuffer adds a reference, which the Release below gives back.
    ASSERT_EQ(device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back), d3d::D3D_OK);
    // White and depth 0 are the opposite of what clearAll must leave, so an earlier clear cannot
    // make the test pass.
    ASSERT_EQ(device->ColorFill(back, nullptr, white), d3d::D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, d3d::D3DCLEAR_ZBUFFER, 0, 0.0f, 0), d3d::D3D_OK);

    m_renderer->clearAll();

    d3d::D3DLOCKED_RECT locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), d3d::D3D_OK);
    const auto* pixels = static_cast<const std::uint32_t*>(locked.pBits);
    const std::size_t wordsPerRow = static_cast<std::size_t>(locked.Pitch) / 4;
    // The first and last pixels of the 1024 x 768 buffer stand for the whole of it.
    EXPECT_EQ(pixels[0], black);
    EXPECT_EQ(pixels[767 * wordsPerRow + 1023], black);
    back->UnlockRect();
    back->Release();
    // The far depth 1.0 reads as 65535 in a 16-bit depth buffer.
    EXPECT_EQ(d3d::readDepth(device, 0, 0), std::optional<std::uint16_t>(65535));
    EXPECT_EQ(d3d::readDepth(device, 1023, 767), std::optional<std::uint16_t>(65535));
}

TEST_F(ZENTRendererD3D, ASecondRendererMakesNoFurtherDevicesAndSharesTheLocks)
{
    d3d::IDirect3DDevice9* device = ::ZENTRendererD3D::getDevice(0);
    ZENTCriticalSection* scene = ::ZENTRendererD3D::getSceneLock();
    ZENTMutex* present = ::ZENTRendererD3D::getPresentLock();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(present, nullptr);
    // A device made again would fail now.
    d3d::failNext(d3d::Call::CreateDeviceHardware, -1);
    d3d::failNext(d3d::Call::CreateDeviceSoftware, -1);
    d3d::failNext(d3d::Call::CreateDeviceReference, -1);

    // This renderer must find the existing device and ask for none, so the armed failures stay
    // unused until TearDown clears them.
    const std::unique_ptr<ZENTRenderer3D> second = makeRenderer();

    const std::uint32_t zero = 0;
    EXPECT_TRUE(second->hasDevice(zero));
    EXPECT_EQ(::ZENTRendererD3D::getDevice(0), device);
    EXPECT_EQ(::ZENTRendererD3D::getSceneLock(), scene);
    EXPECT_EQ(::ZENTRendererD3D::getPresentLock(), present);
    EXPECT_EQ(::ZENTRendererD3D::getDeviceCount(), 1u);
}

TEST_F(ZENTRendererD3D, TheDeviceHasTheFixedLightingMaterialAndDepthTest)
{
    d3d::IDirect3DDevice9* device = ::ZENTRendererD3D::getDevice(0);
    // With COLORVERTEX off, lighting takes its colours from the material and not from the
    // vertices; with CULL_NONE, triangles show from both sides.
    const struct {
        d3d::D3DRENDERSTATETYPE state;
        d3d::DWORD value;
    } states[] = {
        { d3d::D3DRS_CULLMODE, d3d::D3DCULL_NONE },
        { d3d::D3DRS_ZENABLE, d3d::D3DZB_TRUE },
        { d3d::D3DRS_LIGHTING, 1 },
        { d3d::D3DRS_SPECULARENABLE, 1 },
        { d3d::D3DRS_COLORVERTEX, 0 },
        { d3d::D3DRS_AMBIENT, 0x00202020u },
    };
    for (const auto& s : states) {
        // The start value matches no expected state, so a call that reports success without
        // writing would be noticed.
        d3d::DWORD value = 0xDEADBEEF;
        ASSERT_EQ(device->GetRenderState(s.state, &value), d3d::D3D_OK);
        EXPECT_EQ(value, s.value) << "state " << s.state;
    }

    d3d::D3DLIGHT9 light;
    ASSERT_EQ(device->GetLight(0, &light), d3d::D3D_OK);
    d3d::BOOL enabled = 0;
    ASSERT_EQ(device->GetLightEnable(0, &enabled), d3d::D3D_OK);
    EXPECT_NE(enabled, 0);
    EXPECT_EQ(light.Type, d3d::D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(light.Diffuse.r, 0.8f);
    EXPECT_FLOAT_EQ(light.Specular.g, 0.8f);
    EXPECT_FLOAT_EQ(light.Ambient.b, 0.0f);
    EXPECT_FLOAT_EQ(light.Direction.x, 0.0f);
    // The direction has unit length: it is (0, -20, -16) divided by sqrt(656), about 25.6125.
    EXPECT_FLOAT_EQ(light.Direction.y, -0.780869f);
    EXPECT_FLOAT_EQ(light.Direction.z, -0.624695f);
    // Direct3D ignores position, range and attenuation for a directional light, so these checks
    // only pin the stored values.
    EXPECT_FLOAT_EQ(light.Position.y, 20.0f);
    EXPECT_FLOAT_EQ(light.Range, 64.0f);
    EXPECT_FLOAT_EQ(light.Attenuation2, 16.0f);

    d3d::D3DMATERIAL9 material;
    ASSERT_EQ(device->GetMaterial(&material), d3d::D3D_OK);
    EXPECT_FLOAT_EQ(material.Diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(material.Ambient.g, 0.2f);
    EXPECT_FLOAT_EQ(material.Specular.b, 0.5f);
    EXPECT_FLOAT_EQ(material.Emissive.r, 0.3f);
    EXPECT_FLOAT_EQ(material.Emissive.a, 1.0f);
    EXPECT_FLOAT_EQ(material.Power, 50.0f);
}

TEST_F(ZENTRendererD3D, TheViewportTakesTheWholePixelsOfItsSize)
{
    // Fractions are cut off, not rounded: 1023.9 gives 1023 and 0.99 gives 0. Negative sizes and
    // NaN give 0, and anything larger stops at 2147483647. The limits have to be applied before
    // the conversion, because C++ leaves converting an out-of-range double to an integer
    // undefined.
    const struct {
        double width, height;
        d3d::DWORD expectedWidth, expectedHeight;
    } cases[] = {
        { 1023.9, 767.5, 1023, 767 },
        { 1024.0, 0.99, 1024, 0 },
        // Values no viewport can have give none or the most.
        { -5.0, std::nan(""), 0, 0 },
        { 1e12, 2147483647.5, 2147483647u, 2147483647u },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ZENTRenderPipelineTransforms transforms;
        // The last two arguments do not reach the device's viewport, whose MinZ and MaxZ are
        // expected to stay 0 and 1.
        transforms.setViewport(c.width, c.height, 0.25, 0.75);
        // The area is only 10 x 10, yet the expected viewport follows the transforms and not the
        // area.
        runScene(transforms, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(10, 10)));

        d3d::D3DVIEWPORT9 viewport;
        ASSERT_EQ(::ZENTRendererD3D::getDevice(0)->GetViewport(&viewport), d3d::D3D_OK);
        EXPECT_EQ(viewport.X, 0u);
        EXPECT_EQ(viewport.Y, 0u);
        EXPECT_EQ(viewport.Width, c.expectedWidth);
        EXPECT_EQ(viewport.Height, c.expectedHeight);
        EXPECT_EQ(viewport.MinZ, 0.0f);
        EXPECT_EQ(viewport.MaxZ, 1.0f);
    }
}

TEST_F(ZENTRendererD3D, TheDefaultCameraTakesTheModelOriginToTheScreenCentre)
{
    ZENTRenderPipelineTransforms transforms;
    runScene(transforms, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(10, 10)));

    const d3d::D3DMATRIX world = deviceTransform(0, d3d::D3DTS_WORLD);
    const d3d::D3DMATRIX view = deviceTransform(0, d3d::D3DTS_VIEW);
    const d3d::D3DMATRIX projection = deviceTransform(0, d3d::D3DTS_PROJECTION);
    const Row4 clip = times(times(times(Row4 { { 0.0, 0.0, 0.0, 1.0 } }, world), view), projection);
    // A positive w is needed before the divisions below and means that the point lies in front of
    // the camera.
    ASSERT_GT(clip.v[3], 0.0);
    // After the division x and y run from -1 to 1. y is flipped because it grows upwards there but
    // downwards in pixels.
    const double sx = (clip.v[0] / clip.v[3] + 1.0) * 1024.0 / 2.0;
    const double sy = (1.0 - clip.v[1] / clip.v[3]) * 768.0 / 2.0;
    const double depth = clip.v[2] / clip.v[3];
    EXPECT_NEAR(sx, 512.0, 1e-3);
    EXPECT_NEAR(sy, 384.0, 1e-3);
    // This is f / (f - n) * (1 - n / d) with n = 1, f = 4096 and d = 16, about 0.93773.
    EXPECT_NEAR(depth, 4096.0 / 4095.0 * 15.0 / 16.0, 1e-5);

    // A point one unit up and right lands where the closed-form screen
    // model puts it: w = (1, 1, 0) at d = 16, W = 1024, H = 768.
    const Row4 off = times(times(times(Row4 { { 1.0, 1.0, 0.0, 1.0 } }, world), view), projection);
    // The expected point is (560, 336), 48 pixels right of the centre and 48 above it: one unit
    // covers the same number of pixels both ways, although the screen is wider than high.
    EXPECT_NEAR((off.v[0] / off.v[3] + 1.0) * 512.0, (2.0 * 768.0 * 1.0 / (1024.0 * 16.0) + 1.0) * 512.0, 1e-3);
    EXPECT_NEAR((1.0 - off.v[1] / off.v[3]) * 384.0, (1.0 - 2.0 / 16.0) * 384.0, 1e-3);
}

TEST_F(ZENTRendererD3D, TheWorldMatrixIsTheRotationTransposedWithTheTranslationBelow)
{
    ZENTRenderPipelineTransforms transforms;
    ZENTRenderPipelineTransforms::WorldTransform world;
    const double half = std::sqrt(0.5);
    world.rotation = ZENTRenderPipelineTransforms::Quaternion(half, 0.0, 0.0, half); // a quarter turn about z
    world.translation = ZENTRenderPipelineTransforms::Vector(1.5, -2.25, 3.0);
    transforms.setWorldTransform(world);
    runScene(transforms, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(10, 10)));

    // LinearMap is indexed by row, then column, for column vectors, while the device multiplies
    // row vectors; hence the swapped indices in the loop.
    const ZENTRenderPipelineTransforms::LinearMap r(world.rotation);
    const d3d::D3DMATRIX m = deviceTransform(0, d3d::D3DTS_WORLD);
    // A quarter turn is not symmetric, so a matrix stored without the transposition would fail the
    // loop below.
    ASSERT_NEAR(r.get(1, 0), 1.0, 1e-9); // x goes to y
    for (std::uint32_t row = 0; row < 3; ++row) {
        for (std::uint32_t column = 0; column < 3; ++column) {
            // The comparison is exact: the device must hold the double narrowed to float, with no
            // further arithmetic.
            EXPECT_EQ(m.m[row][column], static_cast<float>(r.get(column, row))) << row << ", " << column;
        }
        EXPECT_EQ(m.m[row][3], 0.0f);
    }
    EXPECT_EQ(m.m[0][1], static_cast<float>(r.get(1, 0)));
    // The three translation values are exact in float, so they need no tolerance.
    EXPECT_EQ(m.m[3][0], 1.5f);
    EXPECT_EQ(m.m[3][1], -2.25f);
    EXPECT_EQ(m.m[3][2], 3.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
}

TEST_F(ZENTRendererD3D, AScenePresentsIntoExactlyItsArea)
{
    // White marks the pixels that the present must leave alone, as the empty scene itself comes
    // out black.
    fillScreen(0, white);
    ZENTRenderPipelineTransforms transforms;
    runScene(transforms, ZENTRect2(ZENTPoint2(100, 100), ZENTSize2(200, 150)));

    const outside::display::Display::Picture screen = captureScreen(0);
    // This has to stop the test, because countWrongPixels finds nothing wrong in an empty picture.
    ASSERT_EQ(screen.width, 1024);
    // Right and bottom are exclusive: 100 + 200 = 300 and 100 + 150 = 250.
    EXPECT_EQ(countWrongPixels(screen, 100, 100, 300, 250, black, white), 0);
}

TEST_F(ZENTRendererD3D, BeginOnAnAdapterWithoutADeviceThrowsAndLeavesTheTargetUnlocked)
{
    // Domain 2 lies on the second adapter, so create() would throw too early; the uncreated
    // surface lets begin meet the missing device.
    const std::unique_ptr<ZENTRenderSurfaceD3D> surface = makeSurface3D(2, ZENTSize2(64, 48), false);
    ZENTRenderTarget3D target;
    target.setRenderSurface3D(surface.get());
    ZENTRenderPipelineTransforms transforms;
    EXPECT_ZENT_THROW(m_renderer->begin(&target, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(8, 8)), &transforms),
        ZENTRenderer3DExceptionMissingDevice);
    EXPECT_EQ(m_renderer->getRenderTarget3D(), nullptr);
    // Nothing to end: end outside a scene does nothing.
    m_renderer->end();
    // The next scene on adapter 0 runs.
    fillScreen(0, white);
    // A full scene after the failed begin shows that the renderer is still usable; (3, 3) is the
    // last pixel of the 4 x 4 area.
    runScene(transforms, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(4, 4)));
    EXPECT_EQ(at(captureScreen(0), 3, 3) & 0x00FFFFFFu, 0u);
}

TEST_F(ZENTRendererD3D, TheHooksDoNothing)
{
    // The hooks are called outside a scene, and release in particular must not give up the device.
    m_renderer->prepare();
    m_renderer->release();
    m_renderer->finish();
    const std::uint32_t zero = 0;
    EXPECT_TRUE(m_renderer->hasDevice(zero));
}

} // namespace rendererd3dtest
