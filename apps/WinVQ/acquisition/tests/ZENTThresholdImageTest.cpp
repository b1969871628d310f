// The threshold views of a scan image: which samples each sets, the empty
// values (0x7FFFFFF0 of the T-scan, 0x7FFFFFF1 of the C-scan) against every
// threshold, the size of the view, reads outside the scan, and the regions
// the finder sees through a view.
#include "ScanRecordTestSupport.h"
#include "ZENTCScan.h"
#include "ZENTConnectedRegionFinder.h"
#include "ZENTGreaterThanThresholdImage.h"
#include "ZENTLessThanThresholdImage.h"
#include "ZENTNullThresholdImage.h"
#include "ZENTTScan.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <vector>

// Region points in failure messages.
static void PrintTo(const ZENTPoint2& p, std::ostream* out)
{
    *out << "(" << p.getX() << ", " << p.getY() << ")";
}

namespace {

// The two empty values are neighbours near the top of the range, with the C-scan's one higher. The
// largest number that still counts as a gate value is therefore tEmpty - 1.
constexpr std::int32_t tEmpty = 0x7FFFFFF0;
constexpr std::int32_t cEmpty = 0x7FFFFFF1;

// A one-row C-scan of the given samples.
ZENTCScan rowOf(const std::vector<std::int32_t>& samples)
{
    // The width follows from the number of samples, and the data go in as a single row. Callers
    // keep the returned scan in a variable, because the views work through a pointer to it.
    ZENTCScan image(std::uint32_t(samples.size()), 1, ZENTCScanParameter(1, 0, 0, 0));
    ScanRecordTest::fillImage(image, { samples });
    return image;
}

// Reads row 0 of a scan through a view of the given type. It works for all three views because
// they share the constructor arguments and getPixel. The view does not outlive the call, and only
// the pixel values are returned.
template <typename View> std::vector<bool> pixelsOf(const ZENTImageScan& scan, std::int32_t threshold)
{
    const View view(&scan, threshold);
    std::vector<bool> pixels;
    for (std::int32_t x = 0; x < view.getWidth(); ++x) {
        pixels.push_back(view.getPixel(x, 0));
    }
    return pixels;
}

} // namespace

TEST(ZENTVQThresholdImage, GreaterThanSetsGateValuesAboveTheThreshold)
{
    // The comparison is strict: 100 is not set at a threshold of 100, while 101 is. The last
    // sample is the highest gate value and still has to be set.
    const ZENTCScan scan = rowOf({ -5, 0, 99, 100, 101, 5000, tEmpty - 1 });
    EXPECT_EQ(pixelsOf<ZENTGreaterThanThresholdImage>(scan, 100),
        (std::vector<bool> { false, false, false, false, true, true, true }));
    // With a threshold of -6 even -5 is set, so negative samples and thresholds are compared with
    // their sign.
    EXPECT_EQ(pixelsOf<ZENTGreaterThanThresholdImage>(scan, -6),
        (std::vector<bool> { true, true, true, true, true, true, true }));
}

TEST(ZENTVQThresholdImage, LessThanSetsSamplesBelowTheThreshold)
{
    // This comparison is strict too: 99 is set and 100 is not. A sample equal to the threshold
    // therefore appears in neither view.
    const ZENTCScan scan = rowOf({ -5, 0, 99, 100, 101, 5000 });
    EXPECT_EQ(
        pixelsOf<ZENTLessThanThresholdImage>(scan, 100), (std::vector<bool> { true, true, true, false, false, false }));
}

TEST(ZENTVQThresholdImage, EmptySamplesAgainstEveryThreshold)
{
    // Both empty values of the scan kinds and the top of the range.
    const ZENTCScan scan = rowOf({ tEmpty, cEmpty, INT32_MAX });
    struct Case {
        std::int32_t threshold;
        // The expected pixels in the order of the row above: the T-scan's empty value, the
        // C-scan's, and INT32_MAX.
        std::vector<bool> lessThan;
    };
    // The less-than view compares empty samples like ordinary numbers. At a threshold of cEmpty
    // the T-scan's value is one lower and gets set, while cEmpty itself is not. INT32_MAX can
    // never be set, as no threshold is above it.
    const Case cases[] = {
        { INT32_MIN, { false, false, false } },
        { 0, { false, false, false } },
        { tEmpty - 1, { false, false, false } },
        { tEmpty, { false, false, false } },
        { cEmpty, { true, false, false } },
        { cEmpty + 1, { true, true, false } },
        { INT32_MAX, { true, true, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        // Never set in a greater-than view, whatever the threshold.
        EXPECT_EQ(pixelsOf<ZENTGreaterThanThresholdImage>(scan, c.threshold), (std::vector<bool>(3, false)));
        // Set in a less-than view only when the threshold exceeds them.
        EXPECT_EQ(pixelsOf<ZENTLessThanThresholdImage>(scan, c.threshold), c.lessThan);
    }
}

TEST(ZENTVQThresholdImage, NullSetsNothing)
{
    // The samples span the whole range, both empty values included, so no sample and no threshold
    // can bring a pixel out.
    const ZENTCScan scan = rowOf({ INT32_MIN, -1, 0, 1, tEmpty, cEmpty, INT32_MAX });
    for (std::int32_t threshold : { INT32_MIN, 0, INT32_MAX }) {
        EXPECT_EQ(pixelsOf<ZENTNullThresholdImage>(scan, threshold), (std::vector<bool>(7, false)));
    }
}

TEST(ZENTVQThresholdImage, TheViewHasTheSizeInUseOfTheScan)
{
    // The scan is made for 7 by 5 samples but uses 4 by 3. The views have to report the smaller
    // size, or a reader would run into places not in use.
    ZENTTScan scan(7, 5, ZENTCScanParameter(1, 0, 0, 0), 0);
    scan.setNumberOfUSamples(4);
    scan.setNumberOfVSamples(3);
    const ZENTGreaterThanThresholdImage greater(&scan, 0);
    const ZENTLessThanThresholdImage less(&scan, 0);
    const ZENTNullThresholdImage none(&scan, 0);
    EXPECT_EQ(greater.getWidth(), 4);
    EXPECT_EQ(greater.getHeight(), 3);
    EXPECT_EQ(less.getWidth(), 4);
    EXPECT_EQ(less.getHeight(), 3);
    EXPECT_EQ(none.getWidth(), 4);
    EXPECT_EQ(none.getHeight(), 3);
    EXPECT_EQ(greater.getThreshold(), 0);
}

TEST(ZENTVQThresholdImage, ReadingOutsideTheScanThrowsTheScansException)
{
    ZENTCScan scan(3, 2, ZENTCScanParameter(1, 0, 0, 0));
    scan.clear();
    const ZENTGreaterThanThresholdImage greater(&scan, 0);
    const ZENTLessThanThresholdImage less(&scan, 0);
    const ZENTNullThresholdImage none(&scan, 0);
    struct Point {
        std::int32_t x;
        std::int32_t y;
    };
    // Valid positions are x from 0 to 2 and y from 0 to 1. Each point lies one step outside, on a
    // different side.
    for (const Point p : { Point { 3, 0 }, Point { 0, 2 }, Point { -1, 0 }, Point { 0, -1 } }) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_ZENT_THROW(greater.getPixel(p.x, p.y), ZENTExceptionImageScanInvalidSampleIndex);
        EXPECT_ZENT_THROW(less.getPixel(p.x, p.y), ZENTExceptionImageScanInvalidSampleIndex);
        // The null view answers false for every sample, yet it still has to reject a position
        // outside the scan as the others do.
        EXPECT_ZENT_THROW(none.getPixel(p.x, p.y), ZENTExceptionImageScanInvalidSampleIndex);
    }
}

TEST(ZENTVQThresholdImage, TheFinderSeesTheRegionsOfTheViewAndNoneOfANullView)
{
    // Two indications above 50 and an empty corner; the finder never reads
    // outside the scan.
    ZENTCScan scan(5, 4, ZENTCScanParameter(1, 0, 0, 0));
    // Each inner list is a row, so the empty corner is column 4 of rows 0 and 1. Taken as numbers
    // those two samples exceed 50, and would form a third region if the view let them through.
    ScanRecordTest::fillImage(
        scan, { { 90, 90, 0, 0, cEmpty }, { 0, 0, 0, 0, cEmpty }, { 0, 0, 0, 70, 0 }, { 0, 0, 80, 0, 0 } });
    const ZENTGreaterThanThresholdImage greater(&scan, 50);
    std::vector<ZENTConnectedRegionFinder::Region> regions;
    ZENTConnectedRegionFinder(&greater).findRegions(regions, 0, 0);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0], (ZENTConnectedRegionFinder::Region { ZENTPoint2(0, 0), ZENTPoint2(1, 0) }));
    // The samples 70 at (3, 2) and 80 at (2, 3) touch only at a corner, yet they form one region:
    // the finder joins diagonal neighbours.
    EXPECT_EQ(regions[1], (ZENTConnectedRegionFinder::Region { ZENTPoint2(3, 2), ZENTPoint2(2, 3) }));

    for (std::int32_t threshold : { INT32_MIN, 0, INT32_MAX }) {
        const ZENTNullThresholdImage none(&scan, threshold);
        // Emptied before each pass, so the two regions found above cannot be mistaken for a result
        // of the null view.
        regions.clear();
        ZENTConnectedRegionFinder(&none).findRegions(regions, 0, 0);
        EXPECT_TRUE(regions.empty()) << threshold;
    }
}
