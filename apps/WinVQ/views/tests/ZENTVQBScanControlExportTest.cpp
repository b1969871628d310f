// The B-scan view's exports through the real file chooser and file
// selector over the headless file dialog: the CSV file of the last B-scan,
// the keys that ask for it, and the BMP picture of the view.
#include "BScanViewTestSupport.h"

#include "ZENTKeyEvent.h"

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
namespace headless = outside::win::headless;

namespace {

using View = ::ZENTVQBScanControl;

class ZENTVQBScanControlExport : public BScanViewFixture {
protected:
    // Replaces the view's B-scan by rows of samples.
    static void setBScan(View& view, const std::vector<std::vector<std::int16_t>>& rows)
    {
        ZENTBScan& bScan = view.getBScan();
        const auto nA = static_cast<std::uint32_t>(rows.size());
        const auto nS = static_cast<std::uint32_t>(rows.empty() ? 0 : rows[0].size());
        bScan.allocate(nA, nS);
        bScan.setNumberOfAScans(nA);
        bScan.setNumberOfSamples(nS);
        for (std::uint32_t a = 0; a < nA; ++a) {
            bScan.setAScan(a, rows[a].data(), true);
        }
    }

    static void press(View& view, std::uint16_t key, std::uint32_t modifiers)
    {
        view.keyDown(ZENTKeyEvent(&view, ZENTKeyEvent::kindDown, key, modifiers, false));
    }

    // The next file dialog confirms name in the test's exports folder.
    void answer(const char* name)
    {
        headless::scriptFileDialogAnswer({ outside::win::idOk, drivePath("exports"), { name }, 0 });
    }

    std::string exported(const std::string& name) { return nativePath("exports/" + name); }
};

TEST_F(ZENTVQBScanControlExport, EachSampleIndexIsOneLineOfFullScaleValues)
{
    View* view = addBScanView(200, 100, false);
    setBScan(*view, { { 2048, -1024 }, { 0, 1 }, { 4, 5 } });
    view->exportCSV(ZENTString(drivePath("exports\\three.csv").c_str()));
    EXPECT_EQ(readText(exported("three.csv")),
        "1.000000, 0.000000, 0.001953\n"
        "-0.500000, 0.000488, 0.002441\n");

    // Values far beyond full scale keep every digit and the line feed.
    setBScan(*view, { { -32768 }, { 32767 } });
    view->exportCSV(ZENTString(drivePath("exports\\wide.csv").c_str()));
    EXPECT_EQ(readText(exported("wide.csv")), "-16.000000, 15.999512\n");
}

TEST_F(ZENTVQBScanControlExport, CtrlSAsksForTheFileAndWritesTheLastBScan)
{
    View* view = addBScanView(200, 100, false);
    setBScan(*view, { { 2048, -1024 }, { 0, 1 }, { 4, 5 } });
    answer("chosen.csv");
    press(*view, 's', ZENTKeyEvent::modifierCtrl);
    const std::vector<outside::win::FileDialogRecord> records = headless::takeFileDialogRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].request.open);
    EXPECT_EQ(records[0].request.title, "Save title");
    // The B-scan's number counted from 1.
    EXPECT_EQ(records[0].request.fileName, "1.csv");
    EXPECT_NE(records[0].request.filterText.find("*.csv"), std::string::npos) << records[0].request.filterText;
    EXPECT_EQ(readText(exported("chosen.csv")),
        "1.000000, 0.000000, 0.001953\n"
        "-0.500000, 0.000488, 0.002441\n");
    // The render lock is given back.
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
}

TEST_F(ZENTVQBScanControlExport, OnlyCtrlAloneAndAConfirmedNonEmptyChoiceWriteAFile)
{
    View* view = addBScanView(200, 100, false);
    setBScan(*view, { { 1, 2 } });
    // Shift as well, a key held down, or no Ctrl: no dialog.
    answer("later.csv");
    press(*view, 'S', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    press(*view, 's', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierAutoRepeat);
    press(*view, 's', 0);
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
    EXPECT_FALSE(std::filesystem::exists(exported("later.csv")));

    // The answer waits for the next dialog.
    press(*view, 'S', ZENTKeyEvent::modifierCtrl);
    EXPECT_EQ(headless::takeFileDialogRecords().size(), 1u);
    EXPECT_EQ(readText(exported("later.csv")), "0.000488\n0.000977\n");

    // Nothing scripted: the dialog is cancelled and nothing is written.
    press(*view, 's', ZENTKeyEvent::modifierCtrl);
    const std::vector<outside::win::FileDialogRecord> cancelled = headless::takeFileDialogRecords();
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].result, outside::win::idCancel);

    // An empty B-scan asks for the file but writes none.
    setBScan(*view, {});
    answer("empty.csv");
    press(*view, 's', ZENTKeyEvent::modifierCtrl);
    EXPECT_EQ(headless::takeFileDialogRecords().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(exported("empty.csv")));
}

TEST_F(ZENTVQBScanControlExport, ThePictureIsAtLeast512WideAndAtMostTheWidestMonitor)
{
    EXPECT_EQ(View::exportImageWidth(0), 512u);
    EXPECT_EQ(View::exportImageWidth(300), 512u);
    EXPECT_EQ(View::exportImageWidth(700), 700u);
    EXPECT_EQ(View::exportImageWidth(16384), 1024u);
}

TEST_F(ZENTVQBScanControlExport, CtrlIDrawsTheViewIntoAPictureOfItsOwnAndSavesIt)
{
    View* view = addBScanView(400, 300);
    m_source.fill(8, 300, [](std::uint32_t a, std::uint32_t i) { return 1000 + int(a) + int(i); });
    drawBScan(*view);
    const SampleMapping screen = view->getSampleMapping(0);

    std::unique_ptr<ZENTRenderSurface> surface(view->drawExportSurface());
    ASSERT_NE(surface, nullptr);
    const std::int32_t lw = view->getLeftMargin();
    const std::int32_t tm = view->getVerticalMargin();
    EXPECT_EQ(surface->getSize(), ZENTSize2(lw + 512 + view->getRightMargin(), 384 + 2 * tm));
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*surface);
    // The image area is 512 x 384 (the frame draws one column and row less).
    EXPECT_EQ(picture.at(lw, tm), colour(*view, 1000));
    EXPECT_EQ(picture.at(lw + 510, tm + 382), colour(*view, 1000 + 7 + 299));
    // The screen's record is as the last screen frame left it.
    EXPECT_EQ(view->getSampleMapping(0), screen);

    answer("picture.bmp");
    press(*view, 'i', ZENTKeyEvent::modifierCtrl);
    const std::vector<outside::win::FileDialogRecord> records = headless::takeFileDialogRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].request.title, "Save title");
    EXPECT_EQ(records[0].request.fileName, "1.bmp");
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(exported("picture.bmp"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, lw + 512 + view->getRightMargin());
    EXPECT_EQ(image->height, 384 + 2 * tm);
    EXPECT_EQ(rgb(image->at(lw, tm)), rgb(colour(*view, 1000)));

    // Cancelled: no file.
    press(*view, 'I', ZENTKeyEvent::modifierCtrl);
    EXPECT_EQ(headless::takeFileDialogRecords().size(), 1u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
