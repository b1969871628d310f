// The A-scan view's two overlay arbitrators: made by the view, locked by
// state and by rights, choosing between gate bars and the TCG curve,
// switching the window's cursor, and drawing their overlays into the view.

#include "AScanOverlayTestSupport.h"

#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace ascanarbitratortest {

using namespace WinVQViewsTest;
using Node = ZENTGeometricObjectProximityNode;

class ZENTVQAScanRenderObjectMouseArbitrator : public AScanOverlayFixture {
protected:
    void SetUp() override
    {
        AScanOverlayFixture::SetUp();
        overlays().setGatesLockedByRights(false);
        overlays().setTCGLockedByRights(false);
    }

    // A bar of gate 1 from x 500 to 1500 at logical height y, as the gates
    // sphere builds it (no gates sphere here: picking it proposes to
    // nobody).
    Bar& addBar(std::int32_t y)
    {
        auto* bar = new Bar;
        bar->setGateIndex(1);
        bar->addEndPoints();
        bar->getHandle(0).setPoint(ZENTPoint2(500, y));
        bar->getHandle(1).setPoint(ZENTPoint2(1500, y));
        const ZENTMutexLock held(m_view->getFirstMutex(), -1);
        overlays().getGatesRenderObject()->addGate(bar);
        return *bar;
    }
    // A curve whose point 1 lies on the bar's height at x 1024 (60 dB).
    void addCurve()
    {
        const double span = ZENTVQSetting(instance, tcgRange, 6, 4096u).convert(8, false).getDouble();
        ASSERT_NO_FATAL_FAILURE(buildCurve({ 0.0, span / 4, span / 2 }, { 0.0, 20.0, 0.0 }, 40.0));
    }
    ZENTPoint2 at(std::int32_t x, std::int32_t y) { return pixelOf(ZENTPoint2(x, y), plotMapping()); }
    ZENTVQGatesRenderObjectProximityNode& gates() { return *overlays().getGatesRenderObject(); }
    // The TCG point object the last press picked, if any.
    Point* pickedPoint()
    {
        if (overlays().getPickedChild() != 1 || curve().getPickState() != Node::stateChild) {
            return nullptr;
        }
        ZENTVQCustomTCGSettingLineRenderObject& segment = curve().getSegment(curve().getPickedChild());
        if (segment.getPickState() != Node::stateChild) {
            return nullptr;
        }
        return dynamic_cast<Point*>(segment.getEndPoint(segment.getPickedChild()));
    }
};

TEST_F(ZENTVQAScanRenderObjectMouseArbitrator, InitNeedsTheViewThenTheMutexBeforeMakingAnything)
{
    ::ZENTVQAScanRenderObjectMouseArbitrator bare;
    EXPECT_TRUE(bare.getIsYFlipped());
    EXPECT_ZENT_THROW(bare.init(), ZENTExceptionAScanRenderObjectMouseArbitratorMissingAScanControl);
    bare.setAScanControl(m_view);
    EXPECT_ZENT_THROW(bare.buildRenderObjects(), ZENTExceptionObjectProximityMouseArbitratorNoMutex);
    EXPECT_EQ(bare.getChildCount(), 0u);
    EXPECT_EQ(bare.getGatesRenderObject(), nullptr);
    bare.setMutex(m_view->getFirstMutex());
    bare.init();
    ASSERT_EQ(bare.getNumberOfChildNodes(), 2u);
    EXPECT_EQ(bare.getChildNode(0), static_cast<Node*>(bare.getGatesRenderObject()));
    EXPECT_EQ(bare.getChildNode(1), static_cast<Node*>(bare.getCustomTCGRenderObject()));
    EXPECT_ZENT_THROW(bare.getChildNode(2), ZENTGeometricObjectProximityNodeInvalidChildNodeIndex);
    EXPECT_EQ(bare.getGatesRenderObject()->getObjectsMutex(), m_view->getFirstMutex());
}

TEST_F(ZENTVQAScanRenderObjectMouseArbitrator, LockedGatesArePassedOverForATCGElementWithinReach)
{
    Bar& bar = addBar(3072);
    ASSERT_NO_FATAL_FAILURE(addCurve());
    press(overlays(), at(1300, 3072));
    EXPECT_TRUE(overlays().getIsPicked());
    EXPECT_EQ(overlays().getPickedChild(), 0u);
    EXPECT_EQ(bar.getPickState(), Node::stateSelf);

    overlays().setGatesSuppressed(true);
    press(overlays(), at(1300, 3072));
    EXPECT_FALSE(overlays().getIsPicked());

    // Point 1 of the curve lies on the bar at x 1024, within reach.
    press(overlays(), at(1060, 3072));
    EXPECT_TRUE(overlays().getIsPicked());
    ASSERT_NE(pickedPoint(), nullptr);
    EXPECT_EQ(pickedPoint()->getPointIndex(), 1);
}

TEST_F(ZENTVQAScanRenderObjectMouseArbitrator, AGateBarAndATCGElementEquallyNearGoToTheTCGElement)
{
    Bar& bar = addBar(3072);
    ASSERT_NO_FATAL_FAILURE(addCurve());
    const ZENTPoint2 onBoth = pixelOf(point(1).getPosition(), plotMapping());
    ASSERT_EQ(point(1).getPoint().getY(), 3072);
    const ZENTPoint2 m = ZENTRenderObject::flipPointVertically(onBoth, plotMapping());
    ASSERT_EQ(gates().getProximity(m, plotMapping()), curve().getProximity(m, plotMapping()));

    press(overlays(), onBoth);
    EXPECT_EQ(overlays().getPickedChild(), 1u);
    ASSERT_NE(pickedPoint(), nullptr);
    EXPECT_EQ(pickedPoint()->getPointIndex(), 1);
    EXPECT_EQ(bar.getPickState(), Node::stateNone);
    // A pixel nearer the bar than the curve takes the bar.
    press(overlays(), at(700, 3072));
    EXPECT_EQ(overlays().getPickedChild(), 0u);
}

TEST_F(ZENTVQAScanRenderObjectMouseArbitrator, TheHandIsAskedOnceOnEntryAndTheWindowsCursorOnceOnExit)
{
    CursorCountingWindow window;
    m_view->setParent(&window);
    addBar(2048);
    hover(overlays(), at(3500, 500));
    EXPECT_TRUE(window.m_asked.empty());
    hover(overlays(), at(800, 2048));
    hover(overlays(), at(900, 2048));
    hover(overlays(), at(1000, 2048));
    EXPECT_EQ(window.m_asked, std::vector<std::uint32_t> { 10u });
    EXPECT_EQ(overlays().getCursorKind(), 10u);
    hover(overlays(), at(3500, 500));
    hover(overlays(), at(3600, 400));
    EXPECT_EQ(window.m_asked, (std::vector<std::uint32_t> { 10u, 11u }));
    EXPECT_EQ(window.getCursor(), 11u);
    // Leaving the view's area counts as leaving the overlays.
    hover(overlays(), at(1000, 2048));
    hover(overlays(), ZENTPoint2(0, 0));
    EXPECT_EQ(window.m_asked, (std::vector<std::uint32_t> { 10u, 11u, 10u, 11u }));
    m_view->setParent(m_root.get());
}

TEST_F(ZENTVQAScanRenderObjectMouseArbitrator, LocksByStateAndByRightsAreIndependent)
{
    Bar& bar = addBar(2048);
    overlays().setGatesLockedByState(true);
    overlays().setGatesLockedByRights(true);
    overlays().setGatesLockedByState(false);
    EXPECT_TRUE(overlays().getIsGatesLocked());
    press(overlays(), at(1000, 2048));
    EXPECT_FALSE(overlays().getIsPicked());
    overlays().setGatesLockedByRights(false);
    EXPECT_FALSE(overlays().getIsGatesLocked());
    press(overlays(), at(1000, 2048));
    EXPECT_EQ(bar.getPickState(), Node::stateSelf);

    overlays().setTCGLockedByRights(true);
    overlays().setTCGLockedByState(true);
    overlays().setTCGLockedByRights(false);
    EXPECT_TRUE(overlays().getIsTCGLocked());
    overlays().setTCGLockedByState(false);
    EXPECT_FALSE(overlays().getIsTCGLocked());
}

TEST_F(ZENTVQAScanRenderObjectMouseArbitrator, TheCurveIsHitTestedWhileNotDrawnUnlessLocked)
{
    ASSERT_NO_FATAL_FAILURE(addCurve());
    overlays().setIsTCGDrawn(false);
    EXPECT_FALSE(overlays().getIsTCGDrawn());
    const ZENTPoint2 onPoint = pixelOf(point(1).getPosition(), plotMapping());
    press(overlays(), onPoint);
    EXPECT_TRUE(overlays().getIsPicked());
    overlays().setTCGSuppressed(true);
    press(overlays(), onPoint);
    EXPECT_FALSE(overlays().getIsPicked());
    hover(overlays(), onPoint);
    EXPECT_FALSE(overlays().getIsHighlighted());
}

// Four TCG points and a gain of 40 dB drawn by the view into its surface and
// saved as a bitmap file: the points' squares lie at their computed pixels
// and the gain line at half the height of the waveform rectangle. (The TCG
// gain is lower, so that the gain's label, which reaches into the plot,
// does not cover point 0.)
TEST_F(ZENTVQAScanRenderObjectMouseArbitrator, TheViewDrawsTheTCGPointsAndTheGainLine)
{
    const double span = ZENTVQSetting(instance, tcgRange, 6, 4096u).convert(8, false).getDouble();
    ASSERT_NO_FATAL_FAILURE(buildCurve({ 0.0, span / 4, span / 2, 3 * span / 4 }, { 0.0, 10.0, -10.0, 5.0 }, 20.0));
    border().setGainLockedByRights(false);
    ASSERT_NO_FATAL_FAILURE(bindGainLine(40.0, true));
    drawAScan(*m_view);
    m_view->getRenderSurface()->saveBitmap(ZENTString(drivePath("ascan-overlays.bmp").c_str()));
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath("ascan-overlays.bmp"));
    ASSERT_TRUE(image.has_value());
    const auto is = [&](std::int32_t x, std::int32_t y, std::uint32_t colour) {
        return (image->at(x, y) & 0x00FFFFFFu) == (colour & 0x00FFFFFFu);
    };

    // Point 0 is the selected point: red, 6 x 6; the others grey, 3 x 3.
    for (std::uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ZENTPoint2 corner = pixelOf(point(k).getPosition(), plotMapping());
        const std::int32_t size = k == 0 ? 6 : 3;
        const std::uint32_t colour = k == 0 ? Point::selectedColour : Point::pointColour;
        for (std::int32_t dy = 0; dy < size; ++dy) {
            for (std::int32_t dx = 0; dx < size; ++dx) {
                EXPECT_TRUE(is(corner.getX() + dx, corner.getY() + dy, colour)) << dx << "," << dy;
            }
        }
    }
    // The gain line crosses the left border at half the waveform's height,
    // its centre row within a row of it, shaded around grey.
    const ZENTVQAScanControl::SampleMapping& plot = m_view->getSampleMapping(0);
    const std::int32_t half = pixelOf(ZENTPoint2(0, 2048), borderMapping()).getY();
    EXPECT_LE(std::abs(half - (plot.screenOrigin.getY() + plot.screenSize.getdY() / 2)), 1);
    const std::int32_t column = m_view->getLeftMargin() - 3;
    int grey = 0;
    for (std::int32_t y = half - 2; y <= half + 2; ++y) {
        const std::uint32_t pixel = image->at(column, y);
        const int r = int((pixel >> 16) & 0xFF);
        const int g = int((pixel >> 8) & 0xFF);
        const int b = int(pixel & 0xFF);
        if (std::abs(r - 0xDD) <= 2 && std::abs(g - 0xDD) <= 2 && std::abs(b - 0xDD) <= 2) {
            ++grey;
            EXPECT_LE(std::abs(y - half), 1) << y;
        }
    }
    EXPECT_EQ(grey, 1);
}

TEST_F(ZENTVQAScanRenderObjectMouseArbitrator, GatesMirroringReachesEveryBarAndHandle)
{
    Bar& bar = addBar(1024);
    overlays().setIsGatesMirrored(false);
    EXPECT_FALSE(gates().getIsYFlipped());
    EXPECT_FALSE(bar.getIsYFlipped());
    EXPECT_FALSE(bar.getHandle(1).getIsYFlipped());
    overlays().setIsGatesMirrored(true);
    EXPECT_TRUE(bar.getHandle(0).getIsYFlipped());
    // The view's positions shift the bars: 100 samples of 500 less the
    // trigger offset of 20.
    ::ZENTVQAScanRenderObjectMouseArbitrator::GatePositions positions;
    positions.count = 1;
    positions.indices[0] = 1;
    positions.triggers[0] = 100;
    overlays().setGatePositions(positions, 500, 20);
    EXPECT_EQ(bar.getHandle(1).getOffset(), ZENTSize2(4096 * 80 / 500, 0));
}

class ZENTVQAScanLeftBorderRenderObjectMouseArbitrator : public AScanOverlayFixture { };

TEST_F(ZENTVQAScanLeftBorderRenderObjectMouseArbitrator, InitNeedsTheViewThenTheMutexBeforeMakingTheLine)
{
    ::ZENTVQAScanLeftBorderRenderObjectMouseArbitrator bare;
    EXPECT_ZENT_THROW(bare.init(), ZENTExceptionAScanLeftBorderRenderObjectMouseArbitratorMissingAScanControl);
    bare.setAScanControl(m_view);
    EXPECT_ZENT_THROW(bare.init(), ZENTExceptionObjectProximityMouseArbitratorNoMutex);
    EXPECT_EQ(bare.getGainLine(), nullptr);
    EXPECT_ZENT_THROW(bare.getChildNode(0), ZENTGeometricObjectProximityNodeInvalidChildNodeIndex);
    bare.setMutex(m_view->getFirstMutex());
    bare.buildRenderObjects();
    ASSERT_NE(bare.getGainLine(), nullptr);
    EXPECT_EQ(bare.getChildNode(0), static_cast<Node*>(bare.getGainLine()));
    EXPECT_ZENT_THROW(bare.getChildNode(1), ZENTGeometricObjectProximityNodeInvalidChildNodeIndex);
    // A line without its end points is neither near nor drawn.
    EXPECT_EQ(bare.getProximity(ZENTPoint2(0, 0), borderMapping()), 0xFFFFFFFFu);
}

TEST_F(ZENTVQAScanLeftBorderRenderObjectMouseArbitrator, TheGainLocksByStateAndByRightsAreIndependent)
{
    border().setGainLockedByRights(false);
    ASSERT_NO_FATAL_FAILURE(bindGainLine(40.0, true));
    const ZENTPoint2 onLine = pixelOf(ZENTPoint2(2048, 2048), borderMapping());
    press(border(), onLine);
    EXPECT_TRUE(border().getIsPicked());

    border().setSuppressed(true);
    border().setMouseDenied(true);
    border().setSuppressed(false);
    EXPECT_TRUE(border().getIsGainLocked());
    press(border(), onLine);
    EXPECT_FALSE(border().getIsPicked());
    hover(border(), onLine);
    EXPECT_FALSE(border().getIsHighlighted());
    EXPECT_EQ(border().getCursorKind(), 11u);
    border().setMouseDenied(false);
    hover(border(), onLine);
    EXPECT_TRUE(border().getIsHighlighted());
    EXPECT_EQ(border().getCursorKind(), 10u);
}

} // namespace ascanarbitratortest

} // namespace WINVQ_TEST_FILE
