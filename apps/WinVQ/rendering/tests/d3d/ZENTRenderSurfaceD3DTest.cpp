// The Direct3D render surfaces on one display of 1024 x 768: the surface
// each domain makes, its failures, release, clearing and the save of an
// area of the screen.
#include "ZENTRendererD3DTestSupport.h"

#include "BmpCodec.h"

namespace d3d = outside::d3d9;
using namespace WinVQD3DTest;

namespace surfaced3dtest {

// Surfaces come from the class factory through makeSurface3D, and the tests judge them by the
// Direct3D interface beneath: its description, its locked pixels and its reference count. The
// domain number decides what create() makes: 0 a render target as large as the display, 1 a
// system-memory surface of the size that was set, while the other numbers tried here throw. The
// save tests go from painted screen to BMP file and read that file back. Failures are armed with
// failNext just before the call meant to meet them, and the base fixture's TearDown clears what is
// left.
class ZENTRenderSurfaceD3D : public WinVQD3DFixture {
protected:
    ZENTRenderSurfaceD3D()
        : WinVQD3DFixture({ WinVQRenderTest::screen(1024, 768) })
    {
    }

    // The surface must hold a Direct3D surface: getSurface() is null after a failed create or a
    // destroy, and is used here without a check.
    static d3d::D3DSURFACE_DESC describe(::ZENTRenderSurfaceD3D& surface)
    {
        d3d::D3DSURFACE_DESC description;
        EXPECT_EQ(surface.getSurface()->GetDesc(&description), d3d::D3D_OK);
        return description;
    }

    // A screen whose pixel (x, y) is 0xFF000000 | x << 12 | y.
    static void paintScreen()
    {
        // x and y each fit in 10 bits, so the fields cannot overlap and no two pixels share a
        // colour: (1000, 700) gives 0xFF3E82BC. The namespace must be spelled out, because the
        // member of the same name hides the free function.
        WinVQD3DTest::paintScreen(0, [](std::int32_t x, std::int32_t y) {
            return 0xFF000000u | static_cast<std::uint32_t>(x) << 12 | static_cast<std::uint32_t>(y);
        });
    }
};

TEST_F(ZENTRenderSurfaceD3D, EachDomainMakesItsSurfaceAtItsSize)
{
    const std::unique_ptr<::ZENTRenderSurfaceD3D> primary = makeSurface3D(0, ZENTSize2(64, 48));
    EXPECT_EQ(primary->getSize(), ZENTSize2(1024, 768)); // the display's, whatever was set
    EXPECT_EQ(primary->getAdapterIndex(), 0u);
    const d3d::D3DSURFACE_DESC target = describe(*primary);
    EXPECT_EQ(target.Width, 1024u);
    EXPECT_EQ(target.Height, 768u);
    EXPECT_EQ(target.Format, d3d::D3DFMT_X8R8G8B8);
    EXPECT_EQ(target.Usage, d3d::D3DUSAGE_RENDERTARGET);

    // Domain 1 does take the size that was set, unlike domain 0.
    const std::unique_ptr<::ZENTRenderSurfaceD3D> offscreen = makeSurface3D(1, ZENTSize2(64, 48));
    EXPECT_EQ(offscreen->getSize(), ZENTSize2(64, 48));
    const d3d::D3DSURFACE_DESC plain = describe(*offscreen);
    EXPECT_EQ(plain.Width, 64u);
    EXPECT_EQ(plain.Height, 48u);
    EXPECT_EQ(plain.Format, d3d::D3DFMT_X8R8G8B8);
    EXPECT_EQ(plain.Pool, d3d::D3DPOOL_SYSTEMMEM);
}

TEST_F(ZENTRenderSurfaceD3D, AFailedCreateLeavesNoSurface)
{
    // `failing` is empty where the domain number alone must make create() throw; `what` picks the
    // expected exception.
    struct Case {
        std::uint32_t domain;
        std::optional<d3d::Call> failing;
        const char* what;
    };
    // Domains 2 and 3 belong to a second adapter, which this one-display setup lacks. Domains 0
    // and 1 would succeed, so their Direct3D call has to be made to fail.
    const Case cases[] = {
        { 2, std::nullopt, "second adapter" },
        { 3, std::nullopt, "second adapter" },
        { 4, std::nullopt, "unsupported" },
        { 0xFFFFFFFFu, std::nullopt, "unsupported" },
        { 0, d3d::Call::CreateRenderTarget, "refused" },
        { 1, d3d::Call::CreateOffscreenPlainSurface, "refused" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain);
        if (c.failing) {
            d3d::failNext(*c.failing);
        }
        // With false the helper does not call create(), so the exception arises inside the macro
        // that expects it.
        const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(c.domain, ZENTSize2(64, 48), false);
        // As a std::string the text is compared, not the pointer.
        const std::string what = c.what;
        if (what == "second adapter") {
            EXPECT_ZENT_THROW(surface->create(), ZENTRenderer3DExceptionMissingDevice);
        } else if (what == "unsupported") {
            EXPECT_ZENT_THROW(surface->create(), ZENTExceptionRenderSurface3DUnsupportedSurfaceDomain);
        } else {
            EXPECT_ZENT_THROW(surface->create(), ZENTExceptionRenderSurface3DCreateFail);
        }
        EXPECT_EQ(surface->getSurface(), nullptr);
    }
}

TEST_F(ZENTRenderSurfaceD3D, DestroyThenDestructionReleasesTheSurfaceOnce)
{
    std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(1);
    d3d::IDirect3DSurface9* held = surface->getSurface();
    ASSERT_NE(held, nullptr);
    // AddRef returns the new count, so 2 means that the object held exactly one reference.
    EXPECT_EQ(held->AddRef(), 2u);
    // The count goes from 2 to 1 here and must stay there through reset(). The pointer has to
    // become null, or the destructor would release a second time and take the test's reference.
    surface->destroy();
    EXPECT_EQ(surface->getSurface(), nullptr);
    surface.reset();
    // Only the test's own reference is left.
    EXPECT_EQ(held->Release(), 0u);
}

TEST_F(ZENTRenderSurfaceD3D, ASurfaceCanBeCreatedAgainAfterDestroy)
{
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(1);
    surface->destroy();
    // create() takes the size that is set when it runs, so the new width is 20 and not the 64 of
    // the first creation.
    surface->setSize(ZENTSize2(20, 10));
    surface->create();
    ASSERT_NE(surface->getSurface(), nullptr);
    EXPECT_EQ(describe(*surface).Width, 20u);
}

TEST_F(ZENTRenderSurfaceD3D, ClearFillsTheWholeSurface)
{
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(1, ZENTSize2(16, 8));
    surface->clear(0x80123456u);
    d3d::D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->getSurface()->LockRect(&locked, nullptr, 0), d3d::D3D_OK);
    const auto* pixels = static_cast<const std::uint32_t*>(locked.pBits);
    // Pitch is in bytes and may be more than the width times 4, so rows are stepped by Pitch / 4
    // words.
    const std::size_t wordsPerRow = static_cast<std::size_t>(locked.Pitch) / 4;
    // The first and the last pixel, (0, 0) and (15, 7), are compared without the top byte, which
    // carries no colour in X8R8G8B8.
    EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0x123456u);
    EXPECT_EQ(pixels[7 * wordsPerRow + 15] & 0x00FFFFFFu, 0x123456u);
    surface->getSurface()->UnlockRect();
}

TEST_F(ZENTRenderSurfaceD3D, SaveFrontBufferWritesExactlyTheAreaOfTheScreen)
{
    paintScreen();
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(0);
    // The area ends exactly at the screen's edge, 1000 + 24 = 1024 and 700 + 68 = 768, so it is
    // the last one that still fits.
    surface->saveFrontBufferToFile(
        ZENTString(drivePath("front.bmp").c_str()), ZENTRect2(ZENTPoint2(1000, 700), ZENTSize2(24, 68)));

    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath("front.bmp"));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 24);
    ASSERT_EQ(image->height, 68);
    // The four corners and one inner point catch a shifted, mirrored or upside-down image: (23,
    // 67) must hold screen pixel (1023, 767), which is 0x3FF2FF.
    for (const auto& [x, y] :
        { std::pair { 0, 0 }, std::pair { 23, 0 }, std::pair { 0, 67 }, std::pair { 23, 67 }, std::pair { 11, 30 } }) {
        EXPECT_EQ(image->at(x, y) & 0x00FFFFFFu,
            (static_cast<std::uint32_t>(1000 + x) << 12 | static_cast<std::uint32_t>(700 + y)) & 0x00FFFFFFu)
            << x << ", " << y;
    }
    EXPECT_EQ(countInLog("saveFrontBufferToFile"), 0);
}

TEST_F(ZENTRenderSurfaceD3D, AFailedScreenCopyOrSaveIsLoggedAndWritesNoFile)
{
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(0);
    const ZENTRect2 area(ZENTPoint2(0, 0), ZENTSize2(8, 8));

    // These failures must not throw: each save returns normally, leaves one log line of its own
    // and no file.
    d3d::failNext(d3d::Call::GetFrontBufferData);
    surface->saveFrontBufferToFile(ZENTString(drivePath("copy.bmp").c_str()), area);
    EXPECT_FALSE(outside::bmp::readFile(nativePath("copy.bmp")).has_value());
    EXPECT_EQ(countInLog("the screen could not be copied"), 1);

    // The render surface already exists, so this failure meets the temporary surface that the save
    // makes for its copy.
    d3d::failNext(d3d::Call::CreateOffscreenPlainSurface);
    surface->saveFrontBufferToFile(ZENTString(drivePath("made.bmp").c_str()), area);
    EXPECT_FALSE(outside::bmp::readFile(nativePath("made.bmp")).has_value());
    EXPECT_EQ(countInLog("no surface for the screen copy"), 1);

    // An area reaching past the screen cannot be saved.
    surface->saveFrontBufferToFile(
        ZENTString(drivePath("past.bmp").c_str()), ZENTRect2(ZENTPoint2(1000, 0), ZENTSize2(100, 8)));
    // The area would end at x = 1000 + 100 = 1100, past the width of 1024.
    EXPECT_FALSE(outside::bmp::readFile(nativePath("past.bmp")).has_value());
    EXPECT_EQ(countInLog("the file could not be written"), 1);
}

TEST_F(ZENTRenderSurfaceD3D, ClearAndSaveOnAnAdapterWithoutADeviceThrow)
{
    // The surface is left uncreated, since create() would already throw for domain 3. Both calls
    // must therefore report the missing device themselves.
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(3, ZENTSize2(8, 8), false);
    EXPECT_ZENT_THROW(surface->clear(0), ZENTRenderer3DExceptionMissingDevice);
    EXPECT_ZENT_THROW(surface->saveFrontBufferToFile(
                          ZENTString(drivePath("none.bmp").c_str()), ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(8, 8))),
        ZENTRenderer3DExceptionMissingDevice);
}

} // namespace surfaced3dtest
