#pragma once

// 32-bit integer arithmetic that wraps on overflow, as the program's value
// types have always computed, without the undefined behaviour of signed
// overflow; and the truncation of a double to int that the processor does
// (out of range or NaN gives the "integer indefinite" value INT32_MIN).

#include <cmath>
#include <cstdint>

namespace ZENTIntegerArithmetic {

inline std::int32_t add(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}

inline std::int32_t subtract(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::uint32_t(a) - std::uint32_t(b));
}

inline std::int32_t multiply(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::uint32_t(a) * std::uint32_t(b));
}

inline std::int32_t negate(std::int32_t a)
{
    return std::int32_t(0u - std::uint32_t(a));
}

// abs(INT32_MIN) wraps to INT32_MIN.
inline std::int32_t absolute(std::int32_t a)
{
    return a < 0 ? negate(a) : a;
}

inline std::int32_t shiftLeft(std::int32_t a, int bits)
{
    return std::int32_t(std::uint32_t(a) << bits);
}

// Division truncating toward zero; INT32_MIN / -1 wraps to INT32_MIN.
inline std::int32_t divide(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::int64_t(a) / std::int64_t(b));
}

// Splits a fixed-point value t at b fraction bits: integer part t >> b
// (rounding toward minus infinity) and fraction t - (integer << b), which
// lies in [0, 2^b).
inline void splitFixed(std::int32_t t, int bits, std::int32_t& integer, std::int32_t& fraction)
{
    integer = t >> bits;
    fraction = subtract(t, shiftLeft(integer, bits));
}

// Whether a fraction lies in [0, 2^bits) for a bit count of 0 to 30.
inline bool getIsFractionValid(std::int32_t fraction, int bits)
{
    return bits >= 0 && bits <= 30 && fraction >= 0 && fraction < (std::int32_t(1) << bits);
}

inline std::int32_t truncate(double x)
{
    if (!(x > -2147483649.0 && x < 2147483648.0)) {
        return INT32_MIN;
    }
    return std::int32_t(x);
}

} // namespace ZENTIntegerArithmetic
