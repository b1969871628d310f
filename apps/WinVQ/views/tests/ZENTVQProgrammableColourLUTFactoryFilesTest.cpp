// The colour-map library's files: the colour-map folder of the program
// folder, single files, and the library saved into the data folder.
#include "ColourMapFilesTestSupport.h"
#include "ZENTFile.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ColourMapFilesTest::expectSameMap;
using ColourMapFilesTest::makeMap;

using ZENTVQProgrammableColourLUTFactorySingletonFiles = ColourMapFilesTest::Fixture;

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFiles, AMissingOrEmptyFolderLeavesTheDefaultMapAlone)
{
    library().scanColourMapFolder();
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Default" }));
    EXPECT_FALSE(library().getIsChanged());

    std::filesystem::create_directories(nativePath("program/colour_maps"));
    // The folder exists now, but this file lacks the .cmap.tif ending, so the scan passes over it
    // and the library stays unchanged.
    writeFile("program/colour_maps/notes.txt", "not a colour map");
    library().scanColourMapFolder();
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Default" }));
    EXPECT_FALSE(library().getIsChanged());
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFiles, FilesLoadInListingOrderWhateverTheirCase)
{
    std::filesystem::create_directories(nativePath("program/colour_maps"));
    writeMapFile("program/colour_maps/b.cmap.tif", { makeMap("bee", 2) });
    writeMapFile("program/colour_maps/A.CMAP.TIF", { makeMap("ay", 1), makeMap("ay2", 3) });
    // Written last, listed first: the order is the names', not the disk's.
    writeMapFile("program/colour_maps/0.Cmap.Tif", { makeMap("zero", 1) });
    // The ending has to close the name, whatever its case, so this file is left out. The others
    // load as 0, A, b, and the two maps within A.CMAP.TIF keep their order in the file.
    writeMapFile("program/colour_maps/c.cmap.tif.bak", { makeMap("backup", 1) });

    library().scanColourMapFolder();
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Default", u"zero", u"ay", u"ay2", u"bee" }));
    expectSameMap(library().getColourMapData(4), makeMap("bee", 2));
    expectSameMap(library().getColourMapData(3), makeMap("ay2", 3));
    EXPECT_TRUE(library().getIsChanged());
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFiles, ALaterFileReplacesAMapOfTheSameNameInPlace)
{
    std::filesystem::create_directories(nativePath("program/colour_maps"));
    writeMapFile("program/colour_maps/a.cmap.tif", { makeMap("one", 1), makeMap("two", 2) });
    // This file is scanned after a.cmap.tif, so its map two overwrites the one at index 2 without
    // moving it, and three, a new name, goes to the end.
    writeMapFile("program/colour_maps/b.cmap.tif", { makeMap("two", 4), makeMap("three", 1) });

    library().scanColourMapFolder();
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Default", u"one", u"two", u"three" }));
    expectSameMap(library().getColourMapData(2), makeMap("two", 4));
    // Assignment keeps the place's version: a new map's first.
    EXPECT_EQ(library().getColourMapData(2).changeCounter, 1u);
    EXPECT_EQ(library().getChangeCounterByName(ZENTString("two")), 1u);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFiles, AFileWithoutTheLittleEndianTiffHeaderLoadsNothing)
{
    writeMapFile("maps.cmap.tif", { makeMap("one", 1) });
    std::string bytes = readFile("maps.cmap.tif");
    // A little-endian TIFF file begins with II and the number 42, low byte first, which is an
    // asterisk and a zero byte. The length 4 is passed because the literal would otherwise end at
    // that zero.
    ASSERT_EQ(bytes.substr(0, 4), std::string("II*\0", 4));
    // The same file marked big-endian, and a text file.
    bytes[0] = 'M';
    bytes[1] = 'M';
    writeFile("big.cmap.tif", bytes);
    // This text also begins with II, but a space follows instead of the asterisk, so checking the
    // first two bytes alone would let it through.
    writeFile("text.cmap.tif", "II is not a TIFF header at all");

    library().loadColourMapFile(ZENTString(drivePath("big.cmap.tif")), 16);
    library().loadColourMapFile(ZENTString(drivePath("text.cmap.tif")), 16);
    EXPECT_EQ(library().getNumberOfColourMaps(), 1u);
    EXPECT_FALSE(library().getIsChanged());

    library().loadColourMapFile(ZENTString(drivePath("maps.cmap.tif")), 16);
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Default", u"one" }));
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFiles, AMissingFileIsAFileError)
{
    EXPECT_ZENT_THROW(library().loadColourMapFile(ZENTString(drivePath("none.cmap.tif")), 16), ZENTExceptionFileError);
    EXPECT_EQ(library().getNumberOfColourMaps(), 1u);
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFiles, AFileCutShortKeepsTheMapsReadBeforeTheCut)
{
    writeMapFile("maps.cmap.tif", { makeMap("one", 1), makeMap("two", 5) });
    const std::string bytes = readFile("maps.cmap.tif");
    // The second directory starts where the first one's next offset points.
    const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint32_t first = raw[4] | raw[5] << 8 | raw[6] << 16 | std::uint32_t(raw[7]) << 24;
    const std::uint32_t entries = raw[first] | raw[first + 1] << 8;
    // A TIFF directory is a two-byte entry count, 12 bytes for each entry and then the four-byte
    // offset of the next directory. A directory at 8 with 10 entries has that offset at 8 + 2 +
    // 120 = 130.
    const std::uint32_t nextAt = first + 2 + 12 * entries;
    const std::uint32_t second
        = raw[nextAt] | raw[nextAt + 1] << 8 | raw[nextAt + 2] << 16 | std::uint32_t(raw[nextAt + 3]) << 24;
    ASSERT_GT(second, first);
    ASSERT_LT(second + 40, bytes.size());
    // Cut inside the second directory's entries.
    writeFile("cut.cmap.tif", bytes.substr(0, second + 40));

    // The load may end with an exception or return quietly; the test accepts both and checks only
    // which maps were kept. The exception is thrown as a pointer, so the handler has to delete it.
    try {
        library().loadColourMapFile(ZENTString(drivePath("cut.cmap.tif")), 16);
    } catch (ZENTException* e) {
        delete e;
    }
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Default", u"one" }));
    expectSameMap(library().getColourMapData(1), makeMap("one", 1));
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFiles, SaveWritesEveryMapButTheDefaultIntoTheDataFolder)
{
    const std::vector<ZENTCMapData> maps = { makeMap("first", 1), makeMap("second", 6), makeMap("third", 3) };
    for (const ZENTCMapData& map : maps) {
        library().setColourMap(&map);
    }
    // The default map edited: it is never saved all the same.
    library().setColourMapName(0, ZENTString("Renamed default"));
    ASSERT_TRUE(library().getIsChanged());
    library().save(2);
    EXPECT_FALSE(library().getIsChanged());
    ASSERT_TRUE(std::filesystem::is_regular_file(nativePath("data/colourmapdef.cmap.tif")));

    // A new library makes sure that the maps below come from the file. It also has its own default
    // map again, so the name Default shows that the renamed one was not written.
    resetLibrary();
    library().loadColourMapFile(ZENTString(drivePath("data/colourmapdef.cmap.tif")), 16);
    ASSERT_EQ(names(), (std::vector<std::u16string> { u"Default", u"first", u"second", u"third" }));
    for (std::uint32_t m = 0; m < maps.size(); ++m) {
        expectSameMap(library().getColourMapData(m + 1), maps[m]);
    }
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFiles, ASaveThatCannotWriteItsFileKeepsTheLibraryChanged)
{
    const ZENTCMapData map = makeMap("first", 1);
    library().setColourMap(&map);
    // A folder where the file belongs: no one can write it, root neither.
    std::filesystem::create_directories(nativePath("data/colourmapdef.cmap.tif"));
    EXPECT_ZENT_THROW(library().save(1), ZENTExceptionFileError);
    EXPECT_TRUE(library().getIsChanged());

    // A data folder under a regular file.
    writeFile("plain", "a file");
    // The file plain stands where a parent folder would have to be, so the data folder can be
    // neither found nor created.
    ColourMapFilesTest::FolderSystemInfo::dataFolder = drivePath("plain/data");
    EXPECT_ZENT_THROW(library().save(1), ZENTExceptionFileError);
    EXPECT_TRUE(library().getIsChanged());
}

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFiles, ALibraryOfTheDefaultMapAloneLeavesTheSavedFileAsItWas)
{
    writeFile("data/colourmapdef.cmap.tif", "kept");
    // The flag is raised by hand because a new library is unchanged; without this the last check
    // could not show that a failed save leaves it raised. The text kept marks the old file.
    library().setIsChanged(true);
    EXPECT_ZENT_THROW(library().save(0), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(readFile("data/colourmapdef.cmap.tif"), "kept");
    EXPECT_TRUE(library().getIsChanged());
}

} // namespace
