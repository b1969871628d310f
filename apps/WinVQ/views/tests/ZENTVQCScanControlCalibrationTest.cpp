// The live value readout in place of the image, and the amplitude
// calibration that writes one "n, mean" line per recorded element.

#include "CScanViewTestSupport.h"

#include "ZENTKeyEvent.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestTimers.h"

#include "OutsidePath.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;

using Control = ::ZENTVQCScanControl;
using Posted = std::vector<std::pair<std::int32_t, double>>;

// Tests store how many elements a calibration records under this index; with 8 stored, the mode
// ends by itself after the eighth line.
constexpr std::int32_t elementsSetting = 9; // Shared.NumberArrayElementsAbsolute

// Fixture for the readout and calibration tests. The view only posts a change of the selected
// A-scan index, so a test has to play the other side and store it with commitPostedIndex() before
// the next draw can read another element.
class ZENTVQCScanControlCalibration : public CScanViewFixture {
protected:
    void SetUp() override
    {
        CScanViewFixture::SetUp();
        // With both states at 0 the view draws the text readout; an application state of 1 or 2
        // would bring the image back and leave nothing here to check.
        storeLong(Control::applicationStateSetting, 0);
        storeLong(Control::cScanStateSetting, 0);
        storeUnsigned(Control::aScanIndexSetting, 0);
        m_path = std::filesystem::path(outside::path::driveCFolder()) / "amplitude_calibration.txt";
        // remove_all copes with a missing path and also with a folder, which one test puts here in
        // place of the file.
        std::filesystem::remove_all(m_path);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(m_path);
        // The unit domain is static and outlives the test, so inches set by one test would
        // otherwise show up in the readouts of the next.
        ZENTVQSetting::setUnitDomain(0);
        CScanViewFixture::TearDown();
    }

    // One column; row v holds (v + 1) x 12.5 % (11 fraction bits).
    void fillElements(std::uint32_t rows)
    {
        // With 11 fraction bits 2048 stands for 1.0, so row 2 holds 3 x 256 = 768, and 768 / 2048
        // = 37.5 %. The selected A-scan index picks the row.
        m_source.fill(1, rows, 11, [](std::uint32_t, std::uint32_t v) { return std::int32_t((v + 1) * 256); });
    }

    // Call fillElements() and set any INI keys first: the tick fetches the C-scan, and the size of
    // the calibration mean is already fixed when this returns.
    Control* readyView()
    {
        Control* view = addCScanView();
        view->tick();
        handleRebuildMessages();
        pumpMessages();
        return view;
    }

    // Draws one frame synchronously. Each call adds at most one value to the means, so tests count
    // calls to know how full a mean is.
    static void draw(Control& view)
    {
        ZENTRenderSurface* surface = view.getRenderSurface();
        view.drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    }

    static void key(Control* view, std::uint16_t code, std::uint32_t modifiers = 0)
    {
        view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, code, modifiers, false));
    }

    // Switching on also posts index 0. Follow it with commitPostedIndex(), or the view goes on
    // reading the element selected before.
    static void switchCalibration(Control* view)
    {
        key(view, u'C', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    }

    // Binary mode keeps the "\r\n" endings as written. A missing file also gives an empty string,
    // so a test that needs to know that no file was made asks the file system instead.
    std::string fileText() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Commits the A-scan index the view posted last (as the negotiation
    // would); the posted A-scan indices.
    std::vector<std::uint32_t> commitPostedIndex()
    {
        // posted() hands over only what came since the last call, so posts of other settings are
        // dropped here as well. If several indices are waiting, the last one stays stored.
        std::vector<std::uint32_t> indices;
        for (const auto& [index, value] : posted()) {
            if (index == Control::aScanIndexSetting) {
                indices.push_back(std::uint32_t(value));
                storeUnsigned(Control::aScanIndexSetting, std::uint32_t(value));
            }
        }
        return indices;
    }

    std::filesystem::path m_path;
};

TEST_F(ZENTVQCScanControlCalibration, TheReadoutReplacesTheImageInTheLiveState)
{
    fillElements(4);
    Control* view = readyView();
    storeUnsigned(Control::aScanIndexSetting, 2);
    // A colour the view does not use, so black pixels afterwards can only come from the draw.
    view->getRenderSurface()->clear(0xFF445566u);
    draw(*view);
    EXPECT_FALSE(view->getIsImageDrawn());
    EXPECT_EQ(CScanViewFixture::utf8(view->getReadoutLine(0)), "Amplitude: 37.50%.");
    // The context was cleared black; no image was placed.
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
    EXPECT_EQ(picture.at(399, 299), 0xFF000000u);
    EXPECT_EQ(view->getCurrentImage(0).image, nullptr);
    // The mean runs over the last NumMeanCScanValues (4) values.
    storeUnsigned(Control::aScanIndexSetting, 0);
    // The mean now holds elements 2 and 0: (37.5 + 12.5) / 2 = 25. Selecting another element does
    // not restart it, and the divisor is the number of values held, not the capacity of 4.
    draw(*view);
    EXPECT_EQ(CScanViewFixture::utf8(view->getReadoutLine(0)), "Amplitude: 25.00%.");
}

TEST_F(ZENTVQCScanControlCalibration, ANewParameterRestartsTheMeanAndTimeOfFlightShowsInches)
{
    fillElements(4);
    Control* view = readyView();
    draw(*view);
    ASSERT_EQ(view->getReadoutMean().getCount(), 1u);
    storeUnsigned(Control::metricViewSetting, 1);
    draw(*view);
    EXPECT_EQ(view->getReadoutMean().getCount(), 1u);
    // Element 0 holds 0.125 x 1000 mm.
    EXPECT_EQ(CScanViewFixture::utf8(view->getReadoutLine(0)), "Time of flight: 125.00mm.");
    // The gate changes together with the unit because values already in the mean keep their old
    // unit: 125 mm averaged with 4.92 in would give about 64.96.
    ZENTVQSetting::setUnitDomain(1);
    storeUnsigned(Control::gateIndexViewSetting, 3); // a new parameter: a new mean
    draw(*view);
    EXPECT_NEAR(view->getReadoutMean().getMean(), 125.0 / 25.4, 1e-4);
    EXPECT_EQ(CScanViewFixture::utf8(view->getReadoutLine(0)), "Time of flight: 4.92in.");
}

TEST_F(ZENTVQCScanControlCalibration, AnElementBeyondTheImageShowsNoValue)
{
    fillElements(4);
    Control* view = readyView();
    // Only rows 0 to 3 exist. The line keeps its unit but has no number, and nothing enters the
    // mean.
    storeUnsigned(Control::aScanIndexSetting, 9);
    draw(*view);
    EXPECT_EQ(CScanViewFixture::utf8(view->getReadoutLine(0)), "Amplitude: %.");
    EXPECT_EQ(view->getReadoutMean().getCount(), 0u);
}

TEST_F(ZENTVQCScanControlCalibration, OnTheSecondDisplayTheContextIsOnlyCleared)
{
    // The second display's pitch is the one the other two-display tests
    // use: the views keep the first pitches they see for the process.
    openScreens(1024, 768, 0.5);
    fillElements(4);
    Control* view = readyView();
    std::unique_ptr<ZENTRenderSurface> second = makeSurface(
        ZENTRenderSurface::domainSecondOffscreen, ZENTSize2(200, 100), ZENTRenderSurface::placementSystem);
    // Without this check a surface on the first display would take the ordinary readout path and
    // the test would say nothing about the second.
    ASSERT_TRUE(second->getIsOnSecondAdapter());
    second->clear(0xFF445566u);
    view->drawLiveReadout(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(200, 100)), second.get());
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*second);
    for (std::uint32_t pixel : picture.pixels) {
        ASSERT_EQ(pixel, 0xFF000000u);
    }
    EXPECT_EQ(view->getReadoutMean().getCount(), 0u);
}

TEST_F(ZENTVQCScanControlCalibration, OneDrawingAfterSpaceWritesTheLineAndTheFirstLineStartsTheFile)
{
    fillElements(4);
    storeUnsigned(elementsSetting, 4);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // view opens the file. The first record must replace it, while the second appends.
    std::ofstream(m_path) << "left from before\r\n";
    Control* view = readyView();
    // Switched on while element 2 is selected: element 0 is selected and
    // the first line is numbered 1.
    storeUnsigned(Control::aScanIndexSetting, 2);
    switchCalibration(view);
    EXPECT_EQ(commitPostedIndex(), (std::vector<std::uint32_t> { 0 }));
    draw(*view);
    EXPECT_EQ(CScanViewFixture::utf8(view->getReadoutLine(1)), "Calibration: press space to record element 1.");
    // Space only requests a record; the value is taken and the line written by the next draw.
    key(view, ZENTKeyEvent::keySpace);
    draw(*view); // NumCalAmpNumValues is 1: full at once
    EXPECT_EQ(fileText(), "1, 12.50\r\n");
    // Storing the posted 1 matters for the second line: without it the next record would read
    // element 0 again and give 12.50.
    EXPECT_EQ(commitPostedIndex(), (std::vector<std::uint32_t> { 1 }));
    EXPECT_EQ(view->getCalibrationElement(), 1u);
    EXPECT_FALSE(view->getIsRecordRequested());
    key(view, ZENTKeyEvent::keySpace);
    draw(*view);
    EXPECT_EQ(fileText(), "1, 12.50\r\n2, 25.00\r\n");
}

TEST_F(ZENTVQCScanControlCalibration, FourRowsOfEightElementsMoveTheIndexThreeTimesAndEndAfterTheEighth)
{
    fillElements(4);
    storeUnsigned(elementsSetting, 8);
    Control* view = readyView();
    switchCalibration(view);
    // Takes away the index 0 posted by the switch, so that moves holds only what recording posts.
    commitPostedIndex();
    std::vector<std::uint32_t> moves;
    for (int record = 1; record <= 8; ++record) {
        ASSERT_TRUE(view->getIsCalibrating()) << record;
        key(view, ZENTKeyEvent::keySpace);
        draw(*view);
        const std::vector<std::uint32_t> indices = commitPostedIndex();
        moves.insert(moves.end(), indices.begin(), indices.end());
    }
    // The index stops at the last row while the record number runs on, so records 4 to 8 post no
    // move.
    EXPECT_EQ(moves, (std::vector<std::uint32_t> { 1, 2, 3 }));
    EXPECT_FALSE(view->getIsCalibrating());
    // Records 4 to 8 read element 3 (the last row).
    EXPECT_EQ(
        fileText(), "1, 12.50\r\n2, 25.00\r\n3, 37.50\r\n4, 50.00\r\n5, 50.00\r\n6, 50.00\r\n7, 50.00\r\n8, 50.00\r\n");
}

TEST_F(ZENTVQCScanControlCalibration, SpaceTwiceBeforeTheMeanIsFullRestartsIt)
{
    setINI("CScan", "NumCalAmpNumValues", "3");
    fillElements(2);
    storeUnsigned(elementsSetting, 2);
    Control* view = readyView();
    ASSERT_EQ(view->getCalibrationMean().getSize(), 3u);
    switchCalibration(view);
    commitPostedIndex();
    key(view, ZENTKeyEvent::keySpace);
    draw(*view);
    draw(*view);
    EXPECT_EQ(CScanViewFixture::utf8(view->getReadoutLine(1)), "Calibration: recording element 1.");
    // Two of three values are in. Had this press not restarted the mean, the next draw would
    // complete it and write the file.
    key(view, ZENTKeyEvent::keySpace);
    draw(*view);
    draw(*view);
    // Four draws since the first press but only two since the second, so the line is still one
    // value short.
    EXPECT_FALSE(std::filesystem::exists(m_path));
    draw(*view);
    EXPECT_EQ(fileText(), "1, 12.50\r\n");
}

TEST_F(ZENTVQCScanControlCalibration, AnUnwritableFileEndsTheModeWithOneLogLine)
{
    fillElements(4);
    storeUnsigned(elementsSetting, 4);
    // A folder where the file should be: no open for writing succeeds, not
    // even for root.
    std::filesystem::create_directories(m_path);
    Control* view = readyView();
    switchCalibration(view);
    commitPostedIndex();
    key(view, ZENTKeyEvent::keySpace);
    ZENTLogEntryCapture capture;
    draw(*view);
    // A second draw shows that the failure has ended the mode: it adds no further log line.
    draw(*view);
    EXPECT_FALSE(view->getIsCalibrating());
    EXPECT_EQ(view->getCalibrationElement(), 0u);
    ASSERT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
    EXPECT_NE(ZENTLogEntryCapture::entries()[0].second.find(u"amplitude calibration ended"), std::u16string::npos);
    // The message box waits for the user-interface thread's timer.
    const bool wasRecording = outside::win::headless::setMessageBoxRecording(true);
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    EXPECT_GE(WinVQTest::tickTimers(), 1u);
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    // Recording is a process-wide switch, so the earlier value goes back before the assertions
    // that could leave the test.
    outside::win::headless::setMessageBoxRecording(wasRecording);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("amplitude_calibration.txt"), std::string::npos) << boxes[0].text;
    // The failed record must not move the selection on.
    EXPECT_TRUE(commitPostedIndex().empty());
}

} // namespace

} // namespace WINVQ_TEST_FILE
