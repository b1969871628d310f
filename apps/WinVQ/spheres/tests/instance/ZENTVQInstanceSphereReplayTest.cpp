// A macro's recorded C-scan mouse lines replayed to a live instance of the
// started program: each goes to the C-scan view its number names and does
// there what the live event did, here drawing a rectangle with the tool.
//
// As in the view-input tests, view 1 is given an image size and the place
// its image was drawn (4 pixels per sample), as a render pass would.
#include "InstanceSphereTestSupport.h"

#include "ZENTMouseEvent.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQImageViewport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
using Mouse = ZENTMouseEvent;
using Container = ZENTVQApplicationMessage::MouseEventContainer;

constexpr std::int32_t indexSelectEvaluationSphere = 3226;
constexpr std::int32_t indexDrawing = 3235;
constexpr std::int32_t indexToolType = 3243;
constexpr std::int32_t cScanKind = 2;

class InstanceSphereReplayFixture : public Fixture {
protected:
    void TearDown() override
    {
        if (m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
        }
        Fixture::TearDown();
    }

    // View 1 shows samples (0, 0) to (49, 24) on its rectangle (40, 20) of
    // 200 x 100 pixels; the rectangle tool is on.
    void startSphere()
    {
        start("", { Kind::kindCScan, Kind::kindEvaluation });
        m_instance = &makeLive();
        initOrFail(*m_instance);
        m_sphere = dynamic_cast<::ZENTVQCScanSphere*>(m_instance->getSphere(Kind::kindCScan, 0));
        if (m_sphere == nullptr) {
            throw std::runtime_error("the instance has no C-scan sphere");
        }
        ::ZENTVQCScanControl* view = m_sphere->getCScanControl(1);
        ZENTCScan& image = view->getCScanImage();
        image.setNumberOfUSamples(100);
        image.setNumberOfVSamples(40);
        view->drawImage(ZENTVQImageViewport(ZENTVQScanViewport(ZENTPoint2(40, 20), ZENTSize2(200, 100),
                                                ZENTPoint2(0, 0), ZENTSize2(50, 25)),
                            &image, nullptr, nullptr),
            false, false);
        EXPECT_TRUE(commit(indexSelectEvaluationSphere, 28, true));
        EXPECT_TRUE(commit(indexDrawing, 1, true));
        EXPECT_TRUE(commit(indexToolType, 1, ::ZENTVQImageScanSphere::toolRectangle));
    }

    template <typename T> bool commit(std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting result;
        return m_sphere->getNegotiator()->negotiate(
            ZENTVQSetting(m_sphere->getInstanceSphereIndex(), index, unit, value), result);
    }

    // A recorded event carries no gizmo: the player rebuilt it from text.
    bool replay(std::int32_t view, std::int32_t action, std::uint32_t buttons, int u, int v)
    {
        const Mouse event(nullptr, action, buttons, 0, ZENTPoint2(40 + 4 * u + 2, 20 + 4 * v + 2), 0, false);
        return m_instance->replayMouseEvent(
            Container(std::uint32_t(m_instance->getInstanceSphereIndex()), cScanKind, view, event));
    }
    void replayDrag(std::int32_t view, int u0, int v0, int u1, int v1)
    {
        EXPECT_TRUE(replay(view, Mouse::actionButtonDown, Mouse::buttonLeft, u0, v0));
        EXPECT_TRUE(replay(view, Mouse::actionMove, Mouse::buttonLeft, u1, v1));
        EXPECT_TRUE(replay(view, Mouse::actionButtonUp, Mouse::buttonLeft, u1, v1));
    }
    ZENTPoint2 point(std::uint32_t i, std::uint32_t k)
    {
        const ZENTPoint2M& p = (*m_sphere->getDefectPrimitives())[i]->getPoints()[k];
        return ZENTPoint2(p.getX(), p.getY());
    }

    SpyInstance* m_instance = nullptr;
    ::ZENTVQCScanSphere* m_sphere = nullptr;
};

using ZENTVQInstanceSphereReplay = InstanceSphereReplayFixture;

TEST_F(ZENTVQInstanceSphereReplay, ARecordedDragOnACScanViewDrawsItsRectangleThere)
{
    startSphere();
    ASSERT_FALSE(HasFailure());
    replayDrag(1, 10, 5, 20, 12);
    ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 1u);
    ::ZENTVQDefectPrimitive& shape = *(*m_sphere->getDefectPrimitives())[0];
    EXPECT_EQ(shape.getKind(), ::ZENTVQDefectPrimitive::kindRectangle);
    EXPECT_EQ(point(0, 0), ZENTPoint2(10, 5));
    EXPECT_EQ(point(0, 2), ZENTPoint2(20, 12));
    EXPECT_EQ(m_sphere->getDragState(), 0u);
}

TEST_F(ZENTVQInstanceSphereReplay, TheLinesNumberChoosesTheViewAndAViewBeyondTheSphereIsDropped)
{
    startSphere();
    ASSERT_FALSE(HasFailure());
    // View 0 shows no image: the same drag there draws nothing in view 1.
    replayDrag(0, 10, 5, 20, 12);
    EXPECT_EQ(m_sphere->getNumberOfDefectPrimitives(), 0u);
    for (std::int32_t view : { -1, std::int32_t(::ZENTVQCScanSphere::numberOfViews) }) {
        EXPECT_FALSE(replay(view, Mouse::actionButtonDown, Mouse::buttonLeft, 10, 5)) << view;
    }
    EXPECT_EQ(m_sphere->getNumberOfDefectPrimitives(), 0u);
}

TEST_F(ZENTVQInstanceSphereReplay, ADoubleClickOnCScanViewZeroStillReachesTheInstance)
{
    startSphere();
    ASSERT_FALSE(HasFailure());
    const std::uint32_t before = m_instance->getNumberOfScanViewDoubleClicks();
    EXPECT_TRUE(replay(0, Mouse::actionDoubleClick, Mouse::buttonLeft, 1, 1));
    EXPECT_EQ(m_instance->getNumberOfScanViewDoubleClicks(), before + 1);
}

TEST_F(ZENTVQInstanceSphereReplay, AnInstanceWithoutACScanSphereDropsCScanLines)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    ASSERT_EQ(sphere.getSphere(Kind::kindCScan, 0), nullptr);
    const Mouse press(nullptr, Mouse::actionButtonDown, Mouse::buttonLeft, 0, ZENTPoint2(50, 50), 0, false);
    EXPECT_FALSE(sphere.replayMouseEvent(Container(0, cScanKind, 0, press)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
