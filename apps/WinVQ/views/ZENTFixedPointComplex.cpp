/*
 * Does complex arithmetic on parts scaled by 1024, wrapping sums and products to 32 bits before
 * shifting or dividing. Products carry twenty fraction bits, so multiplication and getNorm shift
 * ten away, while division cancels ten against the norm.
 */
#include "ZENTFixedPointComplex.h"

#include <cmath>
#include <limits>

namespace {

using C = ZENTFixedPointComplex;

std::int32_t truncateToInt32(double value)
{
    // The negated test also catches NaN, which fails >= and becomes 0.
    if (!(value >= static_cast<double>(std::numeric_limits<std::int32_t>::min()))) {
        return std::isnan(value) ? 0 : std::numeric_limits<std::int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t ZENTFixedPointComplex::getNorm() const
{
    return C::wrapAdd(C::wrapProduct(m_re, m_re), C::wrapProduct(m_im, m_im)) >> fractionBits;
}

ZENTFixedPointComplex ZENTFixedPointComplex::operator+(const ZENTFixedPointComplex& b) const
{
    return { wrapAdd(m_re, b.m_re), wrapAdd(m_im, b.m_im) };
}

ZENTFixedPointComplex ZENTFixedPointComplex::operator-(const ZENTFixedPointComplex& b) const
{
    return { wrapSubtract(m_re, b.m_re), wrapSubtract(m_im, b.m_im) };
}

ZENTFixedPointComplex ZENTFixedPointComplex::operator*(const ZENTFixedPointComplex& b) const
{
    return { wrapSubtract(wrapProduct(m_re, b.m_re), wrapProduct(m_im, b.m_im)) >> fractionBits,
        wrapAdd(wrapProduct(m_im, b.m_re), wrapProduct(m_re, b.m_im)) >> fractionBits };
}

ZENTFixedPointComplex ZENTFixedPointComplex::operator/(const ZENTFixedPointComplex& b) const
{
    const std::int32_t d = b.getNorm();
    // A small b counts as zero too: (31, 0) gives 961 >> 10 = 0.
    if (d == 0) {
        return {};
    }
    // No shift here: 2.0 / 1.0 is 2048 x 1024 / 1024 = 2048, already in the 1024 scale.
    return { wrapDivide(wrapAdd(wrapProduct(m_re, b.m_re), wrapProduct(m_im, b.m_im)), d),
        wrapDivide(wrapSubtract(wrapProduct(m_im, b.m_re), wrapProduct(m_re, b.m_im)), d) };
}

ZENTFixedPointComplex exp(const ZENTFixedPointComplex& z)
{
    const double scale = static_cast<double>(ZENTFixedPointComplex::one);
    const std::int32_t r = truncateToInt32(std::exp(z.getRe() / scale) * scale);
    const double angle = z.getIm() / scale;
    // Cosine and sine stay between -1 and 1, so these casts cannot overflow; r can, hence its
    // clamp.
    const ZENTFixedPointComplex u(
        static_cast<std::int32_t>(std::cos(angle) * scale), static_cast<std::int32_t>(std::sin(angle) * scale));
    return ZENTFixedPointComplex(r, 0) * u;
}
