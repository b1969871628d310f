/*
 * Checks the A-scan and B-scan settings against hand-written expected rows, in the master and, for
 * a few settings, in the states' own blocks. Both suite names alias one fixture, CatalogueTest,
 * and GoogleTest builds a fresh one for each test. A row starts with index and name and ends with
 * default, minimum and maximum. Two settings that hold references are checked on their own at the
 * end.
 */
#include "CatalogueTestMaster.h"
#include "ZENTTestThrow.h"
#include "ZENTVQAScanSettings.h"
#include "ZENTVQBScanSettings.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

using AScanSettings = CatalogueTest;
using BScanSettings = CatalogueTest;

TEST_F(AScanSettings, GainHasTheSharedGainsDefinition)
{
    EXPECT_EQ(indexOf("AScan.Gain"), 2433);
    expectTelling({ 2433, u"Gain", real, 10, 50, 0, 80 });
    // In the A-scan state's own block, with the bounds a third further on.
    EXPECT_EQ(m_aScan.getSetting(2433).getDouble(), 50.0);
    // The value third of the block runs from 2431 to 2446, which is 16 settings, so the minimum of
    // 2433 is at 2449 and its maximum at 2465.
    EXPECT_EQ(m_aScan.getSetting(2433 + 16).getDouble(), 0.0);
    EXPECT_EQ(m_aScan.getSetting(2433 + 32).getDouble(), 80.0);
}

TEST_F(AScanSettings, TheBlockHoldsItsCopiesAndOwnEntries)
{
    // Index 2433 is left out because the gain test above covers it; the other rows run without a
    // gap to 2446, the last value of the block.
    const Telling cases[] = {
        { 2431, u"OnlineState", flag, 1, 0, 0, 0 },
        { 2432, u"ApplicationState", s32, 1, 0, 0, 3 },
        { 2434, u"Range", u32, 6, 1800, 2, 32000 },
        { 2435, u"DefaultMaterialVelocity", real, 9, 2900, 500, 15000 },
        { 2436, u"Delay", u32, 6, 0, 0, 2097151 },
        { 2437, u"Rectification", u32, 1, 0, 0, 3 },
        { 2438, u"RepetitionRate", u32, 2, 10000, 500, 50000 },
        { 2439, u"SampleFrequency", real, 4, 100, 40, 100 },
        { 2440, u"ProbeDelay", u32, 6, 2666, 0, 100000 },
        { 2441, u"ViewIndex", u32, 1, 0, 0, 3 },
        { 2442, u"Step", real, 10, 1, 1, 14 },
        { 2443, u"AScanIndex", u32, 1, 32, 0, 128 },
        { 2444, u"BScanIndex", u32, 44, 0, 0, 150000 },
        { 2445, u"Extrema", flag, 1, 0, 0, 0 },
        { 2446, u"SuggestAllInProgress", flag, 28, 0, 0, 0 },
    };
    expectTellings(cases);
    // OnlineState keeps the maximum of its Shared source.
    EXPECT_EQ(maximum(2431).getBool(), maximum(170).getBool());
    EXPECT_EQ(indexOf("AScan.ProbeDelay"), 2440);
    EXPECT_EQ(indexOf("AScan.Extrema"), 2445);
}

TEST_F(BScanSettings, TheCopyOfPanVSharesItsNameAndTheFullNameFindsTheLowerIndex)
{
    EXPECT_EQ(fullNameOf(2487), u"BScan.PanV");
    EXPECT_EQ(fullNameOf(2488), u"BScan.PanV");
    // Two settings share this full name, so lookup by name reaches only the lower index, the
    // integer at 2487. The real-valued PanV at 2488 has to be reached by its index.
    EXPECT_EQ(indexOf("BScan.PanV"), 2487);
    EXPECT_EQ(fullNameOf(2490), u"BScan.Zoom");
    EXPECT_EQ(indexOf("BScan.Zoom"), 2489);
    expectTelling({ 2487, u"PanV", u32, 45, 0, 0, 18750 });
    expectTelling({ 2488, u"PanV", real, 7, 0, 0, 15 });
}

TEST_F(BScanSettings, ItsZoomAndTheCopyOfTheCScanZoomDifferOnlyInTheirDefaults)
{
    expectTelling({ 2489, u"Zoom", u64, 17, 65536, 256, 1048576 });
    expectTelling({ 2490, u"Zoom", u64, 17, 52428, 256, 1048576 });
    // These read the B-scan state rather than the master, so they show that each default reached
    // its own slot there.
    EXPECT_EQ(m_bScan.getSetting(2489).getUnsignedInt64(), 65536u);
    EXPECT_EQ(m_bScan.getSetting(2490).getUnsignedInt64(), 52428u);
}

TEST_F(BScanSettings, TheMastersBlockHoldsTwoPanVAndTwoZoomAndOtherwiseUniqueNames)
{
    std::map<std::u16string, int> names;
    for (std::int32_t index = ZENTVQBScanSettings::firstIndex; index <= ZENTVQBScanSettings::lastIndex; ++index) {
        // Stops the test at the first entry that carries another index, since names counted after
        // that could belong to the wrong settings.
        ASSERT_EQ(value(index).getSettingIndex(), index);
        ++names[nameOf(index)];
    }
    for (const auto& [name, times] : names) {
        // The two shared names must occur exactly twice, so a third PanV fails just as a second
        // Gain does.
        const bool twice = name == u"PanV" || name == u"Zoom";
        EXPECT_EQ(times, twice ? 2 : 1) << std::string(name.begin(), name.end());
    }
}

TEST_F(BScanSettings, TellingSettingsHaveTheirDefaultsAndBounds)
{
    // The largest unsigned 32-bit number, 2^32 - 1, which a double holds exactly; EndCoord has it
    // as both default and maximum.
    const double all = 4294967295.0;
    // Of the indices left out, 2487 to 2490 have tests of their own above, while 2498 and 2509
    // hold references and are checked below.
    const Telling cases[] = {
        { 2479, u"OnlineState", flag, 1, 0, 0, 0 },
        { 2481, u"Gain", real, 10, 50, 0, 80 },
        { 2482, u"Range", u32, 6, 1800, 2, 32000 },
        { 2483, u"ViewIndex", u32, 1, 0, 0, 3 },
        { 2484, u"Normalise", flag, 1, 0, 0, 0 },
        { 2485, u"BScanIndex", u32, 44, 0, 0, 150000 },
        { 2486, u"PanU", u32, 6, 0, 0, 32000 },
        { 2491, u"AspectRatio", u32, 1, 4, 1, 256 },
        { 2492, u"VerticalHorizontal", u32, 1, 1, 0, 1 },
        { 2493, u"FlattenInterface", flag, 1, 0, 0, 0 },
        { 2494, u"BScanViewMode", u32, 1, 2, 0, 3 },
        { 2495, u"ColourMapView", u32, 1, 0, 0, 5 },
        { 2496, u"AutoSetColourMap", s32, 1, -1, -1, 99 },
        { 2497, u"CreateHistogram", s32, 1, -1, -1, 99 },
        { 2499, u"CMOScheme00", u32, 1, 1, 0, all },
        { 2500, u"CMOLowThreshold00", real, 20, 0, -1000, 1000 },
        { 2501, u"CMOHighThreshold00", real, 20, 100, -1000, 1000 },
        { 2502, u"CMOZoom00", real, 18, 1, 0.1, 100 },
        { 2503, u"CMOReversedThreshold00", flag, 1, 0, 0, 0 },
        { 2504, u"CMOMeanCoord00", s32, 1, 32768, -1073741824, 1073741824 },
        { 2505, u"SuggestAllInProgress", flag, 28, 0, 0, 0 },
        { 2506, u"AScanIndex", u32, 1, 32, 0, 128 },
        { 2507, u"LockToTrigger", flag, 1, 0, 0, 0 },
        { 2508, u"LockToTriggerGateIndex", u32, 1, 0, 0, 7 },
        { 2510, u"FocusDataMinAmp", real, 20, 0, 0, 100 },
        { 2511, u"FocusDataMaxAmp", real, 20, 100, 0, 100 },
        { 2512, u"FocusDataMinToF", real, 8, 0, -100, 100 },
        { 2513, u"FocusDataMaxToF", real, 8, 10, -100, 100 },
        { 2514, u"IsArbitraryMode", flag, 1, 0, 0, 0 },
        { 2515, u"StartCoord", u32, 1, 0, 0, all },
        { 2516, u"EndCoord", u32, 1, all, 0, all },
    };
    expectTellings(cases);
    for (std::int32_t index : { 2498, 2509 }) {
        EXPECT_EQ(value(index).getKind(), index == 2498 ? 10 : 12) << index;
        EXPECT_EQ(value(index).getUnit(), 1) << index;
    }
    // getKind12 throws unless the tag is 6 and the kind 12, so a null result proves both as well
    // as that no table is referred to yet.
    EXPECT_EQ(value(2509).getKind12(), nullptr);
    EXPECT_EQ(nameOf(2509), u"pLUT");
}

} // namespace
