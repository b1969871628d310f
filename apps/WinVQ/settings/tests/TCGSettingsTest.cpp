/*
 * Checks the TCG definitions by name, index, unit and bounds. Indices 23947 to 23962 hold the
 * fixed entries, and from 23963 each point adds a depth and a gain change next to each other. One
 * test instead commits a value to the TCG state and reads back what it stored.
 */
#include "CatalogueTestMaster.h"
#include "ZENTVQTCGSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using TCGSettings = CatalogueTest;

TEST_F(TCGSettings, TheLastPointTakesADepthUpToSixMetresAndAGainChangeOfEightyDecibels)
{
    EXPECT_EQ(indexOf("TCG.Depth15"), 23993);
    EXPECT_EQ(indexOf("TCG.Delta Gain15"), 23994);
    expectTelling({ 23993, u"Depth15", real, 7, 0, 0, 6 });
    expectTelling({ 23994, u"Delta Gain15", real, 10, 0, -80, 80 });
}

TEST_F(TCGSettings, EveryPointHasADepthAndAGainChangeSideBySide)
{
    for (std::int32_t k = 0; k < ZENTVQTCGSettings::pointCount; ++k) {
        SCOPED_TRACE(k);
        std::string number = std::to_string(k);
        // Pads to two digits, so 7 becomes "07". The count is unsigned, so a point number of three
        // digits would wrap it and make insert throw.
        number.insert(0, 2 - number.size(), '0');
        const std::int32_t depth = 23963 + 2 * k;
        EXPECT_EQ(indexOf(("TCG.Depth" + number).c_str()), depth);
        EXPECT_EQ(indexOf(("TCG.Delta Gain" + number).c_str()), depth + 1);
        EXPECT_EQ(value(depth).getUnit(), 7);
        EXPECT_EQ(value(depth + 1).getUnit(), 10);
    }
    // Traces the layout backwards: 23963 + 2 * 7 + 1 = 23978, the gain change of point 7.
    EXPECT_EQ(fullNameOf(23978), u"TCG.Delta Gain07");
}

TEST_F(TCGSettings, ADepthCommittedInMillimetresIsStoredInMetres)
{
    // 23971 is the depth of point 4 (23963 + 2 * 4). The state's block has 48 values, followed by
    // 48 minima and 48 maxima, so 2 * 48 further on lies this depth's maximum.
    m_tcg.anteAccept(ZENTVQSetting(instance, 23971, 8, 1500.0));
    const ZENTVQSetting& stored = m_tcg.getSetting(23971);
    EXPECT_EQ(stored.getUnit(), 7);
    EXPECT_NEAR(stored.getDouble(), 1.5, 1e-12);
    EXPECT_EQ(stored.getSettingIndex(), 23971);
    // The bounds stay in metres.
    EXPECT_EQ(m_tcg.getSetting(23971 + 2 * 48).getDouble(), 6.0);
}

TEST_F(TCGSettings, TheFixedEntriesHoldTheirOwnAndCopiedDefinitions)
{
    const Telling cases[] = {
        { 23947, u"OnlineState", flag, 1, 0, 0, 0 },
        { 23948, u"ApplicationState", s32, 1, 0, 0, 3 },
        { 23949, u"SuggestAllInProgress", flag, 28, 0, 0, 0 },
        { 23950, u"SampleFrequency", real, 4, 100, 40, 100 },
        { 23951, u"Gain", real, 10, 50, 0, 80 },
        { 23952, u"TriggerPoint", flag, 1, 0, 0, 0 },
        { 23953, u"Range", u32, 6, 1800, 2, 32000 },
        { 23954, u"TCGActiveState", u32, 1, 2, 0, 3 },
        { 23955, u"LogGradient", real, 11, 1.2, -40, 40 },
        { 23956, u"GradientCoarseFine", u32, 1, 0, 0, 1 },
        { 23957, u"CustomAddPoint", flag, 28, 0, 0, 0 },
        { 23958, u"CustomRemovePoint", flag, 28, 0, 0, 0 },
        { 23959, u"ConvertLogToPoints", flag, 28, 0, 0, 0 },
        { 23960, u"ViewIndex", u32, 1, 0, 0, 3 },
        { 23961, u"CustomActiveIndex", u32, 1, 0, 0, 16 },
        { 23962, u"CustomNumberOfPoints", u32, 1, 1, 1, 16 },
    };
    expectTellings(cases);
}

} // namespace
