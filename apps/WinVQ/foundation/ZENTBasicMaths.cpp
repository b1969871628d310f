/*
 * Computes integer logarithms by repeated multiplication, rounds doubles to int, and chooses
 * round-numbered values by comparing candidates scaled by powers of ten. The tick code first picks
 * a step, then aligns the first tick to it, and last fills the caller's two sequences. The ellipse
 * code walks one quadrant with integer additions and mirrors each point into the other three.
 * Nothing is kept between calls.
 */
#include "ZENTBasicMaths.h"

#include "ZENTException.h"
#include "ZENTIntegerArithmetic.h"
#include "ZENTPoint2.h"
#include "ZENTSize2.h"

#include <cmath>

int ZENTBasicMaths::log2(int n)
{
    if (n <= 0) {
        throw new ZENTExceptionBasicMathsInvalidLog2Input;
    }
    // The power is kept in 64 bits so that it can pass every int and the
    // loop ends for the largest inputs too.
    std::int64_t power = 2;
    // The result runs one ahead of the answer, since power starts at 2 rather than 1. For n = 8
    // power goes 2, 4, 8, 16 while result goes 1 to 4, and 3 is returned.
    int result = 1;
    while (power <= n) {
        power *= 2;
        ++result;
    }
    return result - 1;
}

int ZENTBasicMaths::log10(int n, std::uint32_t* power)
{
    if (n <= 0) {
        throw new ZENTExceptionBasicMathsInvalidLog10Input;
    }
    std::int64_t p = 10;
    int result = 1;
    while (p <= n) {
        p *= 10;
        ++result;
    }
    // The loop leaves p at the first power above n: 100 gives 1000. From n = 1000000000 up, p is
    // 10000000000, which is why the saturated value is needed.
    if (power != nullptr) {
        *power = p > 0xFFFFFFFFll ? 0xFFFFFFFFu : std::uint32_t(p);
    }
    return result - 1;
}

int ZENTBasicMaths::round(double x)
{
    const int t = ZENTIntegerArithmetic::truncate(x);
    const double f = std::fmod(x, 1.0);
    if (x >= 0) {
        return f >= 0.5 ? ZENTIntegerArithmetic::add(t, 1) : t;
    }
    // The strict comparison sends negative halves up: -2.5 leaves a remainder of -0.5 and stays
    // -2, while -2.6 becomes -3.
    return f < -0.5 ? ZENTIntegerArithmetic::subtract(t, 1) : t;
}

void ZENTBasicMaths::nearestNiceNumber(double x, const int* table, unsigned count, int& mantissa, int& exponent)
{
    mantissa = 0;
    exponent = 0;
    // log10 of zero, a negative number or infinity has no exponent to give.
    if (!(x > 0.0) || !std::isfinite(x)) {
        return;
    }
    double nearest = 1e39;
    for (unsigned i = 0; i < count; ++i) {
        const int m = table[i];
        if (m <= 0) {
            continue;
        }
        // The truncation works on the difference of the logarithms, so each entry gets one
        // exponent only. For x = 30 and entries 1, 2, 5 the candidates are 10, 20 and 5, and 2
        // with exponent 1 wins.
        const int e = -static_cast<int>(std::trunc(std::log10(double(m)) - std::log10(x)));
        const double difference = double(m) * std::pow(10.0, e) - x;
        if (difference * difference < nearest) {
            nearest = difference * difference;
            mantissa = m;
            exponent = e;
        }
    }
}

void ZENTBasicMaths::ticks(double min, double max, std::uint32_t maxTicks, ZENTSequence<double>& ticks,
    std::uint32_t& count, ZENTSequence<int>& majors, std::uint32_t& majorCount)
{
    if (ticks.getSize() < maxTicks) {
        throw new ZENTExceptionBasicMathsTicksInvalidTicksSequenceLength;
    }
    if (min > max) {
        throw new ZENTExceptionBasicMathsTicksInvalidDataRange;
    }
    // Cleared only after both checks, so a throw from them leaves the caller's counts as they
    // were.
    count = 0;
    majorCount = 0;
    // Either case would take the logarithm of zero below, and a maxTicks of 0 would also wrap n.
    if (maxTicks < 2 || min == max) {
        return;
    }

    // The step of 1, 2 or 5 times a power of ten that gives closest to
    // maxTicks - 1 ticks without exceeding it.
    const std::uint32_t n = maxTicks - 1;
    const double factors[] = { 1.0, 2.0, 5.0 };
    double step = 0.0;
    std::uint32_t majorInterval = 5;
    std::uint32_t bestDifference = 0;
    for (int i = 0; i < 3; ++i) {
        const double f = factors[i];
        // Rounding the exponent down makes the step at least (max - min) / n. For 0 to 100 with n
        // = 10, factor 1 gives e = -1 and a step of 10.
        const double e = std::floor(std::log10(double(n) * f) - std::log10(max - min));
        const double s = f * std::pow(10.0, -e);
        const double k = std::trunc((std::fmod(min, s) + (max - std::fmod(max, s)) - min - s) / s);
        // A count that cannot be a count (from a degenerate range) never wins.
        const std::uint32_t kCount = std::isfinite(k) && std::fabs(k) < 4.0e9 ? std::uint32_t(std::int64_t(k)) : n + 1;
        // Unsigned on purpose of the comparison: a count of n + 1 wraps to 0xFFFFFFFF and loses to
        // a later, fitting candidate. For 0 to 10 with n = 10 the counts are 9, 4 and 1, so step 1
        // wins.
        const std::uint32_t difference = n - kCount;
        if (i == 0 || difference < bestDifference) {
            bestDifference = difference;
            step = s;
            majorInterval = f == 5.0 ? 2 : 5;
        }
    }

    double first = (min + step) - std::fmod(min, step);
    // A tick too close to the lower end is skipped: min 3.5 with step 2 first gives 4, only 0.5
    // away, so the ticks start at 6.
    if (first - min < step / 2) {
        first += step;
    }
    std::uint32_t phase = 0;
    if (min >= 0) {
        phase = std::uint32_t(round(first / step)) % majorInterval;
    } else {
        const std::uint32_t r = std::uint32_t(round(-first / step));
        // This is -r modulo majorInterval without a signed remainder. A first tick of -3 with step
        // 1 and interval 5 gives 12 % 5 = 2, so the phase reaches 5 at zero, which becomes a major
        // tick.
        phase = (r * majorInterval - r) % majorInterval;
    }
    for (std::uint32_t i = 0;; ++i) {
        // Computed from the index rather than by adding the step each time, so rounding errors do
        // not build up along the axis.
        const double t = double(i) * step + first;
        if (max - t < step / 2) {
            break;
        }
        ticks[i] = t;
        if (phase % majorInterval == 0) {
            majors[majorCount] = int(i);
            ++majorCount;
        }
        ++phase;
        count = i + 1;
    }
}

double square(double x)
{
    return x * x;
}

void traceEllipse(const ZENTPoint2& centre, const ZENTSize2& radii, std::vector<ZENTPoint2>& points)
{
    // Worked in 64 bits: the same points as 32-bit arithmetic wherever that
    // does not overflow, and no wrapped limits for huge radii.
    const std::int64_t a = radii.getdX();
    const std::int64_t b = radii.getdY();
    if (a * a + b * b == 0) {
        return;
    }
    const std::int64_t cx = centre.getX();
    const std::int64_t cy = centre.getY();
    const std::int64_t a2 = a * a;
    const std::int64_t b2 = b * b;
    std::int64_t x = a;
    std::int64_t y = 0;
    std::int64_t error = 0;
    std::int64_t dy = a2 >> 1;
    std::int64_t dx = -(b2 * a + (b2 >> 1));
    // xLimit stays equal to b2 * x and yLimit to a2 * y; comparing them shows where the outline
    // turns from steep to flat.
    std::int64_t xLimit = b2 * a;
    std::int64_t yLimit = 0;

    auto appendFour = [&]() {
        points.emplace_back(int(cx + x), int(cy + y));
        points.emplace_back(int(cx + x), int(cy - y));
        points.emplace_back(int(cx - x), int(cy + y));
        points.emplace_back(int(cx - x), int(cy - y));
    };

    // On the steep part y advances every time and x only when the error turns positive. Radii (1,
    // 1) append the points at x = 1 and -1 here, then leave with x = 0 and y = 1.
    do {
        appendFour();
        ++y;
        dy += a2;
        error += dy;
        yLimit += a2;
        if (error > 0) {
            --x;
            dx += b2;
            error += dx;
            xLimit -= b2;
        }
    } while (xLimit > yLimit);

    // On the flat part the roles swap: x falls every time and y rises only when the error turns
    // negative, so no column is skipped down to x = 0.
    while (x >= 0) {
        appendFour();
        --x;
        dx += b2;
        error += dx;
        if (error < 0) {
            ++y;
            dy += a2;
            error += dy;
        }
    }
}
