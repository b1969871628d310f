/*
 * Pins down how a tagged value stores, converts, compares and calculates. The tag chosen at
 * construction decides which getter may read the value, and binary operations read the right-hand
 * operand with the left-hand one's tag, so mixed tags throw instead of converting. Integer results
 * wrap at their width, while floating-point results follow the usual rules for infinity and NaN.
 * Interpolation and position lookup build on the same tags but accept fewer of them. Tests share
 * no values, and the fixture class just holds a log capture for the exceptions they provoke.
 */
#include "ZENTValue.h"
#include "LogCapture.h"
#include "ZENTException.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The return type copies the characters before the temporary from toString is destroyed, so no
// pointer into it escapes.
std::u16string text(const ZENTValue& v)
{
    return v.toString().getWideString();
}

class ZENTValueTest : public ::testing::Test {
protected:
    LogCapture m_capture; // keeps the expected exceptions out of the log
};

TEST_F(ZENTValueTest, DefaultIsASignedZero)
{
    const ZENTValue v;
    EXPECT_EQ(v.getType(), ZENTValue::typeLong);
    EXPECT_EQ(v.getLong(), 0);
    // Zero would fit an unsigned type as well, but the getter checks the tag and not the value.
    EXPECT_ZENT_THROW(v.getUnsignedLong(), ZENTExceptionValueInvalidType);
    // Adding a member that makes the object larger fails here.
    EXPECT_EQ(sizeof(ZENTValue), 16u);
}

TEST_F(ZENTValueTest, EachConstructorSetsItsTagAndOnlyItsGetterReads)
{
    // The order matters: each element's index equals its expected tag, from 0 for unsigned to 6
    // for Kind6. Kind6 also carries an unsigned number, so its constructor takes an extra empty
    // argument to be told apart from the plain unsigned one.
    const ZENTValue values[] = { ZENTValue(7u), ZENTValue(std::uint64_t(1) << 40), ZENTValue(-3), ZENTValue(1.5f),
        ZENTValue(2.25), ZENTValue(true), ZENTValue(ZENTValue::Kind6 {}, 99u) };
    for (std::uint32_t tag = 0; tag < 7; ++tag) {
        const ZENTValue& v = values[tag];
        EXPECT_EQ(v.getType(), tag);
        for (std::uint32_t other = 0; other < 7; ++other) {
            // Each branch returns double so that the lambda has a single return type. The number
            // itself is not checked here, just whether the read throws: of the 49 pairs, the 7
            // with equal tags succeed and the other 42 must throw.
            auto read = [&] {
                switch (other) {
                case 0:
                    return double(v.getUnsignedLong());
                case 1:
                    return double(v.getUnsignedInt64());
                case 2:
                    return double(v.getLong());
                case 3:
                    return double(v.getFloat());
                case 4:
                    return v.getDouble();
                case 5:
                    return double(v.getBool());
                default:
                    return double(v.getKind6Value());
                }
            };
            if (other == tag) {
                EXPECT_NO_THROW(read());
            } else {
                EXPECT_ZENT_THROW(read(), ZENTExceptionValueInvalidType);
            }
        }
    }
    EXPECT_EQ(static_cast<std::uint32_t>(values[0]), 7u);
    EXPECT_EQ(static_cast<std::int32_t>(values[2]), -3);
    EXPECT_EQ(static_cast<double>(values[4]), 2.25);
    EXPECT_TRUE(static_cast<bool>(values[5]));
    EXPECT_EQ(values[6].getKind6Value(), 99u);
}

TEST_F(ZENTValueTest, CopiesTakeTheOthersTag)
{
    ZENTValue target(5);
    // Assignment replaces the tag together with the value; the 2.5 is not converted to the
    // target's earlier integer type.
    target = ZENTValue(2.5f);
    EXPECT_EQ(target.getType(), ZENTValue::typeFloat);
    EXPECT_EQ(target.getFloat(), 2.5f);
    const ZENTValue copy(target);
    EXPECT_EQ(copy.getFloat(), 2.5f);
}

// Reaches the protected tag to set 9, which lies outside the range 0 to 6 that the constructors
// produce.
class Corrupted : public ZENTValue {
public:
    Corrupted() { m_type = 9; }
};

TEST_F(ZENTValueTest, UnknownTagsFailWhereTheyAreUsed)
{
    const Corrupted bad;
    // Copying looks at the source's tag, so an unknown one is refused at the copy and does not
    // spread to a second object.
    EXPECT_ZENT_THROW(ZENTValue copy(bad), ZENTExceptionValueSetFailUnsupportedType);
    EXPECT_ZENT_THROW(bad.toString(), ZENTExceptionValueStringConversionFailUnsupportedType);
    // Equality is the exception here: an unknown tag on the left compares as unequal and does not
    // throw.
    EXPECT_FALSE(bad == ZENTValue());
    EXPECT_ZENT_THROW(bad.getAsLong(), ZENTExceptionValueInvalidType);
}

TEST_F(ZENTValueTest, TextForms)
{
    // Floating-point text is rounded to one decimal, so 2.26 becomes 2.3 and, below, -1.26 becomes
    // -1.3.
    EXPECT_EQ(text(ZENTValue(2.26)), u"2.3");
    EXPECT_EQ(text(ZENTValue(-1.26f)), u"-1.3");
    EXPECT_EQ(text(ZENTValue(std::uint64_t(10))), u"10");
    EXPECT_EQ(text(ZENTValue(true)), u"true");
    EXPECT_EQ(text(ZENTValue(false)), u"false");
    EXPECT_EQ(text(ZENTValue(4294967295u)), u"4294967295");
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would have a wider type and not select the 32-bit constructor.
    EXPECT_EQ(text(ZENTValue(-2147483647 - 1)), u"-2147483648");
    EXPECT_EQ(text(ZENTValue(ZENTValue::Kind6 {}, 0xFFFFFFFFu)), u"4294967295");
    // Only the top bit is set, so a conversion through a signed 64-bit type would show up as a
    // minus sign.
    const ZENTValue big(std::uint64_t(1) << 63);
    EXPECT_EQ(text(big), u"9223372036854775808");
}

TEST_F(ZENTValueTest, GetAsLongFromEveryNumericTag)
{
    // The 32 bits are kept and read as signed, so 4294967295 becomes -1. The 64-bit case below
    // keeps its low half: 5 * 2^32 + 7 gives 7.
    EXPECT_EQ(ZENTValue(4294967295u).getAsLong(), -1);
    EXPECT_EQ(ZENTValue((std::uint64_t(5) << 32) | 7).getAsLong(), 7);
    EXPECT_EQ(ZENTValue(-9).getAsLong(), -9);
    // Fractions are cut off towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(ZENTValue(-2.9f).getAsLong(), -2);
    EXPECT_EQ(ZENTValue(2.9).getAsLong(), 2);
    // A plain cast of an out-of-range double is undefined in C++, so the smallest 32-bit value is
    // fixed here as the result.
    EXPECT_EQ(ZENTValue(1e20).getAsLong(), std::numeric_limits<std::int32_t>::min());
    EXPECT_ZENT_THROW(ZENTValue(true).getAsLong(), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(ZENTValue(ZENTValue::Kind6 {}, 1u).getAsLong(), ZENTExceptionValueInvalidType);
}

TEST_F(ZENTValueTest, ComparisonReadsTheOtherWithThisTag)
{
    // The left side is signed and reads the right side with the signed getter, which throws even
    // though both hold 1.
    EXPECT_ZENT_THROW((void)(ZENTValue(1) == ZENTValue(1u)), ZENTExceptionValueInvalidType);
    EXPECT_TRUE(ZENTValue(3u) == ZENTValue(3u));
    EXPECT_TRUE(ZENTValue(3u) != ZENTValue(4u));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(ZENTValue(nan) == ZENTValue(nan));
    EXPECT_TRUE(ZENTValue(true) == ZENTValue(true));

    // Read as signed, 4294967295 would be -1 and the comparison would turn round.
    EXPECT_TRUE(ZENTValue(4294967295u) > ZENTValue(1u)); // unsigned
    EXPECT_TRUE(ZENTValue(-1) < ZENTValue(1)); // signed
    EXPECT_TRUE(ZENTValue(ZENTValue::Kind6 {}, 0xFFFFFFFFu) > ZENTValue(ZENTValue::Kind6 {}, 0u));
    EXPECT_TRUE(ZENTValue(1.5f) < ZENTValue(2.5f));
    // Booleans can be tested for equality but have no order, so both < and > throw.
    EXPECT_ZENT_THROW((void)(ZENTValue(true) < ZENTValue(false)), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW((void)(ZENTValue(true) > ZENTValue(false)), ZENTExceptionValueInvalidType);
}

TEST_F(ZENTValueTest, ArithmeticKeepsThisTagAndWraps)
{
    // 4294967295 + 2 is 2^32 + 1, which leaves 1 in 32 bits.
    EXPECT_EQ((ZENTValue(4294967295u) + ZENTValue(2u)).getUnsignedLong(), 1u);
    // Signed overflow is undefined for plain int addition, so the wrap to the smallest value has
    // to be produced deliberately.
    EXPECT_EQ((ZENTValue(2147483647) + ZENTValue(1)).getLong(), -2147483647 - 1);
    EXPECT_EQ((ZENTValue(1u) - ZENTValue(2u)).getUnsignedLong(), 4294967295u);
    EXPECT_EQ((ZENTValue(1.5) - ZENTValue(0.25)).getDouble(), 1.25);
    EXPECT_ZENT_THROW(ZENTValue(1) + ZENTValue(1.0), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(ZENTValue(true) + ZENTValue(true), ZENTExceptionValueInvalidType);

    EXPECT_EQ((ZENTValue(3u) * -1).getUnsignedLong(), 4294967293u);
    // The factor -1 is sign-extended to 64 bits, so the product is 2^64 - 3. Widening it as an
    // unsigned 32-bit number would give 12884901885 instead.
    EXPECT_EQ((ZENTValue(std::uint64_t(3)) * -1).getUnsignedInt64(), std::numeric_limits<std::uint64_t>::max() - 2);
    EXPECT_EQ((ZENTValue(-4) * 3).getLong(), -12);
    EXPECT_EQ((ZENTValue(1.5f) * 2).getFloat(), 3.0f);
    // Multiplication reports an unsuitable tag with its own exception, whereas adding two booleans
    // above ends in the invalid-type one.
    EXPECT_ZENT_THROW(ZENTValue(true) * 2, ZENTExceptionValueMultiplyFailUnsupportedType);
    EXPECT_ZENT_THROW(ZENTValue(ZENTValue::Kind6 {}, 1u) * 2, ZENTExceptionValueMultiplyFailUnsupportedType);
}

TEST_F(ZENTValueTest, Division)
{
    // The divisor -1 is converted to the unsigned type first and becomes its largest value, so 100
    // divided by it is 0.
    EXPECT_EQ((ZENTValue(std::uint64_t(100)) / -1).getUnsignedInt64(), 0u);
    EXPECT_EQ((ZENTValue(100u) / -1).getUnsignedLong(), 0u);
    EXPECT_EQ((ZENTValue(-7) / 2).getLong(), -3);
    // The true quotient, 2147483648, does not fit in 32 bits and wraps back to the smallest value.
    // A bare int division here is undefined and traps on x86.
    EXPECT_EQ((ZENTValue(-2147483647 - 1) / -1).getLong(), -2147483647 - 1);
    EXPECT_EQ((ZENTValue(7.0) / 2).getDouble(), 3.5);
    EXPECT_EQ((ZENTValue(9) / ZENTValue(2)).getLong(), 4);
    EXPECT_EQ((ZENTValue(std::uint64_t(9)) / ZENTValue(std::uint64_t(2))).getUnsignedInt64(), 4u);
    EXPECT_ZENT_THROW(ZENTValue(9) / ZENTValue(2u), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(ZENTValue(false) / 2, ZENTExceptionValueDivideFailUnsupportedType);
    EXPECT_ZENT_THROW(ZENTValue(false) / ZENTValue(true), ZENTExceptionValueDivideFailUnsupportedType);
    // An integer division by zero is refused rather than trapping.
    EXPECT_ZENT_THROW(ZENTValue(9) / 0, ZENTExceptionValueDivideFailUnsupportedType);
    EXPECT_ZENT_THROW(ZENTValue(9u) / ZENTValue(0u), ZENTExceptionValueDivideFailUnsupportedType);
    // Floating-point division by zero is not refused and gives infinity.
    EXPECT_TRUE(std::isinf((ZENTValue(1.0) / 0).getDouble()));
}

TEST_F(ZENTValueTest, InterpolationPerTag)
{
    const ZENTValue x(5);
    EXPECT_EQ(x.interpolate(0, 10, ZENTValue(0), ZENTValue(100)).getLong(), 50);
    // The difference is multiplied before it is divided: (5 - 10) * 5 = -25, then -25 / 10 is cut
    // to -2, and 10 - 2 = 8.
    EXPECT_EQ(x.interpolate(0, 10, ZENTValue(10), ZENTValue(5)).getLong(), 8);
    const ZENTValue unsignedResult = x.interpolate(0, 10, ZENTValue(10u), ZENTValue(5u));
    EXPECT_EQ(unsignedResult.getType(), ZENTValue::typeUnsigned);
    // The same steps in unsigned arithmetic wrap for a falling line: -25 becomes 4294967271,
    // divided by 10 that is 429496727, and adding the start 10 gives 429496737.
    EXPECT_EQ(unsignedResult.getUnsignedLong(), 429496737u);
    EXPECT_DOUBLE_EQ(x.interpolate(0, 10, ZENTValue(10.0), ZENTValue(5.0)).getDouble(), 7.5);
    // A line of zero width gives its start for integer values.
    EXPECT_EQ(x.interpolate(3, 3, ZENTValue(10), ZENTValue(5)).getLong(), 10);

    EXPECT_ZENT_THROW(x.interpolate(0, 10, ZENTValue(1), ZENTValue(2u)), ZENTExceptionValueInvalidType);
    // The position must be a signed integer, whatever tag the end values have.
    EXPECT_ZENT_THROW(ZENTValue(5u).interpolate(0, 10, ZENTValue(1), ZENTValue(2)), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(
        x.interpolate(0, 10, ZENTValue(1.0f), ZENTValue(2.0f)), ZENTExceptionValueUnsupportedLinearInterpolant);
}

TEST_F(ZENTValueTest, FindPositionClampsToTheRange)
{
    // Unclamped, 150 on the range 0 to 100 would land at 15; the result stops at the end position
    // 10.
    EXPECT_EQ(ZENTValue(150).findPosition(ZENTValue(0), ZENTValue(100), 0, 10), 10);
    EXPECT_EQ(ZENTValue(50).findPosition(ZENTValue(0), ZENTValue(100), 0, 10), 5);
    EXPECT_EQ(ZENTValue(-50).findPosition(ZENTValue(0), ZENTValue(100), 0, 10), 0);
    // A range of zero width gives the start position, even for 7, which lies above it. This also
    // avoids dividing by zero.
    EXPECT_EQ(ZENTValue(7).findPosition(ZENTValue(3), ZENTValue(3), 2, 10), 2);
    EXPECT_EQ(ZENTValue(30u).findPosition(ZENTValue(20u), ZENTValue(40u), 0, 100), 50);
    EXPECT_EQ(ZENTValue(0.75).findPosition(ZENTValue(0.0), ZENTValue(1.0), 0, 100), 75);
    EXPECT_EQ(ZENTValue(0.5).findPosition(ZENTValue(1.0), ZENTValue(1.0), 4, 100), 4);
    // With the range given as true to false, both values land on the end position, even true,
    // which equals the first bound. In the normal order below, false gives the start and true the
    // end.
    for (bool v : { false, true }) {
        EXPECT_EQ(ZENTValue(v).findPosition(ZENTValue(true), ZENTValue(false), 3, 9), 9);
    }
    EXPECT_EQ(ZENTValue(false).findPosition(ZENTValue(false), ZENTValue(true), 3, 9), 3);
    EXPECT_EQ(ZENTValue(true).findPosition(ZENTValue(false), ZENTValue(true), 3, 9), 9);

    EXPECT_ZENT_THROW(ZENTValue(1).findPosition(ZENTValue(0), ZENTValue(1u), 0, 1), ZENTExceptionValueInvalidType);
    // Float is refused here as in interpolate, although double is supported by both.
    EXPECT_ZENT_THROW(ZENTValue(1.0f).findPosition(ZENTValue(0.0f), ZENTValue(1.0f), 0, 1),
        ZENTExceptionValueUnsupportedLinearInterpolant);
}

} // namespace
