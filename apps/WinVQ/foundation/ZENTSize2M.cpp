/*
 * Computes with pairs of numbers held as an integer part and a binary fraction. Sums and quotients
 * join both parts into one fixed-point int, work on that and split it again, while a product
 * handles the parts separately and rotate goes through double. Results are built by the
 * constructor that takes fractions, so check tests them before a caller sees them. Joining shifts
 * the integer part left, so at 8 bits only 24 bits of range remain for it.
 */
#include "ZENTSize2M.h"

#include "ZENTIntegerArithmetic.h"

#include <cmath>

namespace A = ZENTIntegerArithmetic;

namespace {

// One component of a sum: ((a + b) << scaleBits) + fa + fb, split at bits.
void combine(int a, int fa, int b, int fb, int scaleBits, int bits, int& integer, int& fraction)
{
    // At 8 bits 1.5 + 2.75 is (3 << 8) + 128 + 192 = 1088, which splits into 4 and 64, or 4.25.
    // Joining first is what carries a fraction sum of 1 or more into the integer part.
    const int t = A::add(A::add(A::shiftLeft(A::add(a, b), scaleBits), fa), fb);
    A::splitFixed(t, bits, integer, fraction);
}

} // namespace

ZENTSize2M::ZENTSize2M(int bits)
    : m_bits(bits)
{
}

ZENTSize2M::ZENTSize2M(int dX, int dY, int bits)
    : ZENTSize2(dX, dY)
    , m_bits(bits)
{
}

ZENTSize2M::ZENTSize2M(const ZENTSize2& size, int bits)
    : ZENTSize2(size)
    , m_bits(bits)
{
}

ZENTSize2M::ZENTSize2M(int dX, int fractionWidth, int dY, int fractionHeight, int bits)
    : ZENTSize2(dX, dY)
    , m_fractionWidth(fractionWidth)
    , m_fractionHeight(fractionHeight)
    , m_bits(bits)
{
    check();
}

int ZENTSize2M::getComponent(unsigned long index) const
{
    switch (index % 4) {
    case 0:
        return getdX();
    case 1:
        return m_fractionWidth;
    case 2:
        return getdY();
    default:
        return m_fractionHeight;
    }
}

void ZENTSize2M::setFractionWidth(int fraction)
{
    m_fractionWidth = fraction;
    check();
}

void ZENTSize2M::setFractionHeight(int fraction)
{
    m_fractionHeight = fraction;
    check();
}

void ZENTSize2M::set(int dX, int fractionWidth, int dY, int fractionHeight, int bits)
{
    ZENTSize2::set(dX, dY);
    m_fractionWidth = fractionWidth;
    m_fractionHeight = fractionHeight;
    m_bits = bits;
    check();
}

// Throws by pointer, so a handler has to catch a pointer; a catch by reference does not match.
void ZENTSize2M::check() const
{
    if (!A::getIsFractionValid(m_fractionWidth, m_bits) || !A::getIsFractionValid(m_fractionHeight, m_bits)) {
        throw new ZENTExceptionSize2MInvalidDecimalPart;
    }
}

ZENTSize2M ZENTSize2M::operator+(const ZENTSize2M& other) const
{
    int ix = 0, fx = 0, iy = 0, fy = 0;
    combine(getdX(), m_fractionWidth, other.getdX(), other.m_fractionWidth, other.m_bits, m_bits, ix, fx);
    combine(getdY(), m_fractionHeight, other.getdY(), other.m_fractionHeight, other.m_bits, m_bits, iy, fy);
    return ZENTSize2M(ix, fx, iy, fy, m_bits);
}

ZENTSize2M ZENTSize2M::operator-(const ZENTSize2M& other) const
{
    int ix = 0, fx = 0, iy = 0, fy = 0;
    // Negated parts make combine subtract: 1.25 - 2.5 is -256 + 64 - 128 = -320, to be split into
    // -2 and 192.
    combine(getdX(), m_fractionWidth, A::negate(other.getdX()), A::negate(other.m_fractionWidth), other.m_bits, m_bits,
        ix, fx);
    combine(getdY(), m_fractionHeight, A::negate(other.getdY()), A::negate(other.m_fractionHeight), other.m_bits,
        m_bits, iy, fy);
    return ZENTSize2M(ix, fx, iy, fy, m_bits);
}

ZENTSize2M ZENTSize2M::operator*(int k) const
{
    // Whole units in the scaled fraction move to the integer part: 1.5 * 3 at 8 bits has fk = 384,
    // which gives 3 + 1 = 4 and 128, or 4.5.
    auto multiplyPart = [&](int component, int fraction, int& integer, int& fractionOut) {
        const int fk = A::multiply(fraction, k);
        integer = A::add(A::multiply(component, k), fk >> m_bits);
        // The remainder takes the sign of f k, as the C remainder does.
        fractionOut = int(std::int64_t(fk) % (std::int64_t(1) << m_bits));
    };
    int ix = 0, fx = 0, iy = 0, fy = 0;
    multiplyPart(getdX(), m_fractionWidth, ix, fx);
    multiplyPart(getdY(), m_fractionHeight, iy, fy);
    return ZENTSize2M(ix, fx, iy, fy, m_bits);
}

ZENTSize2M ZENTSize2M::operator/(int k) const
{
    auto dividePart = [&](int component, int fraction, int& integer, int& fractionOut) {
        const int t = A::add(A::shiftLeft(component, m_bits), fraction);
        // The shift rounds down, so a negative quotient still leaves a fraction of 0 or more. With
        // t = -300, k = 7 and 8 bits, the quotient -42 gives integer -1 and the fraction (-300 +
        // 256 * 7) / 7 = 213.
        integer = A::divide(t, k) >> m_bits;
        fractionOut = A::divide(A::subtract(t, A::multiply(A::shiftLeft(integer, m_bits), k)), k);
    };
    int ix = 0, fx = 0, iy = 0, fy = 0;
    dividePart(getdX(), m_fractionWidth, ix, fx);
    dividePart(getdY(), m_fractionHeight, iy, fy);
    return ZENTSize2M(ix, fx, iy, fy, m_bits);
}

ZENTSize2M ZENTSize2M::rotate(int angle) const
{
    const double scale = double(std::int64_t(1) << m_bits);
    const double vx = getdX() + m_fractionWidth / scale;
    const double vy = getdY() + m_fractionHeight / scale;
    const double radians = angle * 6.283185307179586 / 8192;
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    const double rx = vx * c - vy * s;
    const double ry = vx * s + vy * c;
    // Rounding down, not toward zero, keeps the fraction non-negative: -0.5 gives -1 and 0.5 * 256
    // = 128.
    const double ix = std::floor(rx);
    const double iy = std::floor(ry);
    return ZENTSize2M(
        A::truncate(ix), A::truncate((rx - ix) * scale), A::truncate(iy), A::truncate((ry - iy) * scale), 8);
}

ZENTSize2M ZENTSize2M::floor() const
{
    return ZENTSize2M(getdX(), 0, getdY(), 0, 8);
}

ZENTSize2M ZENTSize2M::absParts() const
{
    return ZENTSize2M(A::absolute(getdX()), m_fractionWidth, A::absolute(getdY()), m_fractionHeight, 8);
}
