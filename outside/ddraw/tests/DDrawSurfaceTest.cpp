// DirectDraw surfaces: creation of each kind, descriptions, locks, fills,
// copies and stretches, drawing contexts, lost surfaces and injected
// failures.
#include "DDrawTestSupport.h"

#include "BmpCodec.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace ddtest;

namespace {

// The top byte is set, so a pixel filled with black differs from the 0 of a new surface.
constexpr std::uint32_t black = 0xFF000000u;

// Gives each pixel a value of its own while x and y stay below 4096: x fills the low 12 bits and y
// the 12 above, so (2, 1) becomes 0xFF001002. The set top byte keeps it apart from an unpainted 0.
// A wrong offset or pitch therefore shows up as a wrong coordinate.
std::uint32_t pattern(std::int32_t x, std::int32_t y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x);
}

// Starts each test with two displays of different sizes, so that a surface taken from the wrong
// one is noticed by its width.
class DDrawStandInSurface : public DDrawStandIn {
protected:
    void SetUp() override
    {
        display::Screen screen { 64, 48 };
        // A row takes 256 bytes but the pitch is 288. Code that stepped by width instead of pitch
        // would be 8 pixels off by the second row.
        screen.pitchBytes = 4 * 64 + 32; // wider than a row
        configure({ screen, display::Screen { 40, 30 } });
        m_dd = open();
    }

    // Expects `pixels` (w wide) to equal `inside(x, y)` within r and `outside(x, y)` elsewhere.
    template <class In, class Out>
    static void expectOnly(
        const std::vector<std::uint32_t>& pixels, std::int32_t w, const RECT& r, In inside, Out outside)
    {
        // The pixels are packed w to a row without padding: with w = 10, index 32 is x = 2, y = 3.
        // Right and bottom are excluded, as in RECT. A failing ASSERT_EQ leaves this helper only;
        // the calling test goes on.
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const auto x = static_cast<std::int32_t>(i % w);
            const auto y = static_cast<std::int32_t>(i / w);
            const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            ASSERT_EQ(pixels[i], in ? inside(x, y) : outside(x, y)) << x << "," << y;
        }
    }

    // Holds a display index rather than the display itself, so it can still make surfaces after a
    // test calls configure again, as long as that display exists.
    Ref<IDirectDraw7> m_dd;
};

TEST_F(DDrawStandInSurface, APrimarySurfaceIsTheScreenWhateverSizeWasAsked)
{
    Ref<IDirectDrawSurface7> screen;
    ASSERT_EQ(create(m_dd.get(), request(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY, 100, 100), screen), DD_OK);
    DDSURFACEDESC2 d;
    d.dwSize = sizeof d;
    ASSERT_EQ(screen->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.dwWidth, 64u);
    EXPECT_EQ(d.dwHeight, 48u);
    // The framebuffer's own pitch, as configured in SetUp, not the padded pitch that off-screen
    // surfaces get.
    EXPECT_EQ(d.lPitch, 4 * 64 + 32);
    EXPECT_EQ(d.ddsCaps.dwCaps, DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 32u);

    // What is written through it is what the display shows and snapshots.
    paint(screen.get(), pattern);
    // The process number in the name keeps test processes running side by side off each other's
    // file.
    const std::string path
        = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-primary.bmp")).string();
    ASSERT_TRUE(display::saveSnapshot(0, path));
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(path);
    // Deleted before the first check of the image, so a failed check leaves no file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 64);
    ASSERT_EQ(image->height, 48);
    for (std::int32_t y = 0; y < 48; ++y) {
        for (std::int32_t x = 0; x < 64; ++x) {
            ASSERT_EQ(image->at(x, y), pattern(x, y)) << x << "," << y;
        }
    }

    // A second primary surface shows the same pixels.
    Ref<IDirectDrawSurface7> again;
    // The memory asked for only changes the recorded capabilities; both surfaces hold the
    // display's one framebuffer.
    ASSERT_EQ(create(m_dd.get(), request(DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY), again), DD_OK);
    EXPECT_EQ(readAll(again.get()), readAll(screen.get()));
}

TEST_F(DDrawStandInSurface, ThePrimarySurfaceOfTheSecondDisplayIsThatDisplays)
{
    // Displays count from 0, so 1 is the second, 40 pixels wide.
    const GUID second = getDisplayGuid(1);
    Ref<IDirectDraw7> dd2 = open(&second);
    Ref<IDirectDrawSurface7> screen2 = primary(dd2.get());
    DDSURFACEDESC2 d;
    d.dwSize = sizeof d;
    ASSERT_EQ(screen2->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.dwWidth, 40u);
    DDBLTFX fx = fillWith(0xFF00FF00u);
    ASSERT_EQ(screen2->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(display::getDisplay(1)->capture()->pixels[0], 0xFF00FF00u);
    // The first screen must still be 0, which shows that the fill went to one framebuffer only.
    EXPECT_EQ(display::getDisplay(0)->capture()->pixels[0], 0u);
}

TEST_F(DDrawStandInSurface, OffscreenSurfacesHaveTheirOwnPixelsAndAWidePitch)
{
    struct Case {
        DWORD memory;
        DWORD placed;
    };
    // The last case names no memory. Video memory is tried first and no failure is armed, so the
    // surface must report video memory.
    for (const Case c : { Case { DDSCAPS_VIDEOMEMORY, DDSCAPS_VIDEOMEMORY },
             Case { DDSCAPS_SYSTEMMEMORY, DDSCAPS_SYSTEMMEMORY }, Case { 0, DDSCAPS_VIDEOMEMORY } }) {
        Ref<IDirectDrawSurface7> s;
        ASSERT_EQ(create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN | c.memory, 30, 7), s), DD_OK);
        DDSURFACEDESC2 d;
        d.dwSize = sizeof d;
        ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
        EXPECT_NE(d.lpSurface, nullptr);
        EXPECT_EQ(d.dwWidth, 30u);
        EXPECT_EQ(d.dwHeight, 7u);
        // 30 pixels take 120 bytes, which round up to 128 and gain a spare 64: a pitch of 192. The
        // test asks only for more than a row and whole pixels, not for that exact figure.
        EXPECT_GT(d.lPitch, 4 * 30);
        EXPECT_EQ(d.lPitch % 4, 0);
        EXPECT_EQ(d.ddsCaps.dwCaps, DDSCAPS_OFFSCREENPLAIN | c.placed);
        ASSERT_EQ(s->Unlock(nullptr), DD_OK);
        DDPIXELFORMAT format;
        format.dwSize = sizeof format;
        ASSERT_EQ(s->GetPixelFormat(&format), DD_OK);
        EXPECT_EQ(format.dwRGBBitCount, 32u);
        EXPECT_EQ(format.dwRBitMask, 0xFF0000u);
        EXPECT_EQ(format.dwBBitMask, 0xFFu);
    }
    Ref<IDirectDrawSurface7> a = offscreen(m_dd.get(), 4, 4);
    Ref<IDirectDrawSurface7> b = offscreen(m_dd.get(), 4, 4);
    paint(a.get(), pattern);
    // New pixels read as 0. Had the two surfaces shared a buffer, the pattern painted into the
    // first would show here.
    EXPECT_EQ(readAll(b.get()), std::vector<std::uint32_t>(16, 0u));
    EXPECT_EQ(display::getDisplay(0)->capture()->pixels[0], 0u); // the screen is untouched
}

TEST_F(DDrawStandInSurface, RequestsThatCannotBeMetFail)
{
    Ref<IDirectDrawSurface7> s;
    // The description's fields are unsigned, so -5 travels as 4294967291. CreateSurface casts it
    // back to a signed value and refuses it along with zero.
    for (const auto& [w, h] :
        { std::pair { 0, 10 }, std::pair { 10, 0 }, std::pair { -5, 10 }, std::pair { 10, -1 } }) {
        EXPECT_EQ(create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN, w, h), s), DDERR_INVALIDPARAMS) << w << "x" << h;
        EXPECT_FALSE(s);
    }
    // The width is positive and so passes the argument checks; the refusal has to come from
    // PixelBuffer::make returning null.
    EXPECT_TRUE(FAILED(create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN, 1 << 20, 2), s)));
    EXPECT_TRUE(FAILED(create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN), s))); // no size
    // A request must name exactly one kind of surface: here both are named, and in the next line
    // neither.
    EXPECT_TRUE(FAILED(create(m_dd.get(), request(DDSCAPS_PRIMARYSURFACE | DDSCAPS_OFFSCREENPLAIN, 4, 4), s)));
    EXPECT_TRUE(FAILED(create(m_dd.get(), request(DDSCAPS_VIDEOMEMORY, 4, 4), s)));
    EXPECT_TRUE(FAILED(
        create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY, 4, 4), s)));
    DDSURFACEDESC2 d = request(DDSCAPS_OFFSCREENPLAIN, 4, 4);
    d.dwSize = 12;
    EXPECT_EQ(m_dd->CreateSurface(&d, s.out(), nullptr), DDERR_INVALIDPARAMS);
    d = request(DDSCAPS_OFFSCREENPLAIN, 4, 4);
    // The capabilities are still filled in, but without DDSD_CAPS they do not count as given.
    d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    EXPECT_EQ(m_dd->CreateSurface(&d, s.out(), nullptr), DDERR_INVALIDPARAMS);
    int outer = 0;
    d = request(DDSCAPS_OFFSCREENPLAIN, 4, 4);
    EXPECT_EQ(m_dd->CreateSurface(&d, s.out(), &outer), DDERR_INVALIDPARAMS);
    EXPECT_FALSE(s);
}

TEST_F(DDrawStandInSurface, SurfacesOfAnotherDepthSayIt)
{
    // Replaces the fixture's displays with a single one of 16 bits. The off-screen surface is
    // never told a depth; it takes the framebuffer's.
    configure({ display::Screen { 64, 48 } }, 16);
    Ref<IDirectDraw7> dd = open();
    Ref<IDirectDrawSurface7> both[] = { primary(dd.get()), offscreen(dd.get(), 8, 8) };
    for (const Ref<IDirectDrawSurface7>& s : both) {
        DDPIXELFORMAT format;
        format.dwSize = sizeof format;
        ASSERT_EQ(s->GetPixelFormat(&format), DD_OK);
        EXPECT_EQ(format.dwRGBBitCount, 16u);
        // The size is checked before anything is written, so a format structure that does not
        // state its size is refused.
        format.dwSize = 0;
        EXPECT_EQ(s->GetPixelFormat(&format), DDERR_INVALIDPARAMS);
    }
}

TEST_F(DDrawStandInSurface, OneLockAtATimeOfTheWholeSurface)
{
    Ref<IDirectDrawSurface7> s = offscreen(m_dd.get(), 8, 8);
    DDSURFACEDESC2 d;
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    RECT part { 0, 0, 2, 2 };
    EXPECT_EQ(s->Lock(&part, &d, 0, nullptr), DDERR_INVALIDPARAMS);
    ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    // Refused at once instead of waiting, even though the same thread holds the lock.
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACEBUSY);
    DDBLTFX fx = fillWith(black);
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
    Ref<IDirectDrawSurface7> other = offscreen(m_dd.get(), 8, 8);
    // Here the locked surface is the source: a copy needs both of its surfaces closed, not just
    // the one written to.
    EXPECT_EQ(other->Blt(nullptr, s.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    // Unlock takes no description, so the spoilt size does not matter to it; the Lock that follows
    // checks it and fails.
    d.dwSize = 4;
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DDrawStandInSurface, AFillChangesExactlyItsRectangleAndRefusesOneReachingOutside)
{
    Ref<IDirectDrawSurface7> s = offscreen(m_dd.get(), 10, 8);
    DDBLTFX fx = fillWith(black);
    ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(readAll(s.get()), std::vector<std::uint32_t>(80, black));

    // Columns 2 to 6 and rows 3 to 4, 10 of the 80 pixels.
    RECT inside { 2, 3, 7, 5 };
    fx = fillWith(0xFF336699u);
    ASSERT_EQ(s->Blt(&inside, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    // Run twice: after the good fill, and again after the refused ones to show that none of them
    // wrote even the part lying inside the surface.
    const auto expectFilled = [&] {
        expectOnly(
            readAll(s.get()), 10, inside, [](auto, auto) { return 0xFF336699u; }, [](auto, auto) { return black; });
    };
    expectFilled();

    fx = fillWith(0xFFFFFFFFu);
    // In turn: starts left of the surface, ends past its width of 10, ends past its height of 8,
    // has no width, has left beyond right.
    for (RECT bad :
        { RECT { -1, 0, 3, 3 }, RECT { 5, 5, 11, 6 }, RECT { 0, 6, 4, 9 }, RECT { 3, 3, 3, 5 }, RECT { 4, 4, 2, 6 } }) {
        EXPECT_EQ(s->Blt(&bad, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDRECT)
            << bad.left << "," << bad.top << "," << bad.right << "," << bad.bottom;
    }
    expectFilled();
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);
    fx.dwSize = 0;
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDPARAMS);
    // The effects still have the wrong size here, so DDERR_UNSUPPORTED also shows that flags are
    // checked before the other arguments.
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | 0x100, &fx), DDERR_UNSUPPORTED);
}

TEST_F(DDrawStandInSurface, ACopyChangesExactlyItsDestination)
{
    Ref<IDirectDrawSurface7> source = offscreen(m_dd.get(), 12, 10);
    paint(source.get(), pattern);
    Ref<IDirectDrawSurface7> target = offscreen(m_dd.get(), 9, 9);
    // Both rectangles are 4 x 3, so this is a plain copy. Target pixel (1, 5) comes from source
    // pixel (4, 2), which gives the x + 3 and y - 3 expected below.
    RECT from { 4, 2, 8, 5 };
    RECT to { 1, 5, 5, 8 };
    ASSERT_EQ(target->Blt(&to, source.get(), &from, DDBLT_WAIT, nullptr), DD_OK);
    expectOnly(
        readAll(target.get()), 9, to, [](std::int32_t x, std::int32_t y) { return pattern(x + 3, y - 3); },
        [](auto, auto) { return 0u; });

    // Null rectangles: whole surfaces.
    Ref<IDirectDrawSurface7> same = offscreen(m_dd.get(), 12, 10);
    ASSERT_EQ(same->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(readAll(same.get()), readAll(source.get()));
}

TEST_F(DDrawStandInSurface, AStretchMapsTheWholeSourceOntoExactlyItsDestination)
{
    Ref<IDirectDrawSurface7> source = offscreen(m_dd.get(), 3, 2);
    paint(source.get(), pattern);
    Ref<IDirectDrawSurface7> target = offscreen(m_dd.get(), 10, 10);
    RECT to { 2, 3, 8, 7 }; // 6 x 4: each source pixel a 2 x 2 block
    ASSERT_EQ(target->Blt(&to, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Undoes the doubling by integer division: target pixel (7, 6), the last one inside, maps to
    // ((7 - 2) / 2, (6 - 3) / 2) = (2, 1), the last pixel of the source.
    expectOnly(
        readAll(target.get()), 10, to, [](std::int32_t x, std::int32_t y) { return pattern((x - 2) / 2, (y - 3) / 2); },
        [](auto, auto) { return 0u; });
}

TEST_F(DDrawStandInSurface, CopiesRefuseEmptyRectanglesAndRectanglesOutsideEitherSurface)
{
    Ref<IDirectDrawSurface7> source = offscreen(m_dd.get(), 8, 8);
    paint(source.get(), pattern);
    Ref<IDirectDrawSurface7> target = offscreen(m_dd.get(), 8, 8);
    struct Case {
        RECT to;
        RECT from;
    };
    const RECT whole { 0, 0, 8, 8 };
    // In turn: an empty destination, an empty source, a destination past the edge, a source
    // starting before 0, a source past the edge, and a destination with left beyond right.
    for (Case c : { Case { RECT { 8, 0, 8, 8 }, whole }, Case { RECT { 0, 0, 4, 4 }, RECT { 2, 2, 2, 6 } },
             Case { RECT { 5, 5, 9, 9 }, RECT { 0, 0, 4, 4 } }, Case { RECT { 0, 0, 4, 4 }, RECT { -1, 0, 3, 4 } },
             Case { RECT { 0, 0, 4, 4 }, RECT { 6, 6, 10, 10 } }, Case { RECT { 4, 0, 0, 4 }, RECT { 0, 0, 4, 4 } } }) {
        EXPECT_EQ(target->Blt(&c.to, source.get(), &c.from, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    }
    EXPECT_EQ(readAll(target.get()), std::vector<std::uint32_t>(64, 0u));
    // Without DDBLT_COLORFILL a source is required; a null one is a bad argument, not a bad
    // rectangle.
    EXPECT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DDrawStandInSurface, BlitsBetweenDisplaysAreAllowed)
{
    const GUID second = getDisplayGuid(1);
    Ref<IDirectDraw7> dd2 = open(&second);
    Ref<IDirectDrawSurface7> onSecond = offscreen(dd2.get(), 4, 4);
    paint(onSecond.get(), pattern);
    Ref<IDirectDrawSurface7> screen = primary(m_dd.get());
    RECT to { 10, 10, 14, 14 };
    ASSERT_EQ(screen->Blt(&to, onSecond.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const display::Display::Picture shown = *display::getDisplay(0)->capture();
    // Screen pixel (12, 11) lies (2, 1) into the destination. The capture is indexed by 64 pixels
    // a row, without the padding the framebuffer has.
    EXPECT_EQ(shown.pixels[11 * 64 + 12], pattern(2, 1));
}

TEST_F(DDrawStandInSurface, ADrawingContextIsAReadViewThatHoldsTheSurface)
{
    Ref<IDirectDrawSurface7> s = offscreen(m_dd.get(), 5, 3);
    paint(s.get(), pattern);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->width, 5);
    EXPECT_EQ(dc->height, 3);
    EXPECT_EQ(dc->bitsPerPixel, 32);
    std::uint32_t p;
    // The last pixel: two rows down by the pitch, then four pixels of 4 bytes. The view is of
    // bytes, so memcpy reads the value without a cast to another pointer type.
    std::memcpy(&p, dc->bits + 2 * dc->pitch + 4 * 4, 4);
    EXPECT_EQ(p, pattern(4, 2));

    HDC second = nullptr;
    // A drawing context holds the surface as a lock does: a second context, a lock and a fill are
    // all refused until it is released.
    EXPECT_EQ(s->GetDC(&second), DDERR_SURFACEBUSY);
    DDSURFACEDESC2 d;
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACEBUSY);
    DDBLTFX fx = fillWith(black);
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
    // A context that is not the surface's own is refused and releases nothing, so the right one
    // can still be handed back afterwards.
    SurfaceDC foreign;
    EXPECT_EQ(s->ReleaseDC(&foreign), DDERR_INVALIDPARAMS);
    ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
    // The address still matches, but the surface is no longer open, so a second release fails.
    EXPECT_EQ(s->ReleaseDC(dc), DDERR_INVALIDPARAMS);
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
}

TEST_F(DDrawStandInSurface, ALostSurfaceRefusesWorkUntilCreatedAgain)
{
    Ref<IDirectDrawSurface7> s = offscreen(m_dd.get(), 4, 4);
    Ref<IDirectDrawSurface7> other = offscreen(m_dd.get(), 4, 4);
    loseSurface(s.get());
    DDSURFACEDESC2 d;
    d.dwSize = sizeof d;
    DDBLTFX fx = fillWith(black);
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
    // The surface written to is in order; a lost source alone is enough to refuse the copy.
    EXPECT_EQ(other->Blt(nullptr, s.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    HDC dc = nullptr;
    EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACELOST);
    EXPECT_EQ(s->GetSurfaceDesc(&d), DD_OK); // still describable
    // Nothing restores a lost surface. The new one starts with its own flag unset, and the old one
    // is let go.
    s = offscreen(m_dd.get(), 4, 4);
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);

    // A primary surface is lost when its display changes mode.
    Ref<IDirectDrawSurface7> screen = primary(m_dd.get());
    // No loseSurface here: the display now has another framebuffer than the one the surface holds,
    // and that comparison alone makes it lost.
    configure({ display::Screen { 80, 60 } });
    EXPECT_EQ(screen->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
    screen = primary(m_dd.get());
    ASSERT_EQ(screen->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.dwWidth, 80u);
    EXPECT_EQ(screen->Lock(nullptr, &d, 0, nullptr), DD_OK);
    EXPECT_EQ(screen->Unlock(nullptr), DD_OK);
}

TEST_F(DDrawStandInSurface, ADetachedDisplaysSurfacesAreLostAndItsObjectFindsNoDisplay)
{
    const GUID second = getDisplayGuid(1);
    Ref<IDirectDraw7> dd2 = open(&second);
    Ref<IDirectDrawSurface7> screen2 = primary(dd2.get());
    // Leaves one display, so index 1, which dd2 still holds, no longer finds any.
    configure({ display::Screen { 64, 48 } });
    DDSURFACEDESC2 d;
    d.dwSize = sizeof d;
    EXPECT_EQ(screen2->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
    Ref<IDirectDrawSurface7> again;
    EXPECT_EQ(create(dd2.get(), request(DDSCAPS_PRIMARYSURFACE), again), DDERR_NODISPLAY);
    // An off-screen surface shows no display, yet creating one needs it, since the depth comes
    // from its framebuffer.
    EXPECT_EQ(create(dd2.get(), request(DDSCAPS_OFFSCREENPLAIN, 4, 4), again), DDERR_NODISPLAY);
    EXPECT_EQ(dd2->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DDERR_NODISPLAY);
}

TEST_F(DDrawStandInSurface, InjectedCreationFailuresReachTheCaller)
{
    Ref<IDirectDrawSurface7> s;
    // The primary surface: video memory refused, then system memory given.
    failNext(Call::CreatePrimaryVideo);
    EXPECT_TRUE(FAILED(create(m_dd.get(), request(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY), s)));
    EXPECT_FALSE(s);
    // Video and system memory have separate switches, so a caller's second attempt in system
    // memory can succeed after the first was refused.
    EXPECT_EQ(create(m_dd.get(), request(DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY), s), DD_OK);
    failNext(Call::CreatePrimarySystem);
    EXPECT_TRUE(FAILED(create(m_dd.get(), request(DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY), s)));

    failNext(Call::CreateOffscreenVideo);
    EXPECT_EQ(
        create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY, 4, 4), s), DDERR_OUTOFVIDEOMEMORY);
    failNext(Call::CreateOffscreenSystem);
    EXPECT_EQ(create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 4, 4), s), DDERR_OUTOFMEMORY);

    // Either memory: system memory when video memory is refused.
    failNext(Call::CreateOffscreenVideo);
    // One request takes the armed video failure and falls back to system memory by itself; the
    // capabilities read below tell where it ended up.
    ASSERT_EQ(create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN, 4, 4), s), DD_OK);
    DDSURFACEDESC2 d;
    d.dwSize = sizeof d;
    ASSERT_EQ(s->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.ddsCaps.dwCaps, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    // With both armed, a single request uses up both failures, which is why the same request
    // succeeds straight afterwards.
    failNext(Call::CreateOffscreenVideo);
    failNext(Call::CreateOffscreenSystem);
    EXPECT_TRUE(FAILED(create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN, 4, 4), s)));
    EXPECT_EQ(create(m_dd.get(), request(DDSCAPS_OFFSCREENPLAIN, 4, 4), s), DD_OK);
}

TEST_F(DDrawStandInSurface, InjectedLockAndBlitFailuresReachTheCaller)
{
    Ref<IDirectDrawSurface7> s = offscreen(m_dd.get(), 4, 4);
    Ref<IDirectDrawSurface7> t = offscreen(m_dd.get(), 4, 4);
    DDSURFACEDESC2 d;
    d.dwSize = sizeof d;
    failNext(Call::Lock);
    // The injected failure looks like a busy blitter, not like DDERR_SURFACEBUSY, which is kept
    // for a surface that is really open.
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED); // the failed lock left nothing open
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);

    DDBLTFX fx = fillWith(0xFFFFFFFFu);
    // A negative count never runs out, so both fills below fail, and fills go on failing until
    // clearFailures.
    failNext(Call::ColourFill, -1);
    EXPECT_TRUE(FAILED(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx)));
    EXPECT_TRUE(FAILED(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx)));
    EXPECT_EQ(t->Blt(nullptr, s.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK); // copies are another kind
    failNext(Call::Blit);
    EXPECT_EQ(t->Blt(nullptr, s.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_GENERIC);
    clearFailures();
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(readAll(s.get()), std::vector<std::uint32_t>(16, 0xFFFFFFFFu));
}

TEST_F(DDrawStandInSurface, ReleasingALockedPrimarySurfaceLeavesTheScreenCapturable)
{
    // A plain pointer rather than a Ref, so that the test can release the surface while it is
    // locked and see the count returned.
    IDirectDrawSurface7* screen = nullptr;
    DDSURFACEDESC2 request2 = request(DDSCAPS_PRIMARYSURFACE);
    ASSERT_EQ(m_dd->CreateSurface(&request2, &screen, nullptr), DD_OK);
    DDSURFACEDESC2 d;
    d.dwSize = sizeof d;
    ASSERT_EQ(screen->Lock(nullptr, &d, 0, nullptr), DD_OK);
    // While the framebuffer is open for direct writing, a capture given 10 milliseconds comes back
    // empty.
    EXPECT_FALSE(display::getDisplay(0)->capture(std::chrono::milliseconds(10)));
    // The last reference goes, and the destructor closes the lock that was never undone. Without
    // that the capture below would fail like the one above.
    EXPECT_EQ(screen->Release(), 0u);
    EXPECT_TRUE(display::getDisplay(0)->capture(std::chrono::milliseconds(10)));
}

} // namespace
