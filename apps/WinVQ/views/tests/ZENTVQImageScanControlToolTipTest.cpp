// The image view's cursor tool tip: when it shows and how it fades in and
// out on the test stop-watch, its texts, and where it is placed.
#include "ImageOverlayTestSupport.h"

#include "ZENTMouseEvent.h"

#include <cmath>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

constexpr std::int32_t percent = 20;
constexpr std::int32_t mm = 8;
constexpr std::int32_t inches = 41;
const ZENTSize2 viewSize(400, 240);
// The image at 10 pixels per sample.
const ZENTPoint2 imageCorner(40, 60);
const ZENTSize2 imageSize(160, 80);

class ZENTVQImageScanControlToolTip : public ImageOverlayFixture {
protected:
    // A drawn view with the test image recorded at 10 pixels per sample on
    // its surface.
    TestImageView* setUpView(bool floating)
    {
        TestImageView* view = addTabledView(viewSize);
        view->m_floating = floating;
        view->m_focus = ZENTPoint2(3, 2);
        m_surface = surfaceOf(viewSize);
        record(*view, m_surface, imageCorner, imageSize);
        return view;
    }

    // The tool tip's texts of one overlay pass (the only clipped texts).
    std::vector<DrawnText> toolTipsOfPass(TestImageView& view)
    {
        takeTexts();
        overlay(view, m_surface);
        std::vector<DrawnText> tips;
        for (const DrawnText& text : takeTexts()) {
            if (text.clipped) {
                tips.push_back(text);
            }
        }
        return tips;
    }

    ZENTRenderSurface* m_surface = nullptr;
};

TEST_F(ZENTVQImageScanControlToolTip, FloatingWaitsFor400MsOfRestThenFadesInOver400Ms)
{
    TestImageView* view = setUpView(true);
    setClockMs(1000);
    view->mouseMoved(ZENTMouseEvent(view, 0, 0, 0, ZENTPoint2(70, 80), 0, false));
    view->setIsMouseOverImage(true);
    struct Case {
        std::int64_t ms;
        int alpha; // -1: nothing drawn
    };
    for (const Case& c : { Case { 1000, -1 }, Case { 1400, -1 }, Case { 1401, 0 }, Case { 1600, 127 },
             Case { 1800, 255 }, Case { 2500, 255 } }) {
        setClockMs(c.ms);
        const std::vector<DrawnText> tips = toolTipsOfPass(*view);
        if (c.alpha < 0) {
            EXPECT_TRUE(tips.empty()) << c.ms;
            EXPECT_FALSE(::ZENTVQImageScanControl::getIsToolTipShown()) << c.ms;
            continue;
        }
        ASSERT_EQ(tips.size(), 1u) << c.ms;
        EXPECT_EQ(tips[0].alpha, std::uint32_t(c.alpha)) << c.ms;
        // Floating: the tool-tip font and palette colour, blended.
        EXPECT_EQ(tips[0].font, view->getToolTipFont());
        EXPECT_TRUE(tips[0].background);
        EXPECT_TRUE(tips[0].blend);
        EXPECT_EQ(tips[0].boxColour, ::ZENTVQImageScanControl::toolTipPalette[0]);
    }
    // The cursor position became the focus sample's screen position.
    EXPECT_EQ(view->getCursorPosition(), ZENTPoint2(40 + 30, 60 + 20));

    // Another palette entry.
    view->setToolTipColourIndex(3);
    const std::vector<DrawnText> tips = toolTipsOfPass(*view);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].boxColour, 0xFF0000C0u);
}

TEST_F(ZENTVQImageScanControlToolTip, DockedShowsAtOnceAtTheViewsCornerAndFadesInOver400Ms)
{
    TestImageView* view = setUpView(false);
    setClockMs(5000);
    view->setIsMouseOverImage(true);
    for (const auto& [ms, alpha] : { std::pair { 5000, 0 }, std::pair { 5200, 127 }, std::pair { 5400, 255 } }) {
        setClockMs(ms);
        const std::vector<DrawnText> tips = toolTipsOfPass(*view);
        ASSERT_EQ(tips.size(), 1u) << ms;
        EXPECT_EQ(tips[0].alpha, std::uint32_t(alpha)) << ms;
        EXPECT_EQ(tips[0].point, ZENTPoint2(imageCorner.getX(), 0));
        EXPECT_EQ(tips[0].justification, 0u);
        // Docked: the view's font, an opaque black box, not blended.
        EXPECT_EQ(tips[0].font, view->getFont(0));
        EXPECT_EQ(tips[0].boxColour, 0xFF000000u);
        EXPECT_FALSE(tips[0].blend);
        // One line.
        EXPECT_EQ(tips[0].text.find('\n'), std::string::npos) << tips[0].text;
    }

    // Off the image, no tool tip is shown.
    view->setIsMouseOverImage(false);
    TestImageView::setIsToolTipShownFlag(false);
    EXPECT_TRUE(toolTipsOfPass(*view).empty());
}

TEST_F(ZENTVQImageScanControlToolTip, AViewMadeAfterOneWentAwayUnderThePointerShowsNoTip)
{
    // The pointer rests on the image of a view that is then closed with a
    // key: it never leaves that image.
    TestImageView* gone = setUpView(false);
    setClockMs(5000);
    gone->setIsMouseOverImage(true);
    ASSERT_EQ(toolTipsOfPass(*gone).size(), 1u);
    for (const bool fading : { false, true }) {
        TestImageView::setIsMouseOverImageFlag(true);
        TestImageView::setIsToolTipFadingFlag(fading);
        TestImageView* made = setUpView(false);
        setClockMs(5400);
        EXPECT_TRUE(toolTipsOfPass(*made).empty()) << fading;
        EXPECT_FALSE(::ZENTVQImageScanControl::getIsMouseOverImage()) << fading;
        // The first move onto its image shows the tip again.
        made->setIsMouseOverImage(true);
        EXPECT_EQ(toolTipsOfPass(*made).size(), 1u) << fading;
    }
}

TEST_F(ZENTVQImageScanControlToolTip, ThePointerLeavingTheViewsWindowTakesTheTipAway)
{
    TestImageView* view = setUpView(false);
    setClockMs(5000);
    view->setIsMouseOverImage(true);
    ASSERT_EQ(toolTipsOfPass(*view).size(), 1u);
    view->mouseLeft();
    EXPECT_FALSE(::ZENTVQImageScanControl::getIsMouseOverImage());
    EXPECT_FALSE(::ZENTVQImageScanControl::getIsToolTipShown());
    EXPECT_TRUE(toolTipsOfPass(*view).empty());
}

TEST_F(ZENTVQImageScanControlToolTip, HidingFadesOutOver10MsThenNeedsAnotherHover)
{
    TestImageView* view = setUpView(true);
    setClockMs(0);
    view->mouseMoved(ZENTMouseEvent(view, 0, 0, 0, ZENTPoint2(70, 80), 0, false));
    view->setIsMouseOverImage(true);
    setClockMs(900);
    ASSERT_EQ(toolTipsOfPass(*view).size(), 1u);

    // The pointer leaves the image.
    ::ZENTVQImageScanControl::setIsToolTipShown(false);
    view->setIsMouseOverImage(false);
    EXPECT_TRUE(::ZENTVQImageScanControl::getIsToolTipFading());
    setClockMs(905);
    std::vector<DrawnText> tips = toolTipsOfPass(*view);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].alpha, 127u);
    // Past 10 ms: drawn once more, transparent, and the flags fall.
    setClockMs(911);
    tips = toolTipsOfPass(*view);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].alpha, 0u);
    EXPECT_FALSE(::ZENTVQImageScanControl::getIsToolTipFading());
    EXPECT_FALSE(::ZENTVQImageScanControl::getIsToolTipShown());
    EXPECT_EQ(::ZENTVQImageScanControl::getHoverElapsed(), 0);
    EXPECT_TRUE(toolTipsOfPass(*view).empty());

    // Back over the image: another 400 ms of rest first.
    view->setIsMouseOverImage(true);
    setClockMs(1311);
    EXPECT_TRUE(toolTipsOfPass(*view).empty());
    setClockMs(1312);
    EXPECT_EQ(toolTipsOfPass(*view).size(), 1u);
}

TEST_F(ZENTVQImageScanControlToolTip, TextsOfEachKindOfValue)
{
    const ZENTString mmName = ZENTVQSetting::getUnitName(mm);
    const ZENTString inName = ZENTVQSetting::getUnitName(inches);
    ASSERT_EQ(textOf(mmName), "mm");
    ASSERT_EQ(textOf(inName), "in");
    const auto amplitude = [](double value) {
        ZENTVQImageScanSampleValue v;
        v.metric = ZENTVQImageScanSampleValue::metricAmplitude;
        v.value = value;
        return v;
    };
    ZENTVQImageScanSampleValue timeOfFlight;
    timeOfFlight.metric = ZENTVQImageScanSampleValue::metricTimeOfFlight;
    timeOfFlight.value = 25.4;
    const ZENTVQImageScanSampleValue none;
    struct Case {
        ZENTVQImageScanSampleValue value;
        double reference;
        std::int32_t unit;
        bool floating;
        const char* text;
    };
    for (const Case& c : {
             Case { amplitude(40.0), 80.0, mm, true, "40.00%. -6.02dB.\n(3.50mm, 2.50mm). " },
             Case { amplitude(40.0), 80.0, mm, false, "40.00%. -6.02dB. (3.50mm, 2.50mm). " },
             Case { amplitude(0.0), 80.0, mm, true, "0.00%.\n(3.50mm, 2.50mm). " },
             Case { amplitude(0.0), 80.0, mm, false, "0.00%. (3.50mm, 2.50mm). " },
             // No reference: no dB figure rather than a division by zero.
             Case { amplitude(40.0), 0.0, mm, true, "40.00%.\n(3.50mm, 2.50mm). " },
             Case { timeOfFlight, 80.0, mm, true, "25.40mm.\n(3.50mm, 2.50mm). " },
             Case { timeOfFlight, 80.0, inches, false, "1.000in. (3.500in, 2.500in). " },
             Case { none, 80.0, mm, true, "(3.50mm, 2.50mm). " },
         }) {
        EXPECT_EQ(
            textOf(::ZENTVQImageScanControl::formatToolTipText(c.value, c.reference, 3.5, 2.5, c.unit, c.floating)),
            c.text);
    }
}

TEST_F(ZENTVQImageScanControlToolTip, TheDrawnTextReadsTheFocusValueReferenceAndPosition)
{
    TestImageView* view = setUpView(false);
    // The reference from a percent setting of the view's state, the cells 1 mm.
    view->m_referenceIndex = maskReferenceAmplitude;
    m_rig->store(ZENTVQSetting(instance, maskReferenceAmplitude, percent, 80.0));
    ZENTVQImageScanSampleValue value;
    value.metric = ZENTVQImageScanSampleValue::metricAmplitude;
    value.value = 40.0;
    view->m_value = value;
    view->setIsMouseOverImage(true);
    std::vector<DrawnText> tips = toolTipsOfPass(*view);
    ASSERT_EQ(tips.size(), 1u);
    // The middle of cell (3, 2).
    EXPECT_EQ(tips[0].text, "40.00%. -6.02dB. (3.50mm, 2.50mm). ");

    // Counted from the origin the space bar set.
    ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(1, 1));
    tips = toolTipsOfPass(*view);
    ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].text, "40.00%. -6.02dB. (2.50mm, 1.50mm). ");

    // Imperial: a time of flight of 25.4 mm and positions in inches.
    ZENTVQSetting::setUnitDomain(1);
    value.metric = ZENTVQImageScanSampleValue::metricTimeOfFlight;
    value.value = 25.4;
    view->m_value = value;
    tips = toolTipsOfPass(*view);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].text, "1.000in. (0.138in, 0.098in). ");
}

TEST_F(ZENTVQImageScanControlToolTip, NoDataSizeDrawsNoToolTip)
{
    TestImageView* view = setUpView(false);
    record(*view, m_surface, imageCorner, imageSize, ZENTSize2(0, 8));
    view->setIsMouseOverImage(true);
    EXPECT_TRUE(toolTipsOfPass(*view).empty());
    EXPECT_FALSE(::ZENTVQImageScanControl::getIsToolTipShown());
}

TEST_F(ZENTVQImageScanControlToolTip, AFloatingTipNearTheRightEdgeIsRightJustifiedThenCentredThenLeft)
{
    TestImageView* view = setUpView(true);
    // The image 16 pixels wide at the screen's left edge, one pixel per
    // sample, so that the focus column is the cursor's x.
    record(*view, m_surface, ZENTPoint2(0, 60), ZENTSize2(16, 8));
    view->setIsMouseOverImage(true);
    setClockMs(0);
    view->mouseMoved(ZENTMouseEvent(view, 0, 0, 0, ZENTPoint2(1, 61), 0, false));
    setClockMs(1000);
    // The same text wherever the focus is: a fixed value, and positions
    // counted from the focus itself.
    ZENTVQImageScanSampleValue value;
    value.metric = ZENTVQImageScanSampleValue::metricAmplitude;
    value.value = 10.0;
    view->m_value = value;
    const auto focusOn = [view](ZENTPoint2 focus) {
        view->m_focus = focus;
        ZENTVQDefectPrimitive::setOriginOffset(focus);
    };
    focusOn(ZENTPoint2(0, 0));
    ASSERT_EQ(toolTipsOfPass(*view).size(), 1u);
    const std::int32_t width = TextRecordingRenderer::lastMeasured().getdX();
    const std::int32_t height = TextRecordingRenderer::lastMeasured().getdY();
    ASSERT_GT(width, 40);

    struct Case {
        std::int32_t x;
        std::uint32_t justification;
    };
    // The text ends past the image's right edge in every case.
    for (const Case& c : { Case { width + 5, 2 }, Case { width, 2 }, Case { width - 1, 1 }, Case { width / 2, 1 },
             Case { width / 2 - 1, 0 }, Case { 0, 0 } }) {
        focusOn(ZENTPoint2(c.x, 0));
        const std::vector<DrawnText> tips = toolTipsOfPass(*view);
        ASSERT_EQ(tips.size(), 1u) << c.x;
        EXPECT_EQ(tips[0].justification, c.justification) << c.x;
        // Above the image's top row, so it hangs below the cursor's row.
        EXPECT_EQ(tips[0].point, ZENTPoint2(c.x, 60)) << c.x << " " << height;
    }

    // Inside the image, left of the right edge, the tip sits above the
    // cursor and starts at it.
    record(*view, m_surface, ZENTPoint2(0, 100), ZENTSize2(width + 60, 80), ZENTSize2(width + 60, 8));
    focusOn(ZENTPoint2(10, 4));
    const std::vector<DrawnText> tips = toolTipsOfPass(*view);
    ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].justification, 0u);
    EXPECT_EQ(tips[0].point, ZENTPoint2(10, 140 - (height + 2)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
