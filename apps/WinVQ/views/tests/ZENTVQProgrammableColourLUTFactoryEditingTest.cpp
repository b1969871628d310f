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
    void SetUp() override
    {
        const ZENTCMapData grey = ColourMapEditorRig::makeMap("grey", 100.0, { 0.0, 40.0, 70.0 });
        m_library.setColourMap(&grey);
        m_library.setIsChanged(false);
    }

    std::uint32_t counter() const { return m_library.getColourMapData(1).changeCounter; }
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
    const std::uint32_t before = counter();
    m_library.setColourMapName(1, ZENTString("grey"));
    EXPECT_FALSE(m_library.getIsChanged());
    EXPECT_EQ(counter(), before);
    m_library.setColourMapName(1, ZENTString("ash"));
    EXPECT_TRUE(m_library.getIsChanged());
    EXPECT_EQ(counter(), before + 1);

    m_library.copyColourMap(1);
    m_library.copyColourMap(1);
    m_library.copyColourMap(2);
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
    m_library.setScaleMinimum(1, 10.0);
    EXPECT_EQ(m_library.getScaleMinimum(1), 10.0);
    EXPECT_EQ(m_library.getScaleMaximum(1), 110.0);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 10.0, 50.0, 80.0, 110.0 }));
    // Lowered, only the first block follows.
    m_library.setScaleMinimum(1, 5.0);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 5.0, 50.0, 80.0, 110.0 }));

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
    m_library.insertBlocks(1, 2, 1);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 40.0, 55.0, 70.0, 100.0 }));
    EXPECT_EQ(m_library.getBlockColourComponent(1, 3, true, 16), (0x20u + 0x30u) / 2);
    EXPECT_FALSE(m_library.getIsSmooth(1, 3));
    EXPECT_TRUE(m_library.getIsChanged());

    // In front of the first: the old first block starts halfway along.
    m_library.insertBlocks(1, 0, 1);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 20.0, 40.0, 55.0, 70.0, 100.0 }));

    // The last block splits evenly into several.
    m_library.setNumberOfBlocks(1, 7);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 20.0, 40.0, 55.0, 70.0, 80.0, 90.0, 100.0 }));

    // Several blocks only after the last; nothing changes on a refusal.
    const std::uint32_t before = counter();
    EXPECT_ZENT_THROW(m_library.insertBlocks(1, 2, 2), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_ZENT_THROW(m_library.insertBlocks(1, 8, 1), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_ZENT_THROW(m_library.insertBlocks(1, 7, 0), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_EQ(m_library.getNumberOfBlocks(1), 7u);
    EXPECT_EQ(counter(), before);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, ASplitRampSharesItsColours)
{
    m_library.setColourMap(&ramps());
    m_library.insertBlocks(1, 2, 1);
    // Block 2 ramps 0x40 to 0x60, the new block 3 from 0x60 to 0x80.
    EXPECT_EQ(m_library.getBlockColourComponent(1, 2, false, 8), 0x60u);
    EXPECT_EQ(m_library.getBlockColourComponent(1, 3, true, 8), 0x60u);
    EXPECT_EQ(m_library.getBlockColourComponent(1, 3, false, 8), 0x80u);
    EXPECT_TRUE(m_library.getIsSmooth(1, 3));
    EXPECT_FALSE(m_library.getIsLinked(1, 3));
    // After a ramp first block, the new block is linked to it.
    m_library.insertBlocks(1, 1, 1);
    EXPECT_TRUE(m_library.getIsLinked(1, 2));
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, RemovedBlocksLeaveTheScaleWhole)
{
    m_library.removeBlocks(1, 1, 1);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 70.0, 100.0 }));
    m_library.setNumberOfBlocks(1, 1);
    EXPECT_EQ(startsOf(m_library, 1), (std::vector<double> { 0.0, 0.0, 100.0 }));
    // The last block keeps its colour.
    EXPECT_EQ(m_library.getBlockColourComponent(1, 1, true, 0), 0x30u);
    EXPECT_ZENT_THROW(m_library.removeBlocks(1, 1, 1), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_ZENT_THROW(m_library.setNumberOfBlocks(1, 0), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    EXPECT_EQ(m_library.getNumberOfBlocks(1), 1u);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonEditing, SmoothingLinksAndColoursFollowTheirNeighbours)
{
    m_library.setIsSmooth(1, 2, true);
    EXPECT_TRUE(m_library.getIsLinked(1, 2));
    EXPECT_EQ(m_library.getBlockColourComponent(1, 2, true, 16), 0x10u);
    EXPECT_ZENT_THROW(
        m_library.setIsLinked(1, 3, true), ZENTExceptionVQProgrammableColourLUTFactoryBadParametersForSetLink);
    m_library.setIsSmooth(1, 1, true);
    EXPECT_FALSE(m_library.getIsLinked(1, 1));
    EXPECT_ZENT_THROW(
        m_library.setIsLinked(1, 1, true), ZENTExceptionVQProgrammableColourLUTFactoryBadParametersForSetLink);

    // An end colour feeds the linked next block's start.
    m_library.setBlockColourComponent(1, 1, false, false, 0xAB, 8);
    EXPECT_EQ(m_library.getBlockColourComponent(1, 1, false, 8), 0xABu);
    EXPECT_EQ(m_library.getBlockColourComponent(1, 2, true, 8), 0xABu);
    // A solid block takes it in both colours.
    m_library.setBlockColourComponent(1, 3, false, true, 0x12, 0);
    EXPECT_EQ(m_library.getBlockColourComponent(1, 3, true, 0), 0x12u);
    EXPECT_EQ(m_library.getBlockColourComponent(1, 3, false, 0), 0x12u);

    // Made solid again, a block takes its end colour and is unlinked.
    m_library.setIsSmooth(1, 2, false);
    EXPECT_FALSE(m_library.getIsLinked(1, 2));
    EXPECT_EQ(m_library.getBlockColourComponent(1, 2, true, 16), m_library.getBlockColourComponent(1, 2, false, 16));

    m_library.setIsChanged(false);
    const std::uint32_t before = counter();
    m_library.setBlockColourComponent(1, 3, false, true, 0x12, 0);
    m_library.setIsSmooth(1, 2, false);
    m_library.setBlockStart(1, 2, 40.0);
    m_library.setBlockEnd(1, 2, 70.0);
    m_library.setBlockEnd(1, 4, 5.0);
    EXPECT_FALSE(m_library.getIsChanged());
    EXPECT_EQ(counter(), before);
    m_library.setBlockEnd(1, 2, 75.0);
    EXPECT_EQ(m_library.getBlockStart(1, 3), 75.0);
    EXPECT_EQ(m_library.getBlockEnd(1, 3), 100.0);
    EXPECT_TRUE(m_library.getIsChanged());
}

} // namespace
