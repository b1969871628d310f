// The evaluation zoom view: the window's size, place and clipping, the
// focus box, the value read-out, the parameters and side-length settings,
// the neutral answers towards the image view, and a drawn 5 x 5 window
// read back from its bitmap file, and the exports of both zoom views (Ctrl+I,
// Ctrl+Shift+I, saveImage) writing what the view shows.
#include "ZoomViewTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQColourMapZoomImageScanControl.h"

#include <functional>
#include <optional>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

// The fixture hides the control of the same name, hence the :: in the View alias. A test adds a
// view, sets the side length, builds a record and suggests it; the window is drawn during
// suggest(), so the pixels, the layout and the read-out text can be checked right after it. A side
// length of n gives a window of 2n + 1 samples each way around the focus sample: 0 gives 1, 2
// gives 5 and 4 gives 9.
class ZENTVQEvaluationZoomImageScanControl : public ZoomExportFixture {
protected:
    using View = ::ZENTVQEvaluationZoomImageScanControl;

    // Only shortens the call for this view's type; the export test calls addZoomView() itself
    // because it also makes the colour-map view.
    View* addView(const ZENTSize2& size) { return addZoomView<View>(size); }

    // The layout the last draw recorded.
    static const ZENTVQImageViewport& drawn(View& view) { return view.getCurrentImage(0); }
};

TEST_F(ZENTVQEvaluationZoomImageScanControl, SideLengthZeroShowsOneSampleFillingTheViewInsideTheFocusBox)
{
    View* view = addView(ZENTSize2(120, 120));
    // The side length has to be set before the record is suggested, since the window is laid out
    // while the record is handled.
    setSideLength(*view, 0);
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(3, 2));
    suggest(*view, parameters);

    const ZENTVQImageViewport& v = drawn(*view);
    EXPECT_EQ(v.screenCorner, ZENTPoint2(0, 0));
    EXPECT_EQ(v.screenSize, ZENTSize2(120, 120));
    EXPECT_EQ(v.dataOrigin, ZENTPoint2(3, 2));
    EXPECT_EQ(v.dataSize, ZENTSize2(1, 1));
    ZENTRenderSurface& surface = *view->getRenderSurface();
    // The box runs along the control's edges; the sample fills the rest.
    const std::uint32_t frame = boxOver(colourOfSample(3, 2));
    EXPECT_EQ(pixelAt(surface, 0, 30), frame);
    // In a larger window the right and bottom sides of the box lie on the first pixel after the
    // focus sample. Here that would be 120, outside the surface, so they are expected on the last
    // column and row, 119.
    EXPECT_EQ(pixelAt(surface, 119, 30), frame);
    EXPECT_EQ(pixelAt(surface, 30, 0), frame);
    EXPECT_EQ(pixelAt(surface, 30, 119), frame);
    EXPECT_EQ(pixelAt(surface, 1, 30), colourOfSample(3, 2));
    EXPECT_EQ(pixelAt(surface, 60, 30), colourOfSample(3, 2));
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, TheWindowKeepsThePitchesAspectRatioCentredInTheControl)
{
    struct Case {
        const char* what;
        ZENTSize2 control;
        double pitchU;
        double pitchV;
        ZENTPoint2 corner;
        ZENTSize2 size;
    };
    // The longer side of the window keeps the control's 200 pixels and the other is scaled by the
    // pitches: with U = 2 and V = 1 the height is 200 x 1 / 2 = 100, and (200 - 100) / 2 = 50
    // centres it. Pitches of 0 give no usable ratio and fall back to a square.
    const Case cases[] = {
        { "square pitches fill a square control", ZENTSize2(200, 200), 0.5, 0.5, ZENTPoint2(0, 0),
            ZENTSize2(200, 200) },
        { "U twice V: full width, half height, centred vertically", ZENTSize2(200, 200), 2.0, 1.0, ZENTPoint2(0, 50),
            ZENTSize2(200, 100) },
        { "V twice U: half width, centred across", ZENTSize2(200, 200), 1.0, 2.0, ZENTPoint2(50, 0),
            ZENTSize2(100, 200) },
        { "pitches that are no lengths give a square window", ZENTSize2(200, 200), 0.0, 0.0, ZENTPoint2(0, 0),
            ZENTSize2(200, 200) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View* view = addView(c.control);
        setSideLength(*view, 2);
        ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(6, 3), c.pitchU, c.pitchV);
        suggest(*view, parameters);
        EXPECT_EQ(drawn(*view).screenCorner, c.corner);
        EXPECT_EQ(drawn(*view).screenSize, c.size);
        // The focus (6, 3) less the side length 2 is (4, 1). Columns 4 to 8 and rows 1 to 5 all
        // lie in the 16 x 8 image, so nothing is cut and the pitches alone decide the layout.
        EXPECT_EQ(drawn(*view).dataOrigin, ZENTPoint2(4, 1));
        EXPECT_EQ(drawn(*view).dataSize, ZENTSize2(5, 5));
    }
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, AnUnclippedWindowLeavesTheSurfaceAroundItAsItWas)
{
    View* view = addView(ZENTSize2(200, 200));
    setSideLength(*view, 2);
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(6, 3), 2.0, 1.0);
    suggest(*view, parameters);
    ZENTRenderSurface& surface = *view->getRenderSurface();
    // The window covers rows 50 to 149 only. Rows 10 and 190 keep the colour they had before the
    // draw, because the surface is cleared only when the image's edge cuts the window.
    EXPECT_EQ(pixelAt(surface, 100, 10), zoomBackground);
    EXPECT_EQ(pixelAt(surface, 100, 190), zoomBackground);
    // A sample is 40 x 20 pixels here, so (20, 60) is the middle of the window's first sample, ten
    // rows below its top at 50.
    EXPECT_EQ(pixelAt(surface, 20, 60), colourOfSample(4, 1));
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, AWindowLeavingTheImageIsCutAndTheSurfaceClearedFirst)
{
    struct Case {
        const char* what;
        ZENTPoint2 focus;
        ZENTPoint2 corner;
        ZENTSize2 size;
        ZENTPoint2 origin;
        ZENTSize2 cells;
        ZENTPoint2 cleared; // a pixel the window no longer covers
    };
    // 250 pixels for 5 samples: 50 a sample; the image is 16 x 8.
    const Case cases[] = {
        { "column 0: two columns off the left", ZENTPoint2(0, 3), ZENTPoint2(100, 0), ZENTSize2(150, 250),
            ZENTPoint2(0, 1), ZENTSize2(3, 5), ZENTPoint2(50, 125) },
        { "row 0: two rows off the top", ZENTPoint2(5, 0), ZENTPoint2(0, 100), ZENTSize2(250, 150), ZENTPoint2(3, 0),
            ZENTSize2(5, 3), ZENTPoint2(125, 50) },
        { "last column: two off the right", ZENTPoint2(15, 3), ZENTPoint2(0, 0), ZENTSize2(150, 250), ZENTPoint2(13, 1),
            ZENTSize2(3, 5), ZENTPoint2(200, 125) },
        { "last row but one: one off the bottom", ZENTPoint2(5, 6), ZENTPoint2(0, 0), ZENTSize2(250, 200),
            ZENTPoint2(3, 4), ZENTSize2(5, 4), ZENTPoint2(125, 225) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh view, so a pixel cleared by one case cannot make the next one
        // pass.
        View* view = addView(ZENTSize2(250, 250));
        setSideLength(*view, 2);
        ZENTVQZoomImageScanControlParameters parameters = record(c.focus);
        suggest(*view, parameters);
        const ZENTVQImageViewport& v = drawn(*view);
        // For focus (0, 3) the window would start at column -2. Those two columns take 2 x 50 =
        // 100 pixels off the left, which leaves a corner at (100, 0), 150 pixels of width and 3
        // columns from column 0. When the cut is on the right or at the bottom, the corner stays
        // at 0 and only the size shrinks.
        EXPECT_EQ(v.screenCorner, c.corner);
        EXPECT_EQ(v.screenSize, c.size);
        EXPECT_EQ(v.dataOrigin, c.origin);
        EXPECT_EQ(v.dataSize, c.cells);
        ZENTRenderSurface& surface = *view->getRenderSurface();
        // Without the clear, the strip that the cut window does not reach would still show the
        // previous picture.
        EXPECT_EQ(pixelAt(surface, c.cleared.getX(), c.cleared.getY()), opaqueBlack);
        // The focus box still frames the control's centre, where the focus
        // sample is drawn.
        const std::uint32_t focus = colourOfSample(std::uint32_t(c.focus.getX()), std::uint32_t(c.focus.getY()));
        // The focus sample is the third of five in both directions and starts at pixel 2 x 50 =
        // 100, whichever side was cut. The box therefore stays in place while the window's corner
        // moves.
        EXPECT_EQ(pixelAt(surface, 100, 125), boxOver(focus));
        EXPECT_EQ(pixelAt(surface, 125, 100), boxOver(focus));
        EXPECT_EQ(pixelAt(surface, 125, 110), focus);
    }
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, AWindowWhollyOffTheImageShowsTheClearedSurfaceTheBoxAndAZeroReadout)
{
    View* view = addView(ZENTSize2(250, 250));
    setSideLength(*view, 2);
    // The window would span columns 38 to 42 and rows -22 to -18, with no cell in the 16 x 8
    // image.
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(40, -20));
    suggest(*view, parameters);
    ZENTRenderSurface& surface = *view->getRenderSurface();
    EXPECT_EQ(pixelAt(surface, 10, 10), opaqueBlack);
    EXPECT_EQ(pixelAt(surface, 240, 60), opaqueBlack);
    EXPECT_EQ(pixelAt(surface, 125, 110), opaqueBlack);
    // The box is drawn even when there is no sample beneath it, so it is blended over the cleared
    // black.
    EXPECT_EQ(pixelAt(surface, 100, 125), boxOver(opaqueBlack));
    // The text is still drawn once, so an old value does not stay on display when the focus leaves
    // the image.
    EXPECT_EQ(takeTextStrings(), std::vector<std::string> { "0.0mm" });
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, AWindowLargerThanTheSurfaceIsWrittenOnlyInsideIt)
{
    // A tall control: the window is as wide as the control is high.
    View* view = addView(ZENTSize2(100, 300));
    setSideLength(*view, 2);
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(6, 3));
    suggest(*view, parameters);
    const ZENTVQImageViewport& v = drawn(*view);
    // The window is 300 pixels wide in a control of 100, and (100 - 300) / 2 = -100. The recorded
    // layout keeps the negative corner and the full size; only the writing of pixels is limited to
    // the surface.
    EXPECT_EQ(v.screenCorner, ZENTPoint2(-100, 0));
    EXPECT_EQ(v.screenSize, ZENTSize2(300, 300));
    // 60 pixels a sample: the surface shows columns 5 to 7 of the window,
    // cut at both sides.
    ZENTRenderSurface& surface = *view->getRenderSurface();
    // Surface column 0 is window column 100, and 100 / 60 falls in the window's second sample,
    // image column 4 + 1 = 5. In the same way 50 becomes 150 and gives column 6, and 99 becomes
    // 199 and gives column 7.
    EXPECT_EQ(pixelAt(surface, 0, 30), colourOfSample(5, 1));
    EXPECT_EQ(pixelAt(surface, 50, 30), colourOfSample(6, 1));
    EXPECT_EQ(pixelAt(surface, 99, 30), colourOfSample(7, 1));
    EXPECT_EQ(pixelAt(surface, 50, 150), colourOfSample(6, 3));
    // The focus sample starts at window column 120, which is 20 on the surface, and the next one
    // at 180, which is 80. The right side of the box therefore lies over column 7.
    EXPECT_EQ(pixelAt(surface, 20, 150), boxOver(colourOfSample(6, 3)));
    EXPECT_EQ(pixelAt(surface, 80, 150), boxOver(colourOfSample(7, 3)));
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, TheReadoutShowsTheFocusSampleInItsUnit)
{
    struct Case {
        const char* what;
        std::int32_t sample;
        std::int32_t metric;
        std::uint32_t bits;
        std::int32_t domain;
        const char* text;
    };
    // The sample is divided by 2 to the power of its fraction bits: 1024 / 2^11 = 0.5 is shown as
    // 50.0%. For a time of flight the quotient is in metres: 167 / 65536 = 0.00255, which is 2.5
    // mm or, divided by 0.0254, 0.1 in. The unit domain changes lengths but not percentages.
    const Case cases[] = {
        { "half full scale", 1024, 0, 11, 0, "50.0%" },
        { "an amplitude in the imperial domain", 1024, 0, 11, 1, "50.0%" },
        { "2.54 mm in the imperial domain", 167, 1, 16, 1, "0.1in" },
        { "a time of flight in millimetres", 167, 1, 16, 0, "2.5mm" },
        // v x 10000 is above 2^31: no wrap to a negative value.
        { "a large time of flight", 300000, 1, 16, 0, "4577.6mm" },
        { "a negative amplitude", -2048, 0, 11, 0, "-100.0%" },
        { "the empty marker reads 0", 0x7FFFFFF1, 0, 11, 0, "0.0%" },
        { "a metric of neither kind", 1024, 2, 11, 0, "0.0mm" },
        { "a metric of neither kind, imperial", 1024, 2, 11, 1, "0.0in" },
    };
    View* view = addView(ZENTSize2(200, 200));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unit domain is a static setting and not part of the view, so each case has to set it
        // before its record is drawn.
        ZENTVQSetting::setUnitDomain(c.domain);
        const std::unique_ptr<ZENTCScan> image = singleSample(c.sample, c.metric, c.bits);
        ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(0, 0), 1.0, 1.0, image.get());
        suggest(*view, parameters);
        EXPECT_EQ(takeTextStrings(), std::vector<std::string> { c.text });
    }
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, AFocusSampleOutsideTheImageReadsZeroMillimetres)
{
    View* view = addView(ZENTSize2(200, 200));
    // One past the last column, one past the last row and one before the first column: the nearest
    // positions on each of these sides that must not be read from the image.
    for (ZENTPoint2 focus : { ZENTPoint2(16, 3), ZENTPoint2(3, 8), ZENTPoint2(-1, 3) }) {
        ZENTVQZoomImageScanControlParameters parameters = record(focus);
        suggest(*view, parameters);
        EXPECT_EQ(takeTextStrings(), std::vector<std::string> { "0.0mm" });
    }
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, TheReadoutIsCentredBelowTheMiddleOnAnOpaqueBox)
{
    View* view = addView(ZENTSize2(200, 160));
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(3, 3));
    suggest(*view, parameters);
    const std::vector<DrawnText> texts = takeTexts();
    ASSERT_EQ(texts.size(), 1u);
    // Stops the test here, because the next line calls through the font pointer.
    ASSERT_NE(view->getReadoutFont(), nullptr);
    const std::int32_t height = std::int32_t(view->getReadoutFont()->getHeight());
    // The text is centred on a point three quarters down the control, 160 x 3 / 4 = 120. Half the
    // font's height is taken off because the point gives the top of the text.
    EXPECT_EQ(texts[0].point, ZENTPoint2(100, 120 - height / 2));
    EXPECT_EQ(texts[0].justification, 1u);
    EXPECT_EQ(texts[0].font, view->getReadoutFont());
    EXPECT_TRUE(texts[0].background);
    EXPECT_TRUE(texts[0].blend);
    EXPECT_EQ(texts[0].boxColour, 0xFFCCCC00u);
    EXPECT_EQ(texts[0].alpha, 0xFFu);
    EXPECT_FALSE(texts[0].clipped);
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, ARecordFollowedByANullOneDrawsOnceAndThePictureStays)
{
    View* view = addView(ZENTSize2(250, 250));
    setSideLength(*view, 2);
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(6, 3));
    suggest(*view, parameters);
    // Each draw of a window writes one text, so the number of texts is the number of draws. Taking
    // them also empties the list, and the check below sees only later draws.
    EXPECT_EQ(takeTextStrings().size(), 1u);
    ZENTRenderSurface& surface = *view->getRenderSurface();
    EXPECT_EQ(pixelAt(surface, 25, 25), colourOfSample(4, 1));

    // The render thread's draws find no record and leave the picture.
    drawControl(*view);
    // A repaint without a record must neither clear the surface nor draw a text; otherwise the
    // picture would vanish as soon as the null record had followed.
    view->repaint(ZENTPaintEvent(false, true, false));
    EXPECT_TRUE(takeTextStrings().empty());
    EXPECT_EQ(pixelAt(surface, 25, 25), colourOfSample(4, 1));
    // The record was not kept.
    ZENTVQImageScanSampleValue value;
    // A view that had kept the record would answer with the focus sample's metric. It has to let
    // go, because the record and its image belong to the sender.
    view->getSampleValue(value, ZENTPoint2(6, 3));
    EXPECT_EQ(value.metric, ZENTVQImageScanSampleValue::metricNone);
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, ANewSideLengthTakesEffectWithTheNextRecord)
{
    View* view = addView(ZENTSize2(250, 250));
    EXPECT_EQ(view->getSideSampleLength(), 1u);
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(6, 3));
    suggest(*view, parameters);
    // The default side length of 1 gives a window of 2 x 1 + 1 = 3 samples each way.
    EXPECT_EQ(drawn(*view).dataSize, ZENTSize2(3, 3));
    // Discards the text of the first draw, so that the empty list below speaks only for the
    // side-length setting.
    takeTexts();

    setSideLength(*view, 4);
    EXPECT_EQ(view->getSideSampleLength(), 4u);
    EXPECT_TRUE(takeTextStrings().empty());
    EXPECT_EQ(drawn(*view).dataSize, ZENTSize2(3, 3));
    ZENTSize2 size(0, 0);
    // The size follows the new side length at once, 2 x 4 + 1 = 9, while the recorded layout still
    // describes the 3 x 3 picture on the surface until another record arrives.
    view->getImageSize(size);
    EXPECT_EQ(size, ZENTSize2(9, 9));

    suggest(*view, parameters);
    // Columns run from 6 - 4 = 2 to 10 and rows from 3 - 4 = -1 to 7. Row -1 is off the image, so
    // the origin is row 0 and 8 of the 9 rows remain.
    EXPECT_EQ(drawn(*view).dataOrigin, ZENTPoint2(2, 0));
    EXPECT_EQ(drawn(*view).dataSize, ZENTSize2(9, 8));
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, OnlyItsOwnSettingsCountAndAParametersSettingMustCarryARecord)
{
    View* view = addView(ZENTSize2(100, 100));
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(3, 3));
    // The colour-map view's settings and others are not this view's.
    view->accept(ZENTVQSetting(instance, 68031, 1, &parameters));
    // The 7 must not turn up as this view's side length, which is checked to be still 1 below.
    view->accept(ZENTVQSetting(instance, 68032, 1, std::uint32_t(7)));
    view->accept(ZENTVQSetting(instance, 2973, zoomMillimetres, 1.0));
    EXPECT_TRUE(takeTextStrings().empty());
    EXPECT_EQ(view->getSideSampleLength(), 1u);
    // A wrong value type under the view's own index is an error and throws, while foreign indices
    // above are passed over in silence.
    EXPECT_ZENT_THROW(view->accept(ZENTVQSetting(instance, View::evaluationParametersSetting, 1, std::uint32_t(5))),
        ZENTExceptionValueInvalidType);
    // The mutex was given back: the next record draws.
    suggest(*view, parameters);
    EXPECT_EQ(takeTextStrings().size(), 1u);
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, AnswersTheImageViewsQuestionsWithNeutralValues)
{
    // The two pitches differ, so an answer with the axes swapped would fail the checks at the end.
    m_rig->store(ZENTVQSetting(instance, View::cScanPitchUSetting, zoomMillimetres, 0.75));
    m_rig->store(ZENTVQSetting(instance, View::cScanPitchVSetting, zoomMillimetres, 1.25));
    View* view = addView(ZENTSize2(100, 100));
    EXPECT_EQ(textOf(view->getViewName()), "n/a");
    EXPECT_EQ(view->getSphereViewPosition(), 8);
    EXPECT_EQ(view->getSampleBitDepth(), 0);
    EXPECT_FALSE(view->getAreRulersShown());
    EXPECT_FALSE(view->getIsToolTipEnabled());
    EXPECT_FALSE(view->getAreDefectPrimitivesShown());
    EXPECT_FALSE(view->getIsCrossHairEnabled());
    EXPECT_FALSE(view->getAreSideRulersShown());
    EXPECT_EQ(view->getNumberOfDefectPrimitives(), 0u);
    // The list exists but is empty, while its mutex is null. Callers can walk the list without a
    // null check but must test the mutex before they lock it.
    ASSERT_NE(view->getDefectPrimitives(), nullptr);
    EXPECT_EQ(view->getDefectPrimitives()->getSize(), 0u);
    EXPECT_EQ(view->getDefectPrimitivesMutex(), nullptr);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    view->getDefectPrimitiveColours(first, second);
    EXPECT_EQ(first, 0xFF00FF00u);
    EXPECT_EQ(second, 0xFF0000FFu);
    // Starts from values other than the expected ones, so the zeros show that the call really
    // writes its outputs. The focus point below starts at (4, 4) for the same reason.
    std::int32_t minimum = 5;
    std::int32_t maximum = 5;
    view->getDataRange(minimum, maximum, true);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 0);
    ZENTPoint2 focus(4, 4);
    view->getFocusSample(focus);
    EXPECT_EQ(focus, ZENTPoint2(0, 0));
    EXPECT_EQ(view->getUnitExtent(), ZENTSize2(1, 1));
    EXPECT_EQ(view->getParametersSettingIndex(), 70445);
    EXPECT_EQ(view->getSideLengthSettingIndex(), 70446);
    EXPECT_TRUE(view->getIsReadoutShown());
    EXPECT_TRUE(view->getIsReadoutUnitShown());
    EXPECT_EQ(view->getReadoutFontSize(), 1024u);
    EXPECT_NE(view->getFirstMutex(), nullptr);
    EXPECT_NE(view->getSecondMutex(), nullptr);
    // The axes are the C-scan pitches of the view's instance.
    EXPECT_EQ(view->getHorizontalAxisSetting().getSettingIndex(), View::cScanPitchUSetting);
    // Converting to millimetres shows that the axis carries the stored value and not just the
    // right index.
    EXPECT_DOUBLE_EQ(ZENTVQImageScanControl::convertLength(view->getHorizontalAxisSetting(), zoomMillimetres), 0.75);
    EXPECT_EQ(view->getVerticalAxisSetting().getSettingIndex(), View::cScanPitchVSetting);
    EXPECT_DOUBLE_EQ(ZENTVQImageScanControl::convertLength(view->getVerticalAxisSetting(), zoomMillimetres), 1.25);

    // destroy() gives up the mutexes but does not delete the object, so the getters may still be
    // called and must return null.
    view->destroy();
    EXPECT_EQ(view->getFirstMutex(), nullptr);
    EXPECT_EQ(view->getSecondMutex(), nullptr);
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, AFiveByFiveWindowIsDrawnAndSavedAsABitmap)
{
    View* view = addView(ZENTSize2(250, 250));
    setSideLength(*view, 2);
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(5, 4));
    suggest(*view, parameters);
    const std::vector<DrawnText> texts = takeTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The place of the read-out is taken from the text that was drawn, so the skipped region below
    // follows the font's height.
    const std::int32_t textTop = texts[0].point.getY();
    const std::int32_t textBottom = textTop + std::int32_t(view->getReadoutFont()->getHeight());

    const outside::bmp::Image picture = saveAndReadControl(*view, "zoom-5x5.bmp");
    ASSERT_EQ(picture.width, 250);
    ASSERT_EQ(picture.height, 250);
    for (std::uint32_t j = 0; j < 5; ++j) {
        for (std::uint32_t i = 0; i < 5; ++i) {
            // Probes the middle of each 50-pixel block, away from block edges and from the box.
            // The read-out is centred near row 187, close to the fourth row's middle at 175; if it
            // reaches there, the blocks at x = 75, 125 and 175 are skipped and those at 25 and 225
            // are still compared.
            const std::int32_t x = std::int32_t(25 + 50 * i);
            const std::int32_t y = std::int32_t(25 + 50 * j);
            // The read-out's box may cover the middle of the fourth row.
            if (y >= textTop - 2 && y <= textBottom + 2 && x > 60 && x < 190) {
                continue;
            }
            SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
            EXPECT_EQ(rgb(picture.at(x, y)), rgb(colourOfSample(3 + i, 2 + j)));
        }
    }
    // The focus box frames the centre block: its top and left sides lie on
    // the centre block's first row and column, its bottom and right sides
    // on the first of the next ones; the centre sample just inside, the
    // neighbours just outside.
    for (std::int32_t k : { 110, 125, 140 }) {
        EXPECT_EQ(rgb(picture.at(k, 100)), rgb(boxOver(colourOfSample(5, 4)))) << k;
        EXPECT_EQ(rgb(picture.at(100, k)), rgb(boxOver(colourOfSample(5, 4)))) << k;
        EXPECT_EQ(rgb(picture.at(k, 150)), rgb(boxOver(colourOfSample(5, 5)))) << k;
        EXPECT_EQ(rgb(picture.at(150, k)), rgb(boxOver(colourOfSample(6, 4)))) << k;
    }
    // One pixel inside the box on each of two sides shows the centre sample unblended, and one
    // pixel outside shows its neighbour. Together they prove that the box is one pixel thick
    // there.
    EXPECT_EQ(rgb(picture.at(125, 101)), rgb(colourOfSample(5, 4)));
    EXPECT_EQ(rgb(picture.at(101, 125)), rgb(colourOfSample(5, 4)));
    EXPECT_EQ(rgb(picture.at(125, 99)), rgb(colourOfSample(5, 3)));
    EXPECT_EQ(rgb(picture.at(99, 125)), rgb(colourOfSample(4, 4)));
}

// Both zoom views as the program has them: no colour table of their own,
// and the record's image gone once the window is drawn (it belongs to the
// C-scan sphere). Each export key writes a bitmap of exactly the pixels the
// view shows.
TEST_F(ZENTVQEvaluationZoomImageScanControl, CtrlIAndCtrlShiftIWriteABitmapOfWhatTheViewShows)
{
    using Zoom = ::ZENTVQEvaluationZoomImageScanControl;
    // The maker returns the evaluation view's type for both kinds of view, so the loop drives the
    // colour-map view through the same interface.
    struct Case {
        const char* name;
        std::function<Zoom*()> make;
        std::uint32_t modifiers;
    };
    const std::uint32_t ctrl = ZENTKeyEvent::modifierCtrl;
    const std::uint32_t ctrlShift = ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift;
    const auto evaluation = [this] { return addZoomView<Zoom>(ZENTSize2(250, 250)); };
    // The pointer converts to Zoom* because the colour-map view derives from the evaluation view.
    const auto colourMap = [this] { return addZoomView<::ZENTVQColourMapZoomImageScanControl>(ZENTSize2(250, 250)); };
    const Case cases[] = {
        { "evaluation-ctrl", evaluation, ctrl },
        { "evaluation-ctrl-shift", evaluation, ctrlShift },
        { "colour-map-ctrl", colourMap, ctrl },
        { "colour-map-ctrl-shift", colourMap, ctrlShift },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zoom* view = c.make();
        prepareExports(*view);
        // With no colour table of its own, the view cannot colour samples again for the export; it
        // has to write the colours already drawn.
        EXPECT_EQ(view->getColourLUT(), nullptr);
        setSideLength(*view, 2);
        {
            // The image is deleted at the end of this block, before the key is pressed, so an
            // export that went back to the samples would read freed memory.
            const std::unique_ptr<ZENTCScan> image = makeImage();
            ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(5, 4), 1.0, 1.0, image.get());
            suggest(*view, parameters);
        }
        takeTexts();
        // Saves the surface first as the reference, so the export is compared with the picture as
        // it was before the key was handled.
        const outside::bmp::Image shown = saveAndReadControl(*view, std::string("shown-") + c.name + ".bmp");
        ASSERT_EQ(shown.width, 250);

        const std::string file = std::string(c.name) + ".bmp";
        // The file name has to be ready before the key event, because the export asks for it while
        // keyDown() runs.
        answerWith(file.c_str());
        view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, u'I', c.modifiers, false));
        const std::optional<outside::bmp::Image> written = outside::bmp::readFile(exported(file));
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->width, 250);
        EXPECT_EQ(written->height, 250);
        // Equal pixels alone would also hold for two blank pictures, so a known sample colour is
        // checked as well: the focus (5, 4) less 2 is sample (3, 2).
        EXPECT_TRUE(written->pixels == shown.pixels);
        // The window's corner block is sample (3, 2) of the image.
        EXPECT_EQ(rgb(written->at(25, 25)), rgb(colourOfSample(3, 2)));
        EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    }
}

TEST_F(ZENTVQEvaluationZoomImageScanControl, SaveImageMirrorsTheShownPictureAndNothingIsWrittenBeforeAWindow)
{
    View* view = addView(ZENTSize2(120, 80));
    prepareExports(*view);
    // No record has been drawn yet. Both ways to export, the direct call and the key, must then
    // leave the disk untouched.
    view->saveImage(ZENTString(drivePath("exports/none.bmp").c_str()), false, false);
    answerWith("none-ctrl.bmp");
    view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, u'I', ZENTKeyEvent::modifierCtrl, false));
    EXPECT_FALSE(std::filesystem::exists(exported("none.bmp")));
    EXPECT_FALSE(std::filesystem::exists(exported("none-ctrl.bmp")));

    // From here the view has a window to show, and the same call that wrote nothing before must
    // now produce a file.
    setSideLength(*view, 1);
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(2, 2));
    suggest(*view, parameters);
    const outside::bmp::Image shown = saveAndReadControl(*view, "shown.bmp");
    view->saveImage(ZENTString(drivePath("exports/both.bmp").c_str()), true, true);
    const std::optional<outside::bmp::Image> mirrored = outside::bmp::readFile(exported("both.bmp"));
    ASSERT_TRUE(mirrored.has_value());
    ASSERT_EQ(mirrored->width, 120);
    ASSERT_EQ(mirrored->height, 80);
    for (const ZENTPoint2& p : { ZENTPoint2(0, 0), ZENTPoint2(30, 10), ZENTPoint2(60, 40), ZENTPoint2(119, 79) }) {
        // With both flags set, column x comes from 119 - x and row y from 79 - y, so (0, 0) must
        // match (119, 79). The points include both of these corners, which shows that no row or
        // column is lost at the edges.
        EXPECT_EQ(mirrored->at(p.getX(), p.getY()), shown.at(119 - p.getX(), 79 - p.getY())) << p.getX();
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
