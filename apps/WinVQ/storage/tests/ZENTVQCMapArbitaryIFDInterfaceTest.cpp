/*
 * Builds small TIFF pictures in memory and checks how they are read as arbitrary colour maps. A
 * test composes strip bytes, wraps them in a PictureTiff, may alter single tags, and loads the
 * result into a store manager, whose map is then compared block by block. Block 0 and the last
 * block are borders, so pixel i of the first row is found in block i + 1. Maps that are read also
 * join a process-wide library, which the tests share; the file fixture holds a scope object for
 * it, and the tests count its maps from one.
 */
#include "ZENTVQCMapArbitaryIFDInterface.h"

#include "ColourMapIFDTestSupport.h"
#include "PictureTiff.h"
#include "SettingsIFDTestSupport.h"
#include "ZENTFile.h"
#include "ZENTTestThrow.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ZENTTIFFFields;

// Pixel i of an RGB strip: red i, green 255 - i, blue i * 3 (mod 256).
std::vector<std::uint8_t> rgbStrip(std::uint32_t width, std::uint32_t length)
{
    // Pixel numbers run on from row to row and don't restart: in a picture 10 wide, the second row
    // begins with i = 10.
    std::vector<std::uint8_t> strip;
    for (std::uint32_t i = 0; i < width * length; ++i) {
        // The casts wrap modulo 256, which keeps wide pictures valid. Pixel 300 becomes red 44,
        // green 211 and blue 132.
        strip.push_back(std::uint8_t(i));
        strip.push_back(std::uint8_t(255 - i));
        strip.push_back(std::uint8_t(i * 3));
    }
    return strip;
}

// The packed form of what rgbStrip writes for pixel i, with red in bits 16 to 23. Pixel 299 gives
// red 43, green 212 and blue 129, that is 0x002BD481. The two functions must change together.
std::uint32_t rgbColour(std::uint32_t i)
{
    return (std::uint32_t(std::uint8_t(i)) << 16) | (std::uint32_t(std::uint8_t(255 - i)) << 8) | std::uint8_t(i * 3);
}

class ZENTVQCMapArbitaryIFDInterfaceFile : public ::testing::Test {
protected:
    // Reads the picture into a fresh store manager, its map named name.
    const ZENTCMapData& read(const PictureTiff& picture, const char* name = "Picture")
    {
        // The returned reference belongs to the fixture's manager. Tests that read a second
        // picture load it into a manager of their own, so the first map stays as it was.
        ColourMapIFDTest::read(manager, picture.bytes(), ZENTString(name));
        return *manager.getArbitraryColourMapData();
    }

    // Declared before the manager, so it is destroyed after it: the library scope is still in
    // place while the manager goes away.
    ColourMapLibraryScope scope { 1 };
    ZENTVQStoreManager manager;
};

// A setter without a getter is what makes a tag readable but never written. The tags are compared
// by position, so their ascending order is part of the check.
TEST(ZENTVQCMapArbitaryIFDInterface, TheListHoldsTheEightLayoutTagsReadOnly)
{
    ZENTVQStoreManager manager;
    ZENTVQCMapArbitaryIFDInterface directory;
    // The store manager must be given before init, which throws without one, as the next test
    // shows.
    directory.setStoreManager(&manager);
    directory.init();
    auto& list = directory.getTagList();
    const std::vector<std::uint32_t> expected = { 256, 257, 258, 259, 262, 273, 277, 284 };
    ASSERT_EQ(list.getSize(), expected.size());
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        EXPECT_EQ(list[i].tag, expected[i]);
        EXPECT_NE(list[i].setter, nullptr);
        EXPECT_EQ(list[i].getter, nullptr);
    }
}

TEST(ZENTVQCMapArbitaryIFDInterface, InitWithoutAStoreManagerThrows)
{
    ZENTVQCMapArbitaryIFDInterface directory;
    EXPECT_ZENT_THROW(directory.init(), ZENTVQCMapArbitaryIFDInterfaceMissingStoreManager);
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceFile, AnRgbPictureGivesOneRampBlockPerPixelOfItsFirstRow)
{
    const ZENTCMapData& map = read(PictureTiff::picture(256, 10, 3, rgbStrip(256, 10)), "Wide");
    EXPECT_EQ(map.numberOfBlocks, 256u);
    // One block for each of the 256 pixels and a border at either end.
    ASSERT_EQ(map.blocks.getSize(), 258u);
    EXPECT_EQ(map.scaleMinimum, 0.0);
    EXPECT_EQ(map.scaleMaximum, 1.0);
    EXPECT_FALSE(map.isFixedRange);
    EXPECT_TRUE(map.isAmplitude);
    EXPECT_TRUE(map.isTimeOfFlight);
    EXPECT_FALSE(map.isBlockCountLimited);
    for (std::uint32_t k = 1; k <= 256; ++k) {
        const BlockInfo& block = map.blocks.getAt(k);
        ASSERT_EQ(block.start, double(k - 1) / 256.0) << k;
        ASSERT_EQ(block.startColour, rgbColour(k - 1)) << k;
        ASSERT_EQ(block.endColour, rgbColour(k - 1)) << k;
        // With equal start and end colours and both flags clear, each block is a flat step of one
        // colour that stands apart from its neighbours.
        ASSERT_FALSE(block.isRamp);
        ASSERT_FALSE(block.isLinked);
    }
    // The borders lie at the two ends of the scale, 0.0 and 1.0, and take the colours of the first
    // and last pixel.
    EXPECT_EQ(map.blocks.getAt(0).startColour, rgbColour(0));
    EXPECT_EQ(map.blocks.getAt(0).endColour, rgbColour(0));
    EXPECT_EQ(map.blocks.getAt(0).start, 0.0);
    EXPECT_EQ(map.blocks.getAt(257).startColour, rgbColour(255));
    EXPECT_EQ(map.blocks.getAt(257).start, 1.0);
    // Joined the library under the name the factory gave it.
    const std::uint32_t m = getProgrammableColourLUTFactory()->findColourMapByName(ZENTString("Wide"));
    // Index 0 is taken by the map the library starts with. The assertion also keeps a failed
    // search from being used as an index below.
    ASSERT_EQ(m, 1u);
    EXPECT_EQ(getProgrammableColourLUTFactory()->getColourMapData(m).numberOfBlocks, 256u);
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceFile, NarrowPicturesKeepTheBlockLimitAndPositionsAreSinglePrecisionSums)
{
    const ZENTCMapData& ten = read(PictureTiff::picture(10, 1, 3, rgbStrip(10, 1)), "Ten");
    EXPECT_TRUE(ten.isBlockCountLimited);
    EXPECT_EQ(ten.blocks.getAt(10).start, 0.9000000953674316);
    // The step is the float 0.1f widened to double, 0.10000000149011612, and not the double 0.1.
    EXPECT_EQ(ten.blocks.getAt(2).start, double(0.1f));

    ZENTVQStoreManager other;
    ColourMapIFDTest::read(other, PictureTiff::picture(19, 1, 3, rgbStrip(19, 1)).bytes(), ZENTString("Nineteen"));
    // 19 and 20 are the two sides of the boundary: 19 pixels still leave the limit on, 20 turn it
    // off.
    EXPECT_TRUE(other.getArbitraryColourMapData()->isBlockCountLimited);

    ZENTVQStoreManager wide;
    ColourMapIFDTest::read(wide, PictureTiff::picture(20, 1, 3, rgbStrip(20, 1)).bytes(), ZENTString("Twenty"));
    EXPECT_FALSE(wide.getArbitraryColourMapData()->isBlockCountLimited);
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceFile, OnlyTheFirstRowCounts)
{
    std::vector<std::uint8_t> strip = rgbStrip(10, 4);
    const ZENTCMapData& first = read(PictureTiff::picture(10, 4, 3, strip), "Rows");
    // A copy by value, which the comparison can use whatever later happens to the manager's own
    // map.
    const ZENTCMapData copy = first;
    // Another second row changes nothing.
    for (std::size_t i = 30; i < 60; ++i) {
        // Ten pixels of three bytes make 30 bytes a row, so bytes 30 to 59 are exactly the second
        // row.
        strip[i] = 0xAB;
    }
    ZENTVQStoreManager other;
    ColourMapIFDTest::read(other, PictureTiff::picture(10, 4, 3, strip).bytes(), ZENTString("Rows"));
    const ZENTCMapData& second = *other.getArbitraryColourMapData();
    ASSERT_EQ(second.blocks.getSize(), 12u);
    ColourMapIFDTest::expectSameBlocks(second, copy);
    // Block 11 is the right border and repeats the last pixel, number 9.
    EXPECT_EQ(second.blocks.getAt(11).startColour, rgbColour(9));
    // Read again under its name, the map replaces the library's.
    EXPECT_EQ(getProgrammableColourLUTFactory()->getNumberOfColourMaps(), 2u);
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceFile, GreyPicturesGiveGreyColoursInvertedWhenWhiteIsZero)
{
    const std::vector<std::uint8_t> strip = { 0x40, 0x00, 0xFF, 0x80 };
    const ZENTCMapData& grey = read(PictureTiff::picture(4, 1, 1, strip), "Grey");
    EXPECT_EQ(grey.blocks.getAt(1).startColour, 0x00404040u);
    EXPECT_EQ(grey.blocks.getAt(3).startColour, 0x00FFFFFFu);
    // Four pixels fill blocks 1 to 4; block 5 is the border and repeats the last sample, 0x80.
    EXPECT_EQ(grey.blocks.getAt(5).startColour, 0x00808080u);

    ZENTVQStoreManager other;
    PictureTiff inverted = PictureTiff::picture(4, 1, 1, strip);
    // Photometric interpretation 0 means that zero is white, so each sample is taken as 255 minus
    // its value: 0x40 becomes 0xBF and 0x00 becomes 0xFF.
    inverted.set(tagPhotometricInterpretation, typeShort, { 0 });
    ColourMapIFDTest::read(other, inverted.bytes(), ZENTString("WhiteIsZero"));
    EXPECT_EQ(other.getArbitraryColourMapData()->blocks.getAt(1).startColour, 0x00BFBFBFu);
    EXPECT_EQ(other.getArbitraryColourMapData()->blocks.getAt(2).startColour, 0x00FFFFFFu);
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceFile, WidthsStoredAsLongsReadAsTheFileSaysThem)
{
    PictureTiff picture = PictureTiff::picture(300, 1, 3, rgbStrip(300, 1));
    // TIFF allows both size tags as 16-bit or 32-bit integers. 300 doesn't fit in one byte, so a
    // reader that took just the lowest byte would find 44 pixels.
    picture.set(tagImageWidth, typeLong, { 300 });
    picture.set(tagImageLength, typeLong, { 1 });
    const ZENTCMapData& map = read(picture, "Long");
    EXPECT_EQ(map.numberOfBlocks, 300u);
    EXPECT_EQ(map.blocks.getAt(300).startColour, rgbColour(299));
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceFile, PicturesOfOtherLayoutsAreRefusedAndLeaveTheLibraryAlone)
{
    struct Case {
        const char* what;
        PictureTiff picture;
    };
    const std::vector<std::uint8_t> strip = rgbStrip(8, 2);
    // The cases start from a picture and alter or remove tags, so that the named property is the
    // reason for the refusal.
    std::vector<Case> cases;
    cases.push_back({ "width 0", PictureTiff::picture(8, 2, 3, strip).set(tagImageWidth, typeShort, { 0 }) });
    cases.push_back({ "no compression tag", PictureTiff::picture(8, 2, 3, strip).remove(tagCompression) });
    cases.push_back({ "no strip", PictureTiff::picture(8, 2, 3, strip).remove(tagStripOffsets) });
    cases.push_back({ "no rows", PictureTiff::picture(8, 2, 3, strip).set(tagImageLength, typeShort, { 0 }) });
    cases.push_back({ "deflate", PictureTiff::picture(8, 2, 3, strip).set(tagCompression, typeShort, { 8 }) });
    cases.push_back(
        { "16-bit", PictureTiff::picture(8, 2, 3, strip).set(tagBitsPerSample, typeShort, { 16, 16, 16 }) });
    cases.push_back(
        { "palette", PictureTiff::picture(8, 2, 1, strip).set(tagPhotometricInterpretation, typeShort, { 3 }) });
    cases.push_back(
        { "CMYK", PictureTiff::picture(8, 2, 3, strip).set(tagPhotometricInterpretation, typeShort, { 5 }) });
    cases.push_back({ "planar", PictureTiff::picture(8, 2, 3, strip).set(tagPlanarConfiguration, typeShort, { 2 }) });
    // One row is declared here instead of two. Its 8 pixels of 4 bytes need 32 bytes and the strip
    // has 48, so the refusal can't come from a shortage of data.
    cases.push_back({ "RGBA",
        PictureTiff::picture(8, 1, 3, strip)
            .set(tagBitsPerSample, typeShort, { 8, 8, 8, 8 })
            .set(277, typeShort, { 4 }) });
    cases.push_back({ "two samples",
        PictureTiff::picture(8, 2, 3, strip).set(tagBitsPerSample, typeShort, { 8, 8 }).set(277, typeShort, { 2 }) });
    // Three bit depths are listed against one sample per pixel; the two tags have to agree.
    cases.push_back({ "samples against bits", PictureTiff::picture(8, 2, 3, strip).set(277, typeShort, { 1 }) });
    cases.push_back({ "grey called RGB",
        PictureTiff::picture(8, 2, 1, strip).set(tagPhotometricInterpretation, typeShort, { 2 }) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryTiffTagStream stream(c.picture.bytes());
        ColourMapIFDTest::expectRefused(stream);
    }
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceFile, AWidthTheFileCannotHoldIsRefusedAsAReadPastTheEnd)
{
    PictureTiff picture = PictureTiff::picture(8, 1, 3, rgbStrip(8, 1));
    // The strip has 24 bytes while the width claims over two thousand million pixels. The read
    // must fail before memory is set aside for that many blocks.
    picture.set(tagImageWidth, typeLong, { 0x7FFFFFF0u });
    EXPECT_ZENT_THROW(read(picture), ZENTExceptionFileError);
    // Three blocks are what the manager's map has when nothing has been read into it, so the
    // failed read left it untouched.
    EXPECT_EQ(manager.getArbitraryColourMapData()->blocks.getSize(), 3u) << "nothing was sized from it";
    EXPECT_EQ(getProgrammableColourLUTFactory()->getNumberOfColourMaps(), 1u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
