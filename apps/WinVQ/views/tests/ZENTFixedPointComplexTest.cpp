// The fixed-point complex numbers of the colour swatch's transforms: the
// operations in 10-bit fixed point, 32-bit wrapping of products, arithmetic
// shifts, division guards and the exponential.
#include "ZENTFixedPointComplex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using C = ::ZENTFixedPointComplex;
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

struct BinaryCase {
    const char* what;
    C a;
    C b;
    char operation;
    C expected;
};

TEST(ZENTFixedPointComplex, OperationsInTenBitFixedPoint)
{
    EXPECT_EQ(C(), C(0, 0));
    EXPECT_EQ(C::one, 1024);
    C z;
    z.set(3, -4);
    EXPECT_EQ(z.getRe(), 3);
    EXPECT_EQ(z.getIm(), -4);
    EXPECT_EQ(C(1024, 1024).getNorm(), 2048);
    EXPECT_EQ(C(-2048, 0).getNorm(), 4096);

    const BinaryCase cases[] = {
        { "sum", C(1536, 512), C(2048, -1024), '+', C(3584, -512) },
        { "difference", C(1536, 512), C(2048, -1024), '-', C(-512, 1536) },
        // (1.5 + 0.5i)(2 - i) = 3.5 - 0.5i
        { "product", C(1536, 512), C(2048, -1024), '*', C(3584, -512) },
        // and back
        { "quotient", C(3584, -512), C(2048, -1024), '/', C(1536, 512) },
        // An arithmetic shift floors: -1/1024 becomes -1, not 0.
        { "negative product floors", C(-1, 0), C(1, 0), '*', C(-1, 0) },
        // -3.5 / 2
        { "quotient of reals", C(-3584, 0), C(2048, 0), '/', C(-1792, 0) },
        // Integer division truncates toward zero: -7 x 3072 / 9216 = -2.33.
        { "quotient truncates", C(-7, 0), C(3072, 0), '/', C(-2, 0) },
        // 2^16 x 2^16 wraps to 0 in 32 bits.
        { "product wraps", C(65536, 0), C(65536, 0), '*', C(0, 0) },
        // 46341^2 passes 2^31 and wraps negative before the shift.
        { "product wraps negative", C(46341, 0), C(46341, 0), '*', C(-2097148, 0) },
        { "sum wraps", C(int32Max, 0), C(1, 0), '+', C(int32Min, 0) },
        // A divisor whose norm is 0 gives (0, 0) rather than a fault.
        { "divisor of norm 0", C(1024, 1024), C(31, 0), '/', C(0, 0) },
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        C result;
        switch (c.operation) {
        case '+':
            result = c.a + c.b;
            break;
        case '-':
            result = c.a - c.b;
            break;
        case '*':
            result = c.a * c.b;
            break;
        default:
            result = c.a / c.b;
            break;
        }
        EXPECT_EQ(result.getRe(), c.expected.getRe());
        EXPECT_EQ(result.getIm(), c.expected.getIm());
    }
}

TEST(ZENTFixedPointComplex, ExpTruncatesEachFactor)
{
    EXPECT_EQ(exp(C(0, 0)), C(1024, 0));
    // e x 1024 = 2783.46
    EXPECT_EQ(exp(C(1024, 0)), C(2783, 0));
    // An angle just under pi / 2: cos truncates to 0, sin to 1023.
    EXPECT_EQ(exp(C(0, 1608)), C(0, 1023));
    // e^-1 x 1024 = 376.7 -> 376; an angle of about pi: cos -1023.99 -> -1023;
    // 376 x -1023 >> 10 floors to -376.
    EXPECT_EQ(exp(C(-1024, 3217)), C(-376, 0));
}

TEST(ZENTFixedPointComplex, ExtremeValuesStayDefined)
{
    // Under the sanitizers: no overflow or shift fault whatever the operands.
    const std::int32_t values[] = { int32Min, int32Min + 1, -65536, -1025, -1, 0, 1, 1023, 46341, int32Max };
    std::int64_t checksum = 0;
    for (const std::int32_t a : values) {
        for (const std::int32_t b : values) {
            const C x(a, b);
            const C y(b, a);
            const C results[] = { x + y, x - y, x * y, x / y, exp(x), exp(y) };
            for (const C& r : results) {
                checksum += r.getRe() ^ r.getIm();
            }
            checksum += x.getNorm();
        }
    }
    // The exponential of a large real part holds at the largest value.
    EXPECT_EQ(exp(C(30000, 0)).getRe(), C::wrapProduct(int32Max, 1024) >> 10);
    EXPECT_NE(checksum, 0);
}

} // namespace
