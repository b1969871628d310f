/*
 * Builds the ready-made mesh shapes (flat plate, cylinder arc, sphere cap, paraboloid, height
 * field) and compares the resulting points with the formula of the surface. Extents count quads,
 * so a mesh has one more point than quads in each direction. Refusals follow one pattern: start
 * from the small mesh of marker(), make a call that must return false, then let expectMarker()
 * prove that the old grid survived. Limits on size are given as a memory budget, the last argument
 * of most setters.
 */
#include "QuadMeshTestSupport.h"
#include "QuadValidityGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace WINVQ_TEST_FILE {

using namespace QuadMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadValidityGenerator;
using PlateSize = ZENT::Geometry::TwoDimensional::Vector<double>;
using QuadCount = ZENT::Geometry::TwoDimensional::Vector<std::uint32_t>;

namespace {
const double pi = std::acos(-1.0);

// Both loops include the extent itself, because extents of 10 x 5 quads mean 11 x 6 points. Each
// bool adds 0 or 1 to the sum.
int countValid(const RectMesh& mesh)
{
    int n = 0;
    const Extents e = mesh.getExtents();
    for (std::uint32_t v = 0; v <= e.getdV(); ++v)
        for (std::uint32_t u = 0; u <= e.getdU(); ++u)
            n += mesh.getIsPointValid(GridIndex(int(u), int(v)));
    return n;
}

// A recognisable mesh, to see that a refused call leaves it alone.
GridMesh marker()
{
    GridMesh mesh = flatGrid(2, 1, 7.0);
    return mesh;
}

// Checks the far corner as well as the extents, so a setter that kept the size but rewrote the
// points is also caught. The height 7 comes from marker() and sets the grid apart from a plate at
// z = 0.
void expectMarker(const RectMesh& mesh)
{
    EXPECT_EQ(mesh.getExtents(), Extents(2, 1));
    expectPoint(mesh, GridIndex(2, 1), 2, 1, 7);
}

// Accepts exactly one quad and counts how often it is asked, which lets a test check both the
// choice of quads and the number of queries.
class OnlyQuad : public QuadValidityGenerator {
public:
    explicit OnlyQuad(GridIndex quad)
        : quad(quad)
    {
    }
    bool getValidity(const GridIndex& q) override
    {
        ++calls;
        return q == quad;
    }
    GridIndex quad;
    int calls = 0;
};
} // namespace

TEST(RectMeshStock, PlateFromOrigin)
{
    RectMesh mesh;
    ASSERT_TRUE(mesh.setAsPlane(PlateSize(10, 5), 1.0, false, 100));
    EXPECT_EQ(mesh.getExtents(), Extents(10, 5));
    EXPECT_EQ(countValid(mesh), 11 * 6);
    expectPoint(mesh, GridIndex(0, 0), 0, 0, 0);
    expectPoint(mesh, GridIndex(10, 5), 10, 5, 0);
    expectPoint(mesh, GridIndex(3, 2), 3, 2, 0);
    EXPECT_EQ(mesh.getMeanQuadArea(), 1.0);
    EXPECT_EQ(mesh.getMinQuadArea(), 1.0);
    EXPECT_EQ(mesh.getMaxQuadArea(), 1.0);
    // The remainder of size / pitch is dropped.
    ASSERT_TRUE(mesh.setAsPlane(PlateSize(10.9, 5), 1.0, false, 100));
    EXPECT_EQ(mesh.getExtents(), Extents(10, 5));
    expectPoint(mesh, GridIndex(10, 5), 10, 5, 0);
}

TEST(RectMeshStock, CentredPlate)
{
    RectMesh mesh;
    ASSERT_TRUE(mesh.setAsPlane(PlateSize(10, 5), 1.0, true, 100));
    // Centring shifts the plate by half its size: 10 / 2 = 5 and 5 / 2 = 2.5.
    expectPoint(mesh, GridIndex(0, 0), -5, -2.5, 0);
    expectPoint(mesh, GridIndex(10, 5), 5, 2.5, 0);
    // Below one pitch: a single column at the centre.
    ASSERT_TRUE(mesh.setAsPlane(PlateSize(0.5, 2), 1.0, true, 100));
    // 0.5 / 1.0 drops to 0 quads across, which is still one column of points. Down the other side
    // 2 / 1.0 gives 2 quads, so row 2 lies at 2 - 1 = 1.
    EXPECT_EQ(mesh.getExtents(), Extents(0, 2));
    expectPoint(mesh, GridIndex(0, 2), 0, 1, 0);
}

TEST(RectMeshStock, RefusedPlatesLeaveTheMesh)
{
    struct Case {
        const char* what;
        PlateSize size;
        double pitch;
        std::uint32_t maxMB;
    };
    // Each row should fail for one reason alone. The row with 1e10 therefore carries the largest
    // possible budget, so that the count itself has to be rejected. 65536 * 65536 is 2^32, which
    // becomes 0 in 32 bits and would look like a tiny mesh.
    const Case cases[] = {
        { "negative size", PlateSize(-1, 5), 1.0, 100 },
        { "negative pitch", PlateSize(1, 5), -1.0, 100 },
        { "pitch 0", PlateSize(1, 5), 0.0, 100 },
        { "2000 x 2000 points over 50 MiB", PlateSize(1999, 1999), 1.0, 50 },
        // (a + 1)(b + 1) wraps 32 bits: the estimate alone would pass.
        { "estimate beyond 32 bits", PlateSize(65535, 65535), 1.0, 10 },
        { "count beyond a grid index", PlateSize(1e10, 1), 1.0, 0xFFFFFFFFu },
        { "not a number", PlateSize(std::nan(""), 1), 1.0, 100 },
    };
    for (const Case& c : cases) {
        // A fresh mesh for each case keeps damage done by one call from showing up under the next
        // one.
        GridMesh mesh = marker();
        EXPECT_FALSE(mesh.setAsPlane(c.size, c.pitch, false, c.maxMB)) << c.what;
        expectMarker(mesh);
    }
    // Just within the budget: 2001 x 2001 / 41943 = 95 MiB.
    RectMesh mesh;
    EXPECT_TRUE(mesh.setAsPlane(PlateSize(1999, 1999), 1.0, false, 95));
}

TEST(RectMeshStock, PlateOfChosenQuads)
{
    GridMesh mesh = marker();
    // The base generator accepts no quad, as the zero count of valid points below shows.
    QuadValidityGenerator none;
    ASSERT_TRUE(mesh.setAsPlane(QuadCount(3, 2), 2.0, Point(1, 1, 1), Vector(1, 0, 0), Vector(0, 0, 1), none));
    EXPECT_EQ(mesh.getExtents(), Extents(3, 2));
    EXPECT_EQ(countValid(mesh), 0);
    // A mesh that has quads but no valid one reports 1e11 as its minimum, whereas a
    // default-constructed mesh reports 0. Callers must not take this value for a real area.
    EXPECT_EQ(mesh.getMinQuadArea(), 1e11);
    EXPECT_EQ(mesh.getMaxQuadArea(), 0.0);
    EXPECT_EQ(mesh.getMeanQuadArea(), 0.0);

    OnlyQuad first(GridIndex(0, 0));
    ASSERT_TRUE(mesh.setAsPlane(QuadCount(3, 2), 2.0, Point(1, 1, 1), Vector(1, 0, 0), Vector(0, 0, 1), first));
    // One query for each of the 3 x 2 quads.
    EXPECT_EQ(first.calls, 6);
    // Points become valid through the quads that use them, so a single accepted quad yields its
    // four corners.
    EXPECT_EQ(countValid(mesh), 4);
    // The corner is origin + pitch * (u, v) along the two given axes: x = 1 + 2 * 1 = 3, y stays
    // 1, z = 1 + 2 * 1 = 3.
    expectPoint(mesh, GridIndex(1, 1), 3, 1, 3);
    EXPECT_TRUE(mesh.getIsQuadValid(GridIndex(0, 0)));
    // The mean covers the valid quad alone, 2 * 2 = 4. Dividing by all six quads would give less.
    EXPECT_EQ(mesh.getMeanQuadArea(), 4.0);
}

TEST(RectMeshStock, CylinderArc)
{
    RectMesh mesh;
    ASSERT_TRUE(mesh.setAsCylinderArc(100, pi / 2, 50, 2, 100));
    // The pitch is a chord, not an arc length: a chord of 2 on radius 100 spans 2 * asin(2 / 200),
    // about 0.0200003 radians. A quarter turn then holds 78 whole steps.
    const double step = 2 * std::asin(0.01);
    const std::uint32_t around = std::uint32_t((pi / 2) / step);
    EXPECT_EQ(mesh.getExtents(), Extents(25, around));
    EXPECT_EQ(mesh.getMeanQuadArea(), 4.0);
    EXPECT_EQ(countValid(mesh), int(26 * (around + 1)));
    for (std::uint32_t v = 0; v <= around; ++v) {
        for (int u = 0; u <= 25; u += 5) {
            const Point p = mesh.getPoint(GridIndex(u, int(v)));
            EXPECT_NEAR(std::hypot(p.getX(), p.getY()), 100.0, 1e-4);
            // The 25 quads along the axis are halved as integers, 25 / 2 = 12, so z runs from -24
            // to 26 and is not symmetric about 0.
            EXPECT_NEAR(p.getZ(), (u - 12) * 2.0, 1e-5);
            if (v > 0) {
                const Point q = mesh.getPoint(GridIndex(u, int(v) - 1));
                EXPECT_NEAR(std::sqrt(p.dSqr(q)), 2.0, 1e-3);
            }
        }
    }
    // v runs toward decreasing angle: the normals face away from the axis.
    const Point centre = mesh.getMeanQuadPoint(GridIndex(10, 10));
    const Vector n = mesh.getQuadNormalVector(GridIndex(10, 10), true);
    EXPECT_GT(n.dot(Vector(centre.getX(), centre.getY(), 0)), 0.0);
    // The arc starts at -45 degrees: row sizeV holds angle -pi/4.
    const Point start = mesh.getPoint(GridIndex(0, int(around)));
    EXPECT_NEAR(std::atan2(start.getY(), start.getX()), -pi / 4, 1e-6);

    // One mesh serves the three refusals. The last of them would need about 5001 x 15708 points,
    // far beyond the budget of 100.
    GridMesh refused = marker();
    EXPECT_FALSE(refused.setAsCylinderArc(1, pi / 2, 50, 3, 100)); // pitch beyond the diameter
    EXPECT_FALSE(refused.setAsCylinderArc(100, pi / 2, 1, 2, 100)); // shorter than a pitch
    EXPECT_FALSE(refused.setAsCylinderArc(100, pi / 2, 50, 0.01, 100)); // over budget
    expectMarker(refused);
}

TEST(RectMeshStock, SphereCap)
{
    const double r = 50.0;
    const double angle = 1.0;
    RectMesh mesh;
    ASSERT_TRUE(mesh.setAsSphereArcStereographic(r, angle, 2.0, 100));
    const std::uint32_t n = mesh.getExtents().getdU();
    // A stereographic projection puts the rim at 2 * r * tan(angle / 2), here about 54.6 from the
    // centre. The full width of 109.3 divided by the pitch 2 gives 54 quads.
    EXPECT_EQ(n, std::uint32_t(2 * 2 * r * std::tan(angle / 2) / 2.0));
    const int h = int(n / 2);
    // 54 is even, so point (27, 27) is the exact centre and lands on the pole at z = r.
    expectPoint(mesh, GridIndex(h, h), 0, 0, r, 1e-5);
    int valid = 0;
    for (std::uint32_t v = 0; v <= n; ++v)
        for (std::uint32_t u = 0; u <= n; ++u) {
            const GridIndex ij { int(u), int(v) };
            if (!mesh.getIsPointValid(ij))
                continue;
            ++valid;
            const Point p = mesh.getPoint(ij);
            EXPECT_NEAR(std::sqrt(p.dSqr(Point())), r, 1e-4);
            // The rim lies at z = 50 * cos(1), about 27.0, and valid points must not fall below
            // it.
            EXPECT_GE(p.getZ(), r * std::cos(angle) - 1e-4);
        }
    // The cap fills a disc inside the square grid, roughly pi / 4 of its points, so more than half
    // must be valid.
    EXPECT_GT(valid, int((n + 1) * (n + 1) / 2));
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(0, 0))); // the square's corner is beyond the rim
    const Vector normal = mesh.getQuadNormalVector(GridIndex(h, h), true);
    EXPECT_GT(normal.getdZ(), 0.0);
    EXPECT_GT(mesh.getMeanQuadArea(), 0.0);

    GridMesh refused = marker();
    EXPECT_FALSE(refused.setAsSphereArcStereographic(r, angle, 0.01, 100));
    EXPECT_FALSE(refused.setAsSphereArcStereographic(r, pi, 2.0, 100));
    EXPECT_TRUE(refused.setAsSphereArcAreaPreserving(r, angle, 2.0, 100));
    expectMarker(refused);
}

TEST(RectMeshStock, Paraboloid)
{
    const Point apex(1, 2, 3);
    RectMesh mesh;
    ASSERT_TRUE(mesh.setAsParaboloid(apex, Vector(1, 0, 0), Vector(0, 1, 0), 1.0, 1.0, 50.0, 1.0, 100));
    const Extents e = mesh.getExtents();
    EXPECT_EQ(e, Extents(26, 26));
    // The last row and column hold no points, which is why the loops further down stop before 26.
    for (std::uint32_t k = 0; k <= 26; ++k) {
        EXPECT_FALSE(mesh.getIsPointValid(GridIndex(26, int(k))));
        EXPECT_FALSE(mesh.getIsPointValid(GridIndex(int(k), 26)));
    }
    int valid = 0;
    for (std::uint32_t v = 0; v < 26; ++v)
        for (std::uint32_t u = 0; u < 26; ++u) {
            const GridIndex ij { int(u), int(v) };
            if (!mesh.getIsPointValid(ij))
                continue;
            ++valid;
            const Vector d = mesh.getPoint(ij) - apex;
            // Heights are measured from the apex. An offset of (6, 8) gives (36 + 64) / 2 = 50,
            // which is exactly the rim. The tolerance below grows with the height.
            const double z = (d.getdX() * d.getdX() + d.getdY() * d.getdY()) / 2.0;
            EXPECT_NEAR(d.getdZ(), z, 1e-3 * (1.0 + z));
            EXPECT_LE(d.getdZ(), 50.0 + 1e-4);
        }
    EXPECT_GT(valid, 300);
    // The ray down the axis meets the dish at its apex.
    expectPoint(mesh, GridIndex(13, 13), 1, 2, 3, 1e-6);
    EXPECT_TRUE(mesh.getIsQuadValid(GridIndex(12, 12)));

    GridMesh refused = marker();
    EXPECT_FALSE(refused.setAsParaboloid(apex, Vector(1, 0, 0), Vector(0, 1, 0), -1.0, 1.0, 50.0, 1.0, 100));
    EXPECT_FALSE(refused.setAsParaboloid(apex, Vector(1, 0, 0), Vector(0, 1, 0), 1.0, 1.0, 50.0, 20.0, 100));
    EXPECT_FALSE(refused.setAsParaboloid(apex, Vector(1, 0, 0), Vector(0, 1, 0), 1.0, 1.0, 50.0, 0.01, 100));
    expectMarker(refused);
}

TEST(RectMeshStock, HeightField)
{
    RectMesh mesh;
    ASSERT_TRUE(mesh.setAsHeightField());
    EXPECT_EQ(mesh.getExtents(), Extents(128, 128));
    EXPECT_EQ(countValid(mesh), 129 * 129);
    // The grid spans -500 to 500 in 128 steps of 7.8125, so index 64 is the centre. Column 72 is 8
    // * 7.8125 = 62.5 away from it, and the corner is two full wavelengths of 250 out, on a crest
    // again.
    expectPoint(mesh, GridIndex(64, 64), 0, 0, 500.0 / 12, 1e-4);
    expectPoint(mesh, GridIndex(0, 0), -500, -500, 500.0 / 12, 1e-4);
    // A quarter wavelength from the centre the surface crosses zero.
    expectPoint(mesh, GridIndex(72, 0), 62.5, -500, 0, 1e-4);
    // 7.8125 squared is the area of a flat quad, and the waves can only make the mean larger.
    EXPECT_GT(mesh.getMeanQuadArea(), 7.8125 * 7.8125);
}

} // namespace WINVQ_TEST_FILE
