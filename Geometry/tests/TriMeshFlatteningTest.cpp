#include "LinearAlgebraSparseMatrix.h"
#include "LinearAlgebraVector.h"
#include "TriMeshFlatteningSupport.h"

namespace WINVQ_TEST_FILE {

using namespace TriMeshFlatteningSupport;
using ZENT::LinearAlgebra::SparseMatrix;

namespace {

const double pi = std::acos(-1.0);

// A patch of the cylinder of radius 2 about the y axis: (cols + 1) x (rows + 1)
// vertices, an arc of `arc` radians, unit steps along the axis.
void cylinderPatch(Mesh& mesh, std::uint32_t cols, std::uint32_t rows, double arc)
{
    std::vector<Point> points;
    std::vector<std::vector<std::uint32_t>> faces;
    grid(cols, rows, points, faces);
    for (Point& p : points) {
        const double a = arc * (p.getX() / cols - 0.5);
        p = Point(2.0 * std::sin(a), p.getY(), 2.0 * std::cos(a));
    }
    load(mesh, points, faces);
}

// A cap of the unit sphere over a (cols x rows) grid of the square
// [-0.6, 0.6]^2, lifted onto the sphere: curved in both directions.
void sphereCap(Mesh& mesh, std::uint32_t n)
{
    std::vector<Point> points;
    std::vector<std::vector<std::uint32_t>> faces;
    grid(n, n, points, faces);
    for (Point& p : points) {
        const double x = 1.2 * p.getX() / n - 0.6, y = 1.2 * p.getY() / n - 0.6;
        p = Point(x, y, std::sqrt(1.0 - x * x - y * y));
    }
    load(mesh, points, faces);
}

std::size_t indexOf(const std::vector<std::string>& texts, const std::string& text)
{
    return std::size_t(std::find(texts.begin(), texts.end(), text) - texts.begin());
}

} // namespace

TEST(TriMeshFlattening, TestConeOnAnEmptyMesh)
{
    Mesh mesh;
    RecordingListener listener;
    mesh.setProgressListener(&listener);
    ASSERT_TRUE(mesh.conformalMapTest());

    ASSERT_EQ(mesh.getNumberOfVertices(), 7u);
    EXPECT_EQ(canonicalTriangles(mesh).size(), 6u);
    // The apex is the one interior vertex and comes first.
    EXPECT_EQ(mesh.getVertex(0).getPoint3D(), Point(0.0, 0.0, 0.0));
    EXPECT_FALSE(mesh.getIsBoundaryVertex(0));
    // No rim turn exceeds 80 degrees: the loop's first vertex (1, 0, 1) and
    // the vertex two steps along it are pinned, as vertices 5 and 6.
    EXPECT_EQ(mesh.getVertex(5).getPoint3D(), Point(1.0, 0.0, 1.0));
    EXPECT_EQ(mesh.getVertex(6).getPoint3D(), Point(std::cos(2 * pi / 3), std::sin(2 * pi / 3), 1.0));

    const std::vector<std::string> expected { "Promoting interior...",
        "Constructing order 10 Laplace-Beltrami matrix...", "Solving linear system...",
        "Starting C-scan orientation calculation..." };
    EXPECT_EQ(listener.texts, expected);
    // m = 5 free vertices: 1 + 100 k / 5.
    EXPECT_EQ(listener.percentagesAfterText(1), (std::vector<std::uint32_t> { 1, 21, 41, 61, 81 }));
    EXPECT_FALSE(listener.labels.empty());

    // Every vertex got a 2D point: the flat cone starts at (0, 0) and its
    // triangles keep their orientation.
    double minU = 1e9, minV = 1e9;
    for (std::uint32_t i = 0; i < 7; ++i) {
        minU = std::min(minU, mesh.getVertex(i).getPoint2D().getU());
        minV = std::min(minV, mesh.getVertex(i).getPoint2D().getV());
    }
    EXPECT_NEAR(minU, 0.0, 1e-12);
    EXPECT_NEAR(minV, 0.0, 1e-12);
    EXPECT_LT(maxAngleError(mesh), pi / 2);
}

TEST(TriMeshFlattening, ThreeFreeVerticesSendThreePercentages)
{
    Mesh mesh;
    closedFan(mesh, Point(0.5, 0.5, 0.3), { Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0) });
    RecordingListener listener;
    mesh.setProgressListener(&listener);
    ASSERT_TRUE(mesh.conformalMap(true, nullptr, false));
    const std::size_t text = indexOf(listener.texts, "Constructing order 6 Laplace-Beltrami matrix...");
    ASSERT_LT(text, listener.texts.size());
    EXPECT_EQ(listener.percentagesAfterText(text), (std::vector<std::uint32_t> { 1, 34, 67 }));
}

TEST(TriMeshFlattening, CornersOfASquareArePinnedAcrossTheDiagonal)
{
    Mesh mesh;
    closedFan(mesh, Point(0.5, 0.5, 0.0), { Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0) });
    std::uint32_t interior = 0, boundary = 0;
    MeshFlatteningInspector::promoteInterior(mesh, true, interior, boundary);
    EXPECT_EQ(interior, 1u);
    EXPECT_EQ(boundary, 4u);
    // Vertex n - 2 is pinned at (0.5, 1.0), vertex n - 1 at (1.0, 0.5).
    EXPECT_EQ(mesh.getVertex(3).getPoint3D(), Point(1, 1, 0));
    EXPECT_EQ(mesh.getVertex(4).getPoint3D(), Point(0, 0, 0));
}

TEST(TriMeshFlattening, KiteWithOneSharpTurnUsesTheDefaultCorners)
{
    // Turns of 150 degrees at A and 70 degrees at B, C and D (counter-clockwise).
    const double rad = pi / 180.0;
    const double d = 2.0 * (std::sin(70 * rad) + std::sin(140 * rad));
    const double a = -std::cos(70 * rad) - std::cos(140 * rad) - d * std::cos(210 * rad);
    const Point A(0, 0, 0), B(a, 0, 0);
    const Point C(a + std::cos(70 * rad), std::sin(70 * rad), 0);
    const Point D(C.getX() + std::cos(140 * rad), C.getY() + std::sin(140 * rad), 0);
    Mesh mesh;
    closedFan(
        mesh, Point((A.getX() + B.getX() + C.getX() + D.getX()) / 4, (C.getY() + D.getY()) / 4, 0), { A, B, C, D });
    std::uint32_t interior = 0, boundary = 0;
    MeshFlatteningInspector::promoteInterior(mesh, true, interior, boundary);
    // The loop starts at A (its smallest index): A ends second-to-last, C last.
    // (The points went through a text file, hence the tolerance.)
    EXPECT_LT(mesh.getVertex(3).getPoint3D().dSqr(A), 1e-10);
    EXPECT_LT(mesh.getVertex(4).getPoint3D().dSqr(C), 1e-10);
}

TEST(TriMeshFlattening, HoleLoopIsNumberedBeforeTheOuterLoop)
{
    // A 3 x 3 grid without its middle quad: a hole of 4, an outer loop of 12.
    std::vector<Point> points;
    std::vector<std::vector<std::uint32_t>> faces;
    grid(3, 3, points, faces);
    faces.erase(faces.begin() + 8, faces.begin() + 10);
    Mesh mesh;
    load(mesh, points, faces);
    mesh.getCutEdgeIndices();
    std::uint32_t interior = 99, boundary = 0;
    MeshFlatteningInspector::promoteInterior(mesh, false, interior, boundary);
    EXPECT_EQ(interior, 0u);
    EXPECT_EQ(boundary, 12u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const Point& p = mesh.getVertex(i).getPoint3D();
        EXPECT_TRUE(p.getX() > 0.5 && p.getX() < 2.5 && p.getY() > 0.5 && p.getY() < 2.5) << i;
    }
    // The triangles follow their vertices: the mesh is still the same grid.
    for (std::uint32_t i = 0; i < mesh.getNumberOfVertices(); ++i)
        EXPECT_FALSE(mesh.getVertexArbitraryEdge(i).getTriangle() == nullptr);
    EXPECT_EQ(canonicalTriangles(mesh).size(), 16u);

    // Flat already, so the flattening keeps every angle.
    ASSERT_TRUE(mesh.conformalMap(true, nullptr, false));
    EXPECT_LT(maxAngleError(mesh), 1e-6);
}

TEST(TriMeshFlattening, CurvedSurfacesKeepTheirAngles)
{
    // A cylinder patch unrolls without distortion; a sphere cap cannot, but
    // its angles stay close.
    struct Case {
        const char* name;
        bool sphere;
        bool pinTwoCorners;
        double tolerance;
    };
    const Case cases[] = {
        { "cylinder, two corners", false, true, 1e-6 },
        { "cylinder, unrolled boundary", false, false, 1e-6 },
        { "sphere cap, two corners", true, true, 0.05 },
        { "sphere cap, unrolled boundary", true, false, 0.08 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        if (c.sphere)
            sphereCap(mesh, 8);
        else
            cylinderPatch(mesh, 10, 4, 2.0);
        ASSERT_TRUE(mesh.conformalMap(c.pinTwoCorners, nullptr, false));
        EXPECT_LT(maxAngleError(mesh), c.tolerance);
    }
}

TEST(TriMeshFlattening, ShortBoundaryUnrollsWithinTheLoop)
{
    // 20 boundary vertices: the held positions wrap around the loop. The
    // unrolled boundary of a flat square is the square itself, up to a
    // similarity: all its edges come out equally long.
    std::vector<Point> points;
    std::vector<std::vector<std::uint32_t>> faces;
    grid(5, 5, points, faces);
    Mesh mesh;
    load(mesh, points, faces);
    std::uint32_t interior = 0, boundary = 0;
    MeshFlatteningInspector::promoteInterior(mesh, false, interior, boundary);
    ASSERT_EQ(boundary, 20u);
    std::vector<Point2> unrolled(boundary);
    ASSERT_TRUE(MeshFlatteningInspector::unroll(mesh, boundary, unrolled.data()));
    // Positions 20 - 128 and 20 - 127, taken around the loop: 12 and 13.
    EXPECT_EQ(unrolled[12], Point2(0.5, 1.0));
    EXPECT_EQ(unrolled[13], Point2(1.0, 0.5));
    const double step = std::sqrt((unrolled[13] - unrolled[12]).dot(unrolled[13] - unrolled[12]));
    for (std::uint32_t p = 0; p < boundary; ++p) {
        const auto d = unrolled[(p + 1) % boundary] - unrolled[p];
        EXPECT_NEAR(std::sqrt(d.dot(d)), step, 1e-6) << p;
    }
}

TEST(TriMeshFlattening, SolveThatFailsIsReportedAndChangesNoPoint)
{
    // A triangle of zero area makes the system not a number: the solve
    // cannot converge.
    Mesh mesh;
    closedFan(mesh, Point(0.5, 0.0, 0.0), { Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0) });
    for (std::uint32_t i = 0; i < mesh.getNumberOfVertices(); ++i)
        mesh.getVertex(i).setPoint2D(Point2(7.0, 7.0));
    ZENT::LinearAlgebra::Vector solution(1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mesh.conformalMap(true, &solution, false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(solution.getNumberOfValues(), 6u);
    for (std::uint32_t i = 0; i < mesh.getNumberOfVertices(); ++i)
        EXPECT_EQ(mesh.getVertex(i).getPoint2D(), Point2(7.0, 7.0));
}

TEST(TriMeshFlattening, SolutionVectorRestartsTheSolve)
{
    Mesh mesh;
    cylinderPatch(mesh, 6, 3, 1.5);
    ZENT::LinearAlgebra::Vector solution(1);
    ASSERT_TRUE(mesh.conformalMap(true, &solution, false));
    const std::uint32_t m = mesh.getNumberOfVertices() - 2;
    ASSERT_EQ(solution.getNumberOfValues(), 2 * m);
    // A vector of the right size is taken as the start.
    ZENT::LinearAlgebra::Vector again(solution);
    ASSERT_TRUE(mesh.conformalMap(true, &again, true));
    EXPECT_LT(maxAngleError(mesh), 1e-4);

    // A starting vector of the wrong size: the solver's exception, no change
    // of the 2D points.
    ZENT::LinearAlgebra::Vector wrong(3);
    const Point2 before = mesh.getVertex(0).getPoint2D();
    bool thrown = false;
    try {
        mesh.conformalMap(true, &wrong, true);
    } catch (SparseMatrix::SparseMatrixInvalidDimensionsException* e) {
        delete e;
        thrown = true;
    } catch (ZENT::LinearAlgebra::Vector::VectorInvalidDimensionsException* e) {
        delete e;
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(mesh.getVertex(0).getPoint2D(), before) << "2D points are unchanged";
}

TEST(TriMeshFlattening, MeshesThatCannotBeFlattenedAreRefused)
{
    Mesh empty;
    EXPECT_FALSE(empty.conformalMap(true, nullptr, false));
    Mesh floating;
    MeshInspector::addVertex(floating, Point(1, 2, 3));
    EXPECT_FALSE(floating.conformalMap(false, nullptr, false));
}

TEST(TriMeshFlattening, RoundsHalvesUp)
{
    const std::pair<double, double> cases[]
        = { { 0.5, 1.0 }, { -0.5, 0.0 }, { 2.5, 3.0 }, { -2.5, -2.0 }, { 2.49, 2.0 }, { -2.51, -3.0 } };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(MeshFlatteningInspector::round(x), expected) << x;
}

} // namespace WINVQ_TEST_FILE
