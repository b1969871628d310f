// The C-scan view's mouse in 3-D-mapped mode, on the software Direct3D
// stand-in and a flat test plate: the left-button pan, the middle-button
// trackball and its double click, the wheel's zoom (not recorded for the
// macro player), the right button's picking on the mesh.

#include "CScan3DTestSupport.h"

#include "ZENTSysLogSingleton.h"
#include "ZENTVQMacroPlayerSingleton.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;
using Mouse = ZENTMouseEvent;
using Posted = std::vector<std::pair<std::int32_t, double>>;

// The scene is static in the control, so the tests read the effect of a mouse event from the
// shared scene's world transform, from the settings posted, and from the calls noted by the
// sphere.
class ZENTVQCScanControl3DInput : public CScan3DFixture {
protected:
    // A mapped view whose camera has settled on the part.
    Control* settledView()
    {
        // The part and the sample data are in place before the mapped view is made. The fill gives
        // sample (u, v) the value 1 + u + v, so none is zero and neighbours along either axis
        // differ.
        configurePart();
        m_source.fill(100, 40, 11, [](std::uint32_t u, std::uint32_t v) { return std::int32_t(1 + u + v); });
        Control* view = mappedView();
        // After this frame no camera flight may be left; one still running would move the
        // transform under the comparisons made by the tests.
        frame(*view);
        EXPECT_EQ(Control::getScene().cameraFlight, nullptr);
        // Calls made during the set-up are dropped, so that empty() and front() in the tests speak
        // only of the test's own events.
        m_cScanSphere.m_calls.clear();
        return view;
    }

    static Mouse event(Control* view, std::int32_t action, std::uint32_t buttons, std::uint32_t modifiers,
        std::int32_t x, std::int32_t y, std::int32_t wheel = 0)
    {
        return Mouse(view, action, buttons, modifiers, ZENTPoint2(x, y), wheel, false);
    }

    static ZENTRenderPipelineTransforms::WorldTransform world()
    {
        // Returned by value: a transform kept by a test stays as it was while later events change
        // the scene.
        ZENTRenderPipelineTransforms::WorldTransform out;
        Control::getScene().sceneTransforms.getWorldTransform(out);
        return out;
    }

    static double gap(const Vector3& a, const Vector3& b) { return std::sqrt((a - b).lSqr()); }
};

TEST_F(ZENTVQCScanControl3DInput, TheFirstLeftMoveAfterAPressOnlyAnchorsAndLaterMovesPanByTheirDistance)
{
    Control* view = settledView();
    const Vector3 start = world().translation;
    // The press alone starts the panning state but gives no anchor; the first move afterwards
    // supplies it, here (120, 110).
    view->mouseButton(event(view, Mouse::actionButtonDown, Mouse::buttonLeft, 0, 100, 100));
    EXPECT_TRUE(Control::getIsPanning());
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonLeft, 0, 120, 110));
    EXPECT_LT(gap(world().translation, start), 1e-12) << "the first move sets the anchor only";

    // A copy of the scene's transforms serves as the model. The move from the anchor (120, 110) to
    // (130, 105) must equal a pan by 10 and -5.
    ZENTRenderPipelineTransforms expected = Control::getScene().sceneTransforms;
    expected.panBy(ZENTPoint2(120, 110), 10.0, -5.0);
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonLeft, 0, 130, 105));
    ZENTRenderPipelineTransforms::WorldTransform want;
    expected.getWorldTransform(want);
    EXPECT_LT(gap(world().translation, want.translation), 1e-9);
    // Without this, a view that ignored the move could agree with a model whose pan did nothing.
    EXPECT_GT(gap(world().translation, start), 1e-6);

    // The model still carries the first pan, so this checks that moves add up and that the anchor
    // has followed to (130, 105): 100 - 130 = -30 across, 0 down.
    expected.panBy(ZENTPoint2(130, 105), -30.0, 0.0);
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonLeft, 0, 100, 105));
    expected.getWorldTransform(want);
    EXPECT_LT(gap(world().translation, want.translation), 1e-9);

    // With drawing of shapes on, the left button does not pan.
    storeBool(Control::evaluationDrawingEnabledSetting, true);
    // Taken while the button is still held, and used twice: for the move with drawing on and for
    // the move after the release.
    const Vector3 held = world().translation;
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonLeft, 0, 150, 150));
    EXPECT_LT(gap(world().translation, held), 1e-12);
    // Switched off again before the release, so that the last move stays without effect because
    // the pan has ended and not because of this setting.
    storeBool(Control::evaluationDrawingEnabledSetting, false);

    view->mouseButton(event(view, Mouse::actionButtonUp, Mouse::buttonLeft, 0, 100, 105));
    EXPECT_FALSE(Control::getIsPanning());
    // The event still names the left button, but no press came before it, and the button flag
    // alone must not pan.
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonLeft, 0, 10, 10));
    EXPECT_LT(gap(world().translation, held), 1e-12);
}

TEST_F(ZENTVQCScanControl3DInput, AMiddleDragTurnsThePartAndADoubleClickRestoresNoTurnAndNoShift)
{
    Control* view = settledView();
    const ZENTVQCScanControlScene& scene = Control::getScene();
    // The press makes one start indicator and one current indicator, before any move.
    view->mouseButton(event(view, Mouse::actionButtonDown, Mouse::buttonMiddle, 0, 200, 150));
    EXPECT_TRUE(Control::getIsRotating());
    EXPECT_EQ(scene.rotationStartIndicatorObjects.size(), 1u);
    EXPECT_EQ(scene.rotationIndicatorObjects.size(), 1u);
    const ZENT::Geometry::ThreeDimensional::Quaternion before = world().rotation;
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonMiddle, 0, 240, 150));
    const ZENT::Geometry::ThreeDimensional::Quaternion after = world().rotation;
    // The changes of all four components are summed, as the test does not fix the axis of the
    // turn; a 40 pixel drag must exceed 1e-3 in total.
    EXPECT_GT(std::abs(after.geta() - before.geta()) + std::abs(after.getb() - before.getb())
            + std::abs(after.getc() - before.getc()) + std::abs(after.getd() - before.getd()),
        1e-3);
    // Still one: the drag must not leave an indicator behind for each move.
    EXPECT_EQ(scene.rotationIndicatorObjects.size(), 1u);
    // A move with other buttons ends the rotation.
    view->mouseMoved(event(view, Mouse::actionMove, 0, 0, 240, 150));
    EXPECT_FALSE(Control::getIsRotating());

    // The shift is written straight into the scene while the turn from the drag is kept, so the
    // double click has both to undo.
    ZENTRenderPipelineTransforms::WorldTransform shifted = world();
    shifted.translation = Vector3(1.0, 2.0, -3.0);
    Control::getScene().sceneTransforms.setWorldTransform(shifted);
    // A double click follows an ordinary press of the same button, and that press starts a
    // rotation which the double click must end too.
    view->mouseButton(event(view, Mouse::actionButtonDown, Mouse::buttonMiddle, 0, 200, 150));
    view->mouseButton(event(view, Mouse::actionDoubleClick, Mouse::buttonMiddle, 0, 200, 150));
    EXPECT_FALSE(Control::getIsRotating());
    const ZENTRenderPipelineTransforms::WorldTransform reset = world();
    // Compared exactly, not within a tolerance: the reset must give zero shift and the unit
    // quaternion (1, 0, 0, 0), not something close to them.
    EXPECT_EQ(reset.translation.lSqr(), 0.0);
    EXPECT_EQ(reset.rotation.geta(), 1.0);
    EXPECT_EQ(reset.rotation.getb(), 0.0);
    EXPECT_EQ(reset.rotation.getc(), 0.0);
    EXPECT_EQ(reset.rotation.getd(), 0.0);
}

TEST_F(ZENTVQCScanControl3DInput, ARightPressOrDragSelectsTheAScanOnlyOnTheMesh)
{
    Control* view = settledView();
    ZENTPoint2M onMesh(0, 0, 8);
    // Establishes what the later expectations rest on: the pointer at (200, 150) lies over sample
    // (50, 20), the middle of the 100 by 40 plate.
    ASSERT_TRUE(view->getSamplePositionAt(ZENTPoint2(200, 150), onMesh));
    EXPECT_EQ(onMesh.getX(), 50);
    EXPECT_EQ(onMesh.getY(), 20);
    // Each call hands over what was posted since the one before, so this empties the list ahead of
    // the first press.
    posted();

    view->mouseButton(event(view, Mouse::actionButtonDown, Mouse::buttonRight, 0, 200, 150));
    // The row, 20, goes to the A-scan index and the column, 50, to the B-scan index, in that
    // order.
    EXPECT_EQ(posted(), (Posted { { Control::aScanIndexSetting, 20.0 }, { Control::bScanIndexSetting, 50.0 } }));
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonRight, 0, 200, 150));
    // The drag has not left the sample, yet both settings are posted again.
    EXPECT_EQ(posted(), (Posted { { Control::aScanIndexSetting, 20.0 }, { Control::bScanIndexSetting, 50.0 } }));
    // The part moved aside: the pointer is off the mesh.
    ZENTRenderPipelineTransforms::WorldTransform aside = world();
    aside.translation = Vector3(100.0, 0.0, 0.0);
    Control::getScene().sceneTransforms.setWorldTransform(aside);
    ZENTPoint2M offMesh(0, 0, 8);
    ASSERT_FALSE(view->getSamplePositionAt(ZENTPoint2(200, 150), offMesh));
    view->mouseButton(event(view, Mouse::actionButtonDown, Mouse::buttonRight, 0, 200, 150));
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonRight, 0, 200, 150));
    EXPECT_TRUE(posted().empty());
    // The part goes back under the pointer; otherwise the last check, with the changed application
    // state, would find nothing posted merely because the mesh was missed.
    aside.translation = Vector3(0.0, 0.0, 0.0);
    Control::getScene().sceneTransforms.setWorldTransform(aside);
    // The sphere was told the mapped sample and the mode.
    ASSERT_FALSE(m_cScanSphere.m_calls.empty());
    EXPECT_TRUE(m_cScanSphere.m_calls.front().mapped);
    EXPECT_TRUE(m_cScanSphere.m_calls.front().onImage);
    EXPECT_EQ(m_cScanSphere.m_calls.front().u, 50);
    // Not while live or scanning.
    storeLong(Control::applicationStateSetting, 0);
    view->mouseMoved(event(view, Mouse::actionMove, Mouse::buttonRight, 0, 200, 150));
    EXPECT_TRUE(posted().empty());
}

TEST_F(ZENTVQCScanControl3DInput, AWheelTurnZoomsIn3DWithoutARecordAndIsRecordedIn2D)
{
    Control* view = settledView();
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    player->setRecordLevel(ZENTSysLogSingleton::levelError);
    player->setRecording(true);
    // The log may already hold lines, so only the text added after this length is searched.
    std::size_t start = readLog().size();
    const Vector3 before = world().translation;
    view->mouseWheel(event(view, Mouse::actionWheel, 0, 0, 200, 150, 2));
    std::string log = readLog().substr(start);
    EXPECT_EQ(log.find("MouseAction"), std::string::npos) << log;
    ZENTRenderPipelineTransforms expected;
    expected.setWorldTransform(ZENTRenderPipelineTransforms::WorldTransform { before, world().rotation });
    {
        // The model is a copy of the scene's transforms set back to the translation before the
        // wheel. A wheel value of 2 must equal zoomAt with the factor 1.5 at the pointer.
        ZENTRenderPipelineTransforms copy = Control::getScene().sceneTransforms;
        copy.setWorldTransform(ZENTRenderPipelineTransforms::WorldTransform { before, world().rotation });
        copy.zoomAt(ZENTPoint2(200, 150), 1.5);
        ZENTRenderPipelineTransforms::WorldTransform want;
        copy.getWorldTransform(want);
        EXPECT_LT(gap(world().translation, want.translation), 1e-9);
    }
    EXPECT_GT(gap(world().translation, before), 1e-6);
    EXPECT_TRUE(m_cScanSphere.m_calls.empty()) << "the 3-D wheel is the view's";

    // The views' dimension settings lie five indices apart: view 0 uses the base index, view 1
    // would use base + 5.
    storeLong(Control::dimensionViewSetting + 5 * view->getCScanViewIndex(), 0);
    // The same wheel event is repeated once the view has taken up render mode 0; the assertion
    // makes sure that the switch has happened.
    view->updateRenderMode();
    ASSERT_EQ(view->getRenderMode(), 0);
    start = readLog().size();
    view->mouseWheel(event(view, Mouse::actionWheel, 0, 0, 200, 150, 2));
    log = readLog().substr(start);
    EXPECT_NE(log.find("MouseAction. CScan 0"), std::string::npos) << log;
    // The player is a singleton and would go on recording in the tests that follow.
    player->setRecording(false);
}

TEST_F(ZENTVQCScanControl3DInput, ALeftDoubleClickOnTheMeshFliesThereAndARightDoubleClickResetsTheCamera)
{
    Control* view = settledView();
    ZENTPoint2M cell(0, 0, 8);
    // The sample is looked up before the double click, because the flight changes what lies under
    // (260, 120).
    ASSERT_TRUE(view->getSamplePositionAt(ZENTPoint2(260, 120), cell));
    view->mouseButton(event(view, Mouse::actionDoubleClick, Mouse::buttonLeft, 0, 260, 120));
    EXPECT_EQ(Control::getScene().cameraFlightMode, 2);
    // The test clock jumps by the whole flight time, so that a single frame brings the flight to
    // its end.
    WinVQTest::moveTestTime(Control::pickFlightMs);
    frame(*view);
    // The picked sample's surface point must end at (0, 0, 12) in world coordinates, which shows
    // the flight went to that sample and not to the plate's middle.
    EXPECT_LT(distance(worldOf(surfacePoint(Cell(cell.getX(), cell.getY()))), Point3(0.0, 0.0, 12.0)), 1e-6);

    view->mouseButton(event(view, Mouse::actionDoubleClick, Mouse::buttonRight, 0, 10, 10));
    EXPECT_EQ(Control::getScene().cameraFlightMode, 1);
    WinVQTest::moveTestTime(Control::resetFlightMs);
    frame(*view);
    // The reset brings the middle sample (50, 20) back to the world's origin.
    EXPECT_LT(distance(worldOf(surfacePoint(Cell(50, 20))), Point3(0.0, 0.0, 0.0)), 1e-6);
}

} // namespace

} // namespace WINVQ_TEST_FILE
