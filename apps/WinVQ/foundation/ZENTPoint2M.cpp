/*
 * Keeps a point as whole pixels plus a fraction on each axis, counted in steps of one pixel
 * divided by 2 to the power of the bit count. Addition and subtraction join whole part and
 * fraction into one fixed-point int, work on that and split it again. Constructors and setters
 * that take a fraction end in check, so an invalid one throws; results of the operators pass
 * through the same test when they are made from this point's values.
 */
#include "ZENTPoint2M.h"

#include "ZENTIntegerArithmetic.h"

namespace A = ZENTIntegerArithmetic;

ZENTPoint2M::ZENTPoint2M(int bits)
    : m_bits(bits)
{
}

ZENTPoint2M::ZENTPoint2M(int x, int y, int bits)
    : ZENTPoint2(x, y)
    , m_bits(bits)
{
}

ZENTPoint2M::ZENTPoint2M(const ZENTPoint2& p, int bits)
    : ZENTPoint2(p)
    , m_bits(bits)
{
}

ZENTPoint2M::ZENTPoint2M(int x, int fractionX, int y, int fractionY, int bits)
    : ZENTPoint2(x, y)
    , m_bits(bits)
    , m_fractionX(fractionX)
    , m_fractionY(fractionY)
{
    check();
}

// Each pair is a whole part and its fraction; the constructor called here does the check.
ZENTPoint2M::ZENTPoint2M(std::pair<int, int> px, std::pair<int, int> py, int bits)
    : ZENTPoint2M(px.first, px.second, py.first, py.second, bits)
{
}

void ZENTPoint2M::setFractionX(int fraction)
{
    m_fractionX = fraction;
    check();
}

void ZENTPoint2M::setFractionY(int fraction)
{
    m_fractionY = fraction;
    check();
}

void ZENTPoint2M::set(int x, int fractionX, int y, int fractionY)
{
    ZENTPoint2::set(x, y);
    m_fractionX = fractionX;
    m_fractionY = fractionY;
    check();
}

void ZENTPoint2M::check() const
{
    if (!A::getIsFractionValid(m_fractionX, m_bits) || !A::getIsFractionValid(m_fractionY, m_bits)) {
        // Thrown as a pointer, so whoever catches it has to delete it.
        throw new ZENTExceptionPoint2MInvalidDecimalPart;
    }
}

ZENTPoint2M ZENTPoint2M::operator+(const ZENTSize2M& size) const
{
    const int bits = size.getNumberOfFractionBits();
    int ix = 0, fx = 0, iy = 0, fy = 0;
    // With 4 bits on both sides, 2 12/16 plus 1 8/16 becomes (3 << 4) + 12 + 8 = 68, which splits
    // into 4 and 4/16. The carry out of the fraction thus reaches the whole part without a step of
    // its own.
    A::splitFixed(
        A::add(A::add(A::shiftLeft(A::add(getX(), size.getdX()), bits), m_fractionX), size.getFractionWidth()), m_bits,
        ix, fx);
    A::splitFixed(
        A::add(A::add(A::shiftLeft(A::add(getY(), size.getdY()), bits), m_fractionY), size.getFractionHeight()), m_bits,
        iy, fy);
    return ZENTPoint2M(ix, fx, iy, fy, m_bits);
}

ZENTPoint2M ZENTPoint2M::operator-(const ZENTSize2M& size) const
{
    const int bits = size.getNumberOfFractionBits();
    int ix = 0, fx = 0, iy = 0, fy = 0;
    // The borrow works the same way: with 4 bits, 2 4/16 minus 1 8/16 becomes 16 + 4 - 8 = 12,
    // that is 0 and 12/16.
    A::splitFixed(A::subtract(A::add(A::shiftLeft(A::subtract(getX(), size.getdX()), bits), m_fractionX),
                      size.getFractionWidth()),
        m_bits, ix, fx);
    A::splitFixed(A::subtract(A::add(A::shiftLeft(A::subtract(getY(), size.getdY()), bits), m_fractionY),
                      size.getFractionHeight()),
        m_bits, iy, fy);
    return ZENTPoint2M(ix, fx, iy, fy, m_bits);
}

ZENTSize2M ZENTPoint2M::operator-(const ZENTPoint2M& other) const
{
    int ix = 0, fx = 0, iy = 0, fy = 0;
    A::splitFixed(
        A::subtract(A::add(A::shiftLeft(A::subtract(getX(), other.getX()), m_bits), m_fractionX), other.m_fractionX),
        m_bits, ix, fx);
    A::splitFixed(
        A::subtract(A::add(A::shiftLeft(A::subtract(getY(), other.getY()), m_bits), m_fractionY), other.m_fractionY),
        m_bits, iy, fy);
    return ZENTSize2M(ix, fx, iy, fy, m_bits);
}

ZENTPoint2M& ZENTPoint2M::operator+=(const ZENTSize2M& size)
{
    *this = *this + size;
    return *this;
}

ZENTPoint2M ZENTPoint2M::floor() const
{
    return ZENTPoint2M(getX(), 0, getY(), 0, m_bits);
}

ZENTPoint2M ZENTPoint2M::round() const
{
    // Half a pixel in fraction steps: 8 for 4 bits, so 8/16 goes up to the next pixel and 7/16
    // does not. Without fraction bits the threshold is 1, which a fraction of 0 does not reach,
    // and a shift by -1, which is undefined, is avoided.
    const int half = m_bits > 0 ? (1 << (m_bits - 1)) : 1;
    return ZENTPoint2M(m_fractionX >= half ? A::add(getX(), 1) : getX(), 0,
        m_fractionY >= half ? A::add(getY(), 1) : getY(), 0, m_bits);
}
