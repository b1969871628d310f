// Pictures written by Debian's Python with Pillow, read as arbitrary colour
// maps: the layouts taken become maps of one block per pixel of the first
// row; compressed, 16-bit and palette pictures are refused and leave the
// colour-map library as it was.
#include "ColourMapIFDTestSupport.h"
#include "InteropCommand.h"
#include "SettingsIFDTestSupport.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQCMapArbitaryIFDInterface.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using InteropCommand::debianPython;
using InteropCommand::quoted;
using InteropCommand::run;

// Row 0 pixel x: red x, green 255 - x, blue 3x (mod 256); later rows other
// colours, which a variant changes again.
const char* const makePicture = "import sys\n"
                                "from PIL import Image\n"
                                "kind, path, w, h = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])\n"
                                "def rgb(variant):\n"
                                "    im = Image.new('RGB', (w, h))\n"
                                "    im.putdata([(x % 256, (255 - x) % 256, (3 * x) % 256) if y == 0 else\n"
                                "                ((x * 7 + y + variant) % 256, (y * 20) % 256, 99) for y in range(h)\n"
                                "               for x in range(w)])\n"
                                "    return im\n"
                                "if kind == 'rgb':\n"
                                "    rgb(0).save(path, compression='raw')\n"
                                "elif kind == 'rgb-other-rows':\n"
                                "    rgb(50).save(path, compression='raw')\n"
                                "elif kind == 'deflate':\n"
                                "    rgb(0).save(path, compression='tiff_deflate')\n"
                                "elif kind == 'grey':\n"
                                "    Image.new('L', (w, h), 0x40).save(path, compression='raw')\n"
                                "elif kind == 'sixteen':\n"
                                "    Image.new('I;16', (w, h), 1000).save(path, compression='raw')\n"
                                "elif kind == 'palette':\n"
                                "    im = Image.new('P', (w, h), 1)\n"
                                "    im.putpalette([0, 0, 0, 255, 0, 0] + [0] * 762)\n"
                                "    im.save(path, compression='raw')\n";

// This repeats the row 0 formula of the script and packs it as 0x00RRGGBB. For x = 200, red is
// 200, green 55 and blue 600 mod 256 = 88, so the result is 0x00C83758. A change to the formula in
// makePicture must be made here as well.
std::uint32_t rowColour(std::uint32_t x)
{
    return ((x % 256) << 16) | (((255 - x) % 256) << 8) | ((3 * x) % 256);
}

// Each test has Pillow write a file into the temporary folder and then loads it through the file
// stream. The pictures therefore come from an independent TIFF writer and not from this program's
// own code.
class ZENTVQCMapArbitaryIFDInterfaceInterop : public ZENTTempFolderTest {
protected:
    void SetUp() override
    {
        ZENTTempFolderTest::SetUp();
        // Pillow is probed before anything depends on it. A failed ASSERT in SetUp keeps the test
        // body from running, so a machine without the package reports this one message instead of
        // a series of load errors.
        ASSERT_EQ(run(std::string(debianPython) + " -c 'import PIL'").status, 0)
            << "Pillow (python3-pil) is missing from " << debianPython;
        writeFile("make.py", makePicture);
    }

    // Has Pillow write the picture; returns its drive path.
    std::string picture(const std::string& kind, std::uint32_t width, std::uint32_t length)
    {
        // Kind and size are both part of the name, so the pictures of one test don't overwrite
        // each other: "rgb" and "rgb-other-rows" at 10 by 4 become two files.
        const std::string name = kind + "-" + std::to_string(width) + "x" + std::to_string(length) + ".tif";
        // The arguments follow the order the script unpacks: kind, path, width, height. The kind
        // goes in unquoted, so it must stay a plain word without spaces or shell characters.
        const InteropCommand::Result made = run(std::string(debianPython) + " " + quoted(nativePath("make.py")) + " "
            + kind + " " + quoted(nativePath(name)) + " " + std::to_string(width) + " " + std::to_string(length));
        // EXPECT is used because ASSERT needs a function that returns void. After a failed run the
        // path is still returned, and the load that follows fails too.
        EXPECT_EQ(made.status, 0) << made.output;
        return drivePath(name);
    }

    // Reads the picture as an arbitrary colour map named name into a new
    // store manager, which it returns.
    std::unique_ptr<ZENTVQStoreManager> read(const std::string& path, const char* name)
    {
        // The manager is handed back to the caller because the map the tests look at is reached
        // through it, and it has to outlive every reference to that map.
        auto manager = std::make_unique<ZENTVQStoreManager>();
        ColourMapIFDTestFactory factory(*manager);
        // The map's name comes from the factory and not from the picture, so it has to be set
        // before the load.
        factory.setArbitraryName(ZENTString(name));
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(path));
        EXPECT_TRUE(ZENTIFDSerialiser::load(stream, factory, 0x10));
        EXPECT_EQ(factory.getArbitraryMapsRead(), 1);
        return manager;
    }

    // The index and count checks rely on a library that starts with one map: the first map read
    // under a new name gets index 1 and brings the count to 2.
    ColourMapLibraryScope library { 1 };
};

TEST_F(ZENTVQCMapArbitaryIFDInterfaceInterop, AnRgbPictureOf256By10GivesABlockPerPixelOfItsFirstRow)
{
    const auto manager = read(picture("rgb", 256, 10), "Gradient");
    const ZENTCMapData& map = *manager->getArbitraryColourMapData();
    EXPECT_EQ(map.numberOfBlocks, 256u);
    // 256 pixels give 256 blocks plus one border block at each end. The size is asserted because
    // the loop and the checks below index up to 257.
    ASSERT_EQ(map.blocks.getSize(), 258u);
    EXPECT_EQ(map.scaleMinimum, 0.0);
    EXPECT_EQ(map.scaleMaximum, 1.0);
    EXPECT_FALSE(map.isFixedRange);
    EXPECT_TRUE(map.isAmplitude);
    EXPECT_TRUE(map.isTimeOfFlight);
    EXPECT_FALSE(map.isBlockCountLimited);
    for (std::uint32_t k = 1; k <= 256; ++k) {
        // Exact comparison works here because 1/256 is a power of two, so the positions carry no
        // rounding error. Block 129, for example, starts at exactly 0.5.
        ASSERT_EQ(map.blocks.getAt(k).start, double(k - 1) / 256.0) << k;
        ASSERT_EQ(map.blocks.getAt(k).startColour, rowColour(k - 1)) << k;
        ASSERT_EQ(map.blocks.getAt(k).endColour, rowColour(k - 1)) << k;
    }
    // The border blocks 0 and 257 repeat the colour of the nearest pixel, the first and the last
    // of the row.
    EXPECT_EQ(map.blocks.getAt(0).startColour, rowColour(0));
    EXPECT_EQ(map.blocks.getAt(257).startColour, rowColour(255));
    EXPECT_EQ(getProgrammableColourLUTFactory()->findColourMapByName(ZENTString("Gradient")), 1u);
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceInterop, TenPixelsKeepTheBlockLimitAndTwentyClearIt)
{
    const auto ten = read(picture("rgb", 10, 1), "Ten");
    EXPECT_TRUE(ten->getArbitraryColourMapData()->isBlockCountLimited);
    // This is 0.1f added nine times in single precision. The nearest float to 0.9 would be
    // 0.8999999761581421, so computing the position by a multiplication or in double precision
    // would break the check.
    EXPECT_EQ(ten->getArbitraryColourMapData()->blocks.getAt(10).start, 0.9000000953674316);
    const auto twenty = read(picture("rgb", 20, 1), "Twenty");
    EXPECT_FALSE(twenty->getArbitraryColourMapData()->isBlockCountLimited);
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceInterop, OnlyTheFirstRowOfATenByFourPictureCounts)
{
    const auto first = read(picture("rgb", 10, 4), "Rows");
    // The variant of 50 changes the red of the rows below the first: pixel (0, 1) has red 51
    // instead of 1. Row 0 is the same in both files.
    const auto second = read(picture("rgb-other-rows", 10, 4), "Rows");
    const ZENTCMapData& a = *first->getArbitraryColourMapData();
    const ZENTCMapData& b = *second->getArbitraryColourMapData();
    ASSERT_EQ(a.blocks.getSize(), 12u);
    ColourMapIFDTest::expectSameBlocks(a, b);
    // Block 0 is the border, so pixel 9 sits in block 10.
    EXPECT_EQ(b.blocks.getAt(10).startColour, rowColour(9));
    // Read twice under one name: the second replaces the first.
    EXPECT_EQ(getProgrammableColourLUTFactory()->getNumberOfColourMaps(), 2u);
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceInterop, AGreyPixelOf0x40GivesTheColour0x404040)
{
    const auto grey = read(picture("grey", 6, 2), "Grey");
    // Six pixels and two border blocks make eight blocks, and all of them have the one grey.
    for (std::uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(grey->getArbitraryColourMapData()->blocks.getAt(k).startColour, 0x00404040u) << k;
    }
}

TEST_F(ZENTVQCMapArbitaryIFDInterfaceInterop, DeflateSixteenBitAndPalettePicturesAreRefused)
{
    // Each kind departs from the accepted layout in its own way: by compression, by sample depth,
    // or by pixels that are indices into a palette.
    for (const char* kind : { "deflate", "sixteen", "palette" }) {
        SCOPED_TRACE(kind);
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(picture(kind, 64, 3)));
        ColourMapIFDTest::expectRefused(stream);
    }
}

} // namespace
