// A colour-map file of three directories, opened by third-party TIFF
// readers: tiffinfo from the libtiff tools and Debian's Python with Pillow,
// which see each directory as a one-row RGB picture of its own map.
#include "ColourMapIFDTestSupport.h"
#include "InteropCommand.h"
#include "SettingsIFDTestSupport.h"
#include "ZENTColourMapIFDInterfacePicture.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTTempFolderTest.h"
#include "ZENTVQBoundedColourLUT.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ColourMapIFDTest::makeMap;
using InteropCommand::debianPython;
using InteropCommand::haveCommand;
using InteropCommand::quoted;
using InteropCommand::run;

// The three maps differ in name, and Steps also in block count and scale, so a directory holding
// the wrong map shows up. Each test writes its own file from them through saveFile.
class ZENTVQColourMapIFDInterfaceInterop : public ZENTTempFolderTest {
protected:
    void SetUp() override
    {
        ZENTTempFolderTest::SetUp();
        blue = makeMap("Blue", 1);
        // The colour words hold red in bits 16 to 23, green in 8 to 15 and blue in the lowest
        // eight, as pictureOf splits them. A one-block map has three blocks: under-range, ramp,
        // over-range. Here the ramp climbs from blue 8 to blue 248.
        blue.blocks[0].startColour = 0xFF000000u;
        blue.blocks[1].startColour = 0xFF000008u;
        blue.blocks[1].endColour = 0xFF0000F8u;
        blue.blocks[1].isRamp = true;
        blue.blocks[2].startColour = 0xFF0000FFu;
        steps = makeMap("Steps", 4, -20.0, 60.0);
        green = makeMap("Green", 1);
        // One flat green of 192, which the read-back test looks for to recognise the third map.
        green.blocks[1].startColour = 0xFF00C000u;
        green.blocks[1].isRamp = false;
    }

    // Writes maps.cmap.tif and returns its native path.
    std::string saveFile()
    {
        // The order of the addForWriting calls is the order of the directories; the Pillow frames
        // and the library indices below both rely on it.
        ColourMapIFDTestFactory factory(manager);
        factory.addForWriting(&blue);
        factory.addForWriting(&steps);
        factory.addForWriting(&green);
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(drivePath("maps.cmap.tif")));
        // EXPECT, since an ASSERT cannot be used in a function that returns a value; a failed save
        // is recorded and the test goes on.
        EXPECT_TRUE(ZENTIFDSerialiser::save(stream, factory, 0));
        return nativePath("maps.cmap.tif");
    }

    // The picture bytes the map's directory must hold: red, green, blue of
    // its table's colours.
    static std::vector<std::uint8_t> pictureOf(const ZENTCMapData& map)
    {
        const std::unique_ptr<ZENTVQBoundedColourLUT> table = ZENTColourMapIFDInterfacePicture::createTable(map);
        // Held in 64 bits so that the product below cannot overflow. With 256 colours, pixel 1025
        // would take colour 262400 / 2051 = 127 and pixel 2050 colour 255, so the index stays
        // below the number of colours.
        const std::uint64_t colours = table->getNumberOfColours();
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t x = 0; x < 2051; ++x) {
            const std::uint32_t colour = table->getColour(std::int32_t(colours * x / 2051));
            bytes.push_back(std::uint8_t(colour >> 16));
            bytes.push_back(std::uint8_t(colour >> 8));
            bytes.push_back(std::uint8_t(colour));
        }
        return bytes;
    }

    // Declared first, so it is set up before the manager and the maps and outlives them. The
    // library starts with one map, which is why three maps read make four.
    ColourMapLibraryScope library { 1 };
    ZENTVQStoreManager manager;
    ZENTCMapData blue;
    ZENTCMapData steps;
    ZENTCMapData green;
};

TEST_F(ZENTVQColourMapIFDInterfaceInterop, TiffinfoReadsEveryDirectoryAsAnRgbPicture)
{
    const std::string path = saveFile();
    // A missing tool fails the test instead of skipping it.
    ASSERT_TRUE(haveCommand("tiffinfo")) << "tiffinfo (libtiff-tools) is missing";
    const InteropCommand::Result info = run("tiffinfo " + quoted(path));
    EXPECT_EQ(info.status, 0) << info.output;
    std::size_t pictures = 0;
    // Each search starts one character past the last hit, so no directory is counted twice, and
    // npos ends the loop.
    for (std::size_t at = 0; (at = info.output.find("Image Width: 2051 Image Length: 1", at)) != std::string::npos;
         ++at) {
        ++pictures;
    }
    EXPECT_EQ(pictures, 3u) << info.output;
    EXPECT_NE(info.output.find("RGB color"), std::string::npos) << info.output;
}

TEST_F(ZENTVQColourMapIFDInterfaceInterop, PillowOpensEachDirectoryAsAnRgbPictureOfItsOwnMap)
{
    const std::string path = saveFile();
    // Asks the very interpreter that runs the script below, since Pillow installed for another
    // Python would not help.
    ASSERT_EQ(run(std::string(debianPython) + " -c 'import PIL'").status, 0)
        << "Pillow (python3-pil) is missing from " << debianPython;
    const std::string script = "import sys\n"
                               "from PIL import Image, ImageSequence\n"
                               "im = Image.open(sys.argv[1])\n"
                               "for frame in ImageSequence.Iterator(im):\n"
                               "    print(frame.mode, frame.size[0], frame.size[1], frame.tobytes().hex())\n";
    // Run from a file, the script's own quotes and brackets need not pass through the shell. It
    // prints one line per frame.
    writeFile("frames.py", script);
    const InteropCommand::Result pillow
        = run(std::string(debianPython) + " " + quoted(nativePath("frames.py")) + " " + quoted(path));
    // Cut to 2000 characters because one frame alone prints 2051 * 3 * 2 = 12306 hex digits.
    ASSERT_EQ(pillow.status, 0) << pillow.output.substr(0, 2000);
    std::istringstream lines(pillow.output);
    std::vector<std::string> frames;
    for (std::string line; std::getline(lines, line);) {
        frames.push_back(line);
    }
    ASSERT_EQ(frames.size(), 3u) << pillow.output.substr(0, 2000);
    const ZENTCMapData* maps[3] = { &blue, &steps, &green };
    for (std::size_t f = 0; f < 3; ++f) {
        // EXPECT_TRUE on the comparison keeps both long strings out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(frames[f] == "RGB 2051 1 " + InteropCommand::hex(pictureOf(*maps[f])))
            << "frame " << f << " differs from its map's colours";
    }
    // The blue ramp is blue to Pillow: no red, no green, blue rising.
    const std::string& first = frames[0];
    // Pixel x starts at hexAt + 6 * x, two digits for each of three channels, and its blue is 4
    // digits further on. Two-digit hex strings of one case sort like their numbers, so a plain
    // string comparison shows the rise.
    const std::size_t hexAt = std::string("RGB 2051 1 ").size();
    EXPECT_EQ(first.substr(hexAt + 6 * 1025, 4), "0000");
    EXPECT_LT(first.substr(hexAt + 6 * 100 + 4, 2), first.substr(hexAt + 6 * 1900 + 4, 2));
    EXPECT_NE(first.substr(hexAt + 6 * 1025 + 4, 2), "00");
}

TEST_F(ZENTVQColourMapIFDInterfaceInterop, TheFileReadsBackIntoTheLibrary)
{
    const std::string path = saveFile();
    // A second manager, so what is read can only come by way of the file and not from what the
    // writer holds.
    ZENTVQStoreManager reader;
    ColourMapIFDTestFactory factory(reader);
    ZENTFileTiffTagStream stream;
    stream.setFileName(ZENTString(drivePath("maps.cmap.tif")));
    ASSERT_TRUE(ZENTIFDSerialiser::load(stream, factory, 0x10));
    EXPECT_EQ(factory.getColourMapsRead(), 3);
    ZENTVQProgrammableColourLUTFactorySingleton* maps = getProgrammableColourLUTFactory();
    // The starting map keeps index 0 and the maps read follow in file order: Blue 1, Steps 2,
    // Green 3. An ASSERT, because the indices below need all four.
    ASSERT_EQ(maps->getNumberOfColourMaps(), 4u);
    EXPECT_EQ(maps->getColourMapData(2).numberOfBlocks, 4u);
    EXPECT_EQ(maps->getColourMapData(2).scaleMinimum, -20.0);
    EXPECT_EQ(maps->getColourMapData(3).blocks.getAt(1).startColour, 0xFF00C000u);
}

} // namespace
