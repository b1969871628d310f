// The image-free defect generation on regions that the real region finder
// takes from small painted images: the length filter, the strict merge
// distance, containment, the acceptance limits, the limit of 100, the sort,
// and the bounded distances against the full matrix.
#include "ZENTVQDefectGeneration.h"
#include "ZENTConnectedRegionFinder.h"
#include "ZENTMonochromeImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Box = ZENTVQPointGroupBox;
using Region = ZENTVQDefectGeneration::Region;
using Limits = ZENTVQDefectGeneration::Limits;

// The regions of a picture: '#' is a set pixel, rows are V.
std::vector<Region> regionsOf(const std::vector<std::string>& rows)
{
    // The first row sets the width, so a picture needs at least one row and all its rows must have
    // equal length.
    ZENTMonochromeImage image(std::int32_t(rows[0].size()), std::int32_t(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            image.setPixel(std::int32_t(x), std::int32_t(y), rows[y][x] == '#');
        }
    }
    std::vector<Region> regions;
    ZENTConnectedRegionFinder(&image).findRegions(regions, 0, 0);
    return regions;
}

std::vector<Region> regionsOf(const ZENTMonochromeImage& image)
{
    std::vector<Region> regions;
    ZENTConnectedRegionFinder(&image).findRegions(regions, 0, 0);
    return regions;
}

// At a pitch of 1 both ways, lengths and areas in the tests equal counts of cells. The maxima of
// 1000 lie far above the small pictures, and generateAll is on by default, so the acceptance
// limits matter only where a test sets them.
Limits limitsOf(double separation, double minimumLength, bool all = true)
{
    Limits limits;
    limits.separationScalar = separation;
    limits.minimumLength = minimumLength;
    limits.maximumLength = 1000.0;
    limits.maximumArea = 1000.0;
    limits.generateAll = all;
    limits.pitchU = 1.0;
    limits.pitchV = 1.0;
    return limits;
}

std::vector<std::vector<std::uint32_t>> groupsOf(const std::vector<Box>& boxes)
{
    std::vector<std::vector<std::uint32_t>> groups;
    for (const Box& box : boxes) {
        // A box without indices was dropped as too short or emptied into another; it stays in the
        // list but forms no group.
        if (!box.indices.empty()) {
            std::vector<std::uint32_t> group = box.indices;
            // Indices are appended in the order of merging, which may differ between two ways of
            // reaching the same group, so they are sorted before comparison.
            std::sort(group.begin(), group.end());
            groups.push_back(group);
        }
    }
    return groups;
}

// Runs both stages in their required order: merging first, then the selection on the merged boxes.
// limitReached comes from the selection.
std::vector<Box> generate(const std::vector<Region>& regions, const Limits& limits, bool& limitReached)
{
    ZENTVQDefectGeneration generation(limits);
    return generation.selectRectangles(generation.mergeRegions(regions), limitReached);
}

// The merging with the whole n x n distance matrix and every box tested
// against every later one, as the detection was first written; short
// regions are dropped before merging, as the generation does.
std::vector<Box> mergeWithFullMatrix(const std::vector<Region>& regions, const Limits& limits)
{
    const std::size_t n = regions.size();
    const double pu = limits.pitchU;
    const double pv = limits.pitchV;
    // Only the entries with i < j are filled; the others stay 0 and must not be read.
    std::vector<double> dist(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            double best = std::numeric_limits<double>::infinity();
            for (const ZENTPoint2& p : regions[i]) {
                for (const ZENTPoint2& q : regions[j]) {
                    const double du = double(p.getX() - q.getX()) * pu;
                    const double dv = double(p.getY() - q.getY()) * pv;
                    best = std::min(best, std::sqrt(du * du + dv * dv));
                }
            }
            dist[i * n + j] = best;
        }
    }
    std::vector<Box> boxes(n);
    for (std::size_t k = 0; k < n; ++k) {
        boxes[k].points = regions[k];
        boxes[k].indices = { std::uint32_t(k) };
        // The fit must come first, because the length is measured on the fitted rectangle.
        ZENTVQDefectGeneration::fit(boxes[k], pu, pv);
        boxes[k].length = ZENTVQDefectGeneration::measureLength(boxes[k], pu, pv);
        if (boxes[k].length < limits.minimumLength) {
            // The box is emptied and not erased, so that box k still belongs to region k and the
            // indices remain valid for the distance matrix.
            boxes[k].indices.clear();
            boxes[k].points.clear();
        }
    }
    // The passes repeat until one merges nothing. A box passed over earlier may come within reach
    // once its partner has taken in a nearer region or a longer one.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t a = 0; a + 1 < n; ++a) {
            if (boxes[a].indices.empty()) {
                continue;
            }
            for (std::size_t b = a + 1; b < n; ++b) {
                if (boxes[b].indices.empty()) {
                    continue;
                }
                // The reach depends on the longer of the two boxes, so a long region can draw in a
                // short one that lies beyond the short one's own reach.
                const double m = std::max(boxes[a].length, boxes[b].length);
                double d = std::numeric_limits<double>::infinity();
                // The distance between two groups is the smallest between any two of their
                // original regions.
                for (std::uint32_t i : boxes[a].indices) {
                    for (std::uint32_t j : boxes[b].indices) {
                        // Merging mixes the index order, so the smaller index is put first to
                        // reach the filled half of the matrix.
                        d = std::min(d, dist[std::min(i, j) * n + std::max(i, j)]);
                    }
                }
                // Strictly below: a distance equal to the reach keeps the boxes apart.
                if (d < limits.separationScalar * m) {
                    boxes[a].points.insert(boxes[a].points.end(), boxes[b].points.begin(), boxes[b].points.end());
                    boxes[a].indices.insert(boxes[a].indices.end(), boxes[b].indices.begin(), boxes[b].indices.end());
                    boxes[b].points.clear();
                    boxes[b].indices.clear();
                    // During merging the group keeps its longest region's length, not that of the
                    // union. Bars of 5 and 3 go on with 5, although the merged rectangle is later
                    // measured as longer; using the new extent here would let groups grow further.
                    boxes[a].length = m;
                    merged = true;
                }
            }
        }
    }
    for (Box& box : boxes) {
        if (!box.indices.empty()) {
            // Fitted again around the collected points, and then measured; until now a merged box
            // still has the corners of its first region.
            ZENTVQDefectGeneration::fit(box, pu, pv);
            ZENTVQDefectGeneration::measure(box, pu, pv);
        }
    }
    return boxes;
}

// A grid of square blobs of the given sides, 6 pixels apart.
ZENTMonochromeImage blobGrid(const std::vector<int>& sides)
{
    // Twelve blobs go in a row. The added 1 makes room for a partly filled last row and leaves a
    // spare one when the count is a multiple of 12. Sides must stay below 6, or neighbours would
    // touch and become one region.
    ZENTMonochromeImage image(6 * 12, 6 * std::int32_t(sides.size() / 12 + 1));
    for (std::size_t k = 0; k < sides.size(); ++k) {
        const std::int32_t x0 = 6 * std::int32_t(k % 12);
        const std::int32_t y0 = 6 * std::int32_t(k / 12);
        for (int y = 0; y < sides[k]; ++y) {
            for (int x = 0; x < sides[k]; ++x) {
                image.setPixel(x0 + x, y0 + y, true);
            }
        }
    }
    return image;
}

} // namespace

TEST(ZENTVQDefectGeneration, ARegionShorterThanTheMinimumLengthIsDroppedWhereverItStands)
{
    // The short dot stands last, where no later box would test it.
    const std::vector<Region> regions = regionsOf({
        "#####.......",
        "............",
        "............",
        "..........#.",
    });
    ASSERT_EQ(regions.size(), 2u);
    bool limit = false;
    // The dot's length of 1 is below the minimum of 2. The factor 0.01 gives the bar a reach of
    // 0.05, so the dot cannot survive by merging.
    const std::vector<Box> kept = generate(regions, limitsOf(0.01, 2.0), limit);
    ASSERT_EQ(kept.size(), 1u);
    // Regions are numbered from the top row down, so the bar is region 0.
    EXPECT_EQ(kept[0].indices, std::vector<std::uint32_t> { 0 });
    EXPECT_DOUBLE_EQ(kept[0].length, 5.0);
}

TEST(ZENTVQDefectGeneration, RegionsExactlyTheFactorTimesTheLongerLengthApartStaySeparate)
{
    // Each picture is a single row, which makes the distance the difference between the bars'
    // facing pixels. In the third, pixels 4 and 10 are 6 apart.
    struct Case {
        const char* row;
        std::size_t groups;
    };
    // A bar of 5 cells (length 5) and one of 3; factor 1: merged only
    // below a distance of 5 between their boundary pixels.
    const Case cases[] = {
        { "#####....###......", 2 }, // pixels 4 and 9: distance 5
        { "#####...###.......", 1 }, // pixels 4 and 8: distance 4
        { "#####.....###.....", 2 },
    };
    for (const Case& c : cases) {
        ZENTVQDefectGeneration generation(limitsOf(1.0, 1.0));
        const std::vector<Box> boxes = generation.mergeRegions(regionsOf({ c.row }));
        EXPECT_EQ(groupsOf(boxes).size(), c.groups) << c.row;
    }
}

TEST(ZENTVQDefectGeneration, AMergedGroupIsFittedAroundAllItsRegions)
{
    ZENTVQDefectGeneration generation(limitsOf(1.0, 1.0));
    const std::vector<Box> boxes = generation.mergeRegions(regionsOf({ "#####...###......." }));
    // The merged box is found by its two indices, so the test does not depend on which of the two
    // boxes took in the other.
    const auto merged = std::find_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.indices.size() == 2; });
    ASSERT_NE(merged, boxes.end());
    EXPECT_EQ(merged->angle, 0);
    EXPECT_EQ(merged->corners[0][Box::cornerX], 0);
    // Corners lie on the outer edges of cells: the last set pixel is 10, so the right edge is 11.
    // The gap of three cells counts too, giving length 11 and, at a height of 1, area 11.
    EXPECT_EQ(merged->corners[2][Box::cornerX], 11);
    EXPECT_DOUBLE_EQ(merged->length, 11.0);
    EXPECT_DOUBLE_EQ(merged->area, 11.0);
}

TEST(ZENTVQDefectGeneration, ARectangleInsideAnotherIsNotKept)
{
    const std::vector<Region> regions = regionsOf({
        "#######",
        "#.....#",
        "#.....#",
        "#..#..#",
        "#.....#",
        "#.....#",
        "#######",
    });
    ASSERT_EQ(regions.size(), 2u);
    bool limit = false;
    // The minimum of 0.5 lets the dot of length 1 through the length filter, so that containment
    // is left as the reason for dropping it.
    const std::vector<Box> kept = generate(regions, limitsOf(0.01, 0.5), limit);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].indices, std::vector<std::uint32_t> { 0 });
    // Merging a second time gives access to the dot's box, number 1, which the selection has
    // already removed.
    EXPECT_TRUE(ZENTVQDefectGeneration::isContained(
        ZENTVQDefectGeneration(limitsOf(0.01, 0.5)).mergeRegions(regions)[1], kept[0]));
}

TEST(ZENTVQDefectGeneration, ARectangleWhoseWholePartsSpanNoAreaContainsNothing)
{
    // At 0.8 mm a sample the cell (80, 42) fits to (80, 42) + 255/256 of a
    // sample each way: all four whole parts are (80, 42).
    ZENTMonochromeImage image(120, 60);
    image.setPixel(80, 42, true);
    image.setPixel(10, 10, true);
    // A minimum length of 0 keeps both dots, whose sides are below 1 mm at this pitch.
    Limits limits = limitsOf(0.01, 0.0);
    limits.pitchU = 0.8;
    limits.pitchV = 0.8;
    ZENTVQDefectGeneration generation(limits);
    const std::vector<Box> boxes = generation.mergeRegions(regionsOf(image));
    ASSERT_EQ(boxes.size(), 2u);
    // The region higher up comes first, so the pixel at (80, 42) is box 1 although it was set
    // first.
    const Box& dot = boxes[1];
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(dot.corners[k][Box::cornerX], 80);
        EXPECT_EQ(dot.corners[k][Box::cornerY], 42);
    }
    // Box 0 lies near (10, 10), far away. A rectangle whose four corners coincide has no sides to
    // shut it out, so the missing area has to decide.
    EXPECT_FALSE(ZENTVQDefectGeneration::isContained(boxes[0], dot));
    bool limit = false;
    // Neither dot may be removed on account of the other.
    EXPECT_EQ(generation.selectRectangles(boxes, limit).size(), 2u);
}

TEST(ZENTVQDefectGeneration, TheContainmentTestFollowsTheTurnedRectangle)
{
    Box outer;
    // A 20 x 2 rectangle from (0, 9) turned a quarter turn about its centre
    // (10, 10) stands upright from (9, 0) to (11, 20).
    const std::int32_t corners[4][2] = { { 0, 9 }, { 20, 9 }, { 20, 11 }, { 0, 11 } };
    for (int k = 0; k < 4; ++k) {
        outer.corners[k][Box::cornerX] = corners[k][0];
        outer.corners[k][Box::cornerY] = corners[k][1];
    }
    // The corners are stored unturned and the angle apart from them. 2048 is a quarter turn, so a
    // full turn is 8192.
    outer.angle = 2048;
    Box inner;
    const std::int32_t upright[4][2] = { { 9, 2 }, { 11, 2 }, { 11, 18 }, { 9, 18 } };
    for (int k = 0; k < 4; ++k) {
        inner.corners[k][Box::cornerX] = upright[k][0];
        inner.corners[k][Box::cornerY] = upright[k][1];
    }
    // Turned, the outer rectangle covers X 9 to 11 and Y 0 to 20. The inner one shares its X range
    // exactly, so touching sides count as inside.
    EXPECT_TRUE(ZENTVQDefectGeneration::isContained(inner, outer));
    // The same corners now lie flat and cover Y 9 to 11 only, while the inner rectangle reaches
    // from 2 to 18.
    outer.angle = 0;
    EXPECT_FALSE(ZENTVQDefectGeneration::isContained(inner, outer));
}

TEST(ZENTVQDefectGeneration, TheAcceptanceLimitsDecideUnlessEveryRectangleIsWanted)
{
    // A 3 x 3 blob (length 3, area 9) and a 6 x 1 bar (length 6, area 6).
    const std::vector<Region> regions = regionsOf({
        "###.........",
        "###.........",
        "###.........",
        "............",
        "......######",
    });
    // Without generateAll a rectangle is kept when it exceeds at least one limit; one within both
    // is acceptable and not reported. With it, the limits are ignored.
    struct Case {
        double maximumLength;
        double maximumArea;
        bool all;
        std::size_t kept;
    };
    const Case cases[] = {
        { 10.0, 20.0, false, 0 }, // both within both limits
        { 5.0, 20.0, false, 1 }, // the bar is too long
        { 10.0, 8.0, false, 1 }, // the blob is too large
        { 5.0, 8.0, false, 2 },
        { 10.0, 20.0, true, 2 },
    };
    for (const Case& c : cases) {
        Limits limits = limitsOf(0.01, 1.0, c.all);
        limits.maximumLength = c.maximumLength;
        limits.maximumArea = c.maximumArea;
        bool limit = false;
        EXPECT_EQ(generate(regions, limits, limit).size(), c.kept) << c.maximumLength << " " << c.maximumArea;
    }
}

TEST(ZENTVQDefectGeneration, AtMostTheHundredLargestAreKept)
{
    struct Case {
        std::size_t large;
        std::size_t small;
        bool limit;
        std::size_t kept;
    };
    // The flag is set at exactly 100 already, before anything has to be left out.
    const Case cases[] = {
        { 99, 0, false, 99 },
        { 100, 0, true, 100 },
        { 100, 1, true, 100 },
    };
    for (const Case& c : cases) {
        std::vector<int> sides(c.large, 3);
        // The small blob goes in front of the large ones, so keeping simply the first 100 boxes
        // would keep it and lose a large one.
        sides.insert(sides.begin(), c.small, 2);
        bool limit = false;
        // The reach of 0.03 is far below the gaps between blobs, so none merge and each blob gives
        // one rectangle.
        const std::vector<Box> kept = generate(regionsOf(blobGrid(sides)), limitsOf(0.01, 1.0), limit);
        EXPECT_EQ(limit, c.limit);
        ASSERT_EQ(kept.size(), c.kept);
        for (const Box& box : kept) {
            // Area 9 is a 3 x 3 blob; the 2 x 2 blob with area 4 must be the one left out.
            EXPECT_DOUBLE_EQ(box.area, 9.0);
        }
    }
}

TEST(ZENTVQDefectGeneration, TheSortIsAscendingByArea)
{
    // The lists cover no element, a single one, repeated values, all values equal and a fully
    // reversed order.
    const std::vector<double> areas[] = {
        {},
        { 3.0 },
        { 3.0, 1.0, 2.0, 2.0, 5.0, 0.5, 2.0 },
        { 4.0, 4.0, 4.0, 4.0 },
        { 9.0, 8.0, 7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0 },
    };
    for (const std::vector<double>& list : areas) {
        std::vector<Box> boxes(list.size());
        for (std::size_t k = 0; k < list.size(); ++k) {
            boxes[k].area = list[k];
            boxes[k].indices = { std::uint32_t(k) };
        }
        ZENTVQDefectGeneration::sortByArea(boxes);
        std::vector<double> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        std::vector<double> got;
        for (const Box& box : boxes) {
            got.push_back(box.area);
        }
        // Just the areas are compared, so the order among boxes of equal area is left open.
        EXPECT_EQ(got, sorted);
    }
}

TEST(ZENTVQDefectGeneration, BoundedDistancesGiveTheGroupsOfTheFullMatrix)
{
    struct Case {
        unsigned seed;
        double fill;
        double separation;
        double minimumLength;
        double pitchU;
        double pitchV;
    };
    // The fill sets how crowded the picture is and the separation how far regions reach. Unequal
    // pitches show that distances are taken in length units and not in samples.
    const Case cases[] = {
        { 1, 0.05, 1.5, 0.5, 1.0, 1.0 },
        { 2, 0.08, 3.0, 0.8, 0.8, 0.5 },
        { 3, 0.10, 0.7, 0.0, 0.5, 1.25 },
        { 4, 0.03, 6.0, 1.0, 1.0, 2.0 },
        { 5, 0.15, 0.3, 0.0, 1.0, 1.0 },
    };
    std::size_t mergedGroups = 0;
    for (const Case& c : cases) {
        ZENTMonochromeImage image(48, 32);
        // A fixed seed makes the picture repeatable with one standard library, but
        // bernoulli_distribution may draw differently in another. The comparison holds for
        // whatever picture results, since both methods get the same one.
        std::mt19937 random(c.seed);
        std::bernoulli_distribution set(c.fill);
        for (std::int32_t y = 0; y < 32; ++y) {
            for (std::int32_t x = 0; x < 48; ++x) {
                image.setPixel(x, y, set(random));
            }
        }
        const std::vector<Region> regions = regionsOf(image);
        Limits limits = limitsOf(c.separation, c.minimumLength);
        limits.pitchU = c.pitchU;
        limits.pitchV = c.pitchV;
        ZENTVQDefectGeneration generation(limits);
        const std::vector<Box> bounded = generation.mergeRegions(regions);
        const std::vector<Box> full = mergeWithFullMatrix(regions, limits);
        // Both keep emptied boxes in place, so equal sizes allow the comparison by position
        // further down.
        ASSERT_EQ(bounded.size(), full.size());
        EXPECT_EQ(groupsOf(bounded), groupsOf(full)) << "seed " << c.seed;
        for (const auto& group : groupsOf(full)) {
            mergedGroups += group.size() > 1 ? 1 : 0;
        }
        // The number of all pairs is n(n - 1) / 2; a stored count equal to it would mean that the
        // bound on distances saved nothing.
        EXPECT_LT(generation.getStoredPairs(), regions.size() * (regions.size() - 1) / 2) << "seed " << c.seed;
        for (std::size_t k = 0; k < full.size(); ++k) {
            // Emptied boxes are skipped, as their corners carry no result to compare.
            if (full[k].indices.empty()) {
                continue;
            }
            EXPECT_EQ(bounded[k].angle, full[k].angle);
            for (int corner = 0; corner < 4; ++corner) {
                // All four values of a corner are compared, fractions as well as whole parts, so
                // the fits must agree exactly.
                for (int e = 0; e < 4; ++e) {
                    EXPECT_EQ(bounded[k].corners[corner][e], full[k].corners[corner][e]);
                }
            }
        }
        bool limitBounded = false;
        bool limitFull = false;
        // The selection runs on both lists with the same object and limits, so a difference here
        // could come only from the merging.
        const std::vector<Box> keptBounded = generation.selectRectangles(bounded, limitBounded);
        const std::vector<Box> keptFull = generation.selectRectangles(full, limitFull);
        EXPECT_EQ(groupsOf(keptBounded), groupsOf(keptFull));
        EXPECT_EQ(limitBounded, limitFull);
    }
    // The images are such that regions do merge.
    EXPECT_GE(mergedGroups, 3u);
}

TEST(ZENTVQDefectGeneration, TwentyThousandNoiseRegionsKeepOnlyTheNearPairs)
{
    // One-pixel regions two samples apart: each lies near eight others.
    ZENTMonochromeImage image(400, 200);
    for (std::int32_t y = 0; y < 200; y += 2) {
        for (std::int32_t x = 0; x < 400; x += 2) {
            image.setPixel(x, y, true);
        }
    }
    const std::vector<Region> regions = regionsOf(image);
    // 200 columns by 100 rows of single pixels.
    ASSERT_EQ(regions.size(), 20000u);

    ZENTVQDefectGeneration generation(limitsOf(3.0, 0.0));
    const std::vector<Box> boxes = generation.mergeRegions(regions);
    // The reach is 3 x 1 mm. Neighbours 2 mm away and diagonal ones at 2.83 mm fall below it,
    // those at 4 mm do not. Eight neighbours with each pair stored once make at most 4 pairs per
    // region, and fewer at the border.
    EXPECT_LE(generation.getStoredPairs(), 4 * regions.size());
    // Each lies 2 mm from its neighbours, below 3 x 1 mm: one group.
    ASSERT_EQ(groupsOf(boxes).size(), 1u);
    // No two distant regions are within reach of each other; the single group forms because
    // merging carries on from neighbour to neighbour.
    EXPECT_EQ(groupsOf(boxes)[0].size(), 20000u);

    // Too short to be kept: no distance at all.
    ZENTVQDefectGeneration dropping(limitsOf(3.0, 2.0));
    // Length 1 is below the minimum of 2, so all regions are dropped.
    EXPECT_TRUE(groupsOf(dropping.mergeRegions(regions)).empty());
    // Short regions must be dropped before distances are worked out; filtering after the search
    // would give the same groups but a count above 0.
    EXPECT_EQ(dropping.getStoredPairs(), 0u);
}
