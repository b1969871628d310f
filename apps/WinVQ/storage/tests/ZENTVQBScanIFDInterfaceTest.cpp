/*
 * Checks that B-scans written as TIFF directories read back sample for sample, and pins the byte
 * layout on the way. A test fills a rig's B-scans, writes them to a byte vector, looks at
 * directory entries and strip bytes directly, then loads the bytes into a second store and
 * compares the two. A row holds one byte per sample, the upper eight of its twelve bits, while the
 * lower four go to a separate block of 32-bit words. The program version loaded last decides
 * whether rows are read with a position field or as one row per position, so a version scope has
 * to be in force before a reader is built. The bad-input tests write a good file once, change
 * single bytes in place and check both the exception and what the store holds afterwards.
 */
#include "ZENTVQBScanIFDInterface.h"

#include "PictureTiff.h"
#include "ScanIFDTestSupport.h"
#include "ZENTFile.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanIFDTest;
using namespace ZENTTIFFFields;

// A sample spread over the twelve bits, different for every place.
std::int16_t sampleAt(std::uint32_t a, std::uint32_t s)
{
    // The remainder is made signed before 2048 is taken off, as unsigned arithmetic would wrap.
    // Place (1, 0) gives 1009 - 2048 = -1039. As 37 is odd, samples of one A-scan repeat only
    // after 4096 places, so a shifted or swapped sample shows up.
    return static_cast<std::int16_t>(std::int32_t((a * 1009u + s * 37u) % 4096u) - 2048);
}

// Every A-scan of both B-scans equal: present at the same places with the
// same samples.
void expectSameBScan(const ZENTBScan& expected, const ZENTBScan& actual)
{
    // A failed ASSERT here leaves this helper only, and the calling test goes on. The sizes are
    // compared first because the loops below index both B-scans by the expected one's sizes.
    ASSERT_EQ(expected.getNumberOfAScans(), actual.getNumberOfAScans());
    ASSERT_EQ(expected.getNumberOfSamples(), actual.getNumberOfSamples());
    for (std::uint32_t a = 0; a < expected.getNumberOfAScans(); ++a) {
        const std::int16_t* e = expected.getSamples16()[a];
        const std::int16_t* g = actual.getSamples16()[a];
        // An absent A-scan is a null row and must be absent on both sides. Once this holds,
        // testing e alone in the loop below guards g as well.
        ASSERT_EQ(e == nullptr, g == nullptr) << "A-scan " << a;
        for (std::uint32_t s = 0; e != nullptr && s < expected.getNumberOfSamples(); ++s) {
            ASSERT_EQ(e[s], g[s]) << "A-scan " << a << " sample " << s;
        }
    }
}

// Gives each test a fresh rig and a loaded version under which rows carry their position. A test
// that needs another version nests a scope of its own inside.
class ZENTVQBScanIFDInterfaceTest : public ::testing::Test {
protected:
    // Reading our own files chooses the indexed-row layout.
    LoadedVersionScope version { 5, 1, 34 };
    ScanRig rig;
};

TEST_F(ZENTVQBScanIFDInterfaceTest, HundredPositionsWithFortyAScansWriteTheirSizesAndReadBackExactly)
{
    rig.sizeBScans(1, 100, 512);
    // Only positions 5 to 44 are filled, so the number of rows (40) and the number of positions
    // (100) differ and cannot be mistaken for each other in the fields below.
    for (std::uint32_t a = 5; a < 45; ++a) {
        rig.fillAScan(0, a, [a](std::uint32_t s) { return sampleAt(a, s); });
    }
    const std::vector<std::uint8_t> bytes = rig.write();
    const std::vector<Directory> list = directories(bytes);
    ASSERT_EQ(list.size(), 1u);
    const Directory& d = list[0];
    ASSERT_EQ(d.size(), 14u);
    // Two bytes of position follow the 512 sample bytes, which makes the width 514 and the strip
    // 514 * 40 = 20560 bytes. The number of positions, 100, is carried in NewSubfileType, since
    // the image length counts only rows with data.
    EXPECT_EQ(value(bytes, d.at(tagImageWidth)), 514u);
    EXPECT_EQ(value(bytes, d.at(tagImageLength)), 40u);
    EXPECT_EQ(value(bytes, d.at(tagRowsPerStrip)), 40u);
    EXPECT_EQ(value(bytes, d.at(tagNewSubfileType)), 100u);
    EXPECT_EQ(value(bytes, d.at(tagStripByteCounts)), 20560u);
    EXPECT_EQ(value(bytes, d.at(tagPhotometricInterpretation)), 1u);
    EXPECT_EQ(value(bytes, d.at(tagDirectoryKind)), 4u);
    // Eight nibbles go into each 32-bit word: 40 * 512 = 20480 samples need 2560 words.
    EXPECT_EQ(d.at(tagSampleLowBits).count, 2560u);
    EXPECT_EQ(d.at(tagSampleLowBits).type, typeLong);
    // Tags in the list's order.
    std::vector<std::uint32_t> tags;
    for (const auto& [tag, entry] : d) {
        // Ties the place of each entry in the file to the order visited here; with the tag list
        // below this shows that tags are written in ascending order, as TIFF demands.
        EXPECT_EQ(entry.order, tags.size());
        tags.push_back(tag);
    }
    EXPECT_EQ(tags,
        (std::vector<std::uint32_t> { 254, 256, 257, 258, 259, 262, 273, 278, 279, 282, 283, 296, 65077, 65504 }));

    ScanReader reader(bytes);
    ASSERT_EQ(reader.store().getBScanCount(), 1u);
    EXPECT_EQ(reader.store().getNumberOfSamplesPerAScan(), 512u);
    EXPECT_EQ(reader.store().getAScansPerBScan(), 100u);
    expectSameBScan(rig.bScan(0), reader.scans.bScan(0));
}

TEST_F(ZENTVQBScanIFDInterfaceTest, SamplesKeepTheirHighBitsInTheImageAndTheirLowBitsInTheNibbles)
{
    struct Case {
        std::int16_t sample;
        std::uint8_t byte;
        std::uint32_t nibble;
    };
    // The byte is (sample >> 4) + 128 and the nibble is sample & 15. For 2035 that is 127 + 128 =
    // 0xFF and 2035 - 2032 = 3; for -1 the shift gives -1, so 0x7F, and the nibble is 0xF.
    const Case cases[]
        = { { -2048, 0x00, 0x0 }, { -1, 0x7F, 0xF }, { 0, 0x80, 0x0 }, { 2035, 0xFF, 0x3 }, { 2047, 0xFF, 0xF } };
    rig.sizeBScans(1, 4, 5);
    rig.fillAScan(0, 2, [&](std::uint32_t s) { return cases[s].sample; });
    const std::vector<std::uint8_t> bytes = rig.write();
    const Directory d = directories(bytes).at(0);
    const std::uint8_t* row = strip(bytes, d);
    // Five nibbles take 20 bits, so the block's first word holds them all, the first sample in the
    // lowest four bits.
    const std::uint32_t nibbles = SettingsIFDBytes::u32(bytes, valuesAt(bytes, d.at(tagSampleLowBits)));
    for (std::uint32_t s = 0; s < 5; ++s) {
        EXPECT_EQ(row[s], cases[s].byte) << "sample " << cases[s].sample;
        EXPECT_EQ((nibbles >> (4 * s)) & 15u, cases[s].nibble) << "sample " << cases[s].sample;
    }
    // The row ends with its position.
    EXPECT_EQ(row[5], 2u);
    // The position's high byte: the field is two bytes, low byte first.
    EXPECT_EQ(row[6], 0u);

    ScanReader reader(bytes);
    expectSameBScan(rig.bScan(0), reader.scans.bScan(0));
}

TEST_F(ZENTVQBScanIFDInterfaceTest, EveryRowLengthReadsBackExactlyWhereRowsStartAndEndMidWord)
{
    // Lengths below, at and around the blocks of 8 and 16 samples the
    // reader converts at once; with three A-scans a row's nibbles start
    // part-way through a word for every length not a multiple of 8.
    for (const std::uint32_t samples : { 1u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 31u, 33u, 100u }) {
        SCOPED_TRACE(samples);
        // One rig serves all lengths, so the B-scans of the length before are released before the
        // new size is set.
        rig.store->releaseAll();
        rig.sizeBScans(1, 4, samples);
        // Position 2 stays empty, so the third row in the file belongs to position 3 and row
        // number and position part ways. With 7 samples the rows' nibbles start at 0, 7 and 14,
        // the last being the seventh nibble of the second word.
        for (const std::uint32_t a : { 0u, 1u, 3u }) {
            rig.fillAScan(0, a, [a](std::uint32_t s) {
                // Both ends of the twelve bits, then every nibble value.
                return s == 0 ? std::int16_t(-2048) : s == 1 ? std::int16_t(2047) : sampleAt(a, s);
            });
        }
        ScanReader reader(rig.write());
        expectSameBScan(rig.bScan(0), reader.scans.bScan(0));
    }
}

TEST_F(ZENTVQBScanIFDInterfaceTest, RowsAroundTheWidestBlocksReadBackExactly)
{
    // Lengths at and around the blocks of 32 samples a processor with the
    // wider vectors converts at once, with the 16- and 8-sample blocks and
    // single samples after them; rows starting part-way through a word.
    for (const std::uint32_t samples : { 32u, 40u, 47u, 48u, 49u, 56u, 63u, 64u, 65u, 95u, 97u, 1000u, 1001u }) {
        SCOPED_TRACE(samples);
        rig.store->releaseAll();
        rig.sizeBScans(1, 5, samples);
        for (const std::uint32_t a : { 0u, 1u, 2u, 4u }) {
            rig.fillAScan(0, a, [a](std::uint32_t s) {
                // The extremes sit on the first and the last sample of the first block of 32
                // (samples 0 and 31), where a slip at a block's edge would show. At a length of 32
                // the minimum is also the row's last sample.
                return s == 0 ? std::int16_t(2047) : s + 1 == 32 ? std::int16_t(-2048) : sampleAt(a, s);
            });
        }
        ScanReader reader(rig.write());
        expectSameBScan(rig.bScan(0), reader.scans.bScan(0));
    }
}

TEST_F(ZENTVQBScanIFDInterfaceTest, ABScanWithoutDataIsOneRowOfMidGreyAtPositionZero)
{
    rig.sizeBScans(1, 6, 8);
    const std::vector<std::uint8_t> bytes = rig.write();
    const Directory d = directories(bytes).at(0);
    EXPECT_EQ(value(bytes, d.at(tagImageLength)), 1u);
    EXPECT_EQ(value(bytes, d.at(tagNewSubfileType)), 6u);
    const std::uint8_t* row = strip(bytes, d);
    for (std::uint32_t s = 0; s < 8; ++s) {
        EXPECT_EQ(row[s], 0x80u);
    }
    // Both bytes of the position field, put together low byte first.
    EXPECT_EQ(row[8] | (row[9] << 8), 0);
    // The store's B-scan is left as it was.
    EXPECT_EQ(rig.bScan(0).getNumberOfPresentAScans(), 0u);

    ScanReader reader(bytes);
    const ZENTBScan& read = reader.scans.bScan(0);
    ASSERT_NE(read.getSamples16()[0], nullptr);
    EXPECT_EQ(read.getNumberOfPresentAScans(), 1u);
    EXPECT_EQ(read.getSamples16()[0][7], 0);
}

TEST_F(ZENTVQBScanIFDInterfaceTest, AScansAtPositionsThreeAndSevenComeBackThereOnly)
{
    rig.sizeBScans(2, 10, 6);
    rig.fillAScan(0, 3, [](std::uint32_t s) { return sampleAt(3, s); });
    rig.fillAScan(0, 7, [](std::uint32_t s) { return sampleAt(7, s); });
    rig.fillAScan(1, 0, [](std::uint32_t s) { return -std::int32_t(s); });
    const std::vector<std::uint8_t> bytes = rig.write();
    const std::vector<Directory> list = directories(bytes);
    ASSERT_EQ(list.size(), 2u);
    const Directory& d = list[0];
    EXPECT_EQ(value(bytes, d.at(tagNewSubfileType)), 10u);
    EXPECT_EQ(value(bytes, d.at(tagImageLength)), 2u);
    const std::uint8_t* rows = strip(bytes, d);
    // Rows are 6 + 2 = 8 bytes wide, so the position fields start at bytes 6 and 14. They hold the
    // original positions, not the row numbers 0 and 1.
    EXPECT_EQ(rows[6], 3u);
    EXPECT_EQ(rows[8 + 6], 7u);

    ScanReader reader(bytes);
    ASSERT_EQ(reader.store().getBScanCount(), 2u);
    EXPECT_EQ(reader.scans.bScan(0).getNumberOfPresentAScans(), 2u);
    expectSameBScan(rig.bScan(0), reader.scans.bScan(0));
    expectSameBScan(rig.bScan(1), reader.scans.bScan(1));
}

TEST_F(ZENTVQBScanIFDInterfaceTest, ABScanIsSavedBeforeAnySettingsDirectoryWasRead)
{
    // Hides the fixture's version for the writing as well as the reading, so that neither may
    // depend on a version having been loaded.
    LoadedVersionScope never(unset, unset, unset);
    rig.sizeBScans(1, 3, 4);
    rig.fillAScan(0, 1, [](std::uint32_t s) { return std::int32_t(s) * 100; });
    const std::vector<std::uint8_t> bytes = rig.write();
    ASSERT_EQ(directories(bytes).size(), 1u);
    // An unset version reads the indexed rows.
    ScanReader reader(bytes);
    expectSameBScan(rig.bScan(0), reader.scans.bScan(0));
}

TEST_F(ZENTVQBScanIFDInterfaceTest, TheLoadedVersionChoosesTheLayoutItIsReadIn)
{
    rig.sizeBScans(1, 5, 3);
    rig.fillAScan(0, 4, [](std::uint32_t s) { return sampleAt(4, s); });
    const std::vector<std::uint8_t> bytes = rig.write();
    struct Case {
        std::uint32_t major, branch, minor;
    };
    // All four versions must pick the rows with positions. Version 4.0.27 is among them while
    // 4.9.26, used further down, picks the older layout, so the branch must not be compared ahead
    // of the minor number. A wrong choice is caught by the sizes: the older layout would see 5
    // samples per A-scan instead of 3.
    for (const Case c : { Case { 4, 0, 27 }, Case { 5, 0, 0 }, Case { unset, unset, unset }, Case { 4, 9, 28 } }) {
        LoadedVersionScope loaded(c.major, c.branch, c.minor);
        ScanReader reader(bytes);
        SCOPED_TRACE(testing::Message() << c.major << "." << c.branch << "." << c.minor);
        expectSameBScan(rig.bScan(0), reader.scans.bScan(0));
    }
}

// A file of an older program: one row per position of width samples, no
// position field, rows of 0x80 bytes for positions without data.
std::vector<std::uint8_t> plainFile(const std::vector<std::vector<std::int16_t>>& rows, std::uint32_t lowWords)
{
    // Takes the sample count from the first row, so there must be at least one row and all rows
    // must be of equal length.
    const std::uint32_t samples = std::uint32_t(rows.at(0).size());
    std::vector<std::uint8_t> strip;
    std::vector<std::uint32_t> words(lowWords, 0);
    std::uint32_t n = 0;
    for (const auto& row : rows) {
        for (const std::int16_t s : row) {
            strip.push_back(std::uint8_t((s >> 4) + 128));
            // Nibbles beyond lowWords words are dropped, so the caller must ask for enough: one
            // word for every eight samples, rounded up, with absent rows counted.
            if (n / 8 < words.size()) {
                words[n / 8] |= (std::uint32_t(s) & 15u) << (4 * (n % 8));
            }
            // Counts samples of absent rows too, so their nibbles keep a place in the block. With
            // 4 samples a row, position 2 starts at nibble 8, the first of the second word.
            ++n;
        }
    }
    PictureTiff tiff = PictureTiff::picture(samples, std::uint32_t(rows.size()), 1, strip);
    // The directories written above carry neither of these two tags, so they are taken out of the
    // ready-made picture.
    tiff.remove(277).remove(tagPlanarConfiguration);
    // Deliberately unlike the number of rows: the test below expects 5 A-scans, which shows that
    // in this layout the positions are counted by the image length and not by this field.
    tiff.set(tagNewSubfileType, typeLong, { 99 });
    tiff.set(tagDirectoryKind, typeLong, { 4 });
    tiff.set(tagSampleLowBits, typeLong, words);
    return tiff.bytes();
}

TEST_F(ZENTVQBScanIFDInterfaceTest, OlderFilesHoldOneRowPerPositionAndMidGreyRowsAreAbsent)
{
    const std::vector<std::int16_t> absent(4, 0);
    // The last row tells a present row from an absent one by a single byte: 5, 7 and 8 all give
    // 0x80, and only 100 gives 0x86. The 20 samples need the three words asked for below.
    const std::vector<std::vector<std::int16_t>> rows
        = { { 1, -2, 2047, -2048 }, absent, { 17, 16, 15, -17 }, absent, { 5, 100, 7, 8 } };
    LoadedVersionScope loaded(4, 9, 26);
    ScanReader reader(plainFile(rows, 3));
    ASSERT_EQ(reader.store().getBScanCount(), 1u);
    EXPECT_EQ(reader.store().getNumberOfSamplesPerAScan(), 4u);
    EXPECT_EQ(reader.store().getAScansPerBScan(), 5u);
    const ZENTBScan& read = reader.scans.bScan(0);
    ASSERT_EQ(read.getNumberOfAScans(), 5u);
    for (std::uint32_t a = 0; a < 5; ++a) {
        const std::int16_t* got = read.getSamples16()[a];
        ASSERT_EQ(got == nullptr, a == 1 || a == 3) << "position " << a;
        for (std::uint32_t s = 0; got != nullptr && s < 4; ++s) {
            EXPECT_EQ(got[s], rows[a][s]) << "position " << a << " sample " << s;
        }
    }
}

// Bad input ----------------------------------------------------------------

class ZENTVQBScanIFDInterfaceBadInput : public ZENTVQBScanIFDInterfaceTest {
protected:
    // Rows are 12 + 2 = 14 bytes wide, the first for position 1 and the second for position 3. The
    // entry offsets in d stay valid while tests overwrite bytes, as nothing is inserted or
    // removed.
    void SetUp() override
    {
        rig.sizeBScans(1, 4, 12);
        rig.fillAScan(0, 1, [](std::uint32_t s) { return sampleAt(1, s); });
        rig.fillAScan(0, 3, [](std::uint32_t s) { return sampleAt(3, s); });
        bytes = rig.write();
        d = directories(bytes).at(0);
    }

    // Reading is refused and the store holds no B-scan afterwards.
    void expectRefused()
    {
        // Loads into a store of its own, because the fixture's rig still holds the B-scan the
        // bytes were written from and the count of zero would mean nothing there.
        ScanRig reader(6);
        ScanIFDTestFactory factory(reader.rig.manager);
        MemoryTiffTagStream stream(bytes);
        EXPECT_ZENT_THROW(
            ZENTIFDSerialiser::load(stream, factory, 0x2), ZENTExceptionVQBScanIFDInterfaceInvalidDirectory);
        EXPECT_EQ(reader.store->getBScanCount(), 0u);
    }

    std::vector<std::uint8_t> bytes;
    Directory d;
};

TEST_F(ZENTVQBScanIFDInterfaceBadInput, APositionAtOrBeyondTheBScansPositionsIsRefused)
{
    // The distance from the start of the vector turns the strip's address into a writable pointer.
    // Byte 14 + 12 = 26 is then the low byte of the second row's position; valid positions are 0
    // to 3.
    std::uint8_t* rows = &bytes[strip(bytes, d) - bytes.data()];
    rows[14 + 12] = 4; // the second row's position, one past the last
    expectRefused();
}

TEST_F(ZENTVQBScanIFDInterfaceBadInput, AnImageWidthBelowTwoIsRefused)
{
    // A TIFF entry is two bytes of tag, two of type, four of count and four of value or offset, so
    // + 8 is the low byte of the value. A width of 1 cannot even hold the position field.
    bytes[d.at(tagImageWidth).at + 8] = 1;
    expectRefused();
}

TEST_F(ZENTVQBScanIFDInterfaceBadInput, ALowBitsBlockShorterThanTheSamplesIsRefused)
{
    // 24 samples need three words.
    ASSERT_EQ(d.at(tagSampleLowBits).count, 3u);
    // Lowers the entry's count, at + 4, from three words to two, which hold 16 nibbles where 2 *
    // 12 = 24 are needed.
    bytes[d.at(tagSampleLowBits).at + 4] = 2;
    expectRefused();
}

TEST_F(ZENTVQBScanIFDInterfaceBadInput, BScansOfAnotherSizeThanThoseReadAreRefused)
{
    // Has the same four positions as the fixture's B-scan but 7 samples instead of 12, so the
    // sample count alone causes the refusal. The B-scan loaded first must survive it.
    ScanRig other;
    other.sizeBScans(1, 4, 7);
    other.fillAScan(0, 0, [](std::uint32_t s) { return std::int32_t(s); });
    const std::vector<std::uint8_t> first = other.write();
    ScanRig reader(6);
    ScanIFDTestFactory factory(reader.rig.manager);
    MemoryTiffTagStream stream(first);
    ZENTIFDSerialiser::load(stream, factory, 0x2);
    ASSERT_EQ(reader.store->getBScanCount(), 1u);
    ScanIFDTestFactory again(reader.rig.manager);
    MemoryTiffTagStream second(bytes);
    EXPECT_ZENT_THROW(ZENTIFDSerialiser::load(second, again, 0x2), ZENTExceptionVQBScanIFDInterfaceInvalidDirectory);
    EXPECT_EQ(reader.store->getBScanCount(), 1u);
}

// A sample as the image bytes alone give it, without its low nibble.
std::int16_t imageOnly(std::int16_t sample)
{
    // The shift rounds downwards, also below zero: -1039 becomes -65 * 16 = -1040, never -1024.
    return static_cast<std::int16_t>((sample >> 4) * 16);
}

TEST_F(ZENTVQBScanIFDInterfaceBadInput, ADirectoryWithoutALowBitsBlockGivesTheImageBytesAlone)
{
    // The block's entry renamed to a tag the directory does not know.
    bytes[d.at(tagSampleLowBits).at] = 0xE1;
    ScanReader reader(bytes, 0x2);
    ASSERT_EQ(reader.store().getBScanCount(), 1u);
    const ZENTBScan& read = reader.scans.bScan(0);
    for (std::uint32_t a = 0; a < 4; ++a) {
        const std::int16_t* row = read.getSamples16()[a];
        ASSERT_EQ(row != nullptr, a == 1 || a == 3) << "position " << a;
        for (std::uint32_t s = 0; row != nullptr && s < 12; ++s) {
            EXPECT_EQ(row[s], imageOnly(sampleAt(a, s))) << "position " << a << " sample " << s;
        }
    }
}

TEST_F(ZENTVQBScanIFDInterfaceBadInput, AReadFailingAfterTheImageLeavesTheImageBytesInTheRows)
{
    // The low-bits block said to lie past the end of the file.
    for (std::size_t i = 0; i < 4; ++i) {
        // Overwrites all four bytes of the entry's offset. Three words do not fit in the entry
        // itself, so the field is an offset, and 0xF0F0F0F0 lies far beyond this small file.
        bytes[d.at(tagSampleLowBits).at + 8 + i] = 0xF0;
    }
    ScanRig reader(6);
    ScanIFDTestFactory factory(reader.rig.manager);
    MemoryTiffTagStream stream(bytes);
    EXPECT_ZENT_THROW(ZENTIFDSerialiser::load(stream, factory, 0x2), ZENTExceptionFileError);
    // Unlike a refused directory, a failed read leaves its B-scan in the store, so whoever catches
    // the exception finds rows with their low four bits at zero.
    ASSERT_EQ(reader.store->getBScanCount(), 1u);
    const ZENTBScan& read = reader.bScan(0);
    for (const std::uint32_t a : { 1u, 3u }) {
        const std::int16_t* row = read.getSamples16()[a];
        ASSERT_NE(row, nullptr) << "position " << a;
        for (std::uint32_t s = 0; s < 12; ++s) {
            EXPECT_EQ(row[s], imageOnly(sampleAt(a, s))) << "position " << a << " sample " << s;
        }
    }
}

TEST_F(ZENTVQBScanIFDInterfaceBadInput, OfTwoRowsAtOnePositionTheLaterHoldsItWithTheFirstNibbles)
{
    // Nibbles are dealt out over the positions that hold data, not row by row as the file lists
    // them. For sample 0 the image byte of 979 gives 976 and the nibble of -1039 adds 1, so 977 is
    // expected, which is neither of the two samples written.
    std::uint8_t* rows = &bytes[strip(bytes, d) - bytes.data()];
    rows[14 + 12] = 1; // the second row (position 3's samples) said to be at position 1
    ScanReader reader(bytes, 0x2);
    ASSERT_EQ(reader.store().getBScanCount(), 1u);
    const ZENTBScan& read = reader.scans.bScan(0);
    const std::int16_t* row = read.getSamples16()[1];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(read.getSamples16()[3], nullptr);
    for (std::uint32_t s = 0; s < 12; ++s) {
        // Only one position holds data, so the block's first twelve nibbles
        // (position 1's) are its.
        EXPECT_EQ(row[s], imageOnly(sampleAt(3, s)) + (sampleAt(1, s) & 15)) << "sample " << s;
    }
}

TEST_F(ZENTVQBScanIFDInterfaceTest, AnInterfaceWithoutADataStoreThrowsAtInit)
{
    // No data store is handed over before init, which must report this itself instead of leaving
    // it to a later load or save.
    ZENTVQBScanIFDInterface directory;
    EXPECT_ZENT_THROW(directory.init(), ZENTExceptionVQBScanIFDInterfaceMissingDataStore);
}

} // namespace

} // namespace WINVQ_TEST_FILE
