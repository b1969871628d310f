/*
 * Checks the gate settings: a run of general entries from 2593 to 2612, followed by eight gates
 * with thirteen entries each. An entry of gate g lies at 2613 + 13 * g plus its position within
 * the gate. The tests use both literal indices and gateSettingIndex, so the layout and the helper
 * check each other. Gate 0 has definitions of its own, and the remaining gates follow a pattern in
 * their starts and thresholds.
 */
#include "CatalogueTestMaster.h"
#include "ZENTVQGatesSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

using GatesSettings = CatalogueTest;
using ZENTVQGatesSettings::GateSetting;
using ZENTVQGatesSettings::gateSettingIndex;

TEST_F(GatesSettings, TheStartAndThresholdOfGateFiveHaveTheirDefaults)
{
    // Gate 5 begins at 2613 + 13 * 5 = 2678. Start is three entries further at 2681 and the
    // threshold five further at 2683.
    EXPECT_EQ(indexOf("Gates.Start05"), 2681);
    EXPECT_EQ(indexOf("Gates.IsActive05"), 2678);
    expectTelling({ 2681, u"Start05", u32, 6, 648, 0, 31998 });
    EXPECT_EQ(indexOf("Gates.Threshold05"), 2683);
    // The comparison allows a few units in the last place, since 0.45 may differ minutely from the
    // literal if it comes from a sum. expectTelling compares exactly and would not allow that.
    EXPECT_DOUBLE_EQ(value(2683).getDouble(), 0.45);
    EXPECT_EQ(value(2683).getUnit(), 21);
    // The gates state holds them in its own block.
    EXPECT_EQ(m_gates.getSetting(2681).getUnsignedLong(), 648u);
    EXPECT_DOUBLE_EQ(m_gates.getSetting(2683).getDouble(), 0.45);
}

TEST_F(GatesSettings, TheFirstThreeGatesStartActive)
{
    for (std::int32_t g = 0; g < ZENTVQGatesSettings::gateCount; ++g) {
        SCOPED_TRACE(g);
        const std::int32_t index = gateSettingIndex(g, GateSetting::isActive);
        EXPECT_EQ(value(index).getType(), flag);
        // Gates 0, 1 and 2 start active and gates 3 to 7 inactive.
        EXPECT_EQ(value(index).getBool(), g <= 2);
    }
    // Literal indices on both sides of the change, independent of the helper: gate 2 is at 2613 +
    // 26 = 2639 and gate 3 at 2652.
    EXPECT_FALSE(value(2652).getBool());
    EXPECT_TRUE(value(2639).getBool());
    EXPECT_EQ(fullNameOf(2652), u"Gates.IsActive03");
    EXPECT_EQ(fullNameOf(2639), u"Gates.IsActive02");
}

TEST_F(GatesSettings, TheEndOfTheLastGateIsSignedAndItsEndByNamesAGateOrNone)
{
    // End may be negative, so it is signed, unlike Start with its range from 0. EndBy accepts the
    // gates 0 to 7 and uses 8 for none, which is also its default.
    expectTelling({ 2716, u"End07", s32, 39, 0, -31998, 31998 });
    expectTelling({ 2715, u"EndBy07", u32, 1, 8, 0, 8 });
    EXPECT_EQ(indexOf("Gates.End07"), 2716);
    EXPECT_EQ(indexOf("Gates.EndBy07"), 2715);
}

TEST_F(GatesSettings, EveryGateHasItsOwnEndAndEndByNames)
{
    std::set<std::u16string> names;
    for (std::int32_t g = 0; g < ZENTVQGatesSettings::gateCount; ++g) {
        for (GateSetting setting : { GateSetting::end, GateSetting::endBy }) {
            const std::int32_t index = gateSettingIndex(g, setting);
            const std::u16string fullName = fullNameOf(index);
            EXPECT_TRUE(names.insert(fullName).second) << index;
            // The name must lead back to the index it came from. The narrow copy is enough because
            // these names are plain ASCII, and the temporary string lives until the call has
            // finished.
            EXPECT_EQ(indexOf(std::string(fullName.begin(), fullName.end()).c_str()), index);
        }
    }
    // Eight gates with two names each give 16; a smaller number would mean that two gates share a
    // name.
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(names.count(u"Gates.End00"), 1u);
    EXPECT_EQ(names.count(u"Gates.EndBy07"), 1u);
}

TEST_F(GatesSettings, TheInterfaceGateDiffersFromTheOthers)
{
    // Gate 0 is listed in full, from 2613 to 2625, and the others by samples. Starts grow by 128
    // from gate 1 on: 136 + 6 * 128 = 904 for gate 7. Since the width of gate 1 is also 128, it
    // ends at 264, where gate 2 would start by the same step.
    const Telling cases[] = {
        { 2613, u"IsActive00", flag, 1, 1, 0, 0 },
        { 2614, u"Velocity00", real, 9, 2900, 500, 15000 },
        { 2615, u"TriggeredByIndex00", u32, 1, 8, 0, 8 },
        { 2616, u"Start00", u32, 6, 8, 0, 31998 },
        { 2617, u"Width00", u32, 6, 300, 2, 31998 },
        { 2618, u"Threshold00", real, 21, 0.15, 0, 1 },
        { 2619, u"Polarity00", u32, 1, 1, 0, 2 },
        // Fixed: minimum and maximum agree.
        { 2620, u"AmplitudePeak00", u32, 1, 1, 1, 1 },
        { 2621, u"DepthPeak00", u32, 1, 1, 1, 1 },
        { 2622, u"DepthFeature00", u32, 1, 0, 0, 0 },
        { 2623, u"EdgeLevel00", u32, 1, 0, 0, 1 },
        { 2624, u"EndBy00", u32, 1, 8, 0, 8 },
        { 2625, u"End00", s32, 39, 0, -31998, 31998 },
        // Gate 1.
        { 2626, u"IsActive01", flag, 1, 1, 0, 0 },
        { 2629, u"Start01", u32, 6, 136, 0, 31998 },
        { 2630, u"Width01", u32, 6, 128, 2, 31998 },
        { 2633, u"AmplitudePeak01", u32, 1, 0, 0, 15 },
        { 2634, u"DepthPeak01", u32, 1, 0, 0, 15 },
        { 2635, u"DepthFeature01", u32, 1, 0, 0, 2 },
        // Gate 7.
        { 2704, u"IsActive07", flag, 1, 0, 0, 0 },
        { 2707, u"Start07", u32, 6, 904, 0, 31998 },
    };
    expectTellings(cases);
    // The thresholds rise by 0.05 a gate from 0.25 at gate 1, which gives 0.55 at gate 7. They are
    // checked here with a tolerance and therefore left out of the exact table.
    EXPECT_DOUBLE_EQ(value(2631).getDouble(), 0.25);
    EXPECT_DOUBLE_EQ(value(2709).getDouble(), 0.55);
}

TEST_F(GatesSettings, TheGeneralEntriesHoldTheirOwnAndCopiedDefinitions)
{
    // DeactGateIndex starts at the largest 32-bit value, which is also its maximum, so it must not
    // be used as a gate number without a check.
    const Telling cases[] = {
        { 2593, u"ActiveIndex", u32, 1, 0, 0, 7 },
        { 2594, u"DitchAScanData", flag, 1, 0, 0, 0 },
        { 2595, u"ApplicationState", s32, 1, 0, 0, 3 },
        { 2596, u"VWGActive", flag, 1, 0, 0, 0 },
        { 2597, u"LockAllVelocityToAScan", flag, 1, 1, 0, 0 },
        { 2598, u"EnableAutoSwGate", flag, 1, 1, 0, 0 },
        { 2599, u"ZENTVQSIGatesSoftwareGateNow", flag, 28, 0, 0, 0 },
        { 2600, u"DefaultMaterialVelocity", real, 9, 2900, 500, 15000 },
        { 2601, u"SampleFrequency", real, 4, 100, 40, 100 },
        { 2602, u"Delay", u32, 6, 0, 0, 2097151 },
        { 2603, u"Rectification", u32, 1, 0, 0, 3 },
        { 2604, u"Range", u32, 6, 1800, 2, 32000 },
        { 2605, u"ViewIndex", u32, 1, 0, 0, 3 },
        { 2606, u"SuggestAllInProgress", flag, 28, 0, 0, 0 },
        { 2607, u"ScheduleReGate", flag, 28, 0, 0, 0 },
        { 2609, u"LockToTrigger", flag, 1, 0, 0, 0 },
        { 2610, u"MaxPeakOverwrite", flag, 1, 1, 0, 0 },
        { 2611, u"DeactGateIndex", u32, 1, 4294967295.0, 0, 4294967295.0 },
        { 2612, u"RegateCount", u32, 1, 0, 0, 4294967295.0 },
    };
    expectTellings(cases);
    // This entry holds a value of another kind and has no numeric bounds, so it is missing from
    // the table and checked by kind in both the master and the state.
    EXPECT_EQ(indexOf("Gates.SoftwareGating"), 2608);
    EXPECT_EQ(value(2608).getKind(), 5);
    EXPECT_EQ(m_gates.getSetting(2608).getKind(), 5);
}

} // namespace
