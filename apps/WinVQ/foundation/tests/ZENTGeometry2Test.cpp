/*
 * Checks the integer geometry types: sizes as vectors, points, lines given by a start and an
 * extent, and rectangles given by a point, a size and an angle. Expected values fix the rounding
 * of each operation, which differs between them: division and scaling cut towards zero, while the
 * right shift rounds down. Extents may be negative, and the rectangle tests pin which edges then
 * belong to the area. Failed intersections must leave their output arguments untouched, which the
 * tests see by filling them beforehand.
 */
#include "ZENTLine2.h"
#include "ZENTPoint2.h"
#include "ZENTPrinterEvent.h"
#include "ZENTRect2.h"
#include "ZENTSize2.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

void expectSize(const ZENTSize2& s, int dX, int dY)
{
    EXPECT_EQ(s.getdX(), dX);
    EXPECT_EQ(s.getdY(), dY);
}

void expectPoint(const ZENTPoint2& p, int x, int y)
{
    EXPECT_EQ(p.getX(), x);
    EXPECT_EQ(p.getY(), y);
}

TEST(ZENTSize2, RotationInEighthousandsOfATurn)
{
    const ZENTSize2 s(100, 0);
    expectSize(s.rotate(2048), 0, 100);
    // An eighth of a turn gives 100 * 0.7071 = 70.7, which is cut to 70 and not rounded to 71.
    expectSize(s.rotate(1024), 70, 70);
    expectSize(s.rotate(-2048), 0, -100);
    expectSize(s.rotate(4096), -100, 0);
    expectSize(s.rotate(0), 100, 0);
}

TEST(ZENTSize2, ArithmeticAndProducts)
{
    const ZENTSize2 a(3, -4);
    const ZENTSize2 b(-1, 2);
    expectSize(a + b, 2, -2);
    expectSize(a - b, 4, -6);
    expectSize(a * 2, 6, -8);
    expectSize(2 * a, 6, -8);
    expectSize(a / 2, 1, -2);
    // The shift rounds down, so -5 becomes -3, where a division by 2 would give -2.
    expectSize(ZENTSize2(-5, 5) >> 1, -3, 2);
    expectSize(a.getAbs(), 3, 4);
    expectSize(a.getHorizontal(), 3, 0);
    expectSize(a.getVertical(), 0, -4);
    // With false the result is (dY, -dX); with true it is the opposite vector, (-dY, dX).
    expectSize(a.getPerpendicular(false), -4, -3);
    expectSize(a.getPerpendicular(true), 4, 3);
    // Dot product: 3 * -1 + -4 * 2 = -11. Cross product: 3 * 2 - (-4 * -1) = 2.
    EXPECT_EQ(a.dotProduct(b), -11);
    EXPECT_EQ(a.crossProduct(b), 2);
    EXPECT_EQ(a.getManhattanLength(), 7);
    EXPECT_EQ(a.getSquaredLength(), 25);
    // The lowest bit of the index chooses the component, so 3 reads dY and 2 reads dX.
    EXPECT_EQ(a.getComponent(3), -4);
    EXPECT_EQ(a.getComponent(2), 3);
    EXPECT_STREQ(a.getClassName(), "ZENTObject");
    // 32-bit wrap-around.
    expectSize(ZENTSize2(INT_MAX, 0) + ZENTSize2(1, 0), INT_MIN, 0);
}

TEST(ZENTPoint2, ArithmeticAndScaling)
{
    ZENTPoint2 p(2, 3);
    expectSize(ZENTPoint2(5, 1) - p, 3, -2);
    expectPoint(p + ZENTSize2(1, 1), 3, 4);
    expectPoint(p - ZENTSize2(1, 1), 1, 2);
    expectPoint(p + ZENTPoint2(10, 10), 12, 13);
    p += ZENTSize2(1, 0);
    p -= ZENTSize2(0, 1);
    p += ZENTPoint2(1, 1);
    expectPoint(p, 4, 3);
    EXPECT_EQ(p.dSqr(ZENTPoint2(1, -1)), 25);
    p.setComponent(1, 7);
    EXPECT_EQ(p.getComponent(3), 7);
    // 4 * 1.5 = 6, and 7 * -0.5 = -3.5 is cut towards zero to -3.
    p.scale(1.5, -0.5);
    expectPoint(p, 6, -3);
}

TEST(ZENTLine2, StrictCrossingOfTwoDiagonals)
{
    const ZENTLine2 a(ZENTPoint2(0, 0), ZENTPoint2(10, 10));
    const ZENTLine2 b(ZENTPoint2(0, 10), ZENTPoint2(10, 0));
    ZENTPoint2 crossing;
    ASSERT_TRUE(a.getIntersection(b, &crossing));
    expectPoint(crossing, 5, 5);
    // A caller that needs only the yes or no may pass null for the crossing.
    EXPECT_TRUE(a.getIntersection(b, nullptr));

    // Touching at an end, collinear overlap and parallels do not cross.
    const ZENTLine2 touching(ZENTPoint2(10, 10), ZENTPoint2(20, 0));
    const ZENTLine2 collinear(ZENTPoint2(5, 5), ZENTPoint2(15, 15));
    const ZENTLine2 parallel(ZENTPoint2(0, 1), ZENTPoint2(10, 11));
    for (const ZENTLine2* other : { &touching, &collinear, &parallel }) {
        ZENTPoint2 untouched(-1, -1);
        EXPECT_FALSE(a.getIntersection(*other, &untouched));
        expectPoint(untouched, -1, -1);
    }
}

TEST(ZENTLine2, LargeCoordinatesStayWithin32Bits)
{
    // The cross product of the two extents has the size 800,000,000, which fits 32 bits.
    // Multiplied by a further extent of 20000 it does not, so the crossing needs wider
    // intermediate values.
    const ZENTLine2 a(ZENTPoint2(0, 0), ZENTPoint2(20000, 20000));
    const ZENTLine2 b(ZENTPoint2(0, 20000), ZENTPoint2(20000, 0));
    ZENTPoint2 crossing;
    ASSERT_TRUE(a.getIntersection(b, &crossing));
    // The products t1 * u would need 43 bits here.
    expectPoint(crossing, 10000, 10000);
}

TEST(ZENTPoint2, IntersectSegmentsGivesTheScaledCrossing)
{
    ZENTPoint2 scaled;
    int denominator = 0;
    ASSERT_TRUE(ZENTPoint2::intersectSegments(
        ZENTPoint2(0, 0), ZENTPoint2(10, 10), ZENTPoint2(0, 10), ZENTPoint2(10, 0), &scaled, &denominator));
    // The extents (10, 10) and (10, -10) have a cross product of size 200. The point comes back
    // multiplied by it, so a caller divides: 1000 / 200 = 5.
    EXPECT_EQ(denominator, 200);
    expectPoint(scaled, 1000, 1000);

    ZENTPoint2 untouched(7, 7);
    int unchanged = 3;
    EXPECT_FALSE(ZENTPoint2::intersectSegments(
        ZENTPoint2(0, 0), ZENTPoint2(10, 10), ZENTPoint2(10, 10), ZENTPoint2(20, 0), &untouched, &unchanged));
    expectPoint(untouched, 7, 7);
    EXPECT_EQ(unchanged, 3);
}

TEST(ZENTRect2, ContainmentUsesTheLowAndHighEdges)
{
    // A width of -5 from x = 10 covers 5 to 10. Without the strict flag the low edge 5 is inside
    // and the high edge 10 is not; with it the low edge is outside too.
    const ZENTRect2 r(ZENTPoint2(10, 10), ZENTSize2(-5, 5));
    EXPECT_TRUE(r.getIsInside(ZENTPoint2(5, 12), false));
    EXPECT_TRUE(r.getIsInside(ZENTPoint2(9, 12), false));
    EXPECT_FALSE(r.getIsInside(ZENTPoint2(10, 12), false));
    EXPECT_FALSE(r.getIsInside(ZENTPoint2(5, 12), true));
    EXPECT_TRUE(r.getIsInside(ZENTPoint2(6, 12), true));

    const ZENTRect2 outer(ZENTPoint2(0, 0), ZENTSize2(20, 20));
    // The question is whether the object lies inside the argument, not the other way round.
    EXPECT_TRUE(r.getIsInside(outer));
    EXPECT_FALSE(outer.getIsInside(r));
}

TEST(ZENTRect2, CornersCentreAndAssignment)
{
    ZENTRect2 r(ZENTPoint2(1, 1), ZENTPoint2(3, 4));
    // Two corners are both part of the rectangle, so 1 to 3 is 3 wide and 1 to 4 is 4 high.
    expectSize(r.getSize(), 3, 4);
    // Half of -5 is cut towards zero, so the centre is at -2 and not at -3.
    expectPoint(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(-5, -5)).getCentre(), -2, -2);

    r.setAngle(0.5);
    r = ZENTRect2(ZENTPoint2(7, 7), ZENTSize2(1, 1));
    EXPECT_EQ(r.getAngle(), 0.5); // the angle stays
    expectPoint(r.getPoint(), 7, 7);
    r.set(ZENTPoint2(2, 2), ZENTSize2(3, 3), 0.25);
    EXPECT_EQ(r.getAngle(), 0.25);
    r.setPoint(ZENTPoint2(4, 4), true);
    expectSize(r.getSize(), 3, 3);
}

TEST(ZENTRect2, IntersectionAndExtension)
{
    const ZENTRect2 a(ZENTPoint2(0, 0), ZENTSize2(10, 10));
    const ZENTRect2 b(ZENTPoint2(5, 5), ZENTSize2(10, 10));
    const ZENTRect2 common = a.getIntersection(b);
    expectPoint(common.getPoint(), 5, 5);
    expectSize(common.getSize(), 5, 5);
    // The larger low edge is 20 and the smaller high edge is 10, so no common area shows as a
    // negative size. Callers must look at the sign before using the result.
    const ZENTRect2 apart = a.getIntersection(ZENTRect2(ZENTPoint2(20, 20), ZENTSize2(5, 5)));
    EXPECT_LT(apart.getdX(), 0);
    EXPECT_LT(apart.getdY(), 0);

    ZENTRect2 grown = a;
    grown.extendToInclude(ZENTPoint2(-3, 12));
    expectPoint(grown.getPoint(), -3, 0);
    // The new point lies on the edge and adds no extra unit: -3 to 10 is 13 wide, 0 to 12 is 12
    // high.
    expectSize(grown.getSize(), 13, 12);
    grown.extendToInclude(ZENTRect2(ZENTPoint2(20, 1), ZENTSize2(5, 2)));
    // The right edge moves to 20 + 5 = 25, so the width is 25 + 3 = 28; the height already covers
    // 1 to 3.
    expectSize(grown.getSize(), 28, 12);
}

TEST(ZENTRect2, Overlap)
{
    const ZENTRect2 a(ZENTPoint2(0, 0), ZENTSize2(10, 10));
    EXPECT_TRUE(a.overlaps(ZENTRect2(ZENTPoint2(5, 5), ZENTSize2(10, 10))));
    EXPECT_TRUE(a.overlaps(ZENTRect2(ZENTPoint2(2, 2), ZENTSize2(3, 3)))); // contained
    EXPECT_FALSE(a.overlaps(ZENTRect2(ZENTPoint2(20, 0), ZENTSize2(5, 5))));
    // Sharing part of an edge is not an overlap.
    EXPECT_FALSE(a.overlaps(ZENTRect2(ZENTPoint2(10, 5), ZENTSize2(5, 10))));
}

TEST(ZENTRect2, EdgesOfTheTurnedRectangle)
{
    const ZENTRect2 r(ZENTPoint2(0, 0), ZENTSize2(4, 2));
    // The edges run round the rectangle, each starting where the one before it ends, and the last
    // returns to the first corner.
    const struct {
        int x, y, dX, dY;
    } expected[] = { { 0, 0, 4, 0 }, { 4, 0, 0, 2 }, { 4, 2, -4, 0 }, { 0, 2, 0, -2 } };
    for (unsigned long k = 0; k < 4; ++k) {
        const ZENTLine2 edge = r.getEdge(k + 4); // the index wraps
        expectPoint(edge.getStart(), expected[k].x, expected[k].y);
        expectSize(edge.getExtent(), expected[k].dX, expected[k].dY);
    }
    ZENTRect2 turned(ZENTPoint2(0, 0), ZENTSize2(10, 10));
    turned.setAngle(3.14159265 / 4);
    // The edge of length 10 turned by 45 degrees has components of 7.07, cut to 7.
    expectSize(turned.getEdge(0).getExtent(), 7, 7);
    // A quarter turn about the centre (5, 5) takes (0, 0) to (10, 0).
    turned.setAngle(3.14159265358979 / 2);
    const ZENTPoint2 moved = turned.rotateAboutCentre(ZENTPoint2(0, 0));
    // Coordinates are whole numbers after a floating-point turn, so one unit of difference is
    // allowed.
    EXPECT_NEAR(moved.getX(), 10, 1);
    EXPECT_NEAR(moved.getY(), 0, 1);
}

TEST(ZENTRect2, DistanceToLinesAndPartialContainment)
{
    // A default rectangle is enough, as the expected distances follow from the point and the line
    // alone: 5 - 1 = 4 and 3 - 1 = 2.
    const ZENTRect2 r;
    EXPECT_EQ(r.getDistanceToLine(ZENTPoint2(5, 3), ZENTLine2(ZENTPoint2(1, 0), ZENTSize2(0, 10))), 4.0);
    EXPECT_EQ(r.getDistanceToLine(ZENTPoint2(5, 3), ZENTLine2(ZENTPoint2(0, 1), ZENTSize2(10, 0))), 2.0);
    EXPECT_NEAR(
        r.getDistanceToLine(ZENTPoint2(0, 10), ZENTLine2(ZENTPoint2(0, 0), ZENTSize2(10, 10))), std::sqrt(50.0), 1e-9);

    const ZENTRect2 area(ZENTPoint2(0, 0), ZENTSize2(100, 100));
    EXPECT_TRUE(ZENTRect2(ZENTPoint2(90, 90), ZENTSize2(30, 30)).getIsPartlyInside(area));
    EXPECT_FALSE(ZENTRect2(ZENTPoint2(150, 150), ZENTSize2(10, 10)).getIsPartlyInside(area));
}

TEST(ZENTRect2, ConvertsToAndFromTheGeometryTypes)
{
    using namespace ZENT::Geometry::TwoDimensional;
    const ZENTPoint2 fromGeometry(Point<int>(3, -4));
    expectPoint(fromGeometry, 3, -4);

    BoundingBoxAA<int> box;
    ZENTRect2(ZENTPoint2(2, 3), ZENTSize2(4, 5)).getBoundingBox(box);
    EXPECT_EQ(box.getp(), Point<int>(2, 3));
    EXPECT_EQ(box.getd(), Vector<int>(4, 5));
    // The box covers x from 2 up to 2 + 4 = 6, and the high edge is outside, so 5 is in and 6 is
    // not.
    EXPECT_TRUE(box.isInside(Point<int>(5, 7)));
    EXPECT_FALSE(box.isInside(Point<int>(6, 7)));
}

TEST(ZENTPrinterEvent, KeepsFlagsInOrderAndACopyOfTheText)
{
    ZENTString text(u"page");
    ZENTPrinterEvent event(true, false, false, true, text);
    // The event must own its text; if it only referred to the caller's string, this assignment
    // would change it.
    text = "changed";
    EXPECT_TRUE(event.getFirstFlag());
    EXPECT_FALSE(event.getSecondFlag());
    EXPECT_FALSE(event.getThirdFlag());
    EXPECT_TRUE(event.getFourthFlag());
    EXPECT_TRUE(event.getText() == u"page");
}

} // namespace
