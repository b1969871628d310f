// The colour-map library's editing operations: names, copies and deletion,
// the scale, splitting and removing blocks, smoothing, links and colours.
#include "ColourMapEditorRig.h"
#include "ZENTTestThrow.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Library = ZENTVQProgrammableColourLUTFactorySingleton;

std::u16string nameOf(const Library& library, std::uint32_t map)
{
    return std::u16string(library.getColourMapName(map).getWideString());
}

// The list runs from the under-range block 0 to the over-range block, so a map of n blocks gives n
// + 2 values and the last one is the scale maximum. The fixture's grey map gives 0, 0, 40, 70,
// 100.
std::vector<double> startsOf(const Library& library, std::uint32_t map)
{
    std::vector<double> starts;
    for (std::uint32_t b = 0; b <= library.getNumberOfBlocks(map) + 1; ++b) {
        starts.push_back(library.getBlockStart(map, b));
    }
    return starts;
}

BlockInfo rampBlock(std::uint32_t from, std::uint32_t to, double start)
{
    return BlockInfo { from, to, start, true, false };
}

// Map 1 "grey": solid blocks starting at 0, 40 and 70 on a scale of 0 to
// 100, under range 0 and over range white; not changed.
class ZENTVQProgrammableColourLUTFactorySingletonEditing : public ::testing::Test {
protected:
    // A new library holds its default map at index 0, so grey is appended as map 1, the index the
    // tests pass. Adding it raises the changed flag, which is lowered again so that a test can see
    // its own edit raise it.
    void SetUp() override
    {
        const ZENTCMapData grey = ColourMapEditorRig::makeMap("grey", 100.0, { 0.0, 40.0, 70.0 });
        m_library.setColourMap(&grey);
        m_library.setIsChanged(false);
    }

    std::uint32_t counter() const { return m_library.getColourMapData(1).changeCounter; }
    // The map is rebuilt at each call and carries the name of map 1, so passing it to setColourMap
    // replaces map 1 instead of appending another. The returned reference is to m_map, which the
    // next call overwrites.
    ZENTCMapData& ramps()
    {
        // Ramps from black to 0x404040, to 0x808080, to 0xC0C0C0.
        m_map = ColourMapEditorRig::makeMap("grey", 100.0, { 0.0, 40.0, 70.0 });
        m_map.blocks[1] = rampBlock(0x000000u, 0x404040u, 0.0);
        m_map.blocks[2] = rampBlock(0x404040u, 0x808080u, 40.0);
        m_map.blocks[3] = rampBlock(0x808080u, 0xC0C0C0u, 70.0);
        return m_map;
    }

    Library m_library;
    ZENTCMapData m_map;
};

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, MapsAreRenamedCopiedAndDeleted)
{
    // Giving a map the name it already has is no edit: neither the flag nor the counter moves. A
    // different name raises both.
    const std::uint32_t before = counter();
    m_library.setColourMapName(1, ZENTString("grey"));
    EXPECT_FALSE(m_library.getIsChanged());
    EXPECT_EQ(counter(), before);
    m_library.setColourMapName(1, ZENTString("ash"));
    EXPECT_TRUE(m_library.getIsChanged());
    EXPECT_EQ(counter(), before + 1);

    m_library.duplicateColourMap(1);
    m_library.duplicateColourMap(1);
    // A copy is named C plus the source's name, or C1 plus it when that is taken. Map 2 is already
    // called Cash, so its copy becomes CCash. Copies go to the end of the library.
    m_library.duplicateColourMap(2);
    ASSERT_EQ(m_library.getNumberOfColourMaps(), 5u);
    EXPECT_EQ(nameOf(m_library, 2), u"Cash");
    EXPECT_EQ(nameOf(m_library, 3), u"C1ash");
    EXPECT_EQ(nameOf(m_library, 4), u"CCash");
    EXPECT_EQ(startsOf(m_library, 3), startsOf(m_library, 1));

    const std::uint32_t fourth = m_library.getColourMapData(4).changeCounter;
    m_library.setIsChanged(false);
    m_library.deleteColourMap(2);
    ASSERT_EQ(m_library.getNumberOfColourMaps(), 4u);
    EXPECT_TRUE(m_library.getIsChanged());
    EXPECT_EQ(nameOf(m_library, 2), u"C1ash");
    EXPECT_EQ(nameOf(m_library, 3), u"CCash");
    // A moved map keeps its version.
    EXPECT_EQ(m_library.getColourMapData(3).changeCounter, fourth);
    EXPECT_ZENT_THROW(m_library.deleteColourMap(4), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(
    ZENTVQProgrammableColourLUTFactorySingletonEditing, ARaisedMinimumMovesTheMapAndTheMaximumIsKeptAboveTheLastBlock)
{
    // Raising the minimum by 10 adds 10 to the starts of blocks 1 to 3 and to the maximum: 40
    // becomes 50, 70 becomes 80, 100 becomes 110. The under-range block, first in the list, stays
    // at 0.
    m_library.setScaleMinimum(1, 10.0);
    EXPECT_EQ(m_library.getScaleMinimum(1), 10.0);
    EXPECT_EQ(m_library.getScaleMaximum(1), 110.0);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 10.0, 50.0, 80.0, 110.0 }));
    // Lowered, only the first block follows.
    m_library.setScaleMinimum(1, 5.0);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 5.0, 50.0, 80.0, 110.0 }));

    // The last block starts at 80, so the maximum may come down to that value and leave the block
    // no width. A maximum of 79 would end the block before its start; it is refused with map,
    // counter and flag untouched.
    m_library.setScaleMaximum(1, 80.0);
    EXPECT_EQ(startsOf(m_library, 1).back(), 80.0);
    m_library.setIsChanged(false);
    const std::uint32_t before = counter();
    EXPECT_ZENT_THROW(m_library.setScaleMaximum(1, 79.0), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_EQ(m_library.getScaleMaximum(1), 80.0);
    EXPECT_EQ(counter(), before);
    EXPECT_FALSE(m_library.getIsChanged());
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, BlocksSplitWhereTheyAreInserted)
{
    // After a middle block: halfway to the next start, its colour stepping
    // towards the next block's.
    m_library.splitBlock(1, 2, 1);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 40.0, 55.0, 70.0, 100.0 }));
    EXPECT_EQ(m_library.getRed(1, 3, true), (0x20u + 0x30u) / 2);
    EXPECT_FALSE(m_library.getIsRamp(1, 3));
    EXPECT_TRUE(m_library.getIsChanged());

    // In front of the first: the old first block starts halfway along.
    m_library.splitBlock(1, 0, 1);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 20.0, 40.0, 55.0, 70.0, 100.0 }));

    // The last block splits evenly into several.
    m_library.setNumberOfBlocks(1, 7);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 20.0, 40.0, 55.0, 70.0, 80.0, 90.0, 100.0 }));

    // Several blocks only after the last; nothing changes on a refusal.
    const std::uint32_t before = counter();
    EXPECT_ZENT_THROW(m_library.splitBlock(1, 2, 2), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_ZENT_THROW(m_library.splitBlock(1, 8, 1), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_ZENT_THROW(m_library.splitBlock(1, 7, 0), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_EQ(m_library.getNumberOfBlocks(1), 7u);
    EXPECT_EQ(counter(), before);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, ASplitRampSharesItsColours)
{
    m_library.setColourMap(&ramps());
    m_library.splitBlock(1, 2, 1);
    // Block 2 ramps 0x40 to 0x60, the new block 3 from 0x60 to 0x80.
    EXPECT_EQ(m_library.getGreen(1, 2, false), 0x60u);
    EXPECT_EQ(m_library.getGreen(1, 3, true), 0x60u);
    EXPECT_EQ(m_library.getGreen(1, 3, false), 0x80u);
    EXPECT_TRUE(m_library.getIsRamp(1, 3));
    EXPECT_FALSE(m_library.getIsLinked(1, 3));
    // After a ramp first block, the new block is linked to it.
    m_library.splitBlock(1, 1, 1);
    EXPECT_TRUE(m_library.getIsLinked(1, 2));
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, RemovedBlocksLeaveTheScaleWhole)
{
    m_library.removeBlocks(1, 1, 1);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 70.0, 100.0 }));
    // The survivor is the block that started at 70, as its colour 0x30 shows; its start is pulled
    // down to the scale minimum so that it covers the whole scale.
    m_library.setNumberOfBlocks(1, 1);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 100.0 }));
    // The last block keeps its colour.
    EXPECT_EQ(m_library.getBlue(1, 1, true), 0x30u);
    // A map keeps at least one block between its two range blocks, so removing the only one and
    // asking for none are both refused.
    EXPECT_ZENT_THROW(m_library.removeBlocks(1, 1, 1), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_ZENT_THROW(m_library.setNumberOfBlocks(1, 0), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_EQ(m_library.getNumberOfBlocks(1), 1u);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, SmoothingLinksAndColoursFollowTheirNeighbours)
{
    m_library.setIsRamp(1, 2, true);
    EXPECT_TRUE(m_library.getIsLinked(1, 2));
    EXPECT_EQ(m_library.getRed(1, 2, true), 0x10u);
    EXPECT_ZENT_THROW(
        m_library.setIsLinked(1, 3, true), ZENTExceptionVQProgrammableColourLUTFactoryBadParametersForSetLink);
    // The first block has only the under-range block before it, so it becomes a ramp without a
    // link, and asking for a link is refused.
    m_library.setIsRamp(1, 1, true);
    EXPECT_FALSE(m_library.getIsLinked(1, 1));
    EXPECT_ZENT_THROW(
        m_library.setIsLinked(1, 1, true), ZENTExceptionVQProgrammableColourLUTFactoryBadParametersForSetLink);

    // An end colour feeds the linked next block's start.
    m_library.setGreen(1, 1, false, false, 0xAB);
    EXPECT_EQ(m_library.getGreen(1, 1, false), 0xABu);
    EXPECT_EQ(m_library.getGreen(1, 2, true), 0xABu);
    // A solid block takes it in both colours.
    m_library.setBlue(1, 3, false, true, 0x12);
    EXPECT_EQ(m_library.getBlue(1, 3, true), 0x12u);
    EXPECT_EQ(m_library.getBlue(1, 3, false), 0x12u);

    // Made solid again, a block takes its end colour and is unlinked.
    m_library.setIsRamp(1, 2, false);
    EXPECT_FALSE(m_library.getIsLinked(1, 2));
    EXPECT_EQ(m_library.getRed(1, 2, true), m_library.getRed(1, 2, false));

    // None of the next four calls changes anything: block 2 is already solid, starts at 40 and
    // ends at 70, and block 4 is the over-range block, where setting an end is ignored without an
    // exception.
    m_library.setIsChanged(false);
    const std::uint32_t before = counter();
    m_library.setIsRamp(1, 2, false);
    m_library.setBlockStart(1, 2, 40.0);
    m_library.setBlockEnd(1, 2, 70.0);
    m_library.setBlockEnd(1, 4, 5.0);
    EXPECT_FALSE(m_library.getIsChanged());
    EXPECT_EQ(counter(), before);
    // The end of a block is the start of the next one, so moving the end of block 2 to 75 moves
    // block 3. The end of block 3 is in turn the over-range start, 100.
    m_library.setBlockEnd(1, 2, 75.0);
    EXPECT_EQ(m_library.getBlockStart(1, 3), 75.0);
    EXPECT_EQ(m_library.getBlockEnd(1, 3), 100.0);
    EXPECT_TRUE(m_library.getIsChanged());
}

TEST_F(
    ZENTVQProgrammableColourLUTFactorySingletonEditing, EveryChannelWriteRaisesTheCounterButOnlyAChangeMarksTheLibrary)
{
    // Block 2 is solid grey 0x20.
    m_library.setIsChanged(false);
    const std::uint32_t before = counter();
    m_library.setRed(1, 2, true, true, 0x20);
    EXPECT_EQ(counter(), before + 1);
    EXPECT_FALSE(m_library.getIsChanged());

    // Pairs the setter and getter of one channel as member pointers, so the same checks run for
    // red, green and blue. The mask covers that channel's bits and is inverted to compare the
    // others.
    struct Case {
        void (Library::*set)(std::uint32_t, std::uint32_t, bool, bool, std::uint32_t);
        std::uint32_t (Library::*get)(std::uint32_t, std::uint32_t, bool) const;
        std::uint32_t mask;
    };
    const Case cases[] = {
        { &Library::setRed, &Library::getRed, 0xFF0000u },
        { &Library::setGreen, &Library::getGreen, 0x00FF00u },
        { &Library::setBlue, &Library::getBlue, 0x0000FFu },
    };
    for (const Case& c : cases) {
        m_library.setIsChanged(false);
        const std::uint32_t start = counter();
        // A copy, since the write below changes the block it is compared with. It is taken anew in
        // each round because the earlier rounds have already written their channels.
        const BlockInfo old = m_library.getColourMapData(1).blocks.getAt(2);
        (m_library.*c.set)(1, 2, true, false, 0x7E);
        EXPECT_EQ(counter(), start + 1);
        EXPECT_TRUE(m_library.getIsChanged());
        EXPECT_EQ((m_library.*c.get)(1, 2, true), 0x7Eu);
        // Only that channel of the start colour: the end colour and the
        // other channels are kept.
        const BlockInfo now = m_library.getColourMapData(1).blocks.getAt(2);
        EXPECT_EQ(now.startColour & ~c.mask, old.startColour & ~c.mask);
        EXPECT_EQ(now.endColour, old.endColour);
    }
    // A bad block changes nothing.
    const std::uint32_t last = counter();
    EXPECT_ZENT_THROW(m_library.setRed(1, 9, true, true, 1), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(counter(), last);
}

// The names the library refuses for a map, and those of its own making,
// which it never refuses.
TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, ANewNameMustBeANameNoOtherMapHasAndAFileName)
{
    using Fault = ZENTVQProgrammableColourLUTFactorySingleton::NameFault;
    m_library.newColourMap();
    m_library.duplicateColourMap(1);
    const ZENTString other = m_library.getColourMapName(2);
    struct Case {
        ZENTString name;
        Fault fault;
    };
    // Map 1 is the edited one: its own name is open to it, while the names of map 2 and the
    // default map are taken. A lone space counts as empty. The last three break the Windows rules
    // for file names, by reserved characters or a final full stop.
    const Case cases[] = {
        { m_library.getColourMapName(1), Fault::none },
        { ZENTString("Weld 2"), Fault::none },
        { other, Fault::taken },
        { m_library.getColourMapName(0), Fault::taken },
        { ZENTString(""), Fault::empty },
        { ZENTString(" "), Fault::empty },
        { ZENTString("a|b"), Fault::notAFileName },
        { ZENTString("a<b>"), Fault::notAFileName },
        { ZENTString("ends."), Fault::notAFileName },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_library.getNameFault(1, c.name), c.fault) << c.name.getLength();
    }
    // Every name the library made is the edited map's own or a free one.
    for (std::uint32_t m = 1; m < m_library.getNumberOfColourMaps(); ++m) {
        EXPECT_EQ(m_library.getNameFault(m, m_library.getColourMapName(m)), Fault::none);
    }
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, TwoCopiesOfRampAreNamedCRampAndC1Ramp)
{
    m_library.setColourMapName(1, ZENTString("Ramp"));
    m_library.duplicateColourMap(1);
    m_library.duplicateColourMap(1);
    ASSERT_EQ(m_library.getNumberOfColourMaps(), 4u);
    EXPECT_EQ(nameOf(m_library, 2), u"CRamp");
    EXPECT_EQ(nameOf(m_library, 3), u"C1Ramp");
}

// A map from 0 to 100 with one ramp from black to white.
class ZENTVQProgrammableColourLUTFactorySingletonEditingOneRamp
    : public ZENTVQProgrammableColourLUTFactorySingletonEditing {
protected:
    // The base class's SetUp is not called, so grey is absent and this map takes index 1, the one
    // counter() reads.
    void SetUp() override
    {
        ZENTCMapData map = ColourMapEditorRig::makeMap("ramp", 100.0, { 0.0 });
        map.blocks[1] = rampBlock(0xFF000000u, 0xFFFFFFFFu, 0.0);
        m_library.setColourMap(&map);
        m_library.setIsChanged(false);
    }
};

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditingOneRamp, TwoBlocksSplitTheRampHalfWay)
{
    const std::uint32_t before = counter();
    m_library.setNumberOfBlocks(1, 2);
    EXPECT_GT(counter(), before);
    EXPECT_TRUE(m_library.getIsChanged());
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 50.0, 100.0 }));
    EXPECT_TRUE(m_library.getIsRamp(1, 2));
    EXPECT_TRUE(m_library.getIsLinked(1, 2));
    const ZENTCMapData& map = m_library.getColourMapData(1);
    // Interpolated colours carry alpha 0.
    EXPECT_EQ(map.blocks.getAt(1).startColour, 0xFF000000u);
    EXPECT_EQ(map.blocks.getAt(1).endColour, 0x007F7F7Fu);
    EXPECT_EQ(map.blocks.getAt(2).startColour, 0x007F7F7Fu);
    // Half of 255 is 127.5, cut to 127 or 0x7F at the split. The end of the last part is
    // interpolated too, so white loses its alpha here, while the start of block 1 keeps the alpha
    // it was given.
    EXPECT_EQ(map.blocks.getAt(2).endColour, 0x00FFFFFFu);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditingOneRamp, ThreeBlocksStartAtThirds)
{
    m_library.setNumberOfBlocks(1, 3);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 100.0 / 3.0, 200.0 / 3.0, 100.0 }));
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditingOneRamp, ASolidBlockSplitsTowardsTheOverRangeColour)
{
    ZENTCMapData map = ColourMapEditorRig::makeMap("ramp", 100.0, { 0.0 });
    map.blocks[1] = BlockInfo { 0xFFFF0000u, 0xFFFF0000u, 0.0, false, false };
    // The last block has no ordinary block after it, so the split steps towards the over-range
    // block's start colour. Halfway from red to blue is 127 in both channels, hence 0x007F007F.
    map.blocks[2].startColour = 0xFF0000FFu;
    m_library.setColourMap(&map);
    m_library.setNumberOfBlocks(1, 2);
    const ZENTCMapData& data = m_library.getColourMapData(1);
    EXPECT_EQ(data.blocks.getAt(1).startColour, 0xFFFF0000u);
    EXPECT_FALSE(data.blocks.getAt(2).isRamp);
    EXPECT_EQ(data.blocks.getAt(2).startColour, 0x007F007Fu);
    EXPECT_EQ(data.blocks.getAt(2).endColour, 0x007F007Fu);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditingOneRamp, ASplitWithABadIndexLeavesTheMapAsItWas)
{
    // A copy, since a reference would show the map after the calls and compare it with itself.
    const ZENTCMapData before = m_library.getColourMapData(1);
    const std::uint32_t counterBefore = counter();
    // With one block, index 2 is already the over-range block. The next call fails on its count:
    // in front of the first block only one block can be inserted at a time.
    EXPECT_ZENT_THROW(m_library.splitBlock(1, 2, 1), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_ZENT_THROW(m_library.splitBlock(1, 0, 2), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    const ZENTCMapData& after = m_library.getColourMapData(1);
    EXPECT_EQ(after.numberOfBlocks, 1u);
    ASSERT_EQ(after.blocks.getSize(), 3u);
    for (std::uint32_t b = 0; b < 3; ++b) {
        EXPECT_EQ(after.blocks.getAt(b).startColour, before.blocks.getAt(b).startColour);
        EXPECT_EQ(after.blocks.getAt(b).start, before.blocks.getAt(b).start);
    }
    EXPECT_EQ(counter(), counterBefore);
    EXPECT_FALSE(m_library.getIsChanged());
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, TheBlockCountLimitIsTheMapsFlag)
{
    EXPECT_TRUE(m_library.getIsBlockCountLimited(0));
    ZENTCMapData map = ColourMapEditorRig::makeMap("free", 100.0, { 0.0 });
    map.isBlockCountLimited = false;
    // The name is new to the library, so the map is appended as map 2. The flag belongs to each
    // map: the default map and grey stay limited.
    m_library.setColourMap(&map);
    EXPECT_FALSE(m_library.getIsBlockCountLimited(2));
    EXPECT_TRUE(m_library.getIsBlockCountLimited(1));
    EXPECT_ZENT_THROW(m_library.getIsBlockCountLimited(3), ZENTExceptionSequenceInvalidIndex);
}

} // namespace
