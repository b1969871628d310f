/*
 * Checks the T-scan catalogue from three sides: the entry tables it is built from, the master that
 * runs them, and the T-scan state that holds its own copy of the block. Names are resolved to
 * indices and back, and values are compared with their minimum and maximum, which the master keeps
 * n and 2 * n above the value index. Spot checks cover single settings, while loops cover the set
 * records, packed arrays, colour map copies and finally the whole block. Adding, moving or
 * removing an entry shifts literal indices and the expected counts together.
 */
#include "CatalogueTestMaster.h"
#include "ZENTReferenceHandles.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQTScanSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <numbers>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;

constexpr std::int32_t first = ZENTVQTScanSettings::firstIndex;
constexpr std::int32_t last = ZENTVQTScanSettings::lastIndex;
// Lies between the last group point, 24339, and the first set record, 24341. The shared catalogue
// defines it, so the T-scan tables leave this index free.
constexpr std::int32_t flagIndex = 24340;
// Multiplying by two or four only changes a double's exponent, so bounds built from this constant
// can be compared exactly, without a tolerance.
constexpr double twoPi = 2.0 * std::numbers::pi;

// Adds access to the raw entry tables, so that tests can compare what the tables declare with what
// the master holds.
class TScanSettings : public CatalogueTest {
protected:
    // The T-scan tables in the order the master lays them down, with the
    // pan bounded as the master bounds it.
    static std::vector<std::span<const Entry>> tables()
    {
        // Static because the returned span only points at the array; a plain local would be gone
        // once the function returns. The two 0.5 arguments are the default spans, which the master
        // uses as the pan's upper bounds.
        static const auto pan = ZENTVQTScanSettings::panEntries(0.5, 0.5);
        return { ZENTVQTScanSettings::viewEntries(), pan, ZENTVQTScanSettings::controlEntries(),
            ZENTVQTScanSettings::setEntries(), ZENTVQTScanSettings::evaluationEntries(),
            ZENTVQTScanSettings::defectStorageEntries() };
    }

    static void expectNotFound(const char* fullName)
    {
        // Adds the name to a failure message, since the macro itself would only point to this
        // helper and not to the name that was wrongly found.
        SCOPED_TRACE(fullName);
        EXPECT_ZENT_THROW(indexOf(fullName), ZENTExceptionVQStateInvalidInternalSetting);
    }

};

TEST_F(TScanSettings, FullNamesFindTheirIndices)
{
    struct Case {
        const char* fullName;
        std::int32_t index;
    };
    // Record numbers are padded to at least two digits and grow from there: record 100 gives
    // "CentreOfRotationV100" at 24341 + 800 + 3 = 25144. Other arrays use a fixed width of their
    // own, such as four digits for the point values, so each numbering style has its first and
    // last entry here.
    const Case cases[] = {
        { "TScan.ViewIndex", 24091 },
        { "TScan.SpanU", 24093 },
        { "TScan.Zoom", 24102 },
        { "TScan.PanU", 24103 },
        { "TScan.ColourMapView", 24128 },
        { "TScan.CMSCP", 24131 },
        { "TScan.CMOScheme00", 24132 },
        { "TScan.CMOMeanCoord31", 24323 },
        { "TScan.FocusBScanSetIndex", 24327 },
        { "TScan.SuggestAllInProgress", flagIndex },
        // The set records: two digits and no further.
        { "TScan.SpanU00", 24341 },
        { "TScan.Theta00", 24347 },
        { "TScan.SpanV01", 24350 },
        { "TScan.PositionU99", 24341 + 8 * 99 + 4 },
        { "TScan.CentreOfRotationV100", 24341 + 8 * 100 + 3 },
        { "TScan.SpanU1023", 32525 },
        { "TScan.Theta1023", 32531 },
        { "TScan.GroupNumberOfValues", 32533 },
        // The group values and characters go by their own global index.
        { "TScan.GroupValues32534", 32534 },
        { "TScan.GroupValues33557", 33557 },
        { "TScan.PrintAll", 33562 },
        { "TScan.SNRMultipier", 33599 },
        { "TScan.ActiveDefectDrop", 33605 },
        { "TScan.DefectPrimitiveTypeIndices00", 33609 },
        { "TScan.DefectPrimitiveTypeIndices511", 34120 },
        { "TScan.DefectPrimitivePointValues0000", 34122 },
        { "TScan.DefectPrimitivePointValues2047", 36169 },
        { "TScan.DefectPrimitiveCharacters36171", 36171 },
        { "TScan.DefectPrimitiveCharacters38218", 38218 },
        { "TScan.DefectPrimitiveThetas0000", 38219 },
        { "TScan.DefectPrimitiveThetas0511", 38730 },
        { "TScan.EnsurePointInteg", 38731 },
    };
    // Goes both ways, so an index must also give back exactly the spelling that found it. A lookup
    // that accepted a second spelling would not be noticed here; the list of rejected names below
    // covers that.
    for (const Case& c : cases) {
        EXPECT_EQ(indexOf(c.fullName), c.index) << c.fullName;
        EXPECT_EQ(fullNameOf(c.index), text(ZENTString(c.fullName))) << c.index;
    }
    // Each name misses by padding, range or spelling. "SpanU0" lacks a digit, "SpanU1024" is one
    // past the last record, "DefectPrimitiveThetas0512" is one past 0511, and "GroupValues00"
    // counts from zero where the real names carry the global index. "Print All" shows that a space
    // is not ignored.
    for (const char* name : { "TScan.GroupValues00", "TScan.GroupValues1023", "TScan.DefectPrimitiveCharacters0000",
             "TScan.DefectPrimitiveThetas00", "TScan.DefectPrimitiveThetas0512", "TScan.DefectPrimitivePointValues00",
             "TScan.SpanU1024", "TScan.SpanU0", "TScan.CMOScheme32", "TScan.Print All" }) {
        expectNotFound(name);
    }
}

TEST_F(TScanSettings, TellingSettingsHaveTheirDefaultsAndBounds)
{
    // The largest unsigned 32-bit value, 2^32 - 1. A double holds it exactly, so it can share a
    // column with the real bounds.
    const double all = 4294967295.0;
    // Each row gives index, name, type, unit, default, minimum and maximum. SpanU, for example,
    // starts at 0.5 and may run from 0.1 to 15. For the long arrays only the first or last entry
    // is listed, because other tests walk through them in full.
    const Telling cases[] = {
        { 24091, u"ViewIndex", u32, 1, 0, 0, 3 },
        { 24092, u"Create", flag, 28, 0, 0, 1 },
        { 24093, u"SpanU", real, 7, 0.5, 0.1, 15 },
        { 24094, u"SpanV", real, 7, 0.5, 0.1, 10 },
        { 24095, u"PitchU", real, 8, 0.8, 0.01, 80 },
        { 24096, u"PitchV", real, 8, 0.8, 0.01, 80 },
        { 24097, u"IncrementU", real, 8, 0, -15000, 15000 },
        { 24098, u"IncrementV", real, 8, 44.8, -15000, 15000 },
        { 24099, u"FocusGateIndex", u32, 1, 0, 0, 7 },
        { 24100, u"FocusGateMetric", u32, 1, 0, 0, 1 },
        { 24101, u"FocusGateRelativeIndex", u32, 1, 0, 0, 8 },
        { 24102, u"Zoom", u64, 17, 65536, 256, 1048576 },
        { 24103, u"PanU", real, 7, 0, 0, 0.5 },
        { 24104, u"PanV", real, 7, 0, 0, 0.5 },
        { 24105, u"AspectRatio", real, 18, 1, 0.01, 100 },
        { 24106, u"FocusCScanSetIndex", u32, 1, 0, 0, 1023 },
        { 24116, u"NumberOfCScanSets", u32, 1, 0, 0, 1023 },
        { 24124, u"FocusDataMinAmp", real, 20, 0, 0, 100 },
        { 24125, u"FocusDataMaxAmp", real, 20, 100, 0, 100 },
        { 24126, u"FocusDataMinToF", real, 8, 0, -100, 100 },
        { 24127, u"FocusDataMaxToF", real, 8, 10, -100, 100 },
        { 24324, u"FocusScanSampleU", u32, 1, 0, 0, 65555 },
        { 24325, u"FocusScanSampleV", u32, 1, 0, 0, 65555 },
        { 24326, u"FocusAScanSetIndex", u32, 1, 0, 0, 65555 },
        { 24327, u"FocusBScanSetIndex", u32, 44, 0, 0, 65555 },
        { 24328, u"FocusGatesSetIndex", u32, 1, 0, 0, 65555 },
        { 24330, u"Regate", u32, 1, 0, 0, 1025 },
        { 24334, u"HoverCScanSetIndex", u32, 1, 0, 0, all },
        { 24336, u"GroupPointAU", u32, 1, 0, 0, 65536 },
        { 24339, u"GroupPointBV", u32, 1, 0, 0, 65536 },
        { 32533, u"GroupNumberOfValues", u32, 1, 0, 0, 1023 },
        { 33564, u"KeepAspectRatio", flag, 1, 1, 0, 1 },
        { 33565, u"LastToFGateIndex", u32, 1, 0, 0, 8 },
        { 33566, u"LastToFRelativeGateIndex", u32, 1, 8, 0, 8 },
        { 33567, u"LastAmpGateIndex", u32, 1, 0, 0, 8 },
        { 33568, u"LastAmpRelativeGateIndex", u32, 1, 0, 0, 8 },
        { 33569, u"CScanMergeAlgorithm", u32, 1, 1, 0, 1 },
        { 33571, u"ZoomImageScanControlSideSampleLength", u32, 1, 0, 0, 512 },
        { 33577, u"EvaluationToolTipColourIndex", u32, 1, 5, 0, 7 },
        { 33579, u"EvaluationCrossHairColourIndex", u32, 1, 0, 0, 7 },
        { 33581, u"CScanNamePosition", u32, 1, 0, 0, 2 },
        { 33582, u"EvaluationLabelColourIndex", u32, 1, 5, 0, 7 },
        { 33583, u"EvaluationToolTypeIndex", u32, 1, 0, 0, 5 },
        { 33589, u"PresetSizeW", real, 8, 200, 0.01, 50000 },
        { 33590, u"PresetSizeH", real, 8, 200, 0.01, 50000 },
        { 33593, u"EvaluationPrimitiveDeleteIndex", u32, 1, 0, 0, 511 },
        { 33595, u"AcceptanceThresholdReferenceAmplitude", real, 20, 100, 0, 100 },
        { 33596, u"AcceptanceThresholdDeltaAmplitude", real, 10, 0, -50, 50 },
        { 33597, u"AcceptanceThresholdReferenceTimeOfFlight", real, 8, 0, 0, 100 },
        { 33598, u"AcceptanceThresholdDeltaTimeOfFlight", real, 8, 0, -50, 50 },
        { 33599, u"SNRMultipier", real, 1, 2.5, -20, 20 },
        { 33600, u"AcceptanceThresholdMaskStatus", u32, 1, 2, 0, 2 },
        { 33601, u"AcceptanceThresholdMaskColour", u32, 1, 0, 0, 8 },
        { 33606, u"UnitDomain", u32, 1, 0, 0, 1 },
        { 33607, u"NumberOfDefectPrimitives", u32, 1, 0, 0, 511 },
        { 33608, u"EvaluationDefectPrimitiveColourIndex", u32, 1, 0, 0, 7 },
        { 33609, u"DefectPrimitiveTypeIndices00", s32, 1, -1, -1, 5 },
        { 34120, u"DefectPrimitiveTypeIndices511", s32, 1, -1, -1, 5 },
        { 34121, u"TotalNumberOfDefectPrimitivePointValues", u32, 1, 0, 0, 2048 },
        { 36170, u"TotalNumberOfDefectPrimitiveCharacters", u32, 1, 0, 0, 2048 },
        { 38731, u"EnsurePointInteg", flag, 1, 0, 0, 1 },
    };
    expectTellings(cases);
    // The state holds the same definitions in its own block.
    EXPECT_EQ(m_tScan.getSetting(24102).getUnsignedInt64(), 65536u);
    // The state is asked for the maximum by its value index, so this does not depend on how far
    // apart the state and the master place their bounds.
    EXPECT_EQ(m_tScan.getMaximumSetting(24103).getDouble(), 0.5);
    EXPECT_EQ(m_tScan.getSetting(33599).getDouble(), 2.5);
}

TEST_F(TScanSettings, ThePanStopsAtTheSpanTheViewHasWhenTheCatalogueRuns)
{
    // 0.5, the span's default, not the span's own maximum of 15 or 10.
    EXPECT_EQ(maximum(24103).getDouble(), value(24093).getDouble());
    EXPECT_EQ(maximum(24104).getDouble(), value(24094).getDouble());
    EXPECT_EQ(maximum(24103).getDouble(), 0.5);
    // Guards against the pan being bounded by the span's maximum: 0.5 must stay below 15.
    EXPECT_LT(maximum(24103).getDouble(), maximum(24093).getDouble());
    // The pan entries are built for whatever span is given, in metres.
    const std::array<Entry, 2> pan = ZENTVQTScanSettings::panEntries(2.5, 7.0);
    // The two spans differ so that a swap of the arguments shows: 2.5 must reach PanU at 24103 and
    // 7.0 PanV at 24104.
    EXPECT_EQ(pan[0].getRun().first, 24103);
    EXPECT_EQ(pan[0].getMaximum().getReal(), 2.5);
    EXPECT_EQ(pan[1].getRun().first, 24104);
    EXPECT_EQ(pan[1].getMaximum().getReal(), 7.0);
    EXPECT_EQ(pan[1].getUnit(), 7);
}

// Walks all the set records, eight entries each, and compares every name, unit, default and bound.
// The records lie one after another, so the same field of the next record is eight indices further
// on.
TEST_F(TScanSettings, EverySetRecordHoldsItsEightEntries)
{
    struct Field {
        const char16_t* stem;
        std::int32_t unit;
        double value;
        double minimum;
        double maximum;
    };
    // The order of the rows is the order of the fields inside a record, as k selects both the row
    // and the RecordSetting. A row too many does not compile, but a larger recordSize would leave
    // the added rows with a null stem, so extend both together.
    const Field fields[ZENTVQTScanSettings::recordSize] = {
        { u"SpanU", 7, 0, 0, 15 },
        { u"SpanV", 7, 0, 0, 10 },
        { u"CentreOfRotationU", 7, 0, -15, 15 },
        { u"CentreOfRotationV", 7, 0, -10, 10 },
        { u"PositionU", 7, 0, -15, 15 },
        { u"PositionV", 7, 0, -10, 10 },
        { u"Theta", 22, 0, -twoPi, twoPi },
        { u"AppliedTheta", 22, -2 * twoPi, -2 * twoPi, twoPi },
    };
    for (std::int32_t record = 0; record < ZENTVQTScanSettings::recordCount; ++record) {
        std::string number = std::to_string(record);
        // One zero is enough to reach the minimum width of two: 7 becomes "07", while 100 and 1023
        // stay as they are.
        if (number.size() < 2) {
            number.insert(0, 1, '0');
        }
        for (std::int32_t k = 0; k < ZENTVQTScanSettings::recordSize; ++k) {
            const Field& f = fields[k];
            const std::int32_t index
                = ZENTVQTScanSettings::recordSettingIndex(record, ZENTVQTScanSettings::RecordSetting(k));
            SCOPED_TRACE(index);
            // Pins the layout with literals, independently of recordSettingIndex. The last pass
            // gives 24341 + 8 * 1023 + 7 = 32532. ASSERT leaves the test at the first mismatch, as
            // one shift would otherwise be reported thousands of times.
            ASSERT_EQ(index, 24341 + 8 * record + k);
            ASSERT_EQ(nameOf(index), f.stem + std::u16string(number.begin(), number.end()));
            ASSERT_EQ(value(index).getType(), real);
            ASSERT_EQ(value(index).getUnit(), f.unit);
            ASSERT_EQ(value(index).getDouble(), f.value);
            ASSERT_EQ(minimum(index).getDouble(), f.minimum);
            ASSERT_EQ(maximum(index).getDouble(), f.maximum);
        }
    }
}

// The default of the applied angle is -4 pi, about -12.57, while theta itself may not go below -2
// pi, about -6.28. No theta within its bounds can therefore equal the default. Widening theta's
// minimum to -4 pi would remove that distinction.
TEST_F(TScanSettings, TheEighthRecordEntryStartsBelowEveryAngleATurnCanTake)
{
    for (std::int32_t record : { 0, 511, 1023 }) {
        const std::int32_t theta = ZENTVQTScanSettings::recordSettingIndex(record, ZENTVQTScanSettings::theta);
        const std::int32_t applied = ZENTVQTScanSettings::recordSettingIndex(record, ZENTVQTScanSettings::appliedTheta);
        SCOPED_TRACE(record);
        EXPECT_EQ(applied, theta + 1);
        EXPECT_EQ(value(applied).getDouble(), -4.0 * std::numbers::pi);
        EXPECT_LT(value(applied).getDouble(), minimum(theta).getDouble());
        EXPECT_EQ(minimum(theta).getDouble(), -6.283185307179586);
        EXPECT_EQ(m_tScan.getSetting(applied).getDouble(), -4.0 * std::numbers::pi);
    }
    EXPECT_EQ(indexOf("TScan.AppliedTheta00"), 24348);
    EXPECT_EQ(indexOf("TScan.AppliedTheta1023"), 32532);
}

// Covers the four packed arrays in full. Their default has every used bit set and equals the
// maximum, so the value that stands for no entry is also the top of the range, and a minimum of
// zero keeps it within bounds.
TEST_F(TScanSettings, PackedArraysStoreNoneBetweenEveryFieldZeroAndAllOnes)
{
    struct Array {
        std::int32_t first;
        std::int32_t last;
        std::int32_t kind;
        std::uint32_t none;
    };
    // The mask follows from the field widths: two 10-bit fields give 20 ones, 9 + 16 bits give 25
    // ones, and 9 + 7 + 16 bits fill the whole word.
    const Array arrays[] = {
        { 32534, 33557, 6, 0xFFFFFu },
        { 34122, 36169, 2, 0xFFFFFFFFu },
        { 36171, 38218, 4, 0xFFFFFFFFu },
        { 38219, 38730, 3, 0x1FFFFFFu },
    };
    for (const Array& a : arrays) {
        for (std::int32_t index = a.first; index <= a.last; ++index) {
            SCOPED_TRACE(index);
            ASSERT_EQ(value(index).getKind(), a.kind);
            ASSERT_EQ(maximum(index).getKind(), a.kind);
            ASSERT_EQ(value(index).getUnit(), 1);
            ASSERT_EQ(value(index).getUnsignedLong(), a.none);
            ASSERT_EQ(minimum(index).getUnsignedLong(), 0u);
            ASSERT_EQ(maximum(index).getUnsignedLong(), a.none);
        }
    }
    // Unpacks the all-ones default: a 10-bit field reads 1023 and a 9-bit field 511, but the
    // 16-bit field is signed and reads -1.
    EXPECT_EQ(value(32534).getPacked10x10().first, 1023u);
    EXPECT_EQ(value(33557).getPacked10x10().second, 1023u);
    EXPECT_EQ(value(34122).getPacked9x7x16().third, -1);
    EXPECT_EQ(value(38730).getPacked9x16().first, 511u);
}

TEST_F(TScanSettings, ReferencesHoldNoObjectButTheDefectDropHoldsTheMarker)
{
    struct Kind {
        std::int32_t index;
        std::int32_t kind;
    };
    // Pairs of index and expected kind for the entries that refer to something rather than hold a
    // number. The minimum must have the same kind as the value.
    const Kind cases[] = { { 24123, 12 }, { 24329, 7 }, { 33570, 0 }, { 33573, 8 }, { 33584, 1 }, { 33585, 1 },
        { 33588, 14 }, { 33594, 1 }, { 33603, 11 }, { 33604, 13 }, { 33605, 14 } };
    for (const Kind& k : cases) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(value(k.index).getKind(), k.kind);
        EXPECT_EQ(minimum(k.index).getKind(), k.kind);
        EXPECT_EQ(value(k.index).getUnit(), 1);
        EXPECT_EQ(maximum(k.index).getKind6Value(), ZENTReferenceHandles::allOnesHandle);
        // 33605 is left out because its default is the all-ones marker, the same handle as its
        // maximum. The other references start at handle zero, which reads back as a null pointer.
        if (k.index != 33605) {
            EXPECT_EQ(value(k.index).getKind6Value(), 0u);
        }
    }
    EXPECT_EQ(value(24123).getKind12(), nullptr);
    EXPECT_EQ(value(33594).getText(), nullptr);
    EXPECT_EQ(nameOf(33594), u"EvaluationDefectPrimitiveLabelString");
    // The marker is not an object; its handle stays all ones.
    EXPECT_EQ(value(33605).getKind14(), ZENTReferenceHandles::allOnesPointer());
    EXPECT_EQ(minimum(33605).getKind14(), nullptr);
}

TEST_F(TScanSettings, TheColourMapCopiesCarryTheSharedDefinitions)
{
    for (std::int32_t index = 24128; index <= 24323; ++index) {
        // The first four copies come from scattered sources, so they are looked up; from 24132 on
        // the distance is constant. Thus 24132 copies 187 and 24323 copies 378.
        const std::int32_t source = index <= 24131 ? std::array { 181, 182, 184, 186 }[index - 24128] : index - 23945;
        SCOPED_TRACE(index);
        ASSERT_EQ(nameOf(index), nameOf(source));
        // Checks the value, minimum and maximum in turn. A copy that took over only the value
        // would pass at 0 and fail at n.
        for (std::int32_t third : { 0, n, 2 * n }) {
            const ZENTVQSetting& copied = m_master.getSetting(index + third);
            const ZENTVQSetting& original = m_master.getSetting(source + third);
            ASSERT_EQ(copied.getSettingIndex(), index + third);
            ASSERT_EQ(copied.getKind(), original.getKind());
            ASSERT_EQ(copied.getUnit(), original.getUnit());
            // The casts compare the settings as plain values. The setting index has to differ
            // between copy and source, so it is checked separately above, as are kind and unit.
            ASSERT_TRUE(static_cast<const ZENTValue&>(copied) == static_cast<const ZENTValue&>(original));
        }
    }
    EXPECT_EQ(nameOf(24132), u"CMOScheme00");
    EXPECT_EQ(nameOf(24137), u"CMOMeanCoord00");
    EXPECT_EQ(nameOf(24323), u"CMOMeanCoord31");
    EXPECT_EQ(value(24131).getKind(), 10);
}

TEST_F(TScanSettings, OnlyTheFourNamedSwitchesStartOn)
{
    const std::set<std::int32_t> on = { 33564, 33575, 33576, 33580 };
    std::int32_t switches = 0;
    // Before the copies no switch may start on. The type is tested first, so getBool is reached
    // only for flags. The copies themselves are stepped over by both loops, since their defaults
    // belong to the shared definitions.
    for (std::int32_t index = first; index < ZENTVQTScanSettings::firstColourMapCopyIndex; ++index) {
        ASSERT_FALSE(value(index).getType() == flag && value(index).getBool()) << index;
    }
    for (std::int32_t index = ZENTVQTScanSettings::lastOptionSetCopyIndex + 1; index <= last; ++index) {
        if (value(index).getType() != flag || value(index).getKind() != ZENTVQValue::kindPlain) {
            continue;
        }
        ++switches;
        EXPECT_EQ(value(index).getBool(), on.count(index) == 1) << index;
        EXPECT_FALSE(minimum(index).getBool()) << index;
        EXPECT_TRUE(maximum(index).getBool()) << index;
    }
    // The catalogue's 23 switches after the copies, and the suggest-all flag.
    EXPECT_EQ(switches, 24);
}

TEST_F(TScanSettings, TheSuggestAllFlagIsTheSharedCataloguesAlone)
{
    EXPECT_EQ(m_tScan.getSuggestAllFlagIndex(), flagIndex);
    EXPECT_EQ(nameOf(flagIndex), u"SuggestAllInProgress");
    EXPECT_EQ(value(flagIndex).getType(), flag);
    EXPECT_EQ(value(flagIndex).getUnit(), 28);
    EXPECT_FALSE(m_tScan.getSetting(flagIndex).getBool());
    // Searches the tables rather than the master, where the flag does exist. An entry can stand
    // for a run of settings, so each index of the run is asked for, not just the first.
    for (std::span<const Entry> table : tables()) {
        for (const Entry& entry : table) {
            for (std::int32_t k = 0; k < entry.getRun().count; ++k) {
                ASSERT_NE(entry.indexOf(k), flagIndex);
            }
        }
    }
}

TEST_F(TScanSettings, TheChosenNamesAreTheirEntriesOwn)
{
    // A multiset, because the test needs to see duplicates: a count of one proves that the name
    // occurs nowhere else in the block.
    std::multiset<std::u16string> names;
    for (std::int32_t index = first; index <= last; ++index) {
        names.insert(nameOf(index));
    }
    const std::pair<const char*, std::int32_t> chosen[] = {
        { ZENTVQTScanSettings::focusGatesSetIndexName, 24328 },
        { ZENTVQTScanSettings::keepAspectRatioName, 33564 },
        { ZENTVQTScanSettings::lastToFRelativeGateIndexName, 33566 },
        { ZENTVQTScanSettings::lastAmpRelativeGateIndexName, 33568 },
        { ZENTVQTScanSettings::defectPrimitiveLabelName, 33594 },
    };
    for (const auto& [name, index] : chosen) {
        SCOPED_TRACE(index);
        EXPECT_EQ(names.count(nameOf(index)), 1u);
        // The constants hold the bare name, so the block's prefix is added before the lookup.
        EXPECT_EQ(indexOf((std::string("TScan.") + name).c_str()), index);
    }
    EXPECT_EQ(names.count(u"AppliedTheta512"), 1u);
}

// The catalogue's typed definitions by value type and kind, and its copies,
// as the registration counts them.
TEST_F(TScanSettings, TheCatalogueMakesItsTypedDefinitionsAndCopies)
{
    using Type = Catalogue::Type;
    // Counts settings, not table rows. The 8212 reals are the 1024 * 8 = 8192 record entries and
    // 20 single ones. The shared suggest-all flag is not among the 39 booleans, as no table
    // contains it.
    const std::map<Type, std::int32_t> expected = {
        { Type::boolean, 39 },
        { Type::unsigned32, 37 },
        { Type::signed32, 512 },
        { Type::unsigned64, 1 },
        { Type::real, 8212 },
        { Type::kind0, 1 },
        { Type::kind1, 3 },
        { Type::kind2, 2048 },
        { Type::kind3, 512 },
        { Type::kind4, 2048 },
        { Type::kind6, 1024 },
        { Type::kind7, 1 },
        { Type::kind8, 1 },
        { Type::kind11, 1 },
        { Type::kind12, 1 },
        { Type::kind13, 1 },
        { Type::kind14, 2 },
    };
    std::map<Type, std::int32_t> typed;
    std::int32_t copies = 0;
    for (std::span<const Entry> table : tables()) {
        for (const Entry& entry : table) {
            for (std::int32_t k = 0; k < entry.getRun().count; ++k) {
                const auto index = std::int32_t(entry.indexOf(k));
                // Copies are counted apart and left before the type is read, because their
                // definition comes from the source setting.
                if (entry.getForm() == Entry::Form::copy) {
                    ++copies;
                    continue;
                }
                ++typed[entry.getType()];
                // The master holds the table's type.
                const std::int32_t kind = value(index).getKind();
                // Relies on the order of the Type enumerators: plain types come before kind0, and
                // kind N lies N places after it, so kind6 minus kind0 gives 6. A new plain type
                // must therefore go before kind0.
                if (entry.getType() >= Type::kind0) {
                    ASSERT_EQ(kind, std::int32_t(entry.getType()) - std::int32_t(Type::kind0)) << index;
                } else {
                    ASSERT_EQ(kind, ZENTVQValue::kindPlain) << index;
                }
            }
        }
    }
    EXPECT_EQ(typed, expected);
    EXPECT_EQ(copies, 196);
    std::int32_t total = 0;
    for (const auto& [type, count] : typed) {
        total += count;
    }
    EXPECT_EQ(total, 14444);
    // The block has last - first + 1 = 14641 value indices and the tables fill 14444 + 196 =
    // 14640. The one left over is the shared suggest-all flag, which is why there is no + 1 here.
    EXPECT_EQ(total + copies, last - first);
}

// Whole-block checks of the master after the catalogue.
TEST_F(TScanSettings, EveryValueIndexIsDefinedOnceByNameAndHoldsItsDefaultWithinItsBounds)
{
    // Insert reports false for a name already present, so one pass is enough to find duplicates.
    std::set<std::u16string> names;
    for (std::int32_t index = first; index <= last; ++index) {
        SCOPED_TRACE(index);
        const ZENTVQSetting& v = value(index);
        ASSERT_EQ(v.getSettingIndex(), index);
        ASSERT_EQ(v.getInstanceIndex(), instance);
        EXPECT_EQ(minimum(index).getSettingIndex(), index + n);
        EXPECT_EQ(maximum(index).getSettingIndex(), index + 2 * n);
        EXPECT_EQ(minimum(index).getType(), v.getType());
        EXPECT_EQ(maximum(index).getUnit(), v.getUnit());
        EXPECT_TRUE(names.insert(nameOf(index)).second);
        // The remaining checks compare numbers or flags. References and packed values have no such
        // order, so they stop here, after their indices, type, unit and name have been checked.
        if (v.getKind() != ZENTVQValue::kindPlain) {
            continue;
        }
        if (v.getType() == flag) {
            EXPECT_FALSE(minimum(index).getBool());
            EXPECT_TRUE(maximum(index).getBool());
        } else {
            EXPECT_LE(number(minimum(index)), number(v));
            EXPECT_LE(number(v), number(maximum(index)));
        }
        // The state's copy of its block matches the master's.
        EXPECT_TRUE(static_cast<const ZENTValue&>(m_tScan.getSetting(index)) == static_cast<const ZENTValue&>(v));
    }
    // The block's bound thirds in the master are left to the state.
    EXPECT_EQ(value(38732).getSettingIndex(), 0);
    // The block's own layout puts 14641 minima and 14641 maxima after the values, from 38732 to
    // 38731 + 2 * 14641 = 68013. The master keeps its bounds at n and 2 * n instead, so both ends
    // of that range must still read as undefined, with setting index 0.
    EXPECT_EQ(value(68013).getSettingIndex(), 0);
}

} // namespace
