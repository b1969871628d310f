/*
 * Formats UTF-16 text from a list of typed arguments instead of C varargs. formatList walks the
 * format once, sends plain characters to a Sink and parses each directive into a Directive, taking
 * arguments in order. putDirective then checks the argument's kind before it reads the value:
 * numbers go through snprintf in the C locale, text is padded and cut here. A directive that does
 * not fit its argument is copied to the output as written. The Sink drops what exceeds the limit
 * and marks the cut when it finishes.
 */
#include "ZENTFormat.h"

#include "ZENTString.h"
#include "ZENTUTF8.h"

#include <cassert>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>

namespace {

using Argument = ZENTFormat::Argument;
using Kind = Argument::Kind;

// Collects output up to the limit and remembers whether more was produced.
class Sink {
public:
    // The buffer needs limit + 1 units, because finish writes the zero after up to limit units of
    // text.
    Sink(char16_t* out, std::size_t limit)
        : m_out(out)
        , m_limit(limit)
    {
    }

    void put(char16_t c)
    {
        if (m_length < m_limit) {
            m_out[m_length++] = c;
        } else {
            // Set only by a unit that found no room: a text of exactly limit units is not an
            // overflow.
            m_overflow = true;
        }
    }
    void putRange(const char16_t* begin, const char16_t* end)
    {
        while (begin != end) {
            put(*begin++);
        }
    }
    void putAscii(const char* text, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i) {
            // The cast keeps a byte above 0x7F from being sign-extended into a wrong code unit.
            put(static_cast<unsigned char>(text[i]));
        }
    }
    void pad(std::size_t n, char16_t c)
    {
        for (std::size_t i = 0; i < n; ++i) {
            put(c);
        }
    }

    std::size_t finish()
    {
        // After an overflow the buffer is full, so the last two units can be overwritten:
        // "abcdefg" with a limit of 5 becomes "abc**". With a limit below 2 the text is just cut.
        if (m_overflow && m_limit >= 2) {
            m_out[m_limit - 2] = u'*';
            m_out[m_limit - 1] = u'*';
        }
        m_out[m_length] = 0;
        return m_length;
    }

private:
    char16_t* m_out;
    std::size_t m_limit;
    std::size_t m_length = 0;
    bool m_overflow = false;
};

// The flags are held twice: as text for snprintf, and as leftAlign and zeroPad for putText, which
// does its own padding.
struct Directive {
    bool leftAlign = false;
    bool zeroPad = false;
    std::string flags; // as written, for the C formatter
    bool hasWidth = false;
    int width = 0;
    bool hasPrecision = false;
    int precision = 0;
    int bits = 32; // integer width
    bool narrowText = false; // h: 8-bit text or byte
    bool wideText = false; // l, w: wide text
    char16_t conversion = 0;
};

// The C locale, for every number the formatter writes.
locale_t cLocale()
{
    // Made once, on first use, and kept for the life of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

std::string cFormat(const char* spec, auto value)
{
    // uselocale changes the calling thread only, so other threads keep their locale; the previous
    // one is put back before returning.
    const locale_t previous = uselocale(cLocale());
    char small[128];
    int n = std::snprintf(small, sizeof small, spec, value);
    std::string result;
    if (n >= 0 && std::size_t(n) < sizeof small) {
        result.assign(small, std::size_t(n));
    } else if (n >= 0) {
        // The first call returned the full length, so a second pass fits exactly: 1e300 with %f
        // needs 308 characters, and 309 bytes with the zero. A negative n leaves the result empty.
        result.resize(std::size_t(n) + 1);
        std::snprintf(result.data(), result.size(), spec, value);
        result.resize(std::size_t(n));
    }
    uselocale(previous);
    return result;
}

// Rebuilds an 8-bit directive for snprintf. Star widths and precisions are plain numbers by now,
// and the caller supplies the length prefix: "%-8.3d" becomes "%-8.3lld".
std::string numberSpec(const Directive& d, const char* length, char conversion)
{
    std::string spec = "%" + d.flags;
    if (d.hasWidth) {
        spec += std::to_string(d.width);
    }
    if (d.hasPrecision) {
        spec += "." + std::to_string(d.precision);
    }
    spec += length;
    spec += conversion;
    return spec;
}

bool isInteger(const Argument& a)
{
    return a.kind == Kind::Signed || a.kind == Kind::Unsigned;
}

// Text with width, precision (a maximum number of code units) and padding.
void putText(Sink& sink, const Directive& d, const char16_t* text, std::size_t length)
{
    // Precision cuts first and width then pads what is left: "abcdef" with %6.3s gives three
    // spaces and "abc".
    if (d.hasPrecision && d.precision >= 0 && std::size_t(d.precision) < length) {
        length = std::size_t(d.precision);
    }
    const std::size_t padding = d.hasWidth && std::size_t(d.width) > length ? std::size_t(d.width) - length : 0;
    if (!d.leftAlign) {
        sink.pad(padding, d.zeroPad ? u'0' : u' ');
    }
    sink.putRange(text, text + length);
    if (d.leftAlign) {
        sink.pad(padding, u' ');
    }
}

// Writes one directive; false when it does not fit its argument.
bool putDirective(Sink& sink, const Directive& d, const Argument* arg)
{
    const char16_t c = d.conversion;
    switch (c) {
    case u'd':
    case u'i': {
        if (arg == nullptr || !isInteger(*arg)) {
            return false;
        }
        // Signed and unsigned arguments are both accepted; the conversion and its prefix decide
        // how the bits are read. The value 200 prints as -56 with %hhd and as 200 with %d.
        std::int64_t v = std::int64_t(arg->unsignedValue);
        switch (d.bits) {
        case 8:
            v = std::int8_t(arg->unsignedValue);
            break;
        case 16:
            v = std::int16_t(arg->unsignedValue);
            break;
        case 32:
            v = std::int32_t(arg->unsignedValue);
            break;
        default:
            break;
        }
        // The value is already narrowed and widened again, so snprintf is given "ll" whatever the
        // prefix was.
        const std::string text = cFormat(numberSpec(d, "ll", 'd').c_str(), static_cast<long long>(v));
        sink.putAscii(text.data(), text.size());
        return true;
    }
    case u'u':
    case u'o':
    case u'x':
    case u'X': {
        if (arg == nullptr || !isInteger(*arg)) {
            return false;
        }
        std::uint64_t v = arg->unsignedValue;
        // Keeps the low bits only: 0x12345 with %hx prints 2345. At 64 bits the shift would be
        // undefined, so the mask is skipped.
        if (d.bits < 64) {
            v &= (std::uint64_t(1) << d.bits) - 1;
        }
        const std::string text = cFormat(numberSpec(d, "ll", char(c)).c_str(), static_cast<unsigned long long>(v));
        sink.putAscii(text.data(), text.size());
        return true;
    }
    case u'c':
    case u'C': {
        if (arg == nullptr || !isInteger(*arg)) {
            return false;
        }
        const bool narrow = c == u'C' ? !d.wideText : d.narrowText;
        const char16_t unit = narrow ? char16_t(arg->unsignedValue & 0xFF) : char16_t(arg->unsignedValue);
        putText(sink, d, &unit, 1);
        return true;
    }
    case u's':
    case u'S': {
        // Lower-case s means wide text unless h is given, upper-case S means 8-bit text unless l
        // or w is given. The argument must be of that same kind, as a pointer of the other kind
        // would be read wrongly.
        const bool narrow = c == u'S' ? !d.wideText : d.narrowText;
        if (arg == nullptr || arg->kind != (narrow ? Kind::Narrow : Kind::Wide)) {
            return false;
        }
        if (!narrow) {
            const char16_t* text = arg->wide ? arg->wide : u"(null)";
            putText(sink, d, text, std::char_traits<char16_t>::length(text));
            return true;
        }
        if (arg->narrow == nullptr) {
            putText(sink, d, u"(null)", 6);
            return true;
        }
        // One unit per byte is enough for the decoded text. Width and precision then count UTF-16
        // units, not bytes.
        std::u16string decoded(arg->narrowLength, u'\0');
        decoded.resize(ZENTUTF8::decode(arg->narrow, arg->narrowLength, decoded.data()));
        putText(sink, d, decoded.data(), decoded.size());
        return true;
    }
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A': {
        if (arg == nullptr || arg->kind != Kind::Floating) {
            return false;
        }
        const std::string text = cFormat(numberSpec(d, "", char(c)).c_str(), arg->floatingValue);
        sink.putAscii(text.data(), text.size());
        return true;
    }
    case u'p': {
        if (arg == nullptr || (arg->kind != Kind::Pointer && arg->kind != Kind::Wide && arg->kind != Kind::Narrow)) {
            return false;
        }
        const std::string digits
            = cFormat("%016llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(arg->pointer)));
        std::u16string text(digits.begin(), digits.end());
        // Precision would cut the 16 digits, and zero padding would make them look longer, so both
        // are dropped and only width and alignment remain.
        Directive plain = d;
        plain.hasPrecision = false;
        plain.zeroPad = false;
        putText(sink, plain, text.data(), text.size());
        return true;
    }
    default:
        return false;
    }
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::size_t ZENTFormat::formatList(
    char16_t* out, std::size_t limit, const char16_t* format, const Argument* args, std::size_t count)
{
    Sink sink(out, limit);
    std::size_t next = 0;
    // Gives null once the list is used up, which makes the directive fail its check instead of
    // reading past the array.
    auto takeArgument = [&]() -> const Argument* { return next < count ? &args[next++] : nullptr; };

    const char16_t* p = format ? format : u"";
    while (*p != 0) {
        if (*p != u'%') {
            sink.put(*p++);
            continue;
        }
        const char16_t* start = p++;
        if (*p == u'%') {
            sink.put(u'%');
            ++p;
            continue;
        }
        Directive d;
        bool fits = true;
        // A leading 0 is taken here as a flag, so "%08d" yields zeroPad and width 8.
        for (;; ++p) {
            if (*p == u'-') {
                d.leftAlign = true;
            } else if (*p == u'0') {
                d.zeroPad = true;
            } else if (*p != u'+' && *p != u' ' && *p != u'#') {
                break;
            }
            d.flags += char(*p);
        }
        if (*p == u'*') {
            ++p;
            const Argument* w = takeArgument();
            if (w == nullptr || !isInteger(*w)) {
                fits = false;
            } else {
                d.hasWidth = true;
                d.width = std::int32_t(w->unsignedValue);
                // As in C, a negative star width means left alignment: -8 acts like "-8" in the
                // format. INT32_MIN has no positive counterpart, hence the special case.
                if (d.width < 0) {
                    d.leftAlign = true;
                    d.flags += '-';
                    d.width = d.width == INT32_MIN ? INT32_MAX : -d.width;
                }
            }
        } else {
            while (isDigit(*p)) {
                d.hasWidth = true;
                // Further digits are ignored once the value exceeds 100000, so the int cannot
                // overflow: 1234567 is read as 123456.
                d.width = d.width > 100000 ? d.width : d.width * 10 + (*p - u'0');
                ++p;
            }
        }
        if (*p == u'.') {
            ++p;
            // A point without digits means precision 0, so "%.s" writes no text.
            d.hasPrecision = true;
            if (*p == u'*') {
                ++p;
                const Argument* q = takeArgument();
                if (q == nullptr || !isInteger(*q)) {
                    fits = false;
                } else {
                    d.precision = std::int32_t(q->unsignedValue);
                    // A negative star precision counts as none given, as in C.
                    if (d.precision < 0) {
                        d.hasPrecision = false;
                    }
                }
            } else {
                while (isDigit(*p)) {
                    d.precision = d.precision > 100000 ? d.precision : d.precision * 10 + (*p - u'0');
                    ++p;
                }
            }
        }
        // Length prefixes of the original platform.
        if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            d.bits = 64;
            p += 3;
        } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
            p += 3;
        } else if (p[0] == u'h' && p[1] == u'h') {
            d.bits = 8;
            p += 2;
        } else if (p[0] == u'l' && p[1] == u'l') {
            d.bits = 64;
            p += 2;
        } else if (*p == u'h') {
            d.bits = 16;
            d.narrowText = true;
            ++p;
        } else if (*p == u'l' || *p == u'w') {
            // Integers stay at 32 bits here, the size of long on Windows; only text and characters
            // are affected.
            d.wideText = true;
            ++p;
        } else if (*p == u'I' || *p == u'z' || *p == u'j' || *p == u't') {
            d.bits = 64;
            ++p;
        } else if (*p == u'L') {
            ++p;
        }
        if (*p == 0) {
            // A directive cut off by the end of the format.
            sink.putRange(start, p);
            assert(!"format directive without a conversion");
            break;
        }
        d.conversion = *p++;
        // %n is given no argument and so fails the check: it is copied as text and nothing is
        // stored through a pointer.
        if (!fits || !putDirective(sink, d, d.conversion == u'n' ? nullptr : takeArgument())) {
            sink.putRange(start, p);
            // Stops a debug build; with NDEBUG the directive simply stays visible in the output.
            assert(!"format directive does not fit its argument");
        }
    }
    return sink.finish();
}

// The argument borrows the string's buffer, so the string must outlive the formatting call. The
// pointer is set as well, which lets %p print the address of a text.
ZENTFormat::Argument ZENTFormat::makeArgument(const ZENTString& text)
{
    Argument a;
    a.kind = Argument::Kind::Wide;
    a.wide = text.getWideString();
    a.pointer = a.wide;
    return a;
}

ZENTFormat::Argument ZENTFormat::makeArgument(const std::string& text)
{
    Argument a;
    a.kind = Argument::Kind::Narrow;
    a.narrow = text.c_str();
    // The length is passed along, so the 8-bit text is not measured up to its first zero as wide
    // text is.
    a.narrowLength = text.size();
    a.pointer = a.narrow;
    return a;
}
