// The value histogram: bucket choice, counting, peaks and the degenerate
// ranges.
#include "ZENTVQHistogram.h"

#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The bounds and the minimum width go in before prepare, which turns them into buckets; the tests
// that follow rely on this order. The width defaults to 1, so unless a test asks for more it does
// not limit the choice.
ZENTVQHistogram prepared(std::int32_t minimum, std::int32_t maximum, std::uint32_t values, std::int32_t width = 1)
{
    ZENTVQHistogram histogram;
    histogram.setMinimum(minimum);
    histogram.setMaximum(maximum);
    histogram.setMinimumBucketWidth(width);
    histogram.prepare(values);
    return histogram;
}

} // namespace

TEST(ZENTVQHistogram, NewHistogramHasNoBuckets)
{
    ZENTVQHistogram histogram;
    EXPECT_EQ(histogram.getNumberOfBuckets(), 0u);
    EXPECT_EQ(histogram.getMinimum(), 0);
    EXPECT_EQ(histogram.getMaximum(), 0);
    EXPECT_EQ(histogram.getShift(), 0);
    // The pair (0, 0) asks for the running peak over all buckets, not for the peak of bucket 0, so
    // it has an answer even without buckets.
    EXPECT_EQ(histogram.getPeak(0, 0), 0u);
    EXPECT_ZENT_THROW(histogram.getBucketValue(0), ZENTExceptionVQHistogramGetBucketValueOutOfRange);
}

TEST(ZENTVQHistogram, PrepareChoosesAPowerOfTwoBucketWidth)
{
    struct Case {
        std::int32_t minimum;
        std::int32_t maximum;
        std::uint32_t values;
        std::int32_t minimumWidth;
        std::int32_t shift;
        std::uint32_t buckets;
    };
    // In each row the shift is the number of halvings that bring the ratio (maximum - minimum) / c
    // below 2, and the bucket count is ((maximum - minimum) >> shift) + 1. For 0 to 3000, 2.93
    // halved once is 1.46, so the shift is 1 and the count is 1500 + 1 = 1501.
    const Case cases[] = {
        { 0, 100, 100000, 1, 0, 101 }, // c = 100, ratio 1.0
        { 0, 65535, 300, 1, 8, 256 }, // c = 150, ratio 436.9 halved eight times
        { 0, 65535, 1000000, 1, 5, 2048 }, // c = 1024, ratio 63.99 halved five times
        { -1000, 1000, 1000000, 100, 6, 32 }, // c = 20 by the minimum width
        { 0, 1000, 1, 1, 9, 2 }, // c = 0 becomes 1
        { 0, 3000, 1000000, 1, 1, 1501 }, // ratio 2.93 once halved: c only chooses the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum << " for " << c.values);
        const ZENTVQHistogram histogram = prepared(c.minimum, c.maximum, c.values, c.minimumWidth);
        EXPECT_EQ(histogram.getShift(), c.shift);
        EXPECT_EQ(histogram.getNumberOfBuckets(), c.buckets);
        // The last bucket can be read and is still empty; one index further must throw, which pins
        // the count from both sides.
        EXPECT_EQ(histogram.getBucketValue(c.buckets - 1), 0u);
        EXPECT_ZENT_THROW(histogram.getBucketValue(c.buckets), ZENTExceptionVQHistogramGetBucketValueOutOfRange);
    }
}

TEST(ZENTVQHistogram, AddValueCountsClampedValuesIntoTheirBuckets)
{
    ZENTVQHistogram histogram = prepared(0, 65535, 300); // 256 buckets of 256
    histogram.addValue(0);
    histogram.addValue(255);
    histogram.addValue(256);
    histogram.addValue(-5000); // below: bucket 0
    histogram.addValue(65535);
    histogram.addValue(1000000); // above: the last bucket
    // Bucket 0 holds 0, 255 and the clamped -5000. 256 >> 8 = 1 opens bucket 1, and 65535 >> 8 =
    // 255 shares the last bucket with the clamped 1000000.
    EXPECT_EQ(histogram.getBucketValue(0), 3u);
    EXPECT_EQ(histogram.getBucketValue(1), 1u);
    EXPECT_EQ(histogram.getBucketValue(255), 2u);
    EXPECT_EQ(histogram.getPeak(0, 0), 3u);

    // A signed range: relative samples land in their own buckets.
    ZENTVQHistogram relative = prepared(-300, 200, 1000000);
    relative.addValue(-300);
    relative.addValue(200);
    EXPECT_EQ(relative.getBucketValue(0), 1u);
    EXPECT_EQ(relative.getBucketValue(relative.getNumberOfBuckets() - 1), 1u);
}

TEST(ZENTVQHistogram, RangeWiderThanTheIntegersStillCounts)
{
    // The span is 4000000000, more than the 2147483647 a signed 32-bit integer holds. A wrapped
    // difference would be negative and look like an inverted range.
    ZENTVQHistogram histogram = prepared(-2000000000, 2000000000, 1000000);
    histogram.addValue(-2000000000);
    histogram.addValue(2000000000);
    EXPECT_EQ(histogram.getBucketValue(0), 1u);
    EXPECT_EQ(histogram.getBucketValue(histogram.getNumberOfBuckets() - 1), 1u);
}

TEST(ZENTVQHistogram, PeakIsRunningOrTakenOverABucketRange)
{
    ZENTVQHistogram histogram = prepared(0, 100, 100000);
    for (int i = 0; i < 5; ++i) {
        histogram.addValue(50);
    }
    histogram.addValue(0);
    histogram.addValue(1);
    histogram.addValue(1);
    EXPECT_EQ(histogram.getPeak(0, 0), 5u); // bucket 0 alone holds 1
    // Both ends of the range are included: the 2 comes from bucket 1, where the value 1 was added
    // twice. With one value per bucket, the bucket number equals the value here.
    EXPECT_EQ(histogram.getPeak(0, 1), 2u);
    EXPECT_EQ(histogram.getPeak(40, 60), 5u);
    EXPECT_EQ(histogram.getPeak(51, 100), 0u);

    // A new prepare clears counts and peak.
    histogram.prepare(100000);
    // The bounds are not set again, so they must outlast the second prepare; otherwise bucket 50
    // would be out of range and throw.
    EXPECT_EQ(histogram.getPeak(0, 0), 0u);
    EXPECT_EQ(histogram.getBucketValue(50), 0u);
}

TEST(ZENTVQHistogram, EmptyOrInvertedRangeGivesNoBuckets)
{
    for (const auto& [minimum, maximum] : { std::pair { 7, 7 }, std::pair { 10, 3 } }) {
        // Starting from a histogram that already holds a count makes leftovers of the earlier
        // range visible.
        ZENTVQHistogram histogram = prepared(0, 100, 100000);
        histogram.addValue(50);
        histogram.setMinimum(minimum);
        histogram.setMaximum(maximum);
        histogram.prepare(1000);
        EXPECT_EQ(histogram.getNumberOfBuckets(), 0u);
        // The bounds read back as 0, not as the 7, 10 or 3 just set: prepare resets a range it
        // cannot divide.
        EXPECT_EQ(histogram.getMinimum(), 0);
        EXPECT_EQ(histogram.getMaximum(), 0);
        // The previous image's peak does not survive.
        EXPECT_EQ(histogram.getPeak(0, 0), 0u);
        // Values still go somewhere safe: the one stored bucket.
        histogram.addValue(minimum);
        histogram.addValue(123456);
        // Both values raise the same stored count to 2, although the reported number of buckets
        // stays 0 and reading bucket 0 therefore throws.
        EXPECT_EQ(histogram.getPeak(0, 0), 2u);
        EXPECT_ZENT_THROW(histogram.getBucketValue(0), ZENTExceptionVQHistogramGetBucketValueOutOfRange);
    }
}
