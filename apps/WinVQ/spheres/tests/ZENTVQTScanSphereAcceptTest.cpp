// The T-scan sphere as the recipient of its block: a moved or turned set
// carrying its group along, the turn limit holding the turned set, the
// group and ungroup switches, the groups built from empty pairs, the focus
// gate remembered per metric, the pitch controls and the canvas colour.
// Everything goes through the sphere's real negotiator, so the nested
// proposals commit as they do in the program.
#include "TScanPlacedSetsTestSupport.h"

#include "ZENTControl.h"
#include "ZENTTestThrow.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQPackedFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace TScanPlacedSetsTest;

constexpr std::int32_t viewIndex = 24091;
constexpr std::int32_t focusGateIndex = 24099;
constexpr std::int32_t focusGateMetric = 24100;
constexpr std::int32_t focusGateRelativeIndex = 24101;
constexpr std::int32_t groupCScanSet = 24112;
constexpr std::int32_t ungroupCScanSet = 24113;
constexpr std::int32_t canvasColour = 24122;
constexpr std::int32_t groupArePointsValid = 24335;
constexpr std::int32_t lastToFGate = 33565;
constexpr std::int32_t lastToFRelativeGate = 33566;
constexpr std::int32_t lastAmpGate = 33567;
constexpr std::int32_t lastAmpRelativeGate = 33568;
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitSwitch = 28;

double radiansOf(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

class ZENTVQTScanSphereAccept : public PlacedSetsFixture {
protected:
    void TearDown() override
    {
        ZENTVQBoundedColourLUT::setNoCoverageColour(ZENTVQBoundedColourLUT::defaultNoCoverageColour);
        PlacedSetsFixture::TearDown();
    }

    static double storedDegrees(std::int32_t index) { return stored(index).convert(unitDegrees, false).getDouble(); }

    // Three sets side by side made one group (sets 0, 1, 2 at U 0, 30, 60).
    TScan& threeSetGroup()
    {
        TScan& sphere = singleGroups(3);
        sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(100, 40)), nullptr);
        sphere.compactGroups();
        EXPECT_EQ(1u, sphere.getNumberOfGroups());
        m_recorder.commits.clear();
        return sphere;
    }
};

TEST_F(ZENTVQTScanSphereAccept, MovingOneSetOfAGroupMovesTheOthersByTheSameCells)
{
    TScan& sphere = threeSetGroup();
    // The operator turns the dial of set 1's position: set 1 from cell 30
    // to 42, +12 cells.
    sphere.onPositionDialDragged(true);
    negotiate(setSetting(1, TScan::setPositionUOffset), unitMetres, 0.042);

    const auto moved = commitsOf(setSetting(1, TScan::setPositionUOffset));
    EXPECT_EQ(1u, moved.size()) << "the moved set is not proposed again";
    const auto first = commitsOf(setSetting(0, TScan::setPositionUOffset));
    const auto last = commitsOf(setSetting(2, TScan::setPositionUOffset));
    ASSERT_EQ(1u, first.size());
    ASSERT_EQ(1u, last.size());
    // Recorded origins + 12 cells of 1 mm, in metres.
    EXPECT_NEAR(0.012, first[0].convert(unitMetres, false).getDouble(), 1e-12);
    EXPECT_NEAR(0.072, last[0].convert(unitMetres, false).getDouble(), 1e-12);
    // Nothing moved along V.
    for (std::uint32_t s = 0; s < 3; ++s) {
        EXPECT_TRUE(commitsOf(setSetting(s, TScan::setPositionVOffset)).empty()) << s;
    }
    // The group is lifted out of the composite while it moves.
    EXPECT_EQ(0u, sphere.getExpandedGroup());
    EXPECT_FALSE(sphere.getIsPropagatingGroupMove());
    ASSERT_FALSE(commitsOf(groupArePointsValid).empty());
    EXPECT_FALSE(stored(groupArePointsValid).getBool());

    // A second step is measured from the recorded origins again.
    negotiate(setSetting(1, TScan::setPositionVOffset), unitMetres, 0.005);
    EXPECT_NEAR(0.005, stored(setSetting(0, TScan::setPositionVOffset)).getDouble(), 1e-12);
    EXPECT_NEAR(0.005, stored(setSetting(2, TScan::setPositionVOffset)).getDouble(), 1e-12);
    EXPECT_NEAR(0.012, stored(setSetting(0, TScan::setPositionUOffset)).getDouble(), 1e-12);
}

TEST_F(ZENTVQTScanSphereAccept, ASetOfAGroupOfItsOwnMovesAlone)
{
    TScan& sphere = singleGroups(2);
    m_recorder.commits.clear();
    sphere.onPositionDialDragged(true);
    negotiate(setSetting(0, TScan::setPositionUOffset), unitMetres, 0.004);
    EXPECT_TRUE(commitsOf(setSetting(1, TScan::setPositionUOffset)).empty());
    EXPECT_EQ(sphere.getSetGroup(0), sphere.getExpandedGroup());
}

// What the composite holds along the row of cell v 15, cell by cell.
struct CellCase {
    std::int32_t u;
    std::uint32_t set;
};

TEST_F(ZENTVQTScanSphereAccept, APlacementCommittedWhileNobodyWorksIsComposedAtOnceWithItsGroup)
{
    // A played macro line or a click of a position arrow: nothing ends it
    // later, so the group must not stay lifted out of the composite.
    TScan& sphere = threeSetGroup();
    negotiate(setSetting(1, TScan::setPositionUOffset), unitMetres, 0.042);

    EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
    EXPECT_EQ(0u, sphere.getTScanControl()->getNumberOfSources());
    // Sets 0, 1, 2 of 20 cells from 12, 42 and 72 now; their old first
    // cells are empty.
    const CellCase cells[] = { { 0, TScan::noIndex }, { 11, TScan::noIndex }, { 12, 0 }, { 31, 0 },
        { 32, TScan::noIndex }, { 41, TScan::noIndex }, { 42, 1 }, { 61, 1 }, { 62, TScan::noIndex }, { 72, 2 },
        { 91, 2 }, { 92, TScan::noIndex } };
    for (const CellCase& c : cells) {
        EXPECT_EQ(c.set, sourceAt(c.u, 15)) << "cell " << c.u;
    }
    for (std::uint32_t s = 0; s < 3; ++s) {
        ZENTPoint2 position;
        m_store->getPosition(s, position);
        EXPECT_EQ(ZENTPoint2(12 + 30 * std::int32_t(s), 10), position) << s;
    }

    // The next step is measured from where the group was composed.
    negotiate(setSetting(1, TScan::setPositionUOffset), unitMetres, 0.045);
    EXPECT_NEAR(0.015, stored(setSetting(0, TScan::setPositionUOffset)).getDouble(), 1e-12);
    EXPECT_EQ(0u, sourceAt(15, 15));
    EXPECT_EQ(TScan::noIndex, sourceAt(14, 15));
    EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
}

TEST_F(ZENTVQTScanSphereAccept, ASetOfAGroupOfItsOwnIsComposedAtItsNewPlace)
{
    TScan& sphere = singleGroups(2);
    negotiate(setSetting(1, TScan::setPositionVOffset), unitMetres, 0.050);
    EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
    EXPECT_EQ(TScan::noIndex, sourceAt(35, 15));
    EXPECT_EQ(1u, sourceAt(35, 55));
    // The other set stays where it was.
    EXPECT_EQ(0u, sourceAt(5, 15));
    EXPECT_NEAR(0.010, stored(setSetting(0, TScan::setPositionVOffset)).getDouble(), 1e-12);
}

TEST_F(ZENTVQTScanSphereAccept, WhileAPositionControlIsWorkedTheGroupStaysLiftedUntilTheWorkEnds)
{
    struct Work {
        const char* what;
        void (TScan::*handler)(bool);
    };
    const Work works[] = { { "a position dial", &TScan::onPositionDialDragged },
        { "an angle arrow", &TScan::onPositionArrowPressed } };
    TScan& sphere = threeSetGroup();
    std::int32_t shift = 0;
    for (const Work& work : works) {
        SCOPED_TRACE(work.what);
        // Each work moves the group 12 cells further along U.
        shift += 12;
        (sphere.*work.handler)(true);
        negotiate(setSetting(1, TScan::setPositionUOffset), unitMetres, (30 + shift) / 1000.0);
        // Drawn live by the view at their new places, not yet composed.
        EXPECT_EQ(0u, sphere.getExpandedGroup());
        EXPECT_EQ(3u, sphere.getTScanControl()->getNumberOfSources());
        for (std::int32_t s = 0; s < 3; ++s) {
            EXPECT_EQ(TScan::noIndex, sourceAt(30 * s + shift + 3, 15)) << s;
        }

        (sphere.*work.handler)(false);
        EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
        EXPECT_EQ(0u, sphere.getTScanControl()->getNumberOfSources());
        for (std::int32_t s = 0; s < 3; ++s) {
            EXPECT_EQ(std::uint32_t(s), sourceAt(30 * s + shift + 3, 15)) << s;
        }
        EXPECT_EQ(TScan::noIndex, sourceAt(shift - 1, 15));
    }
}

TEST_F(ZENTVQTScanSphereAccept, TurningAGroupedSetTurnsTheOthersFromTheirComposedAngles)
{
    TScan& sphere = makeTScan();
    addSet({ 0, 10, 20, 10 });
    addSet({ 30, 10, 20, 10 });
    addSet({ 60, 10, 20, 10, radiansOf(20.0) });
    for (std::uint32_t s = 0; s < 3; ++s) {
        sphere.makeSingleSetGroup(s, false);
        sphere.setGroupExpanded(s, false);
    }
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(100, 40)), nullptr);
    sphere.compactGroups();
    ASSERT_EQ(1u, sphere.getNumberOfGroups());
    const double composed2 = m_store->getAngle(2) * 360.0 / 8192.0;
    ASSERT_NEAR(20.0, composed2, 0.1);
    m_recorder.commits.clear();

    // An angle arrow held: the steps are one turn.
    sphere.onPositionArrowPressed(true);
    negotiate(setSetting(1, TScan::setThetaOffset), unitRadians, radiansOf(10.0));
    EXPECT_NEAR(10.0, storedDegrees(setSetting(0, TScan::setThetaOffset)), 1e-9);
    EXPECT_NEAR(composed2 + 10.0, storedDegrees(setSetting(2, TScan::setThetaOffset)), 1e-9);
    EXPECT_EQ(1u, commitsOf(setSetting(1, TScan::setThetaOffset)).size());
    EXPECT_FALSE(sphere.getAngleLimitLatched());

    // While expanded the composed angles stay: a further step to 15 degrees
    // turns the others to 15 degrees from them, not from 10.
    negotiate(setSetting(1, TScan::setThetaOffset), unitRadians, radiansOf(15.0));
    EXPECT_NEAR(15.0, storedDegrees(setSetting(0, TScan::setThetaOffset)), 1e-9);
    EXPECT_NEAR(composed2 + 15.0, storedDegrees(setSetting(2, TScan::setThetaOffset)), 1e-9);
}

TEST_F(ZENTVQTScanSphereAccept, AMemberAtTheTurnLimitHoldsTheTurnedSetWhereTheLimitWasFirstMet)
{
    TScan& sphere = makeTScan();
    addSet({ 0, 10, 20, 10 });
    addSet({ 60, 10, 20, 10, radiansOf(355.0) });
    for (std::uint32_t s = 0; s < 2; ++s) {
        sphere.makeSingleSetGroup(s, false);
        sphere.setGroupExpanded(s, false);
    }
    sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(100, 40)), nullptr);
    sphere.compactGroups();
    const double composed1 = m_store->getAngle(1) * 360.0 / 8192.0;
    sphere.onPositionArrowPressed(true);

    // 4 degrees: set 1 reaches 359, below the limit.
    negotiate(setSetting(0, TScan::setThetaOffset), unitRadians, radiansOf(4.0));
    EXPECT_FALSE(sphere.getAngleLimitLatched());
    EXPECT_NEAR(composed1 + 4.0, storedDegrees(setSetting(1, TScan::setThetaOffset)), 1e-9);

    // 6 degrees: set 1 would reach 361; set 0 is held at 6.
    negotiate(setSetting(0, TScan::setThetaOffset), unitRadians, radiansOf(6.0));
    EXPECT_TRUE(sphere.getAngleLimitLatched());
    EXPECT_NEAR(6.0, sphere.getLatchedAngle(), 1e-9);
    EXPECT_NEAR(6.0, storedDegrees(setSetting(0, TScan::setThetaOffset)), 1e-9);

    // Further on, set 0 goes back to where the limit was first met.
    negotiate(setSetting(0, TScan::setThetaOffset), unitRadians, radiansOf(9.0));
    EXPECT_TRUE(sphere.getAngleLimitLatched());
    EXPECT_NEAR(6.0, storedDegrees(setSetting(0, TScan::setThetaOffset)), 1e-9);

    // Back below the limit: free again.
    negotiate(setSetting(0, TScan::setThetaOffset), unitRadians, radiansOf(2.0));
    EXPECT_FALSE(sphere.getAngleLimitLatched());
    EXPECT_NEAR(2.0, storedDegrees(setSetting(0, TScan::setThetaOffset)), 1e-9);
    EXPECT_NEAR(composed1 + 2.0, storedDegrees(setSetting(1, TScan::setThetaOffset)), 1e-9);
}

TEST_F(ZENTVQTScanSphereAccept, TheGroupAndUngroupSwitchesTurnEachOtherOffWithoutLooping)
{
    makeTScan();
    struct Case {
        std::int32_t switched;
        std::int32_t other;
    };
    for (const Case c : { Case { groupCScanSet, ungroupCScanSet }, Case { ungroupCScanSet, groupCScanSet } }) {
        negotiate(c.other, unitPlain, true);
        m_recorder.commits.clear();
        negotiate(c.switched, unitPlain, true);
        EXPECT_TRUE(stored(c.switched).getBool()) << c.switched;
        EXPECT_FALSE(stored(c.other).getBool()) << c.switched;
        // Each committed once: the proposal did not come back.
        EXPECT_EQ(1u, commitsOf(c.switched).size()) << c.switched;
        EXPECT_EQ(1u, commitsOf(c.other).size()) << c.switched;
    }
}

TEST_F(ZENTVQTScanSphereAccept, AnEmptyPairMakesEverySetAGroupOfItsOwnOnce)
{
    TScan& sphere = makeTScan();
    // The sets of a T-scan file whose pairs are all empty.
    addSet({ 0, 10, 20, 10 });
    addSet({ 30, 10, 20, 10 });
    ASSERT_FALSE(sphere.getGroupsBuilt());
    ASSERT_EQ(0u, sphere.getNumberOfGroups());

    negotiate(TScan::indexFirstGroupValue + 7, unitPlain, PackedField10x10 { TScan::noGroupField, 3 });
    ASSERT_EQ(2u, sphere.getNumberOfGroups());
    EXPECT_TRUE(sphere.getGroupsBuilt());
    EXPECT_EQ(std::vector<std::uint32_t> { 0 }, members(sphere, 0));
    EXPECT_EQ(std::vector<std::uint32_t> { 1 }, members(sphere, 1));

    negotiate(TScan::indexFirstGroupValue + 8, unitPlain, PackedField10x10 { 1, TScan::noGroupField });
    EXPECT_EQ(2u, sphere.getNumberOfGroups());
}

TEST_F(ZENTVQTScanSphereAccept, TheSpheresOwnPairsBuildNoSecondGroups)
{
    TScan& sphere = makeTScan();
    addSet({ 0, 10, 20, 10 });
    addSet({ 30, 10, 20, 10 });
    // The pairs the sphere writes for its own groups come back to it.
    sphere.makeSingleSetGroup(0, false);
    sphere.makeSingleSetGroup(1, false);
    ASSERT_EQ(2u, sphere.getNumberOfGroups());
    EXPECT_EQ(std::vector<std::uint32_t> { 0 }, members(sphere, 0));
    EXPECT_EQ(std::vector<std::uint32_t> { 1 }, members(sphere, 1));
    EXPECT_TRUE(sphere.getGroupsBuilt());
}

TEST_F(ZENTVQTScanSphereAccept, TheMetricBringsBackTheGatesLastUsedWithIt)
{
    makeTScan();
    negotiate(focusGateMetric, unitPlain, 1u);
    negotiate(focusGateIndex, unitPlain, 3u);
    negotiate(focusGateRelativeIndex, unitPlain, 2u);
    EXPECT_EQ(3u, stored(lastToFGate).getUnsignedLong());
    EXPECT_EQ(2u, stored(lastToFRelativeGate).getUnsignedLong());

    negotiate(focusGateMetric, unitPlain, 0u);
    negotiate(focusGateIndex, unitPlain, 5u);
    negotiate(focusGateRelativeIndex, unitPlain, 8u);
    EXPECT_EQ(5u, stored(lastAmpGate).getUnsignedLong());
    EXPECT_EQ(8u, stored(lastAmpRelativeGate).getUnsignedLong());

    negotiate(focusGateMetric, unitPlain, 1u);
    EXPECT_EQ(3u, stored(focusGateIndex).getUnsignedLong());
    EXPECT_EQ(2u, stored(focusGateRelativeIndex).getUnsignedLong());
    // The restored gates are remembered under the new metric as they are.
    EXPECT_EQ(3u, stored(lastToFGate).getUnsignedLong());
    EXPECT_EQ(5u, stored(lastAmpGate).getUnsignedLong());

    negotiate(focusGateMetric, unitPlain, 0u);
    EXPECT_EQ(5u, stored(focusGateIndex).getUnsignedLong());
    EXPECT_EQ(8u, stored(focusGateRelativeIndex).getUnsignedLong());
}

TEST_F(ZENTVQTScanSphereAccept, AGateMetricOtherThanAmplitudeOrTimeOfFlightThrows)
{
    TScan& sphere = makeTScan();
    EXPECT_ZENT_THROW(sphere.rememberFocusGate(ZENTVQSetting(sphereInstance, focusGateMetric, unitPlain, 2u)),
        ZENTExceptionVQTScanUnsupportedGateMetric);
}

TEST_F(ZENTVQTScanSphereAccept, TheFirstMenuDisablesThePitchControlsWhileTheTScanHoldsSets)
{
    TScan& sphere = makeTScan();
    sphere.buildDialogs();
    ZENTVQControlDialog* dialog = sphere.getControlDialog();
    ASSERT_NE(nullptr, dialog);
    // The dialog's own pitch controls, made anew with its first menu.
    const auto pitches = [dialog] {
        std::vector<ZENTControl*> controls;
        for (std::int32_t index : { TScan::indexPitchU, TScan::indexPitchV }) {
            controls.push_back(dynamic_cast<ZENTControl*>(dialog->findWidget(index)));
        }
        return controls;
    };

    negotiate(viewIndex, unitPlain, 1u);
    negotiate(viewIndex, unitPlain, 0u);
    EXPECT_FALSE(sphere.getPitchControlsDisabled());
    for (ZENTControl* control : pitches()) {
        ASSERT_NE(nullptr, control);
        EXPECT_FALSE(control->getIsDisabled());
    }

    addSet({ 0, 10, 20, 10 });
    negotiate(viewIndex, unitPlain, 1u);
    EXPECT_FALSE(sphere.getPitchControlsDisabled()) << "only the first menu decides";
    negotiate(viewIndex, unitPlain, 0u);
    EXPECT_TRUE(sphere.getPitchControlsDisabled());
    for (ZENTControl* control : pitches()) {
        ASSERT_NE(nullptr, control);
        EXPECT_TRUE(control->getIsDisabled());
    }
}

TEST_F(ZENTVQTScanSphereAccept, TheCanvasColourPaintsEmptySamplesAndDrawsTheViewAgain)
{
    TScan& sphere = makeTScan();
    ZENTVQTScanControl* view = sphere.getTScanControl();
    ASSERT_NE(nullptr, view);
    const ZENTVQBoundedColourLUT table;
    for (const bool light : { true, false }) {
        view->takeRenderRequest();
        negotiate(canvasColour, unitSwitch, light);
        EXPECT_EQ(light ? 0xFFDDDDDDu : 0xFF000000u, table.getColourForValue(ZENTVQBoundedColourLUT::noCoverageValue));
        // The view reads the colour, not the switch: it is asked for all
        // the same, or its empty cells keep the old colour on the screen.
        EXPECT_TRUE(view->getIsRenderRequested()) << "light " << light;
    }
}

TEST_F(ZENTVQTScanSphereAccept, InEditModeTheFirstTurnGivesTheGroupItsCentreOncePerEdit)
{
    TScan& sphere = threeSetGroup();
    sphere.onPlacementDialActive(true);
    EXPECT_TRUE(sphere.getEditMode());
    EXPECT_FALSE(sphere.getGroupPivotsAssigned());
    negotiate(setSetting(1, TScan::setThetaOffset), unitRadians, radiansOf(5.0));
    EXPECT_TRUE(sphere.getGroupPivotsAssigned());
    // The group's centre (40, 15) from each set's composed origin.
    for (std::uint32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(1u, commitsOf(setSetting(s, TScan::setCentreUOffset)).size()) << s;
        EXPECT_NEAR((40 - 30 * std::int32_t(s)) / 1000.0,
            stored(setSetting(s, TScan::setCentreUOffset)).convert(unitMetres, false).getDouble(), 1e-12)
            << s;
        EXPECT_NEAR(0.005, stored(setSetting(s, TScan::setCentreVOffset)).convert(unitMetres, false).getDouble(), 1e-12)
            << s;
    }
    m_recorder.commits.clear();
    negotiate(setSetting(1, TScan::setThetaOffset), unitRadians, radiansOf(7.0));
    EXPECT_TRUE(commitsOf(setSetting(0, TScan::setCentreUOffset)).empty());

    // The end of the edit puts the group back into the composite.
    EXPECT_EQ(0u, sphere.getExpandedGroup());
    sphere.onPlacementDialActive(false);
    EXPECT_FALSE(sphere.getEditMode());
    EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
    // A new edit assigns the pivots again.
    sphere.onThetaArrowsActive(true);
    EXPECT_FALSE(sphere.getGroupPivotsAssigned());
}

TEST_F(ZENTVQTScanSphereAccept, OutsideEditModeATurnLeavesTheCentresOfRotation)
{
    threeSetGroup();
    negotiate(setSetting(1, TScan::setThetaOffset), unitRadians, radiansOf(5.0));
    for (std::uint32_t s = 0; s < 3; ++s) {
        EXPECT_TRUE(commitsOf(setSetting(s, TScan::setCentreUOffset)).empty()) << s;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
