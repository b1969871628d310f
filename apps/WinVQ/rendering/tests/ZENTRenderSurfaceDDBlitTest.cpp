// The DirectDraw render surface's blits (blitter and software), resampling,
// rotation, region effects and mirrored copies, with the problems they log.
#include "ZENTRenderingTestSupport.h"

#include <functional>
#include <string>
#include <thread>

namespace WINVQ_TEST_FILE {

using WinVQRenderTest::Picture;
using WinVQRenderTest::readPixels;

namespace {

// Also what the pixels of a new or cleared surface read as, so it stands for untouched in the
// checks below.
constexpr std::uint32_t black = 0xFF000000u;
constexpr const char* widthProblem = "ZENTExceptionRenderSurfaceBlitInvalidRectangleWidth";
constexpr const char* heightProblem = "ZENTExceptionRenderSurfaceBlitInvalidRectangleHeight";

// A pixel that tells where it came from.
std::uint32_t marker(std::int32_t x, std::int32_t y)
{
    // Column + 1 goes into green and row + 1 into blue, as marker(3, 2) = 0xFF000403. The 1 added
    // keeps even marker(0, 0) different from black; rows must stay below 255 or they carry into
    // green.
    return black | static_cast<std::uint32_t>(x + 1) << 8 | static_cast<std::uint32_t>(y + 1);
}

void paint(ZENTRenderSurface& surface, const std::function<std::uint32_t(std::int32_t, std::int32_t)>& colour)
{
    surface.lock();
    std::uint32_t* pixels = surface.getPixels();
    // The pitch counts bytes and can be wider than the picture, so rows are stepped in words of 4
    // bytes taken from it.
    const std::int32_t words = surface.getPitch() / 4;
    for (std::int32_t y = 0; y < surface.getSize().getdY(); ++y) {
        for (std::int32_t x = 0; x < surface.getSize().getdX(); ++x) {
            pixels[static_cast<std::ptrdiff_t>(y) * words + x] = colour(x, y);
        }
    }
    surface.unlock();
}

void paintMarkers(ZENTRenderSurface& surface)
{
    paint(surface, marker);
}

} // namespace

// One fixture serves two suites, the blits and, through the alias below it, the region effects and
// mirrored copies.
class ZENTRenderSurfaceDDBlit : public WinVQRenderFixture {
protected:
    std::unique_ptr<ZENTRenderSurface> surface(std::int32_t width, std::int32_t height)
    {
        return makeSurface(
            ZENTRenderSurface::domainOffscreen, ZENTSize2(width, height), ZENTRenderSurface::placementSystem);
    }

    // How often each problem was logged while the action ran.
    struct Logged {
        int width = 0;
        int height = 0;
        int other = 0;
    };
    // Counts before and after the action and returns the difference, so entries logged earlier do
    // not matter. The third count follows a text of the caller's choice, by default the failed
    // blit.
    Logged logged(const std::function<void()>& action, const char* otherText = "ZENTExceptionRenderSurfaceBlitFail")
    {
        const int width = countInLog(widthProblem);
        const int height = countInLog(heightProblem);
        const int other = countInLog(otherText);
        action();
        return { countInLog(widthProblem) - width, countInLog(heightProblem) - height, countInLog(otherText) - other };
    }
};

using ZENTRenderSurfaceDDEffects = ZENTRenderSurfaceDDBlit;

TEST_F(ZENTRenderSurfaceDDBlit, APlainBlitClipsTheOverhangAndReportsItUnlessClippingIsQuiet)
{
    struct Case {
        bool destinationQuiet;
        bool sourceQuiet;
    };
    for (const Case c : { Case { false, false }, Case { true, false }, Case { false, true } }) {
        SCOPED_TRACE(std::to_string(c.destinationQuiet) + " " + std::to_string(c.sourceQuiet));
        // 100 columns placed at -10 on a destination 50 wide lose 10 on the left and 40 on the
        // right, so columns 10 to 59 arrive. The 20 rows fit, which is why no height problem may
        // appear.
        auto source = surface(100, 20);
        paintMarkers(*source);
        auto destination = surface(50, 50);
        destination->setClipsQuietly(c.destinationQuiet);
        source->setClipsQuietly(c.sourceQuiet);
        const Logged problems = logged([&] { destination->blit(source.get(), ZENTPoint2(-10, 0)); });
        const Picture p = readPixels(*destination);
        for (std::int32_t y = 0; y < 50; ++y) {
            for (std::int32_t x = 0; x < 50; ++x) {
                ASSERT_EQ(p.at(x, y), y < 20 ? marker(x + 10, y) : black) << x << ", " << y;
            }
        }
        // Either surface's flag is enough to silence the report; the clipping itself is the same
        // in all three cases.
        const bool quiet = c.destinationQuiet || c.sourceQuiet;
        // Only the presence of the text is compared, since one problem may put it into the log
        // more than once.
        EXPECT_EQ(problems.width > 0, !quiet);
        EXPECT_EQ(problems.height, 0);
        EXPECT_EQ(problems.other, 0);
    }
}

TEST_F(ZENTRenderSurfaceDDBlit, APlainBlitReportsOnlyTheLastEdgeItClipped)
{
    auto destination = surface(50, 50);
    auto fitting = surface(50, 50);
    paintMarkers(*fitting);

    Logged problems = logged([&] { destination->blit(fitting.get(), ZENTPoint2(0, 0)); });
    EXPECT_EQ(problems.width + problems.height + problems.other, 0);
    EXPECT_EQ(readPixels(*destination).at(49, 49), marker(49, 49));

    destination->clear();
    // One pixel to the right pushes a single column over the right edge, which is a width problem,
    // and leaves column 0 of the destination uncovered.
    problems = logged([&] { destination->blit(fitting.get(), ZENTPoint2(1, 0)); });
    EXPECT_GT(problems.width, 0);
    EXPECT_EQ(problems.height, 0);
    const Picture p = readPixels(*destination);
    EXPECT_EQ(p.at(0, 0), black);
    EXPECT_EQ(p.at(1, 0), marker(0, 0));
    EXPECT_EQ(p.at(49, 49), marker(48, 49));

    // Left of and above: the top edge is found after the left one.
    auto small = surface(20, 20);
    paintMarkers(*small);
    // Both edges are clipped here but only the height problem is logged, because a later finding
    // replaces the earlier one. The first pixel to land is therefore marker(5, 5).
    problems = logged([&] { destination->blit(small.get(), ZENTPoint2(-5, -5)); });
    EXPECT_EQ(problems.width, 0);
    EXPECT_GT(problems.height, 0);
    EXPECT_EQ(readPixels(*destination).at(0, 0), marker(5, 5));
}

TEST_F(ZENTRenderSurfaceDDBlit, APlainBlitBeyondTheDestinationOrRefusedByTheBlitterIsLoggedNeverThrown)
{
    auto destination = surface(10, 10);
    auto source = surface(4, 4);
    source->clear(0x123456u);
    // Nothing of the source lands: the empty rectangle is refused.
    Logged problems = logged([&] { destination->blit(source.get(), ZENTPoint2(10, 0)); });
    EXPECT_GT(problems.width, 0);
    EXPECT_EQ(readPixels(*destination).at(9, 0), black);

    outside::ddraw::failNext(outside::ddraw::Call::Blit);
    problems = logged([&] { destination->blit(source.get(), ZENTPoint2(0, 0)); });
    // A refused blit is visible only in the log: it does not throw, and the destination keeps its
    // pixels.
    EXPECT_GT(problems.other, 0);
    EXPECT_EQ(readPixels(*destination).at(0, 0), black);
}

TEST_F(ZENTRenderSurfaceDDBlit, ASubRectangleBlitCopiesExactlyItsExtentOneToOne)
{
    auto source = surface(30, 20);
    paintMarkers(*source);
    auto destination = surface(40, 40);
    const Logged problems
        = logged([&] { destination->blit(source.get(), ZENTPoint2(3, 4), ZENTSize2(10, 5), ZENTPoint2(20, 30)); });
    EXPECT_EQ(problems.width + problems.height + problems.other, 0);
    const Picture p = readPixels(*destination);
    int changed = 0;
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) {
            if (p.at(x, y) != black) {
                ++changed;
                // Undoes the destination's offset and adds the source's, so pixel (20, 30) must
                // hold marker(3, 4).
                ASSERT_EQ(p.at(x, y), marker(x - 20 + 3, y - 30 + 4)) << x << ", " << y;
            }
        }
    }
    // 10 x 5 pixels; the count shows that the whole rectangle arrived and that no pixel outside it
    // changed.
    EXPECT_EQ(changed, 50);

    // Nothing is clipped: a rectangle reaching outside is refused and logged.
    const Logged refused
        = logged([&] { destination->blit(source.get(), ZENTPoint2(25, 0), ZENTSize2(10, 5), ZENTPoint2(0, 0)); });
    EXPECT_GT(refused.other, 0);
}

TEST_F(ZENTRenderSurfaceDDBlit, AStretchingBlitMapsTheWholeSourceOntoTheRectangle)
{
    auto source = surface(2, 2);
    paintMarkers(*source);
    auto destination = surface(10, 10);
    // Without a source corner, the point and size describe the destination. Columns 2 to 5 and
    // rows 2 to 7 are filled, so (5, 7) is the last pixel inside and (6, 8) the first beyond the
    // corner.
    const Logged problems = logged([&] { destination->blit(source.get(), ZENTPoint2(2, 2), ZENTSize2(4, 6)); });
    EXPECT_EQ(problems.other, 0);
    const Picture p = readPixels(*destination);
    EXPECT_EQ(p.at(2, 2), marker(0, 0));
    EXPECT_EQ(p.at(5, 7), marker(1, 1));
    EXPECT_EQ(p.at(1, 1), black);
    EXPECT_EQ(p.at(6, 8), black);
}

TEST_F(ZENTRenderSurfaceDDBlit, ABlendedBlitLeavesOutTheKeyWhateverTheSourceAlpha)
{
    auto source = surface(4, 1);
    // The first three words share the key's colour under different alphas and are all left out;
    // the fourth has another colour and must arrive opaque although its alpha is 0x7F.
    const std::uint32_t row[4] = { 0x00112233u, 0xFF112233u, 0x80112233u, 0x7F445566u };
    paint(*source, [&](std::int32_t x, std::int32_t) { return row[x]; });
    auto destination = surface(4, 1);
    destination->clear(0x0000FFu);
    destination->blitBlended(source.get(), ZENTPoint2(0, 0), 0x00112233u, 0);
    const Picture p = readPixels(*destination);
    EXPECT_EQ(p.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(p.at(1, 0), 0xFF0000FFu);
    EXPECT_EQ(p.at(2, 0), 0xFF0000FFu);
    EXPECT_EQ(p.at(3, 0), 0xFF445566u);
}

// The source's weight is 2 to the exponent over 256, cut to a whole number: 255 x 128 / 256 gives
// 127 and 255 x 64 / 256 gives 63. An exponent of 0 stands apart and copies at full strength,
// where the formula would give nearly nothing.
TEST_F(ZENTRenderSurfaceDDBlit, ABlendedBlitWeighsTheSourceByTwoToTheExponent)
{
    struct Case {
        std::uint32_t exponent;
        std::uint32_t red;
    };
    for (const Case c : { Case { 7, 127 }, Case { 8, 255 }, Case { 6, 63 }, Case { 0, 255 } }) {
        SCOPED_TRACE(c.exponent);
        auto source = surface(2, 2);
        source->clear(0xFF0000u);
        auto destination = surface(2, 2);
        // The destination is still black, so the red read back is the source's share alone.
        destination->blitBlended(source.get(), ZENTPoint2(0, 0), 0u, c.exponent);
        EXPECT_EQ(readPixels(*destination).at(1, 1), black | c.red << 16);
    }
}

TEST_F(ZENTRenderSurfaceDDBlit, ABlendedBlitClipsAtEveryEdge)
{
    auto source = surface(10, 8);
    paintMarkers(*source);
    auto destination = surface(6, 5);
    // The 10 x 8 source overhangs all four edges of the 6 x 5 destination, leaving source columns
    // 3 to 8 and rows 2 to 6. The key of 0 matches no marker, so no pixel is skipped.
    Logged problems = logged([&] { destination->blitBlended(source.get(), ZENTPoint2(-3, -2), 0u, 0); });
    Picture p = readPixels(*destination);
    EXPECT_EQ(p.at(0, 0), marker(3, 2));
    EXPECT_EQ(p.at(5, 4), marker(8, 6));
    // Found last: the top edge.
    EXPECT_GT(problems.height, 0);
    EXPECT_EQ(problems.width, 0);

    destination->clear();
    // Only the source's first 2 x 2 pixels fit into the lower right corner.
    problems = logged([&] { destination->blitBlended(source.get(), ZENTPoint2(4, 3), 0u, 0); });
    p = readPixels(*destination);
    EXPECT_EQ(p.at(3, 2), black);
    EXPECT_EQ(p.at(4, 3), marker(0, 0));
    EXPECT_EQ(p.at(5, 4), marker(1, 1));
    EXPECT_GT(problems.height, 0);

    destination->clear();
    // Ten columns starting at -20 end before column 0, so there is no overlap left to draw.
    problems = logged([&] { destination->blitBlended(source.get(), ZENTPoint2(-20, 0), 0u, 0); });
    p = readPixels(*destination);
    EXPECT_EQ(p.at(0, 0), black);
    EXPECT_GT(problems.width, 0);
}

// Each channel becomes destination + source - offset, held to 0 to 255. The limit applies after
// the offset: 200 + 100 - 96 = 204, whereas cutting 300 to 255 first would give 159. At the other
// end 50 + 30 - 96 is below zero and gives 0.
TEST_F(ZENTRenderSurfaceDDBlit, RasterOperationZeroAddsTheChannelsLessTheOffset)
{
    struct Case {
        std::uint32_t offset;
        std::uint32_t destination;
        std::uint32_t source;
        std::uint32_t result;
    };
    const Case cases[] = {
        { 0, 200, 100, 255 }, { 0, 10, 20, 30 }, { 96, 50, 30, 0 }, { 96, 200, 100, 204 },
        { 96, 0, 0, 0 }, // an opaque black source darkens
    };
    // Repeats one level in all three channels, so a single number describes each pixel.
    const auto grey = [](std::uint32_t level) { return black | level * 0x010101u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.destination) + " " + std::to_string(c.source));
        auto source = surface(1, 1);
        paint(*source, [&](std::int32_t, std::int32_t) { return grey(c.source); });
        auto destination = surface(1, 1);
        paint(*destination, [&](std::int32_t, std::int32_t) { return grey(c.destination); });
        destination->blitROP(source.get(), ZENTPoint2(0, 0), 0, c.offset);
        EXPECT_EQ(readPixels(*destination).at(0, 0), grey(c.result));
    }

    // A source word of all zeroes leaves the colour, made opaque.
    auto empty = surface(1, 1);
    paint(*empty, [](std::int32_t, std::int32_t) { return 0u; });
    auto destination = surface(1, 1);
    paint(*destination, [](std::int32_t, std::int32_t) { return 0x00405060u; });
    // The offset of 96 would take 0x40, 0x50 and 0x60 all down to 0. An all-zero word is skipped
    // instead, unlike the opaque black above.
    destination->blitROP(empty.get(), ZENTPoint2(0, 0), 0, 96);
    EXPECT_EQ(readPixels(*destination).at(0, 0), 0xFF405060u);
}

TEST_F(ZENTRenderSurfaceDDBlit, AnUnknownRasterOperationChangesNothingAndIsLogged)
{
    auto source = surface(4, 4);
    source->clear(0xFFFFFFu);
    auto destination = surface(4, 4);
    // The log is searched for the unsupported operation here, in place of the default blit
    // failure.
    const Logged problems = logged([&] { destination->blitROP(source.get(), ZENTPoint2(0, 0), 2, 0); },
        "ZENTExceptionRenderSurfaceUnsupportedROP");
    EXPECT_GT(problems.other, 0);
    for (const std::uint32_t pixel : readPixels(*destination).pixels) {
        EXPECT_EQ(pixel, black);
    }
}

TEST_F(ZENTRenderSurfaceDDBlit, RasterOperationOneCopiesItsBlockOnlyWhereBothSurfacesHoldIt)
{
    auto source = surface(20, 10);
    // The alpha is stripped so that a copy can be told from an operation that makes pixels opaque.
    paint(*source, [](std::int32_t x, std::int32_t y) { return marker(x, y) & 0x00FFFFFFu; });
    auto destination = surface(30, 15);
    destination->blitROP(source.get(), ZENTPoint2(5, 3), 1, 0);
    Picture p = readPixels(*destination);
    for (std::int32_t y = 0; y < 15; ++y) {
        for (std::int32_t x = 0; x < 30; ++x) {
            // The block is the source's 20 x 10 placed at (5, 3), so it ends before column 25 and
            // row 13, inside the 30 x 15 destination.
            const bool inside = x >= 5 && x < 25 && y >= 3 && y < 13;
            // Word for word: the source's alpha of 0 arrives too.
            ASSERT_EQ(p.at(x, y), inside ? marker(x - 5, y - 3) & 0x00FFFFFFu : black) << x << ", " << y;
        }
    }

    // A destination smaller than the source, the block starting inside the source.
    auto narrow = surface(8, 4);
    // Source columns 12 to 19 and rows 6 to 9 remain, which is exactly the 8 x 4 of the
    // destination. Stepping by the wrong surface's width would spoil the last pixel.
    narrow->blitROP(source.get(), ZENTPoint2(-12, -6), 1, 0);
    p = readPixels(*narrow);
    EXPECT_EQ(p.at(0, 0), marker(12, 6) & 0x00FFFFFFu);
    EXPECT_EQ(p.at(7, 3), marker(19, 9) & 0x00FFFFFFu);
}

// A target column takes the source column at x times from / to, rounded down. From 3 to 5 the step
// is 0.6, so the positions 0, 0.6, 1.2, 1.8 and 2.4 pick columns 0, 0, 1, 1 and 2.
TEST_F(ZENTRenderSurfaceDDBlit, NearestNeighbourResamplingPicksColumnsByFixedPointSteps)
{
    struct Case {
        std::int32_t from;
        std::int32_t to;
        std::vector<std::int32_t> columns;
    };
    const Case cases[] = {
        { 4, 2, { 0, 2 } },
        { 2, 4, { 0, 0, 1, 1 } },
        { 3, 5, { 0, 0, 1, 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        auto s = surface(c.from, 2);
        // Alpha 0 in the source: resampled pixels are made opaque.
        paint(*s, [](std::int32_t x, std::int32_t y) { return marker(x, y) & 0x00FFFFFFu; });
        // The height drops from 2 to 1 at the same time, and the one row left is the source's row
        // 0.
        s->resample(ZENTSize2(c.to, 1), 2);
        ASSERT_EQ(s->getSize(), ZENTSize2(c.to, 1));
        const Picture p = readPixels(*s);
        for (std::int32_t x = 0; x < c.to; ++x) {
            EXPECT_EQ(p.at(x, 0), marker(c.columns[static_cast<std::size_t>(x)], 0)) << x;
        }
    }
}

TEST_F(ZENTRenderSurfaceDDBlit, ResamplingByTheBlitterKeepsThePictureAndTheSurfaceKind)
{
    auto s = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(4, 4), ZENTRenderSurface::placementSystem);
    // A single colour stays the same under whatever filter the blitter uses, so each pixel can be
    // compared exactly.
    s->clear(0x336699u);
    s->resample(ZENTSize2(9, 7), 1);
    EXPECT_EQ(s->getSize(), ZENTSize2(9, 7));
    // Resampling changes the surface's size, and the placement it was made with has to survive
    // that.
    EXPECT_EQ(s->getMemoryPlacement(), ZENTRenderSurface::placementSystem);
    for (const std::uint32_t pixel : readPixels(*s).pixels) {
        ASSERT_EQ(pixel, 0xFF336699u);
    }
}

TEST_F(ZENTRenderSurfaceDDBlit, ResamplingOfNoTypeOrAnUnknownTypeOrToNothingLeavesTheSurface)
{
    auto s = surface(4, 3);
    paintMarkers(*s);
    // Type 0 returns quietly without looking at the size asked for, while an unknown type throws.
    s->resample(ZENTSize2(8, 8), 0);
    EXPECT_EQ(s->getSize(), ZENTSize2(4, 3));
    EXPECT_ZENT_THROW(s->resample(ZENTSize2(8, 8), 3), ZENTExceptionRenderSurfaceUnsupportedResampleType);
    // An extent of zero or less fails as a surface that cannot be created, under either type, and
    // the old surface with its picture stays in place.
    EXPECT_ZENT_THROW(s->resample(ZENTSize2(0, 8), 2), ZENTExceptionRenderSurfaceCreateFail);
    EXPECT_ZENT_THROW(s->resample(ZENTSize2(8, -1), 1), ZENTExceptionRenderSurfaceCreateFail);
    EXPECT_EQ(s->getSize(), ZENTSize2(4, 3));
    EXPECT_EQ(readPixels(*s).at(3, 2), marker(3, 2));
    // The section and the lock were let go: another thread can lock.
    std::thread other([&] {
        s->lock();
        s->unlock();
    });
    // This returns only once the other thread has had the lock; one left held would make the test
    // hang here rather than fail.
    other.join();
}

// An angle of 0 is not the identity: the rows come out in reverse order. The tests of other angles
// have to allow for the same reversal.
TEST_F(ZENTRenderSurfaceDDBlit, RotationByZeroMirrorsTopToBottom)
{
    auto s = surface(5, 4);
    paintMarkers(*s);
    s->rotate(0);
    const Picture p = readPixels(*s);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            ASSERT_EQ(p.at(x, y), marker(x, 3 - y)) << x << ", " << y;
        }
    }
}

TEST_F(ZENTRenderSurfaceDDBlit, RotationByAQuarterTurnUsesTheTruncatedSine)
{
    auto s = surface(4, 4);
    paintMarkers(*s);
    // 256 steps are a quarter turn, so a full turn is 1024.
    s->rotate(256);
    const Picture p = readPixels(*s);
    // Centre (2, 2); S = 32767 and C = 0, so one step along x moves the
    // source row by (1 x 32767) >> 15 = 0, and one along y the source
    // column by (-32767) >> 15 = -1.
    EXPECT_EQ(p.at(3, 4 - 1 - 2), marker(2, 2));
    // The 4 - 1 - y in the row undoes the reversal of rows. A step of one row from the centre
    // moves the source column from 2 to 1, because shifting -32767 right by 15 rounds down to -1,
    // while +32767 gives 0.
    EXPECT_EQ(p.at(2, 4 - 1 - 3), marker(1, 2));
    EXPECT_EQ(p.at(2, 4 - 1 - 2), marker(2, 2));
}

TEST_F(ZENTRenderSurfaceDDBlit, RotationFillsWhatComesFromOutsideWithOpaqueBlack)
{
    auto s = surface(8, 8);
    paintMarkers(*s);
    // An eighth of a turn. A corner 4 and 3 pixels from the centre is carried about 7 x 0.707 =
    // 4.9 along one axis, past the picture's edge, whereas the middle keeps a source pixel.
    s->rotate(128);
    const Picture p = readPixels(*s);
    EXPECT_EQ(p.at(0, 0), black);
    EXPECT_EQ(p.at(7, 7), black);
    EXPECT_NE(p.at(4, 4), black);
}

// Channel 0 is red, 1 green and 2 blue; 4 leaves a remainder of 1 and so takes green again. The
// chosen value is written to all three channels and the pixel becomes opaque, though the source's
// alpha was 0.
TEST_F(ZENTRenderSurfaceDDEffects, GreyscaleTakesOneChannelByItsNumberModuloThree)
{
    struct Case {
        std::uint32_t channel;
        std::uint32_t grey;
    };
    for (const Case c : { Case { 0, 0x33 }, Case { 1, 0x66 }, Case { 2, 0x99 }, Case { 4, 0x66 } }) {
        SCOPED_TRACE(c.channel);
        auto s = surface(3, 2);
        paint(*s, [](std::int32_t, std::int32_t) { return 0x00336699u; });
        s->makeGreyscale(c.channel);
        for (const std::uint32_t pixel : readPixels(*s).pixels) {
            ASSERT_EQ(pixel, black | c.grey * 0x010101u);
        }
    }
}

// Products are cut, not rounded: with 128, 0xFF becomes 0x7F, 0x80 becomes 0x40 and 0x40 becomes
// 0x20. A factor of 256 keeps the colours, yet the alpha of 0 still turns opaque.
TEST_F(ZENTRenderSurfaceDDEffects, BrightnessScalesEachChannelByTheFactorOver256)
{
    struct Case {
        std::uint32_t factor;
        std::uint32_t result;
    };
    for (const Case c : { Case { 128, 0xFF407F20u }, Case { 256, 0xFF80FF40u }, Case { 0, black } }) {
        SCOPED_TRACE(c.factor);
        auto s = surface(2, 2);
        paint(*s, [](std::int32_t, std::int32_t) { return 0x0080FF40u; });
        s->scaleBrightness(c.factor);
        EXPECT_EQ(readPixels(*s).at(1, 1), c.result);
    }
}

TEST_F(ZENTRenderSurfaceDDEffects, HatchingRunsDiagonallyFromTheRegionsCorner)
{
    auto s = surface(9, 5);
    s->hatch(ZENTPoint2(2, 1), ZENTSize2(6, 3), 0x00FF00u);
    const Picture p = readPixels(*s);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 9; ++x) {
            const std::int32_t r = y - 1;
            const std::int32_t c = x - 2;
            const bool inside = r >= 0 && r < 3 && c >= 0 && c < 6;
            // Lines start at the region's own corner, not the surface's, and go one column right
            // for each row down. In the region's first row columns 0 and 3 are inked, which are
            // surface columns 2 and 5.
            const bool inked = inside && (c == r || c == r + 3);
            ASSERT_EQ(p.at(x, y), inked ? 0xFF00FF00u : black) << x << ", " << y;
        }
    }
}

TEST_F(ZENTRenderSurfaceDDEffects, ARegionIsClippedToTheSurfaceAndReportedUnlessQuiet)
{
    for (const bool quiet : { false, true }) {
        SCOPED_TRACE(quiet);
        auto s = surface(4, 4);
        s->setClipsQuietly(quiet);
        s->clear(0x808080u);
        // Of the 4 x 4 region at (-2, -2) only the surface's first 2 x 2 pixels remain. Left and
        // top are both clipped, and as with the blits only the later one, the height, is reported.
        Logged problems = logged([&] { s->scaleBrightness(ZENTPoint2(-2, -2), ZENTSize2(4, 4), 0); });
        Picture p = readPixels(*s);
        EXPECT_EQ(p.at(1, 1), black);
        EXPECT_EQ(p.at(2, 1), 0xFF808080u);
        EXPECT_EQ(p.at(1, 2), 0xFF808080u);
        EXPECT_EQ(problems.height > 0, !quiet);
        EXPECT_EQ(problems.width, 0);

        // Five columns from column 3 leave one pixel on the surface.
        problems = logged([&] { s->hatch(ZENTPoint2(3, 0), ZENTSize2(5, 1), 0xFFFFFFu); });
        p = readPixels(*s);
        EXPECT_EQ(p.at(3, 0), 0xFFFFFFFFu);
        EXPECT_EQ(problems.width > 0, !quiet);

        // This region misses the surface altogether. Either problem is accepted, so the test does
        // not fix which edge is named.
        problems = logged([&] { s->makeGreyscale(ZENTPoint2(9, 9), ZENTSize2(2, 2), 0); });
        EXPECT_EQ(problems.width > 0 || problems.height > 0, !quiet);
    }
}

TEST_F(ZENTRenderSurfaceDDEffects, AMirroredCopyRecreatesTheTargetLikeThisSurface)
{
    auto s = surface(3, 2);
    paintMarkers(*s);
    s->setPrintRequest(1);
    auto target = surface(7, 7);
    // Domain, placement and size are set apart from the source's first, so the checks below can
    // only pass if the copy takes them over.
    target->setSurfaceDomain(ZENTRenderSurface::domainSecondOffscreen);
    target->setMemoryPlacement(ZENTRenderSurface::placementVideo);

    // The first flag swaps left and right, the second top and bottom.
    s->copyMirrored(true, false, target.get());
    EXPECT_EQ(target->getSize(), ZENTSize2(3, 2));
    EXPECT_EQ(target->getSurfaceDomain(), ZENTRenderSurface::domainOffscreen);
    EXPECT_EQ(target->getMemoryPlacement(), ZENTRenderSurface::placementSystem);
    EXPECT_EQ(target->getPrintRequest(), 1u);
    Picture p = readPixels(*target);
    EXPECT_EQ(p.at(0, 0), marker(2, 0));
    EXPECT_EQ(p.at(1, 0), marker(1, 0));
    EXPECT_EQ(p.at(2, 0), marker(0, 0));

    // The target from the first copy is used again; columns keep their order now and the two rows
    // change places.
    s->copyMirrored(false, true, target.get());
    p = readPixels(*target);
    EXPECT_EQ(p.at(0, 0), marker(0, 1));
    EXPECT_EQ(p.at(2, 1), marker(2, 0));

    s->copyMirrored(true, true, target.get());
    p = readPixels(*target);
    // Both flags together amount to a half turn, so the first pixel comes from the source's last,
    // (2, 1).
    EXPECT_EQ(p.at(0, 0), marker(2, 1));
}

} // namespace WINVQ_TEST_FILE
