// The minimum-area rectangle of a cell region, in the form a rectangle
// shape takes: unrotated corners centred on the fit and the angle.
#include "ZENTVQMinimumAreaRectangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Fit {
    std::int32_t corners[4][4] = {};
    std::int32_t angle = -1;

    double x(int k) const { return corners[k][0] + corners[k][1] / 256.0; }
    double y(int k) const { return corners[k][2] + corners[k][3] / 256.0; }
};

Fit fit(const std::vector<ZENTPoint2>& cells, double xPitch = 1.0, double yPitch = 1.0, bool oriented = false)
{
    Fit f;
    findMinimumAreaRectangle(cells, f.corners, 256, xPitch, yPitch, nullptr, &f.angle, 8192, oriented, true);
    return f;
}

std::vector<ZENTPoint2> block(int x0, int y0, int width, int height)
{
    std::vector<ZENTPoint2> cells;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            cells.emplace_back(x, y);
        }
    }
    return cells;
}

std::vector<ZENTPoint2> diagonal(int from)
{
    std::vector<ZENTPoint2> cells;
    for (int i = 0; i < 10; ++i) {
        cells.emplace_back(from + i, from + i);
    }
    return cells;
}

void expectCorners(const Fit& f, const std::vector<std::array<std::int32_t, 4>>& expected)
{
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(f.corners[k][c], expected[k][c]) << "corner " << k << " value " << c;
        }
    }
}

} // namespace

TEST(FindMinimumAreaRectangle, ASingleCell)
{
    const Fit f = fit({ ZENTPoint2(3, 4) });
    EXPECT_EQ(f.angle, 0);
    expectCorners(f, { { 3, 0, 4, 0 }, { 4, 0, 4, 0 }, { 4, 0, 5, 0 }, { 3, 0, 5, 0 } });
}

TEST(FindMinimumAreaRectangle, AnAxisAlignedBlockIsItsOwnOutline)
{
    const Fit f = fit(block(5, 7, 10, 2));
    EXPECT_EQ(f.angle, 0);
    expectCorners(f, { { 5, 0, 7, 0 }, { 15, 0, 7, 0 }, { 15, 0, 9, 0 }, { 5, 0, 9, 0 } });

    // Cells that are not square are fitted in physical units.
    const Fit wide = fit(block(0, 0, 5, 5), 2.0, 1.0);
    EXPECT_EQ(wide.angle, 0);
    expectCorners(wide, { { 0, 0, 0, 0 }, { 5, 0, 0, 0 }, { 5, 0, 5, 0 }, { 0, 0, 5, 0 } });

    // The order of the cells does not matter.
    std::vector<ZENTPoint2> reversed = block(5, 7, 10, 2);
    std::reverse(reversed.begin(), reversed.end());
    const Fit r = fit(reversed);
    EXPECT_EQ(r.angle, 0);
    expectCorners(r, { { 5, 0, 7, 0 }, { 15, 0, 7, 0 }, { 15, 0, 9, 0 }, { 5, 0, 9, 0 } });
}

TEST(FindMinimumAreaRectangle, ADiagonalFitsAtAnEighthTurn)
{
    const Fit f = fit(diagonal(0));
    EXPECT_EQ(f.angle, 1024);
    // A long, narrow rectangle along x, centred on the cells' centre.
    const double length = 20 / std::sqrt(2.0);
    const double width = 2 / std::sqrt(2.0);
    EXPECT_NEAR(f.x(1) - f.x(0), length, 2.0 / 256);
    EXPECT_NEAR(f.y(3) - f.y(0), width, 2.0 / 256);
    EXPECT_NEAR(f.y(1), f.y(0), 1.0 / 256);
    EXPECT_NEAR(f.x(3), f.x(0), 1.0 / 256);
    EXPECT_NEAR((f.x(0) + f.x(2)) / 2, 5.0, 2.0 / 256);
    EXPECT_NEAR((f.y(0) + f.y(2)) / 2, 5.0, 2.0 / 256);

    // Oriented, the corners are the fitted rectangle itself.
    const Fit o = fit(diagonal(0), 1.0, 1.0, true);
    EXPECT_EQ(o.angle, 1024);
    EXPECT_NEAR(o.x(1) - o.x(0), length / std::sqrt(2.0), 2.0 / 256);
    EXPECT_NEAR(o.y(1) - o.y(0), length / std::sqrt(2.0), 2.0 / 256);
    EXPECT_NEAR((o.x(0) + o.x(2)) / 2, 5.0, 2.0 / 256);

    // The angle pointer may be null.
    std::int32_t corners[4][4] = {};
    findMinimumAreaRectangle(diagonal(0), corners, 256, 1.0, 1.0, nullptr, nullptr, 8192, false, true);
    EXPECT_EQ(corners[0][0], f.corners[0][0]);
}

TEST(FindMinimumAreaRectangle, AnglesInOneDegreeSteps)
{
    // A bar of cells rising one row every three columns lies near 18.4
    // degrees: the search lands on a whole degree.
    std::vector<ZENTPoint2> bar;
    for (int i = 0; i < 30; ++i) {
        bar.emplace_back(i, i / 3);
    }
    const Fit f = fit(bar);
    const double degrees = f.angle * 360.0 / 8192;
    EXPECT_GT(degrees, 15.0);
    EXPECT_LT(degrees, 22.0);
    const int k = static_cast<int>(std::lround(degrees));
    EXPECT_EQ(f.angle, static_cast<std::int32_t>(8192 * (k * (M_PI / 2) / 90) / (2 * M_PI)));
}

TEST(FindMinimumAreaRectangle, NegativeCornersFloorWithAPositiveFraction)
{
    const Fit f = fit(diagonal(-20));
    const Fit g = fit(diagonal(0));
    EXPECT_EQ(f.angle, 1024);
    bool sawFraction = false;
    for (int k = 0; k < 4; ++k) {
        for (const int c : { 1, 3 }) {
            EXPECT_GE(f.corners[k][c], 0);
            EXPECT_LT(f.corners[k][c], 256);
            sawFraction = sawFraction || f.corners[k][c] != 0;
        }
        EXPECT_NEAR(f.x(k), g.x(k) - 20, 2.0 / 256) << k;
        EXPECT_NEAR(f.y(k), g.y(k) - 20, 2.0 / 256) << k;
    }
    EXPECT_TRUE(sawFraction);
    EXPECT_LT(f.corners[0][0], -20);
}
