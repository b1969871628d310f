// The colour-map editor's selection: the entry list of a map, choosing a
// block's colour through the block selector, and the map selector's list.
#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ColourMapEditorRig.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CMapEditTest;

// Map 1: block 1 solid, block 2 a ramp, block 3 a ramp linked to block 2.
class ZENTVQCMapEditSelectedBlockInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZENTCMapData map = ColourMapEditorRig::makeMap("mixed", 100.0, { 0.0, 40.0, 70.0 }, true);
        map.blocks[1].isRamp = false;
        map.blocks[3].isLinked = true;
        m_rig.library().setColourMap(&map);
        info().selectColourMap(1);
    }

    ::ZENTVQCMapEditSelectedBlockInfo& info() { return m_rig.info(); }
    std::uint32_t selector() const { return m_rig.stored(blockSelector).getUnsignedLong(); }

    ColourMapEditorRig m_rig;
};

TEST_F(ZENTVQCMapEditSelectedBlockInfo, ALinkedRampHasNoStartEntry)
{
    ASSERT_EQ(info().getNumberOfEntries(), 6u);
    const std::vector<std::uint32_t> blocks = { 0, 1, 2, 2, 3, 4 };
    const std::vector<bool> starts = { false, false, true, false, false, false };
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(info().getEntryBlock(i), blocks[i]) << i;
        EXPECT_EQ(info().getEntryIsStart(i), starts[i]) << i;
    }
    EXPECT_ZENT_THROW(info().getEntryBlock(6), ZENTExceptionSequenceInvalidIndex);
    // The block selector's texts, numbered after their blocks.
    const std::vector<std::u16string> texts
        = { u"Under range", u"Solid 1", u"Start 2", u"End 2", u"End 3", u"Over range" };
    ASSERT_EQ(info().getEntryTexts().getSize(), 6u);
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(std::u16string(info().getEntryTexts().getAt(i).getWideString()), texts[i]) << i;
    }
    // Selected from the first block, the selector's maximum the last entry.
    EXPECT_EQ(info().getSelectedBlock(), 1u);
    EXPECT_TRUE(info().getIsSolid());
    EXPECT_EQ(m_rig.stored(blockSelectorMaximum).getUnsignedLong(), 5u);
}

TEST_F(ZENTVQCMapEditSelectedBlockInfo, ABlockIsChosenThroughItsEntry)
{
    info().selectBlock(2, true);
    EXPECT_EQ(selector(), 2u);
    info().selectBlock(2, false);
    EXPECT_EQ(selector(), 3u);
    // The start of linked block 3 is block 2's end colour.
    info().selectBlock(3, true);
    EXPECT_EQ(selector(), 3u);
    info().selectBlock(3, false);
    EXPECT_EQ(selector(), 4u);
    // Beyond the over-range block means the last ramp block.
    info().selectBlock(8, false);
    EXPECT_EQ(selector(), 4u);

    info().selectListEntry(2);
    EXPECT_EQ(info().getSelectedBlock(), 2u);
    EXPECT_TRUE(info().getIsStart());
    EXPECT_FALSE(info().getIsSolid());
    EXPECT_EQ(info().getBlockStart(::ZENTVQCMapEditSelectedBlockInfo::selectedBlockArgument), 40.0);
    EXPECT_EQ(info().getNextBlock(), 2u);
    EXPECT_TRUE(info().getIsNextBlockLinked());
    info().selectListEntry(4);
    EXPECT_EQ(info().getNextBlock(), 0u);
    EXPECT_FALSE(info().getIsNextBlockLinked());
}

TEST_F(ZENTVQCMapEditSelectedBlockInfo, TheMapListLeavesOutTheDefaultMapAndMapsForNeitherMetric)
{
    m_rig.addMapsUpTo(4);
    ZENTCMapData neither = m_rig.library().getColourMapData(2);
    neither.isAmplitude = false;
    neither.isTimeOfFlight = false;
    m_rig.library().setColourMap(&neither);
    info().refreshColourMapNames();
    ASSERT_EQ(info().getNameCount(), 2u);
    EXPECT_EQ(info().getMapIndexAtPosition(0), 1u);
    EXPECT_EQ(info().getMapIndexAtPosition(1), 3u);
    EXPECT_EQ(info().getNamePosition(3), 1u);
    EXPECT_ZENT_THROW(info().getNamePosition(2), ZENTExceptionVQCMapNameStringsIndexNotFound);
    EXPECT_ZENT_THROW(info().getMapIndexAtPosition(2), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQCMapEditSelectedBlockInfo, AMapTheLibraryLacksLeavesTheSelection)
{
    EXPECT_ZENT_THROW(info().selectColourMap(9), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(info().getColourMapIndex(), 1u);
    EXPECT_EQ(info().getNumberOfBlocks(), 3u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
