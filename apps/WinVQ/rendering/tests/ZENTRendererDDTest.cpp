/*
 * Checks the renderer's drawing operations by the exact pixels they leave on a black surface of 64
 * x 48. Each test starts inside a pass that the fixture has begun, draws, and then ends the pass
 * before it reads the picture or counts the drawn pixels. The counts matter as much as the single
 * pixels, since they also catch anything drawn where nothing should be. Expected values follow
 * from each operation's edge rule: lines leave out an end, while fills, outlines and axis-aligned
 * lines include both corners or ends.
 */
#include "ZENTRendererDDTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using WinVQRendererTest::BlockFont;
using WinVQRendererTest::CountingLUT;

// The suite carries the class's name, so the class itself is RendererDD here.
using RendererDD = ::ZENTRendererDD;

namespace renderertest {

// A renderer with a pass begun on the fixture's target for the test.
class ZENTRendererDD : public WinVQRendererFixture {
protected:
    // The base fixture goes first because begin() needs its target.
    void SetUp() override
    {
        WinVQRendererFixture::SetUp();
        m_renderer = makeRenderer();
        m_renderer->begin(m_target.get());
    }
    void TearDown() override
    {
        // Most tests have already ended their pass, and a second end() throws, so the render
        // target is asked first. A test that stopped early still has its pass open; it is ended
        // here because destroying a renderer inside a pass logs an error.
        if (m_renderer && m_renderer->getRenderTarget() != nullptr) {
            m_renderer->end();
        }
        m_renderer.reset();
        WinVQRendererFixture::TearDown();
    }

    // Ends the pass and reads the surface.
    WinVQRenderTest::Picture drawn()
    {
        // Works once per pass: calling it again without a new begin() throws from end().
        m_renderer->end();
        return picture();
    }

    // Owned per test, and released before the base fixture is torn down.
    std::unique_ptr<ZENTRenderer> m_renderer;
};

// The alpha of 0x80 is deliberate in the checks: setPixel and unblended lines keep it, while a
// fill turns it into 0xFF, so the expected values differ by operation.
constexpr std::uint32_t red = 0x80FF0000u;

TEST_F(ZENTRendererDD, SetPixelWritesTheWordInsideTheSurfaceOrClipOnly)
{
    // The surface covers x 0 to 63 and y 0 to 47, so 64 and 48 are the first values outside. The
    // clip starts at 10 and is 5 wide, so 14 is its last column and 15 is out. Two of the seven
    // calls write a pixel.
    m_renderer->setPixel(ZENTPoint2(64, 0), red, nullptr);
    m_renderer->setPixel(ZENTPoint2(-1, 0), red, nullptr);
    m_renderer->setPixel(ZENTPoint2(0, 48), red, nullptr);
    m_renderer->setPixel(ZENTPoint2(0, 0), red, nullptr);
    const ZENTRect2 clip(ZENTPoint2(10, 10), ZENTSize2(5, 5));
    m_renderer->setPixel(ZENTPoint2(14, 14), red, &clip);
    m_renderer->setPixel(ZENTPoint2(15, 14), red, &clip);
    m_renderer->setPixel(ZENTPoint2(9, 10), red, &clip);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(0, 0), red); // alpha included
    EXPECT_EQ(p.at(14, 14), red);
    EXPECT_EQ(countDrawn(), 2);
}

TEST_F(ZENTRendererDD, OperationsOutsideAPassThrow)
{
    // Ends the fixture's pass so that every call below runs outside one. The last check shows that
    // end() itself is refused too, which is why TearDown asks for the target before calling it.
    m_renderer->end();
    const ZENTPoint2 p(1, 1);
    EXPECT_ZENT_THROW(m_renderer->setPixel(p, red, nullptr), ZENTRendererExceptionOutsideBeginEndStatements);
    EXPECT_ZENT_THROW(m_renderer->drawLine(p, ZENTPoint2(5, 5), red, nullptr, nullptr, 0, nullptr),
        ZENTRendererExceptionOutsideBeginEndStatements);
    EXPECT_ZENT_THROW(m_renderer->drawAxisAlignedLineAA(p, ZENTPoint2(5, 1), red, false, nullptr),
        ZENTRendererExceptionOutsideBeginEndStatements);
    EXPECT_ZENT_THROW(m_renderer->fillRectangle(p, ZENTPoint2(5, 5), red, false, nullptr),
        ZENTRendererExceptionOutsideBeginEndStatements);
    EXPECT_ZENT_THROW(m_renderer->drawCircle(p, 2, red, nullptr), ZENTRendererExceptionOutsideBeginEndStatements);
    EXPECT_ZENT_THROW(m_renderer->drawRectangleOutline(p, ZENTPoint2(5, 5), red, false, 0, nullptr),
        ZENTRendererExceptionOutsideBeginEndStatements);
    EXPECT_ZENT_THROW(m_renderer->end(), ZENTRendererExceptionOutsideBeginEndStatements);
}

TEST_F(ZENTRendererDD, LineLeavesOutItsLastPixel)
{
    // Covers x = 0 to 9, ten pixels; x = 10 is the end that is left out, so that joined lines do
    // not draw their shared point twice.
    m_renderer->drawLine(ZENTPoint2(0, 0), ZENTPoint2(10, 0), red, nullptr, nullptr, 5, nullptr);
    m_renderer->drawLine(ZENTPoint2(20, 20), ZENTPoint2(20, 20), red, nullptr, nullptr, 0, nullptr);
    const WinVQRenderTest::Picture p = drawn();
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(p.at(x, 0), red) << x;
    }
    EXPECT_EQ(p.at(10, 0), black);
    // Without LUTs any half width draws one pixel wide; equal ends draw nothing.
    EXPECT_EQ(countDrawn(), 10);
}

TEST_F(ZENTRendererDD, SteepAndReversedLinesKeepBresenhamSteps)
{
    // The line is given from bottom to top, yet (1, 2) is drawn and (5, 10) is not. The end left
    // out is therefore the one with the larger y, not simply the second argument. Rows 2 to 9 give
    // the 8 pixels.
    m_renderer->drawLine(ZENTPoint2(5, 10), ZENTPoint2(1, 2), red, nullptr, nullptr, 0, nullptr);
    const WinVQRenderTest::Picture p = drawn();
    // From (1, 2) up to but not including y = 10, one pixel per row.
    EXPECT_EQ(p.at(1, 2), red);
    EXPECT_EQ(p.at(5, 10), black);
    EXPECT_EQ(countDrawn(), 8);
}

TEST_F(ZENTRendererDD, LinesCrossingTheClipAreCutAtTheEdges)
{
    const ZENTRect2 clip(ZENTPoint2(10, 10), ZENTSize2(20, 20));
    // The clip spans 10 to 29 both ways. The cut line runs from x = 10 to its new end at 29, which
    // is left out like any line end: 10 to 28 makes 19 pixels.
    m_renderer->drawLine(ZENTPoint2(0, 20), ZENTPoint2(40, 20), red, nullptr, nullptr, 0, &clip);
    // Its x never passes 5, so it stays left of the clip all the way down, although its y range
    // overlaps the clip.
    m_renderer->drawLine(ZENTPoint2(0, 0), ZENTPoint2(5, 40), red, nullptr, nullptr, 0, &clip);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(9, 20), black);
    EXPECT_EQ(p.at(10, 20), red);
    EXPECT_EQ(p.at(28, 20), red);
    EXPECT_EQ(p.at(29, 20), black); // the far crossing is the line's end, left out
    EXPECT_EQ(countDrawn(), 19); // the line that misses the clip draws nothing
}

TEST_F(ZENTRendererDD, ShadedLinesTakeEveryPixelFromTheColourLUT)
{
    // One entry short of the 256 that a colour LUT needs. The pixel count at the end also shows
    // that the refused call drew nothing before it threw.
    CountingLUT shortLUT(255);
    EXPECT_ZENT_THROW(m_renderer->drawLine(ZENTPoint2(5, 5), ZENTPoint2(20, 5), red, &shortLUT, nullptr, 1, nullptr),
        ZENTRendererExceptionInvalidColourLUTLength);
    CountingLUT lut(256);
    // The line is longer in x, from 5 to 30 with the last step left out, so it takes 25 steps of
    // three pixels each.
    m_renderer->drawLine(ZENTPoint2(5, 20), ZENTPoint2(30, 26), red, &lut, nullptr, 1, nullptr);
    const WinVQRenderTest::Picture p = drawn();
    int shaded = 0;
    for (const std::uint32_t pixel : p.pixels) {
        if (pixel != black) {
            ++shaded;
            EXPECT_EQ(pixel & 0xFFFF0000u, 0xFF800000u); // an entry of the LUT
            EXPECT_LT(pixel & 0xFFFFu, lut.getNumberOfEntries());
        }
    }
    EXPECT_EQ(shaded, 3 * 25); // three pixels across for a half width of 1
}

TEST_F(ZENTRendererDD, AWeightLUTBlendsTheColourIntoThePixels)
{
    // Entries above 255 are read as full weight.
    CountingLUT weights(256);
    // The fill gives a known background. Filling makes it opaque, so untouched pixels read
    // 0xFF000080 although the colour passed has alpha 0.
    m_renderer->fillRectangle(ZENTPoint2(0, 0), ZENTPoint2(63, 47), 0x00000080u, false, nullptr);
    // A half width of 1 covers rows 19 to 21, and x runs from 10 to 29, which gives 3 x 20 pixels.
    // The loop looks one row further on both sides to catch a line that is too thick.
    m_renderer->drawLine(ZENTPoint2(10, 20), ZENTPoint2(30, 20), 0x00FF0000u, nullptr, &weights, 1, nullptr);
    const WinVQRenderTest::Picture p = drawn();
    int blended = 0;
    for (int y = 18; y <= 22; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (p.at(x, y) != 0xFF000080u) {
                ++blended;
                // Full weight: all of the colour, and alpha 0 as the weighted blend gives.
                EXPECT_EQ(p.at(x, y), RendererDD::blendColoursWeighted(0xFF000080u, 0x00FF0000u, 255));
            }
        }
    }
    EXPECT_EQ(blended, 3 * 20);
}

TEST_F(ZENTRendererDD, AxisAlignedLinesAreClampedAndInclusive)
{
    // The ends differ in both x and y, so the line is neither horizontal nor vertical and is
    // refused.
    EXPECT_ZENT_THROW(m_renderer->drawAxisAlignedLineAA(ZENTPoint2(0, 5), ZENTPoint2(9, 6), red, false, nullptr),
        ZENTRendererDrawLineAANonAxisAlignedCoordinates);
    // Row -3 lies above the surface and is moved to row 0 instead of being dropped. Both ends
    // count here, unlike in drawLine: x = 3 to 8 gives 6 pixels, and the line with equal ends
    // below adds one.
    m_renderer->drawAxisAlignedLineAA(ZENTPoint2(3, -3), ZENTPoint2(8, -3), red, false, nullptr);
    m_renderer->drawAxisAlignedLineAA(ZENTPoint2(30, 30), ZENTPoint2(30, 30), red, false, nullptr);
    const WinVQRenderTest::Picture p = drawn();
    for (int x = 3; x <= 8; ++x) {
        EXPECT_EQ(p.at(x, 0), red) << x;
    }
    EXPECT_EQ(p.at(30, 30), red);
    EXPECT_EQ(countDrawn(), 7);
}

TEST_F(ZENTRendererDD, AxisAlignedLinesOutsideTheClipRunAlongItsNearestEdge)
{
    const ZENTRect2 clip(ZENTPoint2(10, 10), ZENTSize2(10, 10));
    // Column 40 is moved to 19, the clip's last column, and the rows 0 to 47 are cut to 10 to 19,
    // leaving 10 pixels. Callers that want nothing drawn outside the clip must test for that
    // themselves.
    m_renderer->drawAxisAlignedLineAA(ZENTPoint2(40, 0), ZENTPoint2(40, 47), 0xFF00FF00u, false, &clip);
    const WinVQRenderTest::Picture p = drawn();
    for (int y = 10; y < 20; ++y) {
        EXPECT_EQ(p.at(19, y), 0xFF00FF00u) << y;
    }
    EXPECT_EQ(countDrawn(), 10);
}

TEST_F(ZENTRendererDD, BlendedLinesAndFillsMixEvenlyAndAreOpaque)
{
    m_renderer->fillRectangle(ZENTPoint2(0, 0), ZENTPoint2(9, 9), 0x00C80064u, false, nullptr);
    // Blending reads what is already there, so the order of these calls matters. Black over 0xC8
    // and 0x64 halves them to 0x64 and 0x32.
    m_renderer->fillRectangle(ZENTPoint2(0, 0), ZENTPoint2(4, 4), 0x00000000u, true, nullptr);
    m_renderer->drawAxisAlignedLineAA(ZENTPoint2(0, 9), ZENTPoint2(9, 9), 0x00FFFFFFu, true, nullptr);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(9, 0), 0xFFC80064u); // a fill is made opaque
    EXPECT_EQ(p.at(0, 0), 0xFF640032u); // half and half, alpha 0xFF
    // Factor 7 is the even mix, rounded down: red is (255 + 200) / 2 = 227 = 0xE3, and blue is
    // (255 + 100) / 2 = 177 = 0xB1.
    EXPECT_EQ(p.at(5, 9), RendererDD::blendColours(0x00FFFFFFu, 0xFFC80064u, 7));
    EXPECT_EQ(p.at(5, 9), 0xFFE37FB1u);
    EXPECT_EQ(p.at(10, 10), black);
}

TEST_F(ZENTRendererDD, FillsOutsideTheirOrderOrBesideTheClipFillNothing)
{
    const ZENTRect2 clip(ZENTPoint2(10, 10), ZENTSize2(10, 10));
    // Corners in the wrong order are not swapped; the fill is simply empty.
    m_renderer->fillRectangle(ZENTPoint2(8, 2), ZENTPoint2(2, 8), red, false, nullptr); // c1 right of c2
    m_renderer->fillRectangle(ZENTPoint2(0, 0), ZENTPoint2(5, 5), red, false, &clip); // wholly beside
    m_renderer->fillRectangle(ZENTPoint2(30, 30), ZENTPoint2(40, 40), red, false, &clip);
    // Comparing the whole picture proves that no pixel changed. A fill beside the clip is dropped,
    // whereas an axis-aligned line there is moved to the clip's edge.
    EXPECT_EQ(drawn().pixels, std::vector<std::uint32_t>(64 * 48, black));
}

TEST_F(ZENTRendererDD, FillsOverlappingTheClipAreCutToIt)
{
    const ZENTRect2 clip(ZENTPoint2(10, 10), ZENTSize2(10, 10));
    // Columns 0 to 60 are cut to 10 to 19 and rows 15 to 40 to 15 to 19, which leaves 10 x 5
    // pixels. They read 0xFFFF0000 because the fill replaces the alpha of 0x80.
    m_renderer->fillRectangle(ZENTPoint2(0, 15), ZENTPoint2(60, 40), red, false, &clip);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(10, 15), 0xFFFF0000u);
    EXPECT_EQ(p.at(19, 19), 0xFFFF0000u);
    EXPECT_EQ(countDrawn(), 10 * 5);
}

TEST_F(ZENTRendererDD, EllipsesAndCirclesAreSymmetricOutlines)
{
    // Even with no extent the outline is not a single dot: the centre and the pixels directly
    // above and below it are drawn.
    m_renderer->drawEllipse(ZENTPoint2(5, 5), ZENTSize2(0, 0), red, nullptr);
    m_renderer->end();
    EXPECT_EQ(countDrawn(), 3);
    const WinVQRenderTest::Picture dot = picture();
    EXPECT_EQ(dot.at(5, 5), red);
    EXPECT_EQ(dot.at(5, 4), red);
    EXPECT_EQ(dot.at(5, 6), red);

    m_surface->clear();
    // The same renderer can begin a new pass once the last one has ended. This test needs two,
    // because it reads the surface between its drawings.
    m_renderer->begin(m_target.get());
    m_renderer->drawCircle(ZENTPoint2(30, 20), 3, red, nullptr);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(33, 20), red);
    EXPECT_EQ(p.at(27, 20), red);
    EXPECT_EQ(p.at(30, 23), red);
    EXPECT_EQ(p.at(30, 17), red);
    EXPECT_EQ(p.at(30, 20), black);
    // The window reaches one pixel beyond the radius of 3. Each pixel is compared with its mirror
    // image left to right and top to bottom, so a stray point on one side fails.
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            EXPECT_EQ(p.at(30 + dx, 20 + dy), p.at(30 - dx, 20 + dy));
            EXPECT_EQ(p.at(30 + dx, 20 + dy), p.at(30 + dx, 20 - dy));
        }
    }
}

TEST_F(ZENTRendererDD, EllipsesAreClippedPointByPoint)
{
    // The clip's last column is 30, the ellipse's centre. The left half, out to 30 - 8 = 22, must
    // remain while the points to the right are dropped one by one, not the whole ellipse.
    const ZENTRect2 clip(ZENTPoint2(0, 0), ZENTSize2(31, 48));
    m_renderer->drawEllipse(ZENTPoint2(30, 20), ZENTSize2(8, 4), red, &clip);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(22, 20), red);
    for (int y = 0; y < 48; ++y) {
        for (int x = 31; x < 64; ++x) {
            EXPECT_EQ(p.at(x, y), black);
        }
    }
}

TEST_F(ZENTRendererDD, RectangleOutlinesDrawFourEdges)
{
    m_renderer->drawRectangleOutline(ZENTPoint2(2, 3), ZENTPoint2(12, 8), red, false, 0xFFFFFFFFu, nullptr);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(2, 3), red);
    EXPECT_EQ(p.at(12, 8), red);
    EXPECT_EQ(p.at(7, 3), red);
    EXPECT_EQ(p.at(2, 5), red);
    EXPECT_EQ(p.at(7, 5), black);
    // Both corners belong to the outline: x 2 to 12 gives 11 pixels for the top and for the
    // bottom, and rows 4 to 7 give 4 more on each side. No corner is counted twice.
    EXPECT_EQ(countDrawn(), 2 * 11 + 2 * 4);
}

TEST_F(ZENTRendererDD, TextRefusesAnUnknownJustification)
{
    // Justifications 0, 1 and 2 are left, centred and right, so 3 is the first unknown one.
    // Measuring must refuse it just as drawing does.
    BlockFont font(8, {});
    EXPECT_ZENT_THROW(m_renderer->drawText(u"A", ZENTPoint2(0, 0), 3, &font, false, false, 0, 0xFF, nullptr, 1),
        ZENTRendererExceptionInvalidTextJustification);
    ZENTRect2 result;
    EXPECT_ZENT_THROW(m_renderer->measureText(u"A", ZENTPoint2(0, 0), 3, &font, result, 1),
        ZENTRendererExceptionInvalidTextJustification);
}

TEST_F(ZENTRendererDD, TextCopiesTheGlyphsAtThePen)
{
    BlockFont font(6, { { u'A', 3 }, { u'B', 5 } });
    // The pen advances by each glyph's width: A takes x 10 to 12 and B 13 to 17, with 6 rows each.
    // That makes 8 x 6 pixels, and the right-justified A at 37 to 39 adds 3 x 6.
    m_renderer->drawText(u"AB", ZENTPoint2(10, 4), 0, &font, false, false, 0, 0xFF, nullptr, 1);
    m_renderer->drawText(u"A", ZENTPoint2(40, 20), 2, &font, false, false, 0, 0xFF, nullptr, 1);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(10, 4), BlockFont::glyphColour);
    EXPECT_EQ(p.at(17, 9), BlockFont::glyphColour);
    EXPECT_EQ(p.at(18, 4), black);
    EXPECT_EQ(p.at(37, 20), BlockFont::glyphColour); // right-justified: ends at x = 40
    EXPECT_EQ(p.at(40, 20), black);
    EXPECT_EQ(countDrawn(), 8 * 6 + 3 * 6);
}

TEST_F(ZENTRendererDD, TextStartingOutsideTheClipDrawsNothing)
{
    BlockFont font(6, {});
    const ZENTRect2 clip(ZENTPoint2(10, 10), ZENTSize2(40, 30));
    // One pixel left of the clip here, and one above it in the next call. The text is not cut at
    // the edge: all of it is left out, the background box included.
    m_renderer->drawText(u"AB", ZENTPoint2(9, 12), 0, &font, true, false, red, 0xFF, &clip, 1);
    m_renderer->drawText(u"AB", ZENTPoint2(12, 9), 0, &font, true, false, red, 0xFF, &clip, 1);
    m_renderer->end();
    EXPECT_EQ(countDrawn(), 0);
}

TEST_F(ZENTRendererDD, ALineReachingTheClipsBottomIsNotDrawn)
{
    BlockFont font(6, {});
    const ZENTRect2 clip(ZENTPoint2(0, 0), ZENTSize2(64, 12));
    m_renderer->drawText(u"A\nA", ZENTPoint2(0, 0), 0, &font, false, false, 0, 0xFF, &clip, 1);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(0, 5), BlockFont::glyphColour);
    EXPECT_EQ(p.at(0, 6), black); // the second line would end on the clip's bottom edge
    EXPECT_EQ(countDrawn(), 4 * 6);
}

TEST_F(ZENTRendererDD, TabsMoveThePenToTheNextStop)
{
    // "M" is 8 wide, so with tabWidth 4 the stops lie 32 apart.
    BlockFont font(4, { { u'M', 8 }, { u'a', 30 }, { u'b', 31 }, { u'I', 1 } });
    ZENTRect2 r;
    m_renderer->measureText(u"\t", ZENTPoint2(0, 0), 0, &font, r, 4);
    EXPECT_EQ(r.getdX(), 32);
    // From 30 the tab goes to the stop at 32. From 31, in the next call, it goes to 64: a stop
    // only one pixel ahead is passed over.
    m_renderer->measureText(u"a\t", ZENTPoint2(0, 0), 0, &font, r, 4);
    EXPECT_EQ(r.getdX(), 32);
    m_renderer->measureText(u"b\t", ZENTPoint2(0, 0), 0, &font, r, 4);
    EXPECT_EQ(r.getdX(), 64);
    // A tab stop of 0 moves nothing rather than dividing by zero.
    m_renderer->measureText(u"a\tI", ZENTPoint2(0, 0), 0, &font, r, 0);
    EXPECT_EQ(r.getdX(), 31);

    m_renderer->drawText(u"\tI", ZENTPoint2(0, 0), 0, &font, false, false, 0, 0xFF, nullptr, 4);
    m_renderer->drawText(u"I\t\tI", ZENTPoint2(0, 10), 0, &font, false, false, 0, 0xFF, nullptr, 0);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(32, 0), BlockFont::glyphColour);
    EXPECT_EQ(p.at(0, 0), black);
    EXPECT_EQ(p.at(1, 10), BlockFont::glyphColour);
    EXPECT_EQ(countDrawn(), 3 * 4);
}

TEST_F(ZENTRendererDD, MeasureGivesTheWidestLineAndTheLinesHeight)
{
    BlockFont font(7, { { u'A', 3 }, { u'B', 5 } });
    ZENTRect2 r;
    // The lines are 3 + 5 = 8 and 3 + 5 + 5 = 13 wide. The box takes the wider one, is centred on
    // x = 20 by 13 / 2 = 6 and so starts at 14, and is two lines of 7 high.
    m_renderer->measureText(u"AB\nABB", ZENTPoint2(20, 5), 1, &font, r, 1);
    EXPECT_EQ(r.getPoint().getX(), 20 - 13 / 2);
    EXPECT_EQ(r.getPoint().getY(), 5);
    EXPECT_EQ(r.getdX(), 13);
    EXPECT_EQ(r.getdY(), 14);
    // Filled with other values first, so that the zeros below must come from the call. Empty text
    // resets the position as well, rather than keeping the point passed in.
    r.set(ZENTPoint2(3, 3), ZENTSize2(3, 3));
    m_renderer->measureText(u"", ZENTPoint2(20, 5), 0, &font, r, 1);
    EXPECT_EQ(r.getPoint().getX(), 0);
    EXPECT_EQ(r.getPoint().getY(), 0);
    EXPECT_EQ(r.getdX(), 0);
    EXPECT_EQ(r.getdY(), 0);
}

TEST_F(ZENTRendererDD, TextBackgroundsAreOpaqueWithAShadowInsideTheSurface)
{
    // Two tabs of an "M" 5 wide: a box 10 wide with no glyph in it.
    BlockFont font(6, { { u'M', 5 } });
    // The box covers x 2 to 11 and y 2 to 7. Its shadow is one row below and one column to the
    // right, without the corner where they would meet at (12, 8).
    m_renderer->drawText(u"\t\t", ZENTPoint2(2, 2), 0, &font, true, false, 0x00123456u, 0xFF, nullptr, 1);
    // Reaching the surface's corner: the shadow is cut at its edges.
    m_renderer->drawText(u"\t\t", ZENTPoint2(54, 42), 0, &font, true, false, 0x00123456u, 0xFF, nullptr, 1);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(2, 2), 0xFF123456u);
    EXPECT_EQ(p.at(11, 7), 0xFF123456u);
    EXPECT_EQ(p.at(2, 8), 0xFF222222u); // the row below
    EXPECT_EQ(p.at(12, 2), 0xFF222222u); // the column right
    EXPECT_EQ(p.at(12, 8), black);
    EXPECT_EQ(p.at(63, 47), 0xFF123456u);
    // Each box has 10 x 6 = 60 pixels. Only the first adds a shadow, 10 pixels below and 6 to the
    // right; the second ends at (63, 47), so its shadow would fall wholly off the surface.
    EXPECT_EQ(countDrawn(), 2 * 60 + 10 + 6);
}

TEST_F(ZENTRendererDD, BlendedTextMixesWithWhatIsThere)
{
    BlockFont font(4, { { u'A', 2 } });
    m_renderer->fillRectangle(ZENTPoint2(0, 0), ZENTPoint2(63, 47), 0x00000064u, false, nullptr);
    m_renderer->drawText(u"A", ZENTPoint2(0, 0), 0, &font, false, false, 0, 0x80, nullptr, 1);
    const WinVQRenderTest::Picture p = drawn();
    EXPECT_EQ(p.at(0, 0), RendererDD::blendColoursWeighted(0xFF000064u, BlockFont::glyphColour, 0x80));
    // For blue, the background's 100 and the glyph's 255 give (100 x 127 + 255 x 128) / 256 = 177
    // = 0xB1. The weighted blend leaves alpha at 0, even over an opaque pixel.
    EXPECT_EQ(p.at(0, 0), 0x007F7FB1u);
}

TEST_F(ZENTRendererDD, BlendsFollowTheirFormulas)
{
    // The plain blend always gives alpha 0xFF here: factor 7 mixes evenly, and factor 0 leaves
    // only the first colour, at 0xFE instead of 0xFF.
    EXPECT_EQ(RendererDD::blendColours(0x00FF0000u, 0x000000FFu, 7), 0xFF7F007Fu);
    EXPECT_EQ(RendererDD::blendColours(0x00FF0000u, 0x000000FFu, 0), 0xFFFE0000u);
    // Each channel is (first x (255 - weight) + second x weight) / 256. As the weights add up to
    // 255 but the divisor is 256, a full channel comes out as 255 x 255 / 256 = 254, so even
    // weight 0 or 255 does not return a colour unchanged.
    EXPECT_EQ(RendererDD::blendColoursWeighted(0xFFFF0000u, 0xFF0000FFu, 0), 0x00FE0000u);
    EXPECT_EQ(RendererDD::blendColoursWeighted(0xFFFF0000u, 0xFF0000FFu, 255), 0x000000FEu);
}

} // namespace renderertest
