#pragma once

// Rounding of the mesh code: halves go up (2.5 to 3, -2.5 to -2). Written
// without a libm call because the probe-ray walk rounds twice per step.

#include <cmath>
#include <cstdint>

namespace ZENT::Geometry::Internal {

inline double roundHalfUp(double x)
{
    // Beyond 2^52 every double is an integer; NaN and infinities pass through.
    if (!(std::fabs(x) < 4503599627370496.0))
        return x;
    double f = static_cast<double>(static_cast<std::int64_t>(x));
    if (f > x)
        f -= 1.0;
    return (x - f >= 0.5) ? f + 1.0 : f;
}

} // namespace ZENT::Geometry::Internal
