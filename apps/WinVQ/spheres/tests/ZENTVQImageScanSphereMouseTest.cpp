// The image-scan sphere's editing with the mouse, fed scripted mouse
// events: drawing with each tool, picking at the tolerance, the delete
// tool, turning with Ctrl, moving all primitives in the T-scan layout, a
// new polygon vertex, hovering and the wheel; and the small operations
// that move, turn and annotate primitives, including the primitives that
// follow a turned C-scan set of a T-scan; and which edits change the stored
// block a save would write.
#include "DefectBlockTestSupport.h"

#include "ZENTMouseEvent.h"
#include "ZENTTestThrow.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQGeneratedDefectRectangle.h"
#include "ZENTVQScanViewport.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQTScanState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace DefectBlockTest;
using Sphere = ::ZENTVQImageScanSphere;

constexpr std::int32_t indexZoom = 3003;
constexpr std::int32_t indexSelectEvaluationSphere = 3226;
constexpr std::int32_t indexDrawing = 3235;
constexpr std::int32_t indexToolType = 3243;
constexpr std::int32_t indexVerbose = 3244;
constexpr std::int32_t indexDeleteEnabled = 3246;
constexpr std::int32_t indexGenRect = 3264;
constexpr std::int32_t indexFocusSet = 24106;
constexpr std::int32_t indexFirstSet = 24341;

// The sphere with the Evaluation state (snapping) and the T-scan state (the
// C-scan sets) of its instance registered beside its C-scan state.
class MouseFixture : public DefectBlockFixture {
protected:
    void SetUp() override
    {
        DefectBlockFixture::SetUp();
        m_layout = ZENTVQSystemInfo::getLayoutName();
        makeRecordedSphere();
        m_evaluation = std::make_unique<ZENTVQEvaluationState>();
        m_tScan = std::make_unique<ZENTVQTScanState>();
        for (ZENTVQState* state :
            { static_cast<ZENTVQState*>(m_evaluation.get()), static_cast<ZENTVQState*>(m_tScan.get()) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(m_master.get());
            state->init();
        }
        m_sphere->setPickTolerance(9);
        ASSERT_TRUE(commit(indexSelectEvaluationSphere, 28, true));
        ASSERT_TRUE(commit(indexDrawing, 1, true));
    }
    void TearDown() override
    {
        ZENTVQSystemInfo::setLayoutName(m_layout);
        m_evaluation.reset();
        m_tScan.reset();
        DefectBlockFixture::TearDown();
    }

    static ZENTMouseEvent event(std::int32_t action, std::uint32_t buttons, std::uint32_t modifiers = 0)
    {
        return ZENTMouseEvent(nullptr, action, buttons, modifiers, ZENTPoint2(0, 0), 0, false);
    }
    bool press(int x, int y, std::uint32_t modifiers = 0)
    {
        return m_sphere->mouseButton(0, at(x, 0, y, 0), true, false,
            event(ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, modifiers), m_viewport);
    }
    bool release(int x, int y)
    {
        return m_sphere->mouseButton(0, at(x, 0, y, 0), true, false,
            event(ZENTMouseEvent::actionButtonUp, ZENTMouseEvent::buttonLeft), m_viewport);
    }
    bool drag(int x, int y, int fractionY = 0)
    {
        return m_sphere->mouseMoved(0, at(x, 0, y, fractionY), true, false,
            event(ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft), m_viewport);
    }
    bool hover(int x, int y)
    {
        return m_sphere->mouseMoved(0, at(x, 0, y, 0), true, false, event(ZENTMouseEvent::actionMove, 0), m_viewport);
    }
    // A primitive of the tool drawn from (x0, y0) to (x1, y1).
    void draw(std::uint32_t tool, int x0, int y0, int x1, int y1)
    {
        ASSERT_TRUE(commit(indexToolType, 1, tool));
        ASSERT_TRUE(press(x0, y0));
        drag(x1, y1);
        ASSERT_TRUE(release(x1, y1));
    }

    ZENTString m_layout;
    ZENTVQScanViewport m_viewport;
    std::unique_ptr<ZENTVQEvaluationState> m_evaluation;
    std::unique_ptr<ZENTVQTScanState> m_tScan;
};

using ZENTVQImageScanSphereMouse = MouseFixture;
using ZENTVQImageScanSphereMoveTurn = MouseFixture;

TEST_F(ZENTVQImageScanSphereMouse, AHandleGoesToTheCornerOfTheCellUnderThePointer)
{
    // Pointer positions inside cells, Snap off: each handle takes the
    // corner of the cell under the pointer, as the evaluation cursor and
    // its tool tip do, never a fraction of a cell that no label, tool tip
    // or cell count would show.
    const auto button = [this](std::int32_t action, const ZENTPoint2M& p) {
        return m_sphere->mouseButton(0, p, true, false, event(action, ZENTMouseEvent::buttonLeft), m_viewport);
    };
    const auto same = [](const ZENTPoint2M& p, int x, int y) {
        return p.getX() == x && p.getY() == y && p.getFractionX() == 0 && p.getFractionY() == 0;
    };
    ASSERT_TRUE(commit(indexToolType, 1, Sphere::toolRectangle));
    ASSERT_TRUE(button(ZENTMouseEvent::actionButtonDown, at(20, 200, 20, 100)));
    ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 1u);
    EXPECT_TRUE(m_sphere->mouseMoved(0, at(40, 100, 30, 200), true, false,
        event(ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft), m_viewport));
    EXPECT_TRUE(button(ZENTMouseEvent::actionButtonUp, at(40, 100, 30, 200)));
    const ZENTPoint2M* corners = primitive(0).getPoints();
    EXPECT_TRUE(same(corners[0], 20, 20));
    EXPECT_TRUE(same(corners[2], 40, 30));

    // Moved by a drag inside cells, it keeps whole cells.
    ASSERT_TRUE(commit(indexToolType, 1, Sphere::toolRectangle));
    ASSERT_TRUE(button(ZENTMouseEvent::actionButtonDown, at(30, 60, 20, 30)));
    EXPECT_TRUE(m_sphere->mouseMoved(0, at(33, 250, 24, 10), true, false,
        event(ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft), m_viewport));
    EXPECT_TRUE(button(ZENTMouseEvent::actionButtonUp, at(33, 250, 24, 10)));
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(primitive(0).getPoints()[k].getFractionX(), 0) << k;
        EXPECT_EQ(primitive(0).getPoints()[k].getFractionY(), 0) << k;
    }
}

TEST_F(ZENTVQImageScanSphereMouse, APressFarFromEveryPrimitiveDrawsOneOfTheToolAndDragsItsPoint)
{
    const struct {
        std::uint32_t tool;
        std::int32_t handle; // active value index X / 4
    } cases[] = { { Sphere::toolLine, 1 }, { Sphere::toolRectangle, 2 }, { Sphere::toolCircle, 1 },
        { Sphere::toolEllipse, 1 }, { Sphere::toolFreeText, 0 }, { Sphere::toolPolygon, 1 } };
    TestImageScanSphere& sphere = *m_sphere;
    std::int32_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        ASSERT_TRUE(commit(indexToolType, 1, c.tool));
        const int x = 20 + 50 * n;
        EXPECT_TRUE(press(x, 20));
        ASSERT_EQ(sphere.getNumberOfDefectPrimitives(), std::uint32_t(n + 1));
        EXPECT_EQ(primitive(std::uint32_t(n)).getKind(), c.tool);
        EXPECT_EQ(sphere.getSelectedPrimitive(), n);
        EXPECT_EQ(sphere.getActiveHandle(), c.handle);
        EXPECT_EQ(sphere.getDragState(), 1u);
        EXPECT_EQ(sphere.getHoverPrimitive(), n);
        EXPECT_EQ(sphere.getHighlightKind(), 2u);
        EXPECT_EQ(sphere.getCursorKind(), 10u);
        // The dragged point follows the mouse.
        EXPECT_TRUE(drag(x + 10, 30));
        EXPECT_EQ(primitive(std::uint32_t(n)).getPoints()[c.handle].getX(), x + 10);
        EXPECT_TRUE(release(x + 10, 30));
        EXPECT_EQ(sphere.getDragState(), 0u);
        EXPECT_EQ(sphere.getShownPrimitive(), n);
        EXPECT_EQ(sphere.getCursorKind(), 11u);
        ++n;
    }
    // Each name was stored with its characters.
    EXPECT_GT(totalCharacters(), 0u);
    EXPECT_EQ(number(), 6u);
}

TEST_F(ZENTVQImageScanSphereMouse, APressAtExactlyTheToleranceIsAHitAndBeyondItDrawsANewOne)
{
    TestImageScanSphere& sphere = *m_sphere;
    draw(Sphere::toolLine, 10, 10, 60, 10);
    ASSERT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    // Squared distance 9 from the line: the tolerance.
    EXPECT_TRUE(press(30, 13));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(sphere.getSelectedPrimitive(), 0);
    EXPECT_EQ(sphere.getDragState(), 2u);
    EXPECT_TRUE(release(30, 13));
    // Squared distance 16: a new line.
    EXPECT_TRUE(press(30, 14));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 2u);
    release(40, 30);
}

TEST_F(ZENTVQImageScanSphereMouse, TheDeleteToolDeletesTheOneUnderTheMouseOnceAndSwallowsTheRestOfTheClick)
{
    TestImageScanSphere& sphere = *m_sphere;
    draw(Sphere::toolRectangle, 10, 10, 40, 40);
    draw(Sphere::toolCircle, 100, 50, 120, 70);
    ASSERT_TRUE(commit(indexDeleteEnabled, 1, true));
    EXPECT_TRUE(press(40, 25));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(primitive(0).getKind(), ZENTVQDefectPrimitive::kindCircle);
    EXPECT_EQ(number(), 1u);
    EXPECT_FALSE(stored(indexDeleteEnabled).getBool());
    const std::vector<std::int32_t> before = recordOf(primitive(0)).values;
    EXPECT_TRUE(drag(110, 60));
    EXPECT_TRUE(release(110, 60));
    EXPECT_EQ(recordOf(primitive(0)).values, before);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    // The next press is an ordinary one again.
    EXPECT_TRUE(press(300, 80));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 2u);
}

TEST_F(ZENTVQImageScanSphereMouse, WithCtrlADragTurnsThePrimitiveVerticallyNotHorizontally)
{
    TestImageScanSphere& sphere = *m_sphere;
    ASSERT_TRUE(commit(indexZoom, 17, std::uint64_t(65536)));
    sphere.setPickTolerance(9);
    draw(Sphere::toolRectangle, 10, 10, 50, 50);
    EXPECT_TRUE(press(50, 30, ZENTMouseEvent::modifierCtrl));
    EXPECT_TRUE(sphere.getIsRotating());
    EXPECT_TRUE(drag(70, 30));
    EXPECT_EQ(primitive(0).getRotationAngle(), 0);
    // Two samples down at zoom 1.0: 64 of 8192 per turn.
    EXPECT_TRUE(drag(70, 32));
    EXPECT_EQ(primitive(0).getRotationAngle(), 64);
    EXPECT_TRUE(release(70, 32));
    EXPECT_EQ(theta(0).second, 64u);
    EXPECT_FALSE(sphere.getIsRotating());
}

TEST_F(ZENTVQImageScanSphereMouse, InTheTScanLayoutWithTheToolsInactiveADragMovesThePrimitivesTogether)
{
    TestImageScanSphere& sphere = *m_sphere;
    draw(Sphere::toolLine, 10, 10, 40, 10);
    draw(Sphere::toolFreeText, 60, 60, 60, 60);
    ASSERT_TRUE(commit(indexSelectEvaluationSphere, 28, false));
    ZENTVQSystemInfo::setLayoutName(ZENTString("TScanLayout"));
    sphere.setMoveEveryPrimitive(true);
    EXPECT_FALSE(press(200, 50));
    EXPECT_EQ(sphere.getDragState(), 2u);
    EXPECT_TRUE(sphere.getIsMovingAllPrimitives());
    EXPECT_FALSE(drag(205, 53));
    EXPECT_EQ(primitive(0).getValue(0), 15);
    EXPECT_EQ(primitive(1).getValue(2), 63);
    EXPECT_FALSE(release(206, 53));
    // Every primitive was committed where it is now.
    EXPECT_EQ(point(0).third, 16);
    EXPECT_EQ(primitive(1).getValueSettingIndex(0), indexFirstPoint + 12);
    EXPECT_EQ(point(12).third, 66);
    EXPECT_EQ(sphere.getDragState(), 0u);

    // Outside the two layouts the press only ends any drag.
    ZENTVQSystemInfo::setLayoutName(ZENTString("Layout1"));
    EXPECT_FALSE(press(200, 50));
    EXPECT_EQ(sphere.getDragState(), 0u);
}

TEST_F(ZENTVQImageScanSphereMouse, APressOnAPolygonsLastVertexAddsOneWithFourNewStoredValues)
{
    TestImageScanSphere& sphere = *m_sphere;
    draw(Sphere::toolPolygon, 20, 20, 60, 20);
    ASSERT_EQ(primitive(0).getNumberOfVertices(), 2u);
    const std::uint32_t stored = totalPoints();
    EXPECT_TRUE(press(60, 20));
    EXPECT_EQ(primitive(0).getNumberOfVertices(), 3u);
    EXPECT_EQ(totalPoints(), stored + 4);
    EXPECT_EQ(sphere.getDragState(), 1u);
    EXPECT_TRUE(drag(60, 50));
    EXPECT_TRUE(release(60, 50));
    EXPECT_EQ(primitive(0).getPoints()[2].getY(), 50);
    EXPECT_EQ(totalPoints(), stored + 4);
    // Rebuilt from its stored form, the polygon has its three vertices.
    const std::vector<ShapeRecord> before = shapes();
    const std::vector<ZENTVQSetting> block = storedBlock();
    remakeSphere();
    replay(block);
    EXPECT_EQ(shapes(), before);
}

TEST_F(ZENTVQImageScanSphereMouse, HoveringShowsTheHandAndTheTextsLeavingRestoresTheFramesCursor)
{
    TestImageScanSphere& sphere = *m_sphere;
    draw(Sphere::toolRectangle, 10, 10, 50, 50);
    m_recorder.committed.clear();
    EXPECT_TRUE(hover(50, 30));
    EXPECT_EQ(sphere.getHoverPrimitive(), 0);
    EXPECT_EQ(sphere.getHighlightKind(), 2u);
    EXPECT_EQ(sphere.getCursorKind(), 10u);
    EXPECT_EQ(m_recorder.count(indexVerbose), 2u);
    // On a corner: its handle is highlighted.
    EXPECT_TRUE(hover(50, 50));
    EXPECT_EQ(sphere.getHighlightKind(), 1u);
    EXPECT_EQ(sphere.getHighlightedHandle(), 2);
    m_recorder.committed.clear();
    EXPECT_FALSE(hover(200, 90));
    EXPECT_EQ(sphere.getHoverPrimitive(), -1);
    EXPECT_EQ(sphere.getCursorKind(), 11u);
    EXPECT_FALSE(hover(210, 90));
    // Leaving recomputed the statistics of the shown rectangle once, when
    // the frame's cursor came back, and proposed its verbose text.
    EXPECT_EQ(m_recorder.count(indexVerbose), 2u);
}

TEST_F(ZENTVQImageScanSphereMouse, TheWheelIsNeverHandledHere)
{
    draw(Sphere::toolRectangle, 10, 10, 50, 50);
    for (std::int32_t steps : { -2, 1 }) {
        EXPECT_FALSE(m_sphere->mouseWheel(0, at(30, 0, 30, 0), true, false,
            ZENTMouseEvent(nullptr, ZENTMouseEvent::actionWheel, 0, 0, ZENTPoint2(0, 0), steps, false), m_viewport));
    }
}

TEST_F(ZENTVQImageScanSphereMoveTurn, MovingAllWhileTheyAreNotMovableChangesAndProposesNothing)
{
    TestImageScanSphere& sphere = *m_sphere;
    create(Sphere::toolRectangle, at(10, 0, 10, 0));
    sphere.startMovingAllPrimitives();
    sphere.setAllPrimitivesMovable(false);
    m_recorder.committed.clear();
    sphere.moveDefectPrimitives(ZENTSize2M(5, 5, 8));
    EXPECT_EQ(primitive(0).getValue(0), 10);
    EXPECT_TRUE(m_recorder.committed.empty());
}

TEST_F(ZENTVQImageScanSphereMoveTurn, AfterMovingAllTheFirstIsSelectedAndWithoutPrimitivesNone)
{
    TestImageScanSphere& sphere = *m_sphere;
    sphere.setMoveEveryPrimitive(true);
    sphere.startMovingAllPrimitives();
    sphere.moveDefectPrimitives(ZENTSize2M(1, 0, 8));
    EXPECT_EQ(sphere.getSelectedPrimitive(), -1);
    create(Sphere::toolLine, at(10, 0, 10, 0));
    create(Sphere::toolLine, at(20, 0, 10, 0));
    sphere.setSelectedPrimitive(1, 0);
    m_recorder.committed.clear();
    sphere.moveDefectPrimitives(ZENTSize2M(1, 128, 2, 0, 8));
    EXPECT_EQ(sphere.getSelectedPrimitive(), 0);
    EXPECT_EQ(primitive(0).getValue(1), 128);
    EXPECT_EQ(primitive(1).getValue(0), 21);
    // One drop per primitive and one clearing it.
    EXPECT_EQ(m_recorder.count(indexActiveDefectDrop), 3u);
    EXPECT_EQ(stored(indexActiveDefectDrop).getKind14(), nullptr);
}

TEST_F(ZENTVQImageScanSphereMoveTurn, OperationsOnTheSelectedPrimitiveNeedOne)
{
    TestImageScanSphere& sphere = *m_sphere;
    EXPECT_ZENT_THROW(
        sphere.moveDefectPrimitives(ZENTSize2M(1, 0, 8)), ZENTExceptionVQImageScanSphereMissingDefectPrimitive);
    EXPECT_ZENT_THROW(sphere.turnSelectedPrimitive(10), ZENTExceptionVQImageScanSphereMissingDefectPrimitive);
    EXPECT_ZENT_THROW(sphere.setRotationPivot(), ZENTExceptionVQImageScanSphereMissingDefectPrimitive);
    // Without a selected or shown primitive an annotation goes nowhere.
    sphere.setAnnotation(ZENTString("Crack"));
    create(Sphere::toolRectangle, at(10, 0, 10, 0));
    sphere.setAnnotation(ZENTString("Crack"));
    EXPECT_EQ(toStd(primitive(0).getName()), "Rectangle 1");
    sphere.setShownPrimitive(0, 0);
    sphere.setAnnotation(ZENTString("Crack"));
    EXPECT_EQ(toStd(primitive(0).getName()), "Crack");
}

TEST_F(ZENTVQImageScanSphereMoveTurn, PointsTurnAboutACentreRoundedToWholeSamples)
{
    const ZENTPoint2 turned = Sphere::rotatePointAbout(ZENTPoint2(200, 50), ZENTPoint2(100, 50), std::numbers::pi / 2);
    EXPECT_EQ(turned.getX(), 100);
    EXPECT_EQ(turned.getY(), 150);
    const ZENTPoint2 small = Sphere::rotatePointAbout(ZENTPoint2(110, 50), ZENTPoint2(100, 50), 0.1);
    EXPECT_EQ(small.getX(), 110);
    EXPECT_EQ(small.getY(), 51);
}

TEST_F(ZENTVQImageScanSphereMoveTurn, PrimitivesOnAFocusSetFollowItsTurnOnceItPassesADegree)
{
    TestImageScanSphere& sphere = *m_sphere;
    // The T-scan sphere's settings, as its state holds them.
    const auto setTScan = [&](std::int32_t index, std::int32_t unit, auto value) {
        m_tScan->setSetting(ZENTVQSetting(instance, index, unit, value));
    };
    setTScan(indexFocusSet, 1, 0u);
    sphere.outsideBlock = [&](const ZENTVQSetting& setting) {
        m_tScan->setSetting(setting);
        return true;
    };
    const std::int32_t theta = indexFirstSet + 6;
    const std::int32_t followed = indexFirstSet + 7;
    // The set's rectangle in T-scan cells, as the sphere reads it.
    const auto cells = [](std::int32_t index, std::int32_t unit) {
        return std::int32_t(stored(index).convert(unit, false).getAsLong());
    };
    setTScan(indexFirstSet, 7, 10.0);
    setTScan(indexFirstSet + 1, 7, 10.0);
    const int spanU = cells(indexFirstSet, 29);
    const int spanV = cells(indexFirstSet + 1, 30);
    ASSERT_GT(spanU, 400);
    ASSERT_GT(spanV, 400);
    const ZENTPoint2 centre(spanU / 2, spanV / 2);
    // A free text whose cell is 100 samples right of the set's centre.
    create(Sphere::toolFreeText, at(centre.getX() + 100, 0, centre.getY(), 0));
    ASSERT_EQ(primitive(0).getCentre(), ZENTPoint2(centre.getX() + 100, centre.getY()));

    // The first call only records the angle.
    ASSERT_LT(stored(followed).getDouble(), -2 * std::numbers::pi);
    sphere.followFocusSetRotation();
    EXPECT_EQ(stored(followed).getDouble(), 0.0);
    setTScan(theta, 22, 0.01);
    sphere.followFocusSetRotation();
    EXPECT_EQ(primitive(0).getCentre(), ZENTPoint2(centre.getX() + 100, centre.getY()));
    EXPECT_EQ(stored(followed).getDouble(), 0.0);
    setTScan(theta, 22, std::numbers::pi / 2);
    sphere.followFocusSetRotation();
    EXPECT_EQ(primitive(0).getCentre(), ZENTPoint2(centre.getX(), centre.getY() + 100));
    EXPECT_DOUBLE_EQ(stored(followed).getDouble(), std::numbers::pi / 2);
    // Committed where it went.
    EXPECT_EQ(point(2).third, centre.getY() + 100);
}

// What the instance compares with when the scan closes: the stored block as
// kept after a load or save. Every edit that a save would write reads as a
// change, a click that only picks a shape does not, and keeping the block
// again makes it unchanged.
using ZENTVQImageScanSphereStoredDefectsChanged = MouseFixture;

TEST_F(ZENTVQImageScanSphereStoredDefectsChanged, EveryEditASaveWouldWriteIsAChangeAndAPickIsNot)
{
    TestImageScanSphere& sphere = *m_sphere;
    EXPECT_FALSE(sphere.getHaveStoredDefectsChanged()) << "nothing kept yet";
    draw(Sphere::toolRectangle, 10, 10, 40, 40);
    draw(Sphere::toolFreeText, 100, 60, 100, 60);
    ASSERT_EQ(sphere.getNumberOfDefectPrimitives(), 2u);
    sphere.keepStoredDefectsAsSaved();
    EXPECT_FALSE(sphere.getHaveStoredDefectsChanged());
    sphere.setConfirmDeleteAll(false);

    const ZENTString renamed("Crack at weld");
    ZENTVQGeneratedDefectRectangle found;
    found.corners[0] = at(200, 0, 20, 0);
    found.corners[1] = at(230, 0, 20, 0);
    found.corners[2] = at(230, 0, 40, 0);
    found.corners[3] = at(200, 0, 40, 0);
    found.label = ZENTString("1");
    const struct {
        const char* edit;
        std::function<void()> make;
        bool changes;
    } cases[] = {
        { "a click on the rectangle's edge picks it",
            [&] {
                press(40, 25);
                release(40, 25);
            },
            false },
        { "a line drawn", [&] { draw(Sphere::toolLine, 60, 100, 90, 100); }, true },
        { "the rectangle moved",
            [&] {
                press(40, 25);
                drag(50, 35);
                release(50, 35);
            },
            true },
        { "the rectangle turned",
            [&] {
                press(50, 35, ZENTMouseEvent::modifierCtrl);
                drag(70, 35);
                drag(70, 39);
                release(70, 39);
            },
            true },
        { "the rectangle renamed",
            [&] {
                sphere.setSelectedPrimitive(0, 0);
                commit(indexAnnotation, 1, &renamed);
                sphere.setSelectedPrimitive(-1, -1);
            },
            true },
        { "the note deleted with the delete tool",
            [&] {
                commit(indexDeleteEnabled, 1, true);
                press(100, 60);
                release(100, 60);
            },
            true },
        { "a found defect's rectangle",
            [&] {
                commit(indexGenRect, 1, &found);
                commit(indexGenRect, 1, static_cast<ZENTVQGeneratedDefectRectangle*>(nullptr));
            },
            true },
        { "all deleted", [&] { commit(indexDeleteAll, 28, true); }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        c.make();
        EXPECT_EQ(c.changes, sphere.getHaveStoredDefectsChanged());
        // Saved: the block as it is now is what the next change is seen
        // against.
        sphere.keepStoredDefectsAsSaved();
        EXPECT_FALSE(sphere.getHaveStoredDefectsChanged());
    }
    EXPECT_EQ(0u, sphere.getNumberOfDefectPrimitives());
}

} // namespace

} // namespace WINVQ_TEST_FILE
