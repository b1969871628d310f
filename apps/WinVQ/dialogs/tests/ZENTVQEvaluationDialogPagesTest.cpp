// Pages 1 to 3 of the evaluation dialog over the real Evaluation state, the
// real negotiator and entry lists and the headless screen: page 1's zoom
// view (its side by the screen height) and histogram view on the sphere's
// mediator only while the page is shown, the threshold dials shared by
// pages 2 and 3 with their steps, the detection page's limits, and the
// drawing modes ended before a page's controls exist.
#include "EvaluationDialogTestSupport.h"

#include "ZENTVQDefectPrimitiveHistogramControl.h"
#include "ZENTVQEvaluationZoomImageScanControl.h"

#include <gtest/gtest.h>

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
