// The image view: what create prepares and the shared stop-watches, the
// overlay pass (which parts it draws for which layout and adapter), the
// mappings between screen and samples, the clear of a vacated area, the
// acceptance mask and the keys.
#include "ImageScanViewTestSupport.h"

#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTGaussianAlphaLUT.h"
#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTPoint2M.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTTestThrow.h"
#include "ZENTVQDefectPrimitive.h"

#include <cmath>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

// Each test gives a view a layout with record or drawImage, runs a pass with overlay, and then
// reads pixels back from the surface or asks counters that the test view keeps. The surface is
// cleared to background between those two steps, so a pixel that still reads background was left
// alone by the pass. The pointer flags, stop-watches, origin offset and reject colour belong to
// classes rather than to one view, so they carry over between views and have to be put back after
// a test. Tests of mappings, mask and keys use makeImageView, which gives a view that was never
// created; the others need a created one.
constexpr std::int32_t percent = 20;
constexpr std::int32_t decibels = 10;
constexpr std::int32_t mm = 8;
const ZENTSize2 viewSize(240, 160);
// Erased margins and cleared strips read back as this value, which sets them apart from pixels the
// pass left as background.
constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// A shape that records how it was asked to draw itself, with the
// class-wide values at that moment, and draws nothing.
class RecordingShape : public WinVQShapeTest::TwoVertexShape {
public:
    // One entry per render call, held by value, so the colour and level stay those of the call
    // even when the class-wide values change afterwards.
    struct Drawing {
        ZENTRenderMapping mapping;
        std::int32_t viewId;
        std::uint32_t colour;
        std::int32_t renderInfoLevel;
    };
    void render(ZENTRenderer&, const ZENTRenderMapping& mapping, std::int32_t viewId) override
    {
        m_drawings.push_back({ mapping, viewId, getColour(false), getRenderInfoLevel() });
    }
    std::vector<Drawing> m_drawings;
};

class ZENTVQImageScanControl : public ImageScanViewFixture {
protected:
    // Registered in the constructor, so the class is in place before a test body creates its first
    // view.
    ZENTVQImageScanControl() { m_registry.add<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>(); }

    // The test framework makes a new fixture object for each test, but static values outlive it.
    // Whatever a test here may have changed in them is put back first, and the base fixture is
    // torn down last.
    void TearDown() override
    {
        // Shapes read their INI values when the first one is made after a release, so releasing
        // here keeps one test's INI values from reaching the next.
        ZENTVQDefectPrimitive::releaseClassResources();
        ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
        TestImageView::setIsMouseOverImageFlag(false);
        ZENTVQBoundedColourLUT::setThresholdRejectColour(ZENTVQBoundedColourLUT::defaultThresholdRejectColour);
        ImageScanViewFixture::TearDown();
    }

    // A created view on the root that is drawn (not frozen).
    TestImageView* addDrawnView()
    {
        TestImageView* view = addImageView(viewSize);
        view->setIsFrozen(false);
        return view;
    }

    // Takes a view away in the middle of a test. The order matters: destroy needs the live object,
    // and m_controls must drop its pointer before removeChild deletes the view, or the list would
    // keep a dangling one.
    void removeView(TestImageView* view)
    {
        view->destroy();
        std::erase(m_controls, view);
        m_root->removeChild(view); // deletes it
    }
};

// Nothing has been recorded yet, so the current, previous and ruler layouts of both adapters must
// hold the same start values: a screen size of 1 by 1, but no data and no image.
TEST_F(ZENTVQImageScanControl, CreateResetsTheLayoutsAndMakesTheMarkerProfile)
{
    TestImageView* view = addDrawnView();
    for (std::uint32_t adapter = 0; adapter < 2; ++adapter) {
        for (const ZENTVQImageViewport* layout :
            { &view->getCurrentImage(adapter), &view->getPreviousImage(adapter), &view->getRulerLayout(adapter) }) {
            EXPECT_EQ(layout->screenCorner, ZENTPoint2(0, 0));
            EXPECT_EQ(layout->screenSize, ZENTSize2(1, 1));
            EXPECT_EQ(layout->dataOrigin, ZENTPoint2(0, 0));
            EXPECT_EQ(layout->dataSize, ZENTSize2(0, 0));
            EXPECT_EQ(layout->image, nullptr);
        }
        EXPECT_FALSE(view->getIsImageDrawn(adapter));
    }
    ASSERT_NE(view->getMarkerProfile(), nullptr);
    EXPECT_EQ(view->getMarkerProfile()->getCentreColour(), 0xFF00FF00u);
    EXPECT_EQ(view->getMarkerProfile()->getNumberOfColours(), 256u);
    EXPECT_EQ(view->getMarkerProfile()->getStandardDeviation(), 119u);
    EXPECT_NE(view->getToolTipFont(), nullptr);
    // Adapter indices are 0 and 1, so 2 is the first one out of range and must throw instead of
    // reading past the layouts.
    EXPECT_ZENT_THROW(view->getCurrentImage(2), ZENTExceptionScanControlInvalidMonitorIndex);

    // setImage sets adapter 0's image and whether one is drawn.
    view->setImage(m_image.get());
    EXPECT_EQ(view->getCurrentImage(0).image, m_image.get());
    EXPECT_TRUE(view->getIsImageDrawn(0));
    view->setImage(nullptr);
    EXPECT_FALSE(view->getIsImageDrawn(0));
}

// Two created views hold the stop-watches together. Removing one must leave them running, and only
// removing the second makes the elapsed time read 0.
TEST_F(ZENTVQImageScanControl, TheStopWatchesAreSharedUntilTheLastCreatedViewGoes)
{
    TestImageView* first = addDrawnView();
    TestImageView* second = addDrawnView();
    setClockMs(1000);
    // With no tool tip showing, a move restarts both stop-watches. They start at 1000, so at 1400
    // both read 400.
    first->mouseMoved(ZENTMouseEvent(first, 0, 0, 0, ZENTPoint2(12, 34), 0, false));
    EXPECT_EQ(first->getCursorPosition(), ZENTPoint2(12, 34));
    setClockMs(1400);
    EXPECT_EQ(::ZENTVQImageScanControl::getHoverElapsed(), 400);
    EXPECT_EQ(::ZENTVQImageScanControl::getFadeElapsed(), 400);

    // A view that was never created gives back no use.
    makeImageView();
    // Destroys the view that was never created. If that gave back a use, only one would be left
    // for two created views, and removing the first would already reset the times that are checked
    // next.
    m_imageViews.clear();
    EXPECT_EQ(::ZENTVQImageScanControl::getHoverElapsed(), 400);

    removeView(first);
    EXPECT_EQ(::ZENTVQImageScanControl::getHoverElapsed(), 400);
    // While a tool tip shows, moving restarts only the hover stop-watch.
    TestImageView::setIsToolTipShownFlag(true);
    // The move comes at 1400. At 1500 the hover time is therefore 1500 - 1400 = 100, while the
    // fade time still counts from 1000 and is 500.
    second->mouseMoved(ZENTMouseEvent(second, 0, 0, 0, ZENTPoint2(1, 1), 0, false));
    setClockMs(1500);
    EXPECT_EQ(::ZENTVQImageScanControl::getHoverElapsed(), 100);
    EXPECT_EQ(::ZENTVQImageScanControl::getFadeElapsed(), 500);
    TestImageView::setIsToolTipShownFlag(false);
    removeView(second);
    // The clock still stands at 1500, so 0 shows that the stop-watch is gone and not merely
    // restarted.
    EXPECT_EQ(::ZENTVQImageScanControl::getHoverElapsed(), 0);
}

// Follows one view through four states: nothing recorded, recorded, resized and layout changed.
// The ask counters show whether overlays ran, and the pixels show whether margins were erased.
TEST_F(ZENTVQImageScanControl, AViewWithoutARecordedImageDrawsNoOverlaysButStillErasesTheMargins)
{
    TestImageView* view = addDrawnView();
    view->m_rulers = true;
    view->m_marker = ZENTPoint2(100, 40);
    ZENTRenderSurface* surface = view->getRenderSurface();

    overlay(*view, surface);
    EXPECT_EQ(view->m_markerAsks, 0);
    EXPECT_EQ(view->m_crossHairAsks, 0);

    record(*view, surface, ZENTPoint2(60, 20), ZENTSize2(96, 48));
    overlay(*view, surface);
    EXPECT_EQ(view->m_markerAsks, 1);
    // The pass notes the layout it drew the rulers for. That note, not the current layout, tells a
    // later pass which margins to erase.
    EXPECT_EQ(view->getRulerLayout(0).screenCorner, ZENTPoint2(60, 20));

    // A size change: no overlay until the next recorded draw, but the
    // margins of the rulers drawn last are erased.
    view->sizeChanged(viewSize);
    EXPECT_FALSE(view->getIsImageDrawn(0));
    surface->clear(background);
    overlay(*view, surface);
    // The count is still 1 from the pass before, so this pass asked for no marker.
    EXPECT_EQ(view->m_markerAsks, 1);
    EXPECT_EQ(view->m_crossHairAsks, 1);
    // The image covers columns 60 to 155 and rows 20 to 67. This pixel lies just inside the left
    // margin and the next one, at row 18, in the top margin. The third, (100, 40), is inside the
    // image and must stay as it was.
    EXPECT_EQ(pixelAt(*surface, 60 - view->getLeftMargin() + 1, 40), opaqueBlack);
    EXPECT_EQ(pixelAt(*surface, 100, 20 - 2), opaqueBlack);
    EXPECT_EQ(pixelAt(*surface, 100, 40), background);

    // A changed layout erases no margins at the next pass.
    view->layoutChanged();
    // An empty ruler layout leaves the next pass no old margins to erase.
    EXPECT_EQ(view->getRulerLayout(0).screenSize, ZENTSize2(0, 0));
}

// The old image covers columns 60 to 99 and rows 20 to 49, the new one columns 60 to 179 and rows
// 20 to 99. The old right and bottom bands now lie under the new picture, so erasing them whole
// would cut black bars into it.
TEST_F(ZENTVQImageScanControl, TheLastRulersMarginsSpareAnImageThatGrewOverThemAndTheNewMarginsAreErased)
{
    TestImageView* view = addDrawnView();
    view->m_rulers = true;
    ZENTRenderSurface* surface = view->getRenderSurface();
    record(*view, surface, ZENTPoint2(60, 20), ZENTSize2(40, 30));
    overlay(*view, surface);

    // A fit draws the image larger, over the old bottom and right bands
    // (the background stands for the new picture).
    record(*view, surface, ZENTPoint2(60, 20), ZENTSize2(120, 80));
    surface->clear(background);
    overlay(*view, surface);
    const std::int32_t right = view->getRightMargin();
    const std::int32_t vertical = view->getVerticalMargin();
    // Half a margin past the old right edge at column 100 is the middle of the old band, which is
    // inside the new image.
    EXPECT_EQ(pixelAt(*surface, 100 + right / 2, 40), background) << "the old right band";
    EXPECT_EQ(pixelAt(*surface, 80, 50 + vertical / 2), background) << "the old bottom band";
    EXPECT_EQ(pixelAt(*surface, 180 + right / 2, 40), opaqueBlack) << "the new right band";
    EXPECT_EQ(pixelAt(*surface, 80, 100 + vertical / 2), opaqueBlack) << "the new bottom band";
    EXPECT_EQ(pixelAt(*surface, 60 - view->getLeftMargin() + 1, 40), opaqueBlack) << "the left band";

    // Drawn again in the same place, the margins are erased as before.
    surface->clear(background);
    // The rulers drawn last and the current layout are now the same, so this pass covers the case
    // where nothing moved.
    overlay(*view, surface);
    EXPECT_EQ(pixelAt(*surface, 180 + right / 2, 40), opaqueBlack);
    EXPECT_EQ(pixelAt(*surface, 100 + right / 2, 40), background);
}

// A width of 0 stops the cross-hair, the tool tip and the primitives, but not the rulers and the
// marker. The second case runs the same steps with a real width, so the zeros of the first cannot
// come from a faulty set-up.
TEST_F(ZENTVQImageScanControl, AZeroWidthLayoutGetsRulersAndMarkersButNoCrossHairToolTipOrPrimitives)
{
    struct Case {
        const char* what;
        std::int32_t width;
        int asked; // cross-hair, tool tip and primitives each
    };
    const Case cases[] = {
        { "zero width", 0, 0 },
        { "drawn width", 96, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new view for each case starts its ask counters at 0, so the expected counts are those
        // of a single pass.
        TestImageView* view = addDrawnView();
        view->m_rulers = true;
        view->m_marker = ZENTPoint2(100, 40);
        ZENTRenderSurface* surface = view->getRenderSurface();
        record(*view, surface, ZENTPoint2(60, 20), ZENTSize2(c.width, 48));
        surface->clear(background);
        overlay(*view, surface);
        EXPECT_EQ(view->m_markerAsks, 1);
        EXPECT_EQ(view->m_markerAdapter, 0u);
        EXPECT_EQ(view->getRulerLayout(0).screenSize, ZENTSize2(c.width, 48));
        EXPECT_EQ(view->m_crossHairAsks, c.asked);
        EXPECT_EQ(view->m_toolTipAsks, c.asked);
        EXPECT_EQ(view->m_primitiveAsks, c.asked);
        EXPECT_EQ(view->m_primitiveDraws, c.asked);
        EXPECT_EQ(view->m_classValues.size(), std::size_t(c.asked));
        if (!view->m_classValues.empty()) {
            EXPECT_EQ(view->m_classValues[0], (std::array<std::uint32_t, 3> { 0xFFFF0000u, 0xFF00FF00u, 0u }));
        }
        // The marker's stroke above the image, in its green.
        const std::uint32_t stroke = pixelAt(*surface, 100, 20 - 3);
        // Pixels are laid out as alpha, red, green, blue from the top byte down: a shift by 8
        // brings out green and a shift by 16 red. Ranges are checked instead of one exact colour.
        EXPECT_GT((stroke >> 8) & 0xFFu, 0x80u) << std::hex << stroke;
        EXPECT_LT((stroke >> 16) & 0xFFu, 0x40u) << std::hex << stroke;
        removeView(view);
    }
}

TEST_F(ZENTVQImageScanControl, DefectPrimitivesDrawThemselvesThroughTheLayoutWithTheViewsColoursAndSelection)
{
    // What the shapes read of the system INI file when first made.
    ZENTVQDefectPrimitive::releaseClassResources();
    // These must be stored before the first shape is made, because shapes read them then. The two
    // levels differ, so the 10 recorded later shows that the view's verbose setting chose between
    // them.
    setINI("Evaluation", "VerboseRenderInfoLevel", "10");
    setINI("Evaluation", "NonVerboseRenderInfoLevel", "3");
    setINI("EnglishEvaluationDialogText", "Note", "Note: ");
    setINI("EnglishEvaluationDialogText", "Point", "Point");
    RecordingShape first;
    RecordingShape second;
    TestImageView* view = addDrawnView();
    view->m_primitives.append(&first);
    view->m_primitives.append(nullptr); // a gap in the list is passed over
    view->m_primitives.append(&second);
    view->m_verbose = true;
    ZENTRenderSurface* surface = view->getRenderSurface();
    {
        ZENTRenderSurfaceLock lock(surface);
        // Twelve by six samples starting at (2, 1) fill 96 by 48 pixels, which is 8 pixels per
        // sample. The start is not (0, 0), so a mapping that lost the data origin would fail
        // below.
        view->drawImage(
            viewport(ZENTPoint2(60, 20), ZENTSize2(96, 48), ZENTPoint2(2, 1), ZENTSize2(12, 6), surface), false, false);
    }
    overlay(*view, surface);
    for (RecordingShape* shape : { &first, &second }) {
        // One drawing in the second shape also shows that the null entry between them did not end
        // the walk through the list.
        ASSERT_EQ(shape->m_drawings.size(), 1u);
        const RecordingShape::Drawing& drawing = shape->m_drawings[0];
        EXPECT_EQ(drawing.mapping.destination.getPoint(), ZENTPoint2(60, 20));
        EXPECT_EQ(drawing.mapping.destination.getSize(), ZENTSize2(96, 48));
        EXPECT_EQ(drawing.mapping.source.getPoint(), ZENTPoint2(2, 1));
        EXPECT_EQ(drawing.mapping.source.getSize(), ZENTSize2(12, 6));
        // The view's selected primitive (none) as the shapes' view argument.
        EXPECT_EQ(drawing.viewId, -1);
        EXPECT_EQ(drawing.colour, 0xFFFF0000u);
        EXPECT_EQ(drawing.renderInfoLevel, 10);
    }
    // Not shown: not drawn.
    view->m_primitivesShown = false;
    overlay(*view, surface);
    // Still the one drawing from the first pass, so the second pass added none.
    EXPECT_EQ(first.m_drawings.size(), 1u);
}

// The cross-hair needs both the mouse over the image and the view's own setting. The first two
// cases take away one of them each, and the third has both.
TEST_F(ZENTVQImageScanControl, TheCrossHairCrossesTheFocusSamplesCentreWhileTheMouseIsOverTheImage)
{
    TestImageView* view = addDrawnView();
    ZENTRenderSurface* surface = view->getRenderSurface();
    record(*view, surface, ZENTPoint2(60, 20), ZENTSize2(96, 48));
    view->m_focus = ZENTPoint2(5, 3);
    // Centre of sample (5, 3) at 6 pixels per sample.
    const std::int32_t x = 60 + 6 * 5 + 3;
    // For sample (5, 3) the centre is x = 60 + 30 + 3 = 93 and y = 20 + 18 + 3 = 41.
    const std::int32_t y = 20 + 6 * 3 + 3;
    struct Case {
        const char* what;
        bool mouseOver;
        bool enabled;
        bool drawn;
    };
    const Case cases[] = {
        { "mouse away", false, true, false },
        { "disabled", true, false, false },
        { "drawn", true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestImageView::setIsMouseOverImageFlag(c.mouseOver);
        view->m_crossHair = c.enabled;
        surface->clear(background);
        overlay(*view, surface);
        // Each line is probed away from the crossing at (93, 41): the upright one at row 25 and
        // the level one at column 70. The grey companion lines run one row below the level line
        // and one column left of the upright one.
        EXPECT_EQ(pixelAt(*surface, x, 25) == 0xFFFFFFFFu, c.drawn);
        EXPECT_EQ(pixelAt(*surface, 70, y) == 0xFFFFFFFFu, c.drawn);
        EXPECT_EQ(pixelAt(*surface, 70, y + 1) == 0xFF7F7F7Fu, c.drawn);
        EXPECT_EQ(pixelAt(*surface, x - 1, 25) == 0xFF7F7F7Fu, c.drawn);
    }
}

// The view's cross-hair setting is off, yet a surface on the second adapter still gets the lines.
// The mouse flag is set here, so the test says nothing about the mouse being away.
TEST_F(ZENTVQImageScanControl, OnTheSecondAdapterTheCrossHairIsDrawnEvenWhenDisabled)
{
    configure({ screenOfPitch(1024, 768), screenOfPitch(1280, 1024) });
    TestImageView* view = addDrawnView();
    ZENTRenderSurface* second = surfaceOf(viewSize, ZENTRenderSurface::domainSecondOffscreen);
    ASSERT_TRUE(second->getIsOnSecondAdapter());
    record(*view, second, ZENTPoint2(60, 20), ZENTSize2(96, 48));
    // Recording goes by the surface's adapter: adapter 1 now has an image and adapter 0 still has
    // none.
    EXPECT_TRUE(view->getIsImageDrawn(1));
    EXPECT_FALSE(view->getIsImageDrawn(0));
    view->m_focus = ZENTPoint2(5, 3);
    view->m_crossHair = false;
    view->m_marker = ZENTPoint2(100, 40);
    TestImageView::setIsMouseOverImageFlag(true);
    second->clear(background);
    overlay(*view, second);
    EXPECT_EQ(view->m_markerAdapter, 1u);
    EXPECT_EQ(pixelAt(*second, 60 + 6 * 5 + 3, 25), 0xFFFFFFFFu);
}

// At three pixels per sample, 40 = 3 * 13 + 1 and 7 = 3 * 2 + 1, so the sample is (13, 2) with a
// third left over, and 256 / 3 is cut to 85. The way back adds half a sample, 3 / 2 = 1 in whole
// numbers, and gives (40, 7) again.
TEST_F(ZENTVQImageScanControl, ScreenAndSampleMapBothWays)
{
    struct Case {
        const char* what;
        ZENTSize2 imageSize;
        ZENTSize2 screenSize;
        ZENTPoint2 sample;
        std::int32_t fraction; // of 256, both ways
    };
    const Case cases[] = {
        { "one pixel per sample", { 64, 16 }, { 64, 16 }, { 40, 7 }, 0 },
        // (40, 7) is the centre of sample (13, 2) at three pixels per sample.
        { "three pixels per sample", { 16, 8 }, { 48, 24 }, { 13, 2 }, 85 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestImageView* view = makeImageView();
        view->m_imageSize = c.imageSize;
        ZENTRenderSurface* surface = surfaceOf(ZENTSize2(64, 32));
        record(*view, surface, ZENTPoint2(0, 0), c.screenSize, c.imageSize);
        ZENTPoint2M sample(8);
        ASSERT_TRUE(view->screenToSample(ZENTPoint2(40, 7), sample));
        EXPECT_EQ(ZENTPoint2(sample.getX(), sample.getY()), c.sample);
        EXPECT_EQ(sample.getFractionX(), c.fraction);
        EXPECT_EQ(sample.getFractionY(), c.fraction);
        ZENTPoint2 screen(0, 0);
        ASSERT_TRUE(view->sampleToScreen(c.sample, screen, 0));
        EXPECT_EQ(screen, ZENTPoint2(40, 7));
    }

    TestImageView* view = makeImageView();
    ZENTRenderSurface* surface = surfaceOf(ZENTSize2(64, 32));
    record(*view, surface, ZENTPoint2(4, 2), ZENTSize2(48, 24));
    // Outside the layout's rectangle: false, the output untouched.
    ZENTPoint2M untouched(3, 1, 5, 2, 8);
    // The layout covers columns 4 to 51 and rows 2 to 25. Each point is one pixel beyond a
    // different side, so the right and bottom edges, 52 and 26, are shown not to belong to it.
    for (ZENTPoint2 outside : { ZENTPoint2(3, 10), ZENTPoint2(52, 10), ZENTPoint2(10, 1), ZENTPoint2(10, 26) }) {
        EXPECT_FALSE(view->screenToSample(outside, untouched));
        EXPECT_EQ(untouched.getX(), 3);
        EXPECT_EQ(untouched.getFractionY(), 2);
    }
    // Inside it but beyond the image's size: the sample is given, false.
    view->m_imageSize = ZENTSize2(10, 8);
    ZENTPoint2M beyond(8);
    // Pixel 40 is 36 pixels into the layout, which is sample 12 at three pixels each. The layout
    // reaches that far but the image has only 10 columns, so the caller gets the sample together
    // with a false result.
    EXPECT_FALSE(view->screenToSample(ZENTPoint2(4 + 3 * 12, 2), beyond));
    EXPECT_EQ(beyond.getX(), 12);
    ZENTPoint2 screen(0, 0);
    EXPECT_FALSE(view->sampleToScreen(ZENTPoint2(12, 0), screen, 0));
    EXPECT_FALSE(view->sampleToScreen(ZENTPoint2(-1, 0), screen, 0));
    // A layout without data columns maps nothing.
    EXPECT_FALSE(view->sampleToScreen(ZENTPoint2(1, 1), screen, 1));
}

// A shift by one pixel uncovers one column of the old area. The queued clear names the whole old
// area as its outer rectangle, but running it may blacken only the part the new area no longer
// covers.
TEST_F(ZENTVQImageScanControl, MovingTheImageQueuesAClearOfExactlyTheUncoveredStripWithItsMargins)
{
    TestImageView* view = addDrawnView();
    ZENTRenderSurface* surface = view->getRenderSurface();
    const std::int32_t left = view->getLeftMargin();
    const std::int32_t right = view->getRightMargin();
    const std::int32_t vertical = view->getVerticalMargin();
    struct Case {
        const char* what;
        std::int32_t width;
        std::int32_t fromX;
        std::int32_t strip; // the cleared column
        std::int32_t areaWidth;
    };
    // A width of -96 from corner 155 covers columns 155 down to 60. Moved to 156 it covers 156
    // down to 61, so column 60 is left over. Left to right, the leftover is the first column of
    // the left margin, 60 - left.
    const Case cases[] = {
        { "left to right", 96, 60, 60 - left, 96 + left + right },
        // Mirrored: the columns run left from the corner, without side margins.
        { "mirrored", -96, 155, 60, 96 },
    };
    // The render thread takes no batch meanwhile.
    ZENTControlRR::Lock lock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZENTControlRR::resetBatches();
        record(*view, surface, ZENTPoint2(c.fromX, 20), ZENTSize2(c.width, 48));
        // The second record turns the first into the previous layout. Both are equal, so nothing
        // has been vacated.
        record(*view, surface, ZENTPoint2(c.fromX, 20), ZENTSize2(c.width, 48));
        view->eraseVacatedArea(surface);
        EXPECT_EQ(ZENTControlRR::getScreenBatch().usedClears, 0u) << "unchanged layout";

        record(*view, surface, ZENTPoint2(c.fromX + 1, 20), ZENTSize2(c.width, 48));
        view->eraseVacatedArea(surface);
        // A copy of the batch is kept, so it can be run by hand below after its contents have been
        // checked.
        const ZENTControlRR::Batch batch = ZENTControlRR::getScreenBatch();
        ASSERT_EQ(batch.usedClears, 1u);
        EXPECT_EQ(batch.clears[0].target, surface);
        EXPECT_EQ(batch.clears[0].outer.getPoint(), ZENTPoint2(c.strip, 20 - vertical));
        EXPECT_EQ(batch.clears[0].outer.getSize(), ZENTSize2(c.areaWidth, 48 + 2 * vertical));

        surface->clear(background);
        ZENTControlRR::executeBatch(batch, nullptr);
        // The whole surface is scanned, which catches a strip that is too wide or too short as
        // well as a clear that reaches into the new image or its margins.
        for (std::int32_t y = 0; y < viewSize.getdY(); ++y) {
            for (std::int32_t x = 0; x < viewSize.getdX(); ++x) {
                const bool inStrip = x == c.strip && y >= 20 - vertical && y < 20 + 48 + vertical;
                ASSERT_EQ(pixelAt(*surface, x, y), inStrip ? opaqueBlack : background) << x << ", " << y;
            }
        }

        // Once the previous image is forgotten, nothing is queued.
        ZENTControlRR::resetBatches();
        record(*view, surface, ZENTPoint2(c.fromX + 2, 20), ZENTSize2(c.width, 48));
        // The record just before moved the image by another pixel, which would queue a clear as
        // above. Forgetting the previous layout is what prevents it.
        view->clearPreviousImages();
        view->eraseVacatedArea(surface);
        EXPECT_EQ(ZENTControlRR::getScreenBatch().usedClears, 0u);
    }
    ZENTControlRR::resetBatches();
}

// Status 0 rejects values at or above the threshold, 1 those at or below it, and 2 switches the
// mask off. The scan parameter decides whether the amplitude or the time of flight settings are
// used.
TEST_F(ZENTVQImageScanControl, TheAcceptanceMaskSetsTheTablesThresholdModeAndColour)
{
    struct Case {
        const char* what;
        std::uint32_t status;
        std::uint32_t colour;
        ZENTCScanParameter parameter;
        std::int32_t mode;
        std::int32_t threshold;
        std::uint32_t maskColour;
    };
    // 80 % less 6.02 dB is 40 %: 819 of 2048; 10 mm + 5 mm is 30 of 2048.
    const Case cases[] = {
        { "at or above, colour beyond the palette", 0, 12, amplitudeParameter,
            ZENTVQBoundedColourLUT::keepBelowThreshold, 819, 0xFFC0C0C0u },
        { "at or below", 1, 2, amplitudeParameter, ZENTVQBoundedColourLUT::keepAboveThreshold, 819, 0xFFFF0000u },
        { "time of flight", 1, 3, timeOfFlightParameter, ZENTVQBoundedColourLUT::keepAboveThreshold, 30, 0xFF00FF00u },
        { "off", 2, 3, amplitudeParameter, ZENTVQBoundedColourLUT::noThreshold, 123, 0 },
    };
    TestImageView* view = makeImageView();
    giveTable(*view);
    ZENTVQBoundedColourLUT* table = view->getColourLUT();
    m_rig->store(ZENTVQSetting(instance, maskReferenceAmplitude, percent, 80.0));
    // This is about -6.02 dB, a factor of one half. The threshold becomes 80 % * 0.5 = 40 %, and
    // 0.4 * 2048 = 819.2 is cut to 819.
    m_rig->store(ZENTVQSetting(instance, maskDeltaAmplitude, decibels, 20.0 * std::log10(0.5)));
    m_rig->store(ZENTVQSetting(instance, maskReferenceTimeOfFlight, mm, 10.0));
    m_rig->store(ZENTVQSetting(instance, maskDeltaTimeOfFlight, mm, 5.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start values that a case has to replace. With the mask off the mode must change, but the
        // 123 must survive, which shows that the threshold is then not written.
        table->setThreshold(123).setThresholdMode(ZENTVQBoundedColourLUT::keepAboveThreshold);
        m_rig->store(ZENTVQSetting(instance, maskStatus, 1, c.status));
        m_rig->store(ZENTVQSetting(instance, maskColour, 1, c.colour));
        view->m_parameter = c.parameter;
        view->applyAcceptanceMask();
        EXPECT_EQ(table->getThresholdMode(), c.mode);
        EXPECT_EQ(table->getThreshold(), c.threshold);
        // The two probes are neighbours, so they fix the edge: the threshold value itself already
        // takes the mask colour, and the value next to it on the kept side does not.
        if (c.mode == ZENTVQBoundedColourLUT::keepBelowThreshold) {
            EXPECT_EQ(table->getColourForValue(c.threshold), c.maskColour);
            EXPECT_NE(table->getColourForValue(c.threshold - 1), c.maskColour);
        } else if (c.mode == ZENTVQBoundedColourLUT::keepAboveThreshold) {
            EXPECT_EQ(table->getColourForValue(c.threshold), c.maskColour);
            EXPECT_NE(table->getColourForValue(c.threshold + 1), c.maskColour);
        }
    }
    // A view without mask settings leaves its table alone.
    view->m_hasMask = false;
    // The stored status is still 2 from the last case. If the view read it in spite of having no
    // mask settings, the mode would turn to noThreshold.
    table->setThresholdMode(ZENTVQBoundedColourLUT::keepAboveThreshold);
    view->applyAcceptanceMask();
    EXPECT_EQ(table->getThresholdMode(), ZENTVQBoundedColourLUT::keepAboveThreshold);
}

// The origin is a class-wide value of the defect primitives, and the view's ruler offset follows
// it, so one press of Space moves both.
TEST_F(ZENTVQImageScanControl, SpaceMakesTheFocusSampleTheOriginAndCtrlIReachesTheExports)
{
    TestImageView* view = makeImageView();
    view->m_focus = ZENTPoint2(40, 7);
    // Without a table the keys do nothing.
    key(*view, ZENTKeyEvent::keySpace, 0);
    key(*view, u'I', ZENTKeyEvent::modifierCtrl);
    // The focus is already (40, 7), so an offset of (0, 0) shows that Space was ignored and not
    // that it set the same value.
    EXPECT_EQ(view->getRulerOffset(), ZENTPoint2(0, 0));
    EXPECT_TRUE(view->m_prints.empty());

    giveTable(*view);
    key(*view, ZENTKeyEvent::keySpace, 0);
    EXPECT_EQ(ZENTVQDefectPrimitive::getOriginOffset(), ZENTPoint2(40, 7));
    EXPECT_EQ(view->getRulerOffset(), ZENTPoint2(40, 7));

    // With Shift added, both letter cases go to the chosen save and none to the print list.
    // Without Shift, the same letter adds one print.
    key(*view, u'i', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    key(*view, u'I', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    EXPECT_EQ(view->m_chosenSaves, 2);
    EXPECT_TRUE(view->m_prints.empty());
    key(*view, u'i', ZENTKeyEvent::modifierCtrl);
    ASSERT_EQ(view->m_prints.size(), 1u);
    EXPECT_EQ(view->m_prints[0], (std::array<bool, 4> { true, true, false, true }));
    // Space with Ctrl held, and other letters, do nothing here.
    view->m_focus = ZENTPoint2(1, 1);
    // The focus was just moved to (1, 1). If Space with Ctrl were taken as plain Space, the origin
    // would change from (40, 7) and the next check would notice.
    key(*view, ZENTKeyEvent::keySpace, ZENTKeyEvent::modifierCtrl);
    key(*view, u'J', ZENTKeyEvent::modifierCtrl);
    EXPECT_EQ(ZENTVQDefectPrimitive::getOriginOffset(), ZENTPoint2(40, 7));
    EXPECT_EQ(view->m_prints.size(), 1u);
    EXPECT_EQ(view->m_chosenSaves, 2);
}

} // namespace

} // namespace WINVQ_TEST_FILE
