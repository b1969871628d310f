#include "ZENTVQStateParticipantTScan.h"
#include "RuleTestInstance.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTVQTScanSettings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
using ZENTVQTScanSettings::RecordSetting;
using ZENTVQTScanSettings::recordSettingIndex;

constexpr std::int32_t instance = 70;

constexpr std::int32_t spanU = 24093; // metres
constexpr std::int32_t spanV = 24094;
constexpr std::int32_t pitchU = 24095; // millimetres
constexpr std::int32_t pitchV = 24096;
constexpr std::int32_t lockCScans = 24111;
constexpr std::int32_t numberOfCScanSets = 24116;
constexpr std::int32_t suggestAllInProgress = 24340;

constexpr double halfTurn = 3.141592653589793;

// The T-scan grid is 10 mm both ways, so that a grid coordinate c is
// c / 100 m.
double grid(std::int32_t c)
{
    return c / 100.0;
}

class ZENTVQStateParticipantTScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_rig.store(ZENTVQSetting(instance, pitchU, 8, 10.0));
        m_rig.store(ZENTVQSetting(instance, pitchV, 8, 10.0));
        m_rig.store(ZENTVQSetting(instance, spanU, 7, 1.0));
        m_rig.store(ZENTVQSetting(instance, spanV, 7, 1.0));
    }

    // Set j at position (u, v) with span (su, sv), centre of rotation
    // (cu, cv) from its position and angle theta (radians); count sets.
    void placeSet(std::int32_t j, std::int32_t u, std::int32_t v, std::int32_t su, std::int32_t sv, double theta = 0.0,
        std::int32_t cu = 0, std::int32_t cv = 0)
    {
        const auto store = [&](RecordSetting field, std::int32_t unit, double value) {
            m_rig.store(ZENTVQSetting(instance, recordSettingIndex(j, field), unit, value));
        };
        store(RecordSetting::positionU, 7, grid(u));
        store(RecordSetting::positionV, 7, grid(v));
        store(RecordSetting::spanU, 7, grid(su));
        store(RecordSetting::spanV, 7, grid(sv));
        store(RecordSetting::centreOfRotationU, 7, grid(cu));
        store(RecordSetting::centreOfRotationV, 7, grid(cv));
        store(RecordSetting::theta, 22, theta);
    }
    void setCount(std::uint32_t count) { m_rig.store(ZENTVQSetting(instance, numberOfCScanSets, 1, count)); }

    // Proposes the span (u, v) in grid units, one coordinate after the
    // other, each accepted only when the other one is.
    bool proposeSpan(std::int32_t u, std::int32_t v)
    {
        return m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanU, 7, grid(u)))
            && m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanV, 7, grid(v)));
    }

    RuleTestInstance m_rig { instance, { Sphere::tScan } };
};

TEST_F(ZENTVQStateParticipantTScan, ASpanMustLeaveASetInView)
{
    placeSet(0, 10, 10, 20, 20);
    setCount(1);
    ZENTLogEntryCapture capture;
    // Corner A (10, 10) lies inside a view of (11, 11).
    EXPECT_TRUE(proposeSpan(11, 11));
    EXPECT_EQ(m_rig.stored(spanU).getDouble(), grid(11));
    // At (10, 10) no corner is inside and no edge crosses, whichever
    // coordinate is proposed.
    m_rig.store(ZENTVQSetting(instance, spanV, 7, grid(10)));
    EXPECT_FALSE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanU, 7, grid(10))));
    m_rig.store(ZENTVQSetting(instance, spanU, 7, grid(10)));
    m_rig.store(ZENTVQSetting(instance, spanV, 7, grid(11)));
    EXPECT_FALSE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanV, 7, grid(10))));
    EXPECT_EQ(m_rig.stored(spanV).getDouble(), grid(11));
    // With V at 11, U at 10 touches edge A-B: in view.
    EXPECT_TRUE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanU, 7, grid(10))));
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST_F(ZENTVQStateParticipantTScan, AnOutlineCrossingTheViewCountsAsInView)
{
    // A 20 x 20 set at (50, 10) turned half a turn about its position: its
    // corners are A (50, 10), B (30, 10), C (30, -10), D (50, -10). Neither
    // A nor D is inside a 40 x 40 view, but edge A-B crosses its right edge.
    placeSet(0, 50, 10, 20, 20, halfTurn);
    setCount(1);
    EXPECT_TRUE(proposeSpan(40, 40));
    // Unturned it lies wholly right of the view.
    placeSet(0, 50, 10, 20, 20);
    EXPECT_FALSE(proposeSpan(41, 41));
    // The second set is looked at when the first is not in view.
    placeSet(1, 5, 5, 20, 20);
    setCount(2);
    EXPECT_TRUE(proposeSpan(41, 41));
}

// On a grid of 0.01 mm along U and 1 mm along V: a set 40000 x 200 cells
// at (40000, 100) against a 20000 x 200 view (a canvas within the most
// cells). Its products shifted by 12 bits pass 32 bits.
class ZENTVQStateParticipantTScanOnAFineGrid : public ZENTVQStateParticipantTScan {
protected:
    void SetUp() override
    {
        ZENTVQStateParticipantTScan::SetUp();
        m_rig.store(ZENTVQSetting(instance, pitchU, 8, 0.01));
        m_rig.store(ZENTVQSetting(instance, pitchV, 8, 1.0));
    }

    void placeLargeSet(double theta)
    {
        const auto store = [&](RecordSetting field, std::int32_t unit, double value) {
            m_rig.store(ZENTVQSetting(instance, recordSettingIndex(0, field), unit, value));
        };
        store(RecordSetting::positionU, 7, 0.4);
        store(RecordSetting::positionV, 7, 0.1);
        store(RecordSetting::spanU, 7, 0.4);
        store(RecordSetting::spanV, 7, 0.2);
        store(RecordSetting::theta, 22, theta);
        setCount(1);
        m_rig.store(ZENTVQSetting(instance, spanV, 7, 0.2));
    }
};

TEST_F(ZENTVQStateParticipantTScanOnAFineGrid, ASetWhollyRightOfTheViewIsOutOfView)
{
    // Unturned: A (40000, 100), B (80000, 100), C (80000, 300), D
    // (40000, 300), all right of the view's edge at 20000.
    placeLargeSet(0.0);
    EXPECT_FALSE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanU, 7, 0.2)));
    EXPECT_EQ(m_rig.stored(spanU).getDouble(), 1.0);
}

TEST_F(ZENTVQStateParticipantTScanOnAFineGrid, AnEdgeCrossingTheViewMeetsItWhereItCrosses)
{
    // Turned half a turn: A (40000, 100), B (0, 100). Edge A-B crosses
    // the view's right edge half way along.
    placeLargeSet(halfTurn);
    EXPECT_TRUE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanU, 7, 0.2)));
}

TEST_F(ZENTVQStateParticipantTScan, SmallSetsGiveTheSameAnswersInsideTouchingOutsideAndTurned)
{
    constexpr double eighthTurn = halfTurn / 4;
    struct Case {
        const char* name;
        std::int32_t u, v, su, sv;
        double theta;
        std::int32_t cu, cv;
        std::int32_t viewU, viewV;
        bool inView;
    };
    const Case cases[] = {
        { "inside", 10, 10, 20, 20, 0.0, 0, 0, 40, 40, true },
        { "corner A inside, the rest outside", 30, 30, 20, 20, 0.0, 0, 0, 40, 40, true },
        { "around the view", -10, -10, 100, 100, 0.0, 0, 0, 40, 40, true },
        { "A-B touching the right edge", 40, 10, 20, 20, 0.0, 0, 0, 40, 40, true },
        { "A-B on the top edge", 10, 40, 20, 20, 0.0, 0, 0, 40, 40, true },
        { "A on the view's far corner", 10, 10, 20, 20, 0.0, 0, 0, 10, 10, false },
        { "right of the view", 50, 10, 20, 20, 0.0, 0, 0, 40, 40, false },
        { "above the view", 10, 50, 20, 20, 0.0, 0, 0, 40, 40, false },
        // A (45, 30), D (30, 44): neither inside, D-A crosses the right edge.
        { "an eighth turn, D-A crossing", 45, 30, 20, 20, eighthTurn, 0, 0, 40, 40, true },
        { "an eighth turn, outside", 48, 36, 20, 20, eighthTurn, 0, 0, 40, 40, false },
        // About a centre (10, 10) from A: A (48, 25), D (33, 40).
        { "an eighth turn about a centre, crossing", 38, 30, 20, 20, eighthTurn, 10, 10, 40, 40, true },
        { "an eighth turn about a centre, outside", 60, 10, 20, 20, eighthTurn, 10, 10, 40, 40, false },
    };
    setCount(1);
    for (const Case& c : cases) {
        placeSet(0, c.u, c.v, c.su, c.sv, c.theta, c.cu, c.cv);
        m_rig.store(ZENTVQSetting(instance, spanU, 7, 1.0));
        m_rig.store(ZENTVQSetting(instance, spanV, 7, grid(c.viewV)));
        EXPECT_EQ(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanU, 7, grid(c.viewU))), c.inView) << c.name;
    }
}

TEST_F(ZENTVQStateParticipantTScan, TheCornerTestHasNoLowerBound)
{
    // Wholly left of and below the view, yet corner A is below the span.
    placeSet(0, -30, -30, 20, 20);
    setCount(1);
    EXPECT_TRUE(proposeSpan(10, 10));
}

TEST_F(ZENTVQStateParticipantTScan, WithoutSetsAnySpanIsAccepted)
{
    setCount(0);
    EXPECT_TRUE(proposeSpan(10, 10));
    EXPECT_TRUE(proposeSpan(1500, 1000));
}

TEST_F(ZENTVQStateParticipantTScan, LockedSetsMoveOnlyDuringASuggestAll)
{
    const ZENTVQSetting moved(instance, recordSettingIndex(3, RecordSetting::positionU), 7, 0.5);
    m_rig.store(ZENTVQSetting(instance, lockCScans, 1, true));
    EXPECT_FALSE(m_rig.propose(Sphere::tScan, moved));
    m_rig.store(ZENTVQSetting(instance, suggestAllInProgress, 28, true));
    EXPECT_TRUE(m_rig.propose(Sphere::tScan, moved));
    m_rig.store(ZENTVQSetting(instance, suggestAllInProgress, 28, false));
    m_rig.store(ZENTVQSetting(instance, lockCScans, 1, false));
    EXPECT_TRUE(
        m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, recordSettingIndex(3, RecordSetting::theta), 22, 1.0)));
    EXPECT_EQ(m_rig.stored(recordSettingIndex(3, RecordSetting::positionU)).getDouble(), 0.5);
}

TEST(ZENTVQStateParticipantTScanAlone, ListsTheSpanThePitchAndTheSetSettingsAndNeedsItsState)
{
    ::ZENTVQStateParticipantTScan participant;
    ZENTSequence<ZENTVQSettingIndex>& indices = participant.getIndices();
    ASSERT_EQ(indices.getSize(), 4u + 8192u);
    EXPECT_EQ(indices[0], spanU);
    EXPECT_EQ(indices[1], spanV);
    EXPECT_EQ(indices[2], pitchU);
    EXPECT_EQ(indices[3], pitchV);
    EXPECT_EQ(indices[4], 24341);
    EXPECT_EQ(indices[4 + 8191], 32532);
    EXPECT_EQ(thrownText([&] { participant.participate(ZENTVQSetting(instance, spanU, 7, 1.0)); }),
        u"ZENTExceptionVQStateParticapantTScanMissingState");
}

// The canvas of a T-scan with these spans (m) and pitches (mm) in cells.
std::uint64_t canvasCells(double su, double sv, double pu, double pv)
{
    return std::uint64_t(su / (pu / 1000.0)) * std::uint64_t(sv / (pv / 1000.0));
}

class ZENTVQStateParticipantTScanCanvas : public ZENTVQStateParticipantTScan {
protected:
    double metresOf(std::int32_t index) const { return m_rig.stored(index).convert(7, false).getDouble(); }
    double millimetresOf(std::int32_t index) const { return m_rig.stored(index).convert(8, false).getDouble(); }
    std::uint64_t storedCells() const
    {
        return canvasCells(metresOf(spanU), metresOf(spanV), millimetresOf(pitchU), millimetresOf(pitchV));
    }
};

TEST_F(ZENTVQStateParticipantTScanCanvas, AFinePitchCutsItsSpanToTheCellsThatFitOrIsRefused)
{
    // From a canvas of 1 m by 1 m at 10 mm (100 x 100 cells).
    struct Case {
        const char* name;
        std::int32_t index;
        double pitch; // mm
        bool accepted;
        double spanU; // m, after
        double spanV;
    };
    const Case cases[] = {
        { "a pitch within the bounds keeps the span", pitchU, 0.5, true, 1.0, 1.0 },
        { "the finest U pitch: U cut to 4194304 / 100 cells", pitchU, 0.01, true, 41943 * 0.00001, 1.0 },
        { "the finest V pitch: V cut likewise", pitchV, 0.01, true, 1.0, 41943 * 0.00001 },
        { "0.2 mm: 5000 x 100 cells fit", pitchU, 0.2, true, 1.0, 1.0 },
        { "0.02 mm: 50000 cells along U cut to 41943", pitchU, 0.02, true, 41943 * 0.00002, 1.0 },
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, c.index, 8, c.pitch)), c.accepted) << c.name;
        EXPECT_NEAR(metresOf(spanU), c.spanU, 1e-9) << c.name;
        EXPECT_NEAR(metresOf(spanV), c.spanV, 1e-9) << c.name;
        EXPECT_NEAR(millimetresOf(c.index), c.pitch, 1e-12) << c.name;
        EXPECT_LE(storedCells(), ZENTVQTScanSettings::maximumCanvasCells) << c.name;
    }

    // With U already that fine, V at 0.01 mm would need V below its
    // shortest span (0.1 m): refused, and nothing changes.
    SetUp();
    ASSERT_TRUE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, pitchU, 8, 0.01)));
    EXPECT_FALSE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, pitchV, 8, 0.01)));
    EXPECT_NEAR(millimetresOf(pitchV), 10.0, 1e-12);
    EXPECT_NEAR(metresOf(spanV), 1.0, 1e-12);
    EXPECT_LE(storedCells(), ZENTVQTScanSettings::maximumCanvasCells);
}

TEST_F(ZENTVQStateParticipantTScanCanvas, ATypedPitchBelowItsMinimumEndsOnACanvasWithinTheBounds)
{
    // -1 mm, as typed into the pitch box: the bounds check takes the
    // minimum (0.01 mm), whose span is then cut.
    EXPECT_TRUE(m_rig.suggest(Sphere::tScan, ZENTVQSetting(instance, pitchU, 8, -1.0)));
    EXPECT_NEAR(millimetresOf(pitchU), 0.01, 1e-12);
    EXPECT_LT(metresOf(spanU), 1.0);
    EXPECT_LE(storedCells(), ZENTVQTScanSettings::maximumCanvasCells);
}

TEST_F(ZENTVQStateParticipantTScanCanvas, ASpanBeyondTheCanvasBoundsIsRefused)
{
    // 2000 x 2000 cells at 0.5 mm: just below the most cells.
    ASSERT_TRUE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, pitchU, 8, 0.5)));
    ASSERT_TRUE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, pitchV, 8, 0.5)));
    struct Case {
        std::int32_t index;
        double span; // m
        bool accepted;
    };
    const Case cases[] = {
        { spanU, 1.04, true }, // 2080 x 2000
        { spanU, 1.1, false }, // 2200 x 2000
        { spanV, 1.1, false }, { spanV, 10.0, false }, // Size Y at its catalogue maximum
        { spanU, 0.5, true }, { spanV, 2.0, true }, // 1000 x 4000
    };
    for (const Case& c : cases) {
        const double before = metresOf(c.index);
        EXPECT_EQ(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, c.index, 7, c.span)), c.accepted) << c.span;
        EXPECT_NEAR(metresOf(c.index), c.accepted ? c.span : before, 1e-12) << c.span;
        EXPECT_LE(storedCells(), ZENTVQTScanSettings::maximumCanvasCells) << c.span;
    }
    // Along one axis no more than its most cells, however narrow the other.
    ASSERT_TRUE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanV, 7, 0.1)));
    ASSERT_TRUE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, pitchV, 8, 80.0)));
    ASSERT_TRUE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, pitchU, 8, 0.01)));
    EXPECT_LE(metresOf(spanU) / 0.00001, double(ZENTVQTScanSettings::maximumCanvasExtent) + 1e-6);
    EXPECT_FALSE(m_rig.propose(Sphere::tScan, ZENTVQSetting(instance, spanU, 7, 0.7)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
