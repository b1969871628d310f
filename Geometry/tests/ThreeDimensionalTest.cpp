/*
 * Pins down the basic arithmetic of points, vectors, planes, axis-aligned boxes and triangle
 * measures, mostly at the values where a small change of rule would show: ties, points on a plane
 * or box face, NaN and rounding. The cases share no state, so each can run alone. Results that
 * binary floating point holds exactly are compared exactly, irrational ones with a tolerance.
 */
#include "ThreeDimensionalBoundingBoxAA.h"
#include "ThreeDimensionalPlane.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalUtility.h"
#include "ThreeDimensionalVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace WINVQ_TEST_FILE {

using namespace ZENT::Geometry::ThreeDimensional;

TEST(ThreeDimensionalPoint, StoresSinglePrecision)
{
    const Point p(0.1, 0.2, 0.3);
    EXPECT_EQ(p.getX(), 0.1f);
    EXPECT_EQ(double(p.getX()), 0.100000001490116119384765625);
    // 1e-9 is far below the float spacing next to 1 (about 1.2e-7), so both arguments round to the
    // same stored coordinate.
    EXPECT_EQ(Point(1.0 + 1e-9, 0, 0), Point(1, 0, 0));
    const double xyz[3] = { 4.0, 5.0, 6.0 };
    EXPECT_EQ(Point(xyz), Point(4, 5, 6));
    // Moving a point rounds the double sum to float.
    EXPECT_EQ((Point(1, 0, 0) + Vector(1e-9, 0, 0)).getX(), 1.0f);
    EXPECT_TRUE(Point().getIsNull());
}

TEST(ThreeDimensionalPoint, IndexWrapsModuloThree)
{
    Point p(1, 2, 3);
    EXPECT_EQ(p.get(3), 1.0f);
    EXPECT_EQ(p.get(5), 3.0f);
    p.seti(4, 9.0);
    EXPECT_EQ(p, Point(1, 9, 3));

    // The two-argument form takes an axis and a length: axis 4 wraps to 4 % 3 = 1, giving (0, 2,
    // 0).
    EXPECT_EQ(Vector(4, 2.0).getdY(), 2.0);
    EXPECT_EQ(Vector(4, 2.0).getdX(), 0.0);
    Vector v(1, 1, 1);
    v.inc(7, 5.0);
    EXPECT_EQ(v.getdY(), 6.0);
    v.set(2, -1.0);
    EXPECT_EQ(v.get(8), -1.0);
}

TEST(ThreeDimensionalPoint, DistancesAndPlaneSides)
{
    // The normal has length 2 on purpose: for (0, 0, 3) the dot product is 6, and the expected
    // distance of 3 needs the division by that length.
    const Plane pl(Point(0, 0, 0), Vector(0, 0, 2));
    EXPECT_TRUE(Point(0, 0, 3).getIsAbove(pl));
    EXPECT_DOUBLE_EQ(Point(0, 0, 3).getMinMaxDistance(pl), 3.0);
    EXPECT_TRUE(Point(5, 5, 0).getIsAbove(pl));
    EXPECT_FALSE(Point(5, 5, 0).getIsBelow(pl));
    EXPECT_TRUE(Point(5, 5, -1).getIsBelow(pl));
    // The member test counts a point on the plane as above, while this one is strict, so swapping
    // them changes the answer for coplanar points.
    EXPECT_FALSE(Utility::isAbove(Point(5, 5, 0), pl.getp(), pl.getN()));
    EXPECT_TRUE(Utility::isAbove(Point(5, 5, 1), pl.getp(), pl.getN()));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN times the normal's zero x is still NaN, and ordered comparisons with NaN are false.
    EXPECT_FALSE(Point(nan, 0, 0).getIsAbove(pl));
    EXPECT_FALSE(Point(nan, 0, 1).getIsBelow(pl));

    EXPECT_DOUBLE_EQ(Point(0, 0, 0).getMinMaxDistance(Point(3, 4, 0)), 5.0);
    EXPECT_DOUBLE_EQ(Point(1, 1, 1).dSqr(Point(2, 3, 4)), 14.0);
    const BoundingBoxAA b = Point(1, 2, 3).getBoundingBox();
    EXPECT_EQ(b.getp(), Point(1, 2, 3));
    EXPECT_EQ(b.getd().lSqr(), 0.0);
}

TEST(ThreeDimensionalVector, ProductsAndReality)
{
    const Vector c = Vector(1, 0, 0).cross(Vector(0, 1, 0));
    EXPECT_EQ(c.getdZ(), 1.0);
    EXPECT_EQ(c.getdX(), 0.0);
    EXPECT_EQ(Vector(1, -7, 3).linf(), 7.0);
    EXPECT_EQ(Vector(1, 2, 3).dot(Vector(4, 5, 6)), 32.0);
    EXPECT_TRUE(Vector().getIsReal());
    EXPECT_FALSE(Vector(std::numeric_limits<double>::infinity(), 0, 0).getIsReal());
    EXPECT_FALSE(Vector(0, std::numeric_limits<double>::quiet_NaN(), 0).getIsReal());
    const Vector s = 2.0 * Vector(1, 2, 3);
    EXPECT_EQ(s.getdZ(), 6.0);
    EXPECT_EQ((-s).getdX(), -2.0);
}

TEST(ThreeDimensionalBoundingBoxAA, ClosedContainment)
{
    const BoundingBoxAA box(Point(0, 0, 0), Vector(1, 2, 3));
    EXPECT_TRUE(box.getIsInside(Point(1, 2, 3)));
    EXPECT_TRUE(box.getIsInside(Point(0, 0, 0)));
    EXPECT_FALSE(box.getIsInside(Point(1, 2, 3.001)));
    EXPECT_FALSE(box.getIsInside(Point(std::nan(""), 1, 1)));
    // Unlike the 2D box, a zero extent contains its own corner.
    EXPECT_TRUE(Point(4, 4, 4).getBoundingBox().getIsInside(Point(4, 4, 4)));
}

TEST(ThreeDimensionalBoundingBoxAA, ExpandLongestAxisAndCentre)
{
    BoundingBoxAA box;
    // A default box is the single point at the origin, not an empty box, so the origin stays
    // inside the result. The second argument is an extent: 5 + 3 = 8 in z.
    box.expand(BoundingBoxAA(Point(5, 5, 5), Vector(1, 2, 3)));
    EXPECT_EQ(box.getp(), Point(0, 0, 0));
    EXPECT_EQ(box.getp1(), Point(6, 7, 8));
    EXPECT_EQ(BoundingBoxAA(Point(), Vector(2, 2, 1)).getLongestAxisSize(), 2.0);
    EXPECT_EQ(BoundingBoxAA(Point(), Vector(1, 2, 3)).getLongestAxisSize(), 3.0);
    EXPECT_EQ(BoundingBoxAA(Point(), Vector(2, 4, 6)).getCentrePoint(), Point(1, 2, 3));
}

TEST(ThreeDimensionalUtility, TriangleMeasures)
{
    const Point p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    EXPECT_DOUBLE_EQ(Utility::ATSqr(p0, p1, p2), 0.25);
    const Vector n = Utility::twoATN(p0, p1, p2);
    EXPECT_EQ(n.getdZ(), 1.0);
    EXPECT_EQ(n.getdX(), 0.0);
    EXPECT_DOUBLE_EQ(Utility::twoAT(p0, p1, p2), 1.0);
    // The circumradius is half the hypotenuse, 0.7071; rT yields half of that, hence 0.125 squared
    // and the doubling below.
    EXPECT_DOUBLE_EQ(Utility::rTSqr(p0, p1, p2), 0.125);
    EXPECT_NEAR(Utility::rT(p0, p1, p2) * 2.0, 0.70710678, 1e-8);
    // The inradius of a right triangle: (1 + 1 - 1.41421) / 2.
    EXPECT_NEAR(Utility::riT(p0, p1, p2), 0.29289322, 1e-8);
    // Weights are used as given: the sum, not the centroid.
    EXPECT_EQ(Utility::bary(p0, p1, p2, 1, 1, 1), Point(1, 1, 0));
    EXPECT_EQ(Utility::bary(p1, p2, 0.5, 0.5), Point(0.5, 0.5, 0));
}

} // namespace WINVQ_TEST_FILE
