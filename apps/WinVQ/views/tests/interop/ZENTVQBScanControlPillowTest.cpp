// The B-scan view's exported picture opens in Debian's Pillow with the
// export's size: a 300-sample B-scan gives a 512 x 384 image area inside
// the margins.
#include "BScanViewTestSupport.h"
#include "ZENTPythonTestSupport.h"

#include "ZENTKeyEvent.h"

using WinVQPythonTest::Command;
using WinVQPythonTest::debianPython;
using WinVQPythonTest::runPython;

namespace {

// Drives the real export path of a B-scan view and reads the result with an independent decoder.
// SetUp first makes sure Pillow can be imported, then the test fills the fixture's source, draws,
// scripts the file dialog's answer and presses the export key. A separate Python process prints
// the picture's size and two pixels as one line of text, which is compared as a whole.
class ZENTVQBScanControlPillow : public WinVQViewsTest::BScanViewFixture {
protected:
    void SetUp() override
    {
        BScanViewFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so a missing package shows up
        // as this message and not as a wrong picture.
        ASSERT_EQ(runPython("import PIL", "").status, 0) << "Pillow (python3-pil) is missing from " << debianPython;
    }
};

TEST_F(ZENTVQBScanControlPillow, PillowOpensTheExportedPicture)
{
    ZENTVQBScanControl* view = addBScanView(400, 300);
    // One value everywhere gives one colour everywhere, so both pixels read below can be held
    // against the same expected text.
    m_source.fill(8, 300, [](std::uint32_t, std::uint32_t) { return 2048; });
    // The picture is as wide as the last frame's A-scans are long.
    drawBScan(*view);
    // The answer has to be scripted before the key press, because the export asks for its file
    // name while the key is handled.
    outside::win::headless::scriptFileDialogAnswer({ outside::win::idOk, drivePath("exports"), { "b.bmp" }, 0 });
    view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, 'i', ZENTKeyEvent::modifierCtrl, false));

    const std::int32_t lw = view->getLeftMargin();
    const std::int32_t tm = view->getVerticalMargin();
    const std::uint32_t full = WinVQViewsTest::rgb(colour(*view, 2048));
    // The image area runs from (x, y) to (x + 511, y + 383), so the two pixels are its first
    // corner and a point one short of the last.
    const Command read = runPython("import sys\n"
                                   "from PIL import Image\n"
                                   "im = Image.open(sys.argv[1]).convert('RGB')\n"
                                   "x, y = int(sys.argv[2]), int(sys.argv[3])\n"
                                   "print(im.size, im.getpixel((x, y)), im.getpixel((x + 510, y + 382)))\n",
        "'" + nativePath("exports/b.bmp") + "' " + std::to_string(lw) + " " + std::to_string(tm));
    ASSERT_EQ(read.status, 0) << read.output;
    // Written the way Python prints a tuple: 0x102080 becomes "(16, 32, 128)". Red is shifted
    // without a mask, so the value may hold nothing above bit 23.
    const std::string pixel = "(" + std::to_string(full >> 16) + ", " + std::to_string((full >> 8) & 0xFF) + ", "
        + std::to_string(full & 0xFF) + ")";
    EXPECT_EQ(read.output,
        "(" + std::to_string(lw + 512 + view->getRightMargin()) + ", " + std::to_string(384 + 2 * tm) + ") " + pixel
            + " " + pixel + "\n");
}

} // namespace
