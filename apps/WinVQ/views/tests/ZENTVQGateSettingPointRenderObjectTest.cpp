// The gate handles: placed by the committed settings of their gate, scaled
// by Gates.Range, dragged into the start, width and threshold through the
// arbitrator, with the echo of their own proposals suppressed for every
// handle of the group.

#include "GateOverlayTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace gatehandletest {

using namespace WinVQGateOverlayTest;
using Sphere = RuleTestInstance::Sphere;

class ZENTVQGateSettingPointRenderObject : public GateOverlayFixture {
protected:
    static ZENTPoint2 startOf(const ZENTVQGateSettingRenderObject& bar) { return bar.getHandle(0).getPoint(); }
    static ZENTPoint2 endOf(const ZENTVQGateSettingRenderObject& bar) { return bar.getHandle(1).getPoint(); }

    // A stand-in over one setting that refuses while refusing is set.
    void refuseWhileAsked(std::int32_t settingIndex)
    {
        m_gates.rig().addStandIn(Sphere::gates, { settingIndex }, [this](const ZENTVQSetting&) { return !m_refusing; });
    }

    bool m_refusing = false;
};

TEST_F(ZENTVQGateSettingPointRenderObject, AStartCommittedAfterTheRangePlacesTheHandlesByTheRange)
{
    m_gates.setActive(3, true);
    ZENTVQGateSettingRenderObject& bar = addBar(3);
    EXPECT_TRUE(bar.getHandle(0).getIsStart());
    EXPECT_FALSE(bar.getHandle(1).getIsStart());
    EXPECT_EQ(bar.getHandle(1).getGateIndex(), 3);
    EXPECT_EQ(bar.getHandle(1).getNegotiator(), &negotiator());

    ASSERT_TRUE(proposeRange(1000));
    EXPECT_EQ(bar.getHandle(0).getHorizontalSpan().getLong(), 1000);
    // The range alone moves nothing.
    EXPECT_EQ(startOf(bar), ZENTPoint2(0, 0));
    ASSERT_TRUE(proposeSamples(3, Gate::start, 250));
    EXPECT_EQ(startOf(bar), ZENTPoint2(250 * 4096 / 1000, 0));
    // The end handle from start + width (128 samples).
    EXPECT_EQ(endOf(bar), ZENTPoint2((250 + 128) * 4096 / 1000, 0));
    ASSERT_TRUE(proposeThreshold(3, 25.0));
    EXPECT_EQ(startOf(bar), ZENTPoint2(1024, 1024));
    EXPECT_EQ(endOf(bar), ZENTPoint2(1548, 1024));
}

// After Gates.Range changes, each setting of the gate places with the new
// span what it governs, and nothing else.
TEST_F(ZENTVQGateSettingPointRenderObject, AfterARangeChangeTheHandlesWaitForASettingOfTheirGate)
{
    struct Case {
        const char* name;
        Gate k;
        std::uint32_t value;
        ZENTPoint2 start;
        ZENTPoint2 end;
    };
    const Case cases[] = {
        { "start", Gate::start, 250, { 512, 2048 }, { 1024, 2048 } },
        { "width", Gate::width, 250, { 1024, 2048 }, { 1024, 2048 } },
        { "end-by width", Gate::endBy, 8, { 1024, 2048 }, { 1024, 2048 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_group->removeAllChildren();
        ZENTVQGateSettingRenderObject& bar = addBar(1);
        ASSERT_TRUE(proposeRange(1000));
        ASSERT_NO_FATAL_FAILURE(placeGate(1, 250, 250, 50.0));
        ASSERT_EQ(startOf(bar), ZENTPoint2(1024, 2048));
        ASSERT_EQ(endOf(bar), ZENTPoint2(2048, 2048));

        ASSERT_TRUE(proposeRange(2000));
        EXPECT_EQ(startOf(bar), ZENTPoint2(1024, 2048));
        EXPECT_EQ(endOf(bar), ZENTPoint2(2048, 2048));
        ASSERT_TRUE(c.k == Gate::endBy ? proposePlain(1, c.k, c.value) : proposeSamples(1, c.k, c.value));
        EXPECT_EQ(startOf(bar), c.start);
        EXPECT_EQ(endOf(bar), c.end);
    }
    // A threshold moves both handles up or down only.
    ASSERT_TRUE(proposeThreshold(1, 75.0));
    EXPECT_EQ(startOf(m_group->getGate(0)), ZENTPoint2(1024, 3072));
    EXPECT_EQ(endOf(m_group->getGate(0)), ZENTPoint2(1024, 3072));
}

TEST_F(ZENTVQGateSettingPointRenderObject, DraggingTheEndHandleBelowAWidthOfOneKeepsWidthAndHandle)
{
    ZENTVQGateSettingRenderObject& bar = addBar(1);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 1000, 16, 50.0));
    ASSERT_EQ(endOf(bar), ZENTPoint2(1016, 2048));

    press(pixelOf(endOf(bar)));
    ASSERT_EQ(bar.getPickedChild(), 1u);
    // Three pixels are 24 samples: the width would be -8.
    dragBy(-3, 0);
    EXPECT_EQ(endOf(bar), ZENTPoint2(1016, 2048));
    EXPECT_EQ(storedSamples(1, Gate::width), 16);
    // Each step is the motion since the last event: two pixels right.
    dragBy(2, 0);
    EXPECT_EQ(endOf(bar), ZENTPoint2(1032, 2048));
    EXPECT_EQ(storedSamples(1, Gate::width), 32);
    dragBy(-3, 0);
    EXPECT_EQ(endOf(bar), ZENTPoint2(1008, 2048));
    EXPECT_EQ(storedSamples(1, Gate::width), 8);
    EXPECT_EQ(storedSamples(1, Gate::start), 1000);
}

TEST_F(ZENTVQGateSettingPointRenderObject, AHandleThatWouldLeaveTheSourceOriginStaysAndProposesNothing)
{
    // The waveform 32 pixels right of the view's left edge, as in the
    // A-scan view, so that the pointer stays inside the mouse area.
    useView(WinVQOverlayTest::viewMapping(viewWidth, viewHeight, ZENTPoint2(32, 0)),
        WinVQOverlayTest::viewMapping(viewWidth + 32, viewHeight));
    ZENTVQGateSettingRenderObject& bar = addBar(1);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 8, 128, 50.0));
    int starts = 0;
    m_gates.rig().addStandIn(Sphere::gates, { index(1, Gate::start) }, [&](const ZENTVQSetting&) {
        ++starts;
        return true;
    });

    press(pixelOf(startOf(bar)));
    ASSERT_EQ(bar.getPickedChild(), 0u);
    dragBy(-2, 0);
    EXPECT_EQ(startOf(bar), ZENTPoint2(8, 2048));
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(storedSamples(1, Gate::start), 8);
    // Onto the origin exactly is allowed.
    dragBy(-1, 0);
    EXPECT_EQ(startOf(bar), ZENTPoint2(0, 2048));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(storedSamples(1, Gate::start), 0);
}

TEST_F(ZENTVQGateSettingPointRenderObject, DraggingTheStartHandleMovesTheStartAndTheEndFollows)
{
    ZENTVQGateSettingRenderObject& bar = addBar(1);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 1000, 200, 50.0));

    press(pixelOf(startOf(bar)));
    // Up and right: a handle alone moves horizontally only.
    dragBy(10, -4);
    EXPECT_EQ(storedSamples(1, Gate::start), 1080);
    EXPECT_EQ(storedSamples(1, Gate::width), 200);
    EXPECT_EQ(startOf(bar), ZENTPoint2(1080, 2048));
    EXPECT_EQ(endOf(bar), ZENTPoint2(1280, 2048));
    EXPECT_DOUBLE_EQ(storedThreshold(1), 50.0);
}

TEST_F(ZENTVQGateSettingPointRenderObject, AHandleMovedInARefusedDragStaysUntilTheNextCommittedSetting)
{
    ZENTVQGateSettingRenderObject& bar = addBar(1);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 1000, 200, 50.0));
    refuseWhileAsked(index(1, Gate::start));
    m_refusing = true;

    press(pixelOf(startOf(bar)));
    dragBy(10, 0);
    EXPECT_EQ(storedSamples(1, Gate::start), 1000);
    EXPECT_EQ(startOf(bar), ZENTPoint2(1080, 2048));
    // The width proposed again places the end handle by the stored start.
    EXPECT_EQ(endOf(bar), ZENTPoint2(1200, 2048));

    m_refusing = false;
    ASSERT_TRUE(proposeSamples(1, Gate::start, 1000));
    EXPECT_EQ(startOf(bar), ZENTPoint2(1000, 2048));
}

TEST_F(ZENTVQGateSettingPointRenderObject, AGateEndedByAnotherGateCannotBeDraggedAndFollowsItsEnd)
{
    ZENTVQGateSettingRenderObject& bar = addBar(2);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(2, 1000, 200, 50.0));
    ASSERT_TRUE(proposePlain(2, Gate::endBy, 1));
    ASSERT_TRUE(m_gates.propose(ZENTVQSetting(instance, index(2, Gate::end), points, std::int32_t(1500))));
    EXPECT_EQ(endOf(bar), ZENTPoint2(1500, 2048));
    // Widths no longer place the end handle.
    ASSERT_TRUE(proposeSamples(2, Gate::width, 300));
    EXPECT_EQ(endOf(bar), ZENTPoint2(1500, 2048));
    const std::int32_t width = storedSamples(2, Gate::width);

    // Neither a handle nor the bar reacts.
    press(pixelOf(startOf(bar)));
    ASSERT_EQ(bar.getPickedChild(), 0u);
    dragBy(10, 0);
    press(pixelOf(ZENTPoint2(1250, 2048)));
    ASSERT_EQ(bar.getPickState(), ZENTGeometricObjectProximityNode::stateSelf);
    dragBy(0, -10);
    EXPECT_EQ(startOf(bar), ZENTPoint2(1000, 2048));
    EXPECT_EQ(endOf(bar), ZENTPoint2(1500, 2048));
    EXPECT_EQ(storedSamples(2, Gate::start), 1000);
    EXPECT_EQ(storedSamples(2, Gate::width), width);
    EXPECT_DOUBLE_EQ(storedThreshold(2), 50.0);

    // Ending by its width again, the end handle goes back to start + width.
    ASSERT_TRUE(proposePlain(2, Gate::endBy, 8));
    EXPECT_EQ(endOf(bar), ZENTPoint2(1000 + width, 2048));
}

TEST_F(ZENTVQGateSettingPointRenderObject, WhileOneHandleProposesEveryHandleOfTheGroupIgnoresCommits)
{
    ZENTVQGateSettingRenderObject& first = addBar(1);
    ZENTVQGateSettingRenderObject& second = addBar(2);
    ASSERT_TRUE(proposeRange(4096));
    ASSERT_NO_FATAL_FAILURE(placeGate(1, 1000, 200, 50.0));
    ASSERT_NO_FATAL_FAILURE(placeGate(2, 2000, 200, 50.0));
    EXPECT_EQ(first.getHandle(0).getDragControl(), m_group->getDragControl());
    EXPECT_EQ(second.getHandle(1).getDragControl(), m_group->getDragControl());
    // Another role moves gate 2's threshold while gate 1's start is
    // mediated.
    m_gates.rig().addStandIn(
        Sphere::gates, { index(1, Gate::start) }, [this](const ZENTVQSetting&) { return proposeThreshold(2, 75.0); });

    press(pixelOf(startOf(first)));
    dragBy(10, 0);
    EXPECT_DOUBLE_EQ(storedThreshold(2), 75.0);
    EXPECT_EQ(startOf(second), ZENTPoint2(2000, 2048));
    EXPECT_FALSE(m_group->getDragControl()->getIsDragging());
    ASSERT_TRUE(proposeThreshold(2, 75.0));
    EXPECT_EQ(startOf(second), ZENTPoint2(2000, 3072));
}

TEST_F(ZENTVQGateSettingPointRenderObject, AHandleNotBoundToASphereStays)
{
    auto* bar = new ZENTVQGateSettingRenderObject;
    bar->setGateIndex(1);
    bar->addEndPoints();
    bar->getHandle(0).setPoint(ZENTPoint2(1000, 2048));
    bar->getHandle(1).setPoint(ZENTPoint2(2000, 2048));
    m_group->addGate(bar);
    EXPECT_EQ(bar->getHandle(0).getNegotiator(), nullptr);
    press(pixelOf(startOf(*bar)));
    ASSERT_EQ(bar->getPickedChild(), 0u);
    dragBy(10, 0);
    EXPECT_EQ(startOf(*bar), ZENTPoint2(1000, 2048));
    press(pixelOf(ZENTPoint2(1500, 2048)));
    dragBy(0, -10);
    EXPECT_EQ(endOf(*bar), ZENTPoint2(2000, 2048));
}

} // namespace gatehandletest

} // namespace WINVQ_TEST_FILE
