// The A-scan view's exports through the real file chooser and file
// selector over the headless file dialog: the CSV file of the shown
// A-scan, the keys that ask for it, and the BMP picture of the view.
#include "AScanViewTestSupport.h"

#include "ZENTFileSelectorMFC.h"
#include "ZENTKeyEvent.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderingTestSupport.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQUserINIFile.h"

#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
namespace headless = outside::win::headless;

namespace {

using View = ::ZENTVQAScanControl;

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A surface that cannot be made, as when the memory for a picture is not
// there.
class FailingSurface : public ZENTRenderSurfaceDD {
public:
    void create() override { throw new ZENTExceptionRenderSurfaceCreateFail(); }
};

} // namespace

class ZENTVQAScanControlExport : public AScanViewFixture {
protected:
    ZENTVQAScanControlExport()
    {
        m_registry.add<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
    }

    void SetUp() override
    {
        AScanViewFixture::SetUp();
        setINI("EnglishWindowNamesText", "FileToSave", "Save title");
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        m_wasRecordingFileDialogs = headless::setFileDialogRecording(true);
        headless::takeFileDialogRecords();
        std::filesystem::create_directories(nativePath("exports"));
    }

    void TearDown() override
    {
        headless::takeFileDialogRecords();
        headless::setFileDialogRecording(m_wasRecordingFileDialogs);
        releaseUserINIFile();
        AScanViewFixture::TearDown();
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

    // A view showing the samples after one frame.
    View* viewShowing(const std::vector<std::int16_t>& samples, std::int32_t width = 500, std::int32_t height = 300)
    {
        View* view = addAScanView(width, height);
        m_source.m_samples = samples;
        drawAScan(*view);
        return view;
    }

    bool m_wasRecordingFileDialogs = false;
};

TEST_F(ZENTVQAScanControlExport, EachSampleIsOneLineInUnitsOfFullScale)
{
    View* view = viewShowing({ 1024, -2048, 0, 1, 2047 });
    view->exportCSV(ZENTString(drivePath("exports\\five.csv").c_str()));
    EXPECT_EQ(readText(exported("five.csv")), "0.500000\n-1.000000\n0.000000\n0.000488\n0.999512\n");

    // Values beyond full scale keep every digit and the line feed.
    m_source.m_samples = { -32768, 32767 };
    drawAScan(*view);
    view->exportCSV(ZENTString(drivePath("exports\\wide.csv").c_str()));
    EXPECT_EQ(readText(exported("wide.csv")), "-16.000000\n15.999512\n");

    // The record as fetched: locked to the trigger, no shift is applied.
    storeBool(View::lockToTriggerSetting, true);
    storeLong(View::bScanApplicationStateSetting, 1);
    m_source.m_samples = { 0, 2048, 0 };
    m_source.m_trigger = 1;
    drawAScan(*view);
    ASSERT_EQ(view->getTriggerOffset(), 1);
    view->exportCSV(ZENTString(drivePath("exports\\shifted.csv").c_str()));
    EXPECT_EQ(readText(exported("shifted.csv")), "0.000000\n1.000000\n0.000000\n");
}

TEST_F(ZENTVQAScanControlExport, AnEmptyAScanWritesNoFileAndAnUnwritablePathThrows)
{
    View* view = viewShowing({});
    view->exportCSV(ZENTString(drivePath("exports\\empty.csv").c_str()));
    EXPECT_FALSE(std::filesystem::exists(exported("empty.csv")));

    m_source.m_samples = { 1, 2 };
    drawAScan(*view);
    // A folder where the file should be.
    std::filesystem::create_directories(exported("taken.csv"));
    EXPECT_ZENT_THROW(view->exportCSV(ZENTString(drivePath("exports\\taken.csv").c_str())), ZENTException);
}

TEST_F(ZENTVQAScanControlExport, CtrlSProposesTheScanNumbersAndWritesTheShownAScan)
{
    // B-scan index 0 in grid units; A-scan index 31, number 32 when counted
    // from 1.
    m_rig->store(ZENTVQSetting(instance, View::bScanIndexSetting, 44, 0u));
    storeUnsigned(View::aScanIndexSetting, 31);
    View* view = viewShowing({ 1024, -2048 });
    answer("chosen.csv");
    press(*view, 's', ZENTKeyEvent::modifierCtrl);
    const std::vector<outside::win::FileDialogRecord> records = headless::takeFileDialogRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].request.open);
    // The selector shows the standard save title.
    EXPECT_EQ(records[0].request.title, "Save title");
    EXPECT_EQ(records[0].request.fileName, "1,32.csv");
    EXPECT_NE(records[0].request.filterText.find("*.csv"), std::string::npos) << records[0].request.filterText;
    EXPECT_EQ(readText(exported("chosen.csv")), "0.500000\n-1.000000\n");
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());

    // The image key proposes the same numbers.
    press(*view, 'I', ZENTKeyEvent::modifierCtrl);
    const std::vector<outside::win::FileDialogRecord> image = headless::takeFileDialogRecords();
    ASSERT_EQ(image.size(), 1u);
    EXPECT_EQ(image[0].request.fileName, "1,32.bmp");
    EXPECT_NE(image[0].request.filterText.find("*.bmp"), std::string::npos) << image[0].request.filterText;
}

// Ctrl+S and Ctrl+I to a folder that does not exist: one box each names the
// file and the folder, and the same key to a good folder then writes it.
TEST_F(ZENTVQAScanControlExport, AnExportToAMissingFolderIsToldOnceAndTheNextOneWorks)
{
    View* view = viewShowing({ 1024, -2048 });
    const bool wasRecording = headless::setMessageBoxRecording(true);
    headless::takeMessageBoxRecords();
    const std::string missing = drivePath("exports\\gone") + "\\";
    for (const auto& [key, name] : { std::pair { u's', "trace.csv" }, std::pair { u'i', "trace.bmp" } }) {
        SCOPED_TRACE(name);
        headless::scriptFileDialogAnswer({ outside::win::idOk, missing, { name }, 0 });
        press(*view, key, ZENTKeyEvent::modifierCtrl);
        const std::vector<outside::win::MessageBoxRecord> boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, missing + name + " could not be written.\nThe folder " + missing + " does not exist.");
        EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
        answer(name);
        press(*view, key, ZENTKeyEvent::modifierCtrl);
        EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
        EXPECT_FALSE(readText(exported(name)).empty());
    }
    headless::setMessageBoxRecording(wasRecording);
}

TEST_F(ZENTVQAScanControlExport, OnlyCtrlAloneAndAConfirmedChoiceWriteAFile)
{
    View* view = viewShowing({ 1, 2 });
    // Shift as well, a key held down, or no Ctrl: no dialog.
    answer("later.csv");
    press(*view, 'S', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    press(*view, 's', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierAutoRepeat);
    press(*view, 's', 0);
    press(*view, 'I', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierAutoRepeat);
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
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());

    // An empty A-scan asks for the file but writes none.
    m_source.m_samples.clear();
    drawAScan(*view);
    answer("empty.csv");
    press(*view, 's', ZENTKeyEvent::modifierCtrl);
    EXPECT_EQ(headless::takeFileDialogRecords().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(exported("empty.csv")));
}

TEST_F(ZENTVQAScanControlExport, TheMainWindowIsHiddenUnderTheRenderLockAndShownAgainAfterACancel)
{
    ZENTVQMainWindow window;
    window.setIsShown(true);
    View* view = viewShowing({ 1, 2 });
    view->setParent(&window);
    int dialogs = 0;
    bool shownDuringDialog = true;
    bool lockedDuringDialog = false;
    outside::win::setFileDialogHandler([&](const outside::win::FileDialogRequest&) {
        ++dialogs;
        shownDuringDialog = window.getIsShown();
        lockedDuringDialog = ZENTControlRR::getIsArbitratorLocked();
        return outside::win::FileDialogAnswer { outside::win::idCancel, drivePath("exports"), {}, 0 };
    });
    for (std::uint16_t key : { u's', u'i' }) {
        dialogs = 0;
        press(*view, key, ZENTKeyEvent::modifierCtrl);
        EXPECT_EQ(dialogs, 1) << char(key);
        EXPECT_FALSE(shownDuringDialog) << char(key);
        EXPECT_TRUE(lockedDuringDialog) << char(key);
        EXPECT_TRUE(window.getIsShown()) << char(key);
        EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked()) << char(key);
    }
    outside::win::setFileDialogHandler({});
    view->setParent(m_root.get());
    EXPECT_TRUE(std::filesystem::is_empty(nativePath("exports")));
}

TEST_F(ZENTVQAScanControlExport, ThePictureIsTheViewDrawnAtOnePixelPerSample)
{
    // A monitor wide enough for 2000 samples at one pixel each.
    openScreens(2048, 1536);
    std::vector<std::int16_t> samples(2000, 1024);
    View* view = viewShowing(samples, 400, 300);
    const View::SampleMapping screen = view->getSampleMapping(0);

    std::unique_ptr<ZENTRenderSurface> surface(view->drawExportSurface());
    ASSERT_NE(surface, nullptr);
    const std::int32_t lw = view->getLeftMargin();
    const std::int32_t tm = view->getVerticalMargin();
    const ZENTSize2 size(lw + 2000 + view->getRightMargin(), 1500 + 2 * tm);
    EXPECT_EQ(surface->getSize(), size);
    // The screen's record is as the last screen frame left it.
    EXPECT_EQ(view->getSampleMapping(0).screenSize, screen.screenSize);

    answer("picture.bmp");
    press(*view, 'i', ZENTKeyEvent::modifierCtrl);
    const std::vector<outside::win::FileDialogRecord> records = headless::takeFileDialogRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].request.title, "Save title");
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(exported("picture.bmp"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, size.getdX());
    EXPECT_EQ(image->height, size.getdY());
    // Half full scale is half-way up the 1500 rows, in the waveform's green.
    EXPECT_EQ(rgb(image->at(lw + 700, tm + 750)), 0x00FF00u);
    EXPECT_EQ(rgb(image->at(lw + 700, tm + 400)), 0u);
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());

    // A short A-scan still gives a picture 512 samples wide; cancelled, no file.
    m_source.m_samples.assign(100, 0);
    drawAScan(*view);
    std::unique_ptr<ZENTRenderSurface> small(view->drawExportSurface());
    EXPECT_EQ(small->getSize(), ZENTSize2(lw + 512 + view->getRightMargin(), 384 + 2 * tm));
    press(*view, 'i', ZENTKeyEvent::modifierCtrl);
    EXPECT_EQ(headless::takeFileDialogRecords().size(), 1u);
    EXPECT_EQ(std::distance(
                  std::filesystem::directory_iterator(nativePath("exports")), std::filesystem::directory_iterator()),
        1);
}

// The picture shows a one-sample echo as high as its value, whether the
// picture has fewer columns than the A-scan has samples (the monitor is
// narrower) or more (a short A-scan still gets 512), with the extrema
// envelope on or off.
TEST_F(ZENTVQAScanControlExport, APictureShowsAOneSampleEchoToItsValue)
{
    struct Case {
        std::uint32_t n;
        std::uint32_t at;
        bool extrema;
    };
    openScreens(1024, 768);
    View* view = viewShowing({ 0 });
    for (const Case c : { Case { 4000, 367, false }, Case { 4000, 1115, true }, Case { 300, 151, false } }) {
        SCOPED_TRACE(
            std::to_string(c.n) + " samples, echo at " + std::to_string(c.at) + (c.extrema ? ", extrema on" : ""));
        storeBool(View::extremaSetting, c.extrema);
        m_source.m_samples.assign(c.n, 100);
        m_source.m_samples[c.at] = 917; // 44.8 % of full scale
        drawAScan(*view);
        std::unique_ptr<ZENTRenderSurface> surface(view->drawExportSurface());
        ASSERT_NE(surface, nullptr);
        const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*surface);
        const std::int32_t w = std::clamp(std::int32_t(c.n), 512, 1024);
        const std::int32_t h = picture.height - 2 * view->getVerticalMargin();
        ASSERT_EQ(picture.width, view->getLeftMargin() + w + view->getRightMargin());
        const std::int32_t expected = view->getVerticalMargin() + h - View::pixelHeight(917, h);
        const std::int32_t column = view->getLeftMargin() + std::int32_t(std::int64_t(c.at) * w / c.n);
        EXPECT_NEAR(traceReach(picture, column - 1, column + 1, true), expected, 1);
    }
}

TEST_F(ZENTVQAScanControlExport, APictureThatCannotBeMadeIsLoggedAndThrownWithNoDialogAndNoLock)
{
    View* view = viewShowing({ 1, 2 });
    m_registry.add<ZENTRenderSurface, FailingSurface>();
    moveLastRowToFront("ZENTRenderSurface");
    const std::size_t start = readLog().size();
    EXPECT_ZENT_THROW(press(*view, 'i', ZENTKeyEvent::modifierCtrl), ZENTExceptionRenderSurfaceCreateFail);
    const std::string size = std::to_string(view->getLeftMargin() + 512 + view->getRightMargin()) + " x "
        + std::to_string(384 + 2 * view->getVerticalMargin());
    EXPECT_NE(readLog().substr(start).find("no " + size + " surface for the image export"), std::string::npos)
        << readLog().substr(start);
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    EXPECT_TRUE(std::filesystem::is_empty(nativePath("exports")));
}

} // namespace WINVQ_TEST_FILE
