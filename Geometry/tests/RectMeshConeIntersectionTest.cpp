/*
 * Checks the footprint that a cone of rays leaves on one quad of a flat 8 x 8 grid, given as a
 * centre and four half-axes in whole steps of 1/unity quad. As the grid points are (u, v, 0),
 * lengths in space equal lengths in quads and the expected numbers can be worked out by hand. The
 * tests cover the spread of the rays, the rounding and a quad outside the grid.
 */
#include "QuadIndicesEllipseIntersectionInfo.h"
#include "QuadMeshTestSupport.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

using namespace QuadMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIndicesEllipseIntersectionInfo;
using IntVector = ZENT::Geometry::TwoDimensional::Vector<int>;

namespace {
// With unity 10 the apex above (3.5, 4.5) gives the centre (35, 45).
struct Footprint {
    GridIndex centre;
    IntVector a1, b1, a2, b2;
};

void expectFootprint(const QuadIndicesEllipseIntersectionInfo& info, const Footprint& want, int unity)
{
    EXPECT_EQ(info.getCentre(), want.centre);
    EXPECT_EQ(info.getAxisA1(), want.a1);
    EXPECT_EQ(info.getAxisB1(), want.b1);
    EXPECT_EQ(info.getAxisA2(), want.a2);
    EXPECT_EQ(info.getAxisB2(), want.b2);
    EXPECT_EQ(info.getUnity(), unity);
}
} // namespace

TEST(RectMeshConeIntersection, FootprintOnAFlatQuad)
{
    const GridMesh mesh = flatGrid(8, 8);
    const Point apex(3.5, 4.5, 5);
    const Vector axisA(1, 0, 0);
    struct Case {
        Vector axisB;
        double slope;
        Footprint want;
    };
    // The half-axis is 0.25 plus height over slope. At slope 10 that is 0.25 + 5/10 = 0.75, or 7.5
    // units, cut to 7. With the axis pointing away it is 0.25 - 0.5 = -0.25, or -2.5 units, cut to
    // -2.
    const Case cases[] = {
        // Nearly parallel rays: half-axes of 2.5 units, truncated.
        { Vector(0, -1, 0), 1e9, { { 35, 45 }, { 2, 0 }, { 0, -2 }, { -2, 0 }, { 0, 2 } } },
        // The marginal rays spread by half a quad over the height 5.
        { Vector(0, -1, 0), 10, { { 35, 45 }, { 7, 0 }, { 0, -7 }, { -7, 0 }, { 0, 7 } } },
        // Beam axis pointing away: crossings lie backwards, mirrored and narrowed.
        { Vector(0, 1, 0), 10, { { 35, 45 }, { -2, 0 }, { 0, -2 }, { 2, 0 }, { 0, 2 } } },
    };
    for (const Case& c : cases) {
        QuadIndicesEllipseIntersectionInfo info;
        ASSERT_TRUE(mesh.getConeIntersection(apex, axisA, c.axisB, c.slope, 0.25, GridIndex(3, 4), 10, info));
        expectFootprint(info, c.want, 10);
    }
}

TEST(RectMeshConeIntersection, TruncatesTowardZero)
{
    // A half-axis of -0.95 quad at unity 1 is 0, not -1; +0.95 is 0 as well.
    const GridMesh mesh = flatGrid(8, 8);
    QuadIndicesEllipseIntersectionInfo info;
    ASSERT_TRUE(mesh.getConeIntersection(
        Point(3.5, 4.5, 5), Vector(1, 0, 0), Vector(0, -1, 0), 1e9, 0.95, GridIndex(3, 4), 1, info));
    // The centre is cut too: (3.5, 4.5) becomes (3, 4).
    expectFootprint(info, { { 3, 4 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } }, 1);
    ASSERT_TRUE(mesh.getConeIntersection(
        Point(3.5, 4.5, 5), Vector(1, 0, 0), Vector(0, -1, 0), 1e9, 1.05, GridIndex(3, 4), 1, info));
    expectFootprint(info, { { 3, 4 }, { 1, 0 }, { 0, -1 }, { -1, 0 }, { 0, 1 } }, 1);
}

TEST(RectMeshConeIntersection, InvalidQuadLeavesInfoUntouched)
{
    GridMesh mesh = flatGrid(8, 8);
    // Every number differs, so a single overwritten or swapped field is noticed.
    const QuadIndicesEllipseIntersectionInfo filled(
        GridIndex(1, 2), IntVector(3, 4), IntVector(5, 6), IntVector(7, 8), IntVector(9, 10), 4);
    QuadIndicesEllipseIntersectionInfo info(filled);
    // Points run from 0 to 8 but quads only from 0 to 7, so quad (8, 4) does not exist.
    EXPECT_FALSE(mesh.getConeIntersection(
        Point(3.5, 4.5, 5), Vector(1, 0, 0), Vector(0, -1, 0), 10, 0.25, GridIndex(8, 4), 10, info));
    expectFootprint(info, { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 }, { 9, 10 } }, 4);

    // A beam parallel to the quad's plane gives no meaningful footprint but
    // no undefined conversion either.
    EXPECT_TRUE(mesh.getConeIntersection(
        Point(3.5, 4.5, 5), Vector(1, 0, 0), Vector(0, 0, 1), 0.0, 0.25, GridIndex(3, 4), 10, info));
}

} // namespace WINVQ_TEST_FILE
