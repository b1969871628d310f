/*
 * Implements a 2 x 2 matrix of doubles that acts on column vectors. The arithmetic operators
 * return new maps and leave their operands alone, and the call operator is another spelling of
 * multiplication, so a(b) applies b first and then a.
 */
#include "TwoDimensionalLinearMap.h"

#include "GeometryError.h"

#include <cmath>

namespace ZENT::Geometry::TwoDimensional {

LinearMap<double>::LinearMap(DefaultLinearMaps m)
{
    if (m != Identity)
        throw GeometryError("Unsupported linear map initialisation.");
    // Only the diagonal is written, so the identity relies on m01 and m10 starting at zero.
    m00 = 1.0;
    m11 = 1.0;
}

LinearMap<double>::LinearMap(double m00, double m01, double m10, double m11)
    : m00(m00)
    , m01(m01)
    , m10(m10)
    , m11(m11)
{
}

LinearMap<double>::LinearMap(double n, double q, double s)
{
    setAsRotation(n, q, s);
}

LinearMap<double>::~LinearMap() = default;

void LinearMap<double>::setAsRotation(double n, double q, double s)
{
    // The angle is n parts of a full turn cut into q: n = 1, q = 4, s = 1 sends (1, 0) to about
    // (0, 1).
    const double theta = 6.283185307179586 * n / q;
    const double c = std::cos(theta);
    const double si = std::sin(theta);
    m00 = s * c;
    m01 = -s * si;
    m10 = s * si;
    m11 = s * c;
}

LinearMap<double> LinearMap<double>::inverse() const
{
    // For the diagonal map (2, 4) det is 8, and the inverse is the diagonal (4 / 8, 2 / 8) = (0.5,
    // 0.25).
    const double det = m00 * m11 - m01 * m10;
    return LinearMap(m11 / det, -m01 / det, -m10 / det, m00 / det);
}

LinearMap<double> LinearMap<double>::operator*(const LinearMap& o) const
{
    return LinearMap(
        m00 * o.m00 + m01 * o.m10, m00 * o.m01 + m01 * o.m11, m10 * o.m00 + m11 * o.m10, m10 * o.m01 + m11 * o.m11);
}

LinearMap<double> LinearMap<double>::operator()(const LinearMap& o) const
{
    return *this * o;
}

Vector<double> LinearMap<double>::operator*(const Vector<double>& x) const
{
    return Vector<double>(m00 * x.getdU() + m01 * x.getdV(), m10 * x.getdU() + m11 * x.getdV());
}

Vector<double> LinearMap<double>::operator()(const Vector<double>& x) const
{
    return *this * x;
}

LinearMap<double> LinearMap<double>::operator+(const LinearMap& o) const
{
    return LinearMap(m00 + o.m00, m01 + o.m01, m10 + o.m10, m11 + o.m11);
}

LinearMap<double> LinearMap<double>::operator-(const LinearMap& o) const
{
    return LinearMap(m00 - o.m00, m01 - o.m01, m10 - o.m10, m11 - o.m11);
}

bool LinearMap<double>::operator==(const LinearMap& o) const
{
    // The comparison is exact, so maps that differ by rounding alone are unequal.
    return m00 == o.m00 && m01 == o.m01 && m10 == o.m10 && m11 == o.m11;
}

} // namespace ZENT::Geometry::TwoDimensional
