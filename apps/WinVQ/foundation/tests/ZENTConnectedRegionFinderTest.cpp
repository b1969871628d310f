// The 8-connected region finder: single pixels, corner contacts, a filled
// block and its breadth-first boundary, the image border, region order,
// the size bounds, empty images, visit, the number of reads per pixel, a
// comparison with a plain labelling on random images, and one region
// covering a whole 4096 x 4096 image.
#include "ZENTConnectedRegionFinder.h"
#include "ZENTMonochromeImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// Region points in failure messages.
static void PrintTo(const ZENTPoint2& p, std::ostream* out)
{
    *out << "(" << p.getX() << ", " << p.getY() << ")";
}

namespace {

using Region = ZENTConnectedRegionFinder::Region;

// An image drawn in rows of '#' (set) and '.' (clear), counting the reads
// of each pixel.
class DrawnImage final : public IImage<bool> {
public:
    // The read counters are sized through getWidth and getHeight, which look at m_rows, so m_rows
    // has to stay declared before m_reads.
    explicit DrawnImage(std::vector<std::string> rows)
        : m_rows(std::move(rows))
        , m_reads(std::size_t(getWidth()) * std::size_t(getHeight()), 0)
    {
    }
    // The first row sets the width, so all rows have to be equally long. The check for no rows
    // keeps rows[0] from being touched in an empty image.
    std::int32_t getWidth() const override { return m_rows.empty() ? 0 : std::int32_t(m_rows[0].size()); }
    std::int32_t getHeight() const override { return std::int32_t(m_rows.size()); }
    bool getPixel(std::int32_t x, std::int32_t y) const override
    {
        EXPECT_TRUE(x >= 0 && y >= 0 && x < getWidth() && y < getHeight()) << "read outside at " << x << "," << y;
        ++m_reads[std::size_t(y) * std::size_t(getWidth()) + std::size_t(x)];
        return m_rows[std::size_t(y)][std::size_t(x)] == '#';
    }
    int maximumReads() const { return m_reads.empty() ? 0 : *std::max_element(m_reads.begin(), m_reads.end()); }
    int minimumReads() const { return m_reads.empty() ? 0 : *std::min_element(m_reads.begin(), m_reads.end()); }

private:
    std::vector<std::string> m_rows;
    // Mutable because getPixel is const but still has to count the read.
    mutable std::vector<int> m_reads;
};

// The finder keeps no hold on the result: it fills the local list and is gone at the end of its
// statement. The default bounds of 0 and 0 let regions of every size through.
std::vector<Region> regionsOf(const IImage<bool>& image, std::uint32_t minimum = 0, std::uint32_t maximum = 0)
{
    std::vector<Region> regions;
    ZENTConnectedRegionFinder(&image).findRegions(regions, minimum, maximum);
    return regions;
}

// Random rows with the given share of set pixels.
std::vector<std::string> randomRows(std::int32_t width, std::int32_t height, double fill, std::uint32_t seed)
{
    // A fixed seed makes the picture repeatable, so the seed printed with a failure is enough to
    // build the same image again.
    std::mt19937 random(seed);
    std::bernoulli_distribution set(fill);
    std::vector<std::string> rows(std::size_t(height), std::string(std::size_t(width), '.'));
    for (std::string& row : rows) {
        for (char& c : row) {
            c = set(random) ? '#' : '.';
        }
    }
    return rows;
}

// The regions by a plain labelling: a flood fill from each unlabelled set
// pixel in row-major order over the eight neighbours, boundary pixels (fewer
// than four set edge neighbours) collected per region and sorted.
std::vector<Region> labelledBoundaries(const std::vector<std::string>& rows)
{
    const std::int32_t h = std::int32_t(rows.size());
    const std::int32_t w = h == 0 ? 0 : std::int32_t(rows[0].size());
    // Anything outside the image counts as clear. A pixel on the border therefore lacks at least
    // one edge neighbour and comes out as a boundary pixel without a special case.
    auto set = [&](std::int32_t x, std::int32_t y) {
        return x >= 0 && y >= 0 && x < w && y < h && rows[std::size_t(y)][std::size_t(x)] == '#';
    };
    // A label of -1 means not reached yet; any other value is the index of the region in the
    // result.
    std::vector<int> label(std::size_t(w) * std::size_t(h), -1);
    std::vector<Region> regions;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            if (!set(x, y) || label[std::size_t(y * w + x)] >= 0) {
                continue;
            }
            const int id = int(regions.size());
            regions.emplace_back();
            std::deque<ZENTPoint2> open { ZENTPoint2(x, y) };
            // Pixels are labelled when they enter the queue and not when they leave it. Otherwise
            // several neighbours could queue the same pixel and it would appear more than once in
            // the boundary.
            label[std::size_t(y * w + x)] = id;
            while (!open.empty()) {
                const ZENTPoint2 p = open.front();
                open.pop_front();
                // Only the four edge neighbours decide what is boundary, although regions connect
                // over all eight. In a 3 x 3 block the centre counts 4 and is left out, while a
                // corner counts 2 and is kept.
                const int edges = int(set(p.getX(), p.getY() - 1)) + int(set(p.getX() + 1, p.getY()))
                    + int(set(p.getX(), p.getY() + 1)) + int(set(p.getX() - 1, p.getY()));
                if (edges < 4) {
                    regions.back().push_back(p);
                }
                // The step 0, 0 needs no exclusion, since the pixel itself is already labelled.
                for (std::int32_t dy = -1; dy <= 1; ++dy) {
                    for (std::int32_t dx = -1; dx <= 1; ++dx) {
                        const std::int32_t nx = p.getX() + dx;
                        const std::int32_t ny = p.getY() + dy;
                        if (set(nx, ny) && label[std::size_t(ny * w + nx)] < 0) {
                            label[std::size_t(ny * w + nx)] = id;
                            open.emplace_back(nx, ny);
                        }
                    }
                }
            }
        }
    }
    return regions;
}

// Puts points in row-major order, so that two boundaries gathered in different orders can be
// compared as sets.
Region sorted(Region region)
{
    std::sort(region.begin(), region.end(), [](const ZENTPoint2& a, const ZENTPoint2& b) {
        return a.getY() != b.getY() ? a.getY() < b.getY() : a.getX() < b.getX();
    });
    return region;
}

} // namespace

TEST(ZENTVQRegionFinder, ASingleIsolatedPixelIsOneRegionWhoseBoundaryIsThatPixel)
{
    const DrawnImage image({ "....", "..#.", "...." });
    EXPECT_EQ(regionsOf(image), (std::vector<Region> { { ZENTPoint2(2, 1) } }));
}

TEST(ZENTVQRegionFinder, PixelsTouchingOnlyAtACornerAreOneRegion)
{
    // Tries both diagonals, because a search that looks only one way along a diagonal could pass
    // with just one of them.
    for (const auto& rows : { std::vector<std::string> { "#.", ".#" }, std::vector<std::string> { ".#", "#." } }) {
        const DrawnImage image(rows);
        const std::vector<Region> regions = regionsOf(image);
        ASSERT_EQ(regions.size(), 1u) << rows[0];
        // Neither pixel has a set edge neighbour, so both are boundary.
        EXPECT_EQ(regions[0].size(), 2u);
    }
}

TEST(ZENTVQRegionFinder, AFilledBlockHasEightBoundaryPointsInBreadthFirstOrderWithoutItsCentre)
{
    const DrawnImage image({ ".....", ".###.", ".###.", ".###.", "....." });
    const std::vector<Region> regions = regionsOf(image);
    ASSERT_EQ(regions.size(), 1u);
    // The order fixes the walk round a pixel as clockwise. (1, 1) queues (2, 1), (2, 2) and (1,
    // 2); then (2, 1) adds (3, 1) and (3, 2); then the centre (2, 2) adds (3, 3), (2, 3) and (1,
    // 3). The centre is walked through but not listed.
    EXPECT_EQ(regions[0],
        (Region { ZENTPoint2(1, 1), ZENTPoint2(2, 1), ZENTPoint2(1, 2), ZENTPoint2(3, 1), ZENTPoint2(3, 2),
            ZENTPoint2(3, 3), ZENTPoint2(2, 3), ZENTPoint2(1, 3) }));
}

TEST(ZENTVQRegionFinder, PixelsOnTheImageBorderAreAlwaysBoundaryPixels)
{
    // Every pixel set: only the inner ones have four set edge neighbours.
    const DrawnImage image({ "####", "####", "####" });
    const std::vector<Region> regions = regionsOf(image);
    ASSERT_EQ(regions.size(), 1u);
    // Twelve pixels less the two inner ones, (1, 1) and (2, 1).
    EXPECT_EQ(regions[0].size(), 10u);
    for (const ZENTPoint2& p : regions[0]) {
        EXPECT_FALSE(p == ZENTPoint2(1, 1) || p == ZENTPoint2(2, 1)) << p.getX() << "," << p.getY();
    }
}

TEST(ZENTVQRegionFinder, RegionsComeInTheOrderOfTheirFirstPixelRowByRow)
{
    // The region starting at (3, 0) reaches further left below than the
    // one starting at (0, 1).
    const DrawnImage image({ "...#", "#..#", "..#." });
    const std::vector<Region> regions = regionsOf(image);
    ASSERT_EQ(regions.size(), 2u);
    // Row 0 is scanned before row 1, so (3, 0) comes first although (0, 1) lies further left. Its
    // region runs on through (3, 1) and (2, 2), which makes three pixels.
    EXPECT_EQ(regions[0].front(), ZENTPoint2(3, 0));
    EXPECT_EQ(regions[0].size(), 3u);
    EXPECT_EQ(regions[1], (Region { ZENTPoint2(0, 1) }));
}

TEST(ZENTVQRegionFinder, TheSizeBoundsCountPixelsAndAMaximumOfZeroIsUnbounded)
{
    // Regions of 1, 4 and 9 pixels.
    const DrawnImage image({ "#.##.###", "..##.###", ".....###" });
    // The bounds count all pixels of a region, whereas the sizes expected are those of its
    // boundary. The 9-pixel block thus passes the bounds 9..9 but shows up as 8, its centre being
    // left out. Both bounds are inclusive, as 4..4 shows.
    struct Case {
        std::uint32_t minimum;
        std::uint32_t maximum;
        std::vector<std::size_t> boundarySizes;
    };
    const Case cases[] = {
        { 0, 0, { 1, 4, 8 } },
        { 2, 0, { 4, 8 } },
        { 0, 4, { 1, 4 } },
        { 4, 4, { 4 } },
        { 9, 9, { 8 } },
        { 10, 0, {} },
        { 2, 3, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum);
        std::vector<std::size_t> sizes;
        for (const Region& region : regionsOf(image, c.minimum, c.maximum)) {
            sizes.push_back(region.size());
        }
        EXPECT_EQ(sizes, c.boundarySizes);
    }
}

TEST(ZENTVQRegionFinder, AnImageWithoutSetPixelsOrWithoutPixelsGivesNoRegion)
{
    EXPECT_TRUE(regionsOf(DrawnImage({ "....", "...." })).empty());
    EXPECT_TRUE(regionsOf(DrawnImage({})).empty());
    EXPECT_TRUE(regionsOf(ZENTMonochromeImage(0, 7)).empty());
    std::vector<Region> regions;
    // A finder without an image is allowed and finds nothing.
    ZENTConnectedRegionFinder(nullptr).findRegions(regions, 0, 0);
    EXPECT_TRUE(regions.empty());
}

TEST(ZENTVQRegionFinder, RegionsAreAppendedToWhatTheListHolds)
{
    const DrawnImage image({ "#.#" });
    std::vector<Region> regions { { ZENTPoint2(9, 9) } };
    ZENTConnectedRegionFinder finder(&image);
    finder.findRegions(regions, 0, 0);
    // The entry already there stays in front, and the two single pixels follow it.
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0], (Region { ZENTPoint2(9, 9) }));
    // A second run starts afresh.
    finder.findRegions(regions, 0, 0);
    // The second run finds both pixels again, so marks left by the first run must not carry over:
    // 3 + 2 = 5.
    EXPECT_EQ(regions.size(), 5u);
}

TEST(ZENTVQRegionFinder, VisitReturnsThePixelAndCollectsASetPixelOnlyOnItsFirstVisit)
{
    const DrawnImage image({ "#.", ".." });
    ZENTConnectedRegionFinder finder(&image);
    Region pixels;
    EXPECT_TRUE(finder.visit(0, 0, pixels));
    // The finder remembers visited pixels between calls. The second visit still reports the pixel
    // as set but does not add it again.
    EXPECT_TRUE(finder.visit(0, 0, pixels));
    EXPECT_EQ(pixels, (Region { ZENTPoint2(0, 0) }));
    EXPECT_FALSE(finder.visit(1, 0, pixels));
    EXPECT_FALSE(finder.visit(1, 0, pixels));
    EXPECT_EQ(pixels.size(), 1u);
    // Outside the image: clear, and the image is not read there.
    EXPECT_FALSE(finder.visit(-1, 0, pixels));
    EXPECT_FALSE(finder.visit(0, 2, pixels));
    EXPECT_EQ(pixels.size(), 1u);
}

TEST(ZENTVQRegionFinder, EveryPixelIsReadAtLeastOnceAndAtMostNineTimes)
{
    // The shares run from an empty to a full image, since the lower limit must hold even where
    // there is no region to follow.
    for (double fill : { 0.0, 0.1, 0.5, 0.9, 1.0 }) {
        SCOPED_TRACE(fill);
        const DrawnImage image(randomRows(37, 23, fill, 7));
        regionsOf(image);
        EXPECT_GE(image.minimumReads(), 1);
        // Nine is one read for the pixel itself plus one from each of its eight neighbours.
        EXPECT_LE(image.maximumReads(), 9);
    }
}

TEST(ZENTVQRegionFinder, FindsTheSameRegionsAsAPlainLabelling)
{
    std::uint32_t seed = 1;
    for (double fill : { 0.05, 0.3, 0.5, 0.6, 0.8 }) {
        // The seed advances with each round and is not reset for the next share, so the twenty
        // images use seeds 1 to 20.
        for (int round = 0; round < 4; ++round, ++seed) {
            SCOPED_TRACE(testing::Message() << "fill " << fill << " seed " << seed);
            const std::vector<std::string> rows = randomRows(41, 29, fill, seed);
            const std::vector<Region> found = regionsOf(DrawnImage(rows));
            const std::vector<Region> expected = labelledBoundaries(rows);
            // Has to stop the test on a mismatch, because the loop indexes both lists with the
            // same i.
            ASSERT_EQ(found.size(), expected.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                ASSERT_FALSE(found[i].empty());
                // The first pixel of a region in row order has a clear pixel or the image edge
                // above it, so it is always boundary. That is why no region is empty and both
                // lists start with the same point.
                EXPECT_EQ(found[i].front(), expected[i].front()) << i;
                // Past the first point the two searches may collect in different orders, so only
                // the sorted points are compared.
                EXPECT_EQ(sorted(found[i]), sorted(expected[i])) << i;
            }
        }
    }
}

TEST(ZENTVQRegionFinder, ARegionCoveringAWholeLargeImageNeedsNoDeepStack)
{
    // Gives 4096 x 4096 = 16,777,216 pixels in one region; a search that recursed once per pixel
    // would run out of stack.
    constexpr std::int32_t side = 4096;
    ZENTMonochromeImage image(side, side);
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            image.setPixel(x, y, true);
        }
    }
    const std::vector<Region> regions = regionsOf(image);
    ASSERT_EQ(regions.size(), 1u);
    // The border of the image, every pixel once.
    EXPECT_EQ(regions[0].size(), std::size_t(4 * side - 4));
    EXPECT_EQ(regions[0].front(), ZENTPoint2(0, 0));
    // Together with the exact count above this rules out inner pixels. ASSERT ends the test at the
    // first wrong point, where EXPECT could report thousands.
    for (const ZENTPoint2& p : regions[0]) {
        ASSERT_TRUE(p.getX() == 0 || p.getY() == 0 || p.getX() == side - 1 || p.getY() == side - 1)
            << p.getX() << "," << p.getY();
    }
}
