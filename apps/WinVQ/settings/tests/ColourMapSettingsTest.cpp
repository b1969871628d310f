/*
 * Checks the colour-map entries from 68014 on and the 99 option sets that fill the block to its
 * last value. The fixed entries are compared with literal rows. The option sets are copies of
 * shared settings, so they are compared with their sources in the same master.
 */
#include "CatalogueTestMaster.h"
#include "ZENTVQColourMapSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ColourMapSettings = CatalogueTest;

TEST_F(ColourMapSettings, TheOptionSetsRunToTheLastValueOfTheBlock)
{
    // Six entries a set: set 98 starts at 68062 + 98 * 6 = 68650 and ends five later at 68655.
    // That must be the last value of the block, so a longer set or one more set would not fit.
    EXPECT_EQ(indexOf("ColourMap.CMOScheme00"), 68062);
    EXPECT_EQ(indexOf("ColourMap.CMOScheme98"), 68650);
    EXPECT_EQ(indexOf("ColourMap.CMOMeanCoord98"), 68655);
    EXPECT_EQ(68655, ZENTVQColourMapState::block.getLastValueIndex());
    // The last one is held by the colour-map state too.
    EXPECT_EQ(m_colourMap.getSetting(68655).getSettingIndex(), 68655);
}

TEST_F(ColourMapSettings, OptionSetsKeepTheUnitsAndBoundsOfTheirSharedSources)
{
    EXPECT_EQ(indexOf("ColourMap.CMOLowThreshold02"), 68075);
    // The default is read from the shared source instead of being written out, so it follows a
    // change there, while unit and bounds are fixed here. The source is 68075 - 68062 + 187 = 200.
    expectTelling({ 68075, u"CMOLowThreshold02", real, 8, number(value(200)), -100, 100 });
    EXPECT_EQ(indexOf("ColourMap.CMOHighThreshold01"), 68070);
    EXPECT_EQ(value(68070).getUnit(), 20);
    EXPECT_EQ(number(value(68070)), 200.0);
    // Every copy holds the definition of Shared 187 + (index - 68062).
    for (std::int32_t index = 68062; index <= 68655; ++index) {
        const std::int32_t source = index - 68062 + 187;
        ASSERT_EQ(nameOf(index), nameOf(source)) << index;
        ASSERT_EQ(value(index).getUnit(), value(source).getUnit()) << index;
        ASSERT_EQ(number(maximum(index)), number(maximum(source))) << index;
    }
}

TEST_F(ColourMapSettings, PanAndActiveIndexHaveTheirRangesAndStarts)
{
    expectTelling({ 68020, u"Pan", real, 40, 50, -10000, 10000 });
    expectTelling({ 68014, u"ActiveIndex", u32, 1, 0, 0, 99 });
    EXPECT_EQ(indexOf("ColourMap.Pan"), 68020);
    EXPECT_EQ(indexOf("ColourMap.ActiveIndex"), 68014);
}

TEST_F(ColourMapSettings, TheFixedEntriesHoldTheirOwnAndCopiedDefinitions)
{
    // AutoSetColourMap and CreateHistogram are signed because they start at -1, below the first
    // index 0. The two amplitude entries start at opposite ends of their range, 0 and 100.
    const Telling cases[] = {
        { 68015, u"ColourMapView", u32, 1, 0, 0, 5 },
        { 68016, u"AutoSetColourMap", s32, 1, -1, -1, 99 },
        { 68017, u"ApplicationState", s32, 1, 0, 0, 3 },
        { 68018, u"CreateHistogram", s32, 1, -1, -1, 99 },
        { 68019, u"AutoSetButton", flag, 28, 0, 0, 0 },
        { 68021, u"SuggestAllInProgress", flag, 28, 0, 0, 0 },
        { 68022, u"CMSchemeIdx", u32, 1, 0, 0, 1 },
        { 68023, u"DelCMap", u32, 36, 0, 0, 4294967295.0 },
        { 68025, u"ViewIndex", u32, 1, 0, 0, 3 },
        { 68027, u"FocusDataMinAmp", real, 20, 0, 0, 100 },
        { 68028, u"FocusDataMaxAmp", real, 20, 100, 0, 100 },
        { 68029, u"FocusDataMinToF", real, 8, 0, -100, 100 },
        { 68030, u"FocusDataMaxToF", real, 8, 10, -100, 100 },
        { 68032, u"ZoomImageScanControlSideSampleLength", u32, 1, 0, 0, 512 },
    };
    expectTellings(cases);
    // Reference entries have no numeric default, so their kind and name are checked here instead
    // of in the table.
    EXPECT_EQ(value(68024).getKind(), 10);
    EXPECT_EQ(nameOf(68024), u"CMSCP");
    EXPECT_EQ(value(68026).getKind(), 12);
    EXPECT_EQ(nameOf(68026), u"pLUT");
    EXPECT_EQ(value(68031).getKind(), 0);
    EXPECT_EQ(nameOf(68031), u"ZoomImageScanControlParameters");
}

} // namespace
