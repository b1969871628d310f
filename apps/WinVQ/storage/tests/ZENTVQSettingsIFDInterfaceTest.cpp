/*
 * Checks how instrument settings travel through the entries of a TIFF directory: which rows a flag
 * word selects, how a value is coded on writing, and what a read puts back. A test typically sets
 * values in the rig, writes a file as a byte vector or calls a get method of the directory, then
 * reads the bytes or calls the matching set method and compares the settings. Some tests patch an
 * entry in between, to get codes the writer did not produce. The rig's flags record which settings
 * a read applied, and some tests put a Shared sphere with a vetoing participant between the
 * directory and the master state.
 */
#include "ZENTVQSettingsIFDInterface.h"

#include "SettingsIFDTestSupport.h"
#include "ZENTGroupParticipant.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestThrow.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQPingPong.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateNegotiator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using SettingsIFDBytes::word;

// Unit codes passed with a value to the rig. Some tests use further codes as bare numbers: 4 acts
// as megahertz, since 25.0 in it is written as 25000000 Hz.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitHz = 2;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitRatio = 18;
constexpr std::int32_t unitPercent = 20;

// Positions in the one index space of the settings. The maximum of a setting lies maximumOffset
// above the setting itself: the pan at 3004 has its maximum at 3004 + 141168 = 144172.
constexpr std::int32_t sampleFrequency = 4;
constexpr std::int32_t wpButtonEnabled = 17;
constexpr std::int32_t ldIni = 35;
constexpr std::int32_t gain = 172;
constexpr std::int32_t cScanLength = 2971;
constexpr std::int32_t cScanMTDirection = 2987;
constexpr std::int32_t cScanDevice = 2993;
constexpr std::int32_t cScanPanU = 3004;
constexpr std::int32_t threeDIsTransientPart = 70351;
constexpr std::int32_t maximumOffset = 2 * 70584;

// A gate takes 13 consecutive indices from 2613 on, so the polarity (6) of gate 3 is 2613 + 39 + 6
// = 2658. Neither argument is range-checked; a setting of 13 would land on the next gate's first
// index.
std::int32_t gateSetting(std::int32_t gate, std::int32_t setting)
{
    return 2613 + 13 * gate + setting;
}
constexpr std::int32_t gateIsActive = 0;
constexpr std::int32_t gateTriggeredByIndex = 2;
constexpr std::int32_t gatePolarity = 6;
constexpr std::int32_t gateEdgeLevel = 10;

// Options lie six indices apart from 187 on. Option 34, setting 1 is 187 + 204 + 1 = 392. The
// C-scan colour maps begin at option 32, so map 2 is option 34.
std::int32_t sharedOption(std::int32_t option, std::int32_t setting)
{
    return 187 + 6 * option + setting;
}

// Copies the tags out in list order, repeats included, so that callers can test the sorting and
// count duplicates. The callers here run init() on the directory first.
std::vector<std::uint32_t> tagsOf(ZENTVQSettingsIFDInterface& directory)
{
    std::vector<std::uint32_t> tags;
    auto& list = directory.getTagList();
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        tags.push_back(list[i].tag);
    }
    return tags;
}

// The list --------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterface, TheListHoldsTheRowsTheFlagsSelectInAscendingOrder)
{
    // The flags are a bit mask in which several kinds of content can be combined: 0x2B8 is 0x200 +
    // 0x080 + 0x020 + 0x010 + 0x008. The item counts are exact, so adding or removing a row of the
    // directory means changing the numbers here.
    SettingsIFDRig rig;
    struct Case {
        std::uint32_t flags;
        std::uint32_t items;
    };
    // A settings file, a gate file, a scan file loaded, a T-scan default
    // file, a C-scan file and a colour-map file.
    for (const Case c : { Case { 0x2B8, 115 }, Case { 0x008, 32 }, Case { 0x2FF, 161 }, Case { 0x100, 35 },
             Case { 0x001, 118 }, Case { 0x010, 17 } }) {
        SettingsIFDTestFactory factory(rig.manager, c.flags);
        auto directory = factory.makeForWriting();
        directory->init();
        const std::vector<std::uint32_t> tags = tagsOf(*directory);
        EXPECT_EQ(tags.size(), c.items) << std::hex << c.flags;
        // is_sorted accepts equal neighbours, which is needed because some tags have two rows.
        EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end())) << std::hex << c.flags;
        // 254 is the lowest tag in these lists and 65077 occurs once in them, whichever of the
        // flag words is used.
        EXPECT_EQ(tags.front(), 254u);
        EXPECT_EQ(std::count(tags.begin(), tags.end(), 65077u), 1);
    }
}

// What a reader of files of the earlier program relies on: the entries of a
// written directory ascend by tag, and the one tag written twice is 65269
// (the unit domain, then the quick-normalisation record), in every
// directory whose content has the scan settings. TIFF readers that want
// strictly ascending tags warn about that pair; it stays, since the
// reader matches the second entry to the second row only because it
// follows the first.
TEST(ZENTVQSettingsIFDInterface, WrittenEntriesAscendAndOnlyTheTwoEntriesOf65269ShareATag)
{
    SettingsIFDRig rig;
    // The library needs colour maps while the files are written, because the picture of a file has
    // one row per map.
    ColourMapLibraryScope library { 2 };
    for (const std::uint32_t flags :
        { 0x001u, 0x002u, 0x004u, 0x008u, 0x020u, 0x080u, 0x100u, 0x200u, 0x400u, 0x2B8u }) {
        SCOPED_TRACE(std::to_string(flags));
        const std::vector<std::uint8_t> file = rig.write(flags);
        const std::vector<SettingsIFDBytes::Entry> entries = SettingsIFDBytes::entries(file);
        ASSERT_FALSE(entries.empty());
        int repeats = 0;
        for (std::size_t k = 1; k < entries.size(); ++k) {
            // Less-or-equal rather than less, to let the pair of 65269 through; the branch below
            // then allows no other tag to repeat.
            EXPECT_LE(entries[k - 1].tag, entries[k].tag) << k;
            if (entries[k - 1].tag == entries[k].tag) {
                ++repeats;
                EXPECT_EQ(entries[k].tag, 65269u);
                // The counts tell the two entries apart and fix their order: the single value
                // first, the record of five after it.
                EXPECT_EQ(entries[k - 1].count, 1u);
                EXPECT_EQ(entries[k].count, 5u);
            }
        }
        // 0x027 gathers the flags whose content has the scan settings: 0x001, 0x002, 0x004 and
        // 0x020. For 0x2B8 the 0x020 bit matches and one repeat is expected; for 0x080 or 0x008
        // nothing matches and there is none.
        EXPECT_EQ(repeats, (flags & 0x027u) != 0 ? 1 : 0);
    }
}

TEST(ZENTVQSettingsIFDInterface, Tag65264HasARowPerFormAndTheTScanColourIndicesGoWithTheScanSetUp)
{
    SettingsIFDRig rig;
    // Builds a fresh directory per call, so the counts for different flag words can't influence
    // one another.
    auto countOf = [&rig](std::uint32_t flags, std::uint32_t tag) {
        SettingsIFDTestFactory factory(rig.manager, flags);
        auto directory = factory.makeForWriting();
        directory->init();
        const std::vector<std::uint32_t> tags = tagsOf(*directory);
        return std::count(tags.begin(), tags.end(), tag);
    };
    // 0x2FF selects both the settings-file form and the scan-file form of the tag, hence two rows;
    // 0x2B8 and 0x001 each select one of them, and a gate file neither.
    EXPECT_EQ(countOf(0x2FF, 65264), 2);
    EXPECT_EQ(countOf(0x2B8, 65264), 1);
    EXPECT_EQ(countOf(0x001, 65264), 1);
    EXPECT_EQ(countOf(0x008, 65264), 0);
    EXPECT_EQ(countOf(0x100, 65258), 1);
    EXPECT_EQ(countOf(0x2B8, 65258), 1);
    EXPECT_EQ(countOf(0x008, 65258), 0);
    EXPECT_EQ(countOf(0x400, 65051), 1);
    EXPECT_EQ(countOf(0x080, 65048), 1);
    EXPECT_EQ(countOf(0x080, 65051), 0);
    EXPECT_EQ(countOf(0x200, 65085), 1);
    EXPECT_EQ(countOf(0x200, 65000), 0);
}

// Set-up -------------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterface, SetUpNeedsAMasterStateOfTheWholeSpanAndAnInstance)
{
    {
        ZENTVQStoreManager empty;
        ZENTVQSettingsIFDInterface directory;
        directory.setStoreManager(&empty);
        EXPECT_ZENT_THROW(directory.check(), ZENTVQSettingsIFDInterfaceMissingMasterState);
    }
    {
        SettingsIFDRig rig;
        // An instance index of 0 counts as none, so the check fails although a master state is
        // present.
        rig.master.setInstanceSphereIndex(0);
        ZENTVQSettingsIFDInterface directory;
        directory.setStoreManager(&rig.manager);
        EXPECT_ZENT_THROW(directory.check(), ZENTVQSettingsIFDInterfaceMissingInstanceSpecifier);
        rig.master.setInstanceSphereIndex(rig.instance);
    }
    {
        SettingsIFDRig rig;
        ZENTVQSettingsIFDInterface directory;
        directory.setStoreManager(&rig.manager);
        directory.check();
        EXPECT_EQ(directory.getInstanceSphereIndex(), rig.instance);
        // The master must cover the span from firstIndex to lastIndex. This block begins too late
        // at 4, and the one further down ends three short of the last index; either is refused.
        rig.master.setBlock(4, ZENTVQMasterState::lastIndex);
        EXPECT_ZENT_THROW(directory.setStoreManager(&rig.manager), ZENTExceptionStateSpanTooNarrow);
        // Kept before the test, so the check finds the master.
        directory.check();
        rig.master.setBlock(1, ZENTVQMasterState::lastIndex - 3);
        EXPECT_ZENT_THROW(directory.setStoreManager(&rig.manager), ZENTExceptionStateSpanTooNarrow);
        rig.master.setBlock(ZENTVQMasterState::firstIndex, ZENTVQMasterState::lastIndex);
    }
}

// Acquisition rows -------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterface, SampleFrequencyIsWrittenInHertzAndOldCodesReadAsMegahertz)
{
    SettingsIFDRig rig;
    // 25.0 in unit 4 has to come out as 25000000, since the file holds whole hertz.
    rig.set(sampleFrequency, 4, 25.0);
    std::vector<std::uint8_t> file = rig.write(0x2B8);
    EXPECT_EQ(word(file, 65000), 25000000u);

    struct Case {
        std::uint32_t inFile;
        std::uint32_t hertz;
    };
    // Small codes stand for fixed rates: 2 is 50 MHz, 3 is 100 MHz and 5 is 500 MHz. A number that
    // is no code, such as 6 or 40000000, is taken as hertz as it stands. The setting ends up in
    // hertz either way, not in the unit it was set in.
    for (const Case c : { Case { 3, 100000000 }, Case { 2, 50000000 }, Case { 0, 0 }, Case { 5, 500000000 },
             Case { 6, 6 }, Case { 40000000, 40000000 } }) {
        // The arguments after the file are the tag, the element within the entry and the new word.
        // The same buffer is patched again for the next case.
        SettingsIFDBytes::patch(file, 65000, 0, c.inFile);
        ASSERT_EQ(rig.read(file, 0x2B8), 1);
        const ZENTVQSetting& read = rig.value(sampleFrequency);
        EXPECT_EQ(read.getUnit(), unitHz);
        EXPECT_EQ(read.getUnsignedLong(), c.hertz) << c.inFile;
    }
}

// The code is (dB + 20) * 255 / 90 as a whole number: 40 dB gives 60 * 255 / 90 = 170, and 50 dB
// gives 198.33, stored as 198. The range is therefore -20 to 70 dB.
TEST(ZENTVQSettingsIFDInterface, GainIsWrittenAsACodeOfNinetyDecibelsInTwoHundredFiftyFiveSteps)
{
    SettingsIFDRig rig;
    struct Case {
        double decibels;
        std::uint32_t code;
    };
    for (const Case c : { Case { 70.0, 255 }, Case { 40.0, 170 }, Case { -20.0, 0 }, Case { 50.0, 198 } }) {
        rig.set(gain, unitDecibels, c.decibels);
        EXPECT_EQ(word(rig.write(0x2B8), 65013), c.code) << c.decibels;
    }
    std::vector<std::uint8_t> file = rig.write(0x2B8);
    // The file still carries the 50 dB set last beside the code. With the code changed from 198 to
    // 255 the two no longer belong together, so the read must follow the code: 255 * 90 / 255 - 20
    // = 70.
    SettingsIFDBytes::patch(file, 65013, 0, 255);
    // Moves the gain away from both candidates, 50 and 70, so that the result can come from the
    // read alone.
    rig.set(gain, unitDecibels, 10.0);
    rig.read(file, 0x2B8);
    EXPECT_EQ(rig.value(gain).getUnit(), unitDecibels);
    EXPECT_DOUBLE_EQ(rig.value(gain).getDouble(), 70.0);
}

// A whole settings file (the next set-up's defaults too) carries the gain
// as set beside its code, and reads back to it; a scan file holds only the
// code, and reads back to the code's step. The gain as set counts only
// beside the code it refines.
TEST(ZENTVQSettingsIFDInterface, ASettingsFileCarriesTheGainAsSetAScanFileItsStep)
{
    // Most of these values fall between two steps of the code, and the two ends of the range give
    // codes 0 and 255.
    for (const double set : { 50.0, 49.7, 44.0, 12.34, -20.0, 70.0, -7.25 }) {
        SCOPED_TRACE(set);
        SettingsIFDRig source(5);
        source.set(gain, unitDecibels, set);
        const std::vector<std::uint8_t> settings = source.write(0x2B8);
        // Type 12 is a TIFF double. That is why the comparison with the settings file can demand
        // the exact value, even for 49.7, which a 32-bit float would alter.
        EXPECT_EQ(SettingsIFDBytes::entry(settings, 65014).type, 12u);
        const std::vector<std::uint8_t> scan = source.write(0x001);
        const std::vector<SettingsIFDBytes::Entry> scanEntries = SettingsIFDBytes::entries(scan);
        EXPECT_TRUE(std::none_of(
            scanEntries.begin(), scanEntries.end(), [](const SettingsIFDBytes::Entry& e) { return e.tag == 65014; }));
        // The gain that the code alone can express. For 49.7 dB the code is 197, which gives 197 *
        // 90 / 255 - 20, about 49.53 dB.
        const double step = double(word(scan, 65013)) * 90.0 / 255.0 - 20.0;

        SettingsIFDRig target(6);
        target.set(gain, unitDecibels, 0.0);
        target.read(settings, 0x2FF);
        EXPECT_EQ(target.value(gain).getDouble(), set) << "from a settings file";
        target.set(gain, unitDecibels, 0.0);
        target.read(scan, 0x2FF);
        EXPECT_DOUBLE_EQ(target.value(gain).getDouble(), step) << "from a scan file";
        // One step is 90 / 255, about 0.35 dB, and that is the most a scan file may lose.
        EXPECT_NEAR(target.value(gain).getDouble(), set, 90.0 / 255.0);

        // A code changed by another program: its step, not the gain beside.
        std::vector<std::uint8_t> changed = settings;
        const std::uint32_t code = word(settings, 65013);
        // The code is unsigned, and -20 dB is written as 0, so subtracting 10 there would wrap
        // round. Going up to 10 instead keeps the code in range and still different.
        const std::uint32_t other = code == 0 ? 10 : code - 10;
        SettingsIFDBytes::patch(changed, 65013, 0, other);
        target.set(gain, unitDecibels, 0.0);
        target.read(changed, 0x2FF);
        EXPECT_DOUBLE_EQ(target.value(gain).getDouble(), double(other) * 90.0 / 255.0 - 20.0);
    }
}

// A ratio becomes 20 * log10(ratio) decibels and is then limited. 4.0 would be 12.04 dB and is
// held at 6, 0.1 would be -20 dB and is held at -6, while 1.5 stays at about 3.52 dB.
TEST(ZENTVQSettingsIFDInterface, NormalisationsAreClampedToSixDecibelsEitherWay)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    struct Case {
        std::uint32_t element;
        float ratio;
        double decibels;
    };
    for (const Case c : { Case { 0, 4.0f, 6.0 }, Case { 1, 0.1f, -6.0 }, Case { 2, 1.0f, 0.0 },
             Case { 126, 1.5f, 20.0 * std::log10(1.5) } }) {
        directory->setNormalisations(c.element, &c.ratio);
        // Element e belongs to setting 43 + e, so element 126 is the last one with a setting, at
        // 169.
        const ZENTVQSetting& read = rig.value(43 + std::int32_t(c.element));
        EXPECT_EQ(read.getUnit(), unitDecibels);
        EXPECT_NEAR(read.getDouble(), c.decibels, 1e-12) << c.element;
    }
    // Element 127 has no setting.
    const float ignored = 4.0f;
    // 170 is where element 127 would land by the same sum. Unit, type and flag must stay
    // untouched, or the call would overwrite an unrelated setting.
    const ZENTVQSetting before = rig.value(170);
    directory->setNormalisations(127, &ignored);
    EXPECT_EQ(rig.value(170).getUnit(), before.getUnit());
    EXPECT_EQ(rig.value(170).getType(), before.getType());
    EXPECT_EQ(rig.flags[170], 0);
}

TEST(ZENTVQSettingsIFDInterface, TheCentreFrequencyTravelsAsWholeHertzInAFloatEntry)
{
    SettingsIFDRig rig;
    rig.set(2, 4, 5.0);
    const std::vector<std::uint8_t> file = rig.write(0x2B8);
    // Type 11 is a TIFF float, yet the word in the entry is the plain integer 5000000 and not the
    // bit pattern of 5000000.0f. A reader has to convert it, not reinterpret it.
    EXPECT_EQ(SettingsIFDBytes::entry(file, 65104).type, 11u);
    EXPECT_EQ(word(file, 65104), 5000000u);
    rig.set(2, 4, 1.0);
    rig.read(file, 0x2B8);
    EXPECT_EQ(rig.value(2).getUnit(), 4);
    // The expected value repeats the single-precision product, so that any rounding in it is
    // expected as well.
    EXPECT_DOUBLE_EQ(rig.value(2).getDouble(), double(5000000.0f * 0.000001f));
}

// Reading the C-scan length also adjusts maxima, which are kept in the master state at
// maximumOffset above their settings.
TEST(ZENTVQSettingsIFDInterface, TheCScanLengthReadBoundsThePanOfTheMasterStateOnly)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    const float length = 0.75f;
    directory->setCScanLengthForPan(0, &length);
    const ZENTVQSetting& maximum = rig.master.getSetting(cScanPanU + maximumOffset);
    EXPECT_EQ(maximum.getUnit(), unitMetres);
    EXPECT_DOUBLE_EQ(maximum.getDouble(), 0.75);
    // A maximum is no setting the importer records.
    EXPECT_EQ(rig.flags[std::size_t(cScanPanU + maximumOffset)], 0);
    const float pitch = 0.001f;
    directory->setCScanLength(0, &length);
    directory->setCScanPitchU(0, &pitch);
    // The B-scan index at 178 is bounded by the number of pitches in the length, with the fraction
    // cut off. Since 0.001f is slightly more than 0.001, the quotient is 749.99996 and the maximum
    // is 749, not 750. Repeating the same double division here gives the same result.
    EXPECT_EQ(rig.master.getSetting(178 + maximumOffset).getUnsignedLong(), std::uint32_t(0.75 / double(pitch)));
}

// The length is read before the pitch: counted at the pitch the reader
// has, then again at the file's own, it comes back to the B-scans written,
// whatever pitch the reader had and though both travel as 32-bit floats
// (50 B-scans of 1 mm are 0.05f m over 0.001f m, 49.99999 pitches).
TEST(ZENTVQSettingsIFDInterface, TheCScanLengthReadsBackToTheBScansWrittenAtTheFilesPitch)
{
    constexpr std::int32_t cScanPitchU = 2973;
    constexpr std::int32_t unitMillimetres = 8;
    constexpr std::int32_t unitUPitches = 26;
    struct Case {
        double pitch;
        std::uint32_t bScans;
        double readerPitch;
    };
    // In the first case the 0.05 m are 62.5 pitches at the reader's 0.8 mm, and become 50 again
    // once the file's 1 mm is known. The other cases vary the reader's pitch from far finer than
    // the file's to far coarser, and include one where both are equal.
    for (const Case c : { Case { 1.0, 50, 0.8 }, Case { 0.5, 100, 0.8 }, Case { 0.8, 100, 0.8 }, Case { 1.0, 100, 1.0 },
             Case { 0.3, 166, 2.0 }, Case { 0.1, 18750, 0.8 }, Case { 30.0, 13, 0.1 }, Case { 0.7, 333, 0.25 } }) {
        SCOPED_TRACE(std::to_string(c.bScans) + " B-scans of " + std::to_string(c.pitch) + " mm, read at "
            + std::to_string(c.readerPitch) + " mm");
        SettingsIFDRig source(5);
        source.set(cScanPitchU, unitMillimetres, c.pitch);
        source.set(cScanLength, unitUPitches, c.bScans);
        const std::vector<std::uint8_t> file = source.write(0x2B8);

        SettingsIFDRig target(6);
        target.set(cScanPitchU, unitMillimetres, c.readerPitch);
        target.set(cScanLength, unitUPitches, 100u);
        target.read(file, 0x2FF);
        // The pitch comes through a 32-bit float, so it is compared with a tolerance, whereas the
        // number of B-scans must be exact.
        EXPECT_NEAR(target.number(cScanPitchU, unitMillimetres), c.pitch, 1e-6);
        EXPECT_EQ(target.value(cScanLength).convert(unitUPitches, false).getUnsignedLong(), c.bScans);
    }
}

// Valid indices run from 0 to the number of A-scans per B-scan less one. The count itself is
// already too large and is written as 0.
TEST(ZENTVQSettingsIFDInterface, AnAScanIndexBeyondTheFiringTablesIsWrittenAsZero)
{
    SettingsIFDRig rig;
    ZENTVQPingPong tables;
    // Built from the same master state as the directory uses, so the limit follows the rig's
    // configuration and is not a fixed number here.
    tables.buildTables(rig.master);
    const std::uint32_t aScans = std::uint32_t(tables.getNumberOfAScansPerBScan());
    // The case with index 1 is valid only if there are at least two A-scans.
    ASSERT_GT(aScans, 1u);
    auto directory = rig.reader();
    struct Case {
        std::uint32_t index;
        std::uint32_t written;
    };
    for (const Case c : { Case { aScans - 1, aScans - 1 }, Case { aScans, 0 }, Case { 1000, 0 }, Case { 1, 1 } }) {
        rig.set(28, unitPlain, c.index);
        // 77 is a marker: it would still be there if the call wrote nothing.
        std::uint32_t written = 77;
        directory->getAScanIndex(0, &written);
        EXPECT_EQ(written, c.written) << c.index;
    }
}

// The settings hold a zoom with 16 fractional bits, so 65536 is a zoom of 1. 52428 / 65536 is
// about 0.8 and, needing no more than 16 significant bits, is exact in a float; multiplying back
// therefore returns 52428 without loss.
TEST(ZENTVQSettingsIFDInterface, ZoomsAreFixedPointValuesWrittenAsFloats)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    rig.set(3003, 17, std::uint64_t(52428));
    float written = 0;
    directory->getCScanZoom(0, &written);
    EXPECT_EQ(written, float(52428.0 / 65536.0));
    // Overwrites the zoom so that 52428 can come back only through the set call.
    rig.set(3003, 17, std::uint64_t(1));
    directory->setCScanZoom(0, &written);
    EXPECT_EQ(rig.value(3003).getUnsignedInt64(), 52428u);
    const float three = 3.0f;
    directory->setBScanZoom(0, &three);
    EXPECT_EQ(rig.value(2489).getUnsignedInt64(), 3u * 65536u);
}

// One number in the file feeds two settings, 11 as a plain count and 788 in unit 33, and both have
// to be changed by the one call.
TEST(ZENTVQSettingsIFDInterface, TheApertureReadSetsTheButtonsFirst)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    const std::uint32_t aperture = 16;
    directory->setAperture(0, &aperture);
    EXPECT_EQ(rig.value(11).getUnsignedLong(), 16u);
    EXPECT_EQ(rig.value(11).getUnit(), unitPlain);
    EXPECT_EQ(rig.value(788).getUnsignedLong(), 16u);
    EXPECT_EQ(rig.value(788).getUnit(), 33);
}

// The number of cells is the span divided by the pitch: 0.1 m at 0.001 m gives 100. A pitch of 0
// gives 0 cells, not a division by zero.
TEST(ZENTVQSettingsIFDInterface, TScanCellsAreSpansInPitchesKeptForTheDataTags)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    rig.set(24093, unitMetres, 0.1);
    rig.set(24095, unitMetres, 0.001);
    rig.set(24094, unitMetres, 0.05);
    rig.set(24096, unitMetres, 0.0);
    std::uint32_t cells = 0;
    directory->getTScanCellsU(0, &cells);
    EXPECT_EQ(cells, 100u);
    directory->getTScanCellsV(0, &cells);
    EXPECT_EQ(cells, 0u);
    const std::uint32_t read = 33;
    directory->setTScanCellsV(0, &read);
    // The overloads without arguments return what the directory has kept. V comes from the set
    // call just made, U still from the get call above, so writing and reading both feed them.
    EXPECT_EQ(directory->getTScanCellsV(), 33u);
    EXPECT_EQ(directory->getTScanCellsU(), 100u);
}

// Gate rows ---------------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterface, GateWordsAreCodedAsTheFileHoldsThem)
{
    SettingsIFDRig rig;
    // Polarity 2 is written as -1 and 0 and 1 as themselves. A triggering gate of 8, one past the
    // last gate index 7, is written as -1 too, while 2 stays 2.
    rig.set(gateSetting(3, gatePolarity), unitPlain, 2u);
    rig.set(gateSetting(1, gatePolarity), unitPlain, 1u);
    rig.set(gateSetting(2, gatePolarity), unitPlain, 0u);
    rig.set(gateSetting(4, gateTriggeredByIndex), unitPlain, 8u);
    rig.set(gateSetting(5, gateTriggeredByIndex), unitPlain, 2u);
    rig.set(gateSetting(6, gateEdgeLevel), unitPlain, 1u);
    std::vector<std::uint8_t> file = rig.write(0x008);
    EXPECT_EQ(word(file, 65054, 3), 0xFFFFFFFFu);
    EXPECT_EQ(word(file, 65054, 1), 1u);
    EXPECT_EQ(word(file, 65054, 2), 0u);
    // 65055 holds the edge level, 65056 the triggering gate.
    EXPECT_EQ(word(file, 65055, 6), 1u);
    EXPECT_EQ(word(file, 65056, 4), 0xFFFFFFFFu);
    EXPECT_EQ(word(file, 65056, 5), 2u);

    // These settings are given other values before the read, so that the checks below fail if the
    // words are not decoded back.
    rig.set(gateSetting(3, gatePolarity), unitPlain, 0u);
    rig.set(gateSetting(4, gateTriggeredByIndex), unitPlain, 0u);
    rig.set(gateSetting(6, gateEdgeLevel), unitPlain, 0u);
    // 7 is not among the polarity codes written above. Gate 2 was already at 0 and must still be 0
    // after the read, with the read itself succeeding.
    SettingsIFDBytes::patch(file, 65054, 2, 7);
    ASSERT_EQ(rig.read(file, 0x008), 1);
    EXPECT_EQ(rig.value(gateSetting(3, gatePolarity)).getUnsignedLong(), 2u);
    EXPECT_EQ(rig.value(gateSetting(1, gatePolarity)).getUnsignedLong(), 1u);
    EXPECT_EQ(rig.value(gateSetting(2, gatePolarity)).getUnsignedLong(), 0u);
    EXPECT_EQ(rig.value(gateSetting(4, gateTriggeredByIndex)).getUnsignedLong(), 8u);
    EXPECT_EQ(rig.value(gateSetting(5, gateTriggeredByIndex)).getUnsignedLong(), 2u);
    EXPECT_EQ(rig.value(gateSetting(6, gateEdgeLevel)).getUnsignedLong(), 1u);
}

// The file numbers the features differently from the settings. Setting 0 is code 11 and 15 is code
// 10, while 1 and 7 are one lower in the file.
TEST(ZENTVQSettingsIFDInterface, PeakAndDepthFeatureCodesRoundTrip)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    struct Case {
        std::uint32_t setting;
        std::uint32_t code;
    };
    for (const Case c : { Case { 0, 11 }, Case { 15, 10 }, Case { 1, 0 }, Case { 7, 6 } }) {
        rig.set(gateSetting(0, 7), unitPlain, c.setting);
        rig.set(gateSetting(1, 8), unitPlain, c.setting);
        std::uint32_t written = 99;
        directory->getGateAmplitudePeaks(0, &written);
        EXPECT_EQ(written, c.code);
        directory->getGateDepthPeaks(1, &written);
        EXPECT_EQ(written, c.code);
        // 3 is the setting of none of the cases, so the check after the set call can't pass on an
        // old value.
        rig.set(gateSetting(0, 7), unitPlain, 3u);
        directory->setGateAmplitudePeaks(0, &c.code);
        EXPECT_EQ(rig.value(gateSetting(0, 7)).getUnsignedLong(), c.setting);
    }
    // For the depth features 1 and 2 change places in the file, and 0 stays.
    for (const Case c : { Case { 0, 0 }, Case { 1, 2 }, Case { 2, 1 } }) {
        rig.set(gateSetting(2, 9), unitPlain, c.setting);
        std::uint32_t written = 99;
        directory->getGateDepthFeatures(2, &written);
        EXPECT_EQ(written, c.code);
        rig.set(gateSetting(2, 9), unitPlain, 0u);
        directory->setGateDepthFeatures(2, &c.code);
        EXPECT_EQ(rig.value(gateSetting(2, 9)).getUnsignedLong(), c.setting);
    }
    // A code without a feature leaves the setting.
    const std::uint32_t unknown = 3;
    rig.set(gateSetting(2, 9), unitPlain, 1u);
    directory->setGateDepthFeatures(2, &unknown);
    EXPECT_EQ(rig.value(gateSetting(2, 9)).getUnsignedLong(), 1u);
}

// Despite its name the number is the index of the last active gate: 2 switches on gates 0, 1 and 2
// and switches off the other five. That also explains why -1 stands for no active gate.
TEST(ZENTVQSettingsIFDInterface, TheActiveGateCountEnablesTheFirstGatesAndBoundsTheViews)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    const std::uint32_t two = 2;
    directory->setNumberOfActiveGates(0, &two);
    for (std::int32_t g = 0; g < 8; ++g) {
        EXPECT_EQ(rig.value(gateSetting(g, gateIsActive)).getBool(), g <= 2) << g;
        // The flag is set for the disabled gates as well, since switching a gate off is also a
        // setting applied from the file.
        EXPECT_EQ(rig.flags[std::size_t(gateSetting(g, gateIsActive))], 1);
    }
    for (std::int32_t v = 0; v < 4; ++v) {
        // The four views keep their gate index five apart from 9940 on. Its maximum becomes 3, one
        // above the last active gate.
        const ZENTVQSetting& maximum = rig.master.getSetting(9940 + 5 * v + maximumOffset);
        EXPECT_EQ(maximum.getUnsignedLong(), 3u) << v;
    }

    // No active gate is written as -1 and reads back with every gate off.
    for (std::int32_t g = 0; g < 8; ++g) {
        rig.set(gateSetting(g, gateIsActive), unitPlain, false);
    }
    std::vector<std::uint8_t> file = rig.write(0x008);
    EXPECT_EQ(word(file, 65043), 0xFFFFFFFFu);
    // One gate is on again before the read, so that the -1 has something to switch off.
    rig.set(gateSetting(0, gateIsActive), unitPlain, true);
    rig.read(file, 0x008);
    for (std::int32_t g = 0; g < 8; ++g) {
        EXPECT_FALSE(rig.value(gateSetting(g, gateIsActive)).getBool()) << g;
    }
}

// Applying read settings -------------------------------------------------------------------

// Refuses every setting of its indices.
class VetoParticipant : public ZENTGroupParticipant<ZENTVQSetting> {
public:
    explicit VetoParticipant(ZENTVQSettingIndex index)
        : m_indices(1)
    {
        m_indices[0] = index;
    }
    bool participate(const ZENTVQSetting&) override
    {
        ++calls;
        return false;
    }
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }
    // Lets a test tell whether a setting was offered at all, which the refused value alone would
    // not show.
    int calls = 0;

private:
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};

// The Shared sphere of the rig's instance: its state, copied from the
// master, and its negotiator, whose participant vetoes the gain.
struct SharedSphere {
    // The settings of the rig must be in place before this is built, since the state takes its
    // values from the master here. The master is taken out of the instance, so a test has to call
    // registerInInstance() on it when done. The object holds pointers to its own members and to
    // the rig, so it must not be copied, and the rig has to outlive it.
    explicit SharedSphere(SettingsIFDRig& rig)
    {
        // The sphere's state is the one the instance's lookups find.
        rig.master.unregisterFromInstance();
        // The instance and the master have to be known before init(), which fills the state from
        // them.
        state.setInstanceSphereIndex(rig.instance);
        state.setMasterState(&rig.master);
        state.init();
        negotiator.setSphereInstanceIndex(rig.instance);
        negotiator.checkReady();
        negotiator.setRange(ZENTVQSharedState::block.first, ZENTVQSharedState::block.last);
        negotiator.addParticipant(&veto);
        // The state receives the settings the negotiator accepts; a vetoed one does not reach it.
        negotiator.setAnteRecipient(&state);
        negotiators[0] = &negotiator;
    }
    // Booleans have to be read as such and become 1 or 0, so that a test can compare a button and
    // a gain in the same way.
    double stateNumber(std::int32_t index) const
    {
        ZENTVQValue v;
        state.getValue(v, index, false);
        return v.getType() == ZENTValue::typeBool ? (v.getBool() ? 1.0 : 0.0) : v.getDouble();
    }

    ZENTVQSharedState state;
    ZENTVQStateNegotiator negotiator;
    VetoParticipant veto { gain };
    ZENTVQSettingsIFDInterface::NegotiatorSequence negotiators { 1 };
};

TEST(ZENTVQSettingsIFDInterface, AVetoedSettingStaysOutOfTheSphereButTheMasterHoldsTheFileAndTheReadGoesOn)
{
    SettingsIFDRig rig;
    rig.set(gain, unitDecibels, 70.0);
    rig.set(wpButtonEnabled, unitPlain, true);
    rig.set(gateSetting(1, gatePolarity), unitPlain, 2u);
    const std::vector<std::uint8_t> file = rig.write(0x2B8);
    // The rig is set to values unlike those in the file before the sphere copies them, so 50 dB
    // marks the state before the read and 70 dB the file.
    rig.set(gain, unitDecibels, 50.0);
    rig.set(wpButtonEnabled, unitPlain, false);
    rig.set(gateSetting(1, gatePolarity), unitPlain, 1u);

    SharedSphere sphere(rig);
    ASSERT_EQ(sphere.stateNumber(gain), 50.0);
    ASSERT_EQ(rig.read(file, 0x2B8, nullptr, &sphere.negotiators), 1);
    // A file of these flags carries the gain in two entries, 65013 and 65014, so more than one
    // refusal is possible.
    EXPECT_GE(sphere.veto.calls, 1);
    EXPECT_EQ(sphere.stateNumber(gain), 50.0);
    EXPECT_DOUBLE_EQ(rig.value(gain).getDouble(), 70.0);
    // A later tag of the sphere was accepted, and one of no sphere's range
    // went to the master alone.
    EXPECT_EQ(sphere.stateNumber(wpButtonEnabled), 1.0);
    EXPECT_TRUE(rig.value(wpButtonEnabled).getBool());
    EXPECT_EQ(rig.value(gateSetting(1, gatePolarity)).getUnsignedLong(), 2u);
    rig.master.registerInInstance();
}

// The directory was given no negotiator sequence, so the sphere isn't asked: its state stays at 50
// dB and the participant isn't called, while the master takes the 70 dB of code 255.
TEST(ZENTVQSettingsIFDInterface, WithoutNegotiatorsASettingGoesToTheMasterOnly)
{
    SettingsIFDRig rig;
    SharedSphere sphere(rig);
    auto directory = rig.reader();
    const std::uint32_t code = 255;
    directory->setGain(0, &code);
    EXPECT_EQ(sphere.stateNumber(gain), 50.0);
    EXPECT_DOUBLE_EQ(rig.value(gain).getDouble(), 70.0);
    EXPECT_EQ(sphere.veto.calls, 0);
    EXPECT_EQ(rig.flags[gain], 1);

    // A negotiator sequence none of whose ranges holds the index.
    directory->setNegotiatorSequence(&sphere.negotiators);
    directory->applySetting(ZENTVQSetting(rig.instance, gateSetting(0, gatePolarity), unitPlain, 2u));
    EXPECT_EQ(rig.value(gateSetting(0, gatePolarity)).getUnsignedLong(), 2u);
    rig.master.registerInInstance();
}

// The directory here has neither a store manager nor negotiators, so there is nobody to accept the
// setting, and that must be reported instead of being lost silently.
TEST(ZENTVQSettingsIFDInterface, ASettingNobodyTakesIsAFailure)
{
    ZENTVQSettingsIFDInterface directory;
    EXPECT_ZENT_THROW(directory.applySetting(ZENTVQSetting(5, gain, unitDecibels, 1.0)),
        ZENTExceptionVQSettingIFDInterfaceUnappliedSetting);
}

// Reading with 0x2FF covers the settings of both settings and scan files, so the indices picked
// here are spread over the whole range, from the sample frequency at 4 to the 3D part at 70351 and
// beyond.
TEST(ZENTVQSettingsIFDInterface, LoadedFlagsMarkEveryAppliedIndexUpToTheLastSettingAndNoneAbove)
{
    SettingsIFDRig rig;
    ASSERT_EQ(rig.read(rig.write(0x2FF), 0x2FF), 1);
    for (const std::int32_t index : { sampleFrequency, gain, ldIni, cScanLength, cScanMTDirection, 2593,
             gateSetting(7, 12), 23954, 24093, 33568, 70438, 70432, threeDIsTransientPart }) {
        EXPECT_EQ(rig.flags[std::size_t(index)], 1) << index;
    }
    // Written but not a setting, and no value of the file.
    EXPECT_EQ(rig.flags[0], 0);
    EXPECT_EQ(rig.flags[42], 0);
    // Maxima (of the pan, the views' gate indices, the B-scan index) were
    // applied, but no flag lies above the last setting.
    for (std::size_t index = 70585; index < rig.flags.size(); ++index) {
        ASSERT_EQ(rig.flags[index], 0) << index;
    }
}

// Colour-map thresholds and option bits -----------------------------------------------------------

TEST(ZENTVQSettingsIFDInterface, LowThresholdsAreMadeFiniteAndClampedWithANotice)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    ZENTLogEntryCapture log;
    const float halfMetre = 0.5f;
    // Map 2 is held in metres and limited to 0.1, so 0.5 is cut down. The expected value is the
    // float 0.1f widened to double, not the double 0.1.
    directory->setCScanLowThresholds(2, &halfMetre);
    const ZENTVQSetting& metres = rig.value(sharedOption(32 + 2, 1));
    EXPECT_EQ(metres.getUnit(), unitMetres);
    EXPECT_DOUBLE_EQ(metres.getDouble(), double(0.1f));
    ASSERT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
    EXPECT_EQ(ZENTLogEntryCapture::entries()[0].first, 5u);
    EXPECT_EQ(ZENTLogEntryCapture::entries()[0].second,
        u"Colour map low threshold for index 2 is bad. Read as 0.500000, using 0.100000\n");

    // Map 0 is held in percent, so the fraction 0.25 becomes 25. It is within its limits and adds
    // no notice.
    const float quarter = 0.25f;
    directory->setCScanLowThresholds(0, &quarter);
    EXPECT_EQ(rig.value(sharedOption(32, 1)).getUnit(), unitPercent);
    EXPECT_DOUBLE_EQ(rig.value(sharedOption(32, 1)).getDouble(), 25.0);
    // Not a number becomes 0 and is logged. The total of two entries therefore counts this one and
    // the 0.5 above, with none for 0.25.
    const float notANumber = std::nanf("");
    directory->setCScanLowThresholds(1, &notANumber);
    EXPECT_EQ(rig.value(sharedOption(33, 1)).getDouble(), 0.0);
    EXPECT_EQ(ZENTLogEntryCapture::entries().size(), 2u);

    // High thresholds are taken as they are.
    const float high = 50.0f;
    directory->setCScanHighThresholds(0, &high);
    EXPECT_DOUBLE_EQ(rig.value(sharedOption(32, 2)).getDouble(), 5000.0);
    EXPECT_EQ(ZENTLogEntryCapture::entries().size(), 2u);
}

// Writing takes the values from the C-scan's own options, six indices per map from 3024 on,
// whereas reading stores them in the Shared options from 32 on. A test that sets one block can't
// expect to find the value changed in the other.
TEST(ZENTVQSettingsIFDInterface, ThresholdsAreWrittenAsFractionsOrMetresAndNotANumberAsZero)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    rig.set(3024 + 1, unitPercent, 40.0);
    rig.set(3024 + 6 * 2 + 1, unitMetres, 0.05);
    rig.set(3024 + 6 * 4 + 1, unitPercent, std::nan(""));
    rig.set(3024 + 6 * 5 + 4, unitPlain, true);
    float written = 1;
    directory->getCScanLowThresholds(0, &written);
    // A percentage is scaled to a fraction in single precision, so the expected value is formed in
    // the same way; a threshold in metres passes unscaled.
    EXPECT_EQ(written, 40.0f * 0.01f);
    directory->getCScanLowThresholds(2, &written);
    EXPECT_EQ(written, 0.05f);
    directory->getCScanLowThresholds(4, &written);
    EXPECT_EQ(written, 0.0f);
    std::uint32_t reversed = 0;
    directory->getCScanReversedThresholds(5, &reversed);
    EXPECT_EQ(reversed, 0x80000000u);
    // Reading takes bit 31 into the Shared option and resets its zoom.
    rig.set(sharedOption(37, 3), unitRatio, 4.0);
    directory->setCScanReversedThresholds(5, &reversed);
    EXPECT_TRUE(rig.value(sharedOption(37, 4)).getBool());
    EXPECT_DOUBLE_EQ(rig.value(sharedOption(37, 3)).getDouble(), 1.0);
}

// In a settings file the word combines option bits, in a scan file it tells the device. The device
// is 1 throughout the first two writes, yet the settings form does not show bit 2 for it.
TEST(ZENTVQSettingsIFDInterface, Tag65264CarriesOptionBitsInSettingsFilesAndTheDeviceInScanFiles)
{
    SettingsIFDRig rig;
    rig.set(ldIni, unitPlain, true);
    rig.set(cScanMTDirection, unitPlain, false);
    rig.set(threeDIsTransientPart, unitPlain, true);
    rig.set(cScanDevice, unitPlain, std::int32_t(1));
    // The C-scan direction is off and the other two options are on, and still three bits are set:
    // the direction is stored inverted. Reading 2, which has none of these bits, accordingly
    // switches the direction on and the other two off.
    EXPECT_EQ(word(rig.write(0x2B8), 65264), 1u | 4u | 8u);
    EXPECT_EQ(word(rig.write(0x001), 65264), 2u);
    rig.set(cScanDevice, unitPlain, std::int32_t(0));
    EXPECT_EQ(word(rig.write(0x002), 65264), 0u);

    // Both forms read alike.
    auto directory = rig.reader();
    const std::uint32_t armFile = 2;
    directory->setScanFileForm(0, &armFile);
    EXPECT_FALSE(rig.value(ldIni).getBool());
    EXPECT_TRUE(rig.value(2995).getBool());
    EXPECT_EQ(rig.value(cScanDevice).getLong(), 1);
    EXPECT_TRUE(rig.value(cScanMTDirection).getBool());
    EXPECT_FALSE(rig.value(threeDIsTransientPart).getBool());
}

// Element 0 of the entry is the format and the elements after it are indices. The format is
// accepted and remembered first, and an unsupported one fails at the first index.
TEST(ZENTVQSettingsIFDInterface, UnsupportedTScanIndicesFormatFailsAfterItWasRead)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    const std::uint32_t format = 1;
    const std::uint32_t index = 3;
    directory->setTScanIndices(0, &format);
    // The format is read through the class, not the object, so it is shared between directories.
    // Setting it to 0 below also clears it for whatever is read afterwards.
    EXPECT_EQ(ZENTVQSettingsIFDInterface::getReadTScanIndicesFormat(), 1u);
    EXPECT_ZENT_THROW(directory->setTScanIndices(1, &index), ZENTVQSettingsIFDInterfaceUnsupportedTScanIndicesFormat);
    const std::uint32_t supported = 0;
    directory->setTScanIndices(0, &supported);
    directory->setTScanIndices(1, &index);
    EXPECT_EQ(rig.value(33565).getUnsignedLong(), 3u);
    EXPECT_EQ(rig.flags[33565], 1);
}

// The file holds the ratio of the overall gain plus the point's gain to the overall gain: (40 +
// 10) / 40 = 1.25. Reading reverses it with the overall gain the reader has at that moment, 1.25 *
// 40 - 40 = 10, so that gain has to be right beforehand.
TEST(ZENTVQSettingsIFDInterface, TcgGainsAreRelativeToTheOverallGain)
{
    SettingsIFDRig rig;
    auto directory = rig.reader();
    rig.set(gain, unitDecibels, 40.0);
    rig.set(23964 + 2 * 3, unitDecibels, 10.0);
    float written = 0;
    directory->getTCGGains(3, &written);
    EXPECT_EQ(written, float(50.0 / 40.0));
    rig.set(23964 + 2 * 3, unitDecibels, 0.0);
    directory->setTCGGains(3, &written);
    EXPECT_NEAR(rig.value(23964 + 2 * 3).getDouble(), 10.0, 1e-9);
    // A gain below 0.01 dB counts as 0.01.
    rig.set(gain, unitDecibels, -5.0);
    const float ratio = 3.0f;
    directory->setTCGGains(0, &ratio);
    // With the overall gain raised from -5 to 0.01 dB, the ratio 3 gives 3 * 0.01 - 0.01 = 0.02
    // dB. Without that floor a zero or negative gain would make the ratio useless.
    EXPECT_NEAR(rig.value(23964).getDouble(), 0.02, 1e-12);

    struct Case {
        std::uint32_t state;
        std::uint32_t code;
    };
    // The codes are the states moved on by one, with 2 wrapping round to 0. State 7, set before
    // reading back, is none of the three, so the set call must replace it.
    for (const Case c : { Case { 0, 1 }, Case { 1, 2 }, Case { 2, 0 } }) {
        rig.set(23954, unitPlain, c.state);
        std::uint32_t code = 9;
        directory->getTCGActiveState(0, &code);
        EXPECT_EQ(code, c.code);
        rig.set(23954, unitPlain, 7u);
        directory->setTCGActiveState(0, &code);
        EXPECT_EQ(rig.value(23954).getUnsignedLong(), c.state);
    }
}

// The file is written with 0x2B8 and read with 0x2FF, so a reader that accepts more kinds of
// content must still take a plain settings file. The source rig is gone before the target is made,
// leaving the bytes as the sole link between them.
TEST(ZENTVQSettingsIFDInterface, ASettingsFileRoundTripsIntoAnotherInstance)
{
    ColourMapLibraryScope maps(3);
    std::vector<std::uint8_t> file;
    {
        SettingsIFDRig source(5);
        source.set(gain, unitDecibels, 40.0);
        source.set(gateSetting(2, 3), unitMetres, 0.012);
        source.set(9940 + 5, unitPlain, 2u);
        source.set(23955, 11, 0.25);
        source.set(wpButtonEnabled, unitPlain, true);
        source.set(70434, unitPlain, 6u);
        file = source.write(0x2B8);
    }
    SettingsIFDRig target(6);
    ZENTColourMapStore store;
    ASSERT_EQ(target.read(file, 0x2FF, &store), 1);
    EXPECT_DOUBLE_EQ(target.value(gain).getDouble(), 40.0);
    EXPECT_NEAR(target.value(gateSetting(2, 3)).getDouble(), 0.012, 1e-9);
    // The settings must carry the index of the reading instance, 6, and not that of the writer, 5.
    EXPECT_EQ(target.value(gateSetting(2, 3)).getInstanceIndex(), 6);
    EXPECT_EQ(target.value(9940 + 5).getUnsignedLong(), 2u);
    EXPECT_DOUBLE_EQ(target.value(23955).getDouble(), 0.25);
    EXPECT_TRUE(target.value(wpButtonEnabled).getBool());
    EXPECT_EQ(target.value(70434).getUnsignedLong(), 6u);
    EXPECT_EQ(store.getNumberOfColourMaps(), 3u);
}

TEST(ZENTVQSettingsIFDInterface, TheModelIsTheVersionTextWithItsSecondCharacterAnS)
{
    SettingsIFDRig rig;
    rig.manager.setVersionText(ZENTString("[?] WinVQ 5.1.34"));
    const std::vector<std::uint8_t> file = rig.write(0x008);
    const SettingsIFDBytes::Entry model = SettingsIFDBytes::entry(file, 272);
    EXPECT_EQ(model.type, 2u);
    // The text has 16 characters and the count includes the terminating zero, as TIFF requires for
    // text.
    ASSERT_EQ(model.count, 17u);
    // In a classic TIFF entry the value field starts at byte 8. Seventeen bytes don't fit its
    // four, so it holds the offset of the text instead.
    const std::size_t at = SettingsIFDBytes::u32(file, model.at + 8);
    // The length is given explicitly so that the terminating zero takes part in the comparison.
    EXPECT_EQ(std::string(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + 17)),
        std::string("[S] WinVQ 5.1.34", 17));
    rig.read(file, 0x008);
    EXPECT_EQ(std::u16string(rig.manager.getLoadedVersionText().getWideString()), u"[S] WinVQ 5.1.34");
}

// The colour-map picture ----------------------------------------------------------------------

TEST(ZENTVQSettingsIFDInterface, ThePictureHasARowOfBlueGreenRedPixelsPerColourMap)
{
    ColourMapLibraryScope maps(5);
    SettingsIFDRig rig;
    const std::vector<std::uint8_t> file = rig.write(0x008);
    // Width, height and similar entries are 16 bits wide, so the mask drops the unused upper half
    // of the four-byte field.
    EXPECT_EQ(word(file, 256) & 0xFFFF, 2051u);
    EXPECT_EQ(word(file, 257) & 0xFFFF, 5u);
    // Rows per strip equals the height, so the picture is a single strip of 2051 * 5 * 3 = 30765
    // bytes, and one offset is enough to reach any pixel.
    EXPECT_EQ(word(file, 278) & 0xFFFF, 5u);
    EXPECT_EQ(word(file, 279), 30765u);
    EXPECT_EQ(word(file, 262) & 0xFFFF, 2u);
    const std::size_t strip = word(file, 273);
    // Must hold before the pixels are indexed below, or a wrong offset would read past the end of
    // the buffer.
    ASSERT_LE(strip + 30765, file.size());

    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    for (const std::uint32_t row : { 0u, 4u }) {
        std::unique_ptr<ZENTVQBoundedColourLUT> table(library->createColourLUT(row));
        // With bounds from 0 to 2051 the column number itself is the value to look up.
        table->setLowerBound(0);
        table->setUpperBound(2051);
        for (const std::uint32_t column : { 0u, 1u, 1025u, 2050u }) {
            const std::uint32_t colour = table->getColour(std::int32_t(column));
            // Rows follow one another without padding, three bytes a pixel. Row 4, column 2050 is
            // at 3 * (8204 + 2050) = 30762, the last pixel of the strip.
            const std::size_t at = strip + 3 * (2051 * std::size_t(row) + column);
            EXPECT_EQ(file[at], colour & 0xFF);
            EXPECT_EQ(file[at + 1], (colour >> 8) & 0xFF);
            EXPECT_EQ(file[at + 2], (colour >> 16) & 0xFF);
        }
    }

    // Read back into a store in the same byte order.
    ZENTColourMapStore store;
    rig.read(file, 0x008, &store);
    ASSERT_EQ(store.getNumberOfColourMaps(), 5u);
    for (std::uint32_t map = 0; map < 5; ++map) {
        ASSERT_EQ(store.getNumberOfColours(map), 2051u);
    }
    const std::size_t last = strip + 3 * (2051 * 4 + 2050);
    // The first and the last pixel together catch a wrong stride, a shifted start and an exchanged
    // order of channels.
    for (std::uint32_t channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(store.getColourComponent(4, 2050, channel), file[last + channel]);
        EXPECT_EQ(store.getColourComponent(0, 0, channel), file[strip + channel]);
    }

    // Without a store the picture is passed over.
    EXPECT_EQ(rig.read(file, 0x008, nullptr), 1);
    EXPECT_FALSE(rig.manager.hasColourMapStore());
}

// The same picture in a settings file instead of a gate file, with a larger library: 2051 * 12 * 3
// = 73836 bytes. The height follows the number of maps and isn't fixed.
TEST(ZENTVQSettingsIFDInterface, TwelveColourMapsMakeAPictureOfTwelveRows)
{
    ColourMapLibraryScope maps(12);
    SettingsIFDRig rig;
    const std::vector<std::uint8_t> file = rig.write(0x2B8);
    EXPECT_EQ(word(file, 256) & 0xFFFF, 2051u);
    EXPECT_EQ(word(file, 257) & 0xFFFF, 12u);
    EXPECT_EQ(word(file, 279), 73836u);
    ZENTColourMapStore store;
    rig.read(file, 0x2B8, &store);
    EXPECT_EQ(store.getNumberOfColourMaps(), 12u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
