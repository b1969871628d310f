// Numbers in value texts, as typed into a box or written in a macro line:
// a decimal number, then perhaps the unit's name with a decimal prefix. The
// number is kept as its decimal digits and a power of ten until the end, so
// that a prefix shifts it exactly (4.1kHz is 4100 Hz, never 4099) and an
// integer drops exactly the fraction written.

#include "ZENTString.h"
#include "ZENTVQSetting.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Written exponents beyond this are read as this: far past every type's
// range either way, and small enough to add prefixes to without overflow.
constexpr std::int64_t exponentLimit = 100000;

bool isTextBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A number as written: value = digits x 10^exponent.
struct DecimalNumber {
    bool negative = false;
    std::string digits; // significant digits, no leading zeros; empty for 0
    std::int64_t exponent = 0;
};

// Reads [sign] digits [. digits] [e [sign] digits] at `at` (at least one
// digit before or after the point); the position after it, or nothing.
std::optional<std::size_t> readDecimal(std::u16string_view text, std::size_t at, DecimalNumber& number)
{
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        number.negative = text[at] == u'-';
        ++at;
    }
    bool anyDigit = false;
    bool afterPoint = false;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!isDecimalDigit(c)) {
            break;
        }
        anyDigit = true;
        if (c != u'0' || !number.digits.empty()) {
            number.digits.push_back(char(c));
            if (afterPoint) {
                --number.exponent;
            }
        } else if (afterPoint) {
            --number.exponent;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    // An exponent counts only with a digit; otherwise the e is other text.
    std::size_t e = at;
    if (e < text.size() && (text[e] == u'e' || text[e] == u'E')) {
        ++e;
        bool negativeExponent = false;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-')) {
            negativeExponent = text[e] == u'-';
            ++e;
        }
        if (e < text.size() && isDecimalDigit(text[e])) {
            std::int64_t written = 0;
            for (; e < text.size() && isDecimalDigit(text[e]); ++e) {
                written = std::min(written * 10 + (text[e] - u'0'), exponentLimit);
            }
            number.exponent += negativeExponent ? -written : written;
            at = e;
        }
    }
    return at;
}

// The power of ten of a decimal prefix, or nothing for another character.
std::optional<std::int32_t> prefixPower(char16_t c)
{
    switch (c) {
    case u'G':
        return 9;
    case u'M':
        return 6;
    case u'k':
    case u'K':
        return 3;
    case u'c':
        return -2;
    case u'm':
        return -3;
    case u'u':
    case u'\u00B5': // micro sign
    case u'\u03BC': // Greek mu
        return -6;
    case u'n':
        return -9;
    default:
        return std::nullopt;
    }
}

bool isSameNameAnyCase(std::u16string_view a, std::u16string_view b)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// The units whose names take decimal prefixes (their letters in any case:
// which unit a text names is decided by comparing bases); the table's own
// names KHz, MHz and mm are such prefixed names.
bool takesPrefixes(std::u16string_view base)
{
    return isSameNameAnyCase(base, u"Hz") || isSameNameAnyCase(base, u"s") || isSameNameAnyCase(base, u"m")
        || isSameNameAnyCase(base, u"m/s");
}

// A unit name split into its decimal prefix and the unit it prefixes ("mm"
// is 10^-3 of "m", "m" itself is no prefix); a name of another unit is its
// own base.
struct PrefixedUnitName {
    std::int32_t power = 0;
    std::u16string_view base;
};

PrefixedUnitName splitUnitName(std::u16string_view name)
{
    if (name.size() >= 2) {
        if (const std::optional<std::int32_t> power = prefixPower(name[0]); power && takesPrefixes(name.substr(1))) {
            return { *power, name.substr(1) };
        }
    }
    return { 0, name };
}

// By how many powers of ten a number followed by `written` is larger in the
// unit named `own`: 3 for kHz in Hz, -3 for Hz in KHz, 0 for the unit's own
// name and for no name. Any other text is ignored (0) unless onlyOwnUnit
// asks for nothing then; with onlyOwnUnit the names are also taken without
// regard to the case of their letters ("khz", "DB"), prefixes as written.
std::optional<std::int64_t> unitShift(std::u16string_view written, std::u16string_view own, bool onlyOwnUnit)
{
    if (written.empty() || written == own || (onlyOwnUnit && isSameNameAnyCase(written, own))) {
        return 0;
    }
    const PrefixedUnitName unit = splitUnitName(own);
    const PrefixedUnitName text = splitUnitName(written);
    const bool sameBase = onlyOwnUnit ? isSameNameAnyCase(text.base, unit.base) : text.base == unit.base;
    if (!takesPrefixes(unit.base) || !sameBase) {
        return onlyOwnUnit ? std::nullopt : std::optional<std::int64_t>(0);
    }
    return std::int64_t(text.power) - unit.power;
}

// The number's integer part (its fraction dropped), saturating at the
// largest unsigned 64-bit number.
std::uint64_t integerMagnitude(const DecimalNumber& number)
{
    const std::int64_t integerDigits = std::int64_t(number.digits.size()) + number.exponent;
    if (number.digits.empty() || integerDigits <= 0) {
        return 0;
    }
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    if (integerDigits > 20) {
        return largest;
    }
    std::uint64_t magnitude = 0;
    for (std::int64_t i = 0; i < integerDigits; ++i) {
        const std::uint64_t digit = std::size_t(i) < number.digits.size() ? std::uint64_t(number.digits[i] - '0') : 0;
        if (magnitude > (largest - digit) / 10) {
            return largest;
        }
        magnitude = magnitude * 10 + digit;
    }
    return magnitude;
}

// The integer part limited to [lowest, highest].
template <typename T> T limitedInteger(const DecimalNumber& number)
{
    const std::uint64_t magnitude = integerMagnitude(number);
    if (number.negative) {
        const std::uint64_t lowestMagnitude = std::uint64_t(0) - std::uint64_t(std::numeric_limits<T>::min());
        return magnitude >= lowestMagnitude ? std::numeric_limits<T>::min() : T(-std::int64_t(magnitude));
    }
    return magnitude >= std::uint64_t(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max() : T(magnitude);
}

// The nearest floating-point number; beyond the type's range its largest
// finite number, below its smallest 0, both with the number's sign.
template <typename T> T limitedFloating(const DecimalNumber& number)
{
    T magnitude = 0;
    if (!number.digits.empty()) {
        const std::string text = number.digits + "e" + std::to_string(number.exponent);
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
        if (error == std::errc::result_out_of_range) {
            const bool tooLarge = number.exponent + std::int64_t(number.digits.size()) > 0;
            magnitude = tooLarge ? std::numeric_limits<T>::max() : T(0);
        }
    }
    return number.negative ? -magnitude : magnitude;
}

} // namespace

namespace {

std::optional<ZENTValue> readNumberInUnit(
    const ZENTString& text, std::int32_t unit, std::uint32_t type, bool onlyOwnUnit)
{
    const std::u16string_view units(text.getWideString(), text.getLength());
    std::size_t at = 0;
    while (at < units.size() && isTextBlank(units[at])) {
        ++at;
    }
    DecimalNumber number;
    const std::optional<std::size_t> end = readDecimal(units, at, number);
    if (!end) {
        return std::nullopt;
    }
    std::size_t first = *end;
    while (first < units.size() && isTextBlank(units[first])) {
        ++first;
    }
    std::size_t last = units.size();
    while (last > first && isTextBlank(units[last - 1])) {
        --last;
    }
    const ZENTString ownName = ZENTVQSetting::getUnitName(unit);
    const std::optional<std::int64_t> shift = unitShift(units.substr(first, last - first),
        std::u16string_view(ownName.getWideString(), ownName.getLength()), onlyOwnUnit);
    if (!shift) {
        return std::nullopt;
    }
    number.exponent += *shift;
    switch (type) {
    case ZENTValue::typeUnsigned:
        return ZENTValue(number.negative ? std::uint32_t(0) : limitedInteger<std::uint32_t>(number));
    case ZENTValue::typeUnsignedInt64:
        return ZENTValue(number.negative ? std::uint64_t(0) : integerMagnitude(number));
    case ZENTValue::typeLong:
        return ZENTValue(limitedInteger<std::int32_t>(number));
    case ZENTValue::typeFloat:
        return ZENTValue(limitedFloating<float>(number));
    case ZENTValue::typeDouble:
        return ZENTValue(limitedFloating<double>(number));
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<ZENTValue> ZENTVQSetting::readNumber(const ZENTString& text, std::int32_t unit, std::uint32_t type)
{
    return readNumberInUnit(text, unit, type, false);
}

std::optional<ZENTValue> ZENTVQSetting::readEntry(const ZENTString& text, std::int32_t unit, std::uint32_t type)
{
    return readNumberInUnit(text, unit, type, true);
}
