// The image-scan sphere's zoom and pan (wheel zoom about the cursor, drag,
// the view centre kept for a zoom set elsewhere) and its view fitting and
// window titles, over a real C-scan state and negotiator.
#include "ImageScanSphereTestSupport.h"

#include "ZENTGizmoTestSupport.h"
#include "ZENTMouseEvent.h"
#include "ZENTTestThrow.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQScanViewport.h"

#include <gtest/gtest.h>

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ImageScanSphereTest;

// Zooms and pans the sphere through direct wheel and drag calls or through committed zoom and fit
// settings, then reads zoom, aspect and pans back from the state in a chosen unit. The sphere's
// m_record supplies the view's centre, origin and size in metres, and notes the channel on which a
// fit measured. Zoom and fit tests start from 1 mm samples, pans of 0 and zoom 1.0, so samples and
// millimetres are the same number. The title tests at the end use a sphere of their own and
// compare finished texts.
constexpr std::int32_t indexPitchU = 2973;
constexpr std::int32_t indexPitchV = 2991;
constexpr std::int32_t indexZoom = 3003;
constexpr std::int32_t indexPanU = 3004;
constexpr std::int32_t indexPanV = 3005;
constexpr std::int32_t indexAspect = 3006;
constexpr std::int32_t indexFitXYFree = 3013;
constexpr std::int32_t indexFitXY = 3014;
constexpr std::int32_t indexFitXYSec = 3015;
constexpr std::int32_t indexFitX = 3016;
constexpr std::int32_t indexFitY = 3017;
constexpr std::int32_t indexZoomMaximum = 16991;
constexpr std::int32_t indexAspectMaximum = 16994;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;
// The zoom is stored as an integer in which 65536 means 1.0, and this unit reads it as the plain
// factor. A factor of 1.1 would be 72089.6 and must be rounded, so zooms are compared within 1e-4.
constexpr std::int32_t unitFactor = 18;

// The event carries the step count, positive for zooming in. Its own point stays at 0, 0 because
// zoomByWheel is given the cursor as a separate argument.
ZENTMouseEvent wheel(std::int32_t steps)
{
    return ZENTMouseEvent(nullptr, ZENTMouseEvent::actionWheel, 0, 0, ZENTPoint2(0, 0), steps, false);
}

class ZoomPanFixture : public Fixture {
protected:
    // Pitches of 1 mm, pans 0 and zoom 1.0, as committed by the dialog.
    TestImageScanSphere& makeMillimetreSphere()
    {
        TestImageScanSphere& sphere = makeSphere();
        // These are EXPECT checks because ASSERT returns without a value, which a function
        // returning a reference does not allow.
        EXPECT_TRUE(commit(indexPitchU, unitMillimetres, 1.0));
        EXPECT_TRUE(commit(indexPitchV, unitMillimetres, 1.0));
        EXPECT_TRUE(commit(indexPanU, unitMetres, 0.0));
        EXPECT_TRUE(commit(indexPanV, unitMetres, 0.0));
        EXPECT_TRUE(commit(indexZoom, 17, std::uint64_t(65536)));
        return sphere;
    }
};

using ZENTVQImageScanSphereZoomPan = ZoomPanFixture;

TEST_F(ZENTVQImageScanSphereZoomPan, OneWheelStepUpZoomsByATenthAboutTheCursor)
{
    TestImageScanSphere& sphere = makeMillimetreSphere();
    // A foreign zoom of 1.1 would set the tolerance to 8, so a 3 that survives shows the wheel
    // took the other path.
    sphere.setPickTolerance(3);
    EXPECT_TRUE(sphere.zoomByWheel(wheel(1), ZENTPoint2(100, 0), ZENTPoint2(0, 0)));
    EXPECT_NEAR(storedIn(indexZoom, unitFactor), 1.1, 1e-4);
    // The sample under the cursor stays put if the pan grows by the cursor's distance from the
    // origin times (1 / old zoom - 1 / new zoom): 100 * (1 - 1 / 1.1) = 9.09 mm. Across V the
    // cursor sits on the origin, so that pan stays at 0.
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), 100.0 * (1.0 - 1.0 / 1.1), 1e-3);
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), 9.09, 0.01);
    EXPECT_EQ(storedIn(indexPanV, unitMetres), 0.0);
    // The sphere's own zoom: no re-centring, the tolerance stays, the
    // factor follows.
    EXPECT_EQ(sphere.getPickTolerance(), 3u);
    EXPECT_NEAR(sphere.getZoomFactor(), 1.1, 1e-4);
    // The wheel flag must be down again afterwards, or the next zoom from the dialog would be
    // taken for a wheel zoom.
    EXPECT_FALSE(sphere.getIsZoomingByWheel());
}

TEST_F(ZENTVQImageScanSphereZoomPan, AWheelStepThatWouldNeedANegativePanChangesNothing)
{
    makeMillimetreSphere();
    // Zoom 0.9 would need a pan of 100 * (1 - 1 / 0.9) = -11.1 mm. The step is dropped whole, zoom
    // and pan together, yet the call still returns true.
    EXPECT_TRUE(m_sphere->zoomByWheel(wheel(-1), ZENTPoint2(100, 0), ZENTPoint2(0, 0)));
    EXPECT_EQ(stored(indexZoom).getUnsignedInt64(), 65536u);
    EXPECT_EQ(storedIn(indexPanU, unitMetres), 0.0);
    // Down to nothing is no zoom either.
    EXPECT_TRUE(m_sphere->zoomByWheel(wheel(-10), ZENTPoint2(0, 0), ZENTPoint2(0, 0)));
    EXPECT_EQ(stored(indexZoom).getUnsignedInt64(), 65536u);
}

TEST_F(ZENTVQImageScanSphereZoomPan, AZoomFromTheDialogKeepsTheViewCentreInPlace)
{
    TestImageScanSphere& sphere = makeMillimetreSphere();
    // Centre and origin lie 200 apart in U and 0 apart in V, so the zoom may move the U pan alone.
    sphere.m_record.centre = ZENTPoint2(200, 50);
    sphere.m_record.origin = ZENTPoint2(0, 50);
    ASSERT_TRUE(commit(indexZoom, unitFactor, 2.0));
    // Going from zoom 1 to 2 moves the pan by 200 * (1 - 1 / 2) samples of 1 mm, which is 100 mm.
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), 200.0 * 0.5 * 1.0, 1e-6);
    EXPECT_EQ(storedIn(indexPanV, unitMetres), 0.0);
    EXPECT_EQ(sphere.getZoomFactor(), 2.0);
    EXPECT_EQ(sphere.getPickTolerance(), 5u);

    // Back to 1.0 would need the pan at -100 mm: the previous zoom is put
    // back, and the sphere's zoom factor says so.
    sphere.m_record.centre = ZENTPoint2(400, 50);
    // The pan would move by 400 * (1 / 2 - 1) = -200 mm from its present 100. The commit itself
    // succeeds; the old zoom is put back afterwards, so a caller must read the zoom again to learn
    // what holds.
    ASSERT_TRUE(commit(indexZoom, unitFactor, 1.0));
    EXPECT_EQ(storedIn(indexZoom, unitFactor), 2.0);
    EXPECT_EQ(sphere.getZoomFactor(), 2.0);
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), 100.0, 1e-6);
}

TEST_F(ZENTVQImageScanSphereZoomPan, ADragMovesThePanByTheSamplesTheWindowPixelsShow)
{
    TestImageScanSphere& sphere = makeMillimetreSphere();
    // The window is 500 by 200 pixels and shows 250 by 100 samples, half a sample per pixel both
    // ways.
    ZENTVQScanViewport mapping(ZENTPoint2(0, 0), ZENTSize2(500, 200), ZENTPoint2(0, 0), ZENTSize2(250, 100));
    ZENTPoint2 anchor(300, 80);
    const ZENTMouseEvent drag(
        nullptr, ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft, 0, ZENTPoint2(290, 84), 0, false);
    // The starting pans of 20 and 30 mm are passed in and not read from the state, where both are
    // still 0.
    EXPECT_TRUE(sphere.panByDrag(drag, anchor, 20.0, 30.0, mapping));
    // 10 pixels left over 500 pixels showing 250 samples: 5 samples on.
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), 25.0, 1e-9);
    // 4 pixels down over 200 showing 100: 2 samples back.
    EXPECT_NEAR(storedIn(indexPanV, unitMillimetres), 28.0, 1e-9);
    // The anchor is passed by reference and moves to the mouse position, so the next call measures
    // from there and not from the start of the drag.
    EXPECT_EQ(anchor.getX(), 290);
    EXPECT_EQ(anchor.getY(), 84);

    // A window without extent counts as one pixel.
    ZENTVQScanViewport flat(ZENTPoint2(0, 0), ZENTSize2(0, 0), ZENTPoint2(0, 0), ZENTSize2(3, 3));
    const ZENTMouseEvent step(nullptr, ZENTMouseEvent::actionMove, 1, 0, ZENTPoint2(289, 84), 0, false);
    // One pixel to the left over an extent counted as 1 and showing 3 samples gives 25 + 3 = 28
    // mm. Without that lower limit the scale would be a division by zero.
    EXPECT_TRUE(sphere.panByDrag(step, anchor, 25.0, 28.0, flat));
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), 28.0, 1e-9);
}

// A drag from a pan of 1.6 mm that goes further than the image's left
// edge (a fast move: one step of many samples) leaves the image at its
// edge, pan 0, rather than where it was; the same on the other end.
TEST_F(ZENTVQImageScanSphereZoomPan, ADragPastTheImageEdgeStopsAtTheEdge)
{
    TestImageScanSphere& sphere = makeMillimetreSphere();
    ASSERT_TRUE(commit(indexPanU, unitMillimetres, 1.6));
    ASSERT_TRUE(commit(indexPanV, unitMillimetres, 3.0));
    ZENTVQScanViewport mapping(ZENTPoint2(0, 0), ZENTSize2(500, 200), ZENTPoint2(0, 0), ZENTSize2(250, 100));
    ZENTPoint2 anchor(100, 100);
    const ZENTMouseEvent right(
        nullptr, ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft, 0, ZENTPoint2(160, 140), 0, false);
    // 60 pixels right are 30 samples, and 1.6 - 30 lies below 0; 40 pixels down are 20 samples,
    // and 3 - 20 does too. A drag stops at the limit, where a wheel step in the same position is
    // dropped.
    EXPECT_TRUE(sphere.panByDrag(right, anchor, 1.6, 3.0, mapping));
    EXPECT_EQ(storedIn(indexPanU, unitMetres), 0.0);
    EXPECT_EQ(storedIn(indexPanV, unitMetres), 0.0);

    const double highest
        = ZENTVQSetting(instance).getMaximumSetting(indexPanU).convert(unitMillimetres, false).getDouble();
    // If the maximum were 0, a pan that never moved would pass the last check.
    ASSERT_GT(highest, 0.0);
    // The first drag moved the anchor to 160, 140, so it is set again. The 400 pixels at a million
    // samples each then ask for 400 million millimetres.
    anchor = ZENTPoint2(400, 100);
    const ZENTMouseEvent farLeft(
        nullptr, ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft, 0, ZENTPoint2(0, 100), 0, false);
    // Far enough to pass the range's end whatever it is.
    ZENTVQScanViewport dense(ZENTPoint2(0, 0), ZENTSize2(1, 1), ZENTPoint2(0, 0), ZENTSize2(1000000, 1));
    EXPECT_TRUE(sphere.panByDrag(farLeft, anchor, 0.0, 0.0, dense));
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), highest, 1e-9);
}

using ZENTVQImageScanSphereFitView = ZoomPanFixture;

TEST_F(ZENTVQImageScanSphereFitView, EachFitOfAFourHundredByHundredImageInATwoByOneView)
{
    // The image is 0.4 by 0.1 m and the view 0.2 by 0.1 m, so the zoom that fits U is 0.2 / 0.4 =
    // 0.5 and the one that fits V is 0.1 / 0.1 = 1.0. Fitting both takes the smaller. The free fit
    // takes the V zoom and makes up the difference with the aspect, 1.0 / 0.5 = 2.0.
    const struct {
        std::int32_t fit;
        double zoom;
        double aspect;
    } cases[] = {
        { indexFitX, 0.5, 1.0 },
        { indexFitY, 1.0, 1.0 },
        { indexFitXY, 0.5, 1.0 },
        { indexFitXYFree, 1.0, 2.0 },
        { indexFitXYSec, 1.0, 1.0 },
    };
    TestImageScanSphere& sphere = makeMillimetreSphere();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fit);
        // Each case starts from values no fit should leave behind. The pans come after the zoom,
        // because a zoom committed from elsewhere moves them itself.
        ASSERT_TRUE(commit(indexZoom, unitFactor, 3.0));
        ASSERT_TRUE(commit(indexAspect, unitFactor, 5.0));
        ASSERT_TRUE(commit(indexPanU, unitMetres, 0.01));
        ASSERT_TRUE(commit(indexPanV, unitMetres, 0.02));
        sphere.setPickTolerance(3);
        ASSERT_TRUE(commit(c.fit, 28, true));
        EXPECT_NEAR(storedIn(indexZoom, unitFactor), c.zoom, 1e-4);
        EXPECT_NEAR(storedIn(indexAspect, unitFactor), c.aspect, 1e-9);
        EXPECT_EQ(storedIn(indexPanU, unitMetres), 0.0);
        // A fit shows the image from its start, so both pans return to 0. Zooms of 0.5 and 1.0
        // would otherwise have given tolerances of 17 and 9, not 3.
        EXPECT_EQ(storedIn(indexPanV, unitMetres), 0.0);
        // The fit's own zoom neither re-centres nor changes the tolerance.
        EXPECT_EQ(sphere.getPickTolerance(), 3u);
        EXPECT_NEAR(sphere.getZoomFactor(), c.zoom, 1e-4);
    }
    // One monitor: always measured on the first.
    for (std::uint32_t channel : sphere.m_record.channels) {
        EXPECT_EQ(channel, 0u);
    }
}

TEST_F(ZENTVQImageScanSphereFitView, ZoomAndAspectAreLimitedByTheirStoredMaximums)
{
    TestImageScanSphere& sphere = makeMillimetreSphere();
    sphere.m_record.metresU = 1000.0;
    sphere.m_record.metresV = 2.0;
    // The unlimited zoom would be 1000 / 0.4 = 2500. The expected limit is read from the state, so
    // the test follows a changed maximum.
    ASSERT_TRUE(commit(indexFitX, 28, true));
    EXPECT_EQ(storedIn(indexZoom, unitFactor), storedIn(indexZoomMaximum, unitFactor));
    // A tall view: the free aspect would be 10000 / 0.1.
    sphere.m_record.metresU = 0.04;
    sphere.m_record.metresV = 1000.0;
    ASSERT_TRUE(commit(indexFitXYFree, 28, true));
    EXPECT_EQ(storedIn(indexAspect, unitFactor), storedIn(indexAspectMaximum, unitFactor));
}

TEST_F(ZENTVQImageScanSphereFitView, ShiftOrTheSecondaryFitMeasureOnTheSecondMonitorOnlyWhenThereAreTwo)
{
    TestImageScanSphere& sphere = makeMillimetreSphere();
    StandInSystemInfo::shiftDown = true;
    ASSERT_TRUE(commit(indexFitX, 28, true));
    ASSERT_TRUE(commit(indexFitXYSec, 28, true));
    StandInSystemInfo::displays = 2;
    // From here there are two displays: shift sends an ordinary fit to channel 1, the secondary
    // fit goes there without shift, and a plain fit stays on channel 0. The first two fits ran
    // with shift down but one display and stayed on 0.
    ASSERT_TRUE(commit(indexFitX, 28, true));
    StandInSystemInfo::shiftDown = false;
    ASSERT_TRUE(commit(indexFitXYSec, 28, true));
    ASSERT_TRUE(commit(indexFitY, 28, true));
    EXPECT_EQ(sphere.m_record.channels, (std::vector<std::uint32_t> { 0, 0, 1, 1, 0 }));
}

TEST_F(ZENTVQImageScanSphereFitView, AnImageWithoutExtentIsNotFitted)
{
    TestImageScanSphere& sphere = makeMillimetreSphere();
    sphere.m_image.setNumberOfVSamples(0);
    // The pan is set away from 0 so that a fit which gave up after resetting the pans would be
    // noticed. The empty channel list shows that it stops before measuring the view at all.
    ASSERT_TRUE(commit(indexPanU, unitMetres, 0.01));
    ASSERT_TRUE(commit(indexFitXY, 28, true));
    EXPECT_EQ(stored(indexZoom).getUnsignedInt64(), 65536u);
    EXPECT_EQ(storedIn(indexPanU, unitMetres), 0.01);
    EXPECT_TRUE(sphere.m_record.channels.empty());
}

class WindowTitleFixture : public WinVQToolkitTest::GizmoFixture {
protected:
    // Window and sphere are new for each title, so no text can carry over from the call before.
    // The sphere is given no state or negotiator here; the title depends on the arguments and the
    // texts.
    static std::string titleOf(
        std::uint32_t view, std::uint32_t gate, std::uint32_t metric, std::uint32_t reference, bool cScan)
    {
        ZENTVQChildWindow window;
        TestImageScanSphere sphere;
        sphere.setViewWindowTitle(&window, view, gate, metric, reference, cScan);
        std::string out;
        window.getTitle().toStdString(out);
        return out;
    }
};

using ZENTVQImageScanSphereWindowTitle = WindowTitleFixture;

TEST_F(ZENTVQImageScanSphereWindowTitle, TitlesComeFromTheWindowNamesTexts)
{
    screenOf(1024, 768);
    // The titles are put together from looked-up texts, so the fixture's INI is installed before
    // the first one is asked for.
    WinVQTest::installFixtureSystemINI();
    // The view counts from 0 and is shown from 1. Gate 0 reads as Interface, metric 0 as Amplitude
    // and 1 as Depth. Reference 8 leaves out the "relative to" part, while 0 is a real reference
    // and names the interface.
    EXPECT_EQ(titleOf(0, 2, 0, 8, true), "C-scan 1: Gate 2 Amplitude:  ");
    EXPECT_EQ(titleOf(2, 0, 1, 1, true), "C-scan 3: Interface Depth relative to Gate 1:  ");
    EXPECT_EQ(titleOf(0, 0, 0, 8, true), "C-scan 1: Interface Amplitude:  ");
    EXPECT_EQ(titleOf(1, 3, 1, 0, true), "C-scan 2: Gate 3 Depth relative to Interface:  ");
    EXPECT_EQ(titleOf(0, 1, 0, 0, false), "T-scan 1: Gate 1 Amplitude relative to Interface:  ");
    EXPECT_EQ(titleOf(0, 1, 0, 8, false), "T-scan 1: Gate 1 Amplitude:  ");
}

} // namespace

} // namespace WINVQ_TEST_FILE
