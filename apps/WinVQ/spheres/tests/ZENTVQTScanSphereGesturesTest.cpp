// The T-scan view's gestures as the sphere takes them: nudging a set by a
// cell and keeping it on the composite, choosing a set with a digit (and
// not choosing one that is not there), removing only a set that is there,
// a drag the defect tools use still moving the zoom view and the focus
// sample, a Ctrl drag setting the group's pivots once and then only
// turning, the rubber band making one group, the ungrouping click, and the
// hovered group. The events go to the sphere's handlers as the T-scan view
// hands them over; every change goes through the real negotiator.
#include "TScanPlacedSetsTestSupport.h"

#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQImageViewport.h"
#include "ZENTVQOverlayCursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace TScanPlacedSetsTest;

constexpr std::int32_t focusCScanSet = 24106;
constexpr std::int32_t removeCScanSet = 24108;
constexpr std::int32_t groupCScanSet = 24112;
constexpr std::int32_t ungroupCScanSet = 24113;
constexpr std::int32_t focusScanSampleU = 24324;
constexpr std::int32_t focusScanSampleV = 24325;
constexpr std::int32_t groupArePointsValid = 24335;
constexpr std::int32_t groupPointAU = 24336;
constexpr std::int32_t groupPointAV = 24337;
constexpr std::int32_t groupPointBU = 24338;
constexpr std::int32_t groupPointBV = 24339;
constexpr std::int32_t selectEvaluationSphere = 33558;
constexpr std::int32_t zoomParameters = 33570;
constexpr std::int32_t drawingEnabled = 33574;
constexpr std::int32_t toolTypeIndex = 33583;
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitSwitch = 28;
constexpr int fractionBits = 8;

class ZENTVQTScanSphereGestures : public PlacedSetsFixture {
protected:
    void SetUp() override
    {
        PlacedSetsFixture::SetUp();
        // The defect tools read the evaluation state's switches.
        m_evaluation = std::make_unique<ZENTVQEvaluationState>();
        m_evaluation->setInstanceSphereIndex(sphereInstance);
        m_evaluation->setMasterState(m_master.get());
        m_evaluation->init();
    }
    void TearDown() override
    {
        PlacedSetsFixture::TearDown();
        m_evaluation.reset();
    }

    // A composite of 200 x 100 cells whose spans say so.
    TScan& tScan()
    {
        TScan& sphere = makeTScan();
        negotiate(TScan::indexSpanU, unitMetres, 0.2);
        negotiate(TScan::indexSpanV, unitMetres, 0.1);
        return sphere;
    }

    // Three sets side by side (U 0, 30, 60, V 10, 20 x 10 cells), each a
    // group of its own, and the composite's spans.
    TScan& threeSets()
    {
        TScan& sphere = singleGroups(3);
        negotiate(TScan::indexSpanU, unitMetres, 0.2);
        negotiate(TScan::indexSpanV, unitMetres, 0.1);
        return sphere;
    }

    void choose(std::uint32_t set) { negotiate(focusCScanSet, unitPlain, set); }

    bool key(std::uint16_t code, std::uint32_t modifiers = 0)
    {
        return m_sphere->handleViewKey(ZENTKeyEvent(nullptr, ZENTKeyEvent::kindDown, code, modifiers, false));
    }

    static ZENTMouseEvent mouse(std::int32_t action, std::uint32_t buttons, std::uint32_t modifiers = 0)
    {
        return ZENTMouseEvent(nullptr, action, buttons, modifiers, ZENTPoint2(300, 200), 0, false);
    }

    bool press(std::int32_t u, std::int32_t v, std::uint32_t modifiers = 0)
    {
        return m_sphere->handleViewMouseButton(0, ZENTPoint2M(u, v, fractionBits), true, false,
            mouse(ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, modifiers), m_mapping);
    }
    bool release(std::int32_t u, std::int32_t v)
    {
        return m_sphere->handleViewMouseButton(0, ZENTPoint2M(u, v, fractionBits), true, false,
            mouse(ZENTMouseEvent::actionButtonUp, ZENTMouseEvent::buttonLeft), m_mapping);
    }
    bool drag(std::int32_t u, std::int32_t v, std::uint32_t modifiers = 0)
    {
        return m_sphere->handleViewMouseMove(0, ZENTPoint2M(u, v, fractionBits), true, false,
            mouse(ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft, modifiers), m_mapping);
    }
    bool hover(std::int32_t u, std::int32_t v)
    {
        return m_sphere->handleViewMouseMove(
            0, ZENTPoint2M(u, v, fractionBits), true, false, mouse(ZENTMouseEvent::actionMove, 0), m_mapping);
    }

    static double storedMetres(std::int32_t index) { return stored(index).convert(unitMetres, false).getDouble(); }

    ZENTVQImageViewport m_mapping;
    std::unique_ptr<ZENTVQEvaluationState> m_evaluation;
};

TEST_F(ZENTVQTScanSphereGestures, ShiftArrowsNudgeTheCurrentSetAndKeepItOnTheComposite)
{
    TScan& sphere = threeSets();
    choose(0);
    ASSERT_EQ(0u, sphere.getCurrentSet());
    struct Case {
        const char* what;
        std::int32_t from; // cells
        std::uint16_t arrow;
        std::int32_t offset;
        std::int32_t expected; // cells
    };
    const Case cases[] = {
        { "left at the first cell", 0, ZENTKeyEvent::keyLeftArrow, TScan::setPositionUOffset, 0 },
        { "right in the middle", 50, ZENTKeyEvent::keyRightArrow, TScan::setPositionUOffset, 51 },
        { "right at the last column", 199, ZENTKeyEvent::keyRightArrow, TScan::setPositionUOffset, 199 },
        { "up", 10, ZENTKeyEvent::keyUpArrow, TScan::setPositionVOffset, 9 },
        { "down at the last row", 99, ZENTKeyEvent::keyDownArrow, TScan::setPositionVOffset, 99 },
    };
    for (const Case& c : cases) {
        const std::int32_t index = setSetting(0, c.offset);
        negotiate(index, unitMetres, c.from / 1000.0);
        m_recorder.commits.clear();
        EXPECT_TRUE(key(c.arrow, ZENTKeyEvent::modifierShift)) << c.what;
        ASSERT_EQ(1u, commitsOf(index).size()) << c.what << ": proposed even where it stays";
        EXPECT_NEAR(c.expected / 1000.0, storedMetres(index), 1e-12) << c.what;
        // The nudge ends with the group back in the composite.
        EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup()) << c.what;
    }
}

TEST_F(ZENTVQTScanSphereGestures, CtrlArrowsTurnTheCurrentSetByHalfADegree)
{
    threeSets();
    choose(1);
    const std::int32_t theta = setSetting(1, TScan::setThetaOffset);
    EXPECT_TRUE(key(ZENTKeyEvent::keyRightArrow, ZENTKeyEvent::modifierCtrl));
    EXPECT_NEAR(std::numbers::pi / 360.0, stored(theta).getDouble(), 1e-12);
    EXPECT_TRUE(key(ZENTKeyEvent::keyUpArrow, ZENTKeyEvent::modifierCtrl));
    EXPECT_TRUE(key(ZENTKeyEvent::keyUpArrow, ZENTKeyEvent::modifierCtrl));
    EXPECT_NEAR(-std::numbers::pi / 360.0, stored(theta).getDouble(), 1e-12);
}

TEST_F(ZENTVQTScanSphereGestures, ADigitChoosesASetOfTheCurrentTenOnlyWhenItIsThere)
{
    TScan& sphere = tScan();
    for (std::uint32_t s = 0; s < 30; ++s) {
        addStore("Set " + std::to_string(s), 0);
    }
    struct Case {
        std::uint32_t current;
        char digit;
        std::uint32_t expected;
    };
    for (const Case c : { Case { 23, '7', 27 }, Case { 5, '7', 7 }, Case { 27, '0', 20 } }) {
        choose(c.current);
        EXPECT_TRUE(key(std::uint16_t(c.digit))) << c.current;
        EXPECT_EQ(c.expected, stored(focusCScanSet).getUnsignedLong()) << c.current;
        EXPECT_EQ(c.expected, sphere.getCurrentSet()) << c.current;
    }
    // With 24 sets, 27 is not there: nothing is chosen.
    while (m_store->getNumberOfGenericDataStores() > 24) {
        m_store->removeLastGenericDataStore();
    }
    choose(23);
    m_recorder.commits.clear();
    EXPECT_FALSE(key('7'));
    EXPECT_TRUE(commitsOf(focusCScanSet).empty());
    EXPECT_EQ(23u, sphere.getCurrentSet());
}

TEST_F(ZENTVQTScanSphereGestures, RemovalIsAskedOnlyForASetThatIsThere)
{
    TScan& sphere = tScan();
    for (std::uint32_t s = 0; s < 3; ++s) {
        addStore("Set " + std::to_string(s), 0);
    }
    // A chosen set beyond the sets (the focus index reaches 1023).
    choose(7);
    m_recorder.commits.clear();
    for (std::uint16_t code : { std::uint16_t(ZENTKeyEvent::keyDelete), std::uint16_t('d'), std::uint16_t('D') }) {
        EXPECT_FALSE(key(code));
    }
    EXPECT_TRUE(commitsOf(removeCScanSet).empty());
    EXPECT_EQ(3u, m_store->getNumberOfGenericDataStores());
    // Nor do the nudges and turns touch the placements of a set not there.
    EXPECT_FALSE(key(ZENTKeyEvent::keyRightArrow, ZENTKeyEvent::modifierShift));
    EXPECT_FALSE(key(ZENTKeyEvent::keyRightArrow, ZENTKeyEvent::modifierCtrl));
    EXPECT_TRUE(m_recorder.commits.empty());
    EXPECT_EQ(7u, sphere.getCurrentSet());
}

TEST_F(ZENTVQTScanSphereGestures, ADragOnASetMovesItFromWhereItWasPressed)
{
    TScan& sphere = threeSets();
    EXPECT_TRUE(press(35, 15));
    EXPECT_EQ(1u, sphere.getPressedSet());
    EXPECT_EQ(1u, stored(focusCScanSet).getUnsignedLong());
    EXPECT_TRUE(drag(41, 12));
    EXPECT_NEAR(0.036, storedMetres(setSetting(1, TScan::setPositionUOffset)), 1e-12);
    EXPECT_NEAR(0.007, storedMetres(setSetting(1, TScan::setPositionVOffset)), 1e-12);
    EXPECT_EQ(sphere.getSetGroup(1), sphere.getExpandedGroup());
    // Half a cell further: the fraction counts.
    EXPECT_TRUE(m_sphere->handleViewMouseMove(0, ZENTPoint2M(41, 128, 12, 0, fractionBits), true, false,
        mouse(ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft), m_mapping));
    EXPECT_NEAR(0.0365, storedMetres(setSetting(1, TScan::setPositionUOffset)), 1e-12);
    // The release composes the set where it now is.
    EXPECT_TRUE(release(41, 12));
    EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
    EXPECT_EQ(1u, sourceAt(40, 10));
    EXPECT_EQ(TScan::noIndex, sourceAt(33, 15));
}

TEST_F(ZENTVQTScanSphereGestures, ADragTheDefectToolsUseStillMovesTheZoomViewAndTheFocusSample)
{
    TScan& sphere = threeSets();
    negotiate(selectEvaluationSphere, unitSwitch, true);
    negotiate(drawingEnabled, unitPlain, true);
    negotiate(toolTypeIndex, unitPlain, TScan::toolRectangle);
    // The press starts a rectangle; the tools keep the drag.
    ASSERT_TRUE(press(35, 15));
    ASSERT_EQ(1u, sphere.getNumberOfDefectPrimitives());
    m_recorder.commits.clear();
    EXPECT_TRUE(drag(48, 22));
    // No set moved.
    for (std::uint32_t s = 0; s < 3; ++s) {
        EXPECT_TRUE(commitsOf(setSetting(s, TScan::setPositionUOffset)).empty()) << s;
    }
    // The zoom record was offered, then taken back.
    const auto zoom = commitsOf(zoomParameters);
    ASSERT_EQ(2u, zoom.size());
    const auto sampleU = commitsOf(focusScanSampleU);
    const auto sampleV = commitsOf(focusScanSampleV);
    ASSERT_EQ(1u, sampleU.size());
    ASSERT_EQ(1u, sampleV.size());
    EXPECT_EQ(48u, sampleU[0].getUnsignedLong());
    EXPECT_EQ(22u, sampleV[0].getUnsignedLong());
}

TEST_F(ZENTVQTScanSphereGestures, ACtrlDragSetsTheGroupsPivotsOnceThenOnlyTurns)
{
    TScan& sphere = threeSets();
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(100, 40)), nullptr);
    sphere.compactGroups();
    ASSERT_EQ(1u, sphere.getNumberOfGroups());
    m_recorder.commits.clear();

    EXPECT_TRUE(press(35, 15, ZENTMouseEvent::modifierCtrl));
    EXPECT_TRUE(sphere.getGroupTurnArmed());
    EXPECT_TRUE(drag(35, 17, ZENTMouseEvent::modifierCtrl));
    EXPECT_FALSE(sphere.getGroupTurnArmed());
    // The group's centre is the mean of its sets' centres, (40, 15).
    for (std::uint32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(1u, commitsOf(setSetting(s, TScan::setCentreUOffset)).size()) << s;
        EXPECT_NEAR((40 - 30 * std::int32_t(s)) / 1000.0, storedMetres(setSetting(s, TScan::setCentreUOffset)), 1e-12)
            << s;
        EXPECT_NEAR(0.005, storedMetres(setSetting(s, TScan::setCentreVOffset)), 1e-12) << s;
    }
    // Two rows of the 100 turn by 2 x 2 pi / 100; the group turns along.
    const double step = 2.0 * 2.0 * std::numbers::pi / 100.0;
    EXPECT_NEAR(step, stored(setSetting(1, TScan::setThetaOffset)).getDouble(), 1e-9);
    EXPECT_NEAR(step, stored(setSetting(0, TScan::setThetaOffset)).getDouble(), 1e-3);

    m_recorder.commits.clear();
    EXPECT_TRUE(drag(35, 18, ZENTMouseEvent::modifierCtrl));
    for (std::uint32_t s = 0; s < 3; ++s) {
        EXPECT_TRUE(commitsOf(setSetting(s, TScan::setCentreUOffset)).empty()) << s;
        EXPECT_TRUE(commitsOf(setSetting(s, TScan::setCentreVOffset)).empty()) << s;
    }
    // Each move turns by its own step.
    EXPECT_NEAR(step * 1.5, stored(setSetting(1, TScan::setThetaOffset)).getDouble(), 1e-9);
}

TEST_F(ZENTVQTScanSphereGestures, ARubberBandInGroupingModeMakesOneGroup)
{
    TScan& sphere = threeSets();
    negotiate(groupCScanSet, unitPlain, true);
    EXPECT_FALSE(press(5, 5));
    EXPECT_TRUE(stored(groupArePointsValid).getBool());
    EXPECT_EQ(5u, stored(groupPointAU).getUnsignedLong());
    EXPECT_EQ(5u, stored(groupPointBV).getUnsignedLong());
    EXPECT_TRUE(drag(75, 25));
    EXPECT_EQ(75u, stored(groupPointBU).getUnsignedLong());
    EXPECT_EQ(25u, stored(groupPointBV).getUnsignedLong());
    EXPECT_EQ(3u, sphere.getNumberOfGroups()) << "nothing grouped before the release";

    release(75, 25);
    ASSERT_EQ(1u, sphere.getNumberOfGroups());
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 1, 2 }), members(sphere, 0));
    EXPECT_FALSE(stored(groupCScanSet).getBool());
    // The band now shows the box of the grouped sets.
    EXPECT_EQ(0u, stored(groupPointAU).getUnsignedLong());
    EXPECT_EQ(10u, stored(groupPointAV).getUnsignedLong());
    EXPECT_EQ(80u, stored(groupPointBU).getUnsignedLong());
    EXPECT_EQ(20u, stored(groupPointBV).getUnsignedLong());
}

TEST_F(ZENTVQTScanSphereGestures, AnUngroupingClickOnASingleSetGroupOnlyEndsTheMode)
{
    TScan& sphere = threeSets();
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(45, 30)), nullptr); // sets 0, 1
    sphere.compactGroups();
    ASSERT_EQ(2u, sphere.getNumberOfGroups());
    const std::uint32_t serial = sphere.getGroupSerial();

    negotiate(ungroupCScanSet, unitPlain, true);
    m_recorder.commits.clear();
    EXPECT_FALSE(press(65, 15)); // set 2, alone in its group
    EXPECT_FALSE(stored(ungroupCScanSet).getBool());
    EXPECT_EQ(2u, sphere.getNumberOfGroups());
    EXPECT_EQ(serial, sphere.getGroupSerial());
    EXPECT_TRUE(commitsOf(TScan::indexGroupNumberOfValues).empty());
    EXPECT_EQ(1u, m_recorder.countOf(ungroupCScanSet));

    // On a set of the group of two, the click splits it.
    negotiate(ungroupCScanSet, unitPlain, true);
    EXPECT_FALSE(press(5, 15));
    EXPECT_EQ(3u, sphere.getNumberOfGroups());
    EXPECT_FALSE(stored(ungroupCScanSet).getBool());
}

TEST_F(ZENTVQTScanSphereGestures, HoveringNamesTheGroupUnderThePointer)
{
    TScan& sphere = threeSets();
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(25, 0), ZENTSize2(50, 30)), nullptr); // sets 1, 2
    sphere.compactGroups();
    EXPECT_TRUE(hover(65, 15));
    EXPECT_EQ(2u, sphere.getHoverSet());
    EXPECT_EQ(sphere.getSetGroup(2), stored(TScan::indexHoverCScanSet).getUnsignedLong());
    EXPECT_EQ(ZENTVQOverlayCursor::hand, sphere.getSetCursorKind());
    EXPECT_TRUE(hover(150, 80));
    EXPECT_EQ(TScan::noIndex, sphere.getHoverSet());
    EXPECT_EQ(TScan::noIndex, stored(TScan::indexHoverCScanSet).getUnsignedLong());
    EXPECT_EQ(ZENTVQOverlayCursor::frameOwn, sphere.getSetCursorKind());
}

} // namespace

} // namespace WINVQ_TEST_FILE
