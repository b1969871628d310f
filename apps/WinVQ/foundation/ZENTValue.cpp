/*
 * Stores one number or bool as raw bytes beside a type tag, and lets the tag choose how each
 * operation reads them. Writes go through the typed setters into store(), which sets payload and
 * tag together; the typed getters check the tag before load() copies the bytes out. Operators
 * switch on the left value's tag and read the right one with the matching getter, so a mixed pair
 * ends in an exception and not in a silent conversion. Results are returned as new values, leaving
 * the operands unchanged.
 */
#include "ZENTValue.h"

#include "ZENTException.h"
#include "ZENTIntegerArithmetic.h"

#include <cstring>

namespace A = ZENTIntegerArithmetic;

namespace {

// Being noreturn lets methods with a result end their default case here without a return
// statement.
[[noreturn]] void throwInvalidType()
{
    throw new ZENTExceptionValueInvalidType;
}

} // namespace

// Copying the bytes avoids reading the buffer through a pointer of another type. The tag is not
// checked here, so the caller must have done so, and T must fit in the 8-byte payload.
template <typename T> T ZENTValue::load() const
{
    T value;
    std::memcpy(&value, m_payload, sizeof(T));
    return value;
}

template <typename T> void ZENTValue::store(T value, std::uint32_t type)
{
    // The whole payload is cleared first, so that a 4-byte or 1-byte value leaves no bytes of an
    // earlier 8-byte one behind it.
    std::memset(m_payload, 0, sizeof m_payload);
    std::memcpy(m_payload, &value, sizeof(T));
    m_type = type;
}

ZENTValue::ZENTValue(std::uint32_t value)
{
    setUnsigned(value);
}

ZENTValue::ZENTValue(std::uint64_t value)
{
    setUnsignedInt64(value);
}

ZENTValue::ZENTValue(std::int32_t value)
{
    setLong(value);
}

ZENTValue::ZENTValue(float value)
{
    setFloat(value);
}

ZENTValue::ZENTValue(double value)
{
    setDouble(value);
}

ZENTValue::ZENTValue(bool value)
{
    setBool(value);
}

// The empty Kind6 argument only picks this overload; a bare std::uint32_t would select the
// constructor for typeUnsigned.
ZENTValue::ZENTValue(Kind6, std::uint32_t value)
{
    setKind6Value(value);
}

ZENTValue::ZENTValue(const ZENTValue& other)
{
    *this = other;
}

ZENTValue& ZENTValue::operator=(const ZENTValue& other)
{
    // Self-assignment works because the getter returns the number by value before the setter
    // clears the payload. An unknown tag throws before anything is written, so the target keeps
    // its old value.
    switch (other.m_type) {
    case typeUnsigned:
        setUnsigned(other.getUnsignedLong());
        break;
    case typeUnsignedInt64:
        setUnsignedInt64(other.getUnsignedInt64());
        break;
    case typeLong:
        setLong(other.getLong());
        break;
    case typeFloat:
        setFloat(other.getFloat());
        break;
    case typeDouble:
        setDouble(other.getDouble());
        break;
    case typeBool:
        setBool(other.getBool());
        break;
    case typeKind6:
        setKind6Value(other.getKind6Value());
        break;
    default:
        throw new ZENTExceptionValueSetFailUnsupportedType;
    }
    return *this;
}

void ZENTValue::setUnsigned(std::uint32_t value)
{
    store(value, typeUnsigned);
}

void ZENTValue::setUnsignedInt64(std::uint64_t value)
{
    store(value, typeUnsignedInt64);
}

void ZENTValue::setLong(std::int32_t value)
{
    store(value, typeLong);
}

void ZENTValue::setFloat(float value)
{
    store(value, typeFloat);
}

void ZENTValue::setDouble(double value)
{
    store(value, typeDouble);
}

void ZENTValue::setBool(bool value)
{
    // One byte of 0 or 1 is stored, and getBool() reads back the same single byte, so the payload
    // does not depend on the size of bool.
    store(static_cast<unsigned char>(value ? 1 : 0), typeBool);
}

void ZENTValue::setKind6Value(std::uint32_t value)
{
    store(value, typeKind6);
}

std::uint32_t ZENTValue::getUnsignedLong() const
{
    if (m_type != typeUnsigned) {
        throwInvalidType();
    }
    return load<std::uint32_t>();
}

std::uint64_t ZENTValue::getUnsignedInt64() const
{
    if (m_type != typeUnsignedInt64) {
        throwInvalidType();
    }
    return load<std::uint64_t>();
}

std::int32_t ZENTValue::getLong() const
{
    if (m_type != typeLong) {
        throwInvalidType();
    }
    return load<std::int32_t>();
}

float ZENTValue::getFloat() const
{
    if (m_type != typeFloat) {
        throwInvalidType();
    }
    return load<float>();
}

double ZENTValue::getDouble() const
{
    if (m_type != typeDouble) {
        throwInvalidType();
    }
    return load<double>();
}

bool ZENTValue::getBool() const
{
    if (m_type != typeBool) {
        throwInvalidType();
    }
    return load<unsigned char>() != 0;
}

std::uint32_t ZENTValue::getKind6Value() const
{
    if (m_type != typeKind6) {
        throwInvalidType();
    }
    return load<std::uint32_t>();
}

std::int32_t ZENTValue::getAsLong() const
{
    switch (m_type) {
    case typeUnsigned:
        // The 32 bits are kept and read as signed, so 4294967295 becomes -1.
        return std::int32_t(getUnsignedLong());
    case typeUnsignedInt64:
        // Only the low 32 bits survive: 4294967301, which is 2^32 + 5, becomes 5.
        return std::int32_t(std::uint32_t(getUnsignedInt64()));
    case typeLong:
        return getLong();
    case typeFloat:
        return A::truncate(getFloat());
    case typeDouble:
        return A::truncate(getDouble());
    default:
        // Bools and the second unsigned kind end here, since they do not count as numbers for this
        // conversion.
        throwInvalidType();
    }
}

ZENTString ZENTValue::toString() const
{
    ZENTString text;
    switch (m_type) {
    case typeUnsigned:
        text.format(u"%lu", getUnsignedLong());
        break;
    case typeUnsignedInt64:
        // Going through double keeps whole numbers exact up to 2^53; above that, the digits may be
        // those of a nearby number.
        text.format(u"%.0f", double(getUnsignedInt64()));
        break;
    case typeLong:
        text.format(u"%ld", getLong());
        break;
    case typeFloat:
        text.format(u"%.01f", double(getFloat()));
        break;
    case typeDouble:
        text.format(u"%.01f", getDouble());
        break;
    case typeBool:
        text = getBool() ? "true" : "false";
        break;
    case typeKind6:
        text.format(u"%lu", getKind6Value());
        break;
    default:
        throw new ZENTExceptionValueStringConversionFailUnsupportedType;
    }
    return text;
}

bool ZENTValue::operator==(const ZENTValue& other) const
{
    // Values with different known tags do not compare as unequal: the other value's getter throws.
    // Code that may hold mixed types must compare getType() first.
    switch (m_type) {
    case typeUnsigned:
        return getUnsignedLong() == other.getUnsignedLong();
    case typeUnsignedInt64:
        return getUnsignedInt64() == other.getUnsignedInt64();
    case typeLong:
        return getLong() == other.getLong();
    case typeFloat:
        return getFloat() == other.getFloat();
    case typeDouble:
        return getDouble() == other.getDouble();
    case typeBool:
        return getBool() == other.getBool();
    case typeKind6:
        return getKind6Value() == other.getKind6Value();
    default:
        return false;
    }
}

bool ZENTValue::operator<(const ZENTValue& other) const
{
    // Bools can be tested for equality but have no order, so they reach the default case and
    // throw. A NaN compares false here and in operator>, so neither result being true does not
    // prove two floating values equal.
    switch (m_type) {
    case typeUnsigned:
        return getUnsignedLong() < other.getUnsignedLong();
    case typeUnsignedInt64:
        return getUnsignedInt64() < other.getUnsignedInt64();
    case typeLong:
        return getLong() < other.getLong();
    case typeFloat:
        return getFloat() < other.getFloat();
    case typeDouble:
        return getDouble() < other.getDouble();
    case typeKind6:
        return getKind6Value() < other.getKind6Value();
    default:
        throwInvalidType();
    }
}

bool ZENTValue::operator>(const ZENTValue& other) const
{
    switch (m_type) {
    case typeUnsigned:
        return getUnsignedLong() > other.getUnsignedLong();
    case typeUnsignedInt64:
        return getUnsignedInt64() > other.getUnsignedInt64();
    case typeLong:
        return getLong() > other.getLong();
    case typeFloat:
        return getFloat() > other.getFloat();
    case typeDouble:
        return getDouble() > other.getDouble();
    case typeKind6:
        return getKind6Value() > other.getKind6Value();
    default:
        throwInvalidType();
    }
}

ZENTValue ZENTValue::operator+(const ZENTValue& other) const
{
    switch (m_type) {
    case typeUnsigned:
        // The sum wraps modulo 2^32: 4294967295 + 1 gives 0.
        return ZENTValue(std::uint32_t(getUnsignedLong() + other.getUnsignedLong()));
    case typeUnsignedInt64:
        return ZENTValue(std::uint64_t(getUnsignedInt64() + other.getUnsignedInt64()));
    case typeLong:
        return ZENTValue(A::add(getLong(), other.getLong()));
    case typeFloat:
        return ZENTValue(getFloat() + other.getFloat());
    case typeDouble:
        return ZENTValue(getDouble() + other.getDouble());
    default:
        throwInvalidType();
    }
}

ZENTValue ZENTValue::operator-(const ZENTValue& other) const
{
    switch (m_type) {
    case typeUnsigned:
        // A difference below zero wraps as well: 2 - 5 gives 4294967293.
        return ZENTValue(std::uint32_t(getUnsignedLong() - other.getUnsignedLong()));
    case typeUnsignedInt64:
        return ZENTValue(std::uint64_t(getUnsignedInt64() - other.getUnsignedInt64()));
    case typeLong:
        return ZENTValue(A::subtract(getLong(), other.getLong()));
    case typeFloat:
        return ZENTValue(getFloat() - other.getFloat());
    case typeDouble:
        return ZENTValue(getDouble() - other.getDouble());
    default:
        throwInvalidType();
    }
}

ZENTValue ZENTValue::operator*(int factor) const
{
    switch (m_type) {
    case typeUnsigned:
        return ZENTValue(std::uint32_t(getUnsignedLong() * std::uint32_t(factor)));
    case typeUnsignedInt64:
        // The factor is widened as a signed number before it becomes unsigned, so -1 turns into 64
        // one bits and the product is the right one modulo 2^64. A direct step from 32 unsigned
        // bits would multiply by 4294967295 instead.
        return ZENTValue(std::uint64_t(getUnsignedInt64() * std::uint64_t(std::int64_t(factor))));
    case typeLong:
        return ZENTValue(A::multiply(getLong(), factor));
    case typeFloat:
        return ZENTValue(getFloat() * float(factor));
    case typeDouble:
        return ZENTValue(getDouble() * double(factor));
    default:
        throw new ZENTExceptionValueMultiplyFailUnsupportedType;
    }
}

ZENTValue ZENTValue::operator/(int divisor) const
{
    // Only the integer tags need the zero test, because an integer division by zero is undefined.
    // Float and double follow the usual floating-point rules and give an infinity or NaN.
    const bool integer = m_type == typeUnsigned || m_type == typeUnsignedInt64 || m_type == typeLong;
    if (integer && divisor == 0) {
        throw new ZENTExceptionValueDivideFailUnsupportedType;
    }
    switch (m_type) {
    case typeUnsigned:
        return ZENTValue(std::uint32_t(getUnsignedLong() / std::uint32_t(divisor)));
    case typeUnsignedInt64:
        return ZENTValue(std::uint64_t(getUnsignedInt64() / std::uint64_t(std::int64_t(divisor))));
    case typeLong:
        return ZENTValue(A::divide(getLong(), divisor));
    case typeFloat:
        return ZENTValue(getFloat() / float(divisor));
    case typeDouble:
        return ZENTValue(getDouble() / double(divisor));
    default:
        throw new ZENTExceptionValueDivideFailUnsupportedType;
    }
}

ZENTValue ZENTValue::operator/(const ZENTValue& divisor) const
{
    switch (m_type) {
    case typeUnsigned:
        // The detour through int loses nothing: the overload casts it back, so 3000000000 returns
        // as the same 32 bits. The zero test is also left to that overload.
        return *this / int(divisor.getUnsignedLong());
    case typeUnsignedInt64: {
        // A 64-bit divisor would be cut to 32 bits by the int overload, so this case divides by
        // itself and needs its own zero test.
        const std::uint64_t d = divisor.getUnsignedInt64();
        if (d == 0) {
            throw new ZENTExceptionValueDivideFailUnsupportedType;
        }
        return ZENTValue(std::uint64_t(getUnsignedInt64() / d));
    }
    case typeLong:
        return *this / divisor.getLong();
    case typeFloat:
        return ZENTValue(getFloat() / divisor.getFloat());
    case typeDouble:
        return ZENTValue(getDouble() / divisor.getDouble());
    default:
        throw new ZENTExceptionValueDivideFailUnsupportedType;
    }
}

ZENTValue ZENTValue::interpolate(int x0, int x1, const ZENTValue& y0, const ZENTValue& y1) const
{
    // The position must be a typeLong value, while the two line ends may have another type as long
    // as they share it.
    if (y0.m_type != y1.m_type || m_type != typeLong) {
        throwInvalidType();
    }
    const std::int32_t x = getLong();
    switch (y0.m_type) {
    case typeLong: {
        if (x1 == x0) {
            return y0;
        }
        // Multiplying before dividing keeps the fraction. For x = 5 between 0 and 10 and y from
        // 100 to 200, 5 * 100 = 500, then 500 / 10 = 50, and the result is 150; dividing first
        // would give 5 / 10 = 0 and lose the step. The product must fit in 32 bits for the result
        // to lie on the line.
        const std::int32_t product = A::multiply(A::subtract(x, x0), A::subtract(y1.getLong(), y0.getLong()));
        return ZENTValue(A::add(y0.getLong(), A::divide(product, A::subtract(x1, x0))));
    }
    case typeUnsigned: {
        if (x1 == x0) {
            return y0;
        }
        const std::uint32_t a = y0.getUnsignedLong();
        const std::uint32_t b = y1.getUnsignedLong();
        const std::uint32_t product = (std::uint32_t(x) - std::uint32_t(x0)) * (b - a);
        return ZENTValue(std::uint32_t(a + product / (std::uint32_t(x1) - std::uint32_t(x0))));
    }
    case typeDouble: {
        const double a = y0.getDouble();
        const double b = y1.getDouble();
        // The positions are widened to 64 bits before subtracting, so ends far apart, such as
        // -2000000000 and 2000000000, do not overflow int.
        return ZENTValue(a + (b - a) * double(x - std::int64_t(x0)) / double(std::int64_t(x1) - x0));
    }
    default:
        throw new ZENTExceptionValueUnsupportedLinearInterpolant;
    }
}

// The inverse of interpolate(): here the value is known and the position is sought. All three
// values must share one tag.
std::int32_t ZENTValue::findPosition(const ZENTValue& y0, const ZENTValue& y1, int x0, int x1) const
{
    if (m_type != y0.m_type || m_type != y1.m_type) {
        throwInvalidType();
    }
    // This stays the answer when y0 equals y1, where the line is flat and a division would be by
    // zero.
    std::int32_t result = x0;
    switch (m_type) {
    case typeLong:
    case typeUnsigned: {
        // Both tags: 32-bit products and a signed division.
        const std::uint32_t v = std::uint32_t(load<std::int32_t>());
        // load() is used because getLong() would throw for typeUnsigned, and both tags share this
        // case.
        const std::uint32_t a = std::uint32_t(y0.load<std::int32_t>());
        const std::uint32_t b = std::uint32_t(y1.load<std::int32_t>());
        if (a != b) {
            // With v = 150, y from 100 to 200 and x from 0 to 10, 10 * 50 = 500 and 500 / 100 = 5.
            // Reading the differences as signed makes falling lines work too: for y from 200 to
            // 100 it is -500 / -100, again 5.
            const std::int32_t product = A::multiply(A::subtract(x1, x0), std::int32_t(v - a));
            result = A::add(x0, A::divide(product, std::int32_t(b - a)));
        }
        break;
    }
    case typeDouble: {
        const double v = getDouble();
        const double a = y0.getDouble();
        const double b = y1.getDouble();
        if (b - a != 0.0) {
            // The fraction is cut only after the whole division, so the offset from x0 is rounded
            // toward zero once.
            result = A::add(x0, A::truncate(((v - a) * double(std::int64_t(x1) - x0)) / (b - a)));
        }
        break;
    }
    case typeBool: {
        const bool a = y0.getBool();
        const bool b = y1.getBool();
        // Since a and b differ, one of them is true and the denominator below is 1, never 0. With
        // y0 false and y1 true, a false value lands on x0 and a true one on x1.
        if (a != b) {
            const int numerator = (getBool() || a) ? 1 : 0;
            const int denominator = (b || a) ? 1 : 0;
            result = A::add(x0, A::divide(A::multiply(A::subtract(x1, x0), numerator), denominator));
        }
        break;
    }
    default:
        throw new ZENTExceptionValueUnsupportedLinearInterpolant;
    }
    // A value outside y0 to y1 is pulled to the nearer end: in the example above, 250 gives 15 and
    // is returned as 10. This relies on x0 <= x1; with the ends swapped, the two tests together
    // always return x1.
    if (result < x0) {
        result = x0;
    }
    if (result > x1) {
        result = x1;
    }
    return result;
}
