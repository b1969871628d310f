/*
 * Checks the operations that make one mesh from another (flattening, restriction, subsampling,
 * normalising) and those that change a mesh in place (transform, mirror). Most sources come from
 * grid, whose points lie at multiples of a step, so each expected position follows from its
 * indices. Setting points does not measure the quad areas; a test that needs area statistics on
 * its source first passes it through measured. Besides positions, the tests fix which validity
 * flags, names, offsets and statistics end up in the result.
 */
#include "GeometryError.h"
#include "LinearScaleRectMesh.h"
#include "QuadMeshTestSupport.h"
#include "ThreeDimensionalAffineMap.h"
#include "ThreeDimensionalBoundingBoxAA.h"
#include "ThreeDimensionalLinearMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace WINVQ_TEST_FILE {

using namespace QuadMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::AffineMap;
using ZENT::Geometry::ThreeDimensional::BoundingBoxAA;
using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::CanonicalAxis;
using ZENT::Geometry::ThreeDimensional::QuadMesh::CanonicalAxisU;
using ZENT::Geometry::ThreeDimensional::QuadMesh::CanonicalAxisV;
using ZENT::Geometry::ThreeDimensional::QuadMesh::CanonicalPlane;
using ZENT::Geometry::ThreeDimensional::QuadMesh::CanonicalPlaneXY;
using ZENT::Geometry::ThreeDimensional::QuadMesh::CanonicalPlaneYZ;
using ZENT::Geometry::ThreeDimensional::QuadMesh::LinearScaleRectMesh;
using IndexBox = ZENT::Geometry::TwoDimensional::BoundingBoxAA<int>;
using IntVector = ZENT::Geometry::TwoDimensional::Vector<int>;

namespace {
// P(u, v) = (step u, step v, 0), all points valid except those listed.
GridMesh grid(
    std::uint32_t sizeU, std::uint32_t sizeV, double step = 1.0, std::initializer_list<GridIndex> missing = {})
{
    GridMesh mesh;
    mesh.init(Extents(sizeU, sizeV));
    for (std::uint32_t v = 0; v <= sizeV; ++v)
        for (std::uint32_t u = 0; u <= sizeU; ++u) {
            // A listed point is left as init made it, which is invalid.
            const GridIndex ij { int(u), int(v) };
            if (std::find(missing.begin(), missing.end(), ij) == missing.end())
                mesh.setPoint(ij, Point(step * u, step * v, 0));
        }
    return mesh;
}

// A copy of the whole grid, with the statistics measured.
GridMesh measured(const RectMesh& mesh)
{
    GridMesh out;
    // The index box takes a corner and a size in quads, not two corners. From corner (0, 0) the
    // size is simply the mesh's extents.
    const Extents e = mesh.getExtents();
    mesh.getRestrictedToAABB(IndexBox({ 0, 0 }, { int(e.getdU()), int(e.getdV()) }), out);
    return out;
}

LinearMap identity()
{
    LinearMap l;
    l.setAsIdentity();
    return l;
}
} // namespace

TEST(RectMeshDerived, FlattenedGridUsesTheMeanQuadSize)
{
    // Quad (0, 0) lacks a corner and is left out of the mean, so the area stays at 2 x 2 = 4.
    const GridMesh source = measured(grid(4, 3, 2.0, { GridIndex(0, 0) }));
    EXPECT_EQ(source.getMeanQuadArea(), 4.0);
    GridMesh flat;
    // The offset and the name belong to the destination, and flattening must leave both alone.
    flat.setOffset({ 7, 7 });
    const std::string name = flat.getShortFileName();
    source.getFlattened(flat);
    // The spacing is the square root of the mean area, here 2, so point (3, 2) lands at (6, 4).
    expectPoint(flat, GridIndex(3, 2), 6, 4, 0);
    EXPECT_FALSE(flat.getIsPointValid(GridIndex(0, 0)));
    EXPECT_EQ(flat.getMeanQuadArea(), 4.0);
    EXPECT_EQ(flat.getShortFileName(), name);
    EXPECT_EQ(flat.getOffset(), IntVector(7, 7));
}

TEST(RectMeshDerived, RestrictionToAnIndexBox)
{
    const GridMesh source = grid(6, 6);
    GridMesh out;
    source.getRestrictedToAABB(IndexBox({ 2, 3 }, { 4, 5 }), out);
    EXPECT_EQ(out.getExtents(), Extents(4, 5));
    expectPoint(out, GridIndex(0, 0), 2, 3, 0);
    // Output indices are relative to the box's corner: (4, 3) is source point (2 + 4, 3 + 3) = (6,
    // 6), the last one that exists.
    expectPoint(out, GridIndex(4, 3), 6, 6, 0);
    // Rows 7 and 8 of the source do not exist.
    EXPECT_FALSE(out.getIsPointValid(GridIndex(0, 4)));
    EXPECT_FALSE(out.getIsPointValid(GridIndex(4, 5)));
    // Only the rows with all four corners present count, so the missing rows do not pull the
    // statistics towards 0.
    EXPECT_EQ(out.getMeanQuadArea(), 1.0);
    EXPECT_EQ(out.getMinQuadArea(), 1.0);
    EXPECT_EQ(out.getMaxQuadArea(), 1.0);
}

TEST(RectMeshDerived, RestrictionToA3DBoxFramesTheInsidePoints)
{
    const GridMesh source = grid(10, 10);
    GridMesh out;
    // Exactly the source points (5, 7) and (6, 7), on the box's faces.
    source.getRestrictedToAABB(BoundingBoxAA(Point(5, 7, 0), Vector(1, 0, 0)), out);
    // The points inside span 1 x 0 quads. The output has three more each way: one before them,
    // which puts (5, 7) at index (1, 1), and two after.
    EXPECT_EQ(out.getExtents(), Extents(4, 3));
    expectPoint(out, GridIndex(1, 1), 5, 7, 0);
    expectPoint(out, GridIndex(2, 1), 6, 7, 0);
    // Counting over the whole output shows that the surrounding frame holds no valid point.
    int valid = 0;
    for (int v = 0; v <= 3; ++v)
        for (int u = 0; u <= 4; ++u)
            valid += out.getIsPointValid(GridIndex(u, v));
    EXPECT_EQ(valid, 2);
    // No valid quad: the statistics of an empty grid.
    EXPECT_EQ(out.getMinQuadArea(), 1e11);
    EXPECT_EQ(out.getMaxQuadArea(), 0.0);
    EXPECT_EQ(out.getMeanQuadArea(), 0.0);

    // A box that misses the mesh still gives a usable grid of 2 x 2 quads, with every point
    // invalid.
    source.getRestrictedToAABB(BoundingBoxAA(Point(50, 50, 50), Vector(1, 1, 1)), out);
    EXPECT_EQ(out.getExtents(), Extents(2, 2));
    for (int v = 0; v <= 2; ++v)
        for (int u = 0; u <= 2; ++u)
            EXPECT_FALSE(out.getIsPointValid(GridIndex(u, v)));
}

TEST(RectMeshDerived, SubSamplingToAQuadCount)
{
    const GridMesh source = grid(100, 100);
    GridMesh out;
    // The names have to differ beforehand, or the later check that the source's name was taken
    // over would prove nothing.
    ASSERT_NE(out.getShortFileName(), source.getShortFileName());
    // 10000 -> 2500 -> 625 quads: every fourth point.
    source.getSubSampled(RectMesh::ResampleToMaxQuads, 1000, out);
    EXPECT_EQ(out.getExtents(), Extents(25, 25));
    expectPoint(out, GridIndex(1, 1), 4, 4, 0);
    expectPoint(out, GridIndex(25, 25), 100, 100, 0);
    // Each new quad spans 4 x 4 old ones, hence an area of 16.
    EXPECT_EQ(out.getMeanQuadArea(), 16.0);
    EXPECT_EQ(out.getShortFileName(), source.getShortFileName());
    // The limit is inclusive: a mesh with exactly 10000 quads is not thinned out.
    source.getSubSampled(RectMesh::ResampleToMaxQuads, 10000, out);
    EXPECT_EQ(out.getExtents(), Extents(100, 100));
    expectPoint(out, GridIndex(37, 99), 37, 99, 0);
}

TEST(RectMeshDerived, SubSamplingByFactor)
{
    const GridMesh source = grid(10, 7, 1.0, { GridIndex(9, 6) });
    GridMesh out;
    source.getSubSampled(RectMesh::ResampleByFactor, 3, out);
    // The sizes are divided and cut: 10 / 3 = 3 and 7 / 3 = 2. Source column 10 and row 7
    // therefore have no counterpart.
    EXPECT_EQ(out.getExtents(), Extents(3, 2));
    expectPoint(out, GridIndex(0, 0), 0, 0, 0);
    expectPoint(out, GridIndex(1, 0), 3, 0, 0);
    expectPoint(out, GridIndex(2, 2), 6, 6, 0);
    // Output point (3, 2) is source point (9, 6), the one left out, so invalidity follows the
    // point.
    EXPECT_FALSE(out.getIsPointValid(GridIndex(3, 2)));
    // A factor of 0 keeps every point; an unknown type is a copy as well.
    source.getSubSampled(RectMesh::ResampleByFactor, 0, out);
    EXPECT_EQ(out.getExtents(), Extents(10, 7));
    source.getSubSampled(RectMesh::ResampleDataType(5), 3, out);
    EXPECT_EQ(out.getExtents(), Extents(10, 7));
}

TEST(RectMeshDerived, NormalisedIntoACube)
{
    const GridMesh plate = grid(10, 10, 10.0);
    GridMesh out;
    plate.getNormalised(1.0, out);
    // The plate is 100 wide and centred on (50, 50). Scaling by 1/100 about that centre sends (0,
    // 0) to (-0.5, -0.5).
    expectPoint(out, GridIndex(0, 0), -0.5, -0.5, 0, 1e-7);
    expectPoint(out, GridIndex(10, 10), 0.5, 0.5, 0, 1e-7);
    expectPoint(out, GridIndex(5, 5), 0, 0, 0, 1e-7);
    EXPECT_EQ(out.getShortFileName(), plate.getShortFileName());
    // The statistics describe the scaled mesh: the step shrinks from 10 to 0.1, so a quad measures
    // 0.01.
    EXPECT_NEAR(out.getMeanQuadArea(), 0.01, 1e-9);

    // A single valid point has no extent: it is only moved to the origin.
    GridMesh single;
    single.init(Extents(1, 1));
    single.setPoint(GridIndex(1, 1), Point(3, 4, 5));
    single.getNormalised(1.0, out);
    expectPoint(out, GridIndex(1, 1), 0, 0, 0);
}

TEST(RectMeshDerived, NormalisedWithScaleAndOffset)
{
    GridMesh source;
    source.init(Extents(1, 1));
    source.setPoint(GridIndex(0, 1), Point(1, 2, 3));
    GridMesh out;
    const std::string name = out.getShortFileName();
    source.getNormalised(2.0, Vector(1, 0, 0), out);
    // The offset is added before scaling: (1 + 1) * 2 = 4 in x. The other order would give 1 * 2 +
    // 1 = 3.
    expectPoint(out, GridIndex(0, 1), 4, 4, 6);
    EXPECT_FALSE(out.getIsPointValid(GridIndex(0, 0)));
    // This overload leaves the destination's name alone, while the one that fits a cube takes over
    // the source's.
    EXPECT_EQ(out.getShortFileName(), name);
}

TEST(RectMeshDerived, DerivedSourceYieldsItsComputedPoints)
{
    LinearScaleRectMesh scaled;
    // Assigns only the base part, so the grid is copied in and the derived class's scale is set
    // separately below.
    static_cast<RectMesh&>(scaled) = grid(2, 2);
    scaled.setScale(3.0);
    GridMesh out;
    scaled.getSubSampled(RectMesh::ResampleByFactor, 1, out);
    expectPoint(out, GridIndex(2, 1), 6, 3, 0);
    // Measured on the scaled points: 3 x 3 = 9 for each unit quad.
    EXPECT_EQ(out.getMeanQuadArea(), 9.0);
}

TEST(RectMeshDerived, TransformAboutAnOrigin)
{
    GridMesh mesh;
    mesh.init(Extents(1, 1));
    mesh.setPoint(GridIndex(0, 0), Point(10, 0, 5));
    mesh.setPoint(GridIndex(1, 0), Point(11, 0, 5));
    LinearMap quarterTurn;
    quarterTurn.setRotation(LinearMap::ZAxis, std::acos(-1.0) / 2);
    mesh.transform(Point(10, 0, 0), AffineMap(quarterTurn, Vector()));
    expectPoint(mesh, GridIndex(0, 0), 10, 0, 5, 1e-6);
    // Relative to the origin the point is (1, 0, 5). The quarter turn makes it (0, 1, 5), and
    // adding the origin back gives (10, 1, 5).
    expectPoint(mesh, GridIndex(1, 0), 10, 1, 5, 1e-6);
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(0, 1)));
    // An invalid point keeps its zero coordinates instead of being turned or moved.
    EXPECT_EQ(mesh.getPoint(GridIndex(0, 1)), Point());
    mesh.transform(Point(10, 0, 0), AffineMap(identity(), Vector(1, 2, 3)));
    expectPoint(mesh, GridIndex(0, 0), 11, 2, 8, 1e-6);
    // The statistics are those of the untransformed grid.
    GridMesh plate = measured(grid(1, 1));
    LinearMap doubling = identity();
    for (std::uint32_t i = 0; i < 3; ++i)
        doubling.set(i, i, 2.0);
    // Doubling makes the quad 2 x 2, yet the mean checked below stays at 1. A caller who needs
    // current areas has to measure again.
    plate.transform(Point(), AffineMap(doubling, Vector()));
    expectPoint(plate, GridIndex(1, 1), 2, 2, 0);
    EXPECT_EQ(plate.getMeanQuadArea(), 1.0);
}

TEST(RectMeshDerived, MirrorKeepsNormalsOutward)
{
    GridMesh plate = grid(3, 2);
    // Reflection alone would reverse the winding and turn the normals over, so the order along the
    // given axis is reversed too. New point (0, 1) is old point (3, 1) with x negated: (-3, 1).
    plate.mirror(CanonicalPlaneYZ, Point(), CanonicalAxisU);
    expectPoint(plate, GridIndex(0, 1), -3, 1, 0);
    expectPoint(plate, GridIndex(3, 2), 0, 2, 0);
    const Vector n = plate.getQuadNormalVector(GridIndex(0, 0), true);
    EXPECT_GT(n.getdZ(), 0.0);
    // A mirror in z about z = 1 moves the plate to z = 2.
    plate.mirror(CanonicalPlaneXY, Point(0, 0, 1), CanonicalAxisV);
    // Reversing v brings old row 2 to row 0, and z becomes 2 * 1 - 0 = 2.
    expectPoint(plate, GridIndex(0, 0), -3, 2, 2);
}

TEST(RectMeshDerived, FlipWindingMovesPointsWithTheirFlags)
{
    GridMesh mesh = grid(2, 2, 1.0, { GridIndex(1, 2) });
    // An unknown plane leaves the reflection out: only the axis is reversed.
    mesh.mirror(CanonicalPlane(7), Point(), CanonicalAxisV);
    expectPoint(mesh, GridIndex(1, 2), 1, 0, 0);
    // The hole moved with its row: (1, 2) and (1, 0) changed places, flags included.
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(1, 0)));
    expectPoint(mesh, GridIndex(2, 0), 2, 2, 0);

    GridMesh other = grid(2, 2);
    try {
        other.mirror(CanonicalPlane(7), Point(), CanonicalAxis(2));
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid scan flip axis");
    }
    // The refused axis left the order of the points as it was, so nothing was swapped before the
    // exception.
    expectPoint(other, GridIndex(1, 0), 1, 0, 0);
    expectPoint(other, GridIndex(1, 2), 1, 2, 0);
}

TEST(RectMeshDerived, AreaStatistics)
{
    // Three valid unit quads of a 2 x 2 grid (the corner (2, 2) missing).
    const GridMesh three = measured(grid(2, 2, 1.0, { GridIndex(2, 2) }));
    EXPECT_EQ(three.getMaxQuadArea(), 1.0);
    // The sum is divided by the three valid quads. Dividing by all four would give 0.75.
    EXPECT_EQ(three.getMeanQuadArea(), 1.0);
    EXPECT_EQ(three.getMinQuadArea(), 1.0);
    // The quad is cut along P10-P01: a kite's area is measured that way.
    GridMesh kite;
    kite.init(Extents(1, 1));
    kite.setPoint(GridIndex(0, 0), Point(0, 0, 0));
    kite.setPoint(GridIndex(1, 0), Point(2, 0, 0));
    kite.setPoint(GridIndex(0, 1), Point(0, 2, 0));
    kite.setPoint(GridIndex(1, 1), Point(1, 1, 1));
    const GridMesh k = measured(kite);
    // Triangle P00, P10, P01 has area 2. The other has base 2 * sqrt(2) and height 1, so area
    // sqrt(2). Cutting along P00-P11 would give 2 * sqrt(2) instead, about 2.83 against 3.41.
    EXPECT_NEAR(k.getMeanQuadArea(), 2.0 + std::sqrt(2.0), 1e-6);
}

} // namespace WINVQ_TEST_FILE
