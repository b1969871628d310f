#pragma once

// A small tagged value: an 8-byte payload and a type tag. It is the value
// part of every setting, so it carries the arithmetic, comparison,
// interpolation and text form the settings, suggesters and views need, and
// turns every mix-up of types into an exception (thrown as a heap pointer).
//
//   tag  payload                    text form
//   0    unsigned 32-bit            "%lu"
//   1    unsigned 64-bit            "%.0f" of the value as a double
//   2    signed 32-bit (default)    "%ld"
//   3    float                      "%.01f"
//   4    double                     "%.01f"
//   5    bool (one byte)            "true" / "false"
//   6    unsigned 32-bit, second kind (references and packed values of the
//        settings)                  "%lu"
//
// Integer arithmetic wraps at its width. A plain record: no lock.

#include "ZENTString.h"

#include <cstdint>

class ZENTValue {
public:
    enum Type : std::uint32_t {
        typeUnsigned = 0,
        typeUnsignedInt64 = 1,
        typeLong = 2,
        typeFloat = 3,
        typeDouble = 4,
        typeBool = 5,
        typeKind6 = 6,
    };
    // Selects the constructor of the second unsigned kind.
    struct Kind6 { };

    // Inline: arrays of settings of tens of thousands of values are made
    // at once, and a call per element is most of their cost.
    ZENTValue() = default;
    ZENTValue(std::uint32_t value);
    ZENTValue(std::uint64_t value);
    ZENTValue(std::int32_t value);
    ZENTValue(float value);
    ZENTValue(double value);
    ZENTValue(bool value);
    ZENTValue(Kind6, std::uint32_t value);
    // Copies take the other's tag; an unknown tag throws
    // ZENTExceptionValueSetFailUnsupportedType.
    ZENTValue(const ZENTValue& other);
    ZENTValue& operator=(const ZENTValue& other);

    void setUnsigned(std::uint32_t value);
    void setUnsignedInt64(std::uint64_t value);
    void setLong(std::int32_t value);
    void setFloat(float value);
    void setDouble(double value);
    void setBool(bool value);
    void setKind6Value(std::uint32_t value);

    std::uint32_t getType() const { return m_type; }
    // Each getter reads one tag and throws ZENTExceptionValueInvalidType for
    // another.
    std::uint32_t getUnsignedLong() const;
    std::uint64_t getUnsignedInt64() const;
    std::int32_t getLong() const;
    float getFloat() const;
    double getDouble() const;
    bool getBool() const;
    std::uint32_t getKind6Value() const;

    explicit operator std::uint32_t() const { return getUnsignedLong(); }
    explicit operator std::uint64_t() const { return getUnsignedInt64(); }
    explicit operator std::int32_t() const { return getLong(); }
    explicit operator float() const { return getFloat(); }
    explicit operator double() const { return getDouble(); }
    explicit operator bool() const { return getBool(); }

    // A signed 32-bit number of any numeric tag (0-4); floats truncate
    // toward zero.
    std::int32_t getAsLong() const;
    ZENTString toString() const;

    // The other value is read with the getter of THIS value's tag.
    bool operator==(const ZENTValue& other) const;
    bool operator!=(const ZENTValue& other) const { return !(*this == other); }
    bool operator<(const ZENTValue& other) const;
    bool operator>(const ZENTValue& other) const;

    ZENTValue operator+(const ZENTValue& other) const;
    ZENTValue operator-(const ZENTValue& other) const;
    ZENTValue operator*(int factor) const;
    // An integer division by zero throws
    // ZENTExceptionValueDivideFailUnsupportedType.
    ZENTValue operator/(int divisor) const;
    ZENTValue operator/(const ZENTValue& divisor) const;

    // Called on the position x (tag 2): the value at x on the line through
    // (x0, y0) and (x1, y1), for tags 0, 2 and 4. With x1 equal to x0 an
    // integer line gives y0.
    ZENTValue interpolate(int x0, int x1, const ZENTValue& y0, const ZENTValue& y1) const;
    // Called on a value v: its position between x0 and x1 when y0 maps to x0
    // and y1 to x1, clamped to [x0, x1]; tags 0, 2, 4 and 5.
    std::int32_t findPosition(const ZENTValue& y0, const ZENTValue& y1, int x0, int x1) const;

protected:
    template <typename T> T load() const;
    template <typename T> void store(T value, std::uint32_t type);

    alignas(8) unsigned char m_payload[8] = {};
    std::uint32_t m_type = typeLong;
};
