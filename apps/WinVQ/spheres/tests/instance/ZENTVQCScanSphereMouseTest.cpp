// Editing defect shapes with the mouse through the real C-scan views of a
// C-scan sphere that a new live instance built in the started program: the
// view hands each event to the sphere, which gives it to the defect tools.
//
// The views show no scan data yet, so the test gives view 1 an image size
// and records where the image was drawn (a layout of 4 pixels per sample),
// as a pass of the render thread does.
#include "InstanceSphereTestSupport.h"

#include "ZENTMouseEvent.h"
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

constexpr std::int32_t indexSelectEvaluationSphere = 3226;
constexpr std::int32_t indexDrawing = 3235;
constexpr std::int32_t indexToolType = 3243;
constexpr std::int32_t indexDeleteEnabled = 3246;
constexpr std::uint32_t viewIndex = 1;

class CScanSphereMouseFixture : public Fixture {
protected:
    void TearDown() override
    {
        if (m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
        }
        Fixture::TearDown();
    }

    // The instance's C-scan sphere with view 1 showing a 100 x 40 image:
    // samples (0, 0) to (49, 24) on the view's rectangle (40, 20) of
    // 200 x 100 pixels; drawing with the rectangle tool on.
    ::ZENTVQCScanSphere& startSphere()
    {
        // The product makes the C-scan and evaluation spheres (the tools read
        // the evaluation state's snapping).
        start("", { Kind::kindCScan, Kind::kindEvaluation });
        m_instance = &makeLive();
        initOrFail(*m_instance);
        m_sphere = dynamic_cast<::ZENTVQCScanSphere*>(m_instance->getSphere(Kind::kindCScan, 0));
        if (m_sphere == nullptr) {
            throw std::runtime_error("the instance has no C-scan sphere");
        }
        m_view = m_sphere->getCScanControl(viewIndex);
        ZENTCScan& image = m_view->getCScanImage();
        image.setNumberOfUSamples(100);
        image.setNumberOfVSamples(40);
        m_view->drawImage(ZENTVQImageViewport(ZENTVQScanViewport(ZENTPoint2(40, 20), ZENTSize2(200, 100),
                                                  ZENTPoint2(0, 0), ZENTSize2(50, 25)),
                              &image, nullptr, nullptr),
            false, false);
        EXPECT_TRUE(commit(indexSelectEvaluationSphere, 28, true));
        EXPECT_TRUE(commit(indexDrawing, 1, true));
        EXPECT_TRUE(commit(indexToolType, 1, ::ZENTVQImageScanSphere::toolRectangle));
        return *m_sphere;
    }

    template <typename T> bool commit(std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting result;
        return m_sphere->getNegotiator()->negotiate(
            ZENTVQSetting(m_sphere->getInstanceSphereIndex(), index, unit, value), result);
    }
    bool stored(std::int32_t index) const
    {
        return ZENTVQSetting(m_sphere->getInstanceSphereIndex()).getCurrentSetting(index).getBool();
    }

    // Events at sample (u, v) of view 1 (the middle of its 4 x 4 pixels).
    Mouse event(std::int32_t action, std::uint32_t buttons, int u, int v) const
    {
        return Mouse(m_view, action, buttons, 0, ZENTPoint2(40 + 4 * u + 2, 20 + 4 * v + 2), 0, false);
    }
    void press(int u, int v) { m_view->mouseButton(event(Mouse::actionButtonDown, Mouse::buttonLeft, u, v)); }
    void drag(int u, int v) { m_view->mouseMoved(event(Mouse::actionMove, Mouse::buttonLeft, u, v)); }
    void release(int u, int v) { m_view->mouseButton(event(Mouse::actionButtonUp, Mouse::buttonLeft, u, v)); }
    ZENTVQDefectPrimitive& shape(std::uint32_t i) { return *(*m_sphere->getDefectPrimitives())[i]; }
    // Point k of shape i in whole samples.
    ZENTPoint2 point(std::uint32_t i, std::uint32_t k)
    {
        const ZENTPoint2M& p = shape(i).getPoints()[k];
        return ZENTPoint2(p.getX(), p.getY());
    }

    SpyInstance* m_instance = nullptr;
    ::ZENTVQCScanSphere* m_sphere = nullptr;
    ::ZENTVQCScanControl* m_view = nullptr;
};

using ZENTVQCScanSphereMouse = CScanSphereMouseFixture;

TEST_F(ZENTVQCScanSphereMouse, AClickOnAViewDrawsARectangleWhoseCornerFollowsTheDrag)
{
    ::ZENTVQCScanSphere& sphere = startSphere();
    ASSERT_FALSE(HasFailure());
    press(10, 5);
    ASSERT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(shape(0).getKind(), ZENTVQDefectPrimitive::kindRectangle);
    EXPECT_EQ(sphere.getSelectedPrimitive(), 0);
    EXPECT_EQ(sphere.getDragState(), 1u);
    drag(20, 12);
    release(20, 12);
    EXPECT_EQ(sphere.getDragState(), 0u);
    EXPECT_EQ(point(0, 2), ZENTPoint2(20, 12));
    // The drawn shape is the view's: its list is the one the view draws.
    EXPECT_EQ(m_view->getSphere()->getNumberOfDefectPrimitives(), 1u);
    // Off the image the tools take nothing: no second shape.
    m_view->mouseButton(Mouse(m_view, Mouse::actionButtonDown, Mouse::buttonLeft, 0, ZENTPoint2(5, 5), 0, false));
    m_view->mouseButton(Mouse(m_view, Mouse::actionButtonUp, Mouse::buttonLeft, 0, ZENTPoint2(5, 5), 0, false));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
}

TEST_F(ZENTVQCScanSphereMouse, DraggingAHandleMovesThatCornerAndTheDeleteToolDeletesTheShape)
{
    ::ZENTVQCScanSphere& sphere = startSphere();
    ASSERT_FALSE(HasFailure());
    press(10, 5);
    drag(20, 12);
    release(20, 12);
    ASSERT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    const ZENTPoint2 opposite = point(0, 0);

    // A press on the dragged corner takes that handle; the drag moves it.
    press(20, 12);
    EXPECT_EQ(sphere.getDragState(), 1u);
    drag(30, 18);
    release(30, 18);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(point(0, 2), ZENTPoint2(30, 18));
    EXPECT_EQ(point(0, 0), opposite);

    // With the delete tool a press on the shape deletes it and switches the
    // tool off; the rest of the click does nothing.
    ASSERT_TRUE(commit(indexDeleteEnabled, 1, true));
    press(20, 11);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
    EXPECT_FALSE(stored(indexDeleteEnabled));
    drag(25, 15);
    release(25, 15);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
}

TEST_F(ZENTVQCScanSphereMouse, TheWheelAndTheRightButtonAreLeftToTheView)
{
    ::ZENTVQCScanSphere& sphere = startSphere();
    ASSERT_FALSE(HasFailure());
    const ZENTVQCScanSphereNotices::ImageMappings mappings = m_view->getImageMappings();
    const ZENTPoint2M sample(10, 0, 5, 0, 8);
    EXPECT_FALSE(sphere.handleMouseWheel(
        std::int32_t(viewIndex), sample, true, false, event(Mouse::actionWheel, 0, 10, 5), mappings));
    EXPECT_FALSE(sphere.handleMouseButton(std::int32_t(viewIndex), sample, true, false,
        event(Mouse::actionButtonDown, Mouse::buttonRight, 10, 5), mappings));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
    // The left button on the image is the tools': a shape is drawn.
    EXPECT_TRUE(sphere.handleMouseButton(std::int32_t(viewIndex), sample, true, false,
        event(Mouse::actionButtonDown, Mouse::buttonLeft, 10, 5), mappings));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    EXPECT_TRUE(sphere.handleMouseButton(std::int32_t(viewIndex), sample, true, false,
        event(Mouse::actionButtonUp, Mouse::buttonLeft, 10, 5), mappings));
}

} // namespace

} // namespace WINVQ_TEST_FILE
