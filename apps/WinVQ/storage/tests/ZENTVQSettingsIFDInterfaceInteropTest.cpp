// A settings file written with the content flags of a settings file
// (0x2B8), opened by third-party TIFF readers: the libtiff tools and
// Debian's Python with Pillow, which the set-up installs, and ImageMagick
// where it is installed. The readers see the colour-map picture; they warn
// about the private tags and the repeated tag, which is expected.
#include "InteropCommand.h"
#include "SettingsIFDTestSupport.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTTempFolderTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace {

using InteropCommand::debianPython;
using InteropCommand::haveCommand;
using InteropCommand::quoted;
using InteropCommand::run;

// Saves a settings file in each test, hands its path to an outside reader on a command line and
// compares what the reader prints with fixed values or with the bytes kept from that save. The
// expected picture follows from the maps: 2051 pixels wide, one row for each of the 4 maps, 3
// bytes a pixel. saveSettingsFile has to run first, as strip and the entry list work on the bytes
// it leaves behind.
class ZENTVQSettingsIFDInterfaceInterop : public ZENTTempFolderTest {
protected:
    static constexpr std::uint32_t maps = 4;

    // Writes settings.vq2 and keeps its bytes.
    std::string saveSettingsFile()
    {
        SettingsIFDTestFactory factory(rig.manager, 0x2B8);
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(drivePath("settings.vq2")));
        EXPECT_TRUE(ZENTIFDSerialiser::save(stream, factory, 0));
        // Closed before the file is opened again below, so that the read back and the outside tool
        // both find it complete.
        stream.close();
        const std::string path = nativePath("settings.vq2");
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return path;
    }

    // The picture's bytes as the file holds them.
    std::vector<std::uint8_t> strip() const
    {
        // 273 and 279 are the standard TIFF tags for strip offsets and strip byte counts. One
        // value of each is taken, so the result is the whole picture only while it is kept in a
        // single strip.
        const std::size_t at = SettingsIFDBytes::word(bytes, 273);
        const std::size_t count = SettingsIFDBytes::word(bytes, 279);
        return std::vector<std::uint8_t>(
            bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + count));
    }

    // Declared before the rig: members are built in this order and destroyed in reverse, so the
    // library scope outlives the rig.
    ColourMapLibraryScope library { maps };
    SettingsIFDRig rig;
    std::vector<std::uint8_t> bytes;
};

TEST_F(ZENTVQSettingsIFDInterfaceInterop, TiffinfoReadsTheDirectoryAsAnRgbPicture)
{
    const std::string path = saveSettingsFile();
    // A missing tool fails the test here, whereas the ImageMagick test below skips.
    ASSERT_TRUE(haveCommand("tiffinfo")) << "tiffinfo (libtiff-tools) is missing";
    const InteropCommand::Result info = run("tiffinfo " + quoted(path));
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Image Width: 2051 Image Length: 4"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Samples/Pixel: 3"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("RGB color"), std::string::npos) << info.output;
}

TEST_F(ZENTVQSettingsIFDInterfaceInterop, TiffdumpListsEveryEntryOfTheListInOrder)
{
    const std::string path = saveSettingsFile();
    ASSERT_TRUE(haveCommand("tiffdump")) << "tiffdump (libtiff-tools) is missing";
    const InteropCommand::Result dump = run("tiffdump " + quoted(path));
    ASSERT_EQ(dump.status, 0) << dump.output;
    // "ImageWidth (256) SHORT (3) 1<2051>", or "65000 (0xfde8) LONG (4) 1<...>".
    const std::regex entry(R"(^(?:\w+ \((\d+)\)|(\d+) \(0x[0-9a-f]+\)) (\w+) \((\d+)\) (\d+)<)");
    std::vector<std::uint32_t> tags;
    std::istringstream lines(dump.output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, entry)) {
            // A line matches just one of the two alternatives and the group of the other is empty,
            // so joining them gives the number: "256" + "" for a named tag, "" + "65000" for an
            // unnamed one.
            tags.push_back(std::uint32_t(std::stoul(m[1].str() + m[2].str())));
        }
    }
    std::vector<std::uint32_t> written;
    for (const SettingsIFDBytes::Entry& e : SettingsIFDBytes::entries(bytes)) {
        written.push_back(e.tag);
    }
    // The 115 rows of a settings file but the part region text, which has
    // no text here and so no entry.
    EXPECT_EQ(written.size(), 114u);
    // Comparing vectors checks the order as well, and a repeated tag has to appear as often as it
    // was written.
    EXPECT_EQ(tags, written) << dump.output;
}

TEST_F(ZENTVQSettingsIFDInterfaceInterop, PillowOpensTheColourMapsAsAnRgbImageWithTheBytesAsWritten)
{
    const std::string path = saveSettingsFile();
    ASSERT_EQ(run(std::string(debianPython) + " -c 'import PIL'").status, 0)
        << "Pillow (python3-pil) is missing from " << debianPython;
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "im = Image.open(sys.argv[1])\n"
                               "print(im.mode, im.size[0], im.size[1])\n"
                               "print(im.tobytes().hex())\n";
    writeFile("picture.py", script);
    const InteropCommand::Result pillow
        = run(std::string(debianPython) + " " + quoted(nativePath("picture.py")) + " " + quoted(path));
    // The output is cut because a full one holds the picture in hex, two digits for each of 2051 *
    // 4 * 3 = 24612 bytes.
    ASSERT_EQ(pillow.status, 0) << pillow.output.substr(0, 2000);
    const std::size_t firstLine = pillow.output.find('\n');
    ASSERT_NE(firstLine, std::string::npos) << pillow.output;
    EXPECT_EQ(pillow.output.substr(0, firstLine), "RGB 2051 4");
    const std::vector<std::uint8_t> picture = strip();
    EXPECT_EQ(picture.size(), 2051u * maps * 3);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both strings of about 49000
    // characters. The added newline is the one Python's print puts at the end.
    EXPECT_TRUE(pillow.output.substr(firstLine + 1) == InteropCommand::hex(picture) + "\n")
        << "Pillow's pixels differ from the strip written";
}

TEST_F(ZENTVQSettingsIFDInterfaceInterop, ImageMagickIdentifiesTheColourMapsWhereInstalled)
{
    const std::string path = saveSettingsFile();
    // Checked after the save, so the writing itself is still exercised where the test is then
    // skipped.
    if (!haveCommand("identify")) {
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    }
    // The format ends in a newline, so each image identify reports has its own line and the check
    // below can take the first alone: width, height and bits a sample.
    const InteropCommand::Result identify = run("identify -quiet -format '%w %h %z\\n' " + quoted(path));
    ASSERT_EQ(identify.status, 0) << identify.output;
    EXPECT_EQ(identify.output.substr(0, identify.output.find('\n')), "2051 4 8") << identify.output;
}

} // namespace
