// The stored boolean image: cleared at construction, pixels set and
// cleared, coordinates outside the image, and sizes that are 0 or negative.
#include "ZENTMonochromeImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

TEST(ZENTMonochromeImage, StartsClearAndKeepsWhatIsSet)
{
    // Width and height differ so that swapped dimensions would show up in the getters.
    ZENTMonochromeImage image(4, 3);
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getHeight(), 3);
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            EXPECT_FALSE(image.getPixel(x, y)) << x << "," << y;
        }
    }
    image.setPixel(3, 0, true);
    image.setPixel(0, 2, true);
    image.setPixel(1, 1, true);
    image.setPixel(1, 1, false);
    image.setPixel(0, 2, true); // set twice stays set
    // Counting the whole image, not just the touched pixels, also catches a write that spills into
    // a neighbour. Three pixels were set and (1, 1) was cleared again, which leaves 2.
    std::int32_t set = 0;
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            set += image.getPixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(set, 2);
    EXPECT_TRUE(image.getPixel(3, 0));
    EXPECT_TRUE(image.getPixel(0, 2));
    EXPECT_FALSE(image.getPixel(1, 1));
}

TEST(ZENTMonochromeImage, OutsideTheImageReadsClearAndWritesNothing)
{
    ZENTMonochromeImage image(3, 2);
    struct Point {
        std::int32_t x;
        std::int32_t y;
    };
    // Valid x is 0 to 2 and valid y is 0 to 1, so { 3, 0 } and { 0, 2 } are the first positions
    // past each edge. The INT32 extremes would overflow an offset computed as y * width + x before
    // the range check.
    const Point outside[] = { { -1, 0 }, { 0, -1 }, { 3, 0 }, { 0, 2 }, { 3, 2 }, { INT32_MIN, INT32_MIN },
        { INT32_MAX, 0 }, { 0, INT32_MAX } };
    for (const Point p : outside) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        image.setPixel(p.x, p.y, true);
        EXPECT_FALSE(image.getPixel(p.x, p.y));
    }
    // Nothing wrapped into the image: a write past the end of a row does
    // not land in the next row.
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            EXPECT_FALSE(image.getPixel(x, y)) << x << "," << y;
        }
    }
}

TEST(ZENTMonochromeImage, AnEmptyOrNegativeSizeHasNoPixels)
{
    struct Size {
        std::int32_t width;
        std::int32_t height;
        std::int32_t expectedWidth;
        std::int32_t expectedHeight;
    };
    // Each negative dimension becomes 0 on its own and the other is kept: -3 x 4 reports 0 x 4.
    for (const Size s :
        { Size { 0, 0, 0, 0 }, Size { 5, 0, 5, 0 }, Size { 0, 5, 0, 5 }, Size { -3, 4, 0, 4 }, Size { 4, -3, 4, 0 } }) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        ZENTMonochromeImage image(s.width, s.height);
        EXPECT_EQ(image.getWidth(), s.expectedWidth);
        EXPECT_EQ(image.getHeight(), s.expectedHeight);
        // With one dimension at 0 even the origin lies outside, so the write must be ignored and
        // the read must give false.
        image.setPixel(0, 0, true);
        EXPECT_FALSE(image.getPixel(0, 0));
    }
}
