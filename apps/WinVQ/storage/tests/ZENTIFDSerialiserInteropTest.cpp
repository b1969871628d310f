// Files written by the container, opened by third-party TIFF readers: the
// libtiff tools, Debian's Python with Pillow and, where it is installed,
// ImageMagick. The set-up installs the first three, so a missing one fails.
#include "InteropCommand.h"
#include "TestIFDSerialiserFactory.h"
#include "TiffBytes.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTTempFolderTest.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace {

using InteropCommand::debianPython;
using InteropCommand::haveCommand;
using InteropCommand::quoted;
using InteropCommand::run;
using Command = InteropCommand::Result;

// Each test saves its own file in the temp folder, runs one tool on it and compares the printed
// text with numbers that follow from the 7 x 5 images. An error that the container's writer and
// reader share would cancel out in a round trip, but not here.
class ZENTIFDSerialiserInterop : public ZENTTempFolderTest {
protected:
    static constexpr std::uint32_t width = 7;
    static constexpr std::uint32_t length = 5;

    // Two grey directories (B-scan kind), the second image the first one
    // reversed; 35 image bytes, so the second directory starts at an odd
    // offset (241).
    std::string saveGreyImages()
    {
        pixels = TiffBytes::pattern(width * length);
        // With the second image reversed, a tool that returned the first page twice would fail the
        // pixel comparison.
        reversed.assign(pixels.rbegin(), pixels.rend());
        TestIFDSerialiserFactory factory;
        factory.addForWriting(TestIFDInterface::makeGreyImage(width, length, pixels, 4));
        factory.addForWriting(TestIFDInterface::makeGreyImage(width, length, reversed, 4));
        ZENTFileTiffTagStream stream;
        // The container gets the drive path and the tools the native path of the same file.
        stream.setFileName(ZENTString(drivePath("grey.tif")));
        // Not an ASSERT, because GoogleTest's fatal assertions need a function that returns void.
        // The path is returned even when saving fails.
        EXPECT_TRUE(ZENTIFDSerialiser::save(stream, factory, 0));
        return nativePath("grey.tif");
    }

    static std::string hex(const std::vector<std::uint8_t>& bytes) { return InteropCommand::hex(bytes); }

    // Filled by saveGreyImages(), so a test has to call it before it compares with either vector.
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> reversed;
};

TEST_F(ZENTIFDSerialiserInterop, TiffinfoReadsEveryDirectory)
{
    const std::string path = saveGreyImages();
    ASSERT_TRUE(haveCommand("tiffinfo")) << "tiffinfo (libtiff-tools) is missing";
    const Command info = run("tiffinfo " + quoted(path));
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("TIFF Directory at offset 0x8 (8)"), std::string::npos) << info.output;
    // The first data area starts at 182 and holds 35 image bytes, two resolutions of 8 bytes and 8
    // bytes of low bits: 182 + 59 = 241.
    EXPECT_NE(info.output.find("TIFF Directory at offset 0xf1 (241)"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Image Width: 7 Image Length: 5"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Bits/Sample: 8"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("min-is-black"), std::string::npos) << info.output;
}

TEST_F(ZENTIFDSerialiserInterop, TiffdumpListsTheFourteenEntriesWithTheirValues)
{
    const std::string path = saveGreyImages();
    ASSERT_TRUE(haveCommand("tiffdump")) << "tiffdump (libtiff-tools) is missing";
    const Command dump = run("tiffdump " + quoted(path));
    ASSERT_EQ(dump.status, 0) << dump.output;
    // The first directory's block: from its heading to the next one.
    const std::size_t start = dump.output.find("Directory 0:");
    const std::size_t end = dump.output.find("Directory 1:");
    ASSERT_NE(start, std::string::npos) << dump.output;
    ASSERT_NE(end, std::string::npos) << dump.output;
    // Both positions are checked before this, since substr() throws when its start is npos.
    const std::string first = dump.output.substr(start, end - start);
    EXPECT_NE(first.find("offset 8 (0x8) next 241 (0xf1)"), std::string::npos) << first;

    // "ImageWidth (256) SHORT (3) 1<7>", or "65077 (0xfe35) LONG (4) 1<4>"
    // for a private tag.
    const std::regex entry(R"(^(?:\w+ \((\d+)\)|(\d+) \(0x[0-9a-f]+\)) (\w+) \((\d+)\) (\d+)<([^>]*)>)");
    std::vector<std::string> found;
    std::istringstream lines(first);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, entry)) {
            // Groups 1 and 2 are the two places a tag number can stand in. The one that did not
            // match is empty, so joining them gives the number. Group 4, the type's number, is
            // left out.
            found.push_back(m[1].str() + m[2].str() + " " + m[3].str() + " " + m[5].str() + " <" + m[6].str() + ">");
        }
    }
    // The list is compared whole, so a missing, extra or misplaced entry fails. The tags ascend,
    // as TIFF asks. StripOffsets is 8 + 2 + 14 * 12 + 4 = 182, and the byte count in 279 is 7 x 5
    // = 35.
    const std::vector<std::string> expected = {
        "254 LONG 1 <0>",
        "256 SHORT 1 <7>",
        "257 SHORT 1 <5>",
        "258 SHORT 1 <8>",
        "259 SHORT 1 <1>",
        "262 SHORT 1 <1>",
        "273 LONG 1 <182>",
        "278 SHORT 1 <5>",
        "279 LONG 1 <35>",
        "282 RATIONAL 1 <1>",
        "283 RATIONAL 1 <1>",
        "296 SHORT 1 <3>",
        "65077 LONG 1 <4>",
        "65504 LONG 2 <1985229328 4275878552>",
    };
    EXPECT_EQ(found, expected) << first;
}

TEST_F(ZENTIFDSerialiserInterop, PillowOpensThePagesAsEightBitGreyImagesWithTheWrittenPixels)
{
    const std::string path = saveGreyImages();
    // Tried on its own first, so that a missing package gives this message and not a failed
    // script.
    ASSERT_EQ(run(std::string(debianPython) + " -c 'import PIL'").status, 0)
        << "Pillow (python3-pil) is missing from " << debianPython;
    // Prints the number of pages, then a line for each with mode, size and pixels in hex. seek()
    // has to come first in the loop, as it selects the page the other calls describe.
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "im = Image.open(sys.argv[1])\n"
                               "print(im.n_frames)\n"
                               "for i in range(im.n_frames):\n"
                               "    im.seek(i)\n"
                               "    print(im.mode, im.size[0], im.size[1], im.tobytes().hex())\n";
    writeFile("pages.py", script);
    const Command pillow = run(std::string(debianPython) + " " + quoted(nativePath("pages.py")) + " " + quoted(path));
    ASSERT_EQ(pillow.status, 0) << pillow.output;
    // L is Pillow's mode for 8-bit grey. Comparing the full text also checks the number and order
    // of the pages.
    EXPECT_EQ(pillow.output, "2\nL 7 5 " + hex(pixels) + "\nL 7 5 " + hex(reversed) + "\n");
}

TEST_F(ZENTIFDSerialiserInterop, ImageMagickIdentifiesAnEightBitGreyImageWhereInstalled)
{
    const std::string path = saveGreyImages();
    if (!haveCommand("identify")) {
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    }
    // The doubled backslash leaves \n for identify to expand, which ends each page's line. %z is
    // the bit depth.
    const Command identify = run("identify -quiet -format '%w %h %z %[colorspace]\\n' " + quoted(path));
    ASSERT_EQ(identify.status, 0) << identify.output;
    // Compares the first line, which is the first page.
    EXPECT_EQ(identify.output.substr(0, identify.output.find('\n')), "7 5 8 Gray") << identify.output;
}

} // namespace
