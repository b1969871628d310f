// Pages 1 to 3 of the evaluation dialog over the real Evaluation state, the
// real negotiator and entry lists and the headless screen: page 1's zoom
// view (its side by the screen height) and histogram view on the sphere's
// mediator only while the page is shown, the threshold dials shared by
// pages 2 and 3 with their steps, the detection page's limits, and the
// drawing modes ended before a page's controls exist.
#include "EvaluationDialogTestSupport.h"

#include "ZENTCScan.h"
#include "ZENTKeyEvent.h"
#include "ZENTMutex.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQDefectPrimitiveHistogramControl.h"
#include "ZENTVQEvaluationZoomImageScanControl.h"
#include "ZENTVQUserINIFile.h"
#include "ZENTVQZoomImageScanControlParameters.h"

#include "BmpCodec.h"
#include "OutsidePath.h"
#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace EvaluationDialogTest;

using ZENTVQEvaluationDialogPages = EvaluationDialogFixture;

constexpr std::int32_t zoomSideSetting = ZENTVQEvaluationZoomImageScanControl::evaluationSideLengthSetting;

// The threshold dials and mask selectors of pages 2 and 3, in order.
const std::vector<std::int32_t> thresholdControls
    = { Dialog::referenceAmplitudeIndex, Dialog::deltaAmplitudeIndex, Dialog::referenceTimeOfFlightIndex,
          Dialog::deltaTimeOfFlightIndex, Dialog::maskStatusIndex, Dialog::maskColourIndex };

TEST_F(ZENTVQEvaluationDialogPages, TheZoomViewSideFollowsTheScreenHeight)
{
    EXPECT_EQ(Dialog::getZoomViewSide(768), 105);
    EXPECT_EQ(Dialog::getZoomViewSide(1024), 140);
    Dialog& dialog = open();
    ASSERT_TRUE(showPage(1));
    ASSERT_NE(dialog.getZoomView(), nullptr);
    EXPECT_NEAR(dialog.getZoomView()->getSize().getdX(), 105, 1);
    EXPECT_NEAR(dialog.getZoomView()->getSize().getdY(), 105, 1);
    ASSERT_NE(dialog.getHistogramView(), nullptr);
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(dialog.getHistogramView()->getSize()).getdX(), Dialog::histogramWidth, 64);
}

TEST_F(ZENTVQEvaluationDialogPages, TheZoomViewOnATallerScreenIsLarger)
{
    useScreen(1280, 1024);
    Dialog& dialog = open();
    ASSERT_TRUE(showPage(1));
    ASSERT_NE(dialog.getZoomView(), nullptr);
    EXPECT_NEAR(dialog.getZoomView()->getSize().getdX(), 140, 1);
    EXPECT_NEAR(dialog.getZoomView()->getSize().getdY(), 140, 1);
}

TEST_F(ZENTVQEvaluationDialogPages, PageOneShowsTheViewsAndTheShapesDescription)
{
    Dialog& dialog = open();
    EXPECT_EQ(dialog.getZoomView(), nullptr);
    EXPECT_EQ(dialog.getHistogramView(), nullptr);
    ASSERT_TRUE(showPage(1));
    ASSERT_NE(suggester(Dialog::verboseStringIndex), nullptr);
    EXPECT_EQ(utf8(control(Dialog::verboseStringIndex)->getTitle()), "Defect information");
    // In creation order: the zoom view, the description, the histogram.
    std::vector<ZENTGizmo*> order;
    for (std::uint32_t i = 0; i < dialog.getNumberOfChildren(); ++i) {
        ZENTGizmo* child = dialog.getChild(i);
        if (child == dialog.getZoomView() || child == dialog.getHistogramView()
            || child == dialog.findWidget(Dialog::verboseStringIndex)) {
            order.push_back(child);
        }
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], dialog.getZoomView());
    EXPECT_EQ(order[2], dialog.getHistogramView());
    EXPECT_LT(at(order[0]).getX(), at(order[1]).getX());
    EXPECT_LT(at(order[1]).getX(), at(order[2]).getX());
    EXPECT_TRUE(dialog.getZoomView()->getIsVisible());
}

// Page 1's zoom view wired as in the program: a record committed through
// the Evaluation state (as the instance sphere mirrors the C-scan sphere's)
// is drawn; the record's image then goes, as the C-scan sphere's may, and
// Ctrl+I writes a bitmap of the view's own pixels under the name given in
// the file selector.
TEST_F(ZENTVQEvaluationDialogPages, CtrlIOnTheZoomViewWritesABitmapOfItsPixels)
{
    Dialog& dialog = open();
    ASSERT_TRUE(showPage(1));
    ZENTVQEvaluationZoomImageScanControl* zoom = dialog.getZoomView();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->getColourLUT(), nullptr);

    ZENTVQBoundedColourLUT table;
    for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
        table.setColour(k, 0xFF000000u | (k * 0x00010307u & 0x00FFFFFFu));
    }
    table.buildEntries();
    const auto sampleAt = [](std::uint32_t u, std::uint32_t v) { return std::int32_t(1 + u + 16 * v); };
    auto image = std::make_unique<ZENTCScan>(16, 8, ZENTCScanParameter());
    image->setNumberOfUSamples(16);
    image->setNumberOfVSamples(8);
    for (std::uint32_t v = 0; v < 8; ++v) {
        for (std::uint32_t u = 0; u < 16; ++u) {
            image->setSample(u, v, sampleAt(u, v));
        }
    }
    const std::unique_ptr<ZENTMutex> mutex(createFromClassFactory<ZENTMutex>(globalClassFactory));
    ZENTVQZoomImageScanControlParameters record;
    record.mutex = mutex.get();
    record.image = image.get();
    record.colourLUT = &table;
    record.focusSample = ZENTPoint2(5, 4);
    record.pitchU = ZENTVQSetting(instance, 0, 8, 1.0);
    record.pitchV = ZENTVQSetting(instance, 0, 8, 1.0);
    ASSERT_TRUE(commitPlain(zoomSideSetting, 2));
    ASSERT_TRUE(
        commit(ZENTVQSetting(instance, ZENTVQEvaluationZoomImageScanControl::evaluationParametersSetting, 1, &record)));
    commit(ZENTVQSetting(instance, ZENTVQEvaluationZoomImageScanControl::evaluationParametersSetting, 1,
        static_cast<ZENTVQZoomImageScanControlParameters*>(nullptr)));
    image.reset();

    const std::string folder = WinVQTest::testRoot() + "/zoom-exports";
    std::filesystem::create_directories(folder);
    // The file selector keeps its folders in the user's INI file.
    releaseUserINIFile();
    getUserINIFile()->setFileName(ZENTString(outside::path::toDriveForm(folder + "/WinVQUser.ini").c_str()));
    ZENTVQSystemINIFile::getInstance()->setString(
        ZENTString("EnglishWindowNamesText"), ZENTString("FileToSave"), ZENTString("Save title"));
    const std::string shownPath = folder + "/shown.bmp";
    zoom->getRenderSurface()->saveBitmap(ZENTString(outside::path::toDriveForm(shownPath).c_str()));
    outside::win::setFileDialogHandler([&folder](const outside::win::FileDialogRequest&) {
        return outside::win::FileDialogAnswer { outside::win::idOk, outside::path::toDriveForm(folder), { "zoom.bmp" },
            0 };
    });
    zoom->keyDown(ZENTKeyEvent(zoom, ZENTKeyEvent::kindDown, u'I', ZENTKeyEvent::modifierCtrl, false));
    outside::win::setFileDialogHandler({});
    releaseUserINIFile();

    const std::optional<outside::bmp::Image> shown = outside::bmp::readFile(shownPath);
    const std::optional<outside::bmp::Image> written = outside::bmp::readFile(folder + "/zoom.bmp");
    ASSERT_TRUE(shown.has_value());
    ASSERT_TRUE(written.has_value());
    const std::int32_t side = zoom->getSize().getdX();
    EXPECT_EQ(written->width, side);
    EXPECT_EQ(written->height, zoom->getSize().getdY());
    EXPECT_TRUE(written->pixels == shown->pixels);
    // A 5 x 5 window round sample (5, 4): its first block is sample (3, 2).
    EXPECT_EQ(written->at(side / 10, side / 10) & 0xFFFFFFu, table.getColourForValue(sampleAt(3, 2)) & 0xFFFFFFu);
}

TEST_F(ZENTVQEvaluationDialogPages, TheViewsFollowTheMediatorOnlyWhilePageOneIsShown)
{
    Dialog& dialog = open();
    ASSERT_TRUE(showPage(1));
    ZENTVQEvaluationZoomImageScanControl* zoom = dialog.getZoomView();
    ASSERT_NE(zoom, nullptr);
    // Registered: the zoom view takes the committed side length.
    ASSERT_TRUE(commitPlain(zoomSideSetting, 7));
    EXPECT_EQ(zoom->getSideSampleLength(), 7u);
    // Leaving the page deletes the views; commits after it reach neither
    // (a stale recipient would be a use after free).
    ASSERT_TRUE(showPage(2));
    EXPECT_EQ(dialog.getZoomView(), nullptr);
    EXPECT_EQ(dialog.getHistogramView(), nullptr);
    ASSERT_TRUE(commitPlain(zoomSideSetting, 9));
    ASSERT_TRUE(commit(ZENTVQSetting(instance, ZENTVQDefectPrimitiveHistogramControl::parametersSettingIndex, 1,
        static_cast<ZENTVQDefectPrimitiveHistogramParameters*>(nullptr))));
    // Back on page 1, new views, registered again.
    ASSERT_TRUE(showPage(1));
    ASSERT_NE(dialog.getZoomView(), nullptr);
    ASSERT_TRUE(commitPlain(zoomSideSetting, 4));
    EXPECT_EQ(dialog.getZoomView()->getSideSampleLength(), 4u);
    // Destroying the dialog on page 1 takes them off as well.
    close();
    ASSERT_TRUE(commitPlain(zoomSideSetting, 5));
}

TEST_F(ZENTVQEvaluationDialogPages, DrawModeEndsBeforeAnyControlOfThePageExists)
{
    Dialog& dialog = open();
    ASSERT_TRUE(commitSigned(Dialog::applicationStateIndex, 1));
    std::vector<std::uint32_t> controlsAtCommit;
    CommitWatcher watcher(Dialog::drawingEnabledIndex, [&](const ZENTVQSetting& setting) {
        if (!setting.getBool()) {
            controlsAtCommit.push_back(dialog.getNumberOfControls());
        }
    });
    m_negotiator->addRecipient(&watcher);
    for (std::uint32_t page : { 2u, 3u }) {
        ASSERT_TRUE(showPage(0));
        ASSERT_TRUE(commitBool(Dialog::drawingEnabledIndex, true));
        controlsAtCommit.clear();
        ASSERT_TRUE(showPage(page));
        ASSERT_FALSE(controlsAtCommit.empty()) << page;
        // Only the side tabs.
        EXPECT_EQ(controlsAtCommit.front(), 1u) << page;
        EXPECT_FALSE(stored(Dialog::drawingEnabledIndex).getBool());
    }
    m_negotiator->removeRecipient(&watcher);
}

TEST_F(ZENTVQEvaluationDialogPages, PagesTwoAndThreeShareTheThresholdControls)
{
    Dialog& dialog = open();
    ASSERT_TRUE(showPage(2));
    EXPECT_EQ(bindingsIn(Dialog::referenceAmplitudeIndex, Dialog::maskColourIndex + 1), thresholdControls);
    EXPECT_NE(suggester(Dialog::thresholdAnnotationStringIndex), nullptr);
    EXPECT_NE(suggester(Dialog::snrMultiplierIndex), nullptr);
    EXPECT_EQ(utf8(control(Dialog::thresholdAnnotationStringIndex)->getTitle()), "Threshold information");
    auto* mask = dynamic_cast<ZENTVQRadioButtonsSuggester*>(suggester(Dialog::maskStatusIndex));
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->getNumberOfOptions(), 3u);
    EXPECT_EQ(utf8(mask->getOption(2)->getTitle()), "None");

    // One step up on page 3 is the same setting on page 2.
    ASSERT_TRUE(showPage(3));
    EXPECT_EQ(bindingsIn(Dialog::referenceAmplitudeIndex, Dialog::maskColourIndex + 1), thresholdControls);
    const double before = stored(Dialog::referenceTimeOfFlightIndex).getDouble();
    auto* dial = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(Dialog::referenceTimeOfFlightIndex));
    ASSERT_NE(dial, nullptr);
    dial->step(true, 1);
    const double after = stored(Dialog::referenceTimeOfFlightIndex).getDouble();
    EXPECT_NEAR(after - before, 0.01, 1e-9);
    // Page 2's dial is bound to the same setting and shows it.
    ASSERT_TRUE(showPage(2));
    auto* shown = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(Dialog::referenceTimeOfFlightIndex));
    ASSERT_NE(shown, nullptr);
    shown->step(false, 1);
    EXPECT_NEAR(stored(Dialog::referenceTimeOfFlightIndex).getDouble(), before, 1e-9);
    (void)dialog;
}

TEST_F(ZENTVQEvaluationDialogPages, TheThresholdDialsStepByHundredthsAndTheTolerancesByThousandths)
{
    open();
    ASSERT_TRUE(showPage(2));
    struct Case {
        std::int32_t index;
        std::int32_t unit;
        double step;
        std::int32_t decimals;
    };
    const Case cases[]
        = { { Dialog::referenceAmplitudeIndex, 20, 0.01, 2 }, { Dialog::deltaAmplitudeIndex, 10, 0.001, 3 },
              { Dialog::referenceTimeOfFlightIndex, 8, 0.01, 2 }, { Dialog::deltaTimeOfFlightIndex, 8, 0.001, 3 } };
    for (const Case& c : cases) {
        ZENTVQStateGUISuggester* dial = suggester(c.index);
        ASSERT_NE(dial, nullptr) << c.index;
        EXPECT_EQ(dial->getUnit(), c.unit) << c.index;
        EXPECT_DOUBLE_EQ(dial->getStep().getDouble(), c.step) << c.index;
        EXPECT_EQ(dial->getDecimals(), c.decimals) << c.index;
    }
}

TEST_F(ZENTVQEvaluationDialogPages, AllRectanglesDisableTheirLimitsButNotTheMinimumLength)
{
    open();
    ASSERT_TRUE(showPage(3));
    for (std::int32_t index :
        { Dialog::saveCSVIndex, Dialog::generateMinDefectRectsIndex, Dialog::generateAllDefectRectsIndex,
            Dialog::defectSepScalarIndex, Dialog::defectAreaThresholdIndex, Dialog::activeAreaStatsStringIndex }) {
        EXPECT_NE(suggester(index), nullptr) << index;
    }
    EXPECT_EQ(utf8(control(Dialog::maxDefectAreaIndex)->getTitle()), "Max. area");
    EXPECT_EQ(suggester(Dialog::maxDefectAreaIndex)->getUnit(), 43);
    ASSERT_TRUE(commitBool(Dialog::generateAllDefectRectsIndex, true));
    EXPECT_FALSE(enabled(Dialog::maxDefectAreaIndex));
    EXPECT_FALSE(enabled(Dialog::maxDefectLengthIndex));
    EXPECT_TRUE(enabled(Dialog::minDefectLengthIndex));
    ASSERT_TRUE(commitBool(Dialog::generateAllDefectRectsIndex, false));
    EXPECT_TRUE(enabled(Dialog::maxDefectAreaIndex));
    EXPECT_TRUE(enabled(Dialog::maxDefectLengthIndex));
    EXPECT_TRUE(enabled(Dialog::minDefectLengthIndex));
}

} // namespace

} // namespace WINVQ_TEST_FILE
