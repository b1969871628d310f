#pragma once

// The Gaussian weight exp(-i^2 / (2 sd^2)) of the Gaussian look-up tables.
// Both squares are 32-bit unsigned products (wrapping as the tables always
// have) and the quotient is taken in double precision.

#include <cmath>
#include <cstdint>

namespace ZENTGaussianWeight {

inline double weight(std::uint32_t i, std::uint32_t standardDeviation)
{
    if (i == 0) {
        // exp(-0) whatever the deviation; 0 / 0 would be undefined.
        return 1.0;
    }
    const std::uint32_t square = i * i;
    const std::uint32_t twoVariances = 2u * standardDeviation * standardDeviation;
    return std::exp(-double(square) / double(twoVariances));
}

} // namespace ZENTGaussianWeight
