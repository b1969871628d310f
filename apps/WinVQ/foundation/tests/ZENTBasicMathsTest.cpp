/*
 * Checks the integer logarithms, rounding, nice-number search, axis ticks and ellipse outline
 * against results worked out by hand. Tests that provoke exceptions hold a LogCapture, which
 * diverts the log and debug hooks until the test ends. The tick tests mostly go through runTicks,
 * which turns the output sequences and their counts into plain vectors that can be compared
 * directly.
 */
#include "ZENTBasicMaths.h"
#include "LogCapture.h"
#include "ZENTException.h"
#include "ZENTPoint2.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The result is rounded down, so 3 gives 1. Zero and negative input throw.
TEST(ZENTBasicMaths, Log2)
{
    LogCapture capture;
    EXPECT_EQ(ZENTBasicMaths::log2(1), 0);
    EXPECT_EQ(ZENTBasicMaths::log2(2), 1);
    EXPECT_EQ(ZENTBasicMaths::log2(3), 1);
    EXPECT_EQ(ZENTBasicMaths::log2(1024), 10);
    EXPECT_ZENT_THROW(ZENTBasicMaths::log2(0), ZENTExceptionBasicMathsInvalidLog2Input);
    EXPECT_ZENT_THROW(ZENTBasicMaths::log2(-4), ZENTExceptionBasicMathsInvalidLog2Input);
}

TEST(ZENTBasicMaths, Log10WithThePowerAbove)
{
    LogCapture capture;
    std::uint32_t power = 0;
    EXPECT_EQ(ZENTBasicMaths::log10(99, &power), 1);
    EXPECT_EQ(power, 100u);
    // The power returned lies strictly above the input: 99 gives 100, but 100 already gives 1000.
    // The pointer may be left out.
    EXPECT_EQ(ZENTBasicMaths::log10(100, &power), 2);
    EXPECT_EQ(power, 1000u);
    EXPECT_EQ(ZENTBasicMaths::log10(7), 0);
    EXPECT_ZENT_THROW(ZENTBasicMaths::log10(0), ZENTExceptionBasicMathsInvalidLog10Input);
}

TEST(ZENTBasicMaths, LogarithmsOfTheLargestInputsEnd)
{
    EXPECT_EQ(ZENTBasicMaths::log2(1 << 30), 30);
    // INT_MAX is 2^31 - 1, just short of the next power of two, so the result is still 30.
    // Doubling a signed int until it passes the input would overflow here.
    EXPECT_EQ(ZENTBasicMaths::log2(INT_MAX), 30);
    std::uint32_t power = 0;
    EXPECT_EQ(ZENTBasicMaths::log10(1000000000, &power), 9);
    // The power is capped at the largest 32-bit value instead of wrapping round.
    EXPECT_EQ(power, 0xFFFFFFFFu); // 10^10 does not fit
    EXPECT_EQ(ZENTBasicMaths::log10(INT_MAX, &power), 9);
    EXPECT_EQ(ZENTBasicMaths::log10(999999999, &power), 8);
    EXPECT_EQ(power, 1000000000u);
}

TEST(ZENTBasicMaths, NearestNiceNumberOfTheOneTwoFiveSeries)
{
    static const int series[] = { 1, 2, 5 };
    struct Case {
        double x;
        int mantissa;
        int exponent;
    };
    // 0.1 / 25.4 and back: the candidates are 0.01, 0.02, 0.005 and then
    // 1, 0.2, 0.5.
    const Case cases[] = { { 0.1 / 25.4, 5, -3 }, { 0.005 * 25.4, 2, -1 }, { 1.0, 1, 0 }, { 7.0, 5, 0 }, { 8.0, 5, 0 },
        { 300.0, 2, 2 }, { 0.04, 5, -2 }, { 1500.0, 1, 3 } };
    for (const Case& c : cases) {
        // Starting at -1, which no mantissa in the table uses, shows up a call that leaves its
        // output untouched.
        int mantissa = -1;
        int exponent = -1;
        ZENTBasicMaths::nearestNiceNumber(c.x, series, 3, mantissa, exponent);
        EXPECT_EQ(mantissa, c.mantissa) << c.x;
        EXPECT_EQ(exponent, c.exponent) << c.x;
    }
}

TEST(ZENTBasicMaths, NearestNiceNumberOfNoMagnitudeIsZero)
{
    static const int series[] = { 1, 2, 5 };
    // Zero, a negative number, NaN and infinity have no usable logarithm, so both outputs must be
    // set to 0.
    for (const double x : { 0.0, -0.5, std::nan(""), HUGE_VAL }) {
        int mantissa = -1;
        int exponent = -1;
        ZENTBasicMaths::nearestNiceNumber(x, series, 3, mantissa, exponent);
        EXPECT_EQ(mantissa, 0) << x;
        EXPECT_EQ(exponent, 0) << x;
    }
    int mantissa = -1;
    int exponent = -1;
    ZENTBasicMaths::nearestNiceNumber(3.0, series, 0, mantissa, exponent);
    EXPECT_EQ(mantissa, 0);
}

// Halves go towards plus infinity, as in floor(x + 0.5): -2.5 gives -2, where std::round would
// give -3.
TEST(ZENTBasicMaths, RoundHalvesUp)
{
    const struct {
        double x;
        int expected;
    } cases[] = { { 2.5, 3 }, { -2.5, -2 }, { -2.6, -3 }, { 0.49, 0 }, { -0.5, 0 }, { -0.51, -1 }, { 7.0, 7 } };
    for (const auto& c : cases) {
        EXPECT_EQ(ZENTBasicMaths::round(c.x), c.expected) << c.x;
    }
}

struct TickResult {
    std::vector<double> ticks;
    std::vector<int> majors;
};

// Both sequences get maxTicks entries, the length that ticks requires of its first output.
TickResult runTicks(double min, double max, std::uint32_t maxTicks)
{
    ZENTSequence<double> ticks(maxTicks);
    ZENTSequence<int> majors(maxTicks);
    // The counts start at 99 so that ticks has to set them even when it produces nothing; a count
    // left alone would send the loops below past the end.
    std::uint32_t count = 99;
    std::uint32_t majorCount = 99;
    ZENTBasicMaths::ticks(min, max, maxTicks, ticks, count, majors, majorCount);
    TickResult result;
    for (std::uint32_t i = 0; i < count; ++i) {
        result.ticks.push_back(ticks[i]);
    }
    for (std::uint32_t i = 0; i < majorCount; ++i) {
        result.majors.push_back(majors[i]);
    }
    return result;
}

TEST(ZENTBasicMaths, TicksOverZeroToHundred)
{
    // The limits 0 and 100 are not ticks themselves. Majors are indices into the ticks and not
    // values: index 4 is the tick at 50.
    const TickResult r = runTicks(0, 100, 11);
    EXPECT_EQ(r.ticks, (std::vector<double> { 10, 20, 30, 40, 50, 60, 70, 80, 90 }));
    EXPECT_EQ(r.majors, (std::vector<int> { 4 }));

    const TickResult small = runTicks(0, 10, 11);
    EXPECT_EQ(small.ticks, (std::vector<double> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(small.majors, (std::vector<int> { 4 }));
}

TEST(ZENTBasicMaths, TicksAcrossZeroPutMajorsOnMultiples)
{
    const TickResult r = runTicks(-100, 100, 11);
    // Stops the test here if there are no ticks, since the lines below index into the vector.
    ASSERT_FALSE(r.ticks.empty());
    const double step = r.ticks[1] - r.ticks[0];
    EXPECT_DOUBLE_EQ(step, 20.0);
    EXPECT_EQ(r.ticks.front(), -80.0);
    EXPECT_EQ(r.ticks.back(), 80.0);
    for (int index : r.majors) {
        // Factor 2: majors every 5 steps, on multiples of 100.
        EXPECT_DOUBLE_EQ(std::fmod(r.ticks[std::size_t(index)], 100.0), 0.0);
    }
    // Nine ticks run from -80 to 80, and the one multiple of 100 among them is 0.
    EXPECT_EQ(r.majors.size(), 1u);
}

TEST(ZENTBasicMaths, TicksWithNothingToDoOrBadInput)
{
    LogCapture capture;
    // An empty range or room for a single tick is not an error; the result is just empty.
    EXPECT_TRUE(runTicks(5, 5, 11).ticks.empty());
    EXPECT_TRUE(runTicks(0, 100, 1).ticks.empty());

    // One entry short of the maximum of 6 passed below, which is enough to make the call throw.
    ZENTSequence<double> ticks(5);
    ZENTSequence<int> majors(6);
    std::uint32_t count = 0;
    std::uint32_t majorCount = 0;
    EXPECT_ZENT_THROW(ZENTBasicMaths::ticks(0, 100, 6, ticks, count, majors, majorCount),
        ZENTExceptionBasicMathsTicksInvalidTicksSequenceLength);
    ZENTSequence<double> enough(6);
    // The sequence is long enough this time, so the reversed range is what causes the exception.
    EXPECT_ZENT_THROW(ZENTBasicMaths::ticks(10, 0, 6, enough, count, majors, majorCount),
        ZENTExceptionBasicMathsTicksInvalidDataRange);
    // Majors too short for the result.
    ZENTSequence<double> ticks11(11);
    ZENTSequence<int> noMajors(0);
    EXPECT_ZENT_THROW(
        ZENTBasicMaths::ticks(0, 100, 11, ticks11, count, noMajors, majorCount), ZENTExceptionSequenceInvalidIndex);
}

TEST(ZENTBasicMaths, SquareAndEllipseOutline)
{
    EXPECT_EQ(square(-3.0), 9.0);

    std::vector<ZENTPoint2> points;
    traceEllipse(ZENTPoint2(10, 20), ZENTSize2(0, 0), points);
    EXPECT_TRUE(points.empty());

    // With radii of 1 the outline shrinks to the four extreme points, each listed twice:
    // duplicates are not filtered out.
    traceEllipse(ZENTPoint2(10, 20), ZENTSize2(1, 1), points);
    const std::vector<ZENTPoint2> expected
        = { { 11, 20 }, { 11, 20 }, { 9, 20 }, { 9, 20 }, { 10, 21 }, { 10, 19 }, { 10, 21 }, { 10, 19 } };
    EXPECT_EQ(points, expected);
}

TEST(ZENTBasicMaths, EllipseOutlineStaysOnTheEllipse)
{
    std::vector<ZENTPoint2> points;
    traceEllipse(ZENTPoint2(0, 0), ZENTSize2(40, 20), points);
    ASSERT_FALSE(points.empty());
    for (const ZENTPoint2& p : points) {
        // The sum is exactly 1 on the ellipse. The tolerance covers whole-pixel coordinates: near
        // the top, y = 19 instead of 20 changes the sum by 1 - 0.95 squared, or 0.0975.
        const double r = square(p.getX() / 40.0) + square(p.getY() / 20.0);
        EXPECT_NEAR(r, 1.0, 0.1) << p.getX() << "," << p.getY();
    }
    // Both extreme points are reached.
    EXPECT_NE(std::find(points.begin(), points.end(), ZENTPoint2(40, 0)), points.end());
    EXPECT_NE(std::find(points.begin(), points.end(), ZENTPoint2(0, -20)), points.end());
}

} // namespace
