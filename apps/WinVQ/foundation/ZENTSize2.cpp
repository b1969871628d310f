/*
 * Does the arithmetic of the integer extent component by component, through the wrapping helpers
 * of ZENTIntegerArithmetic wherever a step can overflow, since plain signed overflow is undefined
 * in C++. The operators return new values and leave their operands unchanged. Products and lengths
 * add up in int, so components near 32768 can already leave its range.
 */
#include "ZENTSize2.h"

#include "ZENTIntegerArithmetic.h"

#include <cmath>

namespace A = ZENTIntegerArithmetic;

ZENTSize2 ZENTSize2::operator+(const ZENTSize2& other) const
{
    return ZENTSize2(A::add(m_dX, other.m_dX), A::add(m_dY, other.m_dY));
}

ZENTSize2 ZENTSize2::operator-(const ZENTSize2& other) const
{
    return ZENTSize2(A::subtract(m_dX, other.m_dX), A::subtract(m_dY, other.m_dY));
}

ZENTSize2 ZENTSize2::operator*(int k) const
{
    return ZENTSize2(A::multiply(m_dX, k), A::multiply(m_dY, k));
}

ZENTSize2 operator*(int k, const ZENTSize2& size)
{
    return size * k;
}

ZENTSize2 ZENTSize2::operator/(int k) const
{
    return ZENTSize2(A::divide(m_dX, k), A::divide(m_dY, k));
}

ZENTSize2 ZENTSize2::operator>>(int n) const
{
    return ZENTSize2(m_dX >> n, m_dY >> n);
}

ZENTSize2 ZENTSize2::getAbs() const
{
    return ZENTSize2(A::absolute(m_dX), A::absolute(m_dY));
}

ZENTSize2 ZENTSize2::getPerpendicular(bool flag) const
{
    return flag ? ZENTSize2(A::negate(m_dY), m_dX) : ZENTSize2(m_dY, A::negate(m_dX));
}

int ZENTSize2::dotProduct(const ZENTSize2& other) const
{
    return A::add(A::multiply(m_dX, other.m_dX), A::multiply(m_dY, other.m_dY));
}

int ZENTSize2::crossProduct(const ZENTSize2& other) const
{
    return A::subtract(A::multiply(m_dX, other.m_dY), A::multiply(m_dY, other.m_dX));
}

int ZENTSize2::getManhattanLength() const
{
    return A::add(A::absolute(m_dX), A::absolute(m_dY));
}

int ZENTSize2::getSquaredLength() const
{
    return dotProduct(*this);
}

ZENTSize2 ZENTSize2::rotate(int angle) const
{
    const double radians = angle * 6.283185307179586 / 8192;
    // At 1024, an eighth of a turn, sine and cosine both become 5792, so (100, 0) gives 579200 >>
    // 13 = 70 in both components. The sums cannot wrap while |dX| + |dY| is below 262144, because
    // the factors reach at most 8192.
    const int s = A::truncate(std::sin(radians) * 8192);
    const int c = A::truncate(std::cos(radians) * 8192);
    return ZENTSize2(A::subtract(A::multiply(m_dX, c), A::multiply(m_dY, s)) >> 13,
        A::add(A::multiply(m_dX, s), A::multiply(m_dY, c)) >> 13);
}
