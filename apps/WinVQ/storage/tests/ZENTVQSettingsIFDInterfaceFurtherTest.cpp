// The settings directory's option words, view indices, version record,
// acceptance and quick-normalisation records and text tags.
#include "ZENTVQSettingsIFDInterface.h"

#include "SettingsIFDTestSupport.h"
#include "ZENTCMapData.h"
#include "ZENTClassFactory.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQFileVersion.h"
#include "ZENTVQPingPong.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using SettingsIFDBytes::word;

// Checks how settings become tag values and how they come back. The usual path is to put values in
// a SettingsIFDRig, write them to a byte vector, look at or patch single elements, give the
// settings other values and read the bytes again, so that a matching value must have come from the
// file. Other tests hand one element straight to a setter or getter of a reader. The flags given
// to write, read and the factory choose the kind of file and with it the tags. Some state belongs
// to the process and not to a rig, such as the loaded file version and the acceptance markers, so
// one test can leave it changed for the next.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitSeconds = 5;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitElements = 34;

constexpr std::int32_t sharedConfigIniFile = 34;
constexpr std::int32_t sharedNumberArrayElements = 41;
constexpr std::int32_t sharedLeadOutElements = 787;
constexpr std::int32_t sharedUnitDomain = 791;
constexpr std::int32_t quickNormDateIndex = 794;
constexpr std::int32_t quickNormDelay = 795;
constexpr std::int32_t normaliseStartElement = 797;
constexpr std::int32_t normaliseEndElement = 798;
constexpr std::int32_t normaliseSubset = 799;
constexpr std::int32_t bScanViewMode = 2494;
constexpr std::int32_t bScanLockToTrigger = 2507;
constexpr std::int32_t bScanLockToTriggerGateIndex = 2508;
constexpr std::int32_t enableAutoSwGate = 2598;
constexpr std::int32_t cScanMaxPeakGateIndex = 2977;
constexpr std::int32_t cScanPartRegionString = 2982;
constexpr std::int32_t cScanPersistArm = 3000;
// First index of a run: the acceptance test also uses this index plus 2, 4 and 6.
constexpr std::int32_t cScanAcceptance = 3255;
constexpr std::int32_t tScanMergeAlgorithm = 33569;
constexpr std::int32_t tScanVerboseEnabled = 33580;
// First of three neighbours: major, then branch at +1 and minor at +2, the same order as the
// elements of tag 65148.
constexpr std::int32_t versionMajor = 70132;
constexpr std::int32_t areaCalcType = 70453;

// Each view owns a block of five settings, numbered 0 to 4, and the blocks follow one another from
// 9939. View 1, setting 2 gives 9939 + 5 + 2 = 9946. A setting above 4 would land in the next
// view's block.
std::int32_t viewSetting(std::int32_t view, std::int32_t setting)
{
    return 9939 + 5 * view + setting;
}
constexpr std::int32_t viewRelativeAmplitude = 2;
constexpr std::int32_t viewRelativeTimeOfFlight = 3;

// Scheme settings lie six indices apart, so option 0 is 187, option 1 is 193 and option 98, the
// last one used here, is 775.
std::int32_t scheme(std::int32_t option)
{
    return 187 + 6 * option;
}

// Element i of the given entry of a tag.
std::uint32_t wordOfEntry(const std::vector<std::uint8_t>& b, std::uint32_t tag, int occurrence, std::uint32_t i)
{
    // The helper takes the element before the occurrence, the reverse of this function's order.
    // Occurrences count from 0, so 1 is the second entry of the tag.
    return SettingsIFDBytes::word(b, tag, i, occurrence);
}
// Overwrites one 32-bit element in place, low byte first: 0x40400000 is stored as 00 00 40 40. The
// element must already exist, as neither the count nor the file's size changes, and at() throws if
// the offset runs past the end. The occurrence is needed for tag 65269, which has two entries.
void patchEntry(std::vector<std::uint8_t>& b, std::uint32_t tag, int occurrence, std::uint32_t i, std::uint32_t value)
{
    const std::size_t at = SettingsIFDBytes::elementAt(b, SettingsIFDBytes::entry(b, tag, occurrence), i);
    for (int k = 0; k < 4; ++k) {
        b.at(at + k) = static_cast<std::uint8_t>(value >> (8 * k));
    }
}
// Changes the version in the file's bytes alone; the rig's own version settings and the loaded
// version stay as they are until the bytes are read.
void setVersion(std::vector<std::uint8_t>& b, std::uint32_t major, std::uint32_t branch, std::uint32_t minor)
{
    SettingsIFDBytes::patch(b, 65148, 0, major);
    SettingsIFDBytes::patch(b, 65148, 1, branch);
    SettingsIFDBytes::patch(b, 65148, 2, minor);
}
bool hasTag(const std::vector<std::uint8_t>& b, std::uint32_t tag)
{
    const auto list = SettingsIFDBytes::entries(b);
    return std::any_of(list.begin(), list.end(), [tag](const SettingsIFDBytes::Entry& e) { return e.tag == tag; });
}
// Takes count bits upwards from bit first: bits(w, 18, 4) shifts by 18 and masks with 0xF, which
// gives bits 18 to 21. Both first and count must stay below 32, because a shift by the full width
// is undefined.
std::uint32_t bits(std::uint32_t word, std::uint32_t first, std::uint32_t count)
{
    return (word >> first) & ((1u << count) - 1);
}

// The list ---------------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterfaceFurther, AGateFileHoldsTheUnconditionalRowsAndTheGateRowsOnly)
{
    SettingsIFDRig rig;
    SettingsIFDTestFactory factory(rig.manager, 0x008);
    auto directory = factory.makeForWriting();
    // The tag list is looked at after init, for a directory made for writing with these flags.
    directory->init();
    std::vector<std::uint32_t> tags;
    for (std::uint32_t i = 0; i < directory->getTagList().getSize(); ++i) {
        tags.push_back(directory->getTagList()[i].tag);
    }
    // Written in groups, not in numeric order (65077 and 65148 stand before 65043), and sorted
    // below. The directory's own list is compared unsorted, so the test also demands that it is
    // ascending and has no extra or repeated tag.
    const std::vector<std::uint32_t> expected { 254, 256, 257, 258, 259, 262, 272, 273, 277, 278, 279, 282, 283, 284,
        296, 65077, 65148, 65043, 65051, 65052, 65053, 65054, 65055, 65056, 65057, 65058, 65059, 65060, 65251, 65252,
        65516, 65519 };
    std::vector<std::uint32_t> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(tags, sorted);
}

TEST(ZENTVQSettingsIFDInterfaceFurther, TheTextTagsAreOneBytePerCharacterAndTheSchemeNamesGoWithScanAndTScanFiles)
{
    SettingsIFDRig rig;
    struct Case {
        std::uint32_t flags;
        std::uint32_t tag;
        bool listed;
    };
    // The flags are bit sets: 0x2B8 contains 0x020 and 0x008 but not 0x001, which is why tag 65262
    // is listed for 0x001 and not for 0x2B8. Each tag but 65263 appears with flags that list it
    // and with flags that do not.
    for (const Case c : { Case { 0x2B8, 65176, true }, Case { 0x100, 65176, true }, Case { 0x001, 65176, true },
             Case { 0x008, 65176, false }, Case { 0x020, 65265, true }, Case { 0x001, 65265, false },
             Case { 0x001, 65262, true }, Case { 0x2B8, 65262, false }, Case { 0x100, 65263, true } }) {
        SettingsIFDTestFactory factory(rig.manager, c.flags);
        auto directory = factory.makeForWriting();
        directory->init();
        std::uint32_t found = 0;
        std::uint32_t type = 0;
        for (std::uint32_t i = 0; i < directory->getTagList().getSize(); ++i) {
            if (directory->getTagList()[i].tag == c.tag) {
                ++found;
                type = directory->getTagList()[i].type;
            }
        }
        // Counting the rows, instead of stopping at the first, makes a tag listed twice fail as
        // well.
        EXPECT_EQ(found, c.listed ? 1u : 0u) << c.tag << " " << std::hex << c.flags;
        // Type 2 is TIFF's ASCII type with one byte per character. Tag 65271 also holds a text but
        // uses 32-bit elements, so it is not among these cases.
        if (c.listed && (c.tag == 65176 || c.tag == 65265)) {
            EXPECT_EQ(type, 2u) << c.tag;
        }
    }
}

// Version record ---------------------------------------------------------------------

// The program-wide loaded file version set for a test's scope (as in a
// process that has read no settings directory yet) and put back after it:
// every read of a settings directory in the process changes it.
class ScopedLoadedFileVersion {
public:
    // The old version is saved in the initialiser list, before the body overwrites the global one.
    explicit ScopedLoadedFileVersion(const ZENTVQFileVersion& version)
        : m_before(getLoadedFileVersion())
    {
        set(version);
    }
    ~ScopedLoadedFileVersion() { set(m_before); }
    // A copy would put the old version back a second time, possibly after a later change, so
    // copying is ruled out.
    ScopedLoadedFileVersion(const ScopedLoadedFileVersion&) = delete;
    ScopedLoadedFileVersion& operator=(const ScopedLoadedFileVersion&) = delete;

private:
    static void set(const ZENTVQFileVersion& version)
    {
        // The global version is set number by number: 0 is major, 1 is branch and 2 is minor.
        setLoadedFileVersionNumber(0, version.major);
        setLoadedFileVersionNumber(1, version.branch);
        setLoadedFileVersionNumber(2, version.minor);
    }
    ZENTVQFileVersion m_before;
};

TEST(ZENTVQSettingsIFDInterfaceFurther, LoadingSetsTheLoadedFileVersionAndKeepsTheProgramsOwn)
{
    constexpr ZENTVQFileVersion unset { ZENTVQFileVersion::unset, ZENTVQFileVersion::unset, ZENTVQFileVersion::unset };
    // Starting from unset makes the check after the write meaningful: had writing stored 5.1.34 as
    // the loaded version, the comparison would fail.
    const ScopedLoadedFileVersion nothingReadYet(unset);
    SettingsIFDRig rig;
    // The application state holds the running program's version.
    rig.set(versionMajor, unitPlain, 5u);
    rig.set(versionMajor + 1, unitPlain, 1u);
    rig.set(versionMajor + 2, unitPlain, 34u);
    std::vector<std::uint8_t> file = rig.write(0x2B8);
    // Writing a file leaves the loaded version alone.
    EXPECT_EQ(getLoadedFileVersion(), unset);
    EXPECT_EQ(word(file, 65148, 0), 5u);
    EXPECT_EQ(word(file, 65148, 1), 1u);
    EXPECT_EQ(word(file, 65148, 2), 34u);
    // The file's version must differ from the program's, 4.2.40 against 5.1.34, or the checks
    // could not tell the loaded version from the application's own settings.
    setVersion(file, 4, 2, 40);
    ASSERT_EQ(rig.read(file, 0x2B8), 1);
    EXPECT_EQ(getLoadedFileVersion(), (ZENTVQFileVersion { 4, 2, 40 }));
    EXPECT_EQ(rig.value(versionMajor).getUnsignedLong(), 5u);
    EXPECT_EQ(rig.value(versionMajor + 1).getUnsignedLong(), 1u);
    EXPECT_EQ(rig.value(versionMajor + 2).getUnsignedLong(), 34u);
    // An interface made for reading knows no version until the tag comes.
    auto directory = rig.reader();
    // The global loaded version is 4.2.40 by now, yet a new reader still has the default value, so
    // its version is not taken from the global one.
    EXPECT_EQ(directory->getFileVersion(), ZENTVQFileVersion {});
}

TEST(ZENTVQSettingsIFDInterfaceFurther, VersionTestsCountMajorAndMinorNotTheBranch)
{
    struct Case {
        ZENTVQFileVersion version;
        std::uint32_t minor;
        bool atLeast;
    };
    // A major above 4 passes whatever the minor, so 5.0.0 is at least 4.x.41. With major 4 the
    // minor decides: 4.9.6 fails against 7 although its branch is 9. A major below 4 fails even
    // with a high minor, as 3.99.99 does against 3.
    for (const Case c :
        { Case { { 4, 0, 40 }, 41, false }, Case { { 4, 0, 41 }, 41, true }, Case { { 4, 9, 6 }, 7, false },
            Case { { 5, 0, 0 }, 41, true }, Case { { 0, 0, 0 }, 3, false }, Case { { 3, 99, 99 }, 3, false } }) {
        EXPECT_EQ(c.version.getIsAtLeast4(c.minor), c.atLeast)
            << c.version.major << "." << c.version.branch << "." << c.version.minor << " >= " << c.minor;
    }
}

// Quick normalisation ------------------------------------------------------------------

class QuickNormalisationRecord : public ::testing::Test {
protected:
    // Writes the file with one set of values and then gives each setting a different one. After a
    // read, 3, 2.5, 4, 60, true and domain 1 come from the file, while 0, 9.0, 0, 56, false and
    // domain 0 mean that the setting was left alone. The write must stay between the two groups.
    void SetUp() override
    {
        rig.set(quickNormDateIndex, unitPlain, 3u);
        rig.set(quickNormDelay, unitSeconds, 2.5);
        rig.set(normaliseStartElement, unitPlain, 4u);
        rig.set(normaliseEndElement, unitPlain, 60u);
        rig.set(normaliseSubset, unitPlain, true);
        rig.set(sharedUnitDomain, unitPlain, 1u);
        file = rig.write(0x2B8);
        rig.set(quickNormDateIndex, unitPlain, 0u);
        rig.set(quickNormDelay, unitSeconds, 9.0);
        rig.set(normaliseStartElement, unitPlain, 0u);
        rig.set(normaliseEndElement, unitPlain, 56u);
        rig.set(normaliseSubset, unitPlain, false);
        rig.set(sharedUnitDomain, unitPlain, 0u);
    }

    SettingsIFDRig rig;
    std::vector<std::uint8_t> file;
};

TEST_F(QuickNormalisationRecord, IsTheSecondEntryOfItsTagAfterTheUnitDomain)
{
    EXPECT_EQ(wordOfEntry(file, 65269, 0, 0), 1u);
    // The five elements are date index, delay, start element, end element and subset, in that
    // order. The unit domain sits alone in the first entry.
    EXPECT_EQ(SettingsIFDBytes::entry(file, 65269, 1).count, 5u);
    EXPECT_EQ(wordOfEntry(file, 65269, 1, 0), 3u);
    float delay = 0;
    const std::uint32_t delayBits = wordOfEntry(file, 65269, 1, 1);
    // The entry's elements are 32-bit integers, so the delay travels as the bit pattern of a
    // float: 2.5f is 0x40200000. Copying the bytes gets the float back, where a cast would convert
    // the number.
    std::memcpy(&delay, &delayBits, sizeof delay);
    EXPECT_EQ(delay, 2.5f);
    EXPECT_EQ(wordOfEntry(file, 65269, 1, 2), 4u);
    EXPECT_EQ(wordOfEntry(file, 65269, 1, 3), 60u);
    EXPECT_EQ(wordOfEntry(file, 65269, 1, 4), 1u);
}

TEST_F(QuickNormalisationRecord, FilesFrom4041OnApplyAllFiveSettings)
{
    for (const ZENTVQFileVersion v : { ZENTVQFileVersion { 4, 0, 41 }, ZENTVQFileVersion { 5, 0, 0 } }) {
        setVersion(file, v.major, v.branch, v.minor);
        // The first pass leaves the subset true; putting it back to false makes the second pass
        // prove that it too reads the element.
        rig.set(normaliseSubset, unitPlain, false);
        ASSERT_EQ(rig.read(file, 0x2B8), 1);
        EXPECT_EQ(rig.value(quickNormDateIndex).getUnsignedLong(), 3u);
        EXPECT_EQ(rig.value(quickNormDelay).getUnit(), unitSeconds);
        EXPECT_DOUBLE_EQ(rig.value(quickNormDelay).getDouble(), 2.5);
        EXPECT_EQ(rig.value(normaliseStartElement).getUnsignedLong(), 4u);
        EXPECT_EQ(rig.value(normaliseEndElement).getUnsignedLong(), 60u);
        EXPECT_TRUE(rig.value(normaliseSubset).getBool());
        EXPECT_EQ(rig.value(sharedUnitDomain).getUnsignedLong(), 1u);
    }
    // Only the value 1 makes the subset true.
    patchEntry(file, 65269, 1, 4, 2);
    // The file still carries version 5.0.0 from the loop, so element 4 is read as the subset. The
    // setting was true before this read, so false must come from the value 2.
    rig.read(file, 0x2B8);
    EXPECT_FALSE(rig.value(normaliseSubset).getBool());
}

TEST_F(QuickNormalisationRecord, OlderFilesReadEveryFurtherElementAsTheDelay)
{
    setVersion(file, 4, 0, 40);
    // Before 4.0.41, elements 1 to 4 are each applied as the delay, one after the other, and the
    // last one stays. Making element 4 the bits of 3.0f therefore gives a delay of 3.0 and not the
    // 2.5 of element 1.
    patchEntry(file, 65269, 1, 4, 0x40400000); // 3.0f
    ASSERT_EQ(rig.read(file, 0x2B8), 1);
    EXPECT_EQ(rig.value(quickNormDateIndex).getUnsignedLong(), 3u);
    EXPECT_DOUBLE_EQ(rig.value(quickNormDelay).getDouble(), 3.0);
    EXPECT_EQ(rig.value(normaliseStartElement).getUnsignedLong(), 0u);
    EXPECT_EQ(rig.value(normaliseEndElement).getUnsignedLong(), 56u);
    EXPECT_FALSE(rig.value(normaliseSubset).getBool());
    // A flag of 0 shows that the read did not apply this setting, which its unchanged value of 0
    // alone would not prove as clearly.
    EXPECT_EQ(rig.flags[normaliseStartElement], 0);
}

TEST_F(QuickNormalisationRecord, AFileWithTheFirstEntryOnlyLeavesTheRecordsSettings)
{
    // The second entry renamed to a tag the list does not have after the
    // first 65269.
    const SettingsIFDBytes::Entry second = SettingsIFDBytes::entry(file, 65269, 1);
    // The tag is stored low byte first, so changing that one byte turns 0xFEF5 into 0xFEF4. The
    // entry stays in place with its count and values, but is no longer a second 65269.
    file.at(second.at) = 0xF4; // 65268
    ASSERT_EQ(rig.read(file, 0x2B8), 1);
    EXPECT_EQ(rig.value(sharedUnitDomain).getUnsignedLong(), 1u);
    EXPECT_EQ(rig.value(quickNormDateIndex).getUnsignedLong(), 0u);
    EXPECT_DOUBLE_EQ(rig.value(quickNormDelay).getDouble(), 9.0);
    EXPECT_EQ(rig.value(normaliseEndElement).getUnsignedLong(), 56u);
    EXPECT_EQ(rig.flags[quickNormDelay], 0);
}

// Elements and views -------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterfaceFurther, AnEvenLeadOutIsLoweredByOneAndTheArrayElementsFollowTheFiringTables)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    struct Case {
        std::uint32_t read;
        std::uint32_t applied;
    };
    // An even count above zero loses one, so 6 becomes 5. Odd counts stay, and so does 0, which
    // would wrap to a huge unsigned number if it were lowered.
    for (const Case c : { Case { 6, 5 }, Case { 7, 7 }, Case { 0, 0 }, Case { 1, 1 } }) {
        // Set to 1 again for each case, so that a larger count afterwards must come from the call.
        rig.set(sharedNumberArrayElements, unitElements, 1u);
        directory->setLeadOutElements(0, &c.read);
        EXPECT_EQ(rig.value(sharedLeadOutElements).getUnit(), unitElements);
        EXPECT_EQ(rig.value(sharedLeadOutElements).getUnsignedLong(), c.applied) << c.read;
        ZENTVQPingPong tables;
        // Tables built afresh from the rig's settings, after the lead-out has been applied, give
        // the expected number of elements. Building them before the call would use the old
        // lead-out.
        tables.buildTables(rig.master);
        EXPECT_EQ(
            rig.value(sharedNumberArrayElements).getUnsignedLong(), std::uint32_t(tables.getNumberOfAScansPerBScan()))
            << c.read;
        EXPECT_EQ(rig.flags[sharedNumberArrayElements], 1);
    }
}

TEST(ZENTVQSettingsIFDInterfaceFurther, ARelativeIndexReadForAViewSwitchesItsAmplitudeIndexOff)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    for (std::int32_t view = 0; view < 4; ++view) {
        rig.set(viewSetting(view, viewRelativeAmplitude), unitPlain, 3u);
        rig.set(viewSetting(view, viewRelativeTimeOfFlight), unitPlain, 4u);
    }
    // An index read for a view goes to its time-of-flight setting and puts 8 in its amplitude
    // setting. The value 8 itself is stored as time-of-flight index 0, while 2 in the second call
    // stays 2. View 0 keeps its 3, since a call touches the settings of its own view.
    const std::uint32_t eight = 8;
    directory->setViewRelativeIndices(1, &eight);
    EXPECT_EQ(rig.value(viewSetting(1, viewRelativeTimeOfFlight)).getUnsignedLong(), 0u);
    EXPECT_EQ(rig.value(viewSetting(1, viewRelativeAmplitude)).getUnsignedLong(), 8u);
    const std::uint32_t two = 2;
    directory->setViewRelativeIndices(3, &two);
    EXPECT_EQ(rig.value(viewSetting(3, viewRelativeTimeOfFlight)).getUnsignedLong(), 2u);
    EXPECT_EQ(rig.value(viewSetting(3, viewRelativeAmplitude)).getUnsignedLong(), 8u);
    EXPECT_EQ(rig.value(viewSetting(0, viewRelativeAmplitude)).getUnsignedLong(), 3u);
}

TEST(ZENTVQSettingsIFDInterfaceFurther, ViewIndicesFollowTheMetricAndThePairsTagRestoresBoth)
{
    SettingsIFDRig rig;
    rig.set(viewSetting(0, 0), unitPlain, 0u);
    rig.set(viewSetting(1, 0), unitPlain, 1u);
    rig.set(viewSetting(1, 4), unitPlain, 1u);
    rig.set(viewSetting(3, 4), unitPlain, 1u);
    for (std::int32_t view = 0; view < 4; ++view) {
        // Amplitude indices become 1 to 4 and time-of-flight indices 5 to 8, so each number tells
        // which view and which kind of index it came from.
        rig.set(viewSetting(view, viewRelativeAmplitude), unitPlain, std::uint32_t(view + 1));
        rig.set(viewSetting(view, viewRelativeTimeOfFlight), unitPlain, std::uint32_t(view + 5));
    }
    const std::vector<std::uint8_t> file = rig.write(0x2B8);
    EXPECT_EQ(word(file, 65138, 0), 1u); // amplitude metric: the amplitude index
    EXPECT_EQ(word(file, 65138, 1), 6u); // time of flight
    EXPECT_EQ(word(file, 65140, 1), 1u);
    // One word holds both indices of a view, time of flight in the low byte and amplitude in the
    // next: view 2 has 2 + 5 = 7 and 2 + 1 = 3.
    EXPECT_EQ(word(file, 65259, 2), 7u | (3u << 8));
    // One bit per view: views 1 and 3 have setting 4 at 1, which gives binary 1010.
    EXPECT_EQ(word(file, 65270), 0xAu);

    for (std::int32_t view = 0; view < 4; ++view) {
        rig.set(viewSetting(view, viewRelativeAmplitude), unitPlain, 0u);
        rig.set(viewSetting(view, viewRelativeTimeOfFlight), unitPlain, 0u);
        // 2 is neither of the values expected after the read, so both the ones and the zeros must
        // be written by it.
        rig.set(viewSetting(view, 4), unitPlain, 2u);
    }
    // Tag 65138 holds one index per view, chosen by the metric, and could not restore both. Tag
    // 65259 has the pair and comes later in the ascending order of tags, so its values are the
    // ones that remain.
    rig.read(file, 0x2B8);
    for (std::int32_t view = 0; view < 4; ++view) {
        EXPECT_EQ(rig.value(viewSetting(view, viewRelativeAmplitude)).getUnsignedLong(), std::uint32_t(view + 1));
        EXPECT_EQ(rig.value(viewSetting(view, viewRelativeTimeOfFlight)).getUnsignedLong(), std::uint32_t(view + 5));
        EXPECT_EQ(rig.value(viewSetting(view, 4)).getUnsignedLong(), view == 1 || view == 3 ? 1u : 0u) << view;
    }
}

// Option words ----------------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterfaceFurther, TheMaximumPeakGateIsWrittenLessOneInFourBits)
{
    SettingsIFDRig rig;
    struct Case {
        std::uint32_t gate;
        std::uint32_t field;
    };
    // Subtracting one from gate 0 wraps, and four bits of the result are kept, which gives 15.
    // Reading turns 15 back into 0, so gate 0 survives the trip like the others.
    for (const Case c : { Case { 0, 15 }, Case { 1, 0 }, Case { 7, 6 } }) {
        rig.set(cScanMaxPeakGateIndex, unitPlain, c.gate);
        const std::vector<std::uint8_t> file = rig.write(0x2B8);
        EXPECT_EQ(bits(word(file, 65534), 18, 4), c.field) << c.gate;
        rig.set(cScanMaxPeakGateIndex, unitPlain, 5u);
        rig.read(file, 0x2B8);
        EXPECT_EQ(rig.value(cScanMaxPeakGateIndex).getUnsignedLong(), c.gate);
    }
}

TEST(ZENTVQSettingsIFDInterfaceFurther, TheOptionWordKeepsItsFlagsWithTheirSense)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    struct Case {
        std::int32_t index;
        std::uint32_t bit;
        bool setMeansTrue;
    };
    // Each case names a setting, its bit and whether a set bit means true. Where it does not, the
    // bit is inverted: setting 789 at false writes bit 3 as 1. A new flag needs the right sense
    // here as well as the right bit.
    const Case cases[] = { { 183, 0, true }, { 18, 1, true }, { 23, 2, true }, { 789, 3, false }, { 22, 4, true },
        { 3236, 5, false }, { 3239, 6, true }, { 3241, 7, false }, { 3237, 12, false }, { 790, 13, false },
        { 2976, 14, true }, { enableAutoSwGate, 17, false } };
    for (const Case c : cases) {
        for (const bool value : { false, true }) {
            rig.set(c.index, unitPlain, value);
            std::uint32_t written = 0;
            directory->getOptions(0, &written);
            EXPECT_EQ(bits(written, c.bit, 1) == 1, value == c.setMeansTrue) << c.index;
            // The opposite value goes in before the word is read back, so a setter that skipped
            // this flag would fail.
            rig.set(c.index, unitPlain, !value);
            directory->setOptions(0, &written);
            EXPECT_EQ(rig.value(c.index).getBool(), value) << c.index;
        }
    }
    // Four bits of this setting are kept, in bits 8 to 11, so 0x1B is written as 0xB and its bit 4
    // is dropped.
    rig.set(3268, unitPlain, 0x1Bu);
    std::uint32_t written = 0;
    directory->getOptions(0, &written);
    EXPECT_EQ(bits(written, 8, 4), 0xBu);
    EXPECT_EQ(written & 0xFC018000u, 0u) << "bits 15, 16 and 22 to 31 but 26 are 0";
}

TEST(ZENTVQSettingsIFDInterfaceFurther, TheAreaCalculationTypeSetsBit14OfTheTScanWordAndBit26OfTheOptionWord)
{
    SettingsIFDRig rig;
    for (const std::uint32_t type : { 1u, 0u }) {
        rig.set(areaCalcType, unitPlain, type);
        // These flags put the T-scan word and the option word in the same file, so one write shows
        // that both carry the same type.
        const std::vector<std::uint8_t> file = rig.write(0x2FF);
        EXPECT_EQ(bits(word(file, 65250), 14, 1), type) << type;
        EXPECT_EQ(bits(word(file, 65534), 26, 1), type) << type;
        rig.set(areaCalcType, unitPlain, 1u - type);
        rig.read(file, 0x2FF);
        EXPECT_EQ(rig.value(areaCalcType).getUnsignedLong(), type);
    }
}

TEST(ZENTVQSettingsIFDInterfaceFurther, TheTScanWordGivesTheStoreItsMergeAlgorithmAndStopsAtOneItRefuses)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    rig.set(tScanVerboseEnabled, unitPlain, true);
    // The merge algorithm starts at bit 1, and bit 4 set means not verbose. This word is 0x12:
    // algorithm 1 and quiet.
    const std::uint32_t mergeOneQuiet = (1u << 1) | (1u << 4);
    directory->setTScanOptions(0, &mergeOneQuiet);
    EXPECT_EQ(rig.value(tScanMergeAlgorithm).getUnsignedLong(), 1u);
    EXPECT_FALSE(rig.value(tScanVerboseEnabled).getBool());
    ASSERT_TRUE(rig.manager.hasUniversalDataStore());

    // Algorithm 3 with bit 4 clear, which would switch verbose on if the word were applied to its
    // end.
    const std::uint32_t mergeThreeVerbose = 3u << 1;
    EXPECT_ZENT_THROW(
        directory->setTScanOptions(0, &mergeThreeVerbose), ZENTExceptionVQUniversalDataStoreUnsupportedMergeAlgorithm);
    // The algorithm is stored in the setting before the store refuses it. After the exception the
    // setting is therefore 3 while the flags behind it keep their old values, so a caller that
    // catches it is left with a half-applied word.
    EXPECT_EQ(rig.value(tScanMergeAlgorithm).getUnsignedLong(), 3u);
    EXPECT_FALSE(rig.value(tScanVerboseEnabled).getBool()) << "the rest of the word is not applied";
}

TEST(ZENTVQSettingsIFDInterfaceFurther, TheBScanWordPacksTheViewModeAndTheTriggerLock)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    struct Case {
        std::uint32_t mode;
        bool lock;
        std::uint32_t gate;
        std::uint32_t word;
        std::uint32_t modeRead;
    };
    // Mode 0 sets bit 0, mode 1 sets bit 5 and other modes set neither; the lock is bit 1 and the
    // gate takes bits 2 to 4. Mode 1, locked, gate 3 gives 0x20 + 0x02 + 0x0C = 0x2E. Mode 3
    // leaves no trace and is read back as 2, and gate 8 does not fit in three bits and becomes 0.
    for (const Case c : { Case { 0, false, 0, 0x01, 0 }, Case { 1, true, 3, 0x2E, 1 }, Case { 2, false, 7, 0x1C, 2 },
             Case { 3, false, 0, 0x00, 2 }, Case { 1, false, 8, 0x20, 1 } }) {
        rig.set(bScanViewMode, unitPlain, c.mode);
        rig.set(bScanLockToTrigger, unitPlain, c.lock);
        rig.set(bScanLockToTriggerGateIndex, unitPlain, c.gate);
        std::uint32_t written = 0;
        directory->getBScanOptions(0, &written);
        EXPECT_EQ(written, c.word) << c.mode << " " << c.gate;
        rig.set(bScanViewMode, unitPlain, 3u);
        rig.set(bScanLockToTrigger, unitPlain, !c.lock);
        directory->setBScanOptions(0, &written);
        EXPECT_EQ(rig.value(bScanViewMode).getUnsignedLong(), c.modeRead);
        EXPECT_EQ(rig.value(bScanLockToTrigger).getBool(), c.lock);
        EXPECT_EQ(rig.value(bScanLockToTriggerGateIndex).getUnsignedLong(), c.gate & 7u);
    }
}

TEST(ZENTVQSettingsIFDInterfaceFurther, TheOptionWordReadAfterTheGateWordDecidesTheAutomaticGate)
{
    SettingsIFDRig rig;
    rig.set(enableAutoSwGate, unitPlain, true);
    std::vector<std::uint8_t> file = rig.write(0x2B8);
    EXPECT_EQ(word(file, 65516) & 2u, 2u);
    EXPECT_EQ(word(file, 65534) & (1u << 17), 0u);
    // The automatic gate is stored twice: bit 1 of tag 65516 set means on, while bit 17 of tag
    // 65534 set means off. The patch makes the two disagree. Tag 65534 comes later in the file, so
    // its answer stands.
    SettingsIFDBytes::patch(file, 65534, 0, word(file, 65534) | (1u << 17));
    rig.read(file, 0x2B8);
    EXPECT_FALSE(rig.value(enableAutoSwGate).getBool());
}

// Acceptance thresholds ------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterfaceFurther, AcceptanceRecordsHoldFloatBitsAndStopAfterAMarkedFile)
{
    SettingsIFDRig rig;
    rig.set(cScanAcceptance, unitPercent, 80.0);
    rig.set(cScanAcceptance + 2, unitMillimetres, 12.5);
    rig.set(cScanAcceptance + 4, unitPlain, 3.0);
    rig.set(cScanAcceptance + 6, unitPlain, 5u);
    std::vector<std::uint8_t> file = rig.write(0x001);
    // Element 0 is the marker and seven settings follow, so the setting at cScanAcceptance + i is
    // element i + 1. The count at +6 is a plain integer in element 7, while the three others
    // checked here are float bits.
    ASSERT_EQ(SettingsIFDBytes::entry(file, 65262).count, 8u);
    EXPECT_EQ(word(file, 65262, 0), 0u);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65262, 1), 80.0f);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65262, 3), 12.5f);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65262, 5), 3.0f);
    EXPECT_EQ(word(file, 65262, 7), 5u);
    // Kept with marker 0, because the other copy is patched below and a good file is needed at the
    // end to open the tag again.
    const std::vector<std::uint8_t> unmarked = file;

    rig.set(cScanAcceptance, unitPercent, 10.0);
    rig.read(file, 0x2FF);
    EXPECT_DOUBLE_EQ(rig.value(cScanAcceptance).getDouble(), 80.0);
    EXPECT_EQ(rig.value(cScanAcceptance + 6).getUnsignedLong(), 5u);

    // A file of another layout: its values and those of later files are
    // ignored, and the tag is written without values from then on.
    SettingsIFDBytes::patch(file, 65262, 0, 1);
    rig.set(cScanAcceptance, unitPercent, 10.0);
    rig.read(file, 0x2FF);
    // The marker belongs to the class, not to one interface, so it is still in force for later
    // readers and writers. The T-scan marker is separate and stays 0.
    EXPECT_EQ(ZENTVQSettingsIFDInterface::getCScanAcceptanceMarker(), 1);
    EXPECT_DOUBLE_EQ(rig.value(cScanAcceptance).getDouble(), 10.0);
    EXPECT_EQ(ZENTVQSettingsIFDInterface::getTScanAcceptanceMarker(), 0);
    SettingsIFDTestFactory factory(rig.manager, 0x001);
    auto directory = factory.makeForWriting();
    // Starts at 99 so that the 0 below must have been written by the call.
    std::uint32_t count = 99;
    directory->getCScanAcceptanceThresholdCount(&count);
    EXPECT_EQ(count, 0u);
    // A tag without values has no entry; readers see no values either way.
    EXPECT_FALSE(hasTag(rig.write(0x001), 65262));
    // Tag 65061 is still there, so the rest of the file is written and 65262 alone is left out.
    EXPECT_TRUE(hasTag(rig.write(0x001), 65061));

    // Element 0 is read before the rest: a file with marker 0 opens the
    // tag again.
    rig.read(unmarked, 0x2FF);
    EXPECT_EQ(ZENTVQSettingsIFDInterface::getCScanAcceptanceMarker(), 0);
    EXPECT_DOUBLE_EQ(rig.value(cScanAcceptance).getDouble(), 80.0);
    EXPECT_TRUE(hasTag(rig.write(0x001), 65262));
}

// Evaluation limits ----------------------------------------------------------------------

// The limits of Find defects and the Tools page's snapping and preset size
// travel in tag 65272 with C-scan, ABC-scan and T-scan files, each element
// a float in its unit, and come back as they were. A scan whose limits are
// all the defaults is written without the tag, as before, and settings
// files never carry it.
TEST(ZENTVQSettingsIFDInterfaceFurther, TheEvaluationLimitsTravelWithScanFilesAsFloatsInTheirUnits)
{
    constexpr std::int32_t unitSquareMillimetres = 43;
    // The rows stand in the order of the elements of tag 65272: row i is element i. The values can
    // be held exactly in a float, so the comparisons after the round trip can demand equality. A
    // new row must go at the place of its element.
    const struct {
        std::int32_t index;
        std::int32_t unit;
        double value;
        double standard; // the catalogue's default
    } limits[] = {
        { 70470, unitPlain, 0.5, 3.0 }, // Separation
        { 70471, unitMillimetres, 9.0, 6.0 }, // Min. length
        { 70472, unitMillimetres, 22.5, 15.0 }, // Max. length
        { 70473, unitSquareMillimetres, 250.0, 100.0 }, // Max. area
        { 70476, unitPercent, 37.5, 50.0 }, // Area limit
        { 70468, unitPlain, 0.0, 1.0 }, // All rectangles
        { 70477, unitPlain, 1.0, 0.0 }, // Snap
        { 70451, unitMillimetres, 12.0, 200.0 }, // preset width
        { 70452, unitMillimetres, 7.5, 200.0 }, // preset height
    };
    // These two settings are booleans but travel as floats like the others, 1.0 for true and 0.0
    // for false, so the helpers below convert them.
    const auto isSwitch = [](std::int32_t index) { return index == 70468 || index == 70477; };
    const auto set = [&](SettingsIFDRig& rig, std::int32_t index, std::int32_t unit, double value) {
        if (isSwitch(index)) {
            rig.set(index, unit, value != 0.0);
        } else {
            rig.set(index, unit, value);
        }
    };
    const auto read = [&](SettingsIFDRig& rig, std::int32_t index, std::int32_t unit) {
        const ZENTVQSetting value = rig.value(index);
        // The value is converted to the row's unit before the comparison, so a setting held in
        // another unit still compares by its quantity.
        return isSwitch(index) ? (value.getBool() ? 1.0 : 0.0) : value.convert(unit, false).getDouble();
    };
    for (const std::uint32_t flags : { 0x001u, 0x003u, 0x004u }) {
        SCOPED_TRACE(flags);
        SettingsIFDRig rig;
        for (const auto& limit : limits) {
            // Checks the standard column against a new rig first. If it were out of step, the
            // missing tag below would prove nothing about defaults.
            EXPECT_DOUBLE_EQ(limit.standard, read(rig, limit.index, limit.unit)) << limit.index;
        }
        EXPECT_FALSE(hasTag(rig.write(flags), 65272)) << "all at their defaults";
        for (const auto& limit : limits) {
            set(rig, limit.index, limit.unit, limit.value);
        }
        const std::vector<std::uint8_t> file = rig.write(flags);
        ASSERT_EQ(SettingsIFDBytes::entry(file, 65272).count, std::size(limits));
        for (std::uint32_t i = 0; i < std::size(limits); ++i) {
            EXPECT_EQ(SettingsIFDBytes::real(file, 65272, i), static_cast<float>(limits[i].value)) << i;
        }
        for (const auto& limit : limits) {
            set(rig, limit.index, limit.unit, limit.standard);
        }
        // The settings are back at their defaults here, so each value that matches must have come
        // from the file.
        rig.read(file, 0x2FF);
        for (const auto& limit : limits) {
            EXPECT_DOUBLE_EQ(limit.value, read(rig, limit.index, limit.unit)) << limit.index;
        }
        // One setting off its default is enough for the whole record.
        for (const auto& limit : limits) {
            set(rig, limit.index, limit.unit, limit.standard);
        }
        set(rig, 70470, unitPlain, 0.75);
        const std::vector<std::uint8_t> one = rig.write(flags);
        // The record is written whole or not at all: one changed limit brings all nine elements.
        // Element 0 holds the new 0.75, and element 7, the preset width, its default of 200.
        ASSERT_EQ(SettingsIFDBytes::entry(one, 65272).count, std::size(limits));
        EXPECT_EQ(SettingsIFDBytes::real(one, 65272, 0), 0.75f);
        EXPECT_EQ(SettingsIFDBytes::real(one, 65272, 7), 200.0f);
    }
    // Settings, default and gate files carry no evaluation limits.
    SettingsIFDRig rig;
    set(rig, 70470, unitPlain, 0.5);
    // One limit is off its default, so the tag is missing because of the kind of file and not
    // because there was nothing to save.
    for (const std::uint32_t flags : { 0x2B8u, 0x100u, 0x008u }) {
        EXPECT_FALSE(hasTag(rig.write(flags), 65272)) << flags;
    }
}

// Encoder and plain rows -------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterfaceFurther, TheEncoderCalibrationIsAWholeClickCountInAFloat)
{
    SettingsIFDRig rig;
    rig.set(5, 24, 15778u);
    std::vector<std::uint8_t> file = rig.write(0x2B8);
    // Type 11 is TIFF's FLOAT. The same click count is written to tags 65174 and 65175.
    EXPECT_EQ(SettingsIFDBytes::entry(file, 65174).type, 11u);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65174), 15778.0f);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65175), 15778.0f);
    // The two tags are given different values to show which one counts. The setting becomes 1234,
    // so 65174 decides, its fraction is cut off rather than rounded, and the 99 in 65175 has no
    // effect on it.
    SettingsIFDBytes::patchReal(file, 65174, 0, 1234.9f);
    SettingsIFDBytes::patchReal(file, 65175, 0, 99.0f);
    rig.read(file, 0x2B8);
    EXPECT_EQ(rig.value(5).getUnit(), 24);
    EXPECT_EQ(rig.value(5).getUnsignedLong(), 1234u);
    auto directory = rig.reader();
    // A negative count is raised to 0 instead of wrapping to a large unsigned number.
    const float negative = -5.0f;
    directory->setEncoderCalibrationForward(0, &negative);
    EXPECT_EQ(rig.value(5).getUnsignedLong(), 0u);
}

TEST(ZENTVQSettingsIFDInterfaceFurther, FocusGateIndicesShareOneWord)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    rig.set(24099, unitPlain, 5u);
    rig.set(24101, unitPlain, 3u);
    std::uint32_t written = 0;
    directory->getTScanFocusGateIndices(0, &written);
    // Setting 24099 is the low half of the word and 24101 the high half. The word read next has 2
    // in the low half and 7 in the high half, so swapped halves would show.
    EXPECT_EQ(written, 0x00030005u);
    const std::uint32_t read = 0x00070002u;
    directory->setTScanFocusGateIndices(0, &read);
    EXPECT_EQ(rig.value(24099).getUnsignedLong(), 2u);
    EXPECT_EQ(rig.value(24101).getUnsignedLong(), 7u);
}

// Texts -------------------------------------------------------------------------------------

class SchemeNames : public ::testing::Test {
protected:
    // Adds a map named Rainbow to the library and asks the library for its number, so the tests
    // need not assume it. The library member is built before this body runs and is declared before
    // rig, so it outlives the rig.
    SchemeNames()
    {
        ZENTCMapData rainbow;
        rainbow.setName(ZENTString("Rainbow"));
        getProgrammableColourLUTFactory()->setColourMap(&rainbow);
        rainbowMap = getProgrammableColourLUTFactory()->findColourMapByName(ZENTString("Rainbow"));
    }

    ColourMapLibraryScope library { 2 };
    SettingsIFDRig rig;
    std::uint32_t rainbowMap = 0;
};

TEST_F(SchemeNames, EachSchemeIsWrittenAsItsMapsNameAndAZero)
{
    ASSERT_EQ(rainbowMap, 2u);
    // With each option on map 0, the size of the tag can be worked out: after scheme 1 is changed,
    // 98 copies of map 0's name with its zero, plus the 8 bytes of Rainbow and its zero.
    for (std::int32_t option = 0; option < 99; ++option) {
        rig.set(scheme(option), unitPlain, 0u);
    }
    rig.set(scheme(1), unitPlain, rainbowMap);
    const std::vector<std::uint8_t> file = rig.write(0x2B8);
    const SettingsIFDBytes::Entry names = SettingsIFDBytes::entry(file, 65176);
    EXPECT_EQ(names.type, 2u);
    std::string first;
    getProgrammableColourLUTFactory()->getColourMapName(0).toStdString(first);
    EXPECT_EQ(names.count, 98 * (first.size() + 1) + 8);
    // The last four of an entry's twelve bytes hold the offset of the values when these do not fit
    // in the entry itself.
    const std::size_t at = SettingsIFDBytes::u32(file, names.at + 8);
    // Scheme 1's name starts right after scheme 0's name and the zero that ends it; the names have
    // no fixed width.
    const std::string scheme1(reinterpret_cast<const char*>(file.data() + at + first.size() + 1), 8);
    // The length is given, because a string built from the literal alone would stop before the
    // zero.
    EXPECT_EQ(scheme1, std::string("Rainbow\0", 8));
}

TEST_F(SchemeNames, ANameReadSelectsTheMapOfThatNameAndAnUnknownOneMapZero)
{
    rig.set(scheme(1), unitPlain, rainbowMap);
    rig.set(scheme(2), unitPlain, 1u);
    const std::vector<std::uint8_t> file = rig.write(0x2B8);
    rig.set(scheme(1), unitPlain, 1u);
    rig.set(scheme(2), unitPlain, 0u);
    rig.read(file, 0x2B8);
    EXPECT_EQ(rig.value(scheme(1)).getUnsignedLong(), rainbowMap);
    EXPECT_EQ(rig.value(scheme(2)).getUnsignedLong(), 1u);

    // The same file on a program whose maps are numbered otherwise.
    getProgrammableColourLUTFactory()->deleteColourMap(rainbowMap);
    ZENTCMapData rainbow;
    rainbow.setName(ZENTString("Rainbow"));
    // Maps 2 and 1 are both gone by now, so Rainbow takes number 1 when it is added. The file
    // holds names and not numbers: scheme 1 follows Rainbow to 1, while scheme 2's name belongs to
    // the deleted map 1 and falls back to 0.
    getProgrammableColourLUTFactory()->deleteColourMap(1);
    getProgrammableColourLUTFactory()->setColourMap(&rainbow);
    rig.read(file, 0x2B8);
    EXPECT_EQ(rig.value(scheme(1)).getUnsignedLong(), 1u);
    EXPECT_EQ(rig.value(scheme(2)).getUnsignedLong(), 0u) << "no map has scheme 2's name";
}

TEST_F(SchemeNames, LongTextsAreCutAtTheBufferAndLogged)
{
    auto directory = rig.reader();
    ZENTLogEntryCapture log;
    const std::uint8_t letter = 'a';
    // Characters arrive one element at a time. Of the 600 letters, 511 are kept and 89 dropped,
    // yet one log entry is expected for the whole text and not one per dropped letter.
    for (std::uint32_t i = 0; i < 600; ++i) {
        directory->setColourMapSchemeNames(i, &letter);
    }
    const std::uint8_t end = 0;
    rig.set(scheme(0), unitPlain, 1u);
    // The zero ends the name and starts the search for its map. No map has the cut name, so scheme
    // 0 goes from 1 to 0.
    directory->setColourMapSchemeNames(600, &end);
    EXPECT_EQ(rig.value(scheme(0)).getUnsignedLong(), 0u);
    ASSERT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
    EXPECT_EQ(ZENTLogEntryCapture::entries()[0].second,
        u"Text of tag 65176 is longer than 511 characters; the rest is ignored\n");
}

// Tests tag 65265 mostly from the reading side, by feeding a text to a reader and looking at the
// configuration file setting. The outcome depends on whether the wizard is available and on the
// folder of the settings file, both of which are program-wide.
class ConfigIniText : public ZENTTempFolderTest {
protected:
    // Puts back the program-wide wizard flag and settings file name and drops the wizard's
    // handler, so that a later test does not start with the wizard on or with a folder that was
    // temporary.
    ~ConfigIniText() override
    {
        ZENTVQSystemInfo::setIsWizardAvailable(false);
        ZENTVQSystemInfo::setSettingsFileName(ZENTString());
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
    }

    // Reads text as tag 65265.
    void readText(const std::string& text)
    {
        auto directory = rig.reader();
        // Runs one step past the last character to pass the closing zero, without which the reader
        // would not know that the text is complete.
        for (std::uint32_t i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text[i] : '\0';
            directory->setConfigIniText(i, &c);
        }
    }
    std::string configIniFile() const
    {
        // The setting may hold no text at all, which counts as an empty string here.
        const ZENTString* text = rig.value(sharedConfigIniFile).getText();
        std::string s;
        if (text != nullptr) {
            text->toStdString(s);
        }
        return s;
    }

    SettingsIFDRig rig;
};

TEST_F(ConfigIniText, IsThePersistedArmPathWrittenByteForByte)
{
    const ZENTString path("Z:\\setups\\probe.ini");
    // Writing takes the text from this setting, index 3000, while reading puts it in setting 34. A
    // plain write and read is therefore no round trip of one setting.
    rig.set(cScanPersistArm, unitPlain, &path);
    const std::vector<std::uint8_t> file = rig.write(0x020);
    const SettingsIFDBytes::Entry entry = SettingsIFDBytes::entry(file, 65265);
    EXPECT_EQ(entry.type, 2u);
    // Nineteen characters and the closing zero.
    ASSERT_EQ(entry.count, 20u);
    const std::size_t at = SettingsIFDBytes::u32(file, entry.at + 8);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(file.data() + at), 20), std::string("Z:\\setups\\probe.ini\0", 20));
}

TEST_F(ConfigIniText, WithoutTheWizardEmptiesTheConfigurationFile)
{
    const ZENTString before("old.ini");
    rig.set(sharedConfigIniFile, unitPlain, &before);
    readText("Z:\\setups\\probe.ini");
    EXPECT_EQ(configIniFile(), "");
    // Compares addresses, not contents: the setting points at the text the interface class itself
    // keeps, which therefore has to stay alive as long as the setting uses it.
    EXPECT_EQ(rig.value(sharedConfigIniFile).getText(), &ZENTVQSettingsIFDInterface::getConfigurationText());
    EXPECT_EQ(rig.flags[sharedConfigIniFile], 1);
}

TEST_F(ConfigIniText, WithTheWizardIsResolvedInTheWizardsFoldersOrNamesTheMissingFile)
{
    ZENTVQSystemInfo::setIsWizardAvailable(true);
    // What a save or load of a settings file in the test folder records.
    ZENTVQSystemInfo::setSettingsFileName(ZENTString(drivePath()));
    // The file has to exist before the text is read, because a name is resolved by finding the
    // file. Without it the result would be the missing-file name checked below.
    writeFile("probe.ini", "[Probe]\n");
    readText("probe.ini");
    EXPECT_EQ(configIniFile(), drivePath("probe.ini"));

    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string programFolder;
    info->getProgramFolder().toStdString(programFolder);
    readText("absent.ini");
    // A name that is not found is replaced by missing_file.ini in the program folder, so the
    // setting shows neither the old path nor an empty text.
    EXPECT_EQ(configIniFile(), programFolder + "\\missing_file.ini");
    // A drive path is taken as it is, and kept when it is there.
    readText(drivePath("probe.ini"));
    EXPECT_EQ(configIniFile(), drivePath("probe.ini"));
}

TEST(ZENTVQSettingsIFDInterfaceFurther, PartRegionTextsRoundTripWithCharactersUpTo255)
{
    SettingsIFDRig rig;
    const char16_t region[] = { u'W', u'e', u'l', u'd', u' ', 0x00C4, 0x00FC, u'2', 0 };
    const ZENTString text(region);
    rig.set(cScanPartRegionString, unitPlain, &text);
    const std::vector<std::uint8_t> file = rig.write(0x2B8);
    const SettingsIFDBytes::Entry entry = SettingsIFDBytes::entry(file, 65271);
    EXPECT_EQ(entry.type, 9u);
    // Eight characters and a closing zero, each in a 32-bit element of its own, so 0xC4 is stored
    // as one number in element 5.
    ASSERT_EQ(entry.count, 9u);
    EXPECT_EQ(word(file, 65271, 5), 0xC4u);
    EXPECT_EQ(word(file, 65271, 8), 0u);

    // A typed null pointer, so that set treats it as a text setting without a text.
    const ZENTString* none = nullptr;
    rig.set(cScanPartRegionString, unitPlain, none);
    EXPECT_FALSE(hasTag(rig.write(0x2B8), 65271)) << "no text, no values";
    // The setting holds no text at this point, so the text found below must have been read from
    // the file.
    rig.read(file, 0x2B8);
    const ZENTString* read = rig.value(cScanPartRegionString).getText();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == text);
    // The text read is held elsewhere and is not the local one the file was written from.
    EXPECT_NE(read, &text);
}

TEST(ZENTVQSettingsIFDInterfaceFurther, TextsThatAreUtf8ReadAsUtf8AndOthersByteForByte)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    // The third, fourth, fifth and sixth cases are not valid UTF-8: a lone E9, an overlong form,
    // an encoded surrogate and a sequence cut short. Each of their bytes becomes the character of
    // the same number. The last case is valid and needs two UTF-16 units, so the text grows from
    // one character to a surrogate pair.
    for (const Case& c : { Case { "plain", u"plain" }, Case { "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9" },
             Case { "\xE9t\xE9", u"\u00E9t\u00E9" }, Case { "\xC0\xAF", u"\u00C0\u00AF" },
             Case { "\xED\xA0\x80", u"\u00ED\u00A0\u0080" }, Case { "\xE2\x82", u"\u00E2\u0082" },
             Case { "\xF0\x9F\x98\x80", u"\U0001F600" } }) {
        for (std::uint32_t i = 0; i <= c.bytes.size(); ++i) {
            // The cast to an unsigned byte matters where char is signed: 0xE9 would otherwise
            // widen to 0xFFFFFFE9 instead of 0xE9.
            const std::uint32_t element = i < c.bytes.size() ? std::uint8_t(c.bytes[i]) : 0u;
            directory->setPartRegionText(i, &element);
        }
        const ZENTString* read = rig.value(cScanPartRegionString).getText();
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(*read == c.text.c_str()) << c.bytes;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
