/*
 * Checks how a RectMesh is resampled from a flattened triangle mesh: construct lays a regular grid
 * over the 2D points, takes a 3D point where a counter-clockwise triangle covers a grid point, and
 * flags the boundary. The helpers therefore set 2D points before construct runs. Other tests fill
 * a GridMesh by hand and exercise boundary extension, domain enlargement and edge search without a
 * triangle mesh. The inspector gives access to single steps, and a listener records the reported
 * texts and percentages.
 */
#include "GeometryError.h"
#include "QuadMeshEdge.h"
#include "QuadMeshTestSupport.h"
#include "TriMeshFlatteningSupport.h"

#include <cstdlib>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

// Forwards to single steps of RectMesh so that tests can run them on their own. setPointFlag
// passes true, so a flag can be raised through it but not cleared.
struct RectMeshFromTriMeshInspector {
    static Edge getBoundaryEdge(RectMesh& m) { return m.getBoundaryEdge(); }
    static bool getPointFlag(const RectMesh& m, const RectMesh::GridIndex& ij, RectMesh::PointFlagID id)
    {
        return m.getPointFlag(ij, id);
    }
    static void setPointFlag(RectMesh& m, const RectMesh::GridIndex& ij, RectMesh::PointFlagID id)
    {
        m.setPointFlag(ij, id, true);
    }
    static std::vector<RectMesh::GridIndex> getGridLine(RectMesh::GridIndex a, RectMesh::GridIndex b)
    {
        return RectMesh::getGridLine(a, b);
    }
    static void enlargeDomain(RectMesh& m, std::uint32_t margin) { m.enlargeDomain(margin); }
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh

using namespace QuadMeshTestSupport;
using TriMeshFlatteningSupport::MeshFlatteningInspector;
using TriMeshFlatteningSupport::Point2;
using TriMeshFlatteningSupport::RecordingListener;
using ZENT::Geometry::GeometryError;
using ZENT::Geometry::ThreeDimensional::QuadMesh::BoundaryExtensionAlgorithm;
using ZENT::Geometry::ThreeDimensional::QuadMesh::BoundaryExtensionBasic;
using ZENT::Geometry::ThreeDimensional::QuadMesh::Edge;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMeshFromTriMeshInspector;
using ZENT::Geometry::ThreeDimensional::TriMesh::Mesh;
using ZENT::Geometry::ThreeDimensional::TriMesh::MeshInspector;
using Inspector = RectMeshFromTriMeshInspector;

namespace {

// A triangle mesh of separate triangles given by their 2D corners, each 3D
// point (u, v, 0) at its 2D point.
void flatTriangles(Mesh& mesh, const std::vector<std::array<Point2, 3>>& triangles)
{
    // Each corner becomes a new vertex, so triangles share none: the second triangle gets the
    // indices 3, 4 and 5. Corner order is kept, and with it the turning direction.
    for (const auto& t : triangles) {
        const std::uint32_t first = mesh.getNumberOfVertices();
        for (const Point2& p : t) {
            MeshInspector::addVertex(mesh, Point(p.getU(), p.getV(), 0.0));
            mesh.getVertex(mesh.getNumberOfVertices() - 1).setPoint2D(p);
        }
        ASSERT_TRUE(MeshInspector::addFloatingTriangle(mesh, { first, first + 1, first + 2 }));
    }
}

// A flat triangle mesh of a grid of nx x ny unit squares, 2D = 3D.
void flatGridMesh(Mesh& mesh, std::uint32_t nx, std::uint32_t ny)
{
    std::vector<Point> points;
    std::vector<std::vector<std::uint32_t>> faces;
    TriMeshTestSupport::grid(nx, ny, points, faces);
    TriMeshFlatteningSupport::load(mesh, points, faces);
    // The 2D points are copied from the 3D points after load, so lengths agree in both and
    // expected grid sizes follow from nx and ny.
    for (std::uint32_t i = 0; i < mesh.getNumberOfVertices(); ++i) {
        const Point& p = mesh.getVertex(i).getPoint3D();
        mesh.getVertex(i).setPoint2D(Point2(p.getX(), p.getY()));
    }
}

std::vector<GridIndex> validPoints(const RectMesh& mesh)
{
    // Extents count quads, so both loops include the upper bound: 4 x 4 quads have 5 x 5 points.
    std::vector<GridIndex> out;
    const auto e = mesh.getExtents();
    for (std::uint32_t v = 0; v <= e.getdV(); ++v)
        for (std::uint32_t u = 0; u <= e.getdU(); ++u)
            if (mesh.getIsPointValid(GridIndex(int(u), int(v))))
                out.emplace_back(int(u), int(v));
    return out;
}

// The 4 x 4-quad grid whose valid points are the block {0, 1, 2}^2 at (u, v, 0).
GridMesh block3x3()
{
    GridMesh mesh;
    mesh.init(Extents(4, 4));
    for (int v = 0; v <= 2; ++v)
        for (int u = 0; u <= 2; ++u)
            mesh.setPoint(GridIndex(u, v), Point(u, v, 0.0));
    return mesh;
}

} // namespace

TEST(RectMeshFromTriMesh, SingleTriangleResamplesOnUnitGrid)
{
    // An area limit of 1.0 gives a grid step of sqrt(1.0) = 1, so grid indices equal 2D
    // coordinates. The legs take 4 steps and the extents are one larger.
    Mesh tri;
    flatTriangles(tri, { { Point2(0, 0), Point2(4, 0), Point2(0, 4) } });
    RectMesh mesh;
    RecordingListener listener;
    mesh.setProgressListener(&listener);
    mesh.construct(tri, 1.0);

    EXPECT_EQ(mesh.getExtents(), Extents(5, 5));
    EXPECT_EQ(listener.percentages, std::vector<std::uint32_t> { 101 });
    for (int v = 0; v <= 5; ++v)
        for (int u = 0; u <= 5; ++u) {
            SCOPED_TRACE(std::to_string(u) + "," + std::to_string(v));
            ASSERT_EQ(mesh.getIsPointValid(GridIndex(u, v)), u + v <= 4);
            if (u + v <= 4)
                expectPoint(mesh, GridIndex(u, v), u, v, 0.0, 1e-6);
        }
    // All four quads around (1, 1) are complete, as their farthest corner (2, 2) is still valid.
    // (2, 1) lacks the corner (3, 2), whose index sum 5 is past the slanted side, so it is a
    // boundary point.
    EXPECT_TRUE(Inspector::getPointFlag(mesh, GridIndex(0, 0), RectMesh::PointFlagBoundary));
    EXPECT_TRUE(Inspector::getPointFlag(mesh, GridIndex(2, 1), RectMesh::PointFlagBoundary));
    EXPECT_TRUE(Inspector::getPointFlag(mesh, GridIndex(1, 1), RectMesh::PointFlagInterior));
    EXPECT_FALSE(Inspector::getPointFlag(mesh, GridIndex(1, 1), RectMesh::PointFlagBoundary));
    EXPECT_DOUBLE_EQ(mesh.getMaxQuadArea(), 1.0);
}

TEST(RectMeshFromTriMesh, ClockwiseTriangleSetsNoPoint)
{
    Mesh tri;
    // The second triangle turns clockwise and would cover points with index sums from 10 to 12.
    // The first covers 3 + 2 + 1 = 6 points with sums up to 2.
    flatTriangles(tri, { { Point2(0, 0), Point2(2, 0), Point2(0, 2) }, { Point2(5, 5), Point2(5, 7), Point2(7, 5) } });
    RectMesh mesh;
    mesh.construct(tri, 1.0);
    for (const GridIndex& ij : validPoints(mesh))
        EXPECT_LE(ij.getU() + ij.getV(), 2) << ij.getU() << "," << ij.getV();
    EXPECT_EQ(validPoints(mesh).size(), 6u);
}

TEST(RectMeshFromTriMesh, ProgressRunsTo101)
{
    Mesh tri;
    flatGridMesh(tri, 2, 1);
    RectMesh mesh;
    RecordingListener listener;
    mesh.setProgressListener(&listener);
    mesh.construct(tri, 1.0);
    // Two squares make four triangles, and each adds 25 percent, reported with 1 added: 25 + 1 =
    // 26 up to 100 + 1 = 101.
    EXPECT_EQ(listener.percentages, (std::vector<std::uint32_t> { 26, 51, 76, 101 }));
    EXPECT_EQ(validPoints(mesh).size(), 6u);
}

TEST(RectMeshFromTriMesh, MeshWithoutCounterClockwiseTriangleIsRefused)
{
    Mesh empty;
    RectMesh mesh;
    EXPECT_THROW(mesh.construct(empty, 1.0), GeometryError);
    Mesh clockwise;
    flatTriangles(clockwise, { { Point2(5, 5), Point2(5, 7), Point2(7, 5) } });
    EXPECT_THROW(mesh.construct(clockwise, 1.0), GeometryError);
}

TEST(RectMeshFromTriMesh, CutNextToTheBoundaryFlagsItsPoints)
{
    // A 4 x 4 square on a grid step of sqrt(0.5): the right side x = 4 lies
    // between grid columns 5 and 6; the cut runs along it.
    Mesh tri;
    // The step is about 0.707, so column 5 lies at 3.54 and column 6 at 4.24, past the side.
    flatGridMesh(tri, 4, 4);
    Mesh::CutEdgeIndices cuts;
    // The outer loop over j collects the vertices from bottom to top, so list neighbours are also
    // neighbours along the cut. Both sides of the cut get the same vertices.
    for (std::uint32_t j = 0; j <= 4; ++j)
        for (std::uint32_t i = 0; i < tri.getNumberOfVertices(); ++i)
            if (tri.getVertex(i).getPoint2D() == Point2(4, j))
                cuts.first.push_back({ i });
    cuts.second = cuts.first;
    ASSERT_EQ(cuts.first.size(), 5u);
    MeshFlatteningInspector::setCutEdgeIndices(tri, cuts);
    RectMesh mesh;
    mesh.construct(tri, 0.5);
    ASSERT_EQ(mesh.getExtents(), Extents(6, 6));
    for (int v = 0; v <= 5; ++v) {
        EXPECT_TRUE(Inspector::getPointFlag(mesh, GridIndex(5, v), RectMesh::PointFlagBoundary)) << v;
        // The expected cut flags start at v = 1; (5, 0) is a boundary point without one.
        EXPECT_EQ(Inspector::getPointFlag(mesh, GridIndex(5, v), RectMesh::PointFlagCutBoundary), v >= 1) << v;
        EXPECT_FALSE(Inspector::getPointFlag(mesh, GridIndex(0, v), RectMesh::PointFlagCutBoundary)) << v;
    }
}

TEST(RectMeshFromTriMesh, BoundaryEdgeIsASideOfTheFirstValidQuad)
{
    GridMesh one;
    one.init(Extents(3, 3));
    for (const auto& [u, v] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })
        one.setPoint(GridIndex(u, v), Point(u, v, 0));
    // The edge runs upwards from (1, 0), the right side of quad (0, 0), because column 2 has no
    // valid points.
    EXPECT_EQ(Inspector::getBoundaryEdge(one), Edge(&one, GridIndex(1, 0), Edge::PositiveV));

    GridMesh tall;
    // The only quad lies in the last quad row, v = 4, so a search that stopped one row early would
    // throw instead.
    tall.init(Extents(2, 5));
    for (const auto& [u, v] : { std::pair { 0, 4 }, { 1, 4 }, { 0, 5 }, { 1, 5 } })
        tall.setPoint(GridIndex(u, v), Point(u, v, 0));
    EXPECT_EQ(Inspector::getBoundaryEdge(tall), Edge(&tall, GridIndex(1, 4), Edge::PositiveV));

    GridMesh none;
    none.init(Extents(2, 2));
    try {
        Inspector::getBoundaryEdge(none);
        ADD_FAILURE() << "no throw";
    } catch (const GeometryError& e) {
        EXPECT_STREQ(e.what(), "No boundary found");
    }
}

TEST(RectMeshFromTriMesh, ExtendBoundaryReportsRings)
{
    struct Case {
        std::uint32_t rings;
        std::vector<std::uint32_t> percentages;
        Extents extents;
    };
    // A ring adds a row or column on each side, so two rings give 4 + 2 * 2 = 8 quads each way.
    // Progress rises by 100 / rings from 0; with no rings the single report is 100.
    const Case cases[] = { { 0, { 100 }, Extents(4, 4) }, { 2, { 0, 50, 100 }, Extents(8, 8) } };
    for (const Case& c : cases) {
        GridMesh mesh = block3x3();
        RecordingListener listener;
        mesh.setProgressListener(&listener);
        mesh.extendBoundary(BoundaryExtensionBasic, c.rings, 0);
        EXPECT_EQ(listener.texts, std::vector<std::string> { "Extending quad-mesh boundary..." });
        EXPECT_EQ(listener.percentages, c.percentages);
        EXPECT_EQ(mesh.getExtents(), c.extents);
    }
    GridMesh mesh = block3x3();
    RecordingListener listener;
    mesh.setProgressListener(&listener);
    try {
        // The algorithm is checked before any work, so a refused call sends no text and leaves the
        // extents alone.
        mesh.extendBoundary(BoundaryExtensionAlgorithm(1), 1, 0);
        ADD_FAILURE() << "no throw";
    } catch (const GeometryError& e) {
        EXPECT_STREQ(e.what(), "Unsupported boundary extension algorithm.");
    }
    EXPECT_TRUE(listener.texts.empty());
    EXPECT_EQ(mesh.getExtents(), Extents(4, 4));
}

TEST(RectMeshFromTriMesh, OneRingExtrapolatesTheBlock)
{
    for (const std::uint32_t smoothing : { 0u, 1u }) {
        SCOPED_TRACE(smoothing);
        // One ring shifts old points by (1, 1), so the point at index (u, v) is expected at
        // position (u - 1, v - 1). The 16 valid points are the 9 old ones plus 7 in column 4 and
        // row 4; column 0 and row 0 stay invalid. Smoothing must not move the points of this flat,
        // even block.
        GridMesh mesh = block3x3();
        Inspector::setPointFlag(mesh, GridIndex(1, 1), RectMesh::PointFlagInterior);
        mesh.extendBoundary(BoundaryExtensionBasic, 1, smoothing);
        ASSERT_EQ(mesh.getExtents(), Extents(6, 6));
        const auto valid = validPoints(mesh);
        EXPECT_EQ(valid.size(), 16u);
        for (const GridIndex& ij : valid) {
            EXPECT_TRUE(ij.getU() >= 1 && ij.getU() <= 4 && ij.getV() >= 1 && ij.getV() <= 4);
            expectPoint(mesh, ij, ij.getU() - 1, ij.getV() - 1, 0.0, 1e-6);
        }
        // Old points keep their flags at their new index; the added points
        // carry the valid flag alone.
        EXPECT_TRUE(mesh.getIsInteriorNonExtendedPoint(GridIndex(2, 2)));
        EXPECT_FALSE(mesh.getIsInteriorNonExtendedPoint(GridIndex(4, 4)));
        EXPECT_FALSE(Inspector::getPointFlag(mesh, GridIndex(4, 2), RectMesh::PointFlagBoundary));
    }
}

TEST(RectMeshFromTriMesh, CutBoundaryPointIsNeverAnAnchor)
{
    GridMesh mesh = block3x3();
    Inspector::setPointFlag(mesh, GridIndex(2, 1), RectMesh::PointFlagCutBoundary);
    mesh.extendBoundary(BoundaryExtensionBasic, 1, 0);
    // Old (3, 1) could only come from (2, 1).
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(4, 2)));
    // With the shift by one these are old (3, 2) and (3, 0), next to (2, 2) and (2, 0), which
    // carry no cut flag.
    EXPECT_TRUE(mesh.getIsPointValid(GridIndex(4, 3)));
    EXPECT_TRUE(mesh.getIsPointValid(GridIndex(4, 1)));
}

TEST(RectMeshFromTriMesh, EnlargeDomainAddsInvalidMargin)
{
    GridMesh mesh = block3x3();
    // The margin goes on both ends of each axis, 4 + 2 * 2 = 8, so old (0, 0) moves to (2, 2).
    Inspector::enlargeDomain(mesh, 2);
    EXPECT_EQ(mesh.getExtents(), Extents(8, 8));
    EXPECT_EQ(validPoints(mesh).size(), 9u);
    expectPoint(mesh, GridIndex(2, 2), 0, 0, 0);
    expectPoint(mesh, GridIndex(4, 4), 2, 2, 0);
}

TEST(RectMeshFromTriMesh, GridLine)
{
    using Line = std::vector<GridIndex>;
    struct Case {
        GridIndex a, b;
        Line line;
    };
    // The end point is left out, so equal ends give an empty list. Swapping the ends gives the
    // same list, with (3, 1) dropped both times. In the last case v takes 4 steps while u goes
    // from 1 to 2: 1, 1.25, 1.5 and 1.75 round to 1, 1, 2 and 2.
    const Case cases[] = {
        { GridIndex(0, 0), GridIndex(3, 1), { GridIndex(0, 0), GridIndex(1, 0), GridIndex(2, 1) } },
        { GridIndex(3, 1), GridIndex(0, 0), { GridIndex(0, 0), GridIndex(1, 0), GridIndex(2, 1) } },
        { GridIndex(2, 2), GridIndex(2, 2), {} },
        { GridIndex(0, 0), GridIndex(0, 3), { GridIndex(0, 0), GridIndex(0, 1), GridIndex(0, 2) } },
        { GridIndex(1, 4), GridIndex(2, 0), { GridIndex(1, 4), GridIndex(1, 3), GridIndex(2, 2), GridIndex(2, 1) } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Inspector::getGridLine(c.a, c.b), c.line) << c.a.getU() << "," << c.a.getV();
}

TEST(RectMeshFromTriMesh, StripesOnAFlatPlateHitTheirQuads)
{
    RectMesh plate;
    ASSERT_TRUE(plate.setAsPlane(ZENT::Geometry::TwoDimensional::Vector<double>(60.0, 60.0), 1.0, false, 64));
    std::srand(7);
    std::uint32_t good = 0, bad = 0;
    std::vector<std::pair<GridIndex, GridIndex>> failed;
    EXPECT_TRUE(plate.testArrayStripes(5, 0.5, 8, good, bad, failed));
    EXPECT_EQ(bad, 0u);
    EXPECT_GT(good, 0u);
    EXPECT_EQ(good % 8, 0u);
    EXPECT_TRUE(failed.empty());

    // The counters and the list are not reset; a list that already holds a
    // stripe makes the answer false.
    failed.emplace_back(GridIndex(1, 1), GridIndex(2, 2));
    const std::uint32_t before = good;
    EXPECT_FALSE(plate.testArrayStripes(1, 0.5, 8, good, bad, failed));
    EXPECT_GT(good, before);
    // Still one entry, so no stripe of this call failed; the false answer comes from the old
    // entry.
    EXPECT_EQ(failed.size(), 1u);

    // No usable stripe: an empty grid answers false without testing.
    RectMesh empty;
    EXPECT_FALSE(empty.testArrayStripes(1, 0.5, 8, good, bad, failed));
}

TEST(RectMeshFromTriMesh, FlattenedCylinderGivesQuadsWithinTheAreaLimit)
{
    // A patch of the cylinder of radius 2 about the y axis, flattened.
    std::vector<Point> points;
    std::vector<std::vector<std::uint32_t>> faces;
    TriMeshTestSupport::grid(12, 4, points, faces);
    for (Point& p : points) {
        // x from 0 to 12 becomes an angle from -1 to 1 radian in steps of 1/6, so at radius 2 the
        // patch is 4 long.
        const double a = 2.0 * (p.getX() / 12 - 0.5);
        p = Point(2.0 * std::sin(a), p.getY(), 2.0 * std::cos(a));
    }
    Mesh tri;
    TriMeshFlatteningSupport::load(tri, points, faces);
    // Flattening has to come before construct, which lays its grid over the 2D points.
    ASSERT_TRUE(tri.conformalMap(true, nullptr, false));

    RectMesh mesh;
    mesh.construct(tri, 0.01);
    const auto valid = validPoints(mesh);
    // A surface of about 4 x 4 = 16 needs some 1600 quads of 0.01, so 100 is a loose floor. It
    // also keeps the loop below from passing on an empty list.
    ASSERT_GT(valid.size(), 100u);
    EXPECT_LE(mesh.getMaxQuadArea(), 0.01 * 1.001);
    EXPECT_GT(mesh.getMinQuadArea(), 0.0);
    for (const GridIndex& ij : valid) {
        const Point p = mesh.getPoint(ij);
        // On the flat triangles between the cylinder's rulings.
        const double r = std::sqrt(double(p.getX()) * p.getX() + double(p.getZ()) * p.getZ());
        // The flat triangles dip inside the cylinder by at most 2 * (1 - cos(1/12)), about 0.007,
        // which the tolerance covers.
        EXPECT_NEAR(r, 2.0, 0.03);
    }
}
