/*
 * Applies x -> L x + t, composes and inverts such maps, and copies them to and from a 4x4 matrix
 * stored row by row.
 */
#include "ThreeDimensionalAffineMap.h"

namespace ZENT::Geometry::ThreeDimensional {

AffineMap::AffineMap(const LinearMap& L, const Vector& t)
    : L(L)
    , t(t)
{
}

AffineMap::AffineMap(const double* h)
{
    set(h);
}

AffineMap::~AffineMap() = default;

void AffineMap::set(const AffineMap& o)
{
    *this = o;
}

void AffineMap::setLinearMap(const LinearMap& newL)
{
    L = newL;
}

void AffineMap::setTranslation(const Vector& newT)
{
    t = newT;
}

Vector AffineMap::operator()(const Vector& x) const
{
    return L * x + t;
}

AffineMap AffineMap::inverse() const
{
    const LinearMap inv = L.inverse();
    // Solving y = L x + t gives x = inv y - inv t; scaling by 2 with t = (2, 0, 0) yields a
    // translation of (-1, 0, 0).
    return AffineMap(inv, -(inv * t));
}

// The right operand acts first: L (o.L x + o.t) + t.
AffineMap AffineMap::operator*(const AffineMap& o) const
{
    return AffineMap(L * o.L, L * o.t + t);
}

void AffineMap::get(double* h) const
{
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j)
            h[4 * i + j] = L.get(i, j);
        h[4 * i + 3] = t.get(i);
    }
    h[12] = 0.0;
    h[13] = 0.0;
    h[14] = 0.0;
    h[15] = 1.0;
}

// Reads only the first twelve values; the bottom row is taken to be 0, 0, 0, 1.
void AffineMap::set(const double* h)
{
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j)
            L.set(i, j, h[4 * i + j]);
        t.set(i, h[4 * i + 3]);
    }
}

} // namespace ZENT::Geometry::ThreeDimensional
