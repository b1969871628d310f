#pragma once

// Small integer and axis helpers of the views, rulers, colour bars and data
// code: integer logarithms, rounding with halves going up, round-numbered
// axis ticks, and the outline of an axis-aligned ellipse as integer points.
// All static and stateless; any thread may call.

#include "ZENTSequence.h"

#include <cstdint>
#include <vector>

class ZENTPoint2;
class ZENTSize2;

class ZENTBasicMaths {
public:
    // floor(log2(n)); n <= 0 throws ZENTExceptionBasicMathsInvalidLog2Input.
    static int log2(int n);
    // floor(log10(n)); the first power of ten above n goes to *power when
    // given (0xFFFFFFFF when it does not fit in 32 bits). n <= 0 throws
    // ZENTExceptionBasicMathsInvalidLog10Input.
    static int log10(int n, std::uint32_t* power = nullptr);
    // The nearest int, halves towards plus infinity: 2.5 gives 3, -2.5 -2.
    static int round(double x);
    // Up to maxTicks round-numbered tick positions strictly inside
    // [min, max] (at least half a step from either end), and the indices of
    // the major ticks among them. Both sequences are sized by the caller:
    // ticks smaller than maxTicks throws
    // ZENTExceptionBasicMathsTicksInvalidTicksSequenceLength, min > max
    // ZENTExceptionBasicMathsTicksInvalidDataRange, and a result too long
    // for either sequence ZENTExceptionSequenceInvalidIndex.
    static void ticks(double min, double max, std::uint32_t maxTicks, ZENTSequence<double>& ticks, std::uint32_t& count,
        ZENTSequence<int>& majors, std::uint32_t& majorCount);
    // The number of the form m x 10^e nearest to x, m taken from the count
    // entries of table (for example 1, 2, 5) and e chosen per entry so that
    // m x 10^e has x's order of magnitude: e = -trunc(log10 m - log10 x).
    // The first of equally near candidates wins. An x that is not a
    // positive finite number, or an empty table, gives mantissa 0 and
    // exponent 0 (the number 0).
    static void nearestNiceNumber(double x, const int* table, unsigned count, int& mantissa, int& exponent);
};

double square(double x);

// Appends the outline of the ellipse with the given centre and horizontal
// and vertical radii (integer midpoint method), four mirrored points per
// step; points on the axes appear twice. Radii (0, 0) append nothing.
void traceEllipse(const ZENTPoint2& centre, const ZENTSize2& radii, std::vector<ZENTPoint2>& points);
