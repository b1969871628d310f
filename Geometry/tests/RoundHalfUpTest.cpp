/*
 * Checks that halves round toward positive infinity, while whole numbers, NaN and negative
 * infinity come back unchanged.
 */
#include "../src/RoundHalfUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RoundHalfUp, HalvesGoUp)
{
    using ZENT::Geometry::Internal::roundHalfUp;
    // 0.49999999999999994 + 0.5 rounds to 1.0 in double, so a plain floor(x + 0.5) would give 1
    // here.
    const struct {
        double x, want;
    } cases[] = { { 2.5, 3.0 }, { -2.5, -2.0 }, { -0.5, 0.0 }, { 0.49999999999999994, 0.0 }, { -3.7, -4.0 },
        { 3.2, 3.0 }, { -0.0, 0.0 }, { 1e300, 1e300 }, { -4503599627370497.0, -4503599627370497.0 } };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfUp(c.x), c.want) << c.x;
    EXPECT_TRUE(std::isnan(roundHalfUp(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(roundHalfUp(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}
