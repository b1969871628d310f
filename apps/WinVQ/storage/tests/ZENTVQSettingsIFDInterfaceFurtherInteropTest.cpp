// A settings file with every further tag of a settings file, both entries
// of tag 65269 and texts in its text tags, opened by third-party TIFF
// readers: libtiff's tiffinfo must accept it and Pillow must show its
// colour-map picture.
#include "InteropCommand.h"
#include "SettingsIFDTestSupport.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTTempFolderTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using InteropCommand::debianPython;
using InteropCommand::haveCommand;
using InteropCommand::quoted;
using InteropCommand::run;

// Saves one settings file through the program's own serialiser, then has an outside tool open it
// as a separate process. The tests judge the tool by its exit status and by the text it prints.
// Each test saves its own file first and fails, rather than skips, when its tool is missing.
// library is declared before rig, so it is set up first and outlives it.
class ZENTVQSettingsIFDInterfaceFurtherInterop : public ZENTTempFolderTest {
protected:
    std::string saveSettingsFile()
    {
        // Without a text, tag 65271 gets no entry, and the tiffinfo test looks for that tag.
        rig.set(2982, 1, &regionText);
        SettingsIFDTestFactory factory(rig.manager, 0x2B8);
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(drivePath("further.vq2")));
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a string.
        EXPECT_TRUE(ZENTIFDSerialiser::save(stream, factory, 0));
        // Closed before the path is handed out, since another process opens the file next. The
        // stream takes the drive form of the path, the shell commands the native form.
        stream.close();
        return nativePath("further.vq2");
    }

    ColourMapLibraryScope library { 3 };
    SettingsIFDRig rig;
    const ZENTString regionText { "Weld seam 2" };
};

TEST_F(ZENTVQSettingsIFDInterfaceFurtherInterop, TiffinfoAcceptsTheDirectoryWithBothEntriesOfTag65269)
{
    const std::string path = saveSettingsFile();
    ASSERT_TRUE(haveCommand("tiffinfo")) << "tiffinfo (libtiff-tools) is missing";
    const InteropCommand::Result info = run("tiffinfo " + quoted(path));
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Image Width: 2051 Image Length: 3"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Tag 65269"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Tag 65176"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Tag 65271"), std::string::npos) << info.output;
}

TEST_F(ZENTVQSettingsIFDInterfaceFurtherInterop, TiffdumpShowsTwoEntriesOfTag65269InOrder)
{
    const std::string path = saveSettingsFile();
    ASSERT_TRUE(haveCommand("tiffdump")) << "tiffdump (libtiff-tools) is missing";
    const InteropCommand::Result dump = run("tiffdump " + quoted(path));
    ASSERT_EQ(dump.status, 0) << dump.output;
    // The 1 is the entry's count and the < opens its values, so a count such as 10 would not
    // match.
    const std::size_t first = dump.output.find("65269 (0xfef5) LONG (4) 1<");
    ASSERT_NE(first, std::string::npos) << dump.output;
    // The search starts at the first entry, so the entry with five values must come after the one
    // with a single value.
    EXPECT_NE(dump.output.find("65269 (0xfef5) LONG (4) 5<", first), std::string::npos) << dump.output;
}

TEST_F(ZENTVQSettingsIFDInterfaceFurtherInterop, PillowOpensTheColourMapPicture)
{
    const std::string path = saveSettingsFile();
    // Tried on its own first, so that a missing module is not mistaken for a file that Pillow
    // rejects.
    ASSERT_EQ(run(std::string(debianPython) + " -c 'import PIL'").status, 0)
        << "Pillow (python3-pil) is missing from " << debianPython;
    // Image.open reads little more than the header; im.load() makes Pillow decode the pixels, so
    // broken picture data fails here too.
    writeFile("size.py",
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1])\n"
        "im.load()\n"
        "print(im.mode, im.size[0], im.size[1])\n");
    const InteropCommand::Result pillow
        = run(std::string(debianPython) + " " + quoted(nativePath("size.py")) + " " + quoted(path));
    ASSERT_EQ(pillow.status, 0) << pillow.output.substr(0, 2000);
    EXPECT_EQ(pillow.output, "RGB 2051 3\n");
}

} // namespace
