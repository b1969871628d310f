/*
 * Checks how a triangle mesh links its triangles, walks its directed edges and tracks which
 * vertices are in use. The fixture cases share a starting state of one triangle among thirteen
 * vertices, and reach the mesh's non-public steps through MeshInspector. The remaining cases build
 * their own meshes, up to a small grid loaded from text, or compare plain value pairs. A side is
 * named by its number in the triangle and a vertex by its index in the mesh.
 */
#include "TriMeshTestSupport.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

using namespace TriMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::TriMesh::Map;

namespace {

// A mesh of n vertices on a line of x, with the triangle (a, b, c) made
// floating (the vertices at (a, 0), (b, 1)... are placed to be non-degenerate).
struct TriMeshEdge : ::testing::Test {
    // The mesh owns the triangle; t is a plain pointer into it and is usable only while the mesh
    // keeps that triangle.
    Mesh mesh;
    Triangle* t = nullptr;
    void SetUp() override
    {
        // Corners 10, 11 and 12 land at (10, 0), (11, 1) and (12, 4), a counter-clockwise triangle
        // with area. Their indices cannot be confused with side numbers 0 to 2.
        for (std::uint32_t i = 0; i < 13; ++i)
            MeshInspector::addVertex(mesh, Point(double(i), double(i * i % 5), 0.0));
        // ASSERT stops the set-up here, so no test body runs with a null t.
        ASSERT_TRUE(MeshInspector::addFloatingTriangle(mesh, { 10, 11, 12 }));
        t = mesh.getVertexArbitraryEdge(10).getTriangle();
        ASSERT_NE(t, nullptr);
    }
};

} // namespace

TEST_F(TriMeshEdge, EdgesRunOppositeTheirVertex)
{
    struct Case {
        std::uint32_t side, org, dest;
    };
    // Side i runs between the two corners other than corner i, in the triangle's winding order:
    // side 0 skips corner 10 and goes 11 -> 12.
    for (const Case c : { Case { 0, 11, 12 }, Case { 1, 12, 10 }, Case { 2, 10, 11 } }) {
        const Edge e = t->getEdge(c.side);
        EXPECT_EQ(e.org(), c.org) << c.side;
        EXPECT_EQ(e.dest(), c.dest) << c.side;
    }
    // rot() steps to the next side and wraps, so side 2 leads to side 0 and three steps return to
    // the start.
    EXPECT_EQ(t->getEdge(2).rot(), t->getEdge(0));
    EXPECT_EQ(t->getEdge(0).rot().rot().rot(), t->getEdge(0));
    // Side numbers are taken modulo 3: 5 becomes 2, whose opposite corner is vertex 12.
    EXPECT_EQ(t->getEdge(5), t->getEdge(2));
    EXPECT_EQ(t->getAdjacentVertexIndex(5), 12u);
}

TEST_F(TriMeshEdge, EveryEdgeIsBoundary)
{
    // With no neighbour, sym, onext and oprev yield an edge without a triangle, so a walk has to
    // test getTriangle() before going on.
    for (std::uint32_t i = 0; i < 3; ++i) {
        const Edge e = t->getEdge(i);
        EXPECT_TRUE(e.isBoundary());
        EXPECT_EQ(e.sym().getTriangle(), nullptr);
        EXPECT_EQ(MeshInspector::edgeIndex(e.sym()), 0xFFFFFFFFu);
        EXPECT_EQ(e.onext().getTriangle(), nullptr);
        EXPECT_EQ(e.oprev().getTriangle(), nullptr);
        // i + 3 names the same side as i, which checks the wrap on the neighbour lookup too.
        EXPECT_EQ(t->getAdjacentTriangle(i + 3), nullptr);
        EXPECT_EQ(t->getAdjacentTriangleEdgeIndex(i), Triangle::invalidEdgeIndex);
    }
    for (std::uint32_t v : { 10u, 11u, 12u }) {
        EXPECT_TRUE(mesh.getIsBoundaryVertex(v));
        EXPECT_TRUE(mesh.getIsVertexAttached(v));
        EXPECT_FALSE(mesh.getIsVertexFloating(v));
    }
    Mesh::TriangleList list;
    Mesh::TriangleList::iterator first, last;
    mesh.getTriangles(list, first, last);
    ASSERT_EQ(last - first, 1);
    EXPECT_EQ(*first, t);
}

TEST_F(TriMeshEdge, NewVertexFloats)
{
    MeshInspector::addVertex(mesh, Point(7, 7, 7));
    // The new vertex gets index 13, the last one. No triangle uses it, and such a vertex still
    // counts as a boundary vertex.
    const std::uint32_t v = mesh.getNumberOfVertices() - 1;
    EXPECT_TRUE(mesh.getIsVertexFloating(v));
    EXPECT_FALSE(mesh.getIsVertexAttached(v));
    EXPECT_FALSE(mesh.getIsVertexAttached(v + 1));
    EXPECT_TRUE(mesh.getIsBoundaryVertex(v));
    EXPECT_EQ(mesh.getVertexArbitraryEdge(v).getTriangle(), nullptr);
    // Indices wrap modulo the count.
    EXPECT_EQ(mesh.getVertex(v + 1).getPoint3D(), mesh.getVertex(0).getPoint3D());
}

TEST_F(TriMeshEdge, EdgeExistsOnlyInItsDirection)
{
    Edge found;
    EXPECT_TRUE(mesh.getDoesEdgeExist(10, 11, &found));
    EXPECT_EQ(found.org(), 10u);
    EXPECT_EQ(found.dest(), 11u);
    EXPECT_TRUE(mesh.getDoesEdgeExist(12, 10, nullptr));
    // The triangle holds 10 -> 11 as its side 2. The reverse, 11 -> 10, would belong to a
    // neighbour, and there is none.
    EXPECT_FALSE(mesh.getDoesEdgeExist(11, 10, nullptr));
    EXPECT_FALSE(mesh.getDoesEdgeExist(0, 1, nullptr)); // floating
}

TEST_F(TriMeshEdge, ConnectRefusesASideLinkedElsewhere)
{
    // Vertex 0 lies on the same side of 11 -> 12 as vertex 10, so this step links by topology
    // without demanding a sensible shape.
    ASSERT_TRUE(MeshInspector::addBoundaryTriangle(mesh, t->getEdge(0), 0)); // across 11 -> 12
    Triangle* second = t->getAdjacentTriangle(0);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(MeshInspector::connect(t, 0, second, t->getAdjacentTriangleEdgeIndex(0))); // relink: fine
    ASSERT_TRUE(MeshInspector::addBoundaryTriangle(mesh, t->getEdge(1), 1));
    Triangle* third = t->getAdjacentTriangle(1);
    // Side 0 of t already belongs to second. The refusal must leave both ends as they were, which
    // the next two checks confirm: t keeps second, and third stays unlinked there.
    EXPECT_FALSE(MeshInspector::connect(third, 0, t, 0));
    EXPECT_EQ(t->getAdjacentTriangle(0), second);
    EXPECT_EQ(third->getAdjacentTriangle(0), nullptr);
    EXPECT_FALSE(MeshInspector::addBoundaryTriangle(mesh, t->getEdge(0), 2)); // already has a neighbour
}

TEST_F(TriMeshEdge, ComplimentIsTheReverseSide)
{
    int k = 7;
    // The starting 7 is no valid side, so a k that was left unwritten would show up.
    EXPECT_TRUE(MeshInspector::getDoesContainEdgeCompliment(t, 11, 10, k));
    EXPECT_EQ(k, 2);
    // The triangle has both vertices but no side 11 -> 10, and the result is still true with k at
    // -1. A caller has to look at k to learn whether the side was found.
    EXPECT_TRUE(MeshInspector::getDoesContainEdgeCompliment(t, 10, 11, k));
    EXPECT_EQ(k, -1);
}

TEST_F(TriMeshEdge, AdmissableVertexLiesAcrossTheEdge)
{
    // Side 0 runs 11 -> 12; the triangle (11, v, 12) across it faces the same
    // way only when v lies on the far side from vertex 10.
    const Point p10 = mesh.getVertex(10).getPoint3D();
    const Point p11 = mesh.getVertex(11).getPoint3D();
    const Point p12 = mesh.getVertex(12).getPoint3D();
    // The midpoint is (11.5, 2.5), so vertex 13 lands at (13, 5), beyond the edge, and vertex 14
    // at (10.75, 1.25), inside the triangle.
    const Point middle((p11.getX() + p12.getX()) / 2, (p11.getY() + p12.getY()) / 2, 0);
    MeshInspector::addVertex(mesh, middle + (middle - p10)); // 13: beyond the edge
    MeshInspector::addVertex(mesh, middle - (middle - p10) * 0.5); // 14: on 10's side
    EXPECT_TRUE(MeshInspector::getIsVertexAdmissable(mesh, t->getEdge(0), 13));
    EXPECT_FALSE(MeshInspector::getIsVertexAdmissable(mesh, t->getEdge(0), 14));
}

TEST_F(TriMeshEdge, PrintWritesOneHexPrefix)
{
    ::testing::internal::CaptureStdout();
    t->print();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string dashes(72, '-');
    // rfind with position 0 can match only at the start, so this is a "begins with" test.
    EXPECT_EQ(out.rfind(dashes + "\nTriangle: 0x", 0), 0u) << out;
    // A doubled prefix would appear if the format wrote "0x" in front of a pointer text that
    // already carries one.
    EXPECT_EQ(out.find("0x0x"), std::string::npos) << out;
    EXPECT_NE(out.find("Vertex indices: 10, 11, 12.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Edge triangle edge indices: -1, -1, -1.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Edge triangle pointers: 0x0000000000000000, 0x0000000000000000"), std::string::npos) << out;
}

TEST(TriMeshMesh, FloatingTriangleNeedsThreeDistinctVertices)
{
    Mesh mesh;
    for (int i = 0; i < 4; ++i)
        MeshInspector::addVertex(mesh, Point(i, i * i, 0));
    // The refused lists are too short, repeat a vertex, or name index 9 in a mesh of four. Vertex
    // 0 must still float after them.
    EXPECT_FALSE(MeshInspector::addFloatingTriangle(mesh, { 0, 1 }));
    EXPECT_FALSE(MeshInspector::addFloatingTriangle(mesh, { 0, 1, 1 }));
    EXPECT_FALSE(MeshInspector::addFloatingTriangle(mesh, { 0, 1, 9 }));
    EXPECT_TRUE(mesh.getIsVertexFloating(0));
    EXPECT_TRUE(MeshInspector::addFloatingTriangle(mesh, { 0, 1, 2 }));
    // A vertex already used: nothing added, still true.
    EXPECT_TRUE(MeshInspector::addFloatingTriangle(mesh, { 2, 3, 1 }));
    EXPECT_TRUE(mesh.getIsVertexFloating(3));
}

TEST(TriMeshMesh, CleanRenumbersAttachedVertices)
{
    Mesh mesh;
    for (int i = 0; i < 5; ++i)
        MeshInspector::addVertex(mesh, Point(i, i * i, 0));
    // Vertices 0 and 3 stay unused, so clean drops them and closes the gaps in order: 1 becomes 0,
    // 2 becomes 1 and 4 becomes 2. The triangle (4, 1, 2) then reads (2, 0, 1), with its winding
    // and first corner kept.
    ASSERT_TRUE(MeshInspector::addFloatingTriangle(mesh, { 4, 1, 2 }));
    MeshInspector::clean(mesh);
    ASSERT_EQ(mesh.getNumberOfVertices(), 3u);
    EXPECT_EQ(mesh.getVertex(0).getPoint3D(), Point(1, 1, 0));
    EXPECT_EQ(mesh.getVertex(1).getPoint3D(), Point(2, 4, 0));
    EXPECT_EQ(mesh.getVertex(2).getPoint3D(), Point(4, 16, 0));
    const Triangle* t = mesh.getVertexArbitraryEdge(0).getTriangle();
    ASSERT_NE(t, nullptr);
    std::uint32_t a, b, c;
    t->getVertexIndices(a, b, c);
    EXPECT_EQ(std::vector<std::uint32_t>({ a, b, c }), std::vector<std::uint32_t>({ 2, 0, 1 }));
    for (std::uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(mesh.getVertexArbitraryEdge(v).getTriangle(), t);
}

TEST(TriMeshMesh, WalksCoverAGrid)
{
    std::vector<Point> points;
    std::vector<std::vector<std::uint32_t>> faces;
    grid(3, 2, points, faces);
    Mesh mesh;
    MeshInspector::loadText(mesh, objText(points, faces));
    EXPECT_EQ(canonicalTriangles(mesh), canonicalFaces(faces));
    // Interior vertices (1, 1) and (2, 1); the rest lie on the boundary.
    for (std::uint32_t v = 0; v < mesh.getNumberOfVertices(); ++v)
        EXPECT_EQ(mesh.getIsBoundaryVertex(v), !(v == 5 || v == 6)) << v;
    // onext turns counter-clockwise about the origin and comes back.
    const Edge e0 = mesh.getVertexArbitraryEdge(5);
    // The walk relies on vertex 5 being interior; around a boundary vertex onext would run into an
    // edge without a triangle.
    Edge e = e0;
    int steps = 0;
    do {
        EXPECT_EQ(e.org(), 5u);
        EXPECT_GT(e.vphi3().cross(e.onext().vphi3()).getdZ(), 0.0);
        EXPECT_EQ(e.onext().oprev(), e);
        e = e.onext();
    } while (e != e0 && ++steps < 20);
    // The last pass ends on e == e0 before ++steps is evaluated, so six turns count as 5. The
    // limit of 20 stops a walk that never closes.
    EXPECT_EQ(steps, 5); // six triangles around an interior grid vertex
}

TEST(TriMeshMap, ComparesValuesOnly)
{
    // The first members are ordered opposite to the second (7 > 3 but 1.0 < 2.0), so a comparison
    // that looked at the first would fail. Equal second members are not greater.
    const Map<std::uint32_t, double> a(7, 1.0), b(3, 2.0);
    EXPECT_TRUE(b > a);
    EXPECT_FALSE(a > b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE((Map<std::uint32_t, double>(1, 2.0) > b));
    EXPECT_EQ(a.gets(), 7u);
    EXPECT_EQ(b.gett(), 2.0);
}

} // namespace WINVQ_TEST_FILE
