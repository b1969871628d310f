/*
 * Keeps a plane as a point p and a normal N, both stored as passed in; N is not scaled to unit
 * length, so distance computations must divide by its length.
 */
#include "ThreeDimensionalPlane.h"

namespace ZENT::Geometry::ThreeDimensional {

Plane::Plane(const Point& p, const Vector& N)
    : p(p)
    , N(N)
{
}

Plane::~Plane() = default;

void Plane::setp(const Point& newP)
{
    p = newP;
}

void Plane::setN(const Vector& newN)
{
    N = newN;
}

void Plane::set(const Point& newP, const Vector& newN)
{
    p = newP;
    N = newN;
}

const Plane& Plane::operator=(const Plane& o)
{
    p = o.p;
    N = o.N;
    return *this;
}

} // namespace ZENT::Geometry::ThreeDimensional
