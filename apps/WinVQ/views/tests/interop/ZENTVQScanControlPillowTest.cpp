// A scan view's picture saved as a bitmap file opens in Debian's Pillow
// with the view's size and colours.
#include "ScanViewTestSupport.h"
#include "ZENTPythonTestSupport.h"

using WinVQPythonTest::Command;
using WinVQPythonTest::debianPython;
using WinVQPythonTest::runPython;

namespace {

// Draws a scan view with a known viewport, saves it as a bitmap and has Pillow print the size and
// two pixels. SetUp checks for Pillow before it opens the screens, and the test then places,
// draws, saves and reads in that order. One pixel lies in the viewport and one outside it, so a
// shifted picture fails as well as a wrongly sized one.
class ZENTVQScanControlPillow : public WinVQViewsTest::ScanViewFixture {
protected:
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        ASSERT_EQ(runPython("import PIL", "").status, 0) << "Pillow (python3-pil) is missing from " << debianPython;
        openScreens(1024, 768);
    }
};

TEST_F(ZENTVQScanControlPillow, PillowOpensTheSavedViewWithItsSize)
{
    WinVQViewsTest::TestScanView* view = addScanView(ZENTSize2(400, 300));
    // The viewport covers x from 48 to 378 and y from 15 to 284 of the 400 x 300 view, which
    // leaves 21 pixels on the right and 15 at the bottom.
    view->m_viewport
        = ZENTVQScanViewport(ZENTPoint2(48, 15), ZENTSize2(331, 270), ZENTPoint2(0, 0), ZENTSize2(400, 300));
    draw(*view);
    // Makes sure the scan was drawn exactly once before saving, so a wrong colour below cannot
    // come from a view that never drew.
    ASSERT_EQ(view->m_scansDrawn.load(), 1);
    saveAndRead(*view, "view.bmp");
    // (48, 15) is the viewport's very first pixel and must have the scan's colour; (30, 5) lies
    // left of it and above it and must stay black.
    const Command read = runPython("import sys\n"
                                   "from PIL import Image\n"
                                   "im = Image.open(sys.argv[1]).convert('RGB')\n"
                                   "print(im.size, im.getpixel((48, 15)), im.getpixel((30, 5)))\n",
        "'" + nativePath("view.bmp") + "'");
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "(400, 300) (16, 32, 128) (0, 0, 0)\n");
}

} // namespace
