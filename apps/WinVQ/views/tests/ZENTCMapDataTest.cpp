// Colour maps: the default map, and how copies and assignments treat the
// change counter.
#include "ZENTCMapData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks what a colour map starts with and what its copy constructor and assignment carry over. A
// map unlike the default one is copied and assigned, and a shared helper compares the contents
// field by field. The change counter stays out of that helper, because copying and assigning treat
// it differently and the test checks it separately. Names are compared as std::u16string, so
// characters are compared and not pointers.
std::u16string text(const ZENTString& s)
{
    return std::u16string(s.getWideString());
}

// A map unlike the default one in every field.
ZENTCMapData twoBlockMap()
{
    ZENTCMapData map;
    map.isAmplitude = false;
    map.isTimeOfFlight = false;
    map.isFixedRange = true;
    map.numberOfBlocks = 2;
    map.scaleMinimum = -10.0;
    map.scaleMaximum = 30.0;
    map.isBlockCountLimited = false;
    // The array holds numberOfBlocks + 2 entries, here 2 + 2 = 4: a plain entry at each end around
    // the two ramps. It must be sized before the indexed writes below.
    map.blocks.setSize(4);
    map.blocks[0] = BlockInfo { 0xFF000011u, 0xFF000011u, -10.0, false, false };
    map.blocks[1] = BlockInfo { 0xFF0000FFu, 0xFF00FF00u, -10.0, true, false };
    map.blocks[2] = BlockInfo { 0xFF00FF00u, 0xFFFF0000u, 5.0, true, true };
    // The linked ramp begins in the colour the previous one ends in, 0xFF00FF00.
    map.blocks[3] = BlockInfo { 0xFF000022u, 0xFF000022u, 30.0, false, false };
    map.setName(ZENTString("Ramp"));
    return map;
}

void expectSameContents(const ZENTCMapData& a, const ZENTCMapData& b)
{
    EXPECT_EQ(a.isAmplitude, b.isAmplitude);
    EXPECT_EQ(a.isTimeOfFlight, b.isTimeOfFlight);
    EXPECT_EQ(a.isFixedRange, b.isFixedRange);
    EXPECT_EQ(a.numberOfBlocks, b.numberOfBlocks);
    EXPECT_EQ(a.scaleMinimum, b.scaleMinimum);
    EXPECT_EQ(a.scaleMaximum, b.scaleMaximum);
    EXPECT_EQ(a.isBlockCountLimited, b.isBlockCountLimited);
    EXPECT_EQ(text(a.getName()), text(b.getName()));
    // An ASSERT, so that the loop can't read past a shorter b.blocks. It leaves only this helper;
    // the calling test goes on.
    ASSERT_EQ(a.blocks.getSize(), b.blocks.getSize());
    for (std::uint32_t i = 0; i < a.blocks.getSize(); ++i) {
        const BlockInfo x = a.blocks.getAt(i);
        const BlockInfo y = b.blocks.getAt(i);
        EXPECT_EQ(x.startColour, y.startColour) << "block " << i;
        EXPECT_EQ(x.endColour, y.endColour) << "block " << i;
        EXPECT_EQ(x.start, y.start) << "block " << i;
        EXPECT_EQ(x.isRamp, y.isRamp) << "block " << i;
        EXPECT_EQ(x.isLinked, y.isLinked) << "block " << i;
    }
}

} // namespace

TEST(ZENTCMapData, DefaultMapIsOneWhiteBlockBetweenBlackOnes)
{
    const ZENTCMapData map;
    EXPECT_TRUE(map.isAmplitude);
    EXPECT_TRUE(map.isTimeOfFlight);
    EXPECT_FALSE(map.isFixedRange);
    EXPECT_TRUE(map.isBlockCountLimited);
    EXPECT_EQ(map.numberOfBlocks, 1u);
    EXPECT_EQ(map.scaleMinimum, 0.0);
    EXPECT_EQ(map.scaleMaximum, 100.0);
    EXPECT_EQ(map.changeCounter, 1u);
    EXPECT_EQ(text(map.getName()), u"");

    struct Expected {
        std::uint32_t colour;
        double start;
    };
    // The lower black entry and the white block both start at the scale minimum, 0.0; the upper
    // black entry starts at the maximum, 100.0.
    const Expected expected[] = { { 0xFF000000u, 0.0 }, { 0xFFFFFFFFu, 0.0 }, { 0xFF000000u, 100.0 } };
    ASSERT_EQ(map.blocks.getSize(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const BlockInfo block = map.blocks.getAt(i);
        EXPECT_EQ(block.startColour, expected[i].colour) << "block " << i;
        EXPECT_EQ(block.endColour, expected[i].colour) << "block " << i;
        EXPECT_EQ(block.start, expected[i].start) << "block " << i;
        EXPECT_FALSE(block.isRamp) << "block " << i;
        EXPECT_FALSE(block.isLinked) << "block " << i;
    }
}

TEST(ZENTCMapData, CopyRaisesTheCounterAndAssignmentKeepsIt)
{
    ZENTCMapData source = twoBlockMap();
    // Neither 7 nor the target's 3 is the counter of a fresh map, 1, so a counter that was merely
    // reset would show.
    source.changeCounter = 7;

    const ZENTCMapData copy(source);
    expectSameContents(copy, source);
    // The source's counter plus one: 7 + 1 = 8.
    EXPECT_EQ(copy.changeCounter, 8u);

    ZENTCMapData target;
    target.changeCounter = 3;
    target = source;
    expectSameContents(target, source);
    // Still the target's own 3, neither the source's 7 nor one more than before, although the
    // blocks grew from three to four.
    EXPECT_EQ(target.changeCounter, 3u);

    // Deep copies: changing the source's blocks or name leaves them alone.
    source.blocks[1].startColour = 0xFF123456u;
    source.setName(ZENTString("Other"));
    EXPECT_EQ(copy.blocks.getAt(1).startColour, 0xFF0000FFu);
    EXPECT_EQ(target.blocks.getAt(1).startColour, 0xFF0000FFu);
    EXPECT_EQ(text(target.getName()), u"Ramp");

    // A map with fewer blocks takes the source's block count.
    ZENTCMapData plain;
    plain = copy;
    EXPECT_EQ(plain.blocks.getSize(), 4u);
}
