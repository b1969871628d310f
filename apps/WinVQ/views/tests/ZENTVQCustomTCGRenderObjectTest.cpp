// The custom TCG curve over the A-scan view: its segments and points bound
// to the TCG settings as the TCG sphere binds them, picked and dragged
// through the view's overlay arbitrator, and drawn into the view.

#include "AScanOverlayTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace tcgcurvetest {

using namespace WinVQViewsTest;

// Whether every pixel of the square at corner is the colour (alpha aside).
bool getIsSquare(
    const WinVQRenderTest::Picture& picture, const ZENTPoint2& corner, std::int32_t size, std::uint32_t colour)
{
    for (std::int32_t y = corner.getY(); y < corner.getY() + size; ++y) {
        for (std::int32_t x = corner.getX(); x < corner.getX() + size; ++x) {
            if ((picture.at(x, y) & 0x00FFFFFFu) != (colour & 0x00FFFFFFu)) {
                return false;
            }
        }
    }
    return true;
}

class ZENTVQCustomTCGRenderObject : public AScanOverlayFixture {
protected:
    void SetUp() override
    {
        AScanOverlayFixture::SetUp();
        overlays().setGatesLockedByRights(false);
        overlays().setTCGLockedByRights(false);
        m_span = ZENTVQSetting(instance, tcgRange, 6, 4096u).convert(8, false).getDouble();
    }

    // Four points a quarter of the range apart.
    std::vector<double> quarterDepths() const { return { 0.0, m_span / 4, m_span / 2, 3 * m_span / 4 }; }
    ZENTPoint2 pixelOfPoint(std::uint32_t k) { return pixelOf(point(k).getPosition(), plotMapping()); }
    std::uint32_t storedActiveIndex() { return stored(tcgActiveIndex, 1).getUnsignedLong(); }

    double m_span = 0.0; // TCG.Range of 4096 samples in millimetres
};

TEST_F(ZENTVQCustomTCGRenderObject, TheSphereBindingPlacesEachPointByItsDepthAndGain)
{
    ASSERT_NO_FATAL_FAILURE(buildCurve(quarterDepths(), { 0.0, 5.0, -3.0, 2.0 }, 40.0));
    ASSERT_EQ(curve().getChildCount(), 3u);
    EXPECT_DOUBLE_EQ(point(0).getHorizontalSpan().getDouble(), m_span);
    EXPECT_DOUBLE_EQ(point(0).getGainOffset().getDouble(), 40.0);
    const std::int32_t xs[] = { 0, 1024, 2048, 3072 };
    const double gains[] = { 40.0, 45.0, 37.0, 42.0 };
    for (std::uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(point(k).getPoint().getX(), xs[k], 1);
        EXPECT_EQ(point(k).getPoint().getY(), std::int32_t(gains[k] * 4096 / 80));
    }
    // Segment 1 holds points 1 and 2 and segment 0 its own object of point 1.
    EXPECT_EQ(curve().getSegment(1).getSegmentIndex(), 1);
    EXPECT_EQ(dynamic_cast<Point&>(*curve().getSegment(0).getEndPoint(1)).getPointIndex(), 1);
    EXPECT_EQ(curve().getSegment(0).getEndPoint(1)->getPoint(), point(1).getPoint());
    EXPECT_TRUE(point(0).getIsSelected());
    EXPECT_FALSE(point(1).getIsSelected());
}

TEST_F(ZENTVQCustomTCGRenderObject, OnlyAnEditableCurveCanBePickedOrHighlighted)
{
    ASSERT_NO_FATAL_FAILURE(buildCurve(quarterDepths(), { 0.0, 0.0, 0.0, 0.0 }, 40.0, 2));
    EXPECT_FALSE(curve().getSegment(1).getIsEditable());
    hover(overlays(), pixelOfPoint(1));
    EXPECT_FALSE(overlays().getIsHighlighted());
    press(overlays(), pixelOfPoint(1));
    EXPECT_FALSE(overlays().getIsPicked());
    EXPECT_EQ(storedActiveIndex(), 0u);

    ASSERT_TRUE(proposeTCG(ZENTVQSetting(instance, tcgActiveState, 1, 1u)));
    hover(overlays(), pixelOfPoint(1));
    EXPECT_TRUE(overlays().getIsHighlighted());
    press(overlays(), pixelOfPoint(1));
    EXPECT_TRUE(overlays().getIsPicked());
    EXPECT_EQ(storedActiveIndex(), 1u);
    EXPECT_TRUE(point(1).getIsSelected());
}

TEST_F(ZENTVQCustomTCGRenderObject, TheFirstSegmentIsGrabbedOnlyByItsPointsLaterOnesAlsoBetween)
{
    ASSERT_NO_FATAL_FAILURE(buildCurve(quarterDepths(), { 0.0, 0.0, 0.0, 0.0 }, 40.0));
    const std::int32_t y = point(0).getPoint().getY();
    press(overlays(), pixelOf(ZENTPoint2(512, y), plotMapping()));
    EXPECT_FALSE(overlays().getIsPicked());

    press(overlays(), pixelOf(ZENTPoint2(1536, y), plotMapping()));
    ASSERT_TRUE(overlays().getIsPicked());
    EXPECT_EQ(curve().getSegment(1).getPickState(), ZENTGeometricObjectProximityNode::stateSelf);
    const ZENTPoint2 first = point(1).getPoint();
    const ZENTPoint2 second = curve().getSegment(1).getEndPoint(1)->getPoint();
    // Four pixels right are 32 logical units; the gains are not proposed.
    dragBy(overlays(), 4, 0);
    EXPECT_EQ(point(1).getPoint(), ZENTPoint2(first.getX() + 32, y));
    EXPECT_EQ(curve().getSegment(1).getEndPoint(1)->getPoint(), ZENTPoint2(second.getX() + 32, y));
    EXPECT_NEAR(stored(Point::depthSetting(1), 8).getDouble(), (first.getX() + 32) * m_span / 4096, 1e-9);
    EXPECT_NEAR(stored(Point::depthSetting(2), 8).getDouble(), (second.getX() + 32) * m_span / 4096, 1e-9);
    // The other objects of the two points followed the committed depths.
    EXPECT_EQ(curve().getSegment(0).getEndPoint(1)->getPoint(), point(1).getPoint());
    EXPECT_EQ(curve().getSegment(2).getEndPoint(0)->getPoint().getX(), second.getX() + 32);
    EXPECT_DOUBLE_EQ(storedDeltaGain(1), 0.0);
}

TEST_F(ZENTVQCustomTCGRenderObject, APressOnPointZerosPixelPicksPointZero)
{
    ASSERT_NO_FATAL_FAILURE(buildCurve(quarterDepths(), { 0.0, 0.0, 0.0, 0.0 }, 40.0));
    ASSERT_TRUE(proposeTCG(ZENTVQSetting(instance, tcgActiveIndex, 1, 2u)));
    EXPECT_FALSE(point(0).getIsSelected());
    press(overlays(), pixelOfPoint(0));
    ASSERT_TRUE(overlays().getIsPicked());
    EXPECT_EQ(curve().getSegment(0).getPickState(), ZENTGeometricObjectProximityNode::stateChild);
    EXPECT_EQ(curve().getSegment(0).getPickedChild(), 0u);
    EXPECT_EQ(point(0).getPickState(), ZENTGeometricObjectProximityNode::stateSelf);
    EXPECT_EQ(storedActiveIndex(), 0u);
    EXPECT_TRUE(point(0).getIsSelected());
}

TEST_F(ZENTVQCustomTCGRenderObject, DraggingPointZeroUpMovesTheOverallGainAndKeepsTheOtherPoints)
{
    ASSERT_NO_FATAL_FAILURE(buildCurve(quarterDepths(), { 0.0, 5.0, -3.0, 2.0 }, 40.0));
    const std::vector<std::int32_t> before
        = { point(1).getPoint().getY(), point(2).getPoint().getY(), point(3).getPoint().getY() };
    press(overlays(), pixelOfPoint(0));
    // 32 pixels up: 512 logical units, 10 dB.
    dragBy(overlays(), 0, -32);
    EXPECT_DOUBLE_EQ(stored(tcgGain, 10).getDouble(), 50.0);
    EXPECT_DOUBLE_EQ(storedDeltaGain(0), 0.0);
    EXPECT_DOUBLE_EQ(storedDeltaGain(1), -5.0);
    EXPECT_DOUBLE_EQ(storedDeltaGain(2), -13.0);
    EXPECT_DOUBLE_EQ(storedDeltaGain(3), -8.0);
    EXPECT_EQ(point(0).getPoint().getY(), 2560);
    EXPECT_EQ((std::vector<std::int32_t> {
                  point(1).getPoint().getY(), point(2).getPoint().getY(), point(3).getPoint().getY() }),
        before);
    EXPECT_EQ(stored(Point::depthSetting(0), 8).getDouble(), 0.0);

    // With TCG.Gain refused, no delta gain of the other points is proposed.
    bool refuse = true;
    int lowered = 0;
    m_rig->addStandIn(Sphere::tcg, { tcgGain }, [&](const ZENTVQSetting&) { return !refuse; });
    m_rig->addStandIn(Sphere::tcg,
        { Point::deltaGainSetting(1), Point::deltaGainSetting(2), Point::deltaGainSetting(3) },
        [&](const ZENTVQSetting&) {
            ++lowered;
            return true;
        });
    dragBy(overlays(), 0, -16);
    EXPECT_DOUBLE_EQ(stored(tcgGain, 10).getDouble(), 50.0);
    EXPECT_EQ(lowered, 0);
    EXPECT_DOUBLE_EQ(storedDeltaGain(1), -5.0);
    // The point itself carries the change: 50 + 5 dB where it now is.
    EXPECT_DOUBLE_EQ(storedDeltaGain(0), 5.0);
    EXPECT_EQ(point(0).getPoint().getY(), 2816);
}

TEST_F(ZENTVQCustomTCGRenderObject, APointDraggedBeyondTheLogicalSpaceStopsAtItsBorder)
{
    ASSERT_NO_FATAL_FAILURE(buildCurve(quarterDepths(), { 0.0, 0.0, 0.0, 30.0 }, 40.0));
    press(overlays(), pixelOfPoint(3));
    ASSERT_EQ(point(3).getPickState(), ZENTGeometricObjectProximityNode::stateSelf);
    // The pointer cannot leave the view's area while dragging (the drag
    // stops there), so the motion beyond the border goes straight to the
    // tree, as the arbitrator hands it on: right and up in mirrored pixels.
    overlays().drag(ZENTSize2(200, 200), plotMapping());
    EXPECT_EQ(point(3).getPoint(), ZENTPoint2(4095, 4095));
    EXPECT_NEAR(stored(Point::depthSetting(3), 8).getDouble(), 4095 * m_span / 4096, 1e-9);
    EXPECT_NEAR(storedDeltaGain(3), 80.0 * 4095 / 4096 - 40.0, 1e-9);
}

TEST_F(ZENTVQCustomTCGRenderObject, TheSelectedPointIsARedSixBySixSquareTheOthersGreyThreeByThree)
{
    ASSERT_NO_FATAL_FAILURE(buildCurve(quarterDepths(), { 0.0, 10.0, -10.0, 0.0 }, 40.0));
    ASSERT_TRUE(proposeTCG(ZENTVQSetting(instance, tcgActiveIndex, 1, 2u)));
    drawAScan(*m_view);
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*m_view->getRenderSurface());
    EXPECT_TRUE(getIsSquare(picture, pixelOfPoint(2), 6, Point::selectedColour));
    EXPECT_FALSE(getIsSquare(picture, pixelOfPoint(2) + ZENTSize2(1, 1), 6, Point::selectedColour));
    EXPECT_TRUE(getIsSquare(picture, pixelOfPoint(1), 3, Point::pointColour));
    EXPECT_FALSE(getIsSquare(picture, pixelOfPoint(1), 3, Point::selectedColour));
    // Not drawn when the arbitrator is told not to.
    overlays().setIsTCGDrawn(false);
    drawAScan(*m_view);
    EXPECT_FALSE(getIsSquare(
        WinVQRenderTest::readPixels(*m_view->getRenderSurface()), pixelOfPoint(2), 6, Point::selectedColour));
}

TEST_F(ZENTVQCustomTCGRenderObject, TheCurveRunsOnFromItsLastPointToTheRightEdge)
{
    ASSERT_NO_FATAL_FAILURE(buildCurve(quarterDepths(), { 0.0, 10.0, -10.0, 5.0 }, 40.0));
    drawAScan(*m_view);
    const std::vector<DrawnLine> lines = linesOf(Segment::getLineColourTable());
    // The run-on line first, then the three segments.
    ASSERT_EQ(lines.size(), 4u);
    const ZENTVQAScanControl::SampleMapping& plot = m_view->getSampleMapping(0);
    const ZENTPoint2 last = pixelOfPoint(3);
    EXPECT_EQ(lines[0].from, last);
    EXPECT_EQ(lines[0].to, ZENTPoint2(plot.screenOrigin.getX() + plot.screenSize.getdX(), last.getY()));
    EXPECT_EQ(lines[0].halfWidth, 2);
    EXPECT_EQ(lines[1].from, pixelOfPoint(0));
    EXPECT_EQ(lines[3].to, last);
    // A curve of one point has no segment and draws nothing.
    ASSERT_NO_FATAL_FAILURE(buildCurve({ 0.0 }, { 0.0 }, 40.0));
    EXPECT_EQ(curve().getChildCount(), 0u);
    EXPECT_TRUE(linesOf(Segment::getLineColourTable()).empty());
}

TEST_F(ZENTVQCustomTCGRenderObject, TheOriginShiftsEverySegmentAndItsPoints)
{
    ASSERT_NO_FATAL_FAILURE(buildCurve(quarterDepths(), { 0.0, 0.0, 0.0, 0.0 }, 40.0));
    // 50 samples of 500 across 4096 units.
    overlays().setTCGOrigin(50, 500);
    for (std::uint32_t i = 0; i < curve().getChildCount(); ++i) {
        EXPECT_EQ(curve().getSegment(i).getOffset(), ZENTSize2(409, 0)) << i;
        EXPECT_EQ(curve().getSegment(i).getEndPoint(1)->getOffset(), ZENTSize2(409, 0)) << i;
    }
    EXPECT_EQ(point(2).getPosition(), point(2).getPoint() + ZENTSize2(409, 0));
    // Hit tests follow: the shifted point is picked where it is drawn.
    press(overlays(), pixelOfPoint(2));
    EXPECT_TRUE(overlays().getIsPicked());
    // No width yet: nothing moves.
    overlays().setTCGOrigin(80, 0);
    EXPECT_EQ(point(2).getOffset(), ZENTSize2(409, 0));
    overlays().setTCGOffsetX(-5);
    EXPECT_EQ(curve().getOffset(), ZENTSize2(-5, 0));
    EXPECT_EQ(point(2).getOffset(), ZENTSize2(-5, 0));
}

} // namespace tcgcurvetest

} // namespace WINVQ_TEST_FILE
