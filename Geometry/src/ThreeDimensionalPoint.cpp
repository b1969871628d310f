/*
 * Implements a position with float coordinates whose arithmetic runs in double and is rounded back
 * to float when stored. Subtracting two points gives a Vector in double, and that difference feeds
 * the plane tests and the plane distance, while distances between points go through dSqr.
 * Component access by index wraps modulo 3, so an index out of range still selects a coordinate.
 */
#include "ThreeDimensionalPoint.h"

#include "ThreeDimensionalBoundingBoxAA.h"
#include "ThreeDimensionalPlane.h"

#include <cmath>

namespace ZENT::Geometry::ThreeDimensional {

Point::Point(const double* xyz)
    : Point(xyz[0], xyz[1], xyz[2])
{
}

Point::~Point() = default;

void Point::set(double newX, double newY, double newZ)
{
    x = static_cast<float>(newX);
    y = static_cast<float>(newY);
    z = static_cast<float>(newZ);
}

void Point::set(const Point& o)
{
    x = o.x;
    y = o.y;
    z = o.z;
}

void Point::seti(std::uint32_t i, double value)
{
    const float f = static_cast<float>(value);
    switch (i % 3) {
    case 0:
        x = f;
        break;
    case 1:
        y = f;
        break;
    default:
        z = f;
        break;
    }
}

void Point::setMin(const Point& o)
{
    // A NaN coordinate in o fails the comparison and leaves this one unchanged.
    if (o.x < x)
        x = o.x;
    if (o.y < y)
        y = o.y;
    if (o.z < z)
        z = o.z;
}

void Point::setMax(const Point& o)
{
    if (o.x > x)
        x = o.x;
    if (o.y > y)
        y = o.y;
    if (o.z > z)
        z = o.z;
}

float Point::get(std::uint32_t i) const
{
    switch (i % 3) {
    case 0:
        return x;
    case 1:
        return y;
    default:
        return z;
    }
}

float Point::sqr(double v)
{
    return static_cast<float>(v * v);
}

double Point::dSqr(const Point& o) const
{
    // The differences are taken in double, but sqr rounds each square to float, and x and y are
    // added in float before z joins in double. Changing this order can alter the last digits and
    // with them the outcome of near ties between distances.
    const float sumXY = sqr(double(x) - double(o.x)) + sqr(double(y) - double(o.y));
    return double(sumXY) + double(sqr(double(z) - double(o.z)));
}

bool Point::getIsNull() const
{
    return x == 0.0f && y == 0.0f && z == 0.0f;
}

Vector Point::operator-(const Point& o) const
{
    return Vector(double(x) - double(o.x), double(y) - double(o.y), double(z) - double(o.z));
}

Point Point::operator+(const Vector& v) const
{
    return Point(double(x) + v.getdX(), double(y) + v.getdY(), double(z) + v.getdZ());
}

Point Point::operator-(const Vector& v) const
{
    return Point(double(x) - v.getdX(), double(y) - v.getdY(), double(z) - v.getdZ());
}

Point& Point::operator+=(const Vector& v)
{
    *this = *this + v;
    return *this;
}

Point& Point::operator-=(const Vector& v)
{
    *this = *this - v;
    return *this;
}

bool Point::operator==(const Point& o) const
{
    return x == o.x && y == o.y && z == o.z;
}

bool Point::operator!=(const Point& o) const
{
    return !(*this == o);
}

bool Point::getIsAbove(const Plane& pl) const
{
    // Points on the plane count as above, while getIsBelow excludes them; the sign does not depend
    // on the length of N.
    return (*this - pl.getp()).dot(pl.getN()) >= 0.0;
}

bool Point::getIsBelow(const Plane& pl) const
{
    return (*this - pl.getp()).dot(pl.getN()) < 0.0;
}

double Point::getMinMaxDistance(const Point& o) const
{
    return std::sqrt(dSqr(o));
}

double Point::getMinMaxDistance(const Plane& pl) const
{
    const double s = (*this - pl.getp()).dot(pl.getN());
    // Dividing by the length of N makes the result independent of its scale: s = 6 with N = (0, 0,
    // 2) is a distance of 3.
    return std::fabs(s) / std::sqrt(pl.getN().lSqr());
}

BoundingBoxAA Point::getBoundingBox() const
{
    return BoundingBoxAA(*this, Vector());
}

} // namespace ZENT::Geometry::ThreeDimensional
