#include "TriMeshTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace WINVQ_TEST_FILE {

using namespace TriMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::TriMesh::cutAtMaximum;
using ZENT::Geometry::ThreeDimensional::TriMesh::cutAtMinimum;
using Faces = std::vector<std::vector<std::uint32_t>>;

namespace {

void load(Mesh& mesh, const std::vector<Point>& points, const Faces& faces)
{
    MeshInspector::loadText(mesh, objText(points, faces));
    ASSERT_EQ(mesh.getNumberOfVertices(), points.size());
}

std::vector<std::uint32_t> indices(const std::vector<ZENT::Geometry::ThreeDimensional::TriMesh::CutEdgeIndex>& list)
{
    std::vector<std::uint32_t> out;
    for (const auto& c : list)
        out.push_back(c.index);
    return out;
}

// A closed surface: an octahedron.
void octahedron(std::vector<Point>& points, Faces& faces)
{
    points = { Point(1, 0, 0), Point(-1, 0, 0), Point(0, 1, 0), Point(0, -1, 0), Point(0, 0, 1), Point(0, 0, -1) };
    faces = { { 0, 2, 4 }, { 2, 1, 4 }, { 1, 3, 4 }, { 3, 0, 4 }, { 2, 0, 5 }, { 1, 2, 5 }, { 3, 1, 5 }, { 0, 3, 5 } };
}

// A tube of 12 vertices around and the given number of rings; returns its
// number of triangles.
std::size_t loadTube(Mesh& mesh, std::uint32_t rings)
{
    std::vector<Point> points;
    Faces faces;
    tube(12, rings, points, faces);
    load(mesh, points, faces);
    return faces.size();
}

void loadGrid(Mesh& mesh, std::uint32_t nx, std::uint32_t ny)
{
    std::vector<Point> points;
    Faces faces;
    grid(nx, ny, points, faces);
    load(mesh, points, faces);
}

} // namespace

TEST(TriMeshCut, CutAcrossATubeAddsThePathVertices)
{
    // 12 vertices around, 5 rings: the vertex with the smallest x is k = 6 of
    // ring 0 (index 6), and the straight path up runs through 6, 18, 30, 42, 54,
    // every one of them on the cutting plane y = 0.
    Mesh mesh;
    const std::size_t triangles = loadTube(mesh, 5);
    const std::uint32_t before = mesh.getNumberOfVertices();
    ASSERT_TRUE(mesh.makeCut(cutAtMinimum, 0, 2));

    const std::vector<std::uint32_t> path { 6, 18, 30, 42, 54 };
    EXPECT_EQ(mesh.getNumberOfVertices(), before + path.size());
    EXPECT_EQ(indices(mesh.getCutEdgeIndices().first), path);
    EXPECT_EQ(indices(mesh.getCutEdgeIndices().second), std::vector<std::uint32_t>({ 60, 61, 62, 63, 64 }));
    for (std::size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(mesh.getVertex(60 + std::uint32_t(i)).getPoint3D(), mesh.getVertex(path[i]).getPoint3D());

    // The tube is now a sheet: every path vertex and its duplicate lie on the
    // boundary, no triangle was lost, and the sides of the cut no longer meet.
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_TRUE(mesh.getIsBoundaryVertex(path[i]));
        EXPECT_TRUE(mesh.getIsBoundaryVertex(60 + std::uint32_t(i)));
        EXPECT_TRUE(mesh.getIsVertexAttached(60 + std::uint32_t(i)));
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        EXPECT_FALSE(mesh.getDoesEdgeExist(path[i], path[i + 1], nullptr)
            && mesh.getDoesEdgeExist(path[i + 1], path[i], nullptr));
    }
    Mesh::TriangleList list;
    Mesh::TriangleList::iterator first, last;
    mesh.getTriangles(list, first, last);
    EXPECT_EQ(std::size_t(last - first), triangles);
    // One boundary loop now runs around the whole sheet.
    std::uint32_t a = 0, b = 0;
    EXPECT_TRUE(MeshInspector::getExtremeBoundaryVertexIndices(mesh, &a, &b));

    // Saved and loaded again, the cut pairs come back with the sheet.
    TempFolder folder;
    mesh.save(folder.drive("sheet.obj"), false, false);
    Mesh loaded;
    loaded.load(folder.drive("sheet.obj"));
    EXPECT_EQ(indices(loaded.getCutEdgeIndices().first), path);
    EXPECT_EQ(loaded.getNumberOfVertices(), mesh.getNumberOfVertices());
}

TEST(TriMeshCut, StartsAtTheExtremeBoundaryVertex)
{
    Mesh mesh;
    loadTube(mesh, 4);
    // Largest x: k = 0 of ring 0; the second axis taken positively.
    ASSERT_TRUE(mesh.makeCut(cutAtMaximum, 0, 2));
    EXPECT_EQ(indices(mesh.getCutEdgeIndices().first), std::vector<std::uint32_t>({ 0, 12, 24, 36 }));
    // Cutting again starts afresh on the cut mesh.
    const auto count = mesh.getNumberOfVertices();
    if (mesh.makeCut(cutAtMinimum, 0, 2))
        EXPECT_EQ(mesh.getNumberOfVertices(), count + mesh.getCutEdgeIndices().first.size());
    else
        EXPECT_TRUE(mesh.getCutEdgeIndices().first.empty());
}

TEST(TriMeshCut, ClosedSurfaceCannotBeCut)
{
    std::vector<Point> points;
    Faces faces;
    octahedron(points, faces);
    Mesh mesh;
    load(mesh, points, faces);
    for (std::uint32_t v = 0; v < 6; ++v)
        EXPECT_FALSE(mesh.getIsBoundaryVertex(v));
    EXPECT_FALSE(mesh.makeCut(cutAtMinimum, 0, 1));
    EXPECT_TRUE(mesh.getCutEdgeIndices().first.empty());
    EXPECT_TRUE(mesh.getCutEdgeIndices().second.empty());
    EXPECT_EQ(mesh.getNumberOfVertices(), 6u);
    std::uint32_t a = 77, b = 78;
    EXPECT_FALSE(MeshInspector::getExtremeBoundaryVertexIndices(mesh, &a, &b));
    EXPECT_EQ(a, 77u);
    EXPECT_EQ(b, 78u);
    // Normals of a convex closed surface point outwards.
    for (std::uint32_t v = 0; v < 6; ++v) {
        const Vector n = mesh.getVertex(v).getNormal3D();
        const Vector p = mesh.getVertex(v).getPoint3D() - Point(0, 0, 0);
        EXPECT_NEAR(n.dot(p), 1.0, 1e-9) << v;
    }
}

TEST(TriMeshCorners, RectangleGivesItsCornersInOrder)
{
    Mesh mesh;
    load(mesh, { Point(0, 0, 0), Point(4, 0, 0), Point(4, 2, 0), Point(0, 2, 0) }, { { 0, 1, 2 }, { 0, 2, 3 } });
    Point corners[4];
    mesh.getCorners(corners);
    // a and b diagonally opposite, c and e the other two, in loop order.
    EXPECT_EQ((corners[0] - corners[2]).lSqr(), 20.0);
    EXPECT_EQ((corners[1] - corners[3]).lSqr(), 20.0);
    std::set<std::pair<float, float>> all;
    for (const Point& p : corners)
        all.insert({ p.getX(), p.getY() });
    EXPECT_EQ(all.size(), 4u);
    // Consecutive corners are neighbours on the rectangle.
    for (int i = 0; i < 4; ++i) {
        const double d = (corners[i] - corners[(i + 1) % 4]).lSqr();
        EXPECT_TRUE(d == 16.0 || d == 4.0) << i;
    }
}

TEST(TriMeshCorners, GentleBoundaryGivesTheFirstFourPositions)
{
    // A fan of 12 triangles round a centre: the boundary turns 30 degrees at
    // every vertex, never more than 80.
    std::vector<Point> points { Point(0, 0, 0) };
    Faces faces;
    const double pi = std::acos(-1.0);
    for (std::uint32_t k = 0; k < 12; ++k) {
        points.emplace_back(std::cos(2 * pi * k / 12), std::sin(2 * pi * k / 12), 0.0);
        faces.push_back({ 0, 1 + k, 1 + (k + 1) % 12 });
    }
    Mesh mesh;
    load(mesh, points, faces);
    Point corners[4];
    mesh.getCorners(corners);
    // The loop starts at its smallest vertex, 1, and runs counter-clockwise.
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], mesh.getVertex(1 + i).getPoint3D()) << i;
}

TEST(TriMeshExtremeBoundary, LongestRunBetweenCorners)
{
    // A 4 x 1 strip: corners at the four ends of the rectangle; the longest
    // run is a long side (4 positions).
    Mesh mesh;
    loadGrid(mesh, 4, 1);
    std::uint32_t a = 0, b = 0;
    ASSERT_TRUE(MeshInspector::getExtremeBoundaryVertexIndices(mesh, &a, &b));
    EXPECT_EQ((b + 10 - a) % 10, 4u);
}

TEST(TriMeshNormals, SingleTriangleGivesItsNormal)
{
    Mesh mesh;
    load(mesh, { Point(0, 0, 0), Point(0, 2, 0), Point(0, 0, 3) }, { { 0, 1, 2 } });
    for (std::uint32_t v = 0; v < 3; ++v) {
        const Vector n = MeshInspector::getVertexNormal(mesh, v);
        EXPECT_DOUBLE_EQ(n.getdX(), 1.0);
        EXPECT_DOUBLE_EQ(n.getdY(), 0.0);
        EXPECT_DOUBLE_EQ(n.getdZ(), 0.0);
    }
}

TEST(TriMeshNormals, FlatFanFacesItsTriangles)
{
    // On a flat grid the area gradient vanishes: the normal is the faces'.
    Mesh mesh;
    loadGrid(mesh, 3, 3);
    for (std::uint32_t v = 0; v < mesh.getNumberOfVertices(); ++v) {
        const Vector n = mesh.getVertex(v).getNormal3D();
        EXPECT_NEAR(n.getdZ(), 1.0, 1e-12) << v;
    }
}

} // namespace WINVQ_TEST_FILE
