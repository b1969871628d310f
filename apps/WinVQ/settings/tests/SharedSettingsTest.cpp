/*
 * Checks the Shared block of settings as an initialised master holds it: names, types, units,
 * defaults and bounds, with the normalisation bounds depending on the system INI file. A test
 * first replaces that file if it needs another level, then initialises the master, alone or
 * together with the Shared and B-scan states, and reads the definitions back by index or by name.
 * The last test looks at the catalogue's tables directly instead. The INI file object is shared by
 * the whole program, so a test that replaces it has the fixture's file put back afterwards.
 */
#include "SettingsTestStates.h"
#include "SphereStateTestMaster.h"
#include "WinVQFixtureSystemINI.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQSharedSettings.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Entry = ZENTVQSettingCatalogue::Entry;

// The distance from a setting to its bounds in the master: the minimum lies n above the value and
// the maximum 2 * n above. For index 42 these are 70626 and 141210.
constexpr std::int32_t n = 70584;

// An initialised master of the instance, with the Shared and B-scan states
// registered so that full names resolve.
class SharedSettings : public ZENTTempFolderTest {
protected:
    // The replacement file lies in the temporary folder, so it is dropped and the fixture's file
    // installed again before the base class tears the folder down.
    void TearDown() override
    {
        if (m_replacedSystemINI) {
            WinVQTest::removeSystemINI();
            WinVQTest::installFixtureSystemINI();
        }
        ZENTTempFolderTest::TearDown();
    }

    // Replaces the system INI file by one holding text, until the test ends.
    void useSystemINI(const std::string& text)
    {
        // Call this before the master is initialised, since the normalisation level has to be in
        // place when the catalogue is defined.
        writeFile("system.ini", text);
        WinVQTest::removeSystemINI();
        // Set as soon as the old file is gone, so that TearDown restores the fixture's file even
        // if the load below fails.
        m_replacedSystemINI = true;
        ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
        file->setFileName(ZENTString(drivePath("system.ini")));
        file->setIsReadOnly(true);
        ASSERT_TRUE(file->load());
    }

    // The master comes first, because the two states are attached to it. Each state gets its
    // instance and master before its own init runs.
    void initStates()
    {
        m_master.init();
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&m_shared), static_cast<ZENTVQState*>(&m_bScan) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&m_master);
            state->init();
        }
    }

    const ZENTVQSetting& value(std::int32_t index) const { return m_master.getSetting(index); }
    const ZENTVQSetting& minimum(std::int32_t index) const { return m_master.getSetting(index + n); }
    const ZENTVQSetting& maximum(std::int32_t index) const { return m_master.getSetting(index + 2 * n); }

    // Takes a name with its state in front, such as Shared.Gain. A name that matches no setting
    // throws ZENTExceptionVQStateInvalidInternalSetting, which the numbering test relies on.
    static std::int32_t indexOf(const char* fullName)
    {
        return ZENTVQSetting(instance).indexFromName(ZENTString(fullName));
    }
    static std::u16string nameOf(std::int32_t index)
    {
        ZENTString name;
        return text(ZENTVQSetting(instance).getSettingName(name, index));
    }

    // Expects a default of 0 dB and bounds of -level and +level.
    void expectNormalisationBounds(double level)
    {
        // 19 is NormalisationThisLevel; the others are the first entry of the numbered array, one
        // from its middle (100 - 42 = 58) and its last, 127.
        for (std::int32_t index : { 19, 42, 100, 169 }) {
            SCOPED_TRACE(index);
            EXPECT_EQ(value(index).getType(), ZENTValue::typeDouble);
            EXPECT_EQ(value(index).getUnit(), 10);
            EXPECT_EQ(value(index).getDouble(), 0.0);
            EXPECT_EQ(minimum(index).getDouble(), -level);
            EXPECT_EQ(maximum(index).getDouble(), level);
            EXPECT_EQ(maximum(index).getUnit(), 10);
        }
    }

    static constexpr std::int32_t instance = 20;
    SphereStateTestMaster m_master { instance };
    ZENTVQSharedState m_shared;
    ZENTVQBScanState m_bScan;

private:
    bool m_replacedSystemINI = false;
};

TEST_F(SharedSettings, ProbeDelayReplacesFirst)
{
    initStates();
    EXPECT_EQ(indexOf("Shared.ProbeDelay"), 1);
    EXPECT_EQ(nameOf(1), u"ProbeDelay");
    EXPECT_EQ(value(1).getType(), ZENTValue::typeUnsigned);
    EXPECT_EQ(value(1).getUnsignedLong(), 2666u);
    EXPECT_EQ(maximum(1).getUnsignedLong(), 100000u);
    // Index 1 is defined twice, first under the name First. The search over the whole range shows
    // that the old name went with the old definition.
    EXPECT_ZENT_THROW(
        ZENTVQSetting(instance).findIndexByName(ZENTString("First"), 1, n), ZENTExceptionVQStateInvalidInternalSetting);
}

TEST_F(SharedSettings, NormalisationEntriesAreNumberedFromZeroWithAtLeastTwoDigits)
{
    initStates();
    // The index is 42 plus the number, so 99 and 100 are neighbours at 141 and 142 although their
    // names differ in length. The 128 entries end at 169.
    EXPECT_EQ(indexOf("Shared.Normalisation00"), 42);
    EXPECT_EQ(indexOf("Shared.Normalisation99"), 141);
    EXPECT_EQ(indexOf("Shared.Normalisation100"), 142);
    EXPECT_EQ(indexOf("Shared.Normalisation127"), 169);
    EXPECT_ZENT_THROW(indexOf("Shared.Normalisation128"), ZENTExceptionVQStateInvalidInternalSetting);
    EXPECT_EQ(nameOf(19), u"NormalisationThisLevel");
}

TEST_F(SharedSettings, TheNormalisationLevelOfTheSystemINIFileBoundsTheNormalisation)
{
    // The fixture's system INI file holds the program's level.
    initStates();
    expectNormalisationBounds(6.0);
}

TEST_F(SharedSettings, WithoutTheSectionTheNormalisationLevelIsSix)
{
    useSystemINI("[Language]\nLanguage = English\n");
    // The master alone is enough here, as the bounds are read from it by index and no state is
    // asked.
    m_master.init();
    expectNormalisationBounds(6.0);
}

TEST_F(SharedSettings, MaximumLevelTenAllowsTenDecibelsEitherWay)
{
    useSystemINI("[SettingNormalisation]\nMaximumLevel = 10\n");
    m_master.init();
    expectNormalisationBounds(10.0);
}

TEST_F(SharedSettings, ANegativeMaximumLevelFallsBackToSix)
{
    // Bounds of +3 and -3 would accept no gain at all.
    useSystemINI("[SettingNormalisation]\nMaximumLevel = -3\n");
    m_master.init();
    expectNormalisationBounds(6.0);
}

// Each option set has six settings, so set s starts at 187 + 6 * s. The expected figures repeat
// every four sets: 97 = 4 * 24 + 1 is a relative amplitude like set 1, and 98 = 4 * 24 + 2 a time
// of flight like set 2.
TEST_F(SharedSettings, TheOptionSetsFollowTheMetricAndRelativeFlagOfTheirParameter)
{
    struct Case {
        std::int32_t set;
        std::uint32_t scheme;
        std::int32_t thresholdUnit;
        double high;
        double bound;
    };
    const Case cases[] = {
        { 0, 1, 20, 100.0, 1000.0 }, // amplitude
        { 1, 1, 20, 200.0, 1000.0 }, // relative amplitude
        { 2, 2, 8, 10.0, 100.0 }, // time of flight
        { 3, 2, 8, 10.0, 100.0 }, // relative time of flight
        { 4, 1, 20, 100.0, 1000.0 }, // the next gate: amplitude again
        { 97, 1, 20, 200.0, 1000.0 },
        { 98, 2, 8, 10.0, 100.0 },
    };
    initStates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const std::int32_t base = 187 + 6 * c.set;
        // Two digits are enough because the sets end at 98; set 4 gives the suffix 04.
        char number[3] = { char('0' + c.set / 10), char('0' + c.set % 10), 0 };
        const std::u16string suffix(number, number + 2);
        EXPECT_EQ(nameOf(base), u"CMOScheme" + suffix);
        EXPECT_EQ(value(base).getUnsignedLong(), c.scheme);
        EXPECT_EQ(maximum(base).getUnsignedLong(), 0xFFFFFFFFu);
        EXPECT_EQ(nameOf(base + 1), u"CMOLowThreshold" + suffix);
        EXPECT_EQ(nameOf(base + 2), u"CMOHighThreshold" + suffix);
        // Both thresholds share one unit and one symmetric range; they differ in their defaults
        // only, checked after the loop.
        for (std::int32_t threshold : { base + 1, base + 2 }) {
            EXPECT_EQ(value(threshold).getUnit(), c.thresholdUnit);
            EXPECT_EQ(minimum(threshold).getDouble(), -c.bound);
            EXPECT_EQ(maximum(threshold).getDouble(), c.bound);
        }
        EXPECT_EQ(value(base + 1).getDouble(), 0.0);
        EXPECT_EQ(value(base + 2).getDouble(), c.high);
        EXPECT_EQ(nameOf(base + 3), u"CMOZoom" + suffix);
        EXPECT_EQ(value(base + 3).getUnit(), 18);
        EXPECT_EQ(value(base + 3).getDouble(), 1.0);
        EXPECT_EQ(minimum(base + 3).getDouble(), 0.1);
        EXPECT_EQ(nameOf(base + 4), u"CMOReversedThreshold" + suffix);
        EXPECT_FALSE(value(base + 4).getBool());
        EXPECT_EQ(nameOf(base + 5), u"CMOMeanCoord" + suffix);
        EXPECT_EQ(value(base + 5).getLong(), 32768);
        // The bounds are 2^30 either way, well inside a signed 32-bit value.
        EXPECT_EQ(minimum(base + 5).getLong(), -1073741824);
        EXPECT_EQ(maximum(base + 5).getLong(), 1073741824);
    }
    // The last set starts at 187 + 6 * 98 = 775 and ends at 780. The neighbours at 186 and 781
    // show that the sets fill exactly the room between them.
    EXPECT_EQ(indexOf("Shared.CMOScheme98"), 775);
    EXPECT_EQ(indexOf("Shared.CMOMeanCoord98"), 780);
    EXPECT_EQ(nameOf(186), u"CMSCP");
    EXPECT_EQ(nameOf(781), u"DelCMap");
}

// Entries with the bounds the catalogue gives, a sample across the block.
TEST_F(SharedSettings, TellingSettingsHaveTheirDefaultsAndBounds)
{
    struct Case {
        std::int32_t index;
        const char16_t* name;
        std::uint32_t type;
        std::int32_t unit;
        // Doubles hold every 32-bit integer exactly, so one table serves the signed, unsigned and
        // real settings and can still be compared with EXPECT_EQ.
        double value;
        double minimum;
        double maximum;
    };
    // Stands for a setting without a practical upper limit.
    constexpr double largest = std::numeric_limits<double>::max();
    const Case cases[] = {
        { 2, u"CentreFrequency", ZENTValue::typeDouble, 4, 5.0, 0.5, 20.0 },
        { 3, u"ZeroOffset", ZENTValue::typeLong, 1, 0, -2048, 2047 },
        { 7, u"SecondEncoderCalibrationForward", ZENTValue::typeUnsigned, 24, 15778, 1, 100000000 },
        { 10, u"ElementPitchAbsolute", ZENTValue::typeDouble, 8, 0.8, 0.1, 5.0 },
        { 24, u"CScanHeight", ZENTValue::typeUnsigned, 27, 56, 2, 18750 },
        { 31, u"ElPchRt", ZENTValue::typeUnsigned, 32, 1, 1, 10 },
        { 41, u"NumberArrayElements", ZENTValue::typeUnsigned, 34, 64, 1, 128 },
        { 171, u"ApplicationState", ZENTValue::typeLong, 1, 0, 0, 3 },
        { 172, u"Gain", ZENTValue::typeDouble, 10, 50, 0, 80 },
        { 174, u"DefaultMaterialVelocity", ZENTValue::typeDouble, 9, 2900, 500, 15000 },
        { 175, u"Delay", ZENTValue::typeUnsigned, 6, 0, 0, 2097151 },
        { 177, u"RepetitionRate", ZENTValue::typeUnsigned, 2, 10000, 500, 50000 },
        { 178, u"BScanIndex", ZENTValue::typeUnsigned, 44, 0, 0, 150000 },
        { 182, u"AutoSetColourMap", ZENTValue::typeLong, 1, -1, -1, 99 },
        { 184, u"CreateHistogram", ZENTValue::typeLong, 1, -1, -1, 99 },
        { 185, u"MaxColourMapThresholdMM", ZENTValue::typeDouble, 8, 100, 0, largest },
        { 788, u"Aperture", ZENTValue::typeUnsigned, 33, 0, 0, 3 },
        { 795, u"QuickNormDelay", ZENTValue::typeDouble, 5, 5, 0.5, 30 },
        { 798, u"NormaliseEndElement", ZENTValue::typeUnsigned, 1, 56, 0, 128 },
    };
    initStates();
    // Reads a setting through the getter of its own type. The fallback expects a real, so a row of
    // another type needs a case of its own here.
    const auto number = [](const ZENTVQSetting& s) {
        switch (s.getType()) {
        case ZENTValue::typeUnsigned:
            return double(s.getUnsignedLong());
        case ZENTValue::typeLong:
            return double(s.getLong());
        default:
            return s.getDouble();
        }
    };
    // Type and unit are each checked on the value and on one bound, so a bound defined with a
    // different type or unit than its setting shows up as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(nameOf(c.index), c.name);
        EXPECT_EQ(value(c.index).getType(), c.type);
        EXPECT_EQ(minimum(c.index).getType(), c.type);
        EXPECT_EQ(value(c.index).getUnit(), c.unit);
        EXPECT_EQ(maximum(c.index).getUnit(), c.unit);
        EXPECT_EQ(number(value(c.index)), c.value);
        EXPECT_EQ(number(minimum(c.index)), c.minimum);
        EXPECT_EQ(number(maximum(c.index)), c.maximum);
        EXPECT_EQ(value(c.index).getInstanceIndex(), instance);
    }
}

TEST_F(SharedSettings, BoolsHoldTheirDefaultsAndKindsNoObject)
{
    initStates();
    // These default to true; the larger group below defaults to false. Both lists are samples, not
    // every boolean of the block.
    for (std::int32_t index : { 16, 789, 807 }) {
        EXPECT_TRUE(value(index).getBool()) << index;
    }
    for (std::int32_t index : { 15, 21, 37, 170, 183, 782, 783, 790, 20, 800, 805 }) {
        EXPECT_FALSE(value(index).getBool()) << index;
        EXPECT_TRUE(maximum(index).getBool()) << index;
    }
    EXPECT_EQ(value(20).getUnit(), 28);
    EXPECT_EQ(value(783).getUnit(), 28);
    struct Kind {
        std::int32_t index;
        std::int32_t kind;
    };
    // The elements name their type because a range loop cannot deduce it from nested braces.
    for (const Kind& k :
        { Kind { 26, 9 }, Kind { 34, 1 }, Kind { 186, 10 }, Kind { 785, 5 }, Kind { 792, 1 }, Kind { 810, 1 } }) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(value(k.index).getKind(), k.kind);
        EXPECT_EQ(value(k.index).getUnit(), 1);
        // The maximum has the same kind as the value, so a bound of a reference is a reference
        // too.
        EXPECT_EQ(maximum(k.index).getKind(), k.kind);
    }
    // A text setting starts without a text, which reads as a null pointer and not as an empty
    // string.
    EXPECT_EQ(value(34).getText(), nullptr);
}

TEST_F(SharedSettings, TheOtherStatesFlagsAreDefinedHere)
{
    initStates();
    // One flag per index, all far above 810, the last value index of the Shared block. They share
    // type, unit and bounds, and all but two share the name as well.
    for (std::int32_t index : { 2446, 2505, 2606, 9938, 23949, 24340, 68021, 68033, 69966, 70167, 70327, 70480 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(value(index).getType(), ZENTValue::typeBool);
        EXPECT_EQ(value(index).getUnit(), 28);
        EXPECT_FALSE(value(index).getBool());
        EXPECT_FALSE(minimum(index).getBool());
        EXPECT_TRUE(maximum(index).getBool());
        if (index == 70327) {
            EXPECT_EQ(nameOf(index), u"3DSuggestAllInProgress");
        } else if (index == 68033) {
            EXPECT_EQ(nameOf(index), u"RefreshColourMaps");
        } else {
            EXPECT_EQ(nameOf(index), u"SuggestAllInProgress");
        }
    }
    // The block's own flag has a longer name than those of the other states.
    EXPECT_EQ(nameOf(783), u"SharedSuggestAllInProgress");
}

TEST_F(SharedSettings, TheBScanNormaliseIsACopyOfTheShared)
{
    initStates();
    EXPECT_EQ(indexOf("BScan.Normalise"), 2484);
    EXPECT_EQ(indexOf("Shared.Normalise"), 21);
    EXPECT_EQ(value(2484).getType(), ZENTValue::typeBool);
    EXPECT_EQ(value(2484).getUnit(), 1);
    EXPECT_FALSE(value(2484).getBool());
    EXPECT_TRUE(maximum(2484).getBool());
    // The copied maximum is numbered for its new place, 2484 + 141168 = 143652, and not for that
    // of its source, which would be 141189.
    EXPECT_EQ(maximum(2484).getSettingIndex(), 2484 + 2 * n);
    // The B-scan state itself answers for the copy too, not only the master.
    EXPECT_EQ(m_bScan.getSetting(2484).getUnit(), 1);
}

// Whole-block checks of the master after the catalogue.
TEST_F(SharedSettings, EveryIndexOfTheBlockIsDefinedNamedOnceAndHoldsItsDefaultWithinItsBounds)
{
    initStates();
    // Collects the names seen so far; an insertion that fails below means that two indices share a
    // name.
    std::set<std::u16string> names;
    for (std::int32_t index = 1; index <= 810; ++index) {
        SCOPED_TRACE(index);
        const ZENTVQSetting& v = value(index);
        EXPECT_EQ(v.getSettingIndex(), index);
        EXPECT_EQ(v.getInstanceIndex(), instance);
        // A bound carries its own shifted index, not that of the setting it limits.
        EXPECT_EQ(minimum(index).getSettingIndex(), index + n);
        EXPECT_EQ(maximum(index).getUnit(), v.getUnit());
        EXPECT_EQ(minimum(index).getType(), v.getType());
        EXPECT_TRUE(names.insert(nameOf(index)).second);
        // The limits are compared in the setting's own type. A boolean needs no comparison, as
        // bounds of false and true admit both values.
        switch (v.getType()) {
        case ZENTValue::typeUnsigned:
            EXPECT_LE(minimum(index).getUnsignedLong(), v.getUnsignedLong());
            EXPECT_LE(v.getUnsignedLong(), maximum(index).getUnsignedLong());
            break;
        case ZENTValue::typeLong:
            EXPECT_LE(minimum(index).getLong(), v.getLong());
            EXPECT_LE(v.getLong(), maximum(index).getLong());
            break;
        case ZENTValue::typeDouble:
            EXPECT_LE(minimum(index).getDouble(), v.getDouble());
            EXPECT_LE(v.getDouble(), maximum(index).getDouble());
            break;
        case ZENTValue::typeBool:
            EXPECT_FALSE(minimum(index).getBool());
            EXPECT_TRUE(maximum(index).getBool());
            break;
        default:
            // A reference: no object, any handle allowed.
            EXPECT_EQ(v.getUnit(), 1);
            break;
        }
    }
    EXPECT_EQ(names.size(), 810u);
}

TEST_F(SharedSettings, TheTablesDefineEachIndexOfTheBlockExactlyOnce)
{
    // Counted from the tables because the master cannot show a duplicate: there a later definition
    // simply replaces the earlier one.
    std::map<std::int64_t, int> definitions;
    const auto count = [&](std::span<const Entry> entries) {
        for (const Entry& entry : entries) {
            // A copy would take its definition from another index, and these tables are expected
            // to define theirs outright.
            ASSERT_NE(entry.getForm(), Entry::Form::copy);
            // An array entry stands for several indices, so each element of its run is counted on
            // its own.
            for (std::int32_t k = 0; k < entry.getRun().count; ++k) {
                ++definitions[entry.indexOf(k)];
            }
        }
    };
    count(ZENTVQSharedSettings::fixedEntries());
    // This table is built from a level because its bounds depend on it; 6 is the level used when
    // the INI file gives none.
    count(ZENTVQSharedSettings::normalisationEntries(6.0));
    count(ZENTVQSharedSettings::optionSetEntries());
    EXPECT_EQ(definitions.size(), 810u);
    // The map is sorted, so its ends are the lowest and highest index. With 810 different indices
    // from 1 to 810 there can be no gap.
    EXPECT_EQ(definitions.begin()->first, 1);
    EXPECT_EQ(definitions.rbegin()->first, 810);
    for (const auto& [index, times] : definitions) {
        EXPECT_EQ(times, 1) << index;
    }
    // Everything else lies outside the block, in the blocks of other states.
    for (const Entry& entry : ZENTVQSharedSettings::otherStateEntries()) {
        // 2430 is 3 * 810, the room the block takes for its values, minima and maxima. The lowest
        // flag checked above, 2446, lies past it.
        EXPECT_GT(entry.getRun().first, 2430);
    }
}

} // namespace
