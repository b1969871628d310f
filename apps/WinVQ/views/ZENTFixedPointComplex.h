#pragma once

// A complex number in fixed point: two signed 32-bit parts with
// fractionBits fraction bits (1.0 is 1024), the arithmetic of the HSV
// colour swatch's wheel transforms.
//
// The products behave as 32-bit integer products: they are formed in 64
// bits and wrapped to 32 bits before the arithmetic shift, so results that
// overflow wrap the same way on every build and never invoke undefined
// behaviour. Division by a number whose norm is 0 gives (0, 0); callers
// test the norm first. A plain value: copy it freely; not locked.

#include <cstdint>

class ZENTFixedPointComplex {
public:
    static constexpr std::int32_t fractionBits = 10;
    static constexpr std::int32_t one = 1 << fractionBits;

    ZENTFixedPointComplex() = default;
    ZENTFixedPointComplex(std::int32_t re, std::int32_t im)
        : m_re(re)
        , m_im(im)
    {
    }

    void set(std::int32_t re, std::int32_t im)
    {
        m_re = re;
        m_im = im;
    }
    std::int32_t getRe() const { return m_re; }
    std::int32_t getIm() const { return m_im; }

    // (re x re + im x im) >> fractionBits, wrapped to 32 bits.
    std::int32_t getNorm() const;

    ZENTFixedPointComplex operator+(const ZENTFixedPointComplex& b) const;
    ZENTFixedPointComplex operator-(const ZENTFixedPointComplex& b) const;
    ZENTFixedPointComplex operator*(const ZENTFixedPointComplex& b) const;
    // Signed integer divisions by b's norm (truncating toward zero).
    ZENTFixedPointComplex operator/(const ZENTFixedPointComplex& b) const;
    bool operator==(const ZENTFixedPointComplex& b) const { return m_re == b.m_re && m_im == b.m_im; }

    // 32-bit two's-complement helpers shared with the swatch's mapping.
    static std::int32_t wrap(std::int64_t value)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    }
    static std::int32_t wrapProduct(std::int32_t a, std::int32_t b)
    {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(a))
                * static_cast<std::uint64_t>(static_cast<std::int64_t>(b))));
    }
    static std::int32_t wrapAdd(std::int32_t a, std::int32_t b)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    }
    static std::int32_t wrapSubtract(std::int32_t a, std::int32_t b)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    }
    // a / b truncating toward zero; the one quotient beyond 32 bits
    // (-2^31 / -1) wraps. b must not be 0.
    static std::int32_t wrapDivide(std::int32_t a, std::int32_t b) { return wrap(static_cast<std::int64_t>(a) / b); }

private:
    std::int32_t m_re = 0;
    std::int32_t m_im = 0;
};

// e^z: r = e^(re / 1024) x 1024 and u = (cos, sin)(im / 1024) x 1024, each
// truncated, then (r, 0) * u. An r beyond 32 bits is held at the largest
// 32-bit value.
ZENTFixedPointComplex exp(const ZENTFixedPointComplex& z);
