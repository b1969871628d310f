/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Each public loop calls a
 * readCodePoint overload, which moves the index on by at least one unit, and then writes or counts
 * the result. Malformed input comes back as an ordinary U+FFFD, so the loops need no error path.
 * Measuring and encoding share the same reader and length helper, which is why a buffer sized by
 * getEncodedLength fits encode exactly.
 */
#include "ZENTUTF8.h"

#include <cstdint>

namespace {

constexpr char32_t replacement = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Reads one code point starting at text[i]; advances i past it.
char32_t readCodePoint(const unsigned char* text, std::size_t length, std::size_t& i)
{
    const unsigned char lead = text[i++];
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t value = 0;
    // The smallest value this sequence length may carry, used below to refuse overlong forms: C0
    // 80 yields 0, which is under 0x80, and so becomes U+FFFD.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A stray continuation byte or a lead from F8 up; only this one byte is consumed.
        return replacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= length || !isContinuation(text[i])) {
            // A truncated sequence: the bytes read so far become one
            // replacement character and the next byte starts afresh.
            return replacement;
        }
        value = (value << 6) | (text[i++] & 0x3F);
    }
    // Surrogate values are refused here too, since decode would otherwise write them as lone
    // UTF-16 units. The whole sequence has been consumed and gives one replacement.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return replacement;
    }
    return value;
}

// Reads one code point of UTF-16; an unpaired surrogate is U+FFFD.
char32_t readCodePoint(const char16_t* text, std::size_t length, std::size_t& i)
{
    const char16_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (i < length && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            const char16_t low = text[i++];
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        }
        return replacement;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return replacement;
    }
    return unit;
}

std::size_t encodedLength(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

std::size_t ZENTUTF8::decode(const char* text, std::size_t length, char16_t* out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < length) {
        const char32_t c = readCodePoint(bytes, length, i);
        if (c >= 0x10000) {
            // A pair comes only from a four-byte sequence, and any other code point takes one unit
            // for at least one byte, so written never passes length.
            out[written++] = char16_t(0xD800 + ((c - 0x10000) >> 10));
            out[written++] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out[written++] = char16_t(c);
        }
    }
    return written;
}

std::size_t ZENTUTF8::getEncodedLength(const char16_t* text, std::size_t length)
{
    std::size_t bytes = 0;
    std::size_t i = 0;
    while (i < length) {
        bytes += encodedLength(readCodePoint(text, length, i));
    }
    return bytes;
}

std::size_t ZENTUTF8::encode(const char16_t* text, std::size_t length, char* out)
{
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < length) {
        const char32_t c = readCodePoint(text, length, i);
        switch (encodedLength(c)) {
        case 1:
            out[written++] = char(c);
            break;
        case 2:
            out[written++] = char(0xC0 | (c >> 6));
            out[written++] = char(0x80 | (c & 0x3F));
            break;
        case 3:
            out[written++] = char(0xE0 | (c >> 12));
            out[written++] = char(0x80 | ((c >> 6) & 0x3F));
            out[written++] = char(0x80 | (c & 0x3F));
            break;
        // Four bytes, for code points from 0x10000 up; the reader yields these only from a valid
        // surrogate pair.
        default:
            out[written++] = char(0xF0 | (c >> 18));
            out[written++] = char(0x80 | ((c >> 12) & 0x3F));
            out[written++] = char(0x80 | ((c >> 6) & 0x3F));
            out[written++] = char(0x80 | (c & 0x3F));
            break;
        }
    }
    return written;
}

std::string ZENTUTF8::encode(const char16_t* text, std::size_t length)
{
    // The text is read twice, first to size the string and then to fill it, so it must not change
    // in between.
    std::string result(getEncodedLength(text, length), '\0');
    encode(text, length, result.data());
    return result;
}
