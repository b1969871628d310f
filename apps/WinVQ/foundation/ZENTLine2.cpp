/*
 * Finds where two segments cross using integers only. getCrossing yields the positions along both
 * segments as fractions over a common denominator, and getIntersection scales the first of them
 * down to compute the point.
 */
#include "ZENTLine2.h"

#include "ZENTIntegerArithmetic.h"

#include <cstdint>

namespace A = ZENTIntegerArithmetic;

namespace {

// floor(log2(n)) for n >= 1.
int floorLog2(std::uint64_t n)
{
    int result = 0;
    while (n > 1) {
        n >>= 1;
        ++result;
    }
    return result;
}

std::uint64_t magnitude(int v)
{
    return v < 0 ? std::uint64_t(-std::int64_t(v)) : std::uint64_t(v);
}

} // namespace

ZENTLine2::Crossing ZENTLine2::getCrossing(
    const ZENTPoint2& a, const ZENTSize2& u, const ZENTPoint2& b, const ZENTSize2& v)
{
    const ZENTSize2 d = b - a;
    Crossing c;
    // Solving a + s * u = b + t * v gives s = t1 / den and t = t2 / den; parallel segments have
    // den 0 and never cross.
    c.den = v.crossProduct(u);
    c.t1 = v.crossProduct(d);
    c.t2 = u.crossProduct(d);
    if (c.den > 0) {
        // Strict bounds exclude touching end points.
        c.crosses = 0 < c.t1 && c.t1 < c.den && 0 < c.t2 && c.t2 < c.den;
    } else if (c.den < 0) {
        c.crosses = c.den < c.t1 && c.t1 < 0 && c.den < c.t2 && c.t2 < 0;
    }
    return c;
}

bool ZENTLine2::getIntersection(const ZENTLine2& other, ZENTPoint2* point) const
{
    const Crossing c = getCrossing(m_start, m_extent, other.m_start, other.m_extent);
    if (!c.crosses || point == nullptr) {
        return c.crosses;
    }
    // Shift both factors down far enough that the products stay within 32
    // bits (u is never zero here, since den is not).
    const std::uint64_t uLength = magnitude(m_extent.getdX()) + magnitude(m_extent.getdY());
    // For den 1000000 and uLength 1000, k = 19 - 9 - 1 = 9. A shifted den keeps floorLog2(uLength)
    // + 2 bits, so the divisor cannot become zero.
    int k = floorLog2(magnitude(c.den)) - floorLog2(uLength) - 1;
    if (k < 0) {
        k = 0;
    }
    const int t1 = c.t1 >> k;
    const int den = c.den >> k;
    *point = m_start
        + ZENTSize2(
            A::divide(A::multiply(t1, m_extent.getdX()), den), A::divide(A::multiply(t1, m_extent.getdY()), den));
    return true;
}
