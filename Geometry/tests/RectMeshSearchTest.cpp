/*
 * Exercises the ray search over a grid of quads, and the status and measures that it returns. A
 * search is either cold, beginning with a start search, or warm, walking on from the quad
 * remembered by an earlier call; passing true as the last argument of getIntersectionStatus asks
 * for a cold one. Several tests tell the two apart by clearing the reads logged by RecordingMesh
 * and looking at which grid points the next call touched. Quality mode, start-search settings and
 * the angle flip are process-wide, so a test that changes them first creates a guard that puts
 * them back. The later tests cover nearest point, bounding box, ranking and the small value types.
 */
#include "QuadIndicesIntersectionStatus.h"
#include "QuadMeshTestSupport.h"
#include "QuadSearchFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace WINVQ_TEST_FILE {

using namespace QuadMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::BoundingBoxAA;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIndicesIntersectionStatus;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIntersectionData;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadSearchFailure;
using IntVector = ZENT::Geometry::TwoDimensional::Vector<int>;
using Mode = QuadIndicesIntersectionStatus::IntersectionQualityMode;

namespace {
const double pi = 3.141592653589793;
// Runs against the flat grid's upward normal, so a hit from above measures an angle of pi.
const Vector down(0, 0, -1);

// Restores the process-wide search settings a test changes.
class SearchSettingsGuard {
public:
    // The settings are copied here, so the guard has to be created before the test changes one of
    // them.
    SearchSettingsGuard()
        : divide(RectMesh::searchDivideByNTimes.load())
        , extra(RectMesh::maxDoNMoreTimes.load())
        , mode(QuadIndicesIntersectionStatus::getIntersectionQualityMode())
        , flip(QuadIntersectionData::isEnableFlipAngle.load())
    {
    }
    // Also runs when a failed ASSERT returns early from the test body, so changed settings do not
    // leak into the next test.
    ~SearchSettingsGuard()
    {
        RectMesh::searchDivideByNTimes = divide;
        RectMesh::setMaxDoNMoreTimes(extra);
        QuadIndicesIntersectionStatus::setIntersectionQualityMode(mode);
        QuadIntersectionData::isEnableFlipAngle = flip;
    }

private:
    std::uint32_t divide;
    std::uint32_t extra;
    Mode mode;
    bool flip;
};

// True when each point read is a corner of one of the given quads. Quad (5, 7) owns points (5, 7)
// to (6, 8): reading (6, 8) gives d = (1, 1) and passes, reading (7, 7) gives (2, 0) and fails. An
// empty list passes too, so proving that something was read takes a separate check.
bool readsOnlyCornersOf(const std::vector<GridIndex>& reads, std::initializer_list<GridIndex> quads)
{
    return std::all_of(reads.begin(), reads.end(), [&](const GridIndex& p) {
        return std::any_of(quads.begin(), quads.end(), [&](const GridIndex& q) {
            const IntVector d = p - q;
            return d.getdU() >= 0 && d.getdU() <= 1 && d.getdV() >= 0 && d.getdV() <= 1;
        });
    });
}

// Builds a status from bare measures for the ranking tests. It has a null mesh, so getQuadMesh is
// not for use on it. The angle goes through the QuadIntersectionData constructor and is stored as
// given only while the flip flag is off.
QuadIndicesIntersectionStatus statusWith(double distance, double angle, bool valid = true)
{
    return QuadIndicesIntersectionStatus(
        nullptr, Point(), GridIndex(), valid, QuadIntersectionData(distance, angle, 0.0), "mesh.quads");
}
} // namespace

TEST(RectMeshSearch, ProbeAboveFlatGridFindsTheQuadBelow)
{
    SearchSettingsGuard guard;
    RecordingMesh mesh(20, 20);
    // False permits a warm start, but a new mesh has no remembered quad yet, so this search is
    // cold.
    const QuadIndicesIntersectionStatus s = mesh.getIntersectionStatus(Point(5.5, 7.25, 10), down, false);
    ASSERT_TRUE(s.getIsValid());
    EXPECT_EQ(s.getIndices(), GridIndex(5, 7));
    EXPECT_EQ(s.getQuadPoint(), Point(5.5, 7.25, 0));
    EXPECT_DOUBLE_EQ(s.getIntersectionData().getDistanceToObject(), 10.0);
    EXPECT_DOUBLE_EQ(s.getIntersectionData().getAngleToObjectNormal(), pi);
    // The angle error is the distance from pi, so a head-on hit has none.
    EXPECT_DOUBLE_EQ(s.getIntersectionData().getAngleError(), 0.0);
    // The quad's centre is (5.5, 7.5) and the hit is 0.25 away in v, which squares to 0.0625.
    EXPECT_DOUBLE_EQ(s.getIntersectionData().getDistanceSqrToQuadCentre(), 0.0625);
    EXPECT_EQ(&s.getQuadMesh(), &mesh);
    EXPECT_EQ(s.getFileName(), mesh.getShortFileName());
    EXPECT_TRUE(s.getIsGoodIntersection());

    // One quad on: found from the remembered quad in one step, reading no
    // grid point but the corners of the two quads.
    mesh.reads.clear();
    const QuadIndicesIntersectionStatus next = mesh.getIntersectionStatus(Point(6.5, 7.25, 10), down, false);
    ASSERT_TRUE(next.getIsValid());
    EXPECT_EQ(next.getIndices(), GridIndex(6, 7));
    // Needed because the corner check below would also pass on an empty list.
    EXPECT_FALSE(mesh.reads.empty());
    EXPECT_TRUE(readsOnlyCornersOf(mesh.reads, { GridIndex(5, 7), GridIndex(6, 7) }));

    // Rays exactly on a grid edge or through a quad's centre (on its
    // diagonal) still meet a quad.
    const auto onEdge = mesh.getIntersectionStatus(Point(8.0, 7.25, 10), down, true);
    ASSERT_TRUE(onEdge.getIsValid());
    // The edge u = 8 belongs to quads 7 and 8 alike, so either answer is right.
    EXPECT_TRUE(onEdge.getIndices() == GridIndex(7, 7) || onEdge.getIndices() == GridIndex(8, 7));
    const auto centre = mesh.getIntersectionStatus(Point(8.5, 7.5, 10), down, true);
    ASSERT_TRUE(centre.getIsValid());
    EXPECT_EQ(centre.getIndices(), GridIndex(8, 7));

    // A hit behind the probe has a negative distance.
    const QuadIndicesIntersectionStatus behind
        = mesh.getIntersectionStatus(Point(6.5, 7.25, 10), Vector(0, 0, 2), false);
    ASSERT_TRUE(behind.getIsValid());
    // The direction has length 2, yet the distance is -10 and not -5: it is measured in units of
    // space, not in multiples of the direction vector.
    EXPECT_DOUBLE_EQ(behind.getIntersectionData().getDistanceToObject(), -10.0);
}

TEST(RectMeshSearch, FindsTheQuadFromAnyStartSetting)
{
    SearchSettingsGuard guard;
    GridMesh mesh = flatGrid(40, 30);
    for (std::uint32_t divide : { 0u, 1u, 2u, 4u, 5u, 9u, 16u }) {
        for (std::uint32_t extra : { 0u, 3u }) {
            RectMesh::searchDivideByNTimes = divide;
            RectMesh::setMaxDoNMoreTimes(extra);
            for (const Point& probe : { Point(0.5, 0.5, 3), Point(39.5, 29.5, 3), Point(12.25, 21.75, 50) }) {
                // True makes each search start afresh. A warm call would walk from the quad of the
                // probe before and leave the start settings untested.
                const auto s = mesh.getIntersectionStatus(probe, down, true);
                ASSERT_TRUE(s.getIsValid()) << divide << " " << extra;
                // Flat grid points sit at whole coordinates, so cutting off the fraction gives the
                // quad: (12.25, 21.75) lies in quad (12, 21), and (39.5, 29.5) in the last quad of
                // the grid.
                EXPECT_EQ(s.getIndices(), GridIndex(int(probe.getX()), int(probe.getY())));
            }
        }
    }
}

TEST(RectMeshSearch, InactivePositionGivesTheFixedStatus)
{
    SearchSettingsGuard guard;
    GridMesh mesh = flatGrid(10, 10);
    // Bit (position mod 32) decides.
    mesh.setPosition(3);
    mesh.setActivePositionFlags(0b1000);
    EXPECT_TRUE(mesh.getIntersectionStatus(Point(2.5, 2.5, 1), down, false).getIsValid());

    // Bits 0 to 2 are set and bit 3 is clear, so position 3 is now inactive.
    mesh.setActivePositionFlags(0b0111);
    const auto s = mesh.getIntersectionStatus(Point(2.5, 2.5, 1), down, false);
    EXPECT_FALSE(s.getIsValid());
    // Differs from an ordinary miss, which reports quad (0, 0) mapped through flips and offset.
    EXPECT_EQ(s.getIndices(), GridIndex(-1, -1));
    EXPECT_EQ(s.getIntersectionData().getDistanceToObject(), -1.0);
    EXPECT_EQ(s.getIntersectionData().getAngleToObjectNormal(), -1.0);
    EXPECT_EQ(s.getIntersectionData().getDistanceSqrToQuadCentre(), -1.0);
    EXPECT_EQ(s.getQuadPoint(), Point());
    // Position 35 is bit 3 again.
    mesh.setPosition(35);
    EXPECT_EQ(mesh.getIntersectionStatus(Point(2.5, 2.5, 1), down, false).getIndices(), GridIndex(-1, -1));

    // The fixed status is built with the flag in force at the call: its angle of -1 becomes pi -
    // (-1) = pi + 1.
    QuadIntersectionData::isEnableFlipAngle = true;
    EXPECT_DOUBLE_EQ(
        mesh.getIntersectionStatus(Point(2.5, 2.5, 1), down, false).getIntersectionData().getAngleToObjectNormal(),
        pi + 1.0);
}

TEST(RectMeshSearch, InactiveCallKeepsTheSearchState)
{
    SearchSettingsGuard guard;
    RecordingMesh mesh(20, 20);
    mesh.setPosition(1);
    ASSERT_TRUE(mesh.getIntersectionStatus(Point(3.5, 3.5, 5), down, false).getIsValid());
    mesh.setActivePositionFlags(0b0001);
    // Asks for a cold search while bit 1 is clear. The inactive call must return before it drops
    // the remembered quad, or the last check would see a start search.
    mesh.getIntersectionStatus(Point(3.5, 3.5, 5), down, true);
    mesh.setActivePositionFlags(0b0011);
    mesh.reads.clear();
    // Still warm: the walk starts at the remembered quad (3, 3).
    ASSERT_TRUE(mesh.getIntersectionStatus(Point(3.5, 3.5, 5), down, false).getIsValid());
    EXPECT_TRUE(readsOnlyCornersOf(mesh.reads, { GridIndex(3, 3) }));
}

TEST(RectMeshSearch, BackSideHitIsReportedButNotRemembered)
{
    SearchSettingsGuard guard;
    RecordingMesh mesh(20, 20);
    const Point below(3.5, 3.5, -5);
    for (Mode mode :
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, QuadIndicesIntersectionStatus::QualityAngle }) {
        QuadIndicesIntersectionStatus::setIntersectionQualityMode(mode);
        // A front hit first, so that there is a remembered quad (3, 3) for the back-side hit to
        // displace.
        ASSERT_TRUE(mesh.getIntersectionStatus(Point(3.5, 3.5, 5), down, true).getIsValid());
        const auto back = mesh.getIntersectionStatus(below, Vector(0, 0, 1), false);
        ASSERT_TRUE(back.getIsValid());
        EXPECT_NEAR(back.getIntersectionData().getAngleToObjectNormal(), 0.0, 1e-12);
        // Tests the combined mode alone; in angle mode the expectation holds whatever
        // getIsGoodIntersection returns.
        EXPECT_FALSE(back.getIsGoodIntersection() && mode == QuadIndicesIntersectionStatus::QualityAngleAndDistance);
        // Not remembered: the next call starts with the start search, which
        // first reads the grid centre.
        mesh.reads.clear();
        mesh.getIntersectionStatus(below, Vector(0, 0, 1), false);
        ASSERT_FALSE(mesh.reads.empty());
        EXPECT_EQ(mesh.reads.front(), GridIndex(10, 10));
    }
    // Distance mode remembers it: the next call reads only quad (3, 3).
    QuadIndicesIntersectionStatus::setIntersectionQualityMode(QuadIndicesIntersectionStatus::QualityDistance);
    // Cold, so the quad remembered afterwards comes from this back-side hit and not from an
    // earlier search.
    mesh.getIntersectionStatus(below, Vector(0, 0, 1), true);
    mesh.reads.clear();
    mesh.getIntersectionStatus(below, Vector(0, 0, 1), false);
    EXPECT_TRUE(readsOnlyCornersOf(mesh.reads, { GridIndex(3, 3) }));

    // The retrying search gives the result of its second, fresh search.
    QuadIndicesIntersectionStatus::setIntersectionQualityMode(QuadIndicesIntersectionStatus::QualityAngleAndDistance);
    mesh.reads.clear();
    const auto retried = mesh.getIntersection(below, Vector(0, 0, 1));
    ASSERT_TRUE(retried.getIsValid());
    EXPECT_EQ(retried.getIndices(), GridIndex(3, 3));
    // The first try walks from the remembered quad (3, 3) and does not touch the grid centre. Its
    // back-side hit is not good enough in this mode, so one cold search follows and reads (10, 10)
    // once.
    EXPECT_EQ(std::count(mesh.reads.begin(), mesh.reads.end(), GridIndex(10, 10)), 1);
}

TEST(RectMeshSearch, DistanceLimits)
{
    SearchSettingsGuard guard;
    struct Case {
        double height;
        bool valid;
        bool remembered;
    };
    // Remembered only below 1000; reported up to (not at) 131072; far hits
    // keep their true measures.
    const Case cases[] = { { 999.0, true, true }, { 1000.0, true, false }, { 20000.0, true, false },
        { 131071.0, true, false }, { 131072.0, false, false } };
    for (Mode mode :
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, QuadIndicesIntersectionStatus::QualityDistance }) {
        QuadIndicesIntersectionStatus::setIntersectionQualityMode(mode);
        for (const Case& c : cases) {
            // A new mesh for each case, so no quad is remembered from the case before.
            RecordingMesh mesh(20, 20);
            const auto s = mesh.getIntersectionStatus(Point(4.5, 4.5, c.height), down, false);
            EXPECT_EQ(s.getIsValid(), c.valid) << c.height;
            if (c.valid) {
                EXPECT_DOUBLE_EQ(s.getIntersectionData().getDistanceToObject(), c.height);
            }
            mesh.reads.clear();
            mesh.getIntersectionStatus(Point(4.5, 4.5, c.height), down, false);
            // The second call shows what the first left behind: a warm start reads just the
            // corners of quad (4, 4), while a start search also reads points such as the grid
            // centre.
            EXPECT_EQ(readsOnlyCornersOf(mesh.reads, { GridIndex(4, 4) }), c.remembered) << c.height;
        }
    }
}

TEST(RectMeshSearch, FarHitDoesNotOutrankANearOne)
{
    SearchSettingsGuard guard;
    GridMesh mesh = flatGrid(10, 10);
    // Both statuses are found once and then ranked under each mode, since the mode is consulted at
    // the comparison.
    const auto far = mesh.getIntersectionStatus(Point(4.5, 4.5, 20000), down, true);
    const auto near = mesh.getIntersectionStatus(Point(4.5, 4.5, 5), down, true);
    ASSERT_TRUE(far.getIsValid());
    ASSERT_TRUE(near.getIsValid());
    for (Mode mode :
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, QuadIndicesIntersectionStatus::QualityDistance }) {
        QuadIndicesIntersectionStatus::setIntersectionQualityMode(mode);
        // The argument is the candidate: the call asks whether near is better than far, not the
        // reverse.
        EXPECT_TRUE(far.getIsBetterIntersection(near));
        EXPECT_FALSE(near.getIsBetterIntersection(far));
    }
}

TEST(RectMeshSearch, FlipsAndOffsetMapToTheCallersIndexSpace)
{
    SearchSettingsGuard guard;
    GridMesh mesh = flatGrid(10, 6);
    mesh.setOffset(IntVector(100, 0));
    mesh.setAxisFlipFlags(true, false);
    // The hit is in stored quad (2, 1). Flipping u over 10 quads gives 9 - 2 = 7, and the offset
    // is added after that: 107.
    EXPECT_EQ(mesh.getIntersectionStatus(Point(2.5, 1.5, 1), down, true).getIndices(), GridIndex(107, 1));
    mesh.setAxisFlipFlags(true, true);
    // Flipping v over 6 quads gives 5 - 1 = 4.
    EXPECT_EQ(mesh.getIntersectionStatus(Point(2.5, 1.5, 1), down, true).getIndices(), GridIndex(107, 4));
    // A miss reports (0, 0) after flips and offset.
    const auto miss = mesh.getIntersectionStatus(Point(50.5, 1.5, 1), down, true);
    EXPECT_FALSE(miss.getIsValid());
    // Quad (0, 0) flips to (9, 5) and the offset makes it (109, 5). This looks like a real quad,
    // so callers must check getIsValid before using the indices.
    EXPECT_EQ(miss.getIndices(), GridIndex(109, 5));
    EXPECT_EQ(miss.getQuadPoint(), Point());
}

TEST(RectMeshSearch, WalkOffTheValidRegionGivesUp)
{
    SearchSettingsGuard guard;
    // Quads with u >= 10 are invalid: the ray at u = 15 lands there, backs off
    // and after four invalid landings the search ends without a hit.
    GridMesh mesh;
    // The grid spans 20 quads each way, but points are set only up to u = 10. Quads with u = 9 are
    // therefore the last with four set corners.
    mesh.init(Extents(20, 20));
    for (int v = 0; v <= 20; ++v)
        for (int u = 0; u <= 10; ++u)
            mesh.setPoint(GridIndex(u, v), Point(u, v, 0));
    // Leaves quad (5, 5) remembered, so the next call walks towards the invalid region instead of
    // running a start search.
    ASSERT_TRUE(mesh.getIntersectionStatus(Point(5.5, 5.5, 1), down, true).getIsValid());
    EXPECT_FALSE(mesh.getIntersectionStatus(Point(15.5, 5.5, 1), down, false).getIsValid());
    // A target inside the valid region beyond an invalid quad is still found
    // by backing off to the last valid quad.
    ASSERT_TRUE(mesh.getIntersectionStatus(Point(1.5, 1.5, 1), down, true).getIsValid());
    const auto s = mesh.getIntersectionStatus(Point(9.5, 18.5, 1), down, false);
    ASSERT_TRUE(s.getIsValid());
    EXPECT_EQ(s.getIndices(), GridIndex(9, 18));
}

TEST(RectMeshSearch, EmptyMeshAndStaleStartQuadMissSafely)
{
    SearchSettingsGuard guard;
    RectMesh empty;
    EXPECT_FALSE(empty.getIntersectionStatus(Point(0.5, 0.5, 1), down, false).getIsValid());

    GridMesh big = flatGrid(30, 30);
    ASSERT_TRUE(big.getIntersectionStatus(Point(25.5, 25.5, 1), down, false).getIsValid());
    // A smaller grid assigned over the mesh keeps the remembered quad (25, 25).
    GridMesh small = flatGrid(5, 5);
    big = small;
    big.setAxisFlipFlags(false, false);
    // Starting cold replaces the old (25, 25), which lies outside the 5 by 5 grid, so the warm
    // call below walks from (1, 1).
    big.getIntersectionStatus(Point(1.5, 1.5, 1), down, true);
    EXPECT_TRUE(big.getIntersectionStatus(Point(2.5, 1.5, 1), down, false).getIsValid());
}

TEST(RectMeshSearch, RayParallelToTheSurfaceEndsTheWalk)
{
    SearchSettingsGuard guard;
    GridMesh mesh = flatGrid(10, 10);
    ASSERT_TRUE(mesh.getIntersectionStatus(Point(5.5, 5.5, 1), down, true).getIsValid());
    // The ray runs level at height 1 and never meets the plane z = 0, so there is no crossing
    // point to step towards.
    EXPECT_FALSE(mesh.getIntersectionStatus(Point(5.5, 5.5, 1), Vector(1, 0, 0), false).getIsValid());
}

TEST(RectMeshSearch, NearestPointAndBoundingBox)
{
    GridMesh mesh = flatGrid(20, 20);
    double distance = 0.0;
    EXPECT_EQ(mesh.getNearestPoint2D(Point(3.2, 4.7, 1), distance), GridIndex(3, 5));
    // The distance includes the height: 0.2 and 0.3 across the grid and 1 in z.
    EXPECT_NEAR(distance, std::sqrt(0.04 + 0.09 + 1.0), 1e-6);
    // Far-edge points have no quad of their own and never qualify.
    EXPECT_EQ(mesh.getNearestPoint2D(Point(25, 25, 0), distance), GridIndex(19, 19));
    // Ties keep the first point in v-then-u order.
    EXPECT_EQ(mesh.getNearestPoint2D(Point(3.5, 4.5, 0), distance), GridIndex(3, 4));

    GridMesh invalid;
    invalid.init(Extents(3, 3));
    invalid.setPoint(GridIndex(1, 1), Point(1, 1, 1));
    // With one point set, no quad is complete and no point qualifies. The indices stay at (0, 0)
    // and the distance at the root of its starting value, so the distance is what tells this from
    // a real match.
    EXPECT_EQ(invalid.getNearestPoint2D(Point(1, 1, 1), distance), GridIndex(0, 0));
    EXPECT_EQ(distance, std::sqrt(DBL_MAX));

    const BoundingBoxAA box = invalid.getBoundingBoxAA();
    // The box, unlike the nearest-point search, counts a set point even when its quads are
    // invalid.
    EXPECT_EQ(box.getp(), Point(1, 1, 1));
    EXPECT_EQ(box.getd().lSqr(), 0.0);
    const BoundingBoxAA all = flatGrid(4, 2, 3.0).getBoundingBoxAA();
    EXPECT_EQ(all.getp(), Point(0, 0, 3));
    EXPECT_EQ(all.getp1(), Point(4, 2, 3));
    EXPECT_EQ(RectMesh().getBoundingBoxAA().getp(), Point());
}

TEST(QuadIndicesIntersectionStatus, RankingByMode)
{
    SearchSettingsGuard guard;
    const auto frontNear = statusWith(5.0, pi);
    const auto frontFar = statusWith(50.0, pi * 0.9);
    const auto backNear = statusWith(2.0, 0.1);
    const auto backFar = statusWith(80.0, 0.2);
    const auto negative = statusWith(-1.0, 0.1);
    // Given the best angle and a distance of 0, so that it can lose only through being invalid.
    const auto invalid = statusWith(0.0, pi, false);
    // Holds references, so the statuses above must outlive the table. The field better says
    // whether candidate should replace current.
    struct Case {
        Mode mode;
        const QuadIndicesIntersectionStatus& current;
        const QuadIndicesIntersectionStatus& candidate;
        bool better;
    };
    // The combined and distance rows follow the signed distance: backNear at 2 beats frontNear at
    // 5 though hit from behind, and -1 beats 5 too. The angle rows prefer the larger angle, so 0.9
    // pi beats 0.1. A tie keeps the current status. Under mode value 7 a valid candidate replaces
    // an invalid status but not a valid one.
    const Case cases[] = {
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, backFar, frontFar, true },
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, frontNear, backNear, true },
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, frontNear, negative, true },
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, frontNear, frontFar, false },
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, frontNear, frontNear, false },
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, frontNear, invalid, false },
        { QuadIndicesIntersectionStatus::QualityAngleAndDistance, invalid, backFar, true },
        { QuadIndicesIntersectionStatus::QualityDistance, frontNear, backNear, true },
        { QuadIndicesIntersectionStatus::QualityDistance, backNear, frontNear, false },
        { QuadIndicesIntersectionStatus::QualityAngle, backNear, frontFar, true },
        { QuadIndicesIntersectionStatus::QualityAngle, frontFar, frontNear, true },
        { QuadIndicesIntersectionStatus::QualityAngle, frontNear, backNear, false },
        { static_cast<Mode>(7), backFar, frontNear, false },
        { static_cast<Mode>(7), invalid, frontNear, true },
    };
    for (const Case& c : cases) {
        QuadIndicesIntersectionStatus::setIntersectionQualityMode(c.mode);
        // On failure this prints the row number; it works because c refers to the array element
        // itself and not to a copy.
        EXPECT_EQ(c.current.getIsBetterIntersection(c.candidate), c.better) << &c - cases;
    }

    QuadIndicesIntersectionStatus::setIntersectionQualityMode(QuadIndicesIntersectionStatus::QualityAngleAndDistance);
    EXPECT_TRUE(frontNear.getIsGoodIntersection());
    // Good is a different question from better: backNear outranks frontNear in this mode, yet a
    // back-side hit is not good.
    EXPECT_FALSE(backNear.getIsGoodIntersection());
    EXPECT_FALSE(invalid.getIsGoodIntersection());
    QuadIndicesIntersectionStatus::setIntersectionQualityMode(QuadIndicesIntersectionStatus::QualityAngle);
    // Angle mode accepts the same back-side hit, but validity is still required.
    EXPECT_TRUE(backNear.getIsGoodIntersection());
    EXPECT_FALSE(invalid.getIsGoodIntersection());
}

TEST(QuadIntersectionData, FlipAngleAppliesAtConstruction)
{
    SearchSettingsGuard guard;
    const QuadIntersectionData before(1.0, 0.5, 2.0);
    QuadIntersectionData::isEnableFlipAngle = true;
    const QuadIntersectionData flipped(1.0, 0.5, 2.0);
    // Copied while the flag is on, yet it must keep 0.5: the flip belongs to construction from
    // measures, and repeating it on copies would change the angle each time a status is passed on.
    const QuadIntersectionData copy(before);
    EXPECT_DOUBLE_EQ(before.getAngleToObjectNormal(), 0.5);
    EXPECT_DOUBLE_EQ(flipped.getAngleToObjectNormal(), pi - 0.5);
    EXPECT_DOUBLE_EQ(copy.getAngleToObjectNormal(), 0.5);
    // The error is taken from the stored, flipped angle: pi - (pi - 0.5) = 0.5.
    EXPECT_DOUBLE_EQ(flipped.getAngleError(), 0.5);
    EXPECT_EQ(QuadIntersectionData().getDistanceToObject(), 0.0);
}

TEST(QuadSearchFailure, CarriesItsName)
{
    try {
        // Catching it as std::exception shows that generic handlers can take this failure and
        // still read its name.
        throw QuadSearchFailure();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "QuadSearchFailure");
    }
}

} // namespace WINVQ_TEST_FILE
