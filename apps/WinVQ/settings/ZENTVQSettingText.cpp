// The text form of setting values, both ways. Numbers are written with the
// program's formatter and read here, always in the C locale, the way the
// original platform's wide scanf read them: leading blanks are skipped, one
// number is read, and whatever follows (a unit name) is ignored.

#include "ZENTString.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace {

[[noreturn]] void throwBadString()
{
    throw new ZENTExceptionVQSettingSetFromStringFailBadString;
}

// The text from its first non-blank unit to its end, as 8-bit characters; a
// unit beyond ASCII ends it (no number contains one).
std::string numberText(const ZENTString& text)
{
    const char16_t* units = text.getWideString();
    std::uint32_t i = 0;
    while (units[i] == u' ' || (units[i] >= u'\t' && units[i] <= u'\r')) {
        ++i;
    }
    std::string result;
    for (; units[i] != 0 && units[i] < 0x80; ++i) {
        result.push_back(char(units[i]));
    }
    return result;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An optional sign followed by at least one digit of the base; false when
// nothing reads or the magnitude exceeds limit.
bool readInteger(const std::string& text, int base, std::uint64_t limit, bool& negative, std::uint64_t& magnitude)
{
    std::size_t at = 0;
    negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (base == 16 && at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')
        && isHexDigit(text[at + 2])) {
        at += 2;
    }
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    if (begin == end || *begin == '+' || *begin == '-') {
        return false;
    }
    const auto [stop, error] = std::from_chars(begin, end, magnitude, base);
    return stop != begin && error == std::errc() && magnitude <= limit;
}

std::uint64_t readUnsigned(const ZENTString& text, int base, std::uint64_t limit)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    // An unsigned number below zero is beyond its type's range.
    if (!readInteger(numberText(text), base, limit, negative, magnitude) || (negative && magnitude != 0)) {
        throwBadString();
    }
    return magnitude;
}

std::int32_t readSigned32(const ZENTString& text)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!readInteger(numberText(text), 10, std::uint64_t(1) << 31, negative, magnitude)
        || (!negative && magnitude > 0x7FFFFFFFu)) {
        throwBadString();
    }
    return std::int32_t(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
}

template <typename T> T readFloating(const ZENTString& text)
{
    const std::string number = numberText(text);
    std::size_t at = 0;
    bool negative = false;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
        negative = number[at] == '-';
        ++at;
    }
    const char* begin = number.data() + at;
    const char* end = number.data() + number.size();
    if (begin == end || *begin == '+' || *begin == '-') {
        throwBadString();
    }
    T value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (stop == begin || error != std::errc()) {
        throwBadString();
    }
    return negative ? -value : value;
}

// Texts read for kind-1 settings. Each parse hands out a text that lives
// for the rest of the program, so a setting read on one thread can be used
// on another while further lines are read; equal texts share one object, so
// the store grows only with the number of different texts.
const ZENTString* parsedText(const ZENTString& text)
{
    struct Store {
        std::mutex mutex;
        std::map<std::u16string, std::unique_ptr<ZENTString>> texts;
    };
    static Store* const store = new Store;
    std::lock_guard<std::mutex> lock(store->mutex);
    std::unique_ptr<ZENTString>& entry = store->texts[std::u16string(text.getWideString(), text.getLength())];
    if (!entry) {
        entry = std::make_unique<ZENTString>(text.getWideString());
    }
    return entry.get();
}

} // namespace

ZENTString& ZENTVQSetting::toString(ZENTString& result, std::int32_t decimals) const
{
    ZENTString text;
    switch (getKind()) {
    case kindZoomParameters:
    case kindSoftwareGating:
        throw new ZENTExceptionVQSettingStringConversionFailUnsupportedType;
    case kindText: {
        const ZENTString* referenced = getText();
        // The all-ones reference is a bound, not a text.
        if (referenced != nullptr && getKind6Value() != 0xFFFFFFFFu) {
            text = *referenced;
        }
        break;
    }
    case kindPacked9x7x16:
    case kindPacked9x16:
    case kindPacked9x7x16u:
        text.format(u"%x", getUnsignedLong());
        break;
    default:
        switch (getType()) {
        case typeUnsigned:
            text.format(u"%lu", getUnsignedLong());
            break;
        case typeUnsignedInt64:
            text.format(u"%.0f", double(getUnsignedInt64()));
            break;
        case typeLong:
            text.format(u"%ld", getLong());
            break;
        case typeFloat:
            text.format(u"%.*f", decimals, double(getFloat()));
            break;
        case typeDouble:
            text.format(u"%.*f", decimals, getDouble());
            break;
        case typeBool:
            text = getBool() ? "true" : "false";
            break;
        default:
            throw new ZENTExceptionVQSettingStringConversionFailUnsupportedType;
        }
    }
    result = text + getUnitName(m_unit);
    return result;
}

void ZENTVQSetting::setFromString(std::int32_t kind, std::uint32_t type, const ZENTString& text)
{
    switch (kind) {
    case kindZoomParameters:
    case kindSoftwareGating:
        throw new ZENTExceptionVQSettingSetFromStringFailUnsupportedType;
    case kindText:
        setText(parsedText(text));
        return;
    case kindPacked9x7x16:
        setPacked9x7x16Word(std::uint32_t(readUnsigned(text, 16, 0xFFFFFFFFu)));
        return;
    case kindPacked9x16:
        setPacked9x16Word(std::uint32_t(readUnsigned(text, 16, 0xFFFFFFFFu)));
        return;
    case kindPacked9x7x16u:
        setPacked9x7x16uWord(std::uint32_t(readUnsigned(text, 16, 0xFFFFFFFFu)));
        return;
    default:
        break;
    }
    switch (type) {
    case typeUnsigned:
        setUnsigned(std::uint32_t(readUnsigned(text, 10, 0xFFFFFFFFu)));
        break;
    case typeUnsignedInt64:
        setUnsignedInt64(readUnsigned(text, 10, std::numeric_limits<std::uint64_t>::max()));
        break;
    case typeLong:
        setLong(readSigned32(text));
        break;
    case typeFloat:
        setFloat(readFloating<float>(text));
        break;
    case typeDouble:
        setDouble(readFloating<double>(text));
        break;
    case typeBool:
        // The text's own case flag decides whether "True" counts.
        if (text == u"true") {
            setBool(true);
        } else if (text == u"false") {
            setBool(false);
        } else {
            throwBadString();
        }
        break;
    default:
        throw new ZENTExceptionVQSettingSetFromStringFailUnsupportedType;
    }
}
