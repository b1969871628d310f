// The A-scan view's exported picture opens in Debian's Pillow with the
// export's size: a 2000-sample A-scan gives a 2000 x 1500 waveform area
// inside the margins, the waveform in green where the frame draws it.
#include "AScanViewTestSupport.h"
#include "ZENTPythonTestSupport.h"

#include "ZENTFileSelectorMFC.h"
#include "ZENTKeyEvent.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQUserINIFile.h"

#include "WinFileDialog.h"

#include <filesystem>

using WinVQPythonTest::Command;
using WinVQPythonTest::debianPython;
using WinVQPythonTest::runPython;

namespace {

class ZENTVQAScanControlPillow : public WinVQViewsTest::AScanViewFixture {
protected:
    ZENTVQAScanControlPillow()
    {
        m_registry.add<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
    }

    void SetUp() override
    {
        AScanViewFixture::SetUp();
        ASSERT_EQ(runPython("import PIL", "").status, 0) << "Pillow (python3-pil) is missing from " << debianPython;
        setINI("EnglishWindowNamesText", "FileToSave", "Save title");
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        m_wasRecordingFileDialogs = outside::win::headless::setFileDialogRecording(true);
        std::filesystem::create_directories(nativePath("exports"));
    }

    void TearDown() override
    {
        outside::win::headless::resetFileDialogs();
        outside::win::headless::setFileDialogRecording(m_wasRecordingFileDialogs);
        releaseUserINIFile();
        AScanViewFixture::TearDown();
    }

    bool m_wasRecordingFileDialogs = false;
};

TEST_F(ZENTVQAScanControlPillow, PillowOpensTheExportedPicture)
{
    // A monitor wide enough for 2000 samples at one pixel each.
    openScreens(2048, 1536);
    ZENTVQAScanControl* view = addAScanView(400, 300);
    m_source.m_samples.assign(2000, 1024);
    drawAScan(*view);
    outside::win::headless::scriptFileDialogAnswer({ outside::win::idOk, drivePath("exports"), { "a.bmp" }, 0 });
    view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, 'i', ZENTKeyEvent::modifierCtrl, false));

    const std::int32_t lw = view->getLeftMargin();
    const std::int32_t tm = view->getVerticalMargin();
    const Command read = runPython("import sys\n"
                                   "from PIL import Image\n"
                                   "im = Image.open(sys.argv[1]).convert('RGB')\n"
                                   "x, y = int(sys.argv[2]), int(sys.argv[3])\n"
                                   "print(im.size, im.getpixel((x + 700, y + 750)), im.getpixel((x + 700, y + 400)))\n",
        "'" + nativePath("exports/a.bmp") + "' " + std::to_string(lw) + " " + std::to_string(tm));
    ASSERT_EQ(read.status, 0) << read.output;
    // Half full scale half-way up, in the waveform's green; black above it.
    EXPECT_EQ(read.output,
        "(" + std::to_string(lw + 2000 + view->getRightMargin()) + ", " + std::to_string(1500 + 2 * tm)
            + ") (0, 255, 0) (0, 0, 0)\n");
}

} // namespace
