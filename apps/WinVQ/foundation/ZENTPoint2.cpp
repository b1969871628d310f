/*
 * Does the point arithmetic through shared helpers instead of plain int operators, whose overflow
 * would be undefined. The compound operators go through the binary ones, and dSqr goes through the
 * difference of two points. The segment test hands start points and direction vectors to ZENTLine2
 * and builds the crossing from the parameter it gets back, without dividing, so the result stays
 * in integers.
 */
#include "ZENTPoint2.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTLine2.h"

namespace A = ZENTIntegerArithmetic;

ZENTSize2 ZENTPoint2::operator-(const ZENTPoint2& other) const
{
    return ZENTSize2(A::subtract(m_x, other.m_x), A::subtract(m_y, other.m_y));
}

ZENTPoint2 ZENTPoint2::operator+(const ZENTSize2& size) const
{
    return ZENTPoint2(A::add(m_x, size.getdX()), A::add(m_y, size.getdY()));
}

ZENTPoint2 ZENTPoint2::operator-(const ZENTSize2& size) const
{
    return ZENTPoint2(A::subtract(m_x, size.getdX()), A::subtract(m_y, size.getdY()));
}

ZENTPoint2 ZENTPoint2::operator+(const ZENTPoint2& other) const
{
    return ZENTPoint2(A::add(m_x, other.m_x), A::add(m_y, other.m_y));
}

ZENTPoint2& ZENTPoint2::operator+=(const ZENTSize2& size)
{
    *this = *this + size;
    return *this;
}

ZENTPoint2& ZENTPoint2::operator-=(const ZENTSize2& size)
{
    *this = *this - size;
    return *this;
}

ZENTPoint2& ZENTPoint2::operator+=(const ZENTPoint2& other)
{
    *this = *this + other;
    return *this;
}

int ZENTPoint2::dSqr(const ZENTPoint2& other) const
{
    return (*this - other).getSquaredLength();
}

void ZENTPoint2::scale(double sx, double sy)
{
    // The product is formed in double and then cut: 7 * 0.5 gives 3, and -7 * 0.5 gives -3.
    m_x = A::truncate(m_x * sx);
    m_y = A::truncate(m_y * sy);
}

bool ZENTPoint2::intersectSegments(const ZENTPoint2& p0, const ZENTPoint2& p1, const ZENTPoint2& p2,
    const ZENTPoint2& p3, ZENTPoint2* scaledPoint, int* denominator)
{
    const ZENTLine2::Crossing crossing = ZENTLine2::getCrossing(p0, p1 - p0, p2, p3 - p2);
    if (!crossing.crosses) {
        return false;
    }
    if (scaledPoint != nullptr) {
        // The crossing lies t1/den of the way from p0 to p1, so the end points are weighted den -
        // t1 and t1. From (0, 0) to (4, 0) with t1 = 1 and den = 2 this gives (4, 0), which over 2
        // is (2, 0).
        const int w0 = A::subtract(crossing.den, crossing.t1);
        scaledPoint->set(A::add(A::multiply(w0, p0.getX()), A::multiply(crossing.t1, p1.getX())),
            A::add(A::multiply(w0, p0.getY()), A::multiply(crossing.t1, p1.getY())));
    }
    if (denominator != nullptr) {
        *denominator = crossing.den;
    }
    return true;
}
