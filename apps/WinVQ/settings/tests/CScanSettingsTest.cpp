/*
 * Checks the catalogue of C-scan settings by looking entries up in both directions, from full name
 * to index and from index to name, and by comparing their defaults and bounds in the master. The
 * fixture has initialised the master and the states before a test body starts, so the tests only
 * read and can run in any order. Some take chosen entries from tables, while others walk the whole
 * block from first to last. A few also read the C-scan state, which must hold the same definitions
 * in its own block.
 */
#include "CatalogueTestMaster.h"
#include "ZENTReferenceHandles.h"
#include "ZENTTestThrow.h"
#include "ZENTVQCScanSettings.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

// Both ends are inclusive, so the whole-block loops below run with <= and would miss the last
// entry with a plain <.
constexpr std::int32_t first = ZENTVQCScanSettings::firstIndex;
constexpr std::int32_t last = ZENTVQCScanSettings::lastIndex;

using CScanSettings = CatalogueTest;

TEST_F(CScanSettings, FullNamesFindTheirIndices)
{
    struct Case {
        const char* fullName;
        std::int32_t index;
    };
    // The rows sit mostly at the edges of numbered runs, where a wrong stride or length shows
    // first. An option set takes six entries: set 31 starts at 3024 + 31 * 6 = 3210 and its last
    // entry is 3210 + 5 = 3215. Array numbers have at least two digits and grow to three after 99,
    // so 99 is 3269 + 99 = 3368 and 100 follows at 3369.
    const Case cases[] = {
        { "CScan.CScanState", 2965 },
        { "CScan.StateButton", 2966 },
        { "CScan.Height", 2972 },
        { "CScan.Normalise", 2986 },
        { "CScan.Zoom", 3003 },
        { "CScan.AspectRatio", 3006 },
        { "CScan.CMOScheme00", 3024 },
        { "CScan.CMOScheme31", 3210 },
        { "CScan.CMOMeanCoord31", 3215 },
        { "CScan.Print All", 3222 },
        { "CScan.ActualSize", 3223 },
        { "CScan.DefectPrimitiveTypeIndices00", 3269 },
        { "CScan.DefectPrimitiveTypeIndices99", 3368 },
        { "CScan.DefectPrimitiveTypeIndices100", 3369 },
        { "CScan.DefectPrimitiveTypeIndices511", 3780 },
        { "CScan.DefectPrimitivePointValues2047", 5829 },
        { "CScan.DefectPrimitiveCharacters00", 5831 },
        { "CScan.DefectPrimitiveThetas2047", 9926 },
        { "CScan.SuggestAllInProgress", 9938 },
        { "CScan.MetricView1", 9939 },
        { "CScan.DimensionView3", 9953 },
        { "CScan.Metric9954", 9954 },
        { "CScan.Gate9954", 9955 },
        { "CScan.ViewDimension9954", 9958 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(indexOf(c.fullName), c.index) << c.fullName;
    }
    // "Print All" carries its blank; without it there is no such setting.
    EXPECT_ZENT_THROW(indexOf("CScan.PrintAll"), ZENTExceptionVQStateInvalidInternalSetting);
    // The array has 512 entries numbered 00 to 511, so 512 is the first number past its end. The
    // lookup must throw here and not run on into the entry at 3781.
    EXPECT_ZENT_THROW(indexOf("CScan.DefectPrimitiveTypeIndices512"), ZENTExceptionVQStateInvalidInternalSetting);
}

TEST_F(CScanSettings, TheColourMapOptionSetsStopAtSetThirtyOne)
{
    // 32 is the first number past the last set. 98 is a valid set number in the colour-map
    // catalogue, so this row shows that the C-scan prefix does not reach those sets.
    for (const char* name : { "CScan.CMOScheme32", "CScan.CMOMeanCoord32", "CScan.CMOScheme98" }) {
        SCOPED_TRACE(name);
        EXPECT_ZENT_THROW(indexOf(name), ZENTExceptionVQStateInvalidInternalSetting);
    }
    // The reverse direction: the three lookups above try single names, while this walk finds any
    // entry of the block whose name begins with CMO and checks where it lies and which set it
    // belongs to.
    for (std::int32_t index = first; index <= last; ++index) {
        const std::u16string name = nameOf(index);
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test that does not search the rest of the name.
        if (name.rfind(u"CMO", 0) == 0) {
            ASSERT_GE(index, ZENTVQCScanSettings::firstOptionSetCopyIndex) << index;
            ASSERT_LE(index, ZENTVQCScanSettings::lastOptionSetCopyIndex) << index;
            // The set number is the last two characters, as in CMOMeanCoord31. The prefix test
            // guarantees at least three characters, so size() - 2 cannot wrap. std::stoi has no
            // char16_t overload, hence the narrow copy, which loses nothing for digits.
            const std::u16string digits = name.substr(name.size() - 2);
            EXPECT_LE(std::stoi(std::string(digits.begin(), digits.end())), 31) << index;
        }
    }
}

TEST_F(CScanSettings, ZoomIsTheOnlySixtyFourBitEntry)
{
    // The type is checked before the numbers because the 64-bit getter is meant for this one
    // entry. The default 52428 lies between the bounds 256 and 1048576.
    EXPECT_EQ(value(3003).getType(), ZENTValue::typeUnsignedInt64);
    EXPECT_EQ(value(3003).getUnit(), 17);
    EXPECT_EQ(value(3003).getUnsignedInt64(), 52428u);
    EXPECT_EQ(minimum(3003).getUnsignedInt64(), 256u);
    EXPECT_EQ(maximum(3003).getUnsignedInt64(), 1048576u);
    for (std::int32_t index = first; index <= last; ++index) {
        if (index != 3003) {
            // ASSERT ends the test at the first wrong type. With EXPECT, a shifted block could
            // report thousands of failures for one cause.
            ASSERT_NE(value(index).getType(), ZENTValue::typeUnsignedInt64) << index;
        }
    }
    // The state holds the same definition in its own block.
    EXPECT_EQ(m_cScan.getSetting(3003).getUnsignedInt64(), 52428u);
}

TEST_F(CScanSettings, TellingSettingsHaveTheirDefaultsAndBounds)
{
    // The largest 32-bit unsigned value, written as a double because the table fields are doubles.
    // It is below 2^53 and therefore exact, so the equality checks need no tolerance.
    const double all = 4294967295.0;
    // Columns are index, name, type, unit, default, minimum and maximum. In the flag rows the last
    // two numbers are not compared, since expectTelling skips the bounds of booleans. The real
    // rows are compared exactly, so a default such as 0.8 must be stored as the same double as the
    // literal.
    const Telling cases[] = {
        { 2965, u"CScanState", s32, 1, 0, 0, 8 },
        { 2966, u"StateButton", flag, 28, 0, 0, 1 },
        { 2971, u"Length", u32, 26, 100, 13, 18750 },
        { 2972, u"Height", u32, 27, 56, 2, 18750 },
        { 2973, u"PitchU", real, 8, 0.8, 0.1, 30 },
        { 2976, u"MaxPeakOverwrite", flag, 1, 1, 0, 1 },
        { 2977, u"MaxPeakGateIndex", u32, 1, 1, 0, 7 },
        { 2978, u"CrawlerRoute", u32, 1, 0, 0, 100 },
        { 2981, u"PartPosition", u32, 1, 0, 0, 8 },
        { 2985, u"QuickNormDelay", real, 5, 5, 0.5, 30 },
        { 2991, u"PitchV", real, 8, 0.8, 0.1, 30 },
        { 2992, u"SecondHeight", u32, 27, 56, 0, 18750 },
        { 3004, u"PanU", real, 7, 0, 0, 15 },
        { 3005, u"PanV", real, 7, 0, 0, 15 },
        { 3006, u"AspectRatio", real, 18, 1, 0.01, 100 },
        { 3007, u"ScanCurrentView", u32, 1, 0, 0, 3 },
        { 3011, u"BScanIndex", u32, 44, 0, 0, 150000 },
        { 3218, u"FocusScanSampleU", u32, 1, 0, 0, 65555 },
        { 3219, u"FocusScanSampleV", u32, 1, 0, 0, 65555 },
        { 3222, u"Print All", flag, 28, 0, 0, 1 },
        { 3225, u"RegateCount", u32, 1, 0, 0, all },
        { 3233, u"ZoomImageScanControlSideSampleLength", u32, 1, 0, 0, 512 },
        { 3236, u"EvaluationToolTipEnabled", flag, 1, 1, 0, 1 },
        { 3238, u"EvaluationToolTipColourIndex", u32, 1, 5, 0, 7 },
        { 3243, u"EvaluationToolTypeIndex", u32, 1, 0, 0, 5 },
        { 3249, u"PresetSizeW", real, 8, 200, 0.01, 50000 },
        { 3250, u"PresetSizeH", real, 8, 200, 0.01, 50000 },
        { 3253, u"EvaluationPrimitiveDeleteIndex", u32, 1, 0, 0, 511 },
        { 3255, u"AcceptanceThresholdReferenceAmplitude", real, 20, 100, 0, 100 },
        { 3256, u"AcceptanceThresholdDeltaAmplitude", real, 10, 0, -50, 50 },
        { 3257, u"AcceptanceThresholdReferenceTimeOfFlight", real, 8, 0, 0, 100 },
        { 3258, u"AcceptanceThresholdDeltaTimeOfFlight", real, 8, 0, -50, 50 },
        { 3259, u"SNRMultipier", real, 1, 2.5, -20, 20 },
        { 3260, u"AcceptanceThresholdMaskStatus", u32, 1, 2, 0, 2 },
        { 3261, u"AcceptanceThresholdMaskColour", u32, 1, 0, 0, 8 },
        { 3266, u"UnitDomain", u32, 1, 0, 0, 1 },
        { 3267, u"NumberOfDefectPrimitives", u32, 1, 0, 0, 511 },
        { 3269, u"DefectPrimitiveTypeIndices00", s32, 1, -1, -1, 5 },
        { 3780, u"DefectPrimitiveTypeIndices511", s32, 1, -1, -1, 5 },
        { 3781, u"TotalNumberOfDefectPrimitivePointValues", u32, 1, 0, 0, 2048 },
        { 5830, u"TotalNumberOfDefectPrimitiveCharacters", u32, 1, 0, 0, 2048 },
        { 9929, u"DeactGateIndex", u32, 1, all, 0, all },
        { 9932, u"WizardCalPointIndex", u32, 1, 0, 0, 8 },
        { 9936, u"StartCoord", u32, 1, 0, 0, all },
        { 9937, u"EndCoord", u32, 1, all, 0, all },
    };
    expectTellings(cases);
}

TEST_F(CScanSettings, ReferencesHoldNoObjectButTheDefectDropHoldsTheMarker)
{
    struct Kind {
        std::int32_t index;
        std::int32_t kind;
    };
    // These entries hold references, not numbers, so they are checked by kind and have no place in
    // the Telling table. The default and the maximum must agree on the kind, and the unit is 1
    // throughout.
    const Kind cases[] = { { 2982, 1 }, { 2999, 1 }, { 3023, 10 }, { 3217, 9 }, { 3227, 12 }, { 3232, 0 }, { 3234, 8 },
        { 3244, 1 }, { 3248, 14 }, { 3254, 1 }, { 3263, 11 }, { 3264, 13 }, { 3265, 14 }, { 9930, 1 } };
    for (const Kind& k : cases) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(value(k.index).getKind(), k.kind);
        EXPECT_EQ(maximum(k.index).getKind(), k.kind);
        EXPECT_EQ(value(k.index).getUnit(), 1);
    }
    EXPECT_EQ(value(2982).getText(), nullptr);
    EXPECT_EQ(value(3248).getKind14(), nullptr);
    // The marker is not an object; its handle stays all ones.
    EXPECT_EQ(value(3265).getKind14(), ZENTReferenceHandles::allOnesPointer());
    // The same default read as a raw handle. Together with the pointer check it shows that both
    // views give all ones, which keeps the marker distinct from the null of an entry without an
    // object such as 3248.
    EXPECT_EQ(value(3265).getKind6Value(), ZENTReferenceHandles::allOnesHandle);
    // Only the default carries the marker; the minimum of the same entry is null, so code that
    // resets to the minimum would not get the marker back.
    EXPECT_EQ(minimum(3265).getKind14(), nullptr);
}

TEST_F(CScanSettings, PackedArraysHoldNoneBetweenEveryFieldZeroAndAllOnes)
{
    // The first, an inner and the last entry of a run of 2048: 3782 + 2047 = 5829. The neighbours
    // 3781 and 5830 are plain totals and do not belong to it.
    for (std::int32_t index : { 3782, 4900, 5829 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(value(index).getKind(), 2);
        const PackedField9x7x16 none = value(index).getPacked9x7x16();
        // All bits set in each part: 511 is nine ones, 127 is seven ones, and sixteen ones read as
        // a signed number give -1.
        EXPECT_EQ(none.first, 511u);
        EXPECT_EQ(none.second, 127u);
        EXPECT_EQ(none.third, -1);
        const PackedField9x7x16 low = minimum(index).getPacked9x7x16();
        EXPECT_EQ(low.first, 0u);
        EXPECT_EQ(low.second, 0u);
        EXPECT_EQ(low.third, 0);
        // The upper bound has the same all-ones pattern as the default, so the value for none is
        // itself within the bounds. Because the third part is signed here, its bounds run from 0
        // to -1 and must not be compared as ordinary numbers.
        EXPECT_EQ(maximum(index).getPacked9x7x16().first, 511u);
        EXPECT_EQ(maximum(index).getPacked9x7x16().third, -1);
    }
    for (std::int32_t index : { 5831, 7878 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(value(index).getKind(), 4);
        // The same sixteen ones as above, but this kind reads them unsigned, so they are 65535 and
        // not -1.
        EXPECT_EQ(value(index).getPacked9x7x16u().third, 65535u);
        EXPECT_EQ(minimum(index).getPacked9x7x16u().first, 0u);
        EXPECT_EQ(maximum(index).getPacked9x7x16u().second, 127u);
    }
    // Both ends of the last run, 7879 + 2047 = 9926. This kind has no seven-bit part, so its
    // second field is already the sixteen-bit one.
    for (std::int32_t index : { 7879, 9926 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(value(index).getKind(), 3);
        EXPECT_EQ(value(index).getPacked9x16().first, 511u);
        EXPECT_EQ(value(index).getPacked9x16().second, 65535u);
        EXPECT_EQ(minimum(index).getPacked9x16().second, 0u);
        EXPECT_EQ(maximum(index).getPacked9x16().first, 511u);
    }
    // The names at the borders tie the index ranges to the right arrays: 7878 ends the characters
    // and the next index, 7879, starts the thetas.
    EXPECT_EQ(nameOf(5829), u"DefectPrimitivePointValues2047");
    EXPECT_EQ(nameOf(7878), u"DefectPrimitiveCharacters2047");
    EXPECT_EQ(nameOf(7879), u"DefectPrimitiveThetas00");
}

TEST_F(CScanSettings, TheViewGroupsPickMetricGateAndReferences)
{
    struct Group {
        std::int32_t first;
        const char16_t* metricName;
        const char16_t* dimensionName;
        std::uint32_t defaults[5];
    };
    // Each group takes five consecutive entries, so the starts are five apart: 9939, 9944, 9949
    // and 9954. The last group names its entries after its own first index instead of a view
    // number.
    const Group groups[] = {
        { 9939, u"MetricView1", u"DimensionView1", { 0, 1, 8, 0, 0 } },
        { 9944, u"MetricView2", u"DimensionView2", { 0, 2, 8, 0, 0 } },
        { 9949, u"MetricView3", u"DimensionView3", { 1, 2, 8, 1, 0 } },
        { 9954, u"Metric9954", u"ViewDimension9954", { 1, 1, 8, 0, 0 } },
    };
    // The groups differ in their defaults but share these upper bounds. Position k is the offset
    // from the group's first index, so the 8 at k = 2 says that the third entry may go up to 8,
    // which is also its default.
    const std::uint32_t maxima[5] = { 1, 7, 8, 8, 2 };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.first);
        EXPECT_EQ(nameOf(g.first), g.metricName);
        EXPECT_EQ(nameOf(g.first + 4), g.dimensionName);
        for (std::int32_t k = 0; k < 5; ++k) {
            EXPECT_EQ(value(g.first + k).getType(), ZENTValue::typeUnsigned);
            EXPECT_EQ(value(g.first + k).getUnsignedLong(), g.defaults[k]) << k;
            EXPECT_EQ(minimum(g.first + k).getUnsignedLong(), 0u);
            EXPECT_EQ(maximum(g.first + k).getUnsignedLong(), maxima[k]) << k;
        }
    }
    EXPECT_EQ(nameOf(9955), u"Gate9954");
    EXPECT_EQ(nameOf(9956), u"RelativeAmpIndex9954");
    EXPECT_EQ(nameOf(9957), u"RelativeTofIndex9954");
}

TEST_F(CScanSettings, TheChosenNamesAreTheirEntriesOwn)
{
    // A multiset keeps repeated names, so count() can tell a name used once from one used twice; a
    // set would give 1 for both.
    std::multiset<std::u16string> names;
    for (std::int32_t index = first; index <= last; ++index) {
        names.insert(nameOf(index));
    }
    for (std::int32_t index : { 2992, 3224, 3254 }) {
        EXPECT_EQ(names.count(nameOf(index)), 1u) << index;
    }
    EXPECT_EQ(indexOf("CScan.SecondHeight"), 2992);
    EXPECT_EQ(indexOf("CScan.KeepAspectRatio"), 3224);
    EXPECT_TRUE(value(3224).getBool());
    EXPECT_EQ(value(3254).getKind(), 1);
}

// Whole-block checks of the master after the catalogue.
TEST_F(CScanSettings, EveryValueIndexIsDefinedOnceByNameAndHoldsItsDefaultWithinItsBounds)
{
    // Collects the names seen so far. insert() returns false in second for a name already present,
    // which is how a duplicate is caught at its later index.
    std::set<std::u16string> names;
    for (std::int32_t index = first; index <= last; ++index) {
        SCOPED_TRACE(index);
        const ZENTVQSetting& v = value(index);
        ASSERT_EQ(v.getSettingIndex(), index);
        // The bounds are settings of their own with their own indices. For 2972 the minimum must
        // report 2972 + 70584 = 73556, which shows that the offset leads to the right block.
        EXPECT_EQ(minimum(index).getSettingIndex(), index + n);
        EXPECT_EQ(minimum(index).getType(), v.getType());
        EXPECT_EQ(maximum(index).getUnit(), v.getUnit());
        EXPECT_TRUE(names.insert(nameOf(index)).second);
        // Entries of another kind hold references or packed fields. Their bounds have no numeric
        // order that number() could compare, so only the checks above apply to them.
        if (v.getKind() != ZENTVQValue::kindPlain) {
            continue;
        }
        // Booleans are checked for the fixed bounds false and true, numbers for their order. A
        // plain entry of any other type fails on purpose, so that a new type cannot pass without a
        // check of its own.
        switch (v.getType()) {
        case ZENTValue::typeBool:
            EXPECT_FALSE(minimum(index).getBool());
            EXPECT_TRUE(maximum(index).getBool());
            break;
        case ZENTValue::typeUnsigned:
        case ZENTValue::typeUnsignedInt64:
        case ZENTValue::typeLong:
        case ZENTValue::typeDouble:
            // number() brings the four types to double, so signed defaults such as -1 compare
            // correctly with their bounds. Equality is allowed because many defaults lie on a
            // bound.
            EXPECT_LE(number(minimum(index)), number(v));
            EXPECT_LE(number(v), number(maximum(index)));
            break;
        default:
            ADD_FAILURE() << "unexpected type " << v.getType();
        }
    }
    // And the C-scan state holds the same block.
    EXPECT_EQ(m_cScan.getSetting(2972).getUnsignedLong(), 56u);
    EXPECT_EQ(m_cScan.getSetting(9937).getUnsignedLong(), 0xFFFFFFFFu);
}

} // namespace
