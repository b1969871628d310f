// The colour-map library's saved file opens in Debian's Pillow as a TIFF
// picture, one row per saved map, never the default map.
#include "ColourMapFilesTestSupport.h"
#include "ZENTPythonTestSupport.h"

#include <gtest/gtest.h>

using WinVQPythonTest::Command;
using WinVQPythonTest::debianPython;
using WinVQPythonTest::runPython;

namespace {

// Sets two colour maps in the library, saves it, and lets Pillow in a separate Python process
// describe the file that was written. SetUp stops the test early if Pillow cannot be imported.
// Only the file's structure is compared (format, number of pictures, mode and size), not the
// colours in it.
class ZENTVQProgrammableColourLUTFactorySingletonFilesPillow : public ColourMapFilesTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ASSERT_EQ(runPython("import PIL", "").status, 0) << "Pillow (python3-pil) is missing from " << debianPython;
    }
};

TEST_F(ZENTVQProgrammableColourLUTFactorySingletonFilesPillow, PillowOpensTheSavedLibraryAsATiffOfItsMaps)
{
    const ZENTCMapData first = ColourMapFilesTest::makeMap("first", 1);
    const ZENTCMapData second = ColourMapFilesTest::makeMap("second", 4);
    library().setColourMap(&first);
    library().setColourMap(&second);
    library().save(1);

    // n_frames counts the pictures inside the TIFF, so the two maps set above must give 2; a
    // default map saved with them would make it 3. Pillow gives the size as width, then height.
    const Command read = runPython("import sys\n"
                                   "from PIL import Image\n"
                                   "im = Image.open(sys.argv[1])\n"
                                   "print(im.format, im.n_frames, im.mode, im.size)\n",
        "'" + nativePath("data/colourmapdef.cmap.tif") + "'");
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "TIFF 2 RGB (2051, 1)\n");
}

} // namespace
