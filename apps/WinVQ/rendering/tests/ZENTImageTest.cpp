// Images in memory: bounds, the grey and 5:6:5 reads, columns and the
// buffer's life.
#include <gtest/gtest.h>

#include "ZENTImage.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace imagetest {

// Sizes the image before giving it a buffer. The order matters because the size setters only
// record numbers and allocate() takes whatever size is recorded when it runs.
void allocate(ZENTImage32Bit& image, std::uint32_t width, std::uint32_t height)
{
    image.setWidth(width);
    image.setHeight(height);
    image.allocate();
}

TEST(ZENTImage, ANewImageIsEmptyAndTheSizeSettersOnlyRecord)
{
    ZENTImage32Bit image;
    ZENTImage& base = image;
    EXPECT_EQ(base.getWidth(), 0u);
    EXPECT_EQ(base.getHeight(), 0u);
    // The outputs start at odd values such as 7 and 9, so a refused read that still wrote
    // something would show up in the checks below.
    std::uint32_t pixel = 7;
    EXPECT_FALSE(base.getPixel(0, 0, &pixel));
    base.setWidth(4);
    base.setHeight(3);
    EXPECT_EQ(base.getWidth(), 4u);
    EXPECT_EQ(base.getHeight(), 3u);
    // Sized but without a buffer: every read refuses.
    unsigned char grey = 9;
    unsigned short packed = 9;
    EXPECT_FALSE(base.getPixel(0, 0, &pixel));
    EXPECT_FALSE(base.getGreyLevel(1, 1, &grey));
    EXPECT_FALSE(base.getPixelRGB565(3, 2, &packed));
    EXPECT_FALSE(image.setPixel(0, 0, 1));
    EXPECT_EQ(pixel, 7u);
    EXPECT_EQ(grey, 9);
    EXPECT_EQ(packed, 9);
}

TEST(ZENTImage, PixelsReadAsGreyAndAs565)
{
    // Grey is the mean of the three colour bytes: 0x00F8FC07 gives (248 + 252 + 7) / 3 = 169. The
    // 5:6:5 value keeps the top 5, 6 and 5 bits and drops the rest without rounding: the same
    // pixel gives 31, 63 and 0, packed as 0xFFE0, and 0x00010203 falls to 0.
    const struct {
        std::uint32_t pixel;
        unsigned char grey;
        unsigned short rgb565;
    } cases[] = {
        { 0x00FFFFFFu, 255, 0xFFFF },
        { 0xFFFFFFFFu, 255, 0xFFFF }, // the top byte changes nothing
        { 0x00808080u, 128, 0x8410 },
        { 0xAB808080u, 128, 0x8410 },
        { 0x00010203u, 2, 0x0000 },
        { 0x00000000u, 0, 0x0000 },
        { 0x00FF0000u, 85, 0xF800 },
        { 0x0000FF00u, 85, 0x07E0 },
        { 0x000000FFu, 85, 0x001F },
        { 0x00F8FC07u, 169, 0xFFE0 },
    };
    ZENTImage32Bit image;
    allocate(image, 2, 2);
    ZENTImage& base = image;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixel);
        ASSERT_TRUE(image.setPixel(1, 1, c.pixel));
        std::uint32_t pixel = 0;
        unsigned char grey = 0;
        unsigned short packed = 0;
        ASSERT_TRUE(base.getPixel(1, 1, &pixel));
        ASSERT_TRUE(base.getGreyLevel(1, 1, &grey));
        ASSERT_TRUE(base.getPixelRGB565(1, 1, &packed));
        // The pixel comes back with its top byte intact; only the grey and 5:6:5 reads ignore that
        // byte.
        EXPECT_EQ(pixel, c.pixel);
        EXPECT_EQ(grey, c.grey);
        EXPECT_EQ(packed, c.rgb565);
    }
}

TEST(ZENTImage32Bit, CoordinatesOutsideTheImageAreRefusedAndLeaveTheOutput)
{
    ZENTImage32Bit image;
    allocate(image, 3, 2);
    EXPECT_TRUE(image.setPixel(2, 1, 0x00123456u)); // the last pixel
    std::uint32_t pixel = 0;
    EXPECT_TRUE(image.getPixel(2, 1, &pixel));
    EXPECT_EQ(pixel, 0x00123456u);
    // x and y must each be checked against their own limit. In a 3 x 2 image stored row by row,
    // (3, 0) would give index 3, which is pixel (0, 1), so a check of the index alone would let it
    // through. The last pair tries the largest unsigned x.
    const std::pair<std::uint32_t, std::uint32_t> outside[] = { { 3, 0 }, { 0, 2 }, { 3, 2 }, { 0xFFFFFFFFu, 0 } };
    for (const auto& [x, y] : outside) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        pixel = 77;
        unsigned char grey = 77;
        unsigned short packed = 77;
        EXPECT_FALSE(image.getPixel(x, y, &pixel));
        EXPECT_FALSE(image.getGreyLevel(x, y, &grey));
        EXPECT_FALSE(image.getPixelRGB565(x, y, &packed));
        EXPECT_FALSE(image.setPixel(x, y, 1));
        EXPECT_EQ(pixel, 77u);
        EXPECT_EQ(grey, 77);
        EXPECT_EQ(packed, 77);
    }
}

TEST(ZENTImage32Bit, SetColumnFillsExactlyOneColumnOnceAllocated)
{
    ZENTImage32Bit image;
    image.setWidth(3);
    image.setHeight(4);
    const std::uint32_t values[] = { 10, 11, 12, 13 };
    // The size is known but there is no buffer yet, so the column is refused rather than written.
    EXPECT_FALSE(image.setColumn(1, values));
    image.allocate();
    // Every pixel is set to 0 first, so the check of the other columns does not depend on what
    // allocate() leaves in the buffer.
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x) {
            image.setPixel(x, y, 0);
        }
    }
    EXPECT_TRUE(image.setColumn(1, values));
    // Column 3 is the first one past a width of 3.
    EXPECT_FALSE(image.setColumn(3, values));
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x) {
            std::uint32_t pixel = 0;
            ASSERT_TRUE(image.getPixel(x, y, &pixel));
            EXPECT_EQ(pixel, x == 1 ? values[y] : 0u) << x << ", " << y;
        }
    }
}

TEST(ZENTImage32Bit, AllocateAgainTakesTheCurrentSize)
{
    ZENTImage32Bit image;
    allocate(image, 2, 2);
    // The buffer holds 2 x 2 = 4 pixels while the recorded size now asks for 5 x 4 = 20, so (4, 3)
    // passes a check against the size alone and must be stopped by the buffer's own size.
    image.setWidth(5);
    image.setHeight(4);
    // The recorded size grew but the buffer did not: nothing beyond it is touched.
    EXPECT_FALSE(image.setPixel(4, 3, 1));
    // One value for each of the 4 recorded rows; setColumn gets a bare pointer and no length, so
    // the caller has to supply as many values as the image is high.
    const std::vector<std::uint32_t> column(4, 5);
    EXPECT_FALSE(image.setColumn(0, column.data()));
    image.allocate();
    EXPECT_TRUE(image.setPixel(4, 3, 0x00ABCDEFu));
    EXPECT_TRUE(image.setColumn(0, column.data()));
    std::uint32_t pixel = 0;
    EXPECT_TRUE(image.getPixel(4, 3, &pixel));
    EXPECT_EQ(pixel, 0x00ABCDEFu);
    // Shrunk without a new buffer, the smaller size still reads safely.
    image.setWidth(1);
    // The 5 was stored by setColumn while the width was 5. Finding it again at (0, 3) shows that
    // changing the recorded width does not move where the existing pixels are looked up.
    EXPECT_TRUE(image.getPixel(0, 3, &pixel));
    EXPECT_EQ(pixel, 5u);
    // The buffer still has a pixel here, but the recorded width of 1 now bounds the reads.
    EXPECT_FALSE(image.getPixel(1, 0, &pixel));
}

} // namespace imagetest
