/*
 * Checks how flattened 2D points are placed: turned so that the long side runs along u, then
 * shifted so that the smallest u and v are 0. The search for the smallest bounding box needs only
 * 2D points, so its tests use loose vertices without faces. The principal axes are taken from the
 * boundary, so that test loads a real grid. Both steps change the 2D points in the mesh, and the
 * tests read the result from there.
 */
#include "TriMeshFlatteningSupport.h"

namespace WINVQ_TEST_FILE {

using namespace TriMeshFlatteningSupport;

namespace {

// Floating vertices with the given 2D points (placement reads nothing else).
void pointsOnly(Mesh& mesh, const std::vector<Point2>& points)
{
    for (const Point2& p : points) {
        MeshInspector::addVertex(mesh, Point(0.0, 0.0, 0.0));
        // The vertex just added has the highest index, so mesh indices follow the order of the
        // given points.
        mesh.getVertex(mesh.getNumberOfVertices() - 1).setPoint2D(p);
    }
}

// Expects the bounding box of the 2D points to reach from (0, 0) to (width, height). The tolerance
// applies to the far sides only, because the shift to the origin has to be accurate whatever the
// turn.
void expectSpan(const Mesh& mesh, double width, double height, double tolerance = 1e-9)
{
    double minU = 1e9, minV = 1e9, maxU = -1e9, maxV = -1e9;
    for (std::uint32_t i = 0; i < mesh.getNumberOfVertices(); ++i) {
        const Point2& p = mesh.getVertex(i).getPoint2D();
        minU = std::min(minU, p.getU());
        maxU = std::max(maxU, p.getU());
        minV = std::min(minV, p.getV());
        maxV = std::max(maxV, p.getV());
    }
    EXPECT_NEAR(minU, 0.0, 1e-12);
    EXPECT_NEAR(minV, 0.0, 1e-12);
    // A 10 x 2 rectangle left turned by a small angle e has a box of about 10 + 2e by 2 + 10e, so
    // a tolerance of 2e-3 allows e up to roughly 2e-4 radians.
    EXPECT_NEAR(maxU, width, tolerance);
    EXPECT_NEAR(maxV, height, tolerance);
}

} // namespace

TEST(TriMeshPlacement, RectangleKeepsItsLongSideAlongU)
{
    struct Case {
        const char* name;
        std::vector<Point2> corners;
    };
    const Case cases[] = {
        { "wide, off the origin", { { 3, -7 }, { 13, -7 }, { 13, -5 }, { 3, -5 } } },
        { "tall", { { -1, 4 }, { 1, 4 }, { 1, 14 }, { -1, 14 } } },
        { "turned by 30 degrees", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point2> corners = c.corners;
        // An empty list marks the case whose corners are computed: a 10 x 2 rectangle turned by 30
        // degrees and moved by (5, 5). Its corner (10, 0) lands at about (13.66, 10).
        if (corners.empty()) {
            const double a = std::acos(-1.0) / 6.0;
            for (const auto& [u, v] : { std::pair { 0.0, 0.0 }, { 10.0, 0.0 }, { 10.0, 2.0 }, { 0.0, 2.0 } })
                corners.emplace_back(5 + u * std::cos(a) - v * std::sin(a), 5 + u * std::sin(a) + v * std::cos(a));
        }
        Mesh mesh;
        pointsOnly(mesh, corners);
        EXPECT_TRUE(MeshFlatteningInspector::transformMinBBArea2D(mesh));
        // A turn that is no multiple of the search step leaves the box a
        // little larger than the rectangle.
        expectSpan(mesh, 10.0, 2.0, c.corners.empty() ? 2e-3 : 1e-9);
    }
}

TEST(TriMeshPlacement, SquareIsTurnedByAQuarterTurnAndShifted)
{
    Mesh mesh;
    // A square has the same box after each quarter turn, so its span cannot show which turn was
    // chosen; the single corners checked below can.
    pointsOnly(mesh, { { 1, 1 }, { 3, 1 }, { 3, 3 }, { 1, 3 } });
    MeshFlatteningInspector::transformMinBBArea2D(mesh);
    expectSpan(mesh, 2.0, 2.0);
    // (u, v) -> (v, -u), then shifted: the corner (3, 1) ends at (1 - 1, -3 + 3).
    EXPECT_NEAR(mesh.getVertex(1).getPoint2D().getU(), 0.0, 1e-12);
    EXPECT_NEAR(mesh.getVertex(1).getPoint2D().getV(), 0.0, 1e-12);
    // Corner (1, 1) turns to (1, -1) and is shifted by (-1, 3) to (0, 2).
    EXPECT_NEAR(mesh.getVertex(0).getPoint2D().getV(), 2.0, 1e-12);
}

TEST(TriMeshPlacement, ListenerGetsTextAndEachPercentageOnce)
{
    Mesh mesh;
    pointsOnly(mesh, { { 0, 0 }, { 10, 0 }, { 10, 2 } });
    RecordingListener listener;
    mesh.setProgressListener(&listener);
    MeshFlatteningInspector::transformMinBBArea2D(mesh);
    ASSERT_EQ(listener.texts, std::vector<std::string> { "Starting C-scan orientation calculation..." });
    // The count is asserted first because the loop reads 100 entries; together they demand 1 to
    // 100 in rising order.
    ASSERT_EQ(listener.percentages.size(), 100u);
    for (std::uint32_t i = 0; i < 100; ++i)
        EXPECT_EQ(listener.percentages[i], i + 1);
}

TEST(TriMeshPlacement, PrincipalAxesOfTheBoundary)
{
    // A flat 4 x 1 grid whose 2D points are given; its boundary is every vertex.
    std::vector<Point> points;
    std::vector<std::vector<std::uint32_t>> faces;
    // One row of four cells has 10 vertices. Their variance is 2 along the row and 0.25 across it,
    // with no mixed term, so the principal axes are those of the grid.
    grid(4, 1, points, faces);
    for (const bool wide : { true, false }) {
        SCOPED_TRACE(wide ? "wide" : "tall");
        Mesh mesh;
        load(mesh, points, faces);
        for (std::uint32_t i = 0; i < mesh.getNumberOfVertices(); ++i) {
            const Point& p = mesh.getVertex(i).getPoint3D();
            // The tall case swaps the coordinates, which makes the points 1 wide and 4 high.
            mesh.getVertex(i).setPoint2D(wide ? Point2(p.getX() + 5, p.getY() + 5) : Point2(p.getY(), p.getX()));
        }
        RecordingListener listener;
        mesh.setProgressListener(&listener);
        EXPECT_TRUE(MeshFlatteningInspector::transformPCA2D(mesh));
        // Unlike the bounding box search, this step announces no status text.
        EXPECT_TRUE(listener.texts.empty());
        for (std::uint32_t i = 0; i < mesh.getNumberOfVertices(); ++i) {
            const Point& p = mesh.getVertex(i).getPoint3D();
            // Wide: only shifted. Tall: (u, v) -> (v, -u), then shifted.
            const Point2 expected = wide ? Point2(p.getX(), p.getY()) : Point2(p.getX(), 1.0 - p.getY());
            // For the tall case, grid point (4, 1) starts at (1, 4), turns to (4, -1) and is
            // shifted up by 1 to (4, 0).
            EXPECT_NEAR(mesh.getVertex(i).getPoint2D().getU(), expected.getU(), 1e-12) << i;
            EXPECT_NEAR(mesh.getVertex(i).getPoint2D().getV(), expected.getV(), 1e-12) << i;
        }
    }
}

} // namespace WINVQ_TEST_FILE
