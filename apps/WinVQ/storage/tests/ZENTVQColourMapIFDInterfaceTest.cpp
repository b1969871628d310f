/*
 * Writes colour maps into TIFF directories held as byte vectors, checks or patches single tags
 * there, and reads the bytes back. What is read shows up in three places: the reading manager's
 * arbitrary colour map, its colour map store, which takes the picture's pixels, and the library
 * shared by the managers. Tag 65203 counts the ramp blocks, n, while 65205 holds five values for
 * each of n + 2 blocks, the under-range block first and the over-range block last. Tests that read
 * several files give later ones a fresh manager, but the library keeps its maps from one read to
 * the next within a test.
 */
#include "ZENTVQColourMapIFDInterface.h"

#include "ColourMapIFDTestSupport.h"
#include "SettingsIFDTestSupport.h"
#include "TiffBytes.h"
#include "ZENTColourMapIFDInterfacePicture.h"
#include "ZENTColourMapStore.h"
#include "ZENTFile.h"
#include "ZENTTestThrow.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using ColourMapIFDTest::makeMap;
using ColourMapIFDTest::sameBlock;
using SettingsIFDBytes::entry;
using SettingsIFDBytes::word;

ZENTVQProgrammableColourLUTFactorySingleton* library()
{
    return getProgrammableColourLUTFactory();
}

// The library's map of that name; fails the test when there is none.
const ZENTCMapData& libraryMap(const char* name)
{
    // Index 0 stands for not found here, so the map the library starts with cannot be looked up
    // this way. After a failed EXPECT the function still goes on and returns map 0.
    const std::uint32_t m = library()->findColourMapByName(ZENTString(name));
    EXPECT_NE(m, 0u) << name << " is not in the library";
    return library()->getColourMapData(m);
}

// Scales are compared exactly although the file stores them as FLOAT; this works because the
// scales passed in these tests are whole numbers that a float holds without loss.
void expectSameMap(const ZENTCMapData& read, const ZENTCMapData& written)
{
    EXPECT_TRUE(read.getName() == written.getName());
    EXPECT_EQ(read.isAmplitude, written.isAmplitude);
    EXPECT_EQ(read.isTimeOfFlight, written.isTimeOfFlight);
    EXPECT_EQ(read.isFixedRange, written.isFixedRange);
    EXPECT_EQ(read.isBlockCountLimited, written.isBlockCountLimited);
    EXPECT_EQ(read.numberOfBlocks, written.numberOfBlocks);
    EXPECT_EQ(read.scaleMinimum, written.scaleMinimum);
    EXPECT_EQ(read.scaleMaximum, written.scaleMaximum);
    // Guards the loop against reading past the shorter array. It leaves only this helper, so the
    // calling test carries on after a mismatch.
    ASSERT_EQ(read.blocks.getSize(), written.blocks.getSize());
    for (std::uint32_t b = 0; b < written.blocks.getSize(); ++b) {
        EXPECT_TRUE(sameBlock(read.blocks.getAt(b), written.blocks.getAt(b))) << "block " << b;
    }
}

// The bytes of an ASCII entry, as many as its count says.
std::string asciiOf(const std::vector<std::uint8_t>& file, std::uint32_t tag)
{
    const SettingsIFDBytes::Entry e = entry(file, tag);
    // A TIFF entry has twelve bytes, with the value field at byte 8. Up to four characters sit in
    // that field itself; for more it holds their offset in the file. "Rainb" with its zero has
    // six, so it is found through the offset.
    const std::size_t at = e.count <= 4 ? e.at + 8 : SettingsIFDBytes::u32(file, e.at + 8);
    return std::string(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + e.count));
}

// Separate managers write and read, so a value left over in the writer cannot stand in for one
// missing from the file.
class ZENTVQColourMapIFDInterfaceFile : public ::testing::Test {
protected:
    std::vector<std::uint8_t> writeOne(ZENTCMapData& map) { return ColourMapIFDTest::write(writer, { &map }); }

    // Leaves the library with a single map at index 0, so the first new map a test reads becomes
    // number 1.
    ColourMapLibraryScope scope { 1 };
    ZENTVQStoreManager writer;
    ZENTVQStoreManager reader;
};

// The list and set-up -------------------------------------------------------

TEST(ZENTVQColourMapIFDInterface, TheListHoldsTwentyTwoTagsInAscendingOrder)
{
    ZENTVQStoreManager manager;
    ZENTVQColourMapIFDInterface directory;
    // Has to come before init, which throws without a store manager.
    directory.setStoreManager(&manager);
    directory.init();
    auto& list = directory.getTagList();
    // TIFF wants the entries of a directory sorted by tag, so a new tag has to go in at its sorted
    // place. The positions checked at the end of the test then shift with it.
    const std::vector<std::uint32_t> expected = { 254, 256, 257, 258, 259, 262, 272, 273, 277, 278, 279, 282, 283, 284,
        296, 65077, 65200, 65201, 65202, 65203, 65204, 65205 };
    ASSERT_EQ(list.getSize(), expected.size());
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        EXPECT_EQ(list[i].tag, expected[i]) << i;
        EXPECT_NE(list[i].setter, nullptr) << list[i].tag;
    }
    EXPECT_EQ(list[6].type, 2u); // 272 ASCII
    EXPECT_EQ(list[16].type, 2u); // 65200 ASCII
    EXPECT_EQ(list[20].type, 11u); // 65204 FLOAT
    EXPECT_EQ(list[21].type, 4u); // 65205 LONG
}

TEST(ZENTVQColourMapIFDInterface, InitWithoutAStoreManagerThrows)
{
    ZENTVQColourMapIFDInterface directory;
    EXPECT_ZENT_THROW(directory.init(), ZENTVQColourMapIFDInterfaceMissingStoreManager);
    // The throw comes before the list is built, so it has one entry instead of the twenty-two that
    // init makes.
    EXPECT_EQ(directory.getTagList().getSize(), 1u) << "no list is built";
}

// Writing and reading the map -------------------------------------------------------------------

TEST_F(ZENTVQColourMapIFDInterfaceFile, AMapOfThreeRampBlocksWritesTwentyFiveBlockValuesAndReadsBackWithFiveBlocks)
{
    // Three ramp blocks make five in all: block 0 under-range, 1 to 3 the ramp, 4 over-range.
    // Hence 5 * 5 = 25 values.
    ZENTCMapData map = makeMap("Steel", 3, -10.0, 250.0);
    map.isFixedRange = true;
    const std::vector<std::uint8_t> file = writeOne(map);

    const SettingsIFDBytes::Entry count = entry(file, 65203);
    EXPECT_EQ(count.type, 4u);
    EXPECT_EQ(count.count, 1u);
    // Only the ramp blocks are counted; the two outer blocks are implied.
    EXPECT_EQ(word(file, 65203), 3u);
    const SettingsIFDBytes::Entry blocks = entry(file, 65205);
    EXPECT_EQ(blocks.type, 4u);
    EXPECT_EQ(blocks.count, 25u);
    // Value i is field i mod 5 of block i / 5.
    EXPECT_EQ(word(file, 65205, 10), map.blocks[2].startColour);
    EXPECT_EQ(word(file, 65205, 11), map.blocks[2].endColour);
    // Values 12 and 13 are fields 2 and 3 of block 2, its two flags, both clear. The same fields
    // of block 3 are values 3 * 5 + 2 = 17 and 18.
    EXPECT_EQ(word(file, 65205, 12), 0u);
    EXPECT_EQ(word(file, 65205, 13), 0u);
    EXPECT_EQ(word(file, 65205, 17), 1u); // block 3 is a linked ramp
    EXPECT_EQ(word(file, 65205, 18), 1u);
    // Field 4 is the block's position. It is stored as a float among the LONG values, so it has to
    // be read as a real and is compared after the same narrowing to float.
    EXPECT_EQ(SettingsIFDBytes::real(file, 65205, 14), float(map.blocks[2].start));
    EXPECT_EQ(entry(file, 65204).count, 2u);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65204, 0), -10.0f);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65204, 1), 250.0f);
    // The fixed-range flag has a tag of its own and is not part of the option word 65201.
    EXPECT_EQ(word(file, 65202), 1u);
    EXPECT_EQ(word(file, 65077), 5u);

    ColourMapIFDTest::read(reader, file);
    const ZENTCMapData& read = *reader.getArbitraryColourMapData();
    EXPECT_EQ(read.blocks.getSize(), 5u);
    expectSameMap(read, map);
    // The map must arrive both in the manager and in the library, under its name.
    expectSameMap(libraryMap("Steel"), map);
}

TEST_F(ZENTVQColourMapIFDInterfaceFile, TheOptionWordCarriesTheFirstSecondAndFourthFlagWithBitThreeSet)
{
    struct Case {
        bool amplitude;
        bool timeOfFlight;
        bool limited;
        // Amplitude is 1, time of flight 2, the block limit 4, and 8 is set whatever the flags
        // are. Amplitude alone therefore gives 1 + 8 = 9.
        std::uint32_t bits;
    };
    for (const Case c : { Case { true, true, true, 0xF }, Case { false, false, false, 0x8 },
             Case { true, false, false, 0x9 }, Case { false, true, false, 0xA }, Case { false, false, true, 0xC } }) {
        ZENTCMapData map = makeMap("Flags", 1);
        map.isAmplitude = c.amplitude;
        map.isTimeOfFlight = c.timeOfFlight;
        map.isBlockCountLimited = c.limited;
        const std::vector<std::uint8_t> file = writeOne(map);
        EXPECT_EQ(word(file, 65201), c.bits);
        // A new manager for each case, so flags read in the case before cannot make this one pass.
        ZENTVQStoreManager into;
        ColourMapIFDTest::read(into, file);
        expectSameMap(*into.getArbitraryColourMapData(), map);
    }
}

TEST_F(ZENTVQColourMapIFDInterfaceFile, PositionsReadAreHeldToTheScaleAndTheRampEndsToItsLimits)
{
    ZENTCMapData map = makeMap("Held", 3, 0.0, 100.0);
    std::vector<std::uint8_t> file = writeOne(map);
    // Position of block b is value b * 5 + 4. The five patches cover the cases: outside the scale,
    // inside it, and the three blocks whose position is not taken from the file.
    SettingsIFDBytes::patchReal(file, 65205, 2 * 5 + 4, 150.0f); // a middle block
    SettingsIFDBytes::patchReal(file, 65205, 3 * 5 + 4, 42.5f); // within the scale
    SettingsIFDBytes::patchReal(file, 65205, 1 * 5 + 4, 42.0f); // block 1
    SettingsIFDBytes::patchReal(file, 65205, 0 * 5 + 4, -5.0f); // the under-range block
    SettingsIFDBytes::patchReal(file, 65205, 4 * 5 + 4, 3.0f); // the over-range block
    ColourMapIFDTest::read(reader, file);
    const ZENTCMapData& read = *reader.getArbitraryColourMapData();
    // 150 is above the scale and is pulled down to its maximum, while 42.5 lies within 0 to 100
    // and stays.
    EXPECT_EQ(read.blocks.getAt(2).start, 100.0);
    EXPECT_EQ(read.blocks.getAt(3).start, 42.5);
    // Block 1 starts at the scale's minimum even though the 42 stored for it was within the scale,
    // so this is more than a clamp. The under-range block also goes to the minimum, and the
    // over-range block to the maximum although 3 was stored.
    EXPECT_EQ(read.blocks.getAt(1).start, 0.0);
    EXPECT_EQ(read.blocks.getAt(0).start, 0.0);
    EXPECT_EQ(read.blocks.getAt(4).start, 100.0);
}

TEST_F(ZENTVQColourMapIFDInterfaceFile, WithoutBitThreeTheOverRangeBlockTakesTheUnderRangeBlocksColours)
{
    // An older file: option word 3 and no over-range block among the values.
    ZENTCMapData map = makeMap("Older", 2, 0.0, 80.0);
    std::vector<std::uint8_t> file = writeOne(map);
    // 3 is amplitude plus time of flight, with neither the block limit nor bit three.
    SettingsIFDBytes::patch(file, 65201, 0, 3);
    // The count sits at byte 4 of the entry. Fifteen values are the under-range block and two ramp
    // blocks; the bytes of the last block stay in the file but no longer belong to the entry.
    TiffBytes::putU32(file, entry(file, 65205).at + 4, 3 * 5);

    ColourMapIFDTest::read(reader, file);
    const ZENTCMapData& read = *reader.getArbitraryColourMapData();
    // Still four blocks, because the size follows from 65203 and not from how many values are
    // stored.
    ASSERT_EQ(read.blocks.getSize(), 4u);
    const BlockInfo& over = read.blocks.getAt(3);
    // The over-range block is filled from block 0's colours, with both flags clear and its
    // position at the scale's maximum.
    EXPECT_EQ(over.startColour, map.blocks[0].startColour);
    EXPECT_EQ(over.endColour, map.blocks[0].endColour);
    EXPECT_FALSE(over.isRamp);
    EXPECT_FALSE(over.isLinked);
    EXPECT_EQ(over.start, 80.0);
    EXPECT_TRUE(read.isAmplitude);
    EXPECT_TRUE(read.isTimeOfFlight);
    EXPECT_FALSE(read.isBlockCountLimited);
    for (std::uint32_t b = 0; b < 3; ++b) {
        EXPECT_TRUE(sameBlock(read.blocks.getAt(b), map.blocks[b])) << b;
    }
}

TEST_F(ZENTVQColourMapIFDInterfaceFile, NamesAreWrittenWithTheirZeroAndReadTheSameWithout)
{
    ZENTCMapData five = makeMap("Rainb", 1);
    const std::vector<std::uint8_t> fiveFile = writeOne(five);
    EXPECT_EQ(entry(fiveFile, 65200).type, 2u);
    EXPECT_EQ(entry(fiveFile, 65200).count, 6u);
    // The length 6 takes in the literal's closing zero, which a plain string constructor would
    // drop.
    EXPECT_EQ(asciiOf(fiveFile, 65200), std::string("Rainb", 6));

    // Seven letters stored without their zero.
    ZENTCMapData seven = makeMap("Thermal", 1);
    std::vector<std::uint8_t> sevenFile = writeOne(seven);
    ASSERT_EQ(entry(sevenFile, 65200).count, 8u);
    // Only the count shrinks, from 8 to 7; the zero is still in the file but outside the entry.
    // The reader must therefore end the name by the count and not search for a zero.
    TiffBytes::putU32(sevenFile, entry(sevenFile, 65200).at + 4, 7);
    ColourMapIFDTest::read(reader, sevenFile);
    EXPECT_EQ(std::u16string(reader.getArbitraryColourMapData()->getName().getWideString()), u"Thermal");

    // A name beyond ASCII travels as its UTF-8 bytes.
    ZENTCMapData warm = makeMap("W\xC3\xA4rme", 1);
    const std::vector<std::uint8_t> warmFile = writeOne(warm);
    // The umlaut takes two bytes in UTF-8, so five letters are six bytes, and the zero makes
    // seven.
    EXPECT_EQ(entry(warmFile, 65200).count, 7u);
    ZENTVQStoreManager into;
    ColourMapIFDTest::read(into, warmFile);
    EXPECT_EQ(std::u16string(into.getArbitraryColourMapData()->getName().getWideString()), u"W\u00E4rme");
}

TEST_F(ZENTVQColourMapIFDInterfaceFile, AMapReadReplacesTheLibrarysMapOfTheSameNameOrIsAppended)
{
    ZENTCMapData first = makeMap("Ocean", 2);
    ColourMapIFDTest::read(reader, writeOne(first));
    // The default map and Ocean, which took index 1.
    ASSERT_EQ(library()->getNumberOfColourMaps(), 2u);
    EXPECT_TRUE(library()->getIsChanged());

    ZENTCMapData second = makeMap("Ocean", 5, 1.0, 2.0);
    ZENTVQStoreManager again;
    ColourMapIFDTest::read(again, writeOne(second));
    // The same name keeps its place in the library, though the new map has seven blocks where the
    // old one had four.
    EXPECT_EQ(library()->getNumberOfColourMaps(), 2u);
    expectSameMap(library()->getColourMapData(1), second);

    ZENTCMapData other = makeMap("Forest", 1);
    ZENTVQStoreManager third;
    ColourMapIFDTest::read(third, writeOne(other));
    // An unknown name goes to the end and leaves Ocean at index 1.
    EXPECT_EQ(library()->getNumberOfColourMaps(), 3u);
    expectSameMap(library()->getColourMapData(2), other);
}

TEST_F(ZENTVQColourMapIFDInterfaceFile, TheModelIsTheVersionTextWithItsSecondCharacterAnM)
{
    writer.setVersionText(ZENTString("[?] WinVQ 5.1.34"));
    ZENTCMapData map = makeMap("Model", 1);
    const std::vector<std::uint8_t> file = writeOne(map);
    // Sixteen characters and the closing zero.
    EXPECT_EQ(entry(file, 272).count, 17u);
    EXPECT_EQ(asciiOf(file, 272), std::string("[M] WinVQ 5.1.34", 17));
    ColourMapIFDTest::read(reader, file);
    // The reader keeps the M as it stands in the file and does not turn it back into the character
    // that was there.
    EXPECT_EQ(std::u16string(reader.getLoadedVersionText().getWideString()), u"[M] WinVQ 5.1.34");
}

// The picture ----------------------------------------------------------------------------------

TEST_F(ZENTVQColourMapIFDInterfaceFile, ThePictureShowsTheWrittenMapInRedGreenBlue)
{
    // A blue ramp while the library holds only its red default map.
    ZENTCMapData blue = makeMap("Blue", 1);
    blue.blocks[0].startColour = 0xFF000000u;
    blue.blocks[1].startColour = 0xFF000010u;
    blue.blocks[1].endColour = 0xFF0000F0u;
    blue.blocks[1].isRamp = true;
    blue.blocks[2].startColour = 0xFF0000FFu;
    const std::vector<std::uint8_t> file = writeOne(blue);
    // Only the low sixteen bits are compared; a single SHORT fills no more than half of its
    // four-byte value field.
    EXPECT_EQ(word(file, 256) & 0xFFFF, 2051u);
    EXPECT_EQ(word(file, 257) & 0xFFFF, 1u);
    EXPECT_EQ(word(file, 262) & 0xFFFF, 2u);
    EXPECT_EQ(word(file, 277) & 0xFFFF, 3u);
    EXPECT_EQ(word(file, 278) & 0xFFFF, 1u);
    EXPECT_EQ(word(file, 279), 2051u * 3);
    const std::size_t strip = word(file, 273);
    // Everything below indexes the file bytes directly, so the whole strip of 6153 bytes has to
    // lie inside the file.
    ASSERT_LE(strip + 2051 * 3, file.size());

    const std::unique_ptr<ZENTVQBoundedColourLUT> table = ZENTColourMapIFDInterfacePicture::createTable(blue);
    const std::uint64_t colours = table->getNumberOfColours();
    // Both ends, their neighbours and points between. The product of colours and x is formed in 64
    // bits, as colours is, before it is divided.
    for (const std::uint32_t x : { 0u, 1u, 700u, 1025u, 2049u, 2050u }) {
        const std::uint32_t colour = table->getColour(std::int32_t(colours * x / 2051));
        const std::size_t at = strip + 3 * std::size_t(x);
        EXPECT_EQ(file[at], (colour >> 16) & 0xFF) << x;
        EXPECT_EQ(file[at + 1], (colour >> 8) & 0xFF) << x;
        EXPECT_EQ(file[at + 2], colour & 0xFF) << x;
    }
    // Blue, never the default map's red.
    for (std::size_t x = 1; x < 2051; ++x) {
        ASSERT_EQ(file[strip + 3 * x], 0) << x;
        ASSERT_GT(file[strip + 3 * x + 2], 0) << x;
    }
    EXPECT_LT(file[strip + 3 * 10 + 2], file[strip + 3 * 2000 + 2]);
}

TEST_F(ZENTVQColourMapIFDInterfaceFile, ReadingThePictureAddsOneEntryOf2051ColoursToTheStore)
{
    ZENTCMapData map = makeMap("Store", 4);
    const std::vector<std::uint8_t> file = writeOne(map);
    const std::size_t strip = word(file, 273);
    ColourMapIFDTest::read(reader, file);
    // The store is dereferenced next, so the test has to stop here when the reader has made none.
    ASSERT_TRUE(reader.hasColourMapStore());
    ZENTColourMapStore& store = *reader.getColourMapStore();
    ASSERT_EQ(store.getNumberOfColourMaps(), 1u);
    // One colour for each pixel of the picture, however many blocks the map has.
    ASSERT_EQ(store.getNumberOfColours(0), 2051u);
    for (const std::uint32_t x : { 0u, 3u, 1000u, 2050u }) {
        for (std::uint32_t channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(store.getColourComponent(0, x, channel), file[strip + 3 * x + channel]) << x;
        }
    }
}

TEST_F(ZENTVQColourMapIFDInterfaceFile, AFileOfThreeMapsFillsTheLibraryAndTheStoreInOrder)
{
    ZENTCMapData a = makeMap("Alpha", 1);
    ZENTCMapData b = makeMap("Beta", 6, 5.0, 6.0);
    ZENTCMapData c = makeMap("Gamma", 20, -1.0, 1.0);
    // Three, eight and twenty-two blocks in one file, so a size carried over from one directory to
    // the next would show.
    const std::vector<std::uint8_t> file = ColourMapIFDTest::write(writer, { &a, &b, &c });
    ColourMapIFDTest::read(reader, file);
    ASSERT_EQ(library()->getNumberOfColourMaps(), 4u);
    expectSameMap(library()->getColourMapData(1), a);
    expectSameMap(library()->getColourMapData(2), b);
    expectSameMap(library()->getColourMapData(3), c);
    EXPECT_EQ(reader.getColourMapStore()->getNumberOfColourMaps(), 3u);
}

// Bad input ------------------------------------------------------------------------------------

TEST_F(ZENTVQColourMapIFDInterfaceFile, ABlockCountTooLargeForTheFileIsRefusedBeforeAnythingIsResized)
{
    ZENTCMapData map = makeMap("Lying", 3);
    const std::vector<std::uint8_t> file = writeOne(map);
    // The file's own count fits exactly; one block more does not.
    for (const std::uint32_t n : { 4u, 1000000u, 0xFFFFFFFFu }) {
        std::vector<std::uint8_t> lying = file;
        SettingsIFDBytes::patch(lying, 65203, 0, n);
        ZENTVQStoreManager into;
        EXPECT_ZENT_THROW(ColourMapIFDTest::read(into, lying), ZENTExceptionFileError);
        // One ramp block in three is what the manager holds before reading: the refused count has
        // changed neither the number nor the array.
        EXPECT_EQ(into.getArbitraryColourMapData()->numberOfBlocks, 1u) << n;
        EXPECT_EQ(into.getArbitraryColourMapData()->blocks.getSize(), 3u) << n;
    }
    // The library is shared by the three attempts, so one map means that no attempt added any.
    EXPECT_EQ(library()->getNumberOfColourMaps(), 1u);
}

TEST_F(ZENTVQColourMapIFDInterfaceFile, MoreBlockValuesThanBlocksThrowAndKeepTheValuesBefore)
{
    ZENTCMapData map = makeMap("Extra", 3);
    std::vector<std::uint8_t> file = writeOne(map);
    // Two ramp blocks announced, the values of five blocks stored.
    SettingsIFDBytes::patch(file, 65203, 0, 2);
    EXPECT_ZENT_THROW(ColourMapIFDTest::read(reader, file), ZENTExceptionSequenceInvalidIndex);
    const ZENTCMapData& read = *reader.getArbitraryColourMapData();
    ASSERT_EQ(read.blocks.getSize(), 4u);
    for (std::uint32_t b = 0; b < 3; ++b) {
        EXPECT_EQ(read.blocks.getAt(b).startColour, map.blocks[b].startColour) << b;
        EXPECT_EQ(read.blocks.getAt(b).isLinked, map.blocks[b].isLinked) << b;
    }
    // The file's third ramp block has landed in the last slot, which is the over-range place of a
    // map with two ramp blocks.
    EXPECT_EQ(read.blocks.getAt(3).endColour, map.blocks[3].endColour);
    EXPECT_EQ(library()->getNumberOfColourMaps(), 1u) << "a refused map does not join the library";
}

} // namespace
