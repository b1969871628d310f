/*
 * Computes measures of a triangle, weighted point sums, angle conversions and the affine map fixed
 * by four point pairs. The triangle functions build on one cross product whose length is twice the
 * area and whose direction follows the order of the corners. Swapping two corners therefore flips
 * the normal but keeps the scalar measures.
 */
#include "ThreeDimensionalUtility.h"

#include <cmath>

namespace ZENT::Geometry::ThreeDimensional {

namespace {
Vector triangleNormal(const Point& p0, const Point& p1, const Point& p2)
{
    return (p1 - p0).cross(p2 - p1);
}
} // namespace

double Utility::ATSqr(const Point& p0, const Point& p1, const Point& p2)
{
    return 0.25 * triangleNormal(p0, p1, p2).lSqr();
}

Vector Utility::twoATN(const Point& p0, const Point& p1, const Point& p2)
{
    return triangleNormal(p0, p1, p2);
}

double Utility::twoAT(const Point& p0, const Point& p1, const Point& p2)
{
    return std::sqrt(triangleNormal(p0, p1, p2).lSqr());
}

double Utility::rTSqr(const Point& p0, const Point& p1, const Point& p2)
{
    // The squared normal is the divisor, so slivers get large values. Distinct collinear corners
    // divide by zero and give infinity, which a search for the smallest value passes over.
    return 0.0625 * (p1 - p0).lSqr() * (p2 - p1).lSqr() * (p0 - p2).lSqr() / triangleNormal(p0, p1, p2).lSqr();
}

double Utility::rT(const Point& p0, const Point& p1, const Point& p2)
{
    return std::sqrt(rTSqr(p0, p1, p2));
}

double Utility::riT(const Point& p0, const Point& p1, const Point& p2)
{
    const double perimeter = std::sqrt((p2 - p1).lSqr()) + std::sqrt((p0 - p2).lSqr()) + std::sqrt((p1 - p0).lSqr());
    // Twice the area over the perimeter: sides 3, 4 and 5 give 2 * 6 / 12 = 1.
    return 2.0 * std::sqrt(ATSqr(p0, p1, p2)) / perimeter;
}

Point Utility::bary(const Point& p0, const Point& p1, const Point& p2, double w0, double w1, double w2)
{
    // The weights are used as given; they must sum to 1 for the result to stay in the plane of the
    // triangle.
    return Point(w0 * p0.getX() + w1 * p1.getX() + w2 * p2.getX(), w0 * p0.getY() + w1 * p1.getY() + w2 * p2.getY(),
        w0 * p0.getZ() + w1 * p1.getZ() + w2 * p2.getZ());
}

Point Utility::bary(const Point& p0, const Point& p1, double w0, double w1)
{
    return Point(w0 * p0.getX() + w1 * p1.getX(), w0 * p0.getY() + w1 * p1.getY(), w0 * p0.getZ() + w1 * p1.getZ());
}

bool Utility::isAbove(const Point& p, const Point& q, const Vector& n)
{
    // Strict, so a point on the plane is not above, unlike in Point::getIsAbove.
    return (p - q).dot(n) > 0.0;
}

double Utility::twopi()
{
    return 6.283185307179586;
}

double Utility::degToRad(double deg)
{
    return twopi() * deg / 360.0;
}

double Utility::radToDeg(double rad)
{
    return 360.0 * rad / twopi();
}

AffineMap Utility::getAffineMap(const Point* src, const Point* dst)
{
    const LinearMap S(src[1] - src[0], src[2] - src[0], src[3] - src[0]);
    const LinearMap E(dst[1] - dst[0], dst[2] - dst[0], dst[3] - dst[0]);
    // Maps the three source edges onto the target edges, so the four source points must not be
    // coplanar, or S has no inverse. t then carries src[0] onto dst[0].
    const LinearMap L = E * S.inverse();
    const Vector t = (dst[0] - Point()) - L * (src[0] - Point());
    return AffineMap(L, t);
}

} // namespace ZENT::Geometry::ThreeDimensional
