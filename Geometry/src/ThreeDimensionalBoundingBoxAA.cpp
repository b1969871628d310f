/*
 * Keeps an axis-aligned box as a corner p and an extent d and derives the opposite corner on
 * demand, so changing p alone shifts the whole box.
 */
#include "ThreeDimensionalBoundingBoxAA.h"

namespace ZENT::Geometry::ThreeDimensional {

BoundingBoxAA::BoundingBoxAA(const Point& p, const Vector& d)
    : p(p)
    , d(d)
{
}

BoundingBoxAA::~BoundingBoxAA() = default;

Point BoundingBoxAA::getp1() const
{
    return p + d;
}

void BoundingBoxAA::set(const Point& newP, const Vector& newD)
{
    p = newP;
    d = newD;
}

void BoundingBoxAA::expand(const BoundingBoxAA& o)
{
    // Taken before p moves, because getp1() depends on p: along x, [0, 2] joined with [-1, 1]
    // gives m = 2, p = -1, d = 3.
    Point m = getp1();
    m.setMax(o.getp1());
    p.setMin(o.p);
    d = m - p;
}

// Points on the faces count as inside; a negative extent on an axis leaves no point inside.
bool BoundingBoxAA::getIsInside(const Point& q) const
{
    const Vector w = q - p;
    return 0.0 <= w.getdX() && w.getdX() <= d.getdX() && 0.0 <= w.getdY() && w.getdY() <= d.getdY() && 0.0 <= w.getdZ()
        && w.getdZ() <= d.getdZ();
}

double BoundingBoxAA::getLongestAxisSize() const
{
    const double x = d.getdX();
    const double y = d.getdY();
    const double z = d.getdZ();
    if (x >= y && x >= z)
        return x;
    if (y >= x && y >= z)
        return y;
    return z;
}

Point BoundingBoxAA::getCentrePoint() const
{
    return p + d * 0.5;
}

const BoundingBoxAA& BoundingBoxAA::operator=(const BoundingBoxAA& o)
{
    p = o.p;
    d = o.d;
    return *this;
}

} // namespace ZENT::Geometry::ThreeDimensional
