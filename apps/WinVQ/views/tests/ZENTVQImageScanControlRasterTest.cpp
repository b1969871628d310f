// The image view's rasteriser: scaled and mirrored draws, clipping of data
// before the image and of everything outside the surface, reads that stay
// inside the image, the recording of layouts, the choice and result of the
// rotated draws, the span arithmetic, and pictures saved as bitmap files
// and read back block by block.
#include "ImageScanViewTestSupport.h"

#include "ZENTRenderSurfaceLock.h"
#include "ZENTRendererDD.h"

#include <functional>
#include <set>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

// Gives the tests a way to draw under a lock and then compare the surface's pixels with the
// table's colours. The usual path is a surface from surfaceOf, a viewport that maps a data
// rectangle to a screen rectangle, draw, and pixelsOf. Tests that call the view directly take the
// lock themselves and let it go before they read the pixels.
class ZENTVQImageScanControlRaster : public ImageScanViewFixture {
protected:
    // The surface's pixels, row by row.
    static std::vector<std::uint32_t> pixelsOf(ZENTRenderSurface& surface)
    {
        ZENTRenderSurfaceLock lock(&surface);
        const ZENTSize2 size = surface.getSize();
        // The pitch is in bytes and a pixel has four. A row in memory may be longer than the
        // surface is wide, so rows are found by the pitch, while the result is packed without
        // gaps: pixel (x, y) is at y * width + x.
        const std::int32_t pitch = surface.getPitch() / 4;
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = 0; y < size.getdY(); ++y) {
            for (std::int32_t x = 0; x < size.getdX(); ++x) {
                pixels.push_back(surface.getPixels()[y * pitch + x]);
            }
        }
        return pixels;
    }

    // drawImage with the surface locked.
    static void draw(TestImageView& view, const ZENTVQImageViewport& v, bool doNotRecord = true, bool blend = false)
    {
        // The view's draws write to the surface's memory, so the lock is held for the whole call.
        // By default a draw here is not recorded and leaves the view's layouts as they were.
        ZENTRenderSurfaceLock lock(v.surface);
        view.drawImage(v, doNotRecord, blend);
    }

    // The expected colour for a sample at full strength, taken from the same table values that the
    // view's draws are compared with.
    std::uint32_t colourOf(std::uint32_t u, std::uint32_t v) const
    {
        return m_table->getColourForValue(sampleAt(u, v));
    }
};

// A draw and the direction in which its pixels are checked. The corner is the place of the first
// data column in both directions, so for a mirrored draw it is the rightmost column, and pixel k
// is found at cornerX + step * k.
struct ScaledCase {
    const char* what;
    std::int32_t width; // screen width of the 10 columns
    std::int32_t cornerX;
    std::int32_t step; // +1 right, -1 mirrored
};

TEST_F(ZENTVQImageScanControlRaster, TenColumnsDrawnThirtyWideGiveThreePixelsPerSampleMirroredForANegativeWidth)
{
    const ScaledCase cases[] = {
        { "left to right", 30, 5, 1 },
        { "mirrored", -30, 44, -1 },
    };
    TestImageView* view = makeImageView();
    for (const ScaledCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZENTRenderSurface* surface = surfaceOf(ZENTSize2(50, 6));
        draw(*view,
            viewport(ZENTPoint2(c.cornerX, 2), ZENTSize2(c.width, 2), ZENTPoint2(3, 1), ZENTSize2(10, 2), surface));
        const std::vector<std::uint32_t> pixels = pixelsOf(*surface);
        // Three pixels show one sample: pixel 7 shows column 3 + 2 = 5. It lies at x = 12 when
        // drawn to the right and at x = 37 when mirrored from 44.
        for (std::int32_t k = 0; k < 30; ++k) {
            const std::int32_t x = c.cornerX + c.step * k;
            EXPECT_EQ(pixels[2 * 50 + x], colourOf(3 + k / 3, 1)) << "pixel " << k;
            EXPECT_EQ(pixels[3 * 50 + x], colourOf(3 + k / 3, 2)) << "pixel " << k;
        }
        // Nothing before or after the 30 pixels, nor above or below.
        EXPECT_EQ(pixels[2 * 50 + c.cornerX - c.step], background);
        EXPECT_EQ(pixels[2 * 50 + c.cornerX + 30 * c.step], background);
        EXPECT_EQ(pixels[1 * 50 + c.cornerX], background);
        EXPECT_EQ(pixels[4 * 50 + c.cornerX], background);
    }
}

TEST_F(ZENTVQImageScanControlRaster, DataBeforeTheFirstColumnIsDroppedWithItsPixelsAndTheRestEndsWhereTheImageWouldHave)
{
    // ou = -5, w = 20 drawn 40 wide: 15 samples into 30 pixels.
    const ScaledCase cases[] = {
        { "left to right", 40, 2, 1 },
        { "mirrored", -40, 47, -1 },
    };
    TestImageView* view = makeImageView();
    for (const ScaledCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZENTRenderSurface* surface = surfaceOf(ZENTSize2(50, 1));
        // The data rectangle covers columns -5 to 14 at two pixels each. The corner still belongs
        // to column -5, although that column has no data.
        draw(*view,
            viewport(ZENTPoint2(c.cornerX, 0), ZENTSize2(c.width, 1), ZENTPoint2(-5, 0), ZENTSize2(20, 1), surface));
        const std::vector<std::uint32_t> pixels = pixelsOf(*surface);
        for (std::int32_t k = 0; k < 40; ++k) {
            const std::int32_t x = c.cornerX + c.step * k;
            // The first 10 pixels stand for the five columns before the image and stay background.
            // Pixel 10 then shows column 0 and pixel 39 column 14, so the rest is neither moved up
            // to the corner nor stretched.
            const std::uint32_t expected = k < 10 ? background : colourOf((k - 10) / 2, 0);
            EXPECT_EQ(pixels[x], expected) << "pixel " << k;
        }
        EXPECT_EQ(pixels[c.cornerX + 40 * c.step], background);
    }
}

TEST_F(ZENTVQImageScanControlRaster, MagnifyingAndReducingNeverReadPastTheImagesLastRowOrColumn)
{
    // The image's rows are exactly as long as its width: a read past the
    // last column or row stops the test under the address sanitizer. Every
    // pixel drawn shows a sample of the data rectangle.
    struct Case {
        const char* what;
        ZENTPoint2 origin;
        ZENTSize2 cells;
        ZENTSize2 size;
    };
    // The cases cover enlarging, equal size and reducing, a single sample at the far corner, a
    // mirrored draw and data rectangles that run past the image. The image is 16 x 8, so origin
    // (10, 6) with 10 x 4 cells leaves columns 10 to 15 and rows 6 and 7.
    const Case cases[] = {
        { "magnified whole image", { 0, 0 }, { 16, 8 }, { 50, 25 } },
        { "magnified one sample", { 15, 7 }, { 1, 1 }, { 37, 11 } },
        { "equal", { 0, 0 }, { 16, 8 }, { 16, 8 } },
        { "reduced whole image", { 0, 0 }, { 16, 8 }, { 7, 3 } },
        { "reduced to one pixel", { 0, 0 }, { 16, 8 }, { 1, 1 } },
        { "reduced tail", { 9, 5 }, { 7, 3 }, { 3, 2 } },
        { "mirrored reduced", { 0, 0 }, { 16, 8 }, { -11, 5 } },
        { "data past the right and bottom edges", { 10, 6 }, { 10, 4 }, { 45, 12 } },
        { "data past the edges reduced", { 10, 6 }, { 10, 4 }, { 4, 2 } },
    };
    TestImageView* view = makeImageView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The background is allowed because no draw covers the whole 60 x 30 surface. The sample
        // colours are limited to the part of the data rectangle that lies inside the image.
        std::set<std::uint32_t> allowed { background };
        for (std::int32_t v = c.origin.getY(); v < std::min(c.origin.getY() + c.cells.getdY(), 8); ++v) {
            for (std::int32_t u = c.origin.getX(); u < std::min(c.origin.getX() + c.cells.getdX(), 16); ++u) {
                allowed.insert(colourOf(u, v));
            }
        }
        ZENTRenderSurface* surface = surfaceOf(ZENTSize2(60, 30));
        // A mirrored draw runs to the left from its corner, so it starts at the last column of the
        // surface: a width of -11 covers columns 59 to 49.
        const std::int32_t x = c.size.getdX() < 0 ? 59 : 0;
        draw(*view, viewport(ZENTPoint2(x, 0), c.size, c.origin, c.cells, surface));
        int drawn = 0;
        for (std::uint32_t pixel : pixelsOf(*surface)) {
            EXPECT_TRUE(allowed.count(pixel) == 1) << std::hex << pixel;
            drawn += pixel != background ? 1 : 0;
        }
        // Without this a draw that did nothing would pass, as every pixel would be the allowed
        // background.
        EXPECT_GT(drawn, 0);
    }
    // The last sample of a magnified draw fills the last pixels.
    ZENTRenderSurface* surface = surfaceOf(ZENTSize2(50, 25));
    draw(*view, viewport(ZENTPoint2(0, 0), ZENTSize2(50, 25), ZENTPoint2(0, 0), ZENTSize2(16, 8), surface));
    EXPECT_EQ(pixelsOf(*surface)[24 * 50 + 49], colourOf(15, 7));
}

TEST_F(ZENTVQImageScanControlRaster, AViewportLargerThanTheSurfaceWritesOnlyInsideIt)
{
    // The first column and row of the surface that the draw should reach. The last column is
    // worked out in the loop, and the last row is the surface's own in all cases.
    struct Case {
        const char* what;
        ZENTPoint2 corner;
        ZENTSize2 size;
        std::int32_t firstX; // the drawn part of the surface
        std::int32_t firstY;
    };
    // Each viewport reaches far outside the 40 x 20 surface. The first would end at (89, 44), the
    // mirrored one runs from column 9 down to -50, and the last covers -100 to 199 across and -50
    // to 149 down.
    const Case cases[] = {
        { "over the bottom right corner", { 30, 15 }, { 60, 30 }, 30, 15 },
        { "mirrored over the bottom left corner", { 9, 15 }, { -60, 30 }, 0, 15 },
        { "over every edge", { -100, -50 }, { 300, 200 }, 0, 0 },
    };
    TestImageView* view = makeImageView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZENTRenderSurface* surface = surfaceOf(ZENTSize2(40, 20));
        draw(*view, viewport(c.corner, c.size, ZENTPoint2(0, 0), ZENTSize2(16, 8), surface));
        const std::vector<std::uint32_t> pixels = pixelsOf(*surface);
        const std::int32_t lastX = c.size.getdX() < 0 ? c.corner.getX() : 39;
        for (std::int32_t y = 0; y < 20; ++y) {
            for (std::int32_t x = 0; x < 40; ++x) {
                const bool inside = y >= c.firstY && x >= c.firstX && x <= lastX;
                // Drawn or not is told by the background colour alone, so the test relies on no
                // sample of the image having that colour.
                EXPECT_EQ(pixels[y * 40 + x] != background, inside) << x << ", " << y;
            }
        }
    }
}

TEST_F(ZENTVQImageScanControlRaster, BlendingMixesEachColourEvenlyWithThePixelBelow)
{
    TestImageView* view = makeImageView();
    ZENTRenderSurface* surface = surfaceOf(ZENTSize2(20, 4));
    draw(*view, viewport(ZENTPoint2(0, 0), ZENTSize2(20, 4), ZENTPoint2(0, 0), ZENTSize2(10, 2), surface), true, true);
    const std::vector<std::uint32_t> pixels = pixelsOf(*surface);
    for (std::uint32_t u = 0; u < 10; ++u) {
        // Each sample covers 2 x 2 pixels, so surface row 2 is the first one of data row 1 and
        // pixel 2 * u the first of column u. For u = 3 that is index 46. The expected value mixes
        // with the untouched background, so a pixel blended twice would differ.
        EXPECT_EQ(pixels[2 * 20 + 2 * u], ZENTRendererDD::blendColours(colourOf(u, 1), background, 7)) << u;
    }
}

// Looks at all pixels of enlarged rows, not just the first of each block. When one sample row
// fills three surface rows, each must come out the same, and with blending each must be mixed with
// the original background a single time.
TEST_F(ZENTVQImageScanControlRaster, EveryRowOfAMagnifiedSampleRowIsDrawnAlikeAndBlendedOnce)
{
    TestImageView* view = makeImageView();
    for (const bool blend : { false, true }) {
        for (const std::int32_t width : { 30, -30 }) {
            SCOPED_TRACE(std::to_string(width) + (blend ? " blended" : ""));
            ZENTRenderSurface* surface = surfaceOf(ZENTSize2(32, 8));
            // Both directions cover columns 1 to 30: to the right from 1, or to the left from 30.
            const std::int32_t cornerX = width > 0 ? 1 : 30;
            draw(*view,
                viewport(ZENTPoint2(cornerX, 1), ZENTSize2(width, 6), ZENTPoint2(2, 3), ZENTSize2(10, 2), surface),
                true, blend);
            const std::vector<std::uint32_t> pixels = pixelsOf(*surface);
            for (std::int32_t r = 0; r < 6; ++r) {
                for (std::int32_t k = 0; k < 30; ++k) {
                    // Blocks are 3 x 3 pixels from data origin (2, 3). Row 4, pixel 7 shows column
                    // 2 + 2 = 4 and row 3 + 1 = 4.
                    const std::uint32_t colour = colourOf(std::uint32_t(2 + k / 3), std::uint32_t(3 + r / 3));
                    const std::uint32_t expected = blend ? ZENTRendererDD::blendColours(colour, background, 7) : colour;
                    ASSERT_EQ(pixels[std::size_t((1 + r) * 32 + cornerX + (width > 0 ? k : -k))], expected)
                        << "row " << r << " pixel " << k;
                }
            }
            // Surface rows 1 to 6 are drawn, so row 7 is the first below them.
            EXPECT_EQ(pixels[std::size_t(7 * 32 + cornerX)], background);
        }
    }
}

TEST_F(
    ZENTVQImageScanControlRaster, ARecordedDrawReplacesTheLayoutEvenWhenNothingCouldBeDrawnAndAnUnrecordedOneLeavesIt)
{
    TestImageView* view = makeImageView();
    ZENTRenderSurface* surface = surfaceOf(ZENTSize2(40, 20));
    const ZENTVQImageViewport first
        = viewport(ZENTPoint2(1, 2), ZENTSize2(32, 16), ZENTPoint2(0, 0), ZENTSize2(16, 8), surface);
    // The false turns recording on, so this layout becomes the current one for image 0.
    draw(*view, first, false);
    EXPECT_TRUE(view->getIsImageDrawn(0));
    EXPECT_EQ(view->getCurrentImage(0).screenCorner, ZENTPoint2(1, 2));

    // No data columns: nothing to draw, still recorded.
    const ZENTVQImageViewport empty
        = viewport(ZENTPoint2(5, 6), ZENTSize2(32, 16), ZENTPoint2(0, 0), ZENTSize2(0, 8), surface);
    draw(*view, empty, false);
    EXPECT_EQ(view->getCurrentImage(0).screenCorner, ZENTPoint2(5, 6));
    EXPECT_EQ(view->getCurrentImage(0).dataSize, ZENTSize2(0, 8));
    // The former current layout has moved to the previous one, together with its image. An empty
    // draw shifts the records just as a visible one does.
    EXPECT_EQ(view->getPreviousImage(0).screenCorner, ZENTPoint2(1, 2));
    EXPECT_EQ(view->getPreviousImage(0).image, m_image.get());

    // Not recorded: both records stay, though the draw drew.
    draw(*view, viewport(ZENTPoint2(0, 0), ZENTSize2(16, 8), ZENTPoint2(0, 0), ZENTSize2(16, 8), surface), true);
    EXPECT_EQ(view->getCurrentImage(0).screenCorner, ZENTPoint2(5, 6));
    EXPECT_EQ(view->getPreviousImage(0).screenCorner, ZENTPoint2(1, 2));
    // The top left pixel proves that the unrecorded draw really drew, so the unchanged records are
    // not due to a skipped call.
    EXPECT_EQ(pixelsOf(*surface)[0], colourOf(0, 0));
    // Layouts are kept by index, and the draws for image 0 leave image 1 undrawn.
    EXPECT_FALSE(view->getIsImageDrawn(1));
}

TEST_F(ZENTVQImageScanControlRaster, QuarterTurnsUseTheBoundingBoxMappingAndOtherAnglesScanConversion)
{
    struct Case {
        std::uint32_t angle;
        const char* operation;
    };
    // A full turn is 8192, so the multiples of 2048 are the quarter turns, with 0 and 8192 both
    // included. The angles 2047 and 4097 show that a single step off already takes the general
    // way.
    const Case cases[] = {
        { 0, "right angle" },
        { 2048, "right angle" },
        { 4096, "right angle" },
        { 6144, "right angle" },
        { 8192, "right angle" },
        { 4097, "any angle" },
        { 1000, "any angle" },
        { 1, "any angle" },
        { 2047, "any angle" },
    };
    TestImageView* view = makeImageView();
    ZENTRenderSurface* surface = surfaceOf(ZENTSize2(64, 64));
    // One lock serves all the draws below, since the view is called directly and not through the
    // draw helper.
    ZENTRenderSurfaceLock lock(surface);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The view under test adds the name of the way it chose to this list. Cleared before each
        // angle, it must then hold exactly one entry.
        view->m_rotations.clear();
        view->drawRotatedImage(
            viewport(ZENTPoint2(8, 20), ZENTSize2(48, 24), ZENTPoint2(0, 0), ZENTSize2(16, 8), surface), c.angle,
            ZENTPoint2(8, 4), false);
        ASSERT_EQ(view->m_rotations.size(), 1u);
        EXPECT_EQ(view->m_rotations[0], c.operation);
    }
}

TEST_F(ZENTVQImageScanControlRaster, RotatedDrawsShowEverySampleInItsTurnedPlaceAndStayInsideTheRecordedLayout)
{
    // A half turn about the image's centre at one pixel per sample, and a
    // turn of one 8192th (the sine truncates so that the top and bottom
    // edges come out exactly flat and are nudged) at three pixels per
    // sample, where each block's centre pixel shows its sample.
    TestImageView* view = makeImageView();
    ZENTRenderSurface* surface = surfaceOf(ZENTSize2(64, 40));
    // The clip: columns 0 to 59 only.
    draw(*view, viewport(ZENTPoint2(0, 0), ZENTSize2(60, 40), ZENTPoint2(0, 0), ZENTSize2(0, 0), surface), false);
    {
        ZENTRenderSurfaceLock lock(surface);
        // Half of 8192 turns the 16 x 8 image about its centre (8, 4), so it fills the same
        // rectangle with both axes reversed. The inner block ends the lock before pixelsOf takes
        // its own.
        view->drawRotatedImage(
            viewport(ZENTPoint2(10, 10), ZENTSize2(16, 8), ZENTPoint2(0, 0), ZENTSize2(16, 8), surface), 4096,
            ZENTPoint2(8, 4), false);
    }
    std::vector<std::uint32_t> pixels = pixelsOf(*surface);
    int drawn = 0;
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 0; x < 64; ++x) {
            const bool inside = x >= 10 && x < 26 && y >= 10 && y < 18;
            // The rectangle is columns 10 to 25 and rows 10 to 17. Pixel (10, 10) shows the last
            // sample, (15, 7), and pixel (25, 17) shows sample (0, 0).
            const std::uint32_t expected = inside ? colourOf(15 - (x - 10), 7 - (y - 10)) : background;
            EXPECT_EQ(pixels[y * 64 + x], expected) << x << ", " << y;
            drawn += inside ? 1 : 0;
        }
    }
    EXPECT_EQ(drawn, 128);

    // Wipes the first picture from the pixels; the recorded layout that serves as the clip is not
    // drawn again and still applies.
    surface->clear(background);
    {
        ZENTRenderSurfaceLock lock(surface);
        view->drawRotatedImage(
            viewport(ZENTPoint2(4, 4), ZENTSize2(48, 24), ZENTPoint2(0, 0), ZENTSize2(16, 8), surface), 1,
            ZENTPoint2(0, 0), false);
    }
    pixels = pixelsOf(*surface);
    for (std::uint32_t v = 0; v < 8; ++v) {
        for (std::uint32_t u = 0; u < 16; ++u) {
            // The centre of a 3 x 3 block is one pixel in from its corner: sample (2, 1) is read
            // at x = 4 + 6 + 1 = 11 and y = 4 + 3 + 1 = 8. Edge pixels are left unchecked, as the
            // slight turn may give them to a neighbour.
            EXPECT_EQ(pixels[(4 + 3 * v + 1) * 64 + 4 + 3 * u + 1], colourOf(u, v)) << u << ", " << v;
        }
    }
    // Nothing right of the clip.
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 60; x < 64; ++x) {
            EXPECT_EQ(pixels[y * 64 + x], background);
        }
    }
}

TEST_F(ZENTVQImageScanControlRaster, FitSpanFollowsItsFormulas)
{
    // The inputs of fitSpan followed by the two results expected from it. The limit bounds the
    // extent, and it takes effect when clamp is set.
    struct Case {
        const char* what;
        std::uint64_t a;
        std::uint32_t b;
        std::uint32_t limit;
        std::uint32_t start;
        std::uint32_t end;
        bool clamp;
        std::uint32_t count;
        std::uint32_t extent;
    };
    // q = (((end << 16) / a) << 16) / b, e = ((end - start) << 16) / q.
    const Case cases[] = {
        { "start at end", 65536, 256, 1000, 5, 5, true, 0, 0 },
        { "start past end", 65536, 256, 1000, 6, 5, false, 0, 0 },
        // q = 25600, e = 256.
        { "clamped", 65536, 256, 200, 0, 100, true, 78, 200 },
        { "within the limit", 65536, 256, 300, 0, 100, true, 100, 256 },
        { "over the limit without clamp", 65536, 256, 200, 0, 100, false, 100, 256 },
        // q = 25600, e = 153.
        { "clamped from a start", 65536, 256, 100, 40, 100, true, 39, 100 },
        { "from a start", 65536, 256, 100, 40, 100, false, 60, 153 },
        // q = 100, e = 65536.
        { "zoom one", 65536, 65536, 70000, 0, 100, true, 100, 65536 },
        { "no divisor", 0, 256, 100, 0, 100, true, 0, 0 },
        { "no second divisor", 65536, 0, 100, 0, 100, true, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No case expects 99, so a result that fitSpan left unwritten would show.
        std::uint32_t count = 99;
        std::uint32_t extent = 99;
        ZENTVQImageScanControl::fitSpan(c.a, c.b, c.limit, c.start, c.end, count, extent, c.clamp);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(extent, c.extent);
    }
}

TEST_F(ZENTVQImageScanControlRaster, PicturesOfTheImageScaledMirroredAndQuarterTurnedShowEverySampleBlockAndNothingElse)
{
    // Each picture is saved as a bitmap file and read back; every sample's
    // 3 x 3 block has the table's colour for that sample, every other pixel
    // the background.
    struct Picture {
        // The file name also chooses, in the loop below, which draw is made, so a new picture
        // needs a branch there as well as an entry in the list.
        std::string file;
        // Top-left pixel of sample (u, v)'s block.
        std::function<ZENTPoint2(std::int32_t, std::int32_t)> block;
    };
    TestImageView* view = makeImageView();
    // The mirrored draw starts at column 55 and runs left, so sample 0 covers 55 to 53 and its
    // block begins at 53. The quarter turn about (32, 32) makes the 48 x 24 picture 24 wide and 48
    // high, from (20, 8); sample (0, 0) goes to its top right block, at (41, 8).
    const std::vector<Picture> pictures {
        { "image_scaled.bmp", [](std::int32_t u, std::int32_t v) { return ZENTPoint2(8 + 3 * u, 20 + 3 * v); } },
        { "image_mirrored.bmp", [](std::int32_t u, std::int32_t v) { return ZENTPoint2(53 - 3 * u, 20 + 3 * v); } },
        // A quarter turn about the centre: column v from the right, row u.
        { "image_quarter_turn.bmp",
            [](std::int32_t u, std::int32_t v) { return ZENTPoint2(20 + 3 * (7 - v), 8 + 3 * u); } },
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.file);
        ZENTRenderSurface* surface = surfaceOf(ZENTSize2(64, 64));
        {
            ZENTRenderSurfaceLock lock(surface);
            if (picture.file == "image_scaled.bmp") {
                view->drawImage(
                    viewport(ZENTPoint2(8, 20), ZENTSize2(48, 24), ZENTPoint2(0, 0), ZENTSize2(16, 8), surface), true,
                    false);
            } else if (picture.file == "image_mirrored.bmp") {
                view->drawImage(
                    viewport(ZENTPoint2(55, 20), ZENTSize2(-48, 24), ZENTPoint2(0, 0), ZENTSize2(16, 8), surface), true,
                    false);
            } else {
                // The layout it is clipped to: the whole surface.
                view->drawImage(
                    viewport(ZENTPoint2(0, 0), ZENTSize2(64, 64), ZENTPoint2(0, 0), ZENTSize2(0, 0), surface), false,
                    false);
                view->drawRotatedImage(
                    viewport(ZENTPoint2(8, 20), ZENTSize2(48, 24), ZENTPoint2(0, 0), ZENTSize2(16, 8), surface), 2048,
                    ZENTPoint2(8, 4), false);
            }
        }
        // The surface is saved after the block above has released its lock.
        const outside::bmp::Image image = saveAndReadSurface(*surface, picture.file);
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 64);
        // Marks each pixel that belongs to some sample, so that the second pass can check all the
        // remaining ones against the background.
        std::vector<bool> inBlock(64 * 64, false);
        for (std::int32_t v = 0; v < 8; ++v) {
            for (std::int32_t u = 0; u < 16; ++u) {
                const ZENTPoint2 corner = picture.block(u, v);
                for (std::int32_t dy = 0; dy < 3; ++dy) {
                    for (std::int32_t dx = 0; dx < 3; ++dx) {
                        const std::int32_t x = corner.getX() + dx;
                        const std::int32_t y = corner.getY() + dy;
                        // The top byte is masked off on both sides, so the colours alone are
                        // compared here.
                        EXPECT_EQ(image.at(x, y) & 0x00FFFFFFu, colourOf(u, v) & 0x00FFFFFFu)
                            << "sample " << u << ", " << v << " pixel " << x << ", " << y;
                        inBlock[y * 64 + x] = true;
                    }
                }
            }
        }
        int others = 0;
        for (std::int32_t y = 0; y < 64; ++y) {
            for (std::int32_t x = 0; x < 64; ++x) {
                if (!inBlock[y * 64 + x]) {
                    ++others;
                    EXPECT_EQ(image.at(x, y) & 0x00FFFFFFu, background & 0x00FFFFFFu) << x << ", " << y;
                }
            }
        }
        // The 128 blocks of 9 pixels leave 4096 - 1152 = 2944 others. A larger number would mean
        // that expected blocks overlapped, so this also checks the block formulas themselves.
        EXPECT_EQ(others, 64 * 64 - 16 * 8 * 9);
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
