/*
 * Moves single setting values between the settings model and the raw bytes of directory elements,
 * and generates the accessor pairs that do so. The put functions copy a value into an element and
 * the At functions copy one out, in the byte order of the host, with no swapping here. In the
 * macros a getter fetches a setting through a call such as numberOf or wordOf and puts it, while a
 * setter takes the element apart and hands it to the matching apply call. The helpers keep no
 * state, so accessors may use them in any order.
 */
#pragma once

// The unit codes and the element coding that the settings directory's
// accessors share: an accessor's element is 16 bits for SHORT, 32 bits for
// LONG, SLONG and FLOAT and one byte for ASCII, copied byte by byte so
// that no element pointer needs any alignment.

#include <cstdint>
#include <cstring>

namespace ZENTVQSettingsIFDCoding {

// Units of the settings model.
constexpr std::int32_t asStored = -1;
// ZENT_WORD_ROW compares its unit with this code to choose the path that does no arithmetic.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitHz = 2;
constexpr std::int32_t unitMHz = 4;
constexpr std::int32_t unitSeconds = 5;
constexpr std::int32_t unitPoints = 6;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitMetresPerSecond = 9;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitDecibelsPerMillimetre = 11;
// ZENT_FIXED_POINT_ROW fetches the number in this unit and divides it by 65536, so 98304 becomes
// 1.5.
constexpr std::int32_t unitFixedPoint = 17;
constexpr std::int32_t unitRatio = 18;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitGateThreshold = 21;
constexpr std::int32_t unitRadians = 22;
constexpr std::int32_t unitClicks = 24;
constexpr std::int32_t unitElementRatio = 32;
constexpr std::int32_t unitAperture = 33;
constexpr std::int32_t unitElements = 34;
constexpr std::int32_t unitGridIndex = 44;

// Writes four bytes, so the element behind the pointer must have room for a full 32-bit word.
inline void putWord(void* value, std::uint32_t word)
{
    std::memcpy(value, &word, sizeof word);
}
// Writes the same four bytes as putWord would for the same bit pattern: -1 fills the element with
// 0xFF bytes.
inline void putSigned(void* value, std::int32_t word)
{
    std::memcpy(value, &word, sizeof word);
}
// Writes two bytes only and leaves whatever follows them untouched, so a 32-bit element needs
// putWord instead.
inline void putShort(void* value, std::uint16_t word)
{
    std::memcpy(value, &word, sizeof word);
}
inline void putFloat(void* value, float number)
{
    std::memcpy(value, &number, sizeof number);
}
// Reads four bytes whatever the element is, so it must not be pointed at a lone 16-bit or one-byte
// element.
inline std::uint32_t wordAt(const void* value)
{
    std::uint32_t word = 0;
    std::memcpy(&word, value, sizeof word);
    return word;
}
inline std::int32_t signedAt(const void* value)
{
    std::int32_t word = 0;
    std::memcpy(&word, value, sizeof word);
    return word;
}
// Copies the bit pattern without checking it, so a NaN or an infinity in the element reaches the
// caller as it is.
inline float floatAt(const void* value)
{
    float number = 0;
    std::memcpy(&number, value, sizeof number);
    return number;
}
// The 32 bits of a single-precision float, for LONG elements that carry one.
inline std::uint32_t floatBits(float number)
{
    // Copying the bytes keeps the bit pattern, where a cast would convert the number: 1.0 gives
    // 0x3F800000, not 1.
    std::uint32_t word = 0;
    std::memcpy(&word, &number, sizeof word);
    return word;
}
// Inverse of floatBits: 0x3F800000 gives 1.0 again.
inline float floatOfBits(std::uint32_t word)
{
    float number = 0;
    std::memcpy(&number, &word, sizeof number);
    return number;
}

// Truncation toward zero into a 32-bit word; NaN and values beyond the
// range give 0 or the nearest end rather than undefined behaviour.
inline std::int32_t truncated(double value)
{
    // NaN is the one value that differs from itself. It has to be caught first, because both range
    // comparisons below are false for it and it would fall through to the cast.
    if (!(value == value)) {
        return 0;
    }
    // A double holds this limit exactly. Comparing with >= loses nothing, since 2147483647.5 would
    // truncate to the same end value.
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    // Only values inside the range arrive here, so the cast is defined: 2.9 gives 2 and -2.9 gives
    // -2.
    return static_cast<std::int32_t>(value);
}

} // namespace ZENTVQSettingsIFDCoding

// Accessor pairs of the usual kinds, for the sources of
// ZENTVQSettingsIFDInterface (which use the namespace above): a float in a
// unit, a word (plain: as stored), a 0/1 flag, a 16.16 fixed-point value
// written as a float, and a constant that reading ignores.
#define ZENT_FLOAT_ROW(Name, Index, Unit)                                                                              \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t, void* value)                                             \
    {                                                                                                                  \
        putFloat(value, static_cast<float>(numberOf(Index, Unit)));                                                    \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t, const void* value)                                       \
    {                                                                                                                  \
        applyNumber(Index, Unit, floatAt(value));                                                                      \
    }
// A plain word goes through wordOf so that its 32 bits survive; by way of truncated, 0xFFFFFFFF as
// a number would be clamped to 0x7FFFFFFF. In other units the number is cut to a signed word
// first, so -1.5 is written as 0xFFFFFFFF. The element index is ignored, as in the other rows, so
// a row suits a tag with a single element.
#define ZENT_WORD_ROW(Name, Index, Unit)                                                                               \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t, void* value)                                             \
    {                                                                                                                  \
        putWord(                                                                                                       \
            value, Unit == unitPlain ? wordOf(Index) : static_cast<std::uint32_t>(truncated(numberOf(Index, Unit))));  \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t, const void* value)                                       \
    {                                                                                                                  \
        applyWord(Index, Unit, wordAt(value));                                                                         \
    }
// The getter writes exactly 1 or 0, while the setter takes any nonzero word as true, so a 5 in the
// element sets the flag.
#define ZENT_FLAG_ROW(Name, Index)                                                                                     \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t, void* value)                                             \
    {                                                                                                                  \
        putWord(value, flagOf(Index) ? 1u : 0u);                                                                       \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t, const void* value)                                       \
    {                                                                                                                  \
        applyFlag(Index, wordAt(value) != 0);                                                                          \
    }
// Only the getter scales. The setter passes the float on as it was read, which leaves the
// conversion to applyFixedPoint.
#define ZENT_FIXED_POINT_ROW(Name, Index)                                                                              \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t, void* value)                                             \
    {                                                                                                                  \
        putFloat(value, static_cast<float>(numberOf(Index, unitFixedPoint) / 65536.0));                                \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t, const void* value)                                       \
    {                                                                                                                  \
        applyFixedPoint(Index, floatAt(value));                                                                        \
    }
// Rows whose value is a constant or none, and which reading ignores.
#define ZENT_CONSTANT_ROW(Name, Put, Constant)                                                                         \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t, void* value)                                             \
    {                                                                                                                  \
        Put(value, Constant);                                                                                          \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t, const void*) { }
