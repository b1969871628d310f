// The window-geometry answer the window stand-in installs, and the clipped
// copy that presents a picture into a window's place on a screen.
#include "WindowGeometry.h"
#include "PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace outside::display;

namespace {

// Copying four bytes with memcpy avoids assuming that a row is aligned for 32-bit reads. Nothing
// checks the range, so x and y must lie inside a buffer of 32 bits per pixel.
std::uint32_t at(const PixelBuffer& b, std::int32_t x, std::int32_t y)
{
    std::uint32_t p;
    std::memcpy(&p, b.getRow(y) + 4 * x, 4);
    return p;
}

// Each coordinate gets its own byte, so pixel (3, 2) is 0xFF000203 and a misplaced copy shows up
// as a wrong value. This holds for coordinates from 0 to 255; a larger x would spill into y's
// byte. The set top byte keeps even pixel (0, 0) different from the 0 expected where nothing was
// written.
std::uint32_t sourcePixel(std::int32_t x, std::int32_t y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x);
}

std::shared_ptr<PixelBuffer> painted(std::int32_t w, std::int32_t h)
{
    std::shared_ptr<PixelBuffer> b = PixelBuffer::make(w, h, 32);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint32_t p = sourcePixel(x, y);
            std::memcpy(b->getRow(y) + 4 * x, &p, 4);
        }
    }
    return b;
}

TEST(WindowGeometry, TheInstalledQueryAnswersForWindowsButNeverForTheNullWindow)
{
    int asked = 0;
    int window = 0;
    setWindowGeometryQuery([&](const void* w) -> std::optional<WindowPlacement> {
        ++asked;
        if (w != &window) {
            return std::nullopt;
        }
        // The rectangle is left, top, right, bottom, so this window is 100 wide and 50 high.
        return WindowPlacement { 1, Rect { 10, 20, 110, 70 } };
    });
    const std::optional<WindowPlacement> placed = getWindowPlacement(&window);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->display, 1u);
    EXPECT_EQ(placed->client, (Rect { 10, 20, 110, 70 }));
    int other = 0;
    EXPECT_FALSE(getWindowPlacement(&other));
    EXPECT_FALSE(getWindowPlacement(nullptr));
    // Three lookups but two calls: the null window is answered without asking the query.
    EXPECT_EQ(asked, 2);

    // The query holds references to this test's locals, so it must be removed before they go out
    // of scope.
    setWindowGeometryQuery(nullptr);
    EXPECT_FALSE(getWindowPlacement(&window));
    EXPECT_EQ(asked, 2);
}

TEST(PixelBufferClippedCopy, OneToOneCopyWritesOnlyTheVisiblePartOfTheDestination)
{
    const std::shared_ptr<PixelBuffer> source = painted(20, 10);
    const std::shared_ptr<PixelBuffer> screen = PixelBuffer::make(16, 12, 32);
    // The destination starts left of the screen and the clip stops at y = 8.
    ASSERT_TRUE(copyRectClipped(*screen, Rect { -4, 2, 16, 12 }, Rect { 0, 0, 16, 8 }, *source, Rect { 0, 0, 20, 10 }));
    for (std::int32_t y = 0; y < 12; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            // Both rectangles are 20 x 10, so nothing is scaled. Screen pixel (0, 2) shows source
            // pixel (4, 0), since four columns fall off the left edge, and the clip ends the copy
            // after row 7.
            const bool written = y >= 2 && y < 8;
            ASSERT_EQ(at(*screen, x, y), written ? sourcePixel(x + 4, y - 2) : 0u) << x << "," << y;
        }
    }
}

TEST(PixelBufferClippedCopy, ASourceReachingPastItsBufferLeavesTheMatchingDestinationAlone)
{
    const std::shared_ptr<PixelBuffer> source = painted(8, 6);
    const std::shared_ptr<PixelBuffer> screen = PixelBuffer::make(32, 32, 32);
    // Source 16 x 12 over a buffer of 8 x 6, twice enlarged: only the
    // destination pixels that read inside the buffer are written.
    ASSERT_TRUE(copyRectClipped(*screen, Rect { 0, 0, 32, 24 }, Rect { 0, 0, 32, 32 }, *source, Rect { 0, 0, 16, 12 }));
    for (std::int32_t y = 0; y < 32; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            // Destination (15, 11) reads source (7, 5), the buffer's last pixel; column 16 would
            // read source column 8, which is outside.
            const bool written = x < 16 && y < 12;
            ASSERT_EQ(at(*screen, x, y), written ? sourcePixel(x / 2, y / 2) : 0u) << x << "," << y;
        }
    }
}

TEST(PixelBufferClippedCopy, RefusesEmptyOrHugeRectanglesTheSameBufferAndMixedDepths)
{
    const std::shared_ptr<PixelBuffer> source = painted(8, 6);
    const std::shared_ptr<PixelBuffer> screen = PixelBuffer::make(8, 6, 32);
    const std::shared_ptr<PixelBuffer> shallow = PixelBuffer::make(8, 6, 16);
    const Rect all { 0, 0, 8, 6 };
    EXPECT_FALSE(copyRectClipped(*screen, Rect { 4, 0, 4, 6 }, all, *source, all));
    EXPECT_FALSE(copyRectClipped(*screen, all, all, *source, Rect { 0, 3, 8, 2 }));
    // This width is 4294967295, which overflows a 32-bit signed subtraction.
    EXPECT_FALSE(copyRectClipped(*screen, Rect { INT32_MIN, 0, INT32_MAX, 6 }, all, *source, all));
    EXPECT_FALSE(copyRectClipped(*source, all, all, *source, all));
    EXPECT_FALSE(copyRectClipped(*shallow, all, all, *source, all));
    // The refused calls that had this screen as destination must not have written part of a
    // picture before returning false.
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            ASSERT_EQ(at(*screen, x, y), 0u);
        }
    }
}

} // namespace
