// The colour-map library: the default map, adding and replacing maps by
// name, looking maps up, sampling a map into a bounded colour table, the
// colour blends, and what the system INI file must hold.
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "WinVQFixtureSystemINI.h"
#include "ZENTINIFile.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Library = ZENTVQProgrammableColourLUTFactorySingleton;

std::u16string text(const ZENTString& s)
{
    return std::u16string(s.getWideString());
}

// Both colours are the same and the block is neither a ramp nor linked, as the library keeps a
// block of one colour.
BlockInfo solid(std::uint32_t colour, double start)
{
    return BlockInfo { colour, colour, start, false, false };
}

BlockInfo ramp(std::uint32_t from, std::uint32_t to, double start)
{
    return BlockInfo { from, to, start, true, false };
}

// A map of the given ramp blocks between a dark blue under-range block and
// a dark red over-range block; the scale ends at maximum.
ZENTCMapData makeMap(const char* name, double minimum, double maximum, std::initializer_list<BlockInfo> rampBlocks)
{
    ZENTCMapData map;
    map.setName(ZENTString(name));
    map.scaleMinimum = minimum;
    map.scaleMaximum = maximum;
    map.numberOfBlocks = std::uint32_t(rampBlocks.size());
    // The block count leaves out the two range blocks, so the array is two longer. Two ramp blocks
    // give a size of 4: under-range at 0, ramps at 1 and 2, over-range at 3.
    map.blocks.setSize(map.numberOfBlocks + 2);
    map.blocks[0] = solid(0xFF000080u, minimum);
    std::uint32_t b = 1;
    for (const BlockInfo& block : rampBlocks) {
        map.blocks[b++] = block;
    }
    map.blocks[b] = solid(0xFF800000u, maximum);
    return map;
}

// Alpha is left at 0 to match the blended colours of the library: level 127 gives 0x007F7F7F.
std::uint32_t grey(std::uint32_t level)
{
    return (level << 16) | (level << 8) | level;
}

class ZENTVQProgrammableColourLUTFactorySingletonTest : public ZENTTempFolderTest {
protected:
    void TearDown() override
    {
        // The missing-data colour is static and every table made from a library sets it again, so
        // it has to be put back or it would carry over into later tests.
        ZENTVQBoundedColourLUT::setMissingDataColour(ZENTVQBoundedColourLUT::defaultMissingDataColour);
        if (m_replacedSystemINI) {
            WinVQTest::removeSystemINI();
            WinVQTest::installFixtureSystemINI();
        }
        ZENTTempFolderTest::TearDown();
    }

    // Replaces the system INI file by one holding text, until the test ends.
    void useSystemINI(const std::string& text)
    {
        writeFile("system.ini", text);
        WinVQTest::removeSystemINI();
        // Set before the load is tried, so that TearDown puts the fixture's INI file back even if
        // the assertion below fails.
        m_replacedSystemINI = true;
        ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
        file->setFileName(ZENTString(drivePath("system.ini")));
        file->setIsReadOnly(true);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(file->load());
    }

    // The map's table, owned by the test.
    static ZENTVQBoundedColourLUT* table(const Library& library, std::uint32_t map)
    {
        return library.createColourLUT(map);
    }

private:
    bool m_replacedSystemINI = false;
};

using ZENTVQProgrammableColourLUTFactorySingletonINI = ZENTVQProgrammableColourLUTFactorySingletonTest;

// The least a library needs to be made: the language names the section to read, here the one
// beginning with English, and that section holds the default map's name.
constexpr const char* defaultINI = "[Language]\nLanguage = English\n"
                                   "[EnglishColourMapDialogText]\nDefaultMapName = \"Standard\"\n";

} // namespace

TEST(ZENTVQProgrammableColourLUTFactorySingleton, NewLibraryHoldsTheRedDefaultMap)
{
    const Library library;
    EXPECT_EQ(library.getNumberOfColourMaps(), 1u);
    EXPECT_FALSE(library.getIsChanged());
    EXPECT_EQ(text(library.getColourMapName(0)), u"Default");

    const ZENTCMapData& map = library.getColourMapData(0);
    EXPECT_EQ(map.scaleMinimum, 0.0);
    EXPECT_EQ(map.scaleMaximum, 100.0);
    EXPECT_EQ(map.numberOfBlocks, 1u);
    EXPECT_FALSE(map.isFixedRange);
    EXPECT_TRUE(map.isAmplitude);
    EXPECT_TRUE(map.isTimeOfFlight);
    EXPECT_EQ(map.changeCounter, 1u);
    // In order, the starts of the under-range block, the only ordinary block and the over-range
    // block, whose start is the scale maximum.
    const double starts[] = { 0.0, 0.0, 100.0 };
    ASSERT_EQ(map.blocks.getSize(), 3u);
    for (std::uint32_t b = 0; b < 3; ++b) {
        const BlockInfo block = map.blocks.getAt(b);
        EXPECT_EQ(block.startColour, 0xFFFF0000u) << "block " << b;
        EXPECT_EQ(block.endColour, 0xFFFF0000u) << "block " << b;
        EXPECT_EQ(block.start, starts[b]) << "block " << b;
        EXPECT_FALSE(block.isRamp || block.isLinked) << "block " << b;
    }

    EXPECT_ZENT_THROW(library.getColourMapData(1), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(library.getColourMapName(1), ZENTExceptionSequenceInvalidIndex);
    // The call should throw before delete runs; if it returned a table instead, the delete would
    // free it and the check would still fail.
    EXPECT_ZENT_THROW(delete library.createColourLUT(1), ZENTExceptionSequenceInvalidIndex);
}

TEST(ZENTVQProgrammableColourLUTFactorySingleton, SetColourMapReplacesByNameOrAppends)
{
    Library library;
    // The variable hides the function of the same name from its own initializer on, so the
    // function has to be called with a leading ::.
    const ZENTCMapData ramp = makeMap("Ramp", 0.0, 50.0, { ::ramp(0xFF000000u, 0xFFFFFFFFu, 0.0) });
    library.setColourMap(&ramp);
    EXPECT_TRUE(library.getIsChanged());
    ASSERT_EQ(library.getNumberOfColourMaps(), 2u);
    EXPECT_EQ(text(library.getColourMapName(1)), u"Ramp");
    EXPECT_EQ(library.getColourMapData(1).changeCounter, 1u);
    EXPECT_EQ(library.getColourMapData(1).scaleMaximum, 50.0);

    // The same name replaces the contents in place, keeping the counter.
    ZENTCMapData wider = makeMap("Ramp", 0.0, 80.0, { ::ramp(0xFF000000u, 0xFF0000FFu, 0.0) });
    // Set to a value the library must not take over: the counter belongs to the place in the
    // library, so it is still 1 after the replacement.
    wider.changeCounter = 9;
    library.setIsChanged(false);
    EXPECT_EQ(&library.setIsChanged(false), &library);
    library.setColourMap(&wider);
    EXPECT_TRUE(library.getIsChanged());
    ASSERT_EQ(library.getNumberOfColourMaps(), 2u);
    EXPECT_EQ(library.getColourMapData(1).scaleMaximum, 80.0);
    EXPECT_EQ(library.getColourMapData(1).blocks.getAt(1).endColour, 0xFF0000FFu);
    EXPECT_EQ(library.getColourMapData(1).changeCounter, 1u);

    // A map named like the default map replaces it.
    const ZENTCMapData named = makeMap("Default", 0.0, 10.0, { ::ramp(0xFF000000u, 0xFFFFFFFFu, 0.0) });
    library.setColourMap(&named);
    EXPECT_EQ(library.getNumberOfColourMaps(), 2u);
    EXPECT_EQ(library.getColourMapData(0).scaleMaximum, 10.0);
}

TEST(ZENTVQProgrammableColourLUTFactorySingleton, AppendingKeepsTheOtherMapsCounters)
{
    Library library;
    const ZENTCMapData a = makeMap("A", 0.0, 100.0, { ::ramp(0xFF000000u, 0xFFFFFFFFu, 0.0) });
    library.setColourMap(&a);
    // Stands in for edits of map 1, which raise its counter.
    const_cast<ZENTCMapData&>(library.getColourMapData(1)).changeCounter = 5;

    const ZENTCMapData b = makeMap("B", 0.0, 100.0, { ::ramp(0xFF000000u, 0xFFFFFFFFu, 0.0) });
    library.setColourMap(&b);
    EXPECT_EQ(library.getChangeCounterByName(ZENTString("A")), 5u);
    EXPECT_EQ(library.getChangeCounterByName(ZENTString("B")), 1u);
    EXPECT_EQ(library.getChangeCounterByName(ZENTString("Default")), 1u);
}

TEST(ZENTVQProgrammableColourLUTFactorySingleton, LooksMapsUpByName)
{
    Library library;
    for (const char* name : { "Blue", "Green" }) {
        const ZENTCMapData map = makeMap(name, 0.0, 100.0, { ::ramp(0xFF000000u, 0xFFFFFFFFu, 0.0) });
        library.setColourMap(&map);
    }
    EXPECT_EQ(library.findColourMapByName(ZENTString("Green")), 2u);
    EXPECT_EQ(library.findColourMapByName(ZENTString("Blue")), 1u);
    EXPECT_EQ(library.findColourMapByName(ZENTString("Default")), 0u);
    // An unknown name gives 0, the same as the default map, so the index alone does not tell the
    // two apart. The counter does: it is 0 for an unknown name, while a map's counter begins at 1.
    // Names are matched with their case.
    EXPECT_EQ(library.findColourMapByName(ZENTString("Grey")), 0u);
    EXPECT_EQ(library.findColourMapByName(ZENTString("green")), 0u);
    EXPECT_EQ(library.getChangeCounterByName(ZENTString("Green")), 1u);
    EXPECT_EQ(library.getChangeCounterByName(ZENTString("Grey")), 0u);
}

TEST(ZENTVQProgrammableColourLUTFactorySingleton, NewMapsTakeFreshNames)
{
    Library library;
    library.newColourMap();
    // A null pointer adds a new map just as newColourMap does, so this call makes new1 and the
    // next one new2.
    library.setColourMap(nullptr);
    library.setIsChanged(false);
    library.newColourMap();
    EXPECT_TRUE(library.getIsChanged());
    ASSERT_EQ(library.getNumberOfColourMaps(), 4u);
    EXPECT_EQ(text(library.getColourMapName(1)), u"new");
    EXPECT_EQ(text(library.getColourMapName(2)), u"new1");
    EXPECT_EQ(text(library.getColourMapName(3)), u"new2");
    // A new map is the default-constructed one: black, white, black.
    const ZENTCMapData& map = library.getColourMapData(3);
    EXPECT_EQ(map.blocks.getAt(1).startColour, 0xFFFFFFFFu);
    EXPECT_EQ(map.blocks.getAt(2).startColour, 0xFF000000u);
    EXPECT_EQ(map.changeCounter, 1u);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonTest, DefaultMapSamplesToRed)
{
    const Library library;
    // A colour unlike the configured one, so that the check below proves that making the table
    // replaced it.
    ZENTVQBoundedColourLUT::setMissingDataColour(0xFF999999u);
    const ZENTSmartPointer2<ZENTVQBoundedColourLUT> lut(table(library, 0));
    ASSERT_NE(lut.get(), nullptr);
    EXPECT_EQ(lut->getId(), 1u);
    EXPECT_EQ(lut->getLowerBound(), 1);
    EXPECT_EQ(lut->getUpperBound(), 2051);
    const std::uint32_t* source = lut->getColours();
    for (std::uint32_t k = 0; k < 2051; ++k) {
        ASSERT_EQ(source[k], 0xFFFF0000u) << "source colour " << k;
    }
    // The missing-data colour comes from [CScan] MissingAScan* (0, 0, 64).
    EXPECT_EQ(ZENTVQBoundedColourLUT::getMissingDataColour(), 0xFF000040u);
    EXPECT_EQ(lut->getColourForValue(0x7FFFFFF1), 0xFF000040u);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonTest, RampSamplesBlendTheChannels)
{
    Library library;
    // Scale 0 to 2051: sample i lies at the value i.
    ZENTCMapData map = makeMap("Grey", 0.0, 2051.0, { ramp(0xFF000000u, 0xFFFFFFFFu, 0.0) });
    map.changeCounter = 4;
    library.setColourMap(&map);
    const ZENTSmartPointer2<ZENTVQBoundedColourLUT> lut(table(library, 1));
    EXPECT_EQ(lut->getId(), 1u);
    const std::uint32_t* source = lut->getColours();
    // The first and last of the 2051 samples are the colours of the range blocks; samples 1 to
    // 2049 come from the blocks between them.
    EXPECT_EQ(source[0], 0xFF000080u);
    EXPECT_EQ(source[2050], 0xFF800000u);
    // trunc(255 x i / 2051); a blended colour has alpha 0.
    EXPECT_EQ(source[1], grey(0));
    // 255 x 9 / 2051 is 1.12, cut to 1. Sample 1026 gives 127.56 and sample 2049 gives 254.75, so
    // rounding to the nearest level would fail on both.
    EXPECT_EQ(source[9], grey(1));
    EXPECT_EQ(source[1026], grey(127));
    EXPECT_EQ(source[2049], grey(254));

    lut->setUpperBound(2049);
    lut->setLowerBound(1);
    EXPECT_EQ(lut->getColourForValue(0), 0xFF000080u);
    EXPECT_EQ(lut->getColourForValue(3000), 0xFF800000u);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonTest, SampleOnABoundaryTakesTheLowerBlocksEnd)
{
    Library library;
    // Block 2 starts at 1000, which sample 1000 hits exactly.
    const ZENTCMapData map = makeMap(
        "Split", 0.0, 2051.0, { ramp(0xFF000000u, 0xFF0000FFu, 0.0), ramp(0xFF00FF00u, 0xFFFF0000u, 1000.0) });
    library.setColourMap(&map);
    const ZENTSmartPointer2<ZENTVQBoundedColourLUT> lut(table(library, 1));
    const std::uint32_t* source = lut->getColours();
    EXPECT_EQ(source[999], std::uint32_t(255.0 * 999.0 / 1000.0));
    // The boundary belongs to block 1, which is at t = 1 here: full blue, with alpha 0 because it
    // is blended.
    EXPECT_EQ(source[1000], 0x000000FFu);
    // t = 1 / 1051 into block 2: green trunc(255 x 1050 / 1051), red 0.
    EXPECT_EQ(source[1001], 0x0000FE00u);
    // The last block ends at the scale maximum: t = 1049 / 1051.
    EXPECT_EQ(source[2049], 0x00FE0000u | std::uint32_t(255.0 * (2.0 / 1051.0)) << 8);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonTest, BlocksOfNoWidthGiveTheirStartColour)
{
    Library library;
    // A scale of no width puts every sample on the start of block 1, whose
    // end (block 2's start) is the same value.
    ZENTCMapData map
        = makeMap("Flat", 50.0, 50.0, { ramp(0xFF102030u, 0xFFFFFFFFu, 50.0), ramp(0xFF000000u, 0xFFFFFFFFu, 50.0) });
    // The place within a block of no width would be 0 / 0, which is not a number and which
    // interpolateColour refuses. The start colour is taken unblended instead, so its alpha 0xFF is
    // kept.
    library.setColourMap(&map);
    const ZENTSmartPointer2<ZENTVQBoundedColourLUT> lut(table(library, 1));
    for (std::uint32_t k = 1; k < 2050; ++k) {
        ASSERT_EQ(lut->getColours()[k], 0xFF102030u) << "source colour " << k;
    }
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonTest, SolidBlocksKeepTheirAlpha)
{
    Library library;
    const ZENTCMapData map = makeMap("Bands", 0.0, 2051.0,
        { solid(0x80112233u, 0.0), solid(0xFF445566u, 1000.0), ramp(0xFF000000u, 0xFFFFFFFFu, 2001.0) });
    library.setColourMap(&map);
    const ZENTSmartPointer2<ZENTVQBoundedColourLUT> lut(table(library, 1));
    const std::uint32_t* source = lut->getColours();
    EXPECT_EQ(source[1], 0x80112233u);
    // Sample 1000 lies on the start of the second block and still takes the first one's colour;
    // the second begins with sample 1001.
    EXPECT_EQ(source[1000], 0x80112233u);
    EXPECT_EQ(source[1001], 0xFF445566u);
    EXPECT_EQ(source[2001], 0xFF445566u);
    // t = 1 / 50 into the ramp: trunc(5.1).
    EXPECT_EQ(source[2002], grey(5));
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonTest, MalformedMapMakesNoTable)
{
    Library library;
    ZENTCMapData map = makeMap("Short", 0.0, 100.0, { ramp(0xFF000000u, 0xFFFFFFFFu, 0.0) });
    // The array has three entries, indices 0 to 2, while three ramp blocks would need five. The
    // library takes the map as it is, and the mismatch shows only when a table is made and an
    // index runs past the end.
    map.numberOfBlocks = 3; // more ramp blocks than the blocks hold
    library.setColourMap(&map);
    EXPECT_ZENT_THROW(delete library.createColourLUT(1), ZENTExceptionSequenceInvalidIndex);
}

TEST(ZENTVQProgrammableColourLUTFactorySingleton, BlendsChannelsWithTruncation)
{
    struct Case {
        std::uint32_t a;
        std::uint32_t b;
        double t;
        std::uint32_t expected;
    };
    // In the last case red falls from 255 to 191.25, cut to 0xBF, and blue rises from 128 to
    // 159.75, cut to 0x9F. The results have alpha 0 even at t = 0 and t = 1.
    const Case cases[] = {
        { 0xFF000000u, 0xFFFFFFFFu, 0.5, 0x007F7F7Fu },
        { 0xFF000000u, 0xFFFFFFFFu, 0.0, 0x00000000u },
        { 0xFF000000u, 0xFFFFFFFFu, 1.0, 0x00FFFFFFu },
        { 0x00FF0080u, 0x000000FFu, 0.25, 0x00BF009Fu },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Library::interpolateColour(c.a, c.b, c.t), c.expected) << c.t;
        EXPECT_EQ(Library::getBlockColourAt(ramp(c.a, c.b, 0.0), c.t), c.expected) << c.t;
    }
    EXPECT_EQ(Library::getBlockColourAt(solid(0x7F123456u, 0.0), 0.5), 0x7F123456u);
    // Outside [0, 1] a ramp block holds its end colours.
    EXPECT_EQ(Library::getBlockColourAt(ramp(0xFF000000u, 0xFFFFFFFFu, 0.0), 1.5), 0x00FFFFFFu);
    EXPECT_EQ(Library::getBlockColourAt(ramp(0xFF000000u, 0xFFFFFFFFu, 0.0), -0.5), 0x00000000u);

    // Unlike getBlockColourAt, this function does not hold t within its limits but refuses it. NaN
    // is tried as well because it compares false with every number, so a test for t < 0 or t > 1
    // alone would miss it.
    for (const double t : { 1.5, -0.1, std::numeric_limits<double>::quiet_NaN() }) {
        EXPECT_ZENT_THROW(
            Library::interpolateColour(0, 0xFFFFFFFFu, t), ZENTExceptionVQProgrammableColourLUTFactoryBadParameter);
    }
}

TEST(ZENTVQProgrammableColourLUTFactorySingleton, AccessorMakesOneLibrary)
{
    // A library an earlier test of the process made goes first.
    delete Library::releaseInstance();
    ASSERT_FALSE(Library::getHasInstance());
    Library* library = getProgrammableColourLUTFactory();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(getProgrammableColourLUTFactory(), library);
    EXPECT_EQ(text(library->getColourMapName(0)), u"Default");
    delete Library::releaseInstance();
    EXPECT_FALSE(Library::getHasInstance());
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonINI, DefaultMapNameIsALanguageText)
{
    useSystemINI(defaultINI);
    EXPECT_EQ(text(Library().getColourMapName(0)), u"Standard");

    // The section is there but lacks the key, which is a different error from the missing section
    // further down. The name is read while the library is constructed, so the constructor itself
    // throws.
    useSystemINI("[Language]\nLanguage = English\n[EnglishColourMapDialogText]\nOther = x\n");
    EXPECT_ZENT_THROW(Library(), ZENTExceptionINIFileMissingKey);
    delete Library::releaseInstance(); // one an earlier test of the process made
    // The accessor leaves no library behind and tries again next time.
    EXPECT_ZENT_THROW(getProgrammableColourLUTFactory(), ZENTExceptionINIFileMissingKey);
    EXPECT_FALSE(Library::getHasInstance());

    useSystemINI("[Language]\nLanguage = English\n");
    EXPECT_ZENT_THROW(Library(), ZENTExceptionINIFileMissingSection);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonINI, MissingDataColourIsReadAtEveryTable)
{
    // The values may be hexadecimal or decimal: 52 is 0x34. Together with 0x12 and the low byte
    // 0x56 they give 0xFF123456.
    useSystemINI(std::string(defaultINI)
        + "[CScan]\nMissingAScanRed = 0x12\nMissingAScanGreen = 52\n"
          "MissingAScanBlue = 0x156\n");
    const Library library;
    delete library.createColourLUT(0);
    // Blue 0x156 keeps its low byte rather than spilling into green.
    EXPECT_EQ(ZENTVQBoundedColourLUT::getMissingDataColour(), 0xFF123456u);

    // The blue key is missing now. The same library is used again, so the failure shows that the
    // colour is read for each table and not kept from the first.
    useSystemINI(std::string(defaultINI) + "[CScan]\nMissingAScanRed = 1\nMissingAScanGreen = 2\n");
    // A marker that has to survive the failed call: the colour is set only after all three
    // channels have been read, never from red and green alone.
    ZENTVQBoundedColourLUT::setMissingDataColour(0xFF000001u);
    EXPECT_ZENT_THROW(delete library.createColourLUT(0), ZENTExceptionINIFileMissingKey);
    EXPECT_EQ(ZENTVQBoundedColourLUT::getMissingDataColour(), 0xFF000001u);
}
