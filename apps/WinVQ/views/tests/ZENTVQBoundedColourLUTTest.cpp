// Bounded colour look-up tables: the layout of the entries for a range of
// raw values (decimation by powers of two, reversal), the look-up with its
// clamp, reserved values and thresholds, and the class-wide colours.
#include "ZENTVQBoundedColourLUT.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>

namespace {

// Source colour k of the tables below: its own index, so that an entry
// tells which source colour it took.
constexpr std::uint32_t sourceColour(std::uint32_t k)
{
    // The top byte is the same for every k, so comparing two entries as numbers compares their
    // source indices. The test of the rising order relies on this.
    return 0xFF000000u | k;
}

class ZENTVQBoundedColourLUTTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
            lut.setColour(k, sourceColour(k));
        }
    }

    void TearDown() override
    {
        // These three colours belong to the class, not to the table, so a new fixture object would
        // not reset them and a change would leak into later tests.
        ZENTVQBoundedColourLUT::setNoCoverageColour(ZENTVQBoundedColourLUT::defaultNoCoverageColour);
        ZENTVQBoundedColourLUT::setMissingDataColour(ZENTVQBoundedColourLUT::defaultMissingDataColour);
        ZENTVQBoundedColourLUT::setThresholdRejectColour(ZENTVQBoundedColourLUT::defaultThresholdRejectColour);
    }

    void setBounds(std::int32_t lower, std::int32_t upper)
    {
        // Upper first when the range moves down, so that no step inverts it.
        if (lower < lut.getLowerBound()) {
            // Inverted bounds do not rebuild the table, so each step has to leave lower at or
            // below upper. Going from 0..65535 to -32768..32767 passes through -32768..65535.
            // Going on to 10..12 sets upper first and passes through -32768..12.
            lut.setLowerBound(lower);
            lut.setUpperBound(upper);
        } else {
            lut.setUpperBound(upper);
            lut.setLowerBound(lower);
        }
        // A failed ASSERT in a helper returns from the helper only, so the test that called it
        // still runs on.
        ASSERT_EQ(lut.getLowerBound(), lower);
        ASSERT_EQ(lut.getUpperBound(), upper);
    }

    std::uint32_t last() const { return lut.getNumberOfBoundedEntries() - 1; }
    std::uint32_t entry(std::uint32_t i) const { return lut.getBoundedEntry(i); }

    ZENTVQBoundedColourLUT lut;
};

} // namespace

TEST(ZENTVQBoundedColourLUT, NewTableHoldsTheDefaults)
{
    const ZENTVQBoundedColourLUT lut;
    EXPECT_EQ(lut.getNumberOfColours(), 2051u);
    EXPECT_EQ(lut.getLowerBound(), 1);
    EXPECT_EQ(lut.getUpperBound(), 2051);
    EXPECT_FALSE(lut.getIsReversed());
    EXPECT_EQ(lut.getThresholdMode(), 2);
    EXPECT_EQ(lut.getThreshold(), 0);
    // Range 2050: shift 0 and r + 3 entries, built by the constructor.
    EXPECT_EQ(lut.getShift(), 0);
    EXPECT_EQ(lut.getNumberOfBoundedEntries(), 2053u);
}

TEST_F(ZENTVQBoundedColourLUTTest, EqualBoundsGiveThreeEntries)
{
    setBounds(500, 500);
    // A range of 0 gives 0 + 3 entries: one below the range, one for the value 500 and one above.
    ASSERT_EQ(lut.getNumberOfBoundedEntries(), 3u);
    EXPECT_EQ(entry(0), sourceColour(0));
    // The one in-range entry takes the over-range source colour.
    EXPECT_EQ(entry(1), sourceColour(2050));
    EXPECT_EQ(entry(2), sourceColour(2050));
    EXPECT_EQ(lut.getColourForValue(500), sourceColour(2050));
    EXPECT_EQ(lut.getColourForValue(499), sourceColour(0));
}

TEST_F(ZENTVQBoundedColourLUTTest, ShiftKeepsTheTableSmall)
{
    struct Case {
        std::int32_t lower;
        std::int32_t upper;
        std::int32_t shift;
        std::uint32_t entries;
    };
    // The shift halves range / 2051 until it is no more than 2, and the table then has (range >>
    // shift) + 3 entries. For 65535 the ratio is about 31.95, four halvings bring it just under 2,
    // and 4095 + 3 = 4098. For 4103 one halving is enough: 2051 + 3 = 2054.
    const Case cases[] = {
        { 0, 4102, 0, 4105 }, // ratio exactly 2.0 keeps shift 0
        { 0, 4103, 1, 2054 },
        { 0, 65535, 4, 4098 },
        { -32768, 32767, 4, 4098 },
        { 10, 12, 0, 5 },
    };
    for (const Case& c : cases) {
        setBounds(c.lower, c.upper);
        EXPECT_EQ(lut.getShift(), c.shift) << c.lower << " to " << c.upper;
        EXPECT_EQ(lut.getNumberOfBoundedEntries(), c.entries) << c.lower << " to " << c.upper;
        EXPECT_EQ(entry(0), sourceColour(0));
        EXPECT_EQ(entry(last()), sourceColour(2050));
    }
}

TEST_F(ZENTVQBoundedColourLUTTest, EntriesRunThroughTheSourceColoursInOrder)
{
    setBounds(0, 999);
    ASSERT_EQ(lut.getNumberOfBoundedEntries(), 1002u);
    // Entry i takes source colour trunc(i x 2049 / 1000 + 1).
    EXPECT_EQ(entry(1), sourceColour(3));
    EXPECT_EQ(entry(500), sourceColour(1025));
    EXPECT_EQ(entry(1000), sourceColour(2050));
    // Each entry moves on by 2.049 source colours, so neighbours always differ. A range wide
    // enough to bring the step below 1 would repeat colours and fail the strict comparison.
    for (std::uint32_t i = 2; i <= 1000; ++i) {
        ASSERT_GT(entry(i), entry(i - 1)) << "entry " << i;
    }
}

TEST_F(ZENTVQBoundedColourLUTTest, ShiftOneStartsAtTheUnderRangeEntry)
{
    setBounds(0, 4103);
    ASSERT_EQ(lut.getShift(), 1);
    const std::uint32_t n = lut.getNumberOfBoundedEntries();
    // Counting from lowerBound - 1, the lower bound still falls on entry 0.
    EXPECT_EQ(lut.getColourForValue(0), entry(0));
    // The entry is (value - (lower - 1)) >> shift, here (value + 1) >> 1. Value 0 gives 0 and
    // value 1 gives 1. Value 4104 gives 4105 >> 1 = 2052, which is n - 2 for 2054 entries.
    EXPECT_EQ(lut.getColourForValue(1), entry(1));
    EXPECT_EQ(lut.getColourForValue(4104), entry(n - 2));
    // Above the range the look-up stays on entry N - 2: the last entry is
    // never reached with a shift.
    EXPECT_EQ(lut.getColourForValue(1000000), entry(n - 2));
    EXPECT_EQ(lut.getColourForValue(-1000000), entry(0));
}

TEST_F(ZENTVQBoundedColourLUTTest, ShiftZeroReachesBothEnds)
{
    setBounds(100, 200);
    EXPECT_EQ(lut.getColourForValue(99), sourceColour(0));
    EXPECT_EQ(lut.getColourForValue(-5000), sourceColour(0));
    // Taking 99 from the smallest integer does not fit in 32 bits. The clamp has to come before
    // the subtraction, or the subtraction has to be done in a wider type.
    EXPECT_EQ(lut.getColourForValue(std::numeric_limits<std::int32_t>::min()), sourceColour(0));
    // With shift 0 the entry is value - 99, so 100 falls on entry 1, 200 on entry 101 and 201 on
    // entry 102, the last of 103.
    EXPECT_EQ(lut.getColourForValue(100), entry(1));
    EXPECT_EQ(lut.getColourForValue(200), entry(101));
    EXPECT_EQ(lut.getColourForValue(201), entry(last()));
    // This is the highest value that is still looked up as data, as the reserved ones start at
    // 0x7FFFFFF0.
    EXPECT_EQ(lut.getColourForValue(0x7FFFFFEF), sourceColour(2050));
}

TEST_F(ZENTVQBoundedColourLUTTest, ReversalSwapsTheEndsAndTheRamp)
{
    setBounds(0, 999);
    // The copy is made before the reversal and keeps its own entries, so it serves as the
    // reference for the unreversed order.
    ZENTVQBoundedColourLUT forward(lut);
    lut.setIsReversed(true);
    EXPECT_TRUE(lut.getIsReversed());
    const std::uint32_t n = lut.getNumberOfBoundedEntries();
    ASSERT_EQ(n, forward.getNumberOfBoundedEntries());
    EXPECT_EQ(entry(0), sourceColour(2050));
    EXPECT_EQ(entry(n - 1), sourceColour(0));
    for (std::uint32_t i = 1; i <= n - 2; ++i) {
        // The ramp is mirrored about its middle: entry 1000 of the reversed table is entry 1 of
        // the forward one, source colour 3.
        ASSERT_EQ(entry(n - 1 - i), forward.getBoundedEntry(i)) << "entry " << i;
    }
    EXPECT_EQ(lut.getColourForValue(-1), sourceColour(2050));
    EXPECT_EQ(lut.getColourForValue(1000), sourceColour(0));
    lut.setIsReversed(false);
    EXPECT_EQ(entry(0), sourceColour(0));
}

TEST_F(ZENTVQBoundedColourLUTTest, ReservedValuesTakeTheirColours)
{
    ZENTVQBoundedColourLUT::setNoCoverageColour(0xFF102030u);
    ZENTVQBoundedColourLUT::setMissingDataColour(0xFF405060u);
    EXPECT_EQ(ZENTVQBoundedColourLUT::getNoCoverageColour(), 0xFF102030u);
    EXPECT_EQ(ZENTVQBoundedColourLUT::getMissingDataColour(), 0xFF405060u);
    // The reserved values lie above the upper bound, so they must be picked out before the clamp,
    // which would give them the over-range colour.
    EXPECT_EQ(lut.getColourForValue(0x7FFFFFF0), 0xFF102030u);
    EXPECT_EQ(lut.getColourForValue(0x7FFFFFF1), 0xFF405060u);
    for (const std::int32_t value : { 0x7FFFFFF2, 0x7FFFFFF3, 0x7FFFFFFF }) {
        EXPECT_EQ(lut.getColourForValue(value), 0xFF000000u) << std::hex << value;
    }
    // Thresholds do not apply to reserved values.
    lut.setThresholdMode(0).setThreshold(0);
    // Mode 0 with threshold 0 rejects values from 0 upwards, and this one is a large positive
    // number. The reserved values must therefore be tested before the threshold.
    EXPECT_EQ(lut.getColourForValue(0x7FFFFFF1), 0xFF405060u);
}

TEST_F(ZENTVQBoundedColourLUTTest, ClassWideColoursAreSharedByEveryTable)
{
    ZENTVQBoundedColourLUT other;
    // The setters are static, so calling them through one table changes what the other returns.
    other.setNoCoverageColour(0xFF0000AAu);
    other.setThresholdRejectColour(0xFF0000BBu);
    lut.setThresholdMode(1).setThreshold(1000);
    EXPECT_EQ(lut.getColourForValue(0x7FFFFFF0), 0xFF0000AAu);
    EXPECT_EQ(lut.getColourForValue(5), 0xFF0000BBu);
}

TEST_F(ZENTVQBoundedColourLUTTest, ThresholdsRejectValues)
{
    ZENTVQBoundedColourLUT::setThresholdRejectColour(0xFFABCDEFu);
    setBounds(0, 100);
    const std::uint32_t inRange = lut.getColourForValue(50);
    ASSERT_NE(inRange, 0xFFABCDEFu);

    // Chained; neither rebuilds the table.
    EXPECT_EQ(&lut.setThresholdMode(0).setThreshold(0), &lut);
    EXPECT_EQ(lut.getNumberOfBoundedEntries(), 103u);
    // Mode 0 rejects values at or above the threshold, so 0 itself goes. The rejection also comes
    // before the over-range colour, as 1000 shows, while -1 passes and takes the under-range
    // colour.
    for (const std::int32_t value : { 0, 1, 50, 100, 1000 }) {
        EXPECT_EQ(lut.getColourForValue(value), 0xFFABCDEFu) << value;
    }
    EXPECT_EQ(lut.getColourForValue(-1), sourceColour(0));

    // Mode 1 (and any other than 0 and 2) keeps values above the threshold.
    for (const std::int32_t mode : { 1, 7 }) {
        lut.setThresholdMode(mode).setThreshold(50);
        EXPECT_EQ(lut.getColourForValue(50), 0xFFABCDEFu);
        // Value 51 is entry 51 - 0 + 1 = 52. The threshold itself is rejected in this mode as well
        // as in mode 0, and only mode 2 keeps it.
        EXPECT_EQ(lut.getColourForValue(51), lut.getBoundedEntry(52));
    }
    lut.setThresholdMode(2);
    EXPECT_EQ(lut.getColourForValue(50), inRange);
}

TEST_F(ZENTVQBoundedColourLUTTest, InvertedBoundsKeepTheTableAsItWas)
{
    setBounds(0, 100);
    const std::uint32_t above = lut.getColourForValue(1000);
    const std::uint32_t middle = lut.getColourForValue(50);
    // For a moment the range is 200 to 100. The new bound is stored and can be read back, but the
    // entries and the look-up stay with 0 to 100, so 150 below still counts as above the range.
    lut.setLowerBound(200);
    EXPECT_EQ(lut.getLowerBound(), 200);
    EXPECT_EQ(lut.getNumberOfBoundedEntries(), 103u);
    // The look-up keeps the bounds its entries were built for.
    EXPECT_EQ(lut.getColourForValue(1000), above);
    EXPECT_EQ(lut.getColourForValue(50), middle);
    EXPECT_EQ(lut.getColourForValue(150), above);
    lut.setUpperBound(300);
    EXPECT_EQ(lut.getNumberOfBoundedEntries(), 103u);
    // The new range is also 100 wide, so the entry count cannot show that the table was rebuilt.
    // The value 199 can: it was above the old range and is below the new one.
    EXPECT_EQ(lut.getColourForValue(199), sourceColour(0));
}

TEST_F(ZENTVQBoundedColourLUTTest, WholeIntegerRangeStaysInsideTheTable)
{
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    // The width of this range is 0xFFFFFFFF, which does not fit in a signed 32-bit integer, so the
    // table has to work it out in a wider or unsigned type.
    setBounds(lowest, highest);
    const std::uint32_t n = lut.getNumberOfBoundedEntries();
    EXPECT_LE(n, 2u * 2051u + 3u);
    EXPECT_EQ(lut.getColourForValue(lowest), sourceColour(0));
    // Taking away lower - 1 is the same as adding 0x80000001. The sum is made in 64 bits because
    // for values near the top of the integer range it would wrap round to 0 in 32 bits.
    EXPECT_EQ(lut.getColourForValue(0x7FFFFFEF),
        entry(std::uint32_t((std::uint64_t(0x7FFFFFEF) + 0x80000001u) >> lut.getShift())));
    lut.setIsReversed(true);
    EXPECT_EQ(lut.getColourForValue(lowest), sourceColour(2050));
}

TEST_F(ZENTVQBoundedColourLUTTest, MissingDataColourChangesWhileTablesAreRead)
{
    // The render thread reads the class-wide colours while the library
    // rewrites them; each read sees one whole colour.
    constexpr std::uint32_t first = 0xFF000040u;
    constexpr std::uint32_t second = 0xFF123456u;
    std::thread writer([] {
        for (int i = 0; i < 20000; ++i) {
            ZENTVQBoundedColourLUT::setMissingDataColour(i % 2 == 0 ? first : second);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // This value is answered from the class-wide colour itself, not from an entry, so each
        // pass reads what the other thread is writing. Any other result would be a mixture of two
        // writes.
        const std::uint32_t colour = lut.getColourForValue(0x7FFFFFF1);
        ASSERT_TRUE(colour == first || colour == second) << std::hex << colour;
    }
    // The thread has to be joined before its object is destroyed, and before TearDown resets the
    // colour, or a late write could undo that reset.
    writer.join();
}
