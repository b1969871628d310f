/*
 * Pins down the basic behaviour of RectMesh and its Edge walker: validity of points and quads,
 * normals, corner order, scaling, copying and assignment. The meshes are small grids, mostly flat
 * ones where point (u, v) sits at (u, v, 0), so expected values can be read off the indices.
 * Validity is stored per point, and a quad counts as valid when its four corners are. Much of the
 * rest follows from that, including boundary edges, fallback normals and partly filled output
 * arrays.
 */
#include "LinearScaleRectMesh.h"
#include "QuadMeshEdge.h"
#include "QuadMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace WINVQ_TEST_FILE {

using namespace QuadMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::Edge;
using ZENT::Geometry::ThreeDimensional::QuadMesh::LinearScaleRectMesh;
using IntVector = ZENT::Geometry::TwoDimensional::Vector<int>;

namespace {
// Compares component by component, since normals come out of square roots and may differ in the
// last digits.
void expectVector(const Vector& got, const Vector& want, double tol = 1e-12)
{
    EXPECT_NEAR(got.getdX(), want.getdX(), tol);
    EXPECT_NEAR(got.getdY(), want.getdY(), tol);
    EXPECT_NEAR(got.getdZ(), want.getdZ(), tol);
}
} // namespace

TEST(RectMesh, DefaultMeshIsEmptyAndNamedByCount)
{
    // The counter is shared by the whole process and other tests create meshes too, so it is
    // compared with its value just before.
    const std::uint32_t before = RectMesh::creationCount.load();
    RectMesh mesh;
    EXPECT_EQ(mesh.getExtents(), Extents(0, 0));
    EXPECT_EQ(mesh.getMeanQuadArea(), 0.0);
    EXPECT_EQ(mesh.getMinQuadArea(), 0.0);
    EXPECT_EQ(mesh.getMaxQuadArea(), 0.0);
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(0, 0)));
    // A name without a backslash is its own short name.
    EXPECT_EQ(mesh.getShortFileName(), "Unnamed" + std::to_string(before + 1) + ".quads");
    // A copy is not counted and keeps the name.
    const RectMesh copy(mesh);
    EXPECT_EQ(RectMesh::creationCount.load(), before + 1);
    EXPECT_EQ(copy.getShortFileName(), mesh.getShortFileName());
}

TEST(RectMesh, InitGivesInvalidPointsAndQuadValidityFollowsCorners)
{
    GridMesh mesh;
    mesh.init(Extents(2, 1));
    EXPECT_EQ(mesh.getExtents(), Extents(2, 1));
    for (int v = 0; v <= 1; ++v)
        for (int u = 0; u <= 2; ++u) {
            EXPECT_FALSE(mesh.getIsPointValid(GridIndex(u, v)));
            // An invalid point reads as Point(). The coordinates alone therefore cannot tell an
            // unset point from one set to the origin, and callers have to ask getIsPointValid().
            EXPECT_EQ(mesh.getPoint(GridIndex(u, v)), Point());
        }
    // Quad (1, 0) has the corners (1, 0), (2, 0), (2, 1) and (1, 1). They are set one after
    // another here, and the quad must stay invalid until the fourth is in place.
    mesh.setPoint(GridIndex(2, 1), Point(1, 2, 3));
    EXPECT_TRUE(mesh.getIsPointValid(GridIndex(2, 1)));
    EXPECT_FALSE(mesh.getIsQuadValid(GridIndex(1, 0)));
    mesh.setPoint(GridIndex(1, 0), Point());
    mesh.setPoint(GridIndex(2, 0), Point());
    EXPECT_FALSE(mesh.getIsQuadValid(GridIndex(1, 0)));
    mesh.setPoint(GridIndex(1, 1), Point());
    EXPECT_TRUE(mesh.getIsQuadValid(GridIndex(1, 0)));
    // Corners (3, 0) and (3, 1) lie outside the grid.
    EXPECT_FALSE(mesh.getIsQuadValid(GridIndex(2, 0)));
    // Indices outside the grid, negative ones included, are answered with false, so callers may
    // probe neighbours without checking the range first.
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(-1, 0)));
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(5, 5)));
    EXPECT_FALSE(mesh.getIsQuadValid(GridIndex(-1, -1)));

    mesh.clear();
    EXPECT_EQ(mesh.getExtents(), Extents(0, 0));
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(0, 0)));
}

// An extent of 0xFFFFFFFF needs one more point than that, a count that wraps to 0 in 32 bits. With
// such a wrap the allocation would succeed and leave a grid without storage behind huge extents.
TEST(RectMesh, HugeExtentsFailCleanly)
{
#ifdef WINVQ_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer aborts on an impossible allocation instead of throwing std::bad_alloc";
#endif
    GridMesh mesh;
    try {
        mesh.init(Extents(0xFFFFFFFFu, 0xFFFFFFFFu));
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Insufficient memory to initialise quad-mesh.");
    }
    // The failed init() must leave an empty mesh, not the requested extents without rows.
    EXPECT_EQ(mesh.getExtents(), Extents(0, 0));
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(0, 0)));
}

TEST(RectMesh, FlatGridNormals)
{
    const GridMesh mesh = flatGrid(4, 3);
    // A quad is split into two triangles, and the flag picks the one whose normal is returned.
    for (bool first : { true, false }) {
        const Vector n = mesh.getQuadNormalVector(GridIndex(1, 1), first);
        expectVector(n, Vector(0, 0, 1));
        expectVector(mesh.getQuadUnitNormalVector(GridIndex(2, 0), first), Vector(0, 0, 1));
    }
    // The cast selects the overload that takes a triangle number. A plain 1 converts equally well
    // to bool and to an unsigned integer.
    expectVector(mesh.getQuadNormalVector(GridIndex(1, 1), std::uint32_t(1)), Vector(0, 0, 1));
    // The four corners of the grid and one inner point, so normals are also taken where some
    // neighbouring quads do not exist.
    for (const GridIndex& ij : { GridIndex(0, 0), GridIndex(2, 2), GridIndex(4, 3), GridIndex(4, 0), GridIndex(0, 3) })
        expectVector(mesh.getPointUnitNormalVector(ij), Vector(0, 0, 1));

    GridMesh noQuads;
    noQuads.init(Extents(2, 2));
    noQuads.setPoint(GridIndex(0, 0), Point(0, 0, 0));
    // The point is valid but belongs to no valid quad, so there is nothing to average and the
    // result falls back to +z.
    expectVector(noQuads.getPointUnitNormalVector(GridIndex(0, 0)), Vector(0, 0, 1));
}

TEST(RectMesh, PointNormalPrefersTheForwardQuads)
{
    // A roof: z = u for u <= 2 and z = 4 - u beyond, so the quads on either
    // side of the ridge tilt differently.
    GridMesh mesh;
    mesh.init(Extents(4, 1));
    for (int v = 0; v <= 1; ++v)
        for (int u = 0; u <= 4; ++u)
            mesh.setPoint(GridIndex(u, v), Point(u, v, u <= 2 ? u : 4 - u));
    // The roof slopes at 45 degrees, which makes both components sqrt(0.5). Rising quads have the
    // normal (-h, 0, h), falling ones (h, 0, h).
    const double h = std::sqrt(0.5);
    // This point touches a rising quad on its left and a falling one on its right. The result is
    // the falling normal alone, so the quad behind is not averaged in.
    expectVector(mesh.getPointUnitNormalVector(GridIndex(2, 0)), Vector(h, 0, h));
    expectVector(mesh.getPointUnitNormalVector(GridIndex(0, 0)), Vector(-h, 0, h));
    // On the ridge the two forward quads cancel sideways.
    expectVector(mesh.getPointUnitNormalVector(GridIndex(1, 0)), Vector(0, 0, 1));
    // At the far edge only the quads behind count.
    expectVector(mesh.getPointUnitNormalVector(GridIndex(4, 1)), Vector(h, 0, h));
}

TEST(RectMesh, QuadPointsTrianglesAndMean)
{
    GridMesh mesh = flatGrid(5, 5);
    // The value 9 serves as a sentinel that shows which entries were written.
    Point out[4] = { Point(9, 9, 9), Point(9, 9, 9), Point(9, 9, 9), Point(9, 9, 9) };
    mesh.getQuadPoints(GridIndex(1, 1), out);
    // Corners run counter-clockwise: (u, v), (u + 1, v), (u + 1, v + 1), (u, v + 1).
    EXPECT_EQ(out[0], Point(1, 1, 0));
    EXPECT_EQ(out[1], Point(2, 1, 0));
    EXPECT_EQ(out[2], Point(2, 2, 0));
    EXPECT_EQ(out[3], Point(1, 2, 0));
    EXPECT_EQ(mesh.getMeanQuadPoint(GridIndex(1, 1)), Point(1.5, 1.5, 0));

    GridMesh holed;
    holed.init(Extents(2, 2));
    holed.setPoint(GridIndex(0, 0), Point(0, 0, 0));
    holed.setPoint(GridIndex(1, 0), Point(1, 0, 0));
    holed.setPoint(GridIndex(0, 1), Point(0, 1, 0));
    Point partial[4] = { Point(9, 9, 9), Point(9, 9, 9), Point(9, 9, 9), Point(9, 9, 9) };
    holed.getQuadPoints(GridIndex(0, 0), partial);
    EXPECT_EQ(partial[0], Point(0, 0, 0));
    EXPECT_EQ(partial[1], Point(1, 0, 0));
    // Corner (1, 1) is missing, and writing stops there. The fourth entry keeps its old value
    // although (0, 1) is valid, so callers should check the quad before using the array.
    EXPECT_EQ(partial[2], Point(9, 9, 9));
    EXPECT_EQ(partial[3], Point(9, 9, 9));
    EXPECT_EQ(holed.getMeanQuadPoint(GridIndex(0, 0)), Point());

    Point tri[3];
    // With false the second triangle is returned, made of corners 0, 2 and 3 of the quad.
    mesh.getQuadTrianglePoints(GridIndex(1, 1), tri, false);
    EXPECT_EQ(tri[1], Point(2, 2, 0));
    EXPECT_EQ(tri[2], Point(1, 2, 0));

    GridMesh big = flatGrid(6, 6);
    // The numbered form walks a fan of triangles around the point, two per quadrant, with the last
    // argument as reach. Number 5 is the second triangle of the third quadrant, so from (4, 4) it
    // goes to (4 - 2, 4 - 2) and (4, 4 - 2).
    big.getQuadTrianglePoints(GridIndex(4, 4), tri, std::uint32_t(5), 2);
    EXPECT_EQ(tri[0], Point(4, 4, 0));
    EXPECT_EQ(tri[1], Point(2, 2, 0));
    EXPECT_EQ(tri[2], Point(4, 2, 0));
    Point untouched[3] = { Point(7, 7, 7), Point(7, 7, 7), Point(7, 7, 7) };
    // The fan has numbers 0 to 7, and 8 leaves the output as it was.
    big.getQuadTrianglePoints(GridIndex(4, 4), untouched, std::uint32_t(8), 1);
    EXPECT_EQ(untouched[0], Point(7, 7, 7));
}

TEST(QuadMeshEdge, WalksTheGrid)
{
    GridMesh mesh = flatGrid(5, 5);
    const Edge e(&mesh, GridIndex(3, 3), Edge::PositiveV);
    EXPECT_EQ(e.dest(), GridIndex(3, 4));
    // rot() moves on to the next edge around the quad on the left, starting where this edge ends.
    // sym() is the same edge walked backwards, while oprev() and onext() keep the start point and
    // turn clockwise and counter-clockwise.
    EXPECT_EQ(e.rot(), Edge(&mesh, GridIndex(3, 4), Edge::NegativeU));
    EXPECT_EQ(e.sym(), Edge(&mesh, GridIndex(3, 4), Edge::NegativeV));
    EXPECT_EQ(e.oprev(), Edge(&mesh, GridIndex(3, 3), Edge::PositiveU));
    EXPECT_EQ(e.onext(), Edge(&mesh, GridIndex(3, 3), Edge::NegativeU));
    EXPECT_NE(e, Edge(&mesh, GridIndex(3, 3), Edge::PositiveU));
    expectVector(e.vphi3(), Vector(0, 1, 0));
    EXPECT_TRUE(e.isValid());

    // Its left quad is (2, 3): make only that one invalid.
    GridMesh holed = flatGrid(5, 5);
    GridMesh reference;
    reference.init(Extents(5, 5));
    for (int v = 0; v <= 5; ++v)
        for (int u = 0; u <= 5; ++u)
            if (!(u == 2 && v == 4))
                reference.setPoint(GridIndex(u, v), Point(u, v, 0));
    EXPECT_FALSE(reference.getIsQuadValid(GridIndex(2, 3)));
    EXPECT_TRUE(reference.getIsQuadValid(GridIndex(3, 2)));
    EXPECT_FALSE(Edge(&reference, GridIndex(3, 3), Edge::PositiveV).isQuadValid());
    EXPECT_TRUE(Edge(&holed, GridIndex(3, 3), Edge::PositiveV).isQuadValid());
}

TEST(QuadMeshEdge, BoundaryOfASingleQuad)
{
    GridMesh mesh = flatGrid(1, 1);
    GridMesh wide;
    wide.init(Extents(3, 3));
    for (int v = 0; v <= 1; ++v)
        for (int u = 0; u <= 1; ++u)
            wide.setPoint(GridIndex(u, v), Point(u, v, 0));
    // Being a boundary depends on direction: the quad on the left must be valid and the one on the
    // right must not. Seen from (1, 0) the same side has the missing quad on its left, so it does
    // not count.
    EXPECT_TRUE(Edge(&wide, GridIndex(0, 0), Edge::PositiveU).isBoundary());
    EXPECT_FALSE(Edge(&wide, GridIndex(1, 0), Edge::NegativeU).isBoundary());
    EXPECT_TRUE(Edge(&mesh, GridIndex(1, 1), Edge::NegativeU).isBoundary());
}

TEST(RectMesh, LinearScaleMeshScalesPointsAndNormals)
{
    // The using declaration makes init() callable from the test.
    class ScaledGrid : public LinearScaleRectMesh {
    public:
        using RectMesh::init;
    };
    ScaledGrid mesh;
    mesh.init(Extents(1, 1));
    fillFlat(mesh, 1, 1);
    mesh.setPoint(GridIndex(0, 0), Point(1, 2, 3));
    mesh.setScale(2.0);
    // The stored point stays (1, 2, 3), and the scale is applied when it is read.
    EXPECT_EQ(mesh.getPoint(GridIndex(0, 0)), Point(2, 4, 6));

    GridMesh stored = flatGrid(1, 1);
    stored.setPoint(GridIndex(0, 0), Point(1, 2, 3));
    const Vector n1 = stored.getQuadNormalVector(GridIndex(0, 0), true);
    const Vector n2 = mesh.getQuadNormalVector(GridIndex(0, 0), true);
    // The normal is a cross product of two edges. Each edge doubles, so its length grows by 2 * 2
    // = 4.
    expectVector(n2, n1 * 4.0);

    ScaledGrid copy;
    copy = mesh;
    EXPECT_EQ(copy.getPoint(GridIndex(0, 0)), Point(2, 4, 6));
}

TEST(RectMesh, AssignmentCopiesGridAndKeepsPlacement)
{
    GridMesh source = flatGrid(3, 2);
    source.setAxisFlipFlags(true, false);
    source.setOffset(IntVector(7, 7));
    GridMesh target;
    target.setOffset(IntVector(100, 50));
    // Bits 0 and 1 are set, so position 1 is active and position 3 is not.
    target.setActivePositionFlags(0b0011);
    target = source;
    EXPECT_EQ(target.getExtents(), Extents(3, 2));
    EXPECT_EQ(target.getPoint(GridIndex(3, 2)), Point(3, 2, 0));
    EXPECT_TRUE(target.getIsQuadValid(GridIndex(2, 1)));
    EXPECT_EQ(target.getShortFileName(), source.getShortFileName());
    EXPECT_EQ(target.getOffset(), IntVector(100, 50));

    // Kept active-position flags: position 3 is inactive in the target.
    target.setPosition(3);
    // Indices of (-1, -1) report that nothing was hit.
    EXPECT_EQ(target.getIntersectionStatus(Point(1.5, 1.5, 5), Vector(0, 0, -1), true).getIndices(), GridIndex(-1, -1));
    // The copied u flip applies on top of the target's own offset.
    target.setPosition(1);
    // The ray meets quad (0, 0). Flipping u across 3 columns gives 3 - 1 - 0 = 2, and the target's
    // offset turns that into 102. The v index is not flipped: 0 + 50 = 50.
    EXPECT_EQ(
        target.getIntersectionStatus(Point(0.5, 0.5, 5), Vector(0, 0, -1), true).getIndices(), GridIndex(102, 50));
}

TEST(RectMesh, CopiesOwnTheirRows)
{
    GridMesh original = flatGrid(2, 2);
    GridMesh copy(original);
    RectMesh assigned;
    assigned = original;
    // Changing and then clearing the original would expose shared rows in either copy.
    original.setPoint(GridIndex(1, 1), Point(5, 5, 5));
    original.clear();
    EXPECT_EQ(copy.getPoint(GridIndex(1, 1)), Point(1, 1, 0));
    EXPECT_EQ(assigned.getPoint(GridIndex(1, 1)), Point(1, 1, 0));

    // Assigning a mesh to itself keeps its grid.
    RectMesh& alias = copy;
    // An assignment that released its rows before reading the source would lose them here.
    alias = copy;
    EXPECT_EQ(copy.getExtents(), Extents(2, 2));
    EXPECT_EQ(copy.getPoint(GridIndex(2, 2)), Point(2, 2, 0));
    EXPECT_TRUE(copy.getIsQuadValid(GridIndex(1, 1)));
}

} // namespace WINVQ_TEST_FILE
