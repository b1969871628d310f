// Pixel buffers and their raster operations: fills and copies change exactly
// their rectangle, refuse rectangles reaching outside, scale whole
// rectangles onto whole rectangles, and leave as damage only what changed.
#include "PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

using namespace outside::display;

namespace {

// Checks pixel buffers by painting known patterns, running fills and copies, and reading back
// every pixel that matters. The helpers read and write single 32-bit pixels through row pointers,
// so they hold for any pitch but not for other depths. Expected results come from coordinates
// encoded in the pixels or from a second, untouched buffer. The last test follows damage and the
// generation counter across a sequence of operations, where each look resets the baseline for the
// next, so its steps depend on their order.
std::uint32_t pixel(const PixelBuffer& b, std::int32_t x, std::int32_t y)
{
    std::uint32_t p;
    // Copying the bytes avoids reading the byte row through a pointer of another type; the factor
    // 4 is the size of a 32-bit pixel.
    std::memcpy(&p, b.getRow(y) + 4 * x, 4);
    return p;
}

void paint(PixelBuffer& b)
{
    for (std::int32_t y = 0; y < b.getHeight(); ++y) {
        for (std::int32_t x = 0; x < b.getWidth(); ++x) {
            // The value names its own place: x = 3, y = 2 gives 0xFF000203. A misplaced pixel
            // therefore shows where it came from, as long as both coordinates stay below 256.
            const std::uint32_t p = 0xFF000000u | static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x);
            std::memcpy(b.getRow(y) + 4 * x, &p, 4);
        }
    }
}

// Every pixel equals `inside` within the rectangle and `outside` elsewhere.
void expectOnly(const PixelBuffer& b, const Rect& r, std::uint32_t inside, std::uint32_t outside)
{
    for (std::int32_t y = 0; y < b.getHeight(); ++y) {
        for (std::int32_t x = 0; x < b.getWidth(); ++x) {
            // Right and bottom are exclusive, so a rectangle from 2 to 5 covers columns 2, 3 and
            // 4.
            const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            // A fatal assertion leaves only this helper, so a wrong buffer reports one pixel
            // rather than all of them, and the calling test goes on.
            ASSERT_EQ(pixel(b, x, y), in ? inside : outside) << x << "," << y;
        }
    }
}

TEST(HeadlessDisplayPixelBuffer, MakesBuffersOfTheAskedShapeAndRefusesOthers)
{
    const auto packed = PixelBuffer::make(5, 3, 32);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->getPitch(), 20);
    EXPECT_EQ(pixel(*packed, 4, 2), 0u); // zero-filled

    const auto wide = PixelBuffer::make(5, 3, 32, 64);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->getPitch(), 64);
    // Five pixels of 3 bytes take 15 bytes, rounded up to 16.
    EXPECT_EQ(PixelBuffer::make(5, 3, 24)->getPitch(), 16); // rows rounded up to 4 bytes

    struct Case {
        std::int32_t w, h;
        int bits;
        std::int32_t pitch;
    };
    // In turn: no width, a negative height, a width over the limit, an unsupported depth, a pitch
    // of 12 that is too short for a 16-byte row, and a pitch of 18 that is long enough but no
    // multiple of 4.
    for (const Case& c : { Case { 0, 3, 32, 0 }, Case { 3, -1, 32, 0 }, Case { PixelBuffer::maxExtent + 1, 1, 32, 0 },
             Case { 4, 4, 15, 0 }, Case { 4, 4, 32, 12 }, Case { 4, 4, 32, 18 } }) {
        EXPECT_FALSE(PixelBuffer::make(c.w, c.h, c.bits, c.pitch))
            << c.w << "x" << c.h << "x" << c.bits << " " << c.pitch;
    }
}

TEST(HeadlessDisplayPixelBuffer, FillsExactlyARectangleInside)
{
    // Rows hold 32 bytes of pixels in a pitch of 48, so a fill that stepped by width instead of
    // pitch would land in the wrong place.
    const auto b = PixelBuffer::make(8, 6, 32, 48);
    ASSERT_TRUE(fillRect(*b, b->getBounds(), 0xFF000000u));
    const Rect r { 2, 1, 5, 4 };
    ASSERT_TRUE(fillRect(*b, r, 0xFF123456u));
    expectOnly(*b, r, 0xFF123456u, 0xFF000000u);

    // These reach past the left, right and bottom edges, or are empty or inverted.
    for (const Rect& bad :
        { Rect { -1, 0, 3, 3 }, Rect { 0, 0, 9, 1 }, Rect { 0, 5, 1, 7 }, Rect { 3, 3, 3, 4 }, Rect { 4, 2, 2, 4 } }) {
        EXPECT_FALSE(fillRect(*b, bad, 0xFFFFFFFFu))
            << bad.left << "," << bad.top << "," << bad.right << "," << bad.bottom;
    }
    // A refused fill writes nothing, not even the part that would lie inside.
    expectOnly(*b, r, 0xFF123456u, 0xFF000000u);
}

TEST(HeadlessDisplayPixelBuffer, FillsOtherDepthsWithTheColoursLowBytes)
{
    const auto b = PixelBuffer::make(3, 1, 16);
    ASSERT_TRUE(fillRect(*b, Rect { 1, 0, 3, 1 }, 0xABCD1234u));
    // The low 16 bits, 0x1234, are stored low byte first; the first pixel lies outside the
    // rectangle and stays zero.
    const std::uint8_t expected[] = { 0, 0, 0x34, 0x12, 0x34, 0x12 };
    EXPECT_EQ(std::memcmp(b->getBits(), expected, sizeof expected), 0);
}

TEST(HeadlessDisplayPixelBuffer, CopiesOneToOneIntoExactlyTheDestination)
{
    // The source pitch of 32 differs from the target's, so each side must step by its own.
    const auto source = PixelBuffer::make(6, 5, 32, 32);
    paint(*source);
    const auto target = PixelBuffer::make(7, 7, 32);
    fillRect(*target, target->getBounds(), 0xFF000000u);
    ASSERT_TRUE(copyRect(*target, Rect { 3, 2, 6, 4 }, *source, Rect { 1, 2, 4, 4 }));
    for (std::int32_t y = 0; y < 7; ++y) {
        for (std::int32_t x = 0; x < 7; ++x) {
            const bool in = x >= 3 && x < 6 && y >= 2 && y < 4;
            // The destination starts at column 3 and the source at column 1, hence x - 2; both
            // start at row 2, so y is unchanged.
            EXPECT_EQ(pixel(*target, x, y), in ? pixel(*source, x - 2, y) : 0xFF000000u) << x << "," << y;
        }
    }
}

TEST(HeadlessDisplayPixelBuffer, StretchesTheWholeSourceOntoTheWholeDestination)
{
    const auto source = PixelBuffer::make(2, 2, 32);
    paint(*source);
    const auto target = PixelBuffer::make(6, 6, 32);
    fillRect(*target, target->getBounds(), 0xFF000000u);
    ASSERT_TRUE(copyRect(*target, Rect { 1, 1, 5, 5 }, *source, source->getBounds()));
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            const bool in = x >= 1 && x < 5 && y >= 1 && y < 5;
            // Each source pixel covers a block of 2 by 2: columns 1 and 2 take source column 0,
            // columns 3 and 4 take column 1.
            EXPECT_EQ(pixel(*target, x, y), in ? pixel(*source, (x - 1) / 2, (y - 1) / 2) : 0xFF000000u);
        }
    }
    // Shrinking takes pixels from all over the source.
    const auto big = PixelBuffer::make(8, 1, 32);
    paint(*big);
    const auto small = PixelBuffer::make(2, 1, 32);
    ASSERT_TRUE(copyRect(*small, small->getBounds(), *big, big->getBounds()));
    // Each target pixel stands for four source pixels and takes the one at the middle of its span:
    // 0.5 * 4 = 2 and 1.5 * 4 = 6.
    EXPECT_EQ(pixel(*small, 0, 0), pixel(*big, 2, 0));
    EXPECT_EQ(pixel(*small, 1, 0), pixel(*big, 6, 0));
}

TEST(HeadlessDisplayPixelBuffer, CopiesWithinOneBufferAsIfThroughACopy)
{
    for (const bool scaled : { false, true }) {
        const auto b = PixelBuffer::make(6, 6, 32);
        paint(*b);
        const auto before = PixelBuffer::make(6, 6, 32);
        paint(*before);
        const Rect from { 0, 0, 4, 4 };
        // Both destinations overlap the source down and to the right, so a plain forward copy
        // would read pixels it had already overwritten.
        const Rect to = scaled ? Rect { 1, 1, 6, 6 } : Rect { 1, 1, 5, 5 };
        ASSERT_TRUE(copyRect(*b, to, *b, from));
        const auto expected = PixelBuffer::make(6, 6, 32);
        paint(*expected);
        // The same copy from a separate, unchanged buffer gives the reference result.
        ASSERT_TRUE(copyRect(*expected, to, *before, from));
        EXPECT_EQ(std::memcmp(b->getBits(), expected->getBits(), 6 * 6 * 4), 0) << scaled;
    }
}

TEST(HeadlessDisplayPixelBuffer, CopiesRefuseRectanglesOutsideEitherBufferAndMixedDepths)
{
    const auto source = PixelBuffer::make(4, 4, 32);
    const auto target = PixelBuffer::make(4, 4, 32);
    fillRect(*target, target->getBounds(), 0xFF0000FFu);
    const Rect whole = source->getBounds();
    EXPECT_FALSE(copyRect(*target, Rect { 2, 2, 6, 6 }, *source, whole));
    EXPECT_FALSE(copyRect(*target, whole, *source, Rect { -1, 0, 3, 4 }));
    EXPECT_FALSE(copyRect(*target, Rect { 1, 1, 1, 3 }, *source, whole));
    EXPECT_FALSE(copyRect(*target, whole, *source, Rect { 2, 2, 2, 2 }));
    const auto shallow = PixelBuffer::make(4, 4, 16);
    // The sizes match here, so the depth alone is the reason for the refusal.
    EXPECT_FALSE(copyRect(*target, whole, *shallow, whole));
    // The rectangle is the whole buffer, so the outside value of 0 is never compared.
    expectOnly(*target, whole, 0xFF0000FFu, 0);
}

} // namespace

namespace {

// The damage since the last look and whether the generation moved.
struct Change {
    Rect damage;
    bool moved = false;
};

// Taking the damage also clears it, and the caller's generation is brought up to date, so each
// call reports only what happened since the one before.
Change changeSince(PixelBuffer& b, std::uint64_t& generation)
{
    Change c { b.takeDamage(), b.getGeneration() != generation };
    generation = b.getGeneration();
    return c;
}

} // namespace

TEST(HeadlessDisplayPixelBuffer, OnlyRowsThatChangeAreDamageAndAPictureDrawnAgainIsNone)
{
    const auto screen = PixelBuffer::make(40, 30, 32);
    const auto picture = PixelBuffer::make(10, 8, 32);
    ASSERT_TRUE(screen && picture);
    paint(*picture);
    std::uint64_t generation = screen->getGeneration();
    // Discards damage from before the test, so that the first look starts clean.
    screen->takeDamage();

    // A first copy and a fill change their rectangles.
    ASSERT_TRUE(copyRect(*screen, Rect { 5, 4, 15, 12 }, *picture, picture->getBounds()));
    ASSERT_TRUE(fillRect(*screen, Rect { 20, 20, 30, 25 }, 0xFF00FF00u));
    Change c = changeSince(*screen, generation);
    EXPECT_TRUE(c.moved);
    // Damage is one bounding rectangle, so it also spans the untouched area between the copy and
    // the fill.
    EXPECT_EQ(c.damage, (Rect { 5, 4, 30, 25 }));

    // The same again: nothing changes, no damage, the generation stays.
    ASSERT_TRUE(copyRect(*screen, Rect { 5, 4, 15, 12 }, *picture, picture->getBounds()));
    ASSERT_TRUE(fillRect(*screen, Rect { 20, 20, 30, 25 }, 0xFF00FF00u));
    c = changeSince(*screen, generation);
    EXPECT_FALSE(c.moved);
    EXPECT_TRUE(c.damage.isEmpty());

    // One row of the picture changed: only that row of the copy is damage.
    const std::uint32_t red = 0xFFFF0000u;
    // This writes to the picture, not the screen; the screen changes only with the next copy.
    std::memcpy(picture->getRow(3) + 4 * 2, &red, 4);
    ASSERT_TRUE(copyRect(*screen, Rect { 5, 4, 15, 12 }, *picture, picture->getBounds()));
    c = changeSince(*screen, generation);
    EXPECT_TRUE(c.moved);
    // Picture row 3 lands on screen row 4 + 3 = 7. The damage is that row across the full width of
    // the copy, although a single pixel differs.
    EXPECT_EQ(c.damage, (Rect { 5, 7, 15, 8 }));
    EXPECT_EQ(pixel(*screen, 7, 7), red);

    // Scaled and clipped copies, and a direct access, count as changes.
    ASSERT_TRUE(copyRect(*screen, Rect { 0, 0, 20, 16 }, *picture, picture->getBounds()));
    EXPECT_EQ(changeSince(*screen, generation).damage, (Rect { 0, 0, 20, 16 }));
    ASSERT_TRUE(
        copyRectClipped(*screen, Rect { 30, 25, 50, 41 }, Rect { 0, 0, 40, 30 }, *picture, picture->getBounds()));
    // The destination runs to 50, 41 but is cut by the clip at 40, 30, and only the visible part
    // is damage.
    EXPECT_EQ(changeSince(*screen, generation).damage, (Rect { 30, 25, 40, 30 }));
    {
        // The mutex is held across the whole direct access, and the block releases it before the
        // buffer is looked at again.
        std::lock_guard lock(screen->getMutex());
        screen->beginDirectAccess();
        screen->endDirectAccess();
    }
    c = changeSince(*screen, generation);
    EXPECT_TRUE(c.moved);
    // Nothing was written, yet the whole buffer counts as damage, since writes made through direct
    // access are not tracked by row.
    EXPECT_EQ(c.damage, screen->getBounds());
}
