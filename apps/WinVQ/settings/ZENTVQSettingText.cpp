// The text form of setting values, both ways. Numbers are written with the
// program's formatter, always in the C locale, followed by the unit's name;
// they are read back by readNumber, which takes that name, or the same unit
// with another decimal prefix, into account.

#include "ZENTString.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

// The stored word of a packed kind: hexadecimal digits, perhaps after a
// plus sign and 0x, that fit 32 bits.
std::uint32_t readPackedWord(const ZENTString& text)
{
    const std::string number = numberText(text);
    std::size_t at = !number.empty() && number[0] == '+' ? 1 : 0;
    if (at + 2 < number.size() && number[at] == '0' && (number[at + 1] == 'x' || number[at + 1] == 'X')
        && isHexDigit(number[at + 2])) {
        at += 2;
    }
    const char* begin = number.data() + at;
    const char* end = number.data() + number.size();
    std::uint64_t word = 0;
    const auto [stop, error] = std::from_chars(begin, end, word, 16);
    if (stop == begin || error != std::errc() || word > 0xFFFFFFFFu) {
        throwBadString();
    }
    return std::uint32_t(word);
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
        setPacked9x7x16Word(readPackedWord(text));
        return;
    case kindPacked9x16:
        setPacked9x16Word(readPackedWord(text));
        return;
    case kindPacked9x7x16u:
        setPacked9x7x16uWord(readPackedWord(text));
        return;
    default:
        break;
    }
    switch (type) {
    case typeUnsigned:
    case typeUnsignedInt64:
    case typeLong:
    case typeFloat:
    case typeDouble: {
        const std::optional<ZENTValue> number = readNumber(text, m_unit, type);
        if (!number) {
            throwBadString();
        }
        // The kind stays as it is.
        ZENTValue::operator=(*number);
        break;
    }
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
