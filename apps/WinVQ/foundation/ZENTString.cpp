/*
 * Stores, edits, searches and converts UTF-16 text in the array inherited from ZENTSequence.
 * Constructors and assignments go through setText or setFromUtf8, which build a complete new array
 * before they delete the old one. The length is not stored: getLength scans for the first zero
 * unit on every call, so loops here mostly read it once. Comparisons and number parsing stop at
 * that zero and not at the count, so the array must keep one. Extraction goes through fromRange,
 * which yields a separate, case-sensitive string.
 */
#include "ZENTString.h"

#include "ZENTException.h"
#include "ZENTUTF8.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <sstream>
#include <string>

namespace {

// Folds ASCII capitals only; accented and other letters stay distinct even in comparisons that
// ignore case.
char16_t foldCase(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

// Walks both texts in step without measuring them. The zero of a shorter text differs from the
// other's unit, so unequal lengths end in false, and equality needs both zeros at the same place.
bool textEquals(const char16_t* a, const char16_t* b, bool ignoreCase)
{
    for (;; ++a, ++b) {
        const char16_t ca = ignoreCase ? foldCase(*a) : *a;
        const char16_t cb = ignoreCase ? foldCase(*b) : *b;
        if (ca != cb) {
            return false;
        }
        if (ca == 0) {
            return true;
        }
    }
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The result -1 doubles as the stop signal for the parsing loop, and the terminating zero yields
// it too, so that loop cannot run past the text.
int hexValue(char16_t c)
{
    if (isDigit(c)) {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

[[noreturn]] void throwSelfAsParameter()
{
    throw new ZENTExceptionStringOperationNotPermittedWithSelfAsParameter;
}

// The intermediate copy supplies the terminating zero that a range inside a longer text lacks and
// that the constructor needs to find the end.
ZENTString fromRange(const char16_t* text, std::uint32_t length)
{
    std::u16string copy(text, length);
    return ZENTString(copy.c_str());
}

} // namespace

ZENTString::ZENTString(bool caseSensitive)
    : m_isCaseSensitive(caseSensitive)
{
}

ZENTString::ZENTString(const char* text, bool caseSensitive)
    : m_isCaseSensitive(caseSensitive)
{
    // A null text counts as 0 bytes and becomes an empty string with one zero unit.
    setFromUtf8(text, text ? std::strlen(text) : 0);
}

ZENTString::ZENTString(const char16_t* text, bool caseSensitive)
    : m_isCaseSensitive(caseSensitive)
{
    if (text != nullptr) {
        setText(text, std::uint32_t(std::char_traits<char16_t>::length(text)));
    }
}

ZENTString::ZENTString(const ZENTString& other)
    : ZENTSequence<char16_t>()
    , m_isCaseSensitive(other.m_isCaseSensitive)
{
    // The base part starts out empty and only the text up to the first zero is copied, so the copy
    // gets no spare room from the source.
    setText(other.getWideString(), other.getLength());
}

ZENTString::ZENTString(const std::string& text)
    : m_isCaseSensitive(true)
{
    setFromUtf8(text.c_str(), text.size());
}

ZENTString::~ZENTString() = default;

ZENTString& ZENTString::operator=(const ZENTString& other)
{
    // Self-assignment is skipped quietly here, whereas assign throws in the same case.
    if (!sharesArrayWith(other.m_elements)) {
        setText(other.getWideString(), other.getLength());
    }
    return *this;
}

ZENTString& ZENTString::operator=(const char* text)
{
    assign(text);
    return *this;
}

void ZENTString::assign(const char* text)
{
    setFromUtf8(text, text ? std::strlen(text) : 0);
}

void ZENTString::assign(const std::string& text)
{
    setFromUtf8(text.c_str(), text.size());
}

void ZENTString::assign(const char16_t* text)
{
    if (sharesArrayWith(text)) {
        throwSelfAsParameter();
    }
    if (text == nullptr) {
        setText(u"", 0);
    } else {
        setText(text, std::uint32_t(std::char_traits<char16_t>::length(text)));
    }
}

void ZENTString::assign(const ZENTString& other)
{
    if (sharesArrayWith(other.m_elements)) {
        throwSelfAsParameter();
    }
    setText(other.getWideString(), other.getLength());
}

void ZENTString::setText(const char16_t* text, std::uint32_t length)
{
    // The new array is filled before the old one goes, so text may lie in
    // this string's own array.
    auto* replacement = new char16_t[length + 1];
    std::memcpy(replacement, text, length * sizeof(char16_t));
    replacement[length] = 0;
    // A failed allocation has thrown before this point, with the old text still in place.
    delete[] m_elements;
    m_elements = replacement;
    m_count = length + 1;
}

void ZENTString::setFromUtf8(const char* text, std::size_t bytes)
{
    // Exactly byte length + 1 units, as the code page conversion sizes it;
    // the units after the decoded text stay zero.
    auto* replacement = new char16_t[bytes + 1]();
    if (text != nullptr) {
        ZENTUTF8::decode(text, bytes, replacement);
    }
    delete[] m_elements;
    m_elements = replacement;
    // The count follows the bytes and not the decoded units: an "a" followed by one two-byte
    // character takes 3 bytes, so the count is 4 while getLength gives 2. No valid UTF-8 sequence
    // decodes to more units than it has bytes, so the array is large enough.
    m_count = std::uint32_t(bytes + 1);
}

ZENTString ZENTString::operator+(const ZENTString& other) const
{
    if (sharesArrayWith(other.m_elements)) {
        throwSelfAsParameter();
    }
    ZENTString result(getWideString());
    result += other;
    return result;
}

ZENTString ZENTString::operator+(int number) const
{
    // The digits live in a string of their own, so the sum below never meets the shared-array
    // exception.
    ZENTString digits;
    digits.format(u"%d", number);
    return *this + digits;
}

ZENTString operator+(const char16_t* text, const ZENTString& string)
{
    ZENTString result(text);
    result += string;
    return result;
}

ZENTString& ZENTString::operator+=(const ZENTString& other)
{
    if (sharesArrayWith(other.m_elements)) {
        throwSelfAsParameter();
    }
    // Both lengths are taken before setSize changes the array, and the code relies on setSize
    // keeping the existing units. For "ab" += "cde" the size becomes 6, the copy starts at index 2
    // over the old zero, and the new zero goes to index 5.
    const std::uint32_t length = getLength();
    const std::uint32_t otherLength = other.getLength();
    setSize(length + otherLength + 1);
    std::memcpy(m_elements + length, other.m_elements, otherLength * sizeof(char16_t));
    m_elements[length + otherLength] = 0;
    return *this;
}

void ZENTString::appendCharacter(char16_t c)
{
    const std::uint32_t length = getLength();
    // The array is full when the terminating zero sits in its last unit: "abc" in 4 units grows
    // before the new unit is stored.
    if (m_count == 0 || length == m_count - 1) {
        setSize(doubleSize);
    }
    // Covers a doubling that still leaves too little room, as from a count of 0; the new unit and
    // its zero need length + 2.
    if (length + 1 >= m_count) {
        setSize(length + 2);
    }
    m_elements[length] = c;
    m_elements[length + 1] = 0;
}

std::uint32_t ZENTString::getLength() const
{
    std::uint32_t n = 0;
    while (n < m_count && m_elements[n] != 0) {
        ++n;
    }
    return n;
}

// The limit is the array size and not the length, so the terminating zero and the spare units can
// be read as well.
char16_t ZENTString::getCharacter(std::uint32_t index) const
{
    if (index >= m_count) {
        throw new ZENTExceptionStringInvalidCharacterIndex;
    }
    return m_elements[index];
}

// Storing a zero inside the text shortens it, because getLength stops there.
void ZENTString::setCharacter(std::uint32_t index, char16_t c)
{
    if (index >= m_count) {
        throw new ZENTExceptionStringInvalidCharacterIndex;
    }
    m_elements[index] = c;
}

// The left operand decides, so the result can depend on the order: a case-insensitive "ABC" equals
// "abc", but a case-sensitive "abc" does not equal "ABC".
bool ZENTString::operator==(const ZENTString& other) const
{
    return textEquals(getWideString(), other.getWideString(), !m_isCaseSensitive);
}

bool ZENTString::operator==(const char16_t* text) const
{
    return textEquals(getWideString(), text ? text : u"", !m_isCaseSensitive);
}

bool ZENTString::equals(const ZENTString& other, bool ignoreCase) const
{
    return textEquals(getWideString(), other.getWideString(), ignoreCase);
}

// The first differing unit decides; if there is none, the shorter text comes first, so "ab" <=
// "abc" holds and the reverse does not. Capitals sort before small letters, as 'Z' is 90 and 'a'
// is 97.
bool ZENTString::operator<=(const ZENTString& other) const
{
    const std::uint32_t length = getLength();
    const std::uint32_t otherLength = other.getLength();
    const std::uint32_t n = length < otherLength ? length : otherLength;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (m_elements[i] != other.m_elements[i]) {
            return m_elements[i] <= other.m_elements[i];
        }
    }
    return otherLength >= length;
}

bool ZENTString::contains(const ZENTString& part) const
{
    const std::uint32_t length = getLength();
    const std::uint32_t partLength = part.getLength();
    if (partLength > length) {
        return false;
    }
    const bool ignoreCase = !part.m_isCaseSensitive;
    // An empty part matches at once at start 0, even in an empty text.
    for (std::uint32_t start = 0; start + partLength <= length; ++start) {
        std::uint32_t i = 0;
        while (i < partLength
            && (ignoreCase ? foldCase(m_elements[start + i]) == foldCase(part.m_elements[i])
                           : m_elements[start + i] == part.m_elements[i])) {
            ++i;
        }
        if (i == partLength) {
            return true;
        }
    }
    return false;
}

// A start beyond the end also returns the length, so callers test for a miss by comparing with
// getLength, unlike reverseFind with its -1.
std::uint32_t ZENTString::find(char16_t c, std::uint32_t from) const
{
    const std::uint32_t length = getLength();
    for (std::uint32_t i = from == 0xFFFFFFFFu ? 0 : from; i < length; ++i) {
        if (m_elements[i] == c) {
            return i;
        }
    }
    return length;
}

std::int32_t ZENTString::reverseFind(char16_t c, std::int32_t from) const
{
    const std::int32_t length = std::int32_t(getLength());
    // An empty text makes i -1, and the loop is skipped. The index is signed so that it can step
    // below 0 and end the loop.
    std::int32_t i = (from == -1 || from >= length) ? length - 1 : from;
    for (; i >= 0; --i) {
        if (m_elements[i] == c) {
            return i;
        }
    }
    return -1;
}

ZENTString ZENTString::left(std::uint32_t n) const
{
    const std::uint32_t length = getLength();
    return fromRange(m_elements, n < length ? n : length);
}

ZENTString ZENTString::mid(std::uint32_t start, std::uint32_t n) const
{
    // The 64-bit sum cannot wrap for a huge start or n. With length 5, mid(3, 10) is cut to 2
    // units, and a start past the end makes the count negative and gives an empty string. Callers
    // use this by passing getLength() to mean "up to the end".
    const std::int64_t length = getLength();
    std::int64_t count = n;
    if (std::int64_t(start) + count > length) {
        count = length - std::int64_t(start);
    }
    if (count <= 0) {
        return ZENTString();
    }
    return fromRange(m_elements + start, std::uint32_t(count));
}

// A missing c and a c at index 0 both give an empty string; a caller that must tell them apart has
// to search first, as getBetween does.
ZENTString ZENTString::getBeforeFirst(char16_t c) const
{
    const std::uint32_t index = find(c);
    if (index == getLength()) {
        return ZENTString();
    }
    return fromRange(m_elements, index);
}

ZENTString ZENTString::getAfterLast(char16_t c) const
{
    const std::int32_t index = reverseFind(c);
    if (index < 0) {
        return ZENTString();
    }
    return fromRange(m_elements + index + 1, getLength() - std::uint32_t(index) - 1);
}

ZENTString ZENTString::getBetween(char16_t c1, char16_t c2) const
{
    // Tested separately because getAfterLast returns an empty string both when c1 is missing and
    // when it is the last unit. With '[' and ']', "a[b]c[d]e" gives "d", and "x[]" gives an empty
    // string without an exception.
    if (reverseFind(c1) < 0) {
        throw new ZENTExceptionStringDefenestrateFailed;
    }
    const ZENTString after = getAfterLast(c1);
    if (after.find(c2) == after.getLength()) {
        throw new ZENTExceptionStringDefenestrateFailed;
    }
    return after.getBeforeFirst(c2);
}

ZENTString ZENTString::getLastTwoComponents(char16_t separator) const
{
    const std::int32_t last = reverseFind(separator);
    // Below 2 there is no room for a folder name between a separator and the last one, and with -1
    // the unsigned count would become huge. The search skips index 0, so a leading separator does
    // not count and "\a\b" comes back whole.
    if (last > 1) {
        const ZENTString part = mid(1, std::uint32_t(last - 1));
        const std::int32_t previous = part.reverseFind(separator);
        if (previous >= 0) {
            // An index in part is one lower than in this string, and the result starts one after
            // the separator, hence + 2. For "C:\a\b\c.txt" last is 6, part is ":\a\b", previous is
            // 3, and the text from index 5 is "b\c.txt".
            return mid(std::uint32_t(previous + 2), getLength());
        }
    }
    return fromRange(m_elements, getLength());
}

ZENTString ZENTString::getFileNameStem() const
{
    const std::uint32_t length = getLength();
    std::uint32_t start = 0;
    for (std::uint32_t i = length; i > 0; --i) {
        if (m_elements[i - 1] == u'\\' || m_elements[i - 1] == u'/') {
            start = i;
            break;
        }
    }
    std::uint32_t end = length;
    // The search starts one past the first unit of the name, so a leading dot belongs to the stem:
    // ".cfg" stays ".cfg". The first later dot ends it, which drops all extensions at once.
    for (std::uint32_t i = start + 1; i < length; ++i) {
        if (m_elements[i] == u'.') {
            end = i;
            break;
        }
    }
    return start < end ? fromRange(m_elements + start, end - start) : ZENTString();
}

ZENTString ZENTString::replaceCharacter(char16_t from, char16_t to) const
{
    ZENTString result = fromRange(m_elements, getLength());
    // The length is read again each round, so a replacement by zero ends both the text and the
    // loop at the first match.
    for (std::uint32_t i = 0; i < result.getLength(); ++i) {
        if (result.m_elements[i] == from) {
            result.m_elements[i] = to;
        }
    }
    return result;
}

ZENTString ZENTString::increment() const
{
    ZENTString result = fromRange(m_elements, getLength());
    bool carry = true;
    // A digit or letter inside [first, last] steps on; past last it wraps to
    // first and carries into the unit on its left.
    auto step = [&carry](char16_t& c, char16_t first, char16_t last) {
        if (c >= first && c <= last) {
            ++c;
            if (c <= last) {
                carry = false;
            } else {
                c = first;
            }
        }
    };
    // Units that are neither digit nor letter stay as they are and pass the carry on: "a-9"
    // becomes "b-0". A carry out of the leftmost unit is dropped, so "99" becomes "00" and the
    // length never changes.
    for (std::int64_t i = std::int64_t(result.getLength()) - 1; carry && i >= 0; --i) {
        char16_t c = result.m_elements[i];
        // At most one of the three steps changes c, since each leaves it within its own range.
        step(c, u'0', u'9');
        step(c, u'a', u'z');
        step(c, u'A', u'Z');
        result.m_elements[i] = c;
    }
    return result;
}

void ZENTString::tokenize(ZENTSequence<ZENTString>& tokens, std::uint32_t& count) const
{
    count = 0;
    tokens.setSize(0);
    std::int32_t position = 0;
    for (;;) {
        const std::int32_t start = findAlphanumeric(std::uint32_t(position));
        if (start < 0) {
            return;
        }
        const std::int32_t end = findNonAlphanumeric(std::uint32_t(start));
        if (end < 0) {
            // The last token reaches the end of the text; mid cuts the oversized length.
            tokens.append(mid(std::uint32_t(start), getLength()));
            ++count;
            return;
        }
        tokens.append(mid(std::uint32_t(start), std::uint32_t(end - start)));
        ++count;
        // The search resumes at the unit that ended the token, so "ab-12" gives "ab" and then
        // "12", and runs of separators produce no empty tokens.
        position = end;
    }
}

bool ZENTString::getIsAlphanumeric(std::uint32_t index) const
{
    const char16_t c = getCharacter(index);
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

std::int32_t ZENTString::findAlphanumeric(std::uint32_t from) const
{
    const std::uint32_t length = getLength();
    for (std::uint32_t i = from; i < length; ++i) {
        if (getIsAlphanumeric(i)) {
            return std::int32_t(i);
        }
    }
    return -1;
}

std::int32_t ZENTString::findNonAlphanumeric(std::uint32_t from) const
{
    const std::uint32_t length = getLength();
    for (std::uint32_t i = from; i < length; ++i) {
        if (!getIsAlphanumeric(i)) {
            return std::int32_t(i);
        }
    }
    return -1;
}

bool ZENTString::getHasNonAscii() const
{
    const std::uint32_t length = getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        if (m_elements[i] >= 128) {
            return true;
        }
    }
    return false;
}

std::int32_t ZENTString::toInt() const
{
    const char16_t* p = getWideString();
    while (isBlank(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    std::int64_t value = 0;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - u'0');
        // Capping inside the loop keeps any number of digits from overflowing 64 bits. The cap is
        // 2147483648, one above the largest int, so that -2147483648 still comes out exactly.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) {
            value = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    // Out of range saturates, as the platform's conversion does.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return std::int32_t(value);
}

double ZENTString::toDouble() const
{
    // Number text is ASCII; the conversion stops at the first other unit.
    std::string ascii;
    for (const char16_t* p = getWideString(); *p != 0 && *p < 128; ++p) {
        ascii += char(*p);
    }
    // Made once and kept for the life of the process. The fixed "C" locale makes the point the
    // decimal separator, so "1.5" reads as 1.5 whatever locale the program has set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(ascii.c_str(), nullptr, cLocale);
}

std::uint32_t ZENTString::toUnsignedLong() const
{
    const char16_t* p = getWideString();
    // Only a small x marks hexadecimal: "0X1F" goes the decimal way, stops at the X and gives 0.
    const bool hexadecimal = p[0] == u'0' && p[1] == u'x';
    if (hexadecimal) {
        p += 2;
    }
    while (isBlank(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    std::uint32_t value = 0;
    if (hexadecimal) {
        // A second prefix after the blanks and sign is skipped only if a hexadecimal digit
        // follows. The tests run left to right, so none reads past the terminating zero.
        if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && hexValue(p[2]) >= 0) {
            p += 2;
        }
        for (; hexValue(*p) >= 0; ++p) {
            value = value * 16 + std::uint32_t(hexValue(*p));
        }
    } else {
        for (; isDigit(*p); ++p) {
            value = value * 10 + std::uint32_t(*p - u'0');
        }
    }
    // Unlike toInt, this wraps modulo 2^32: "-1" gives 4294967295 and "4294967296" gives 0.
    return negative ? 0u - value : value;
}

bool ZENTString::getIsTrue() const
{
    // The explicit flag makes the result independent of this string's own case flag.
    return equals(ZENTString("true"), true) || equals(ZENTString("yes"), true);
}

std::uint32_t ZENTString::toMultiByte(char* buffer, std::uint32_t size) const
{
    // Without this return, size - 1 would wrap to the largest value and the fit test below would
    // pass. The buffer is left untouched.
    if (size == 0) {
        return 0;
    }
    const std::uint32_t length = getLength();
    const std::size_t bytes = ZENTUTF8::getEncodedLength(m_elements, length);
    // Text is written whole or not at all, so no multi-byte character is cut. A result of 0 can
    // therefore also mean that the text was empty.
    if (bytes > size - 1) {
        buffer[0] = 0;
        return 0;
    }
    ZENTUTF8::encode(m_elements, length, buffer);
    buffer[bytes] = 0;
    return std::uint32_t(bytes);
}

void ZENTString::toStdString(std::string& out) const
{
    out = ZENTUTF8::encode(m_elements, getLength());
}

void appendToBuffer(char16_t* buffer, const ZENTString& string)
{
    if (buffer == string.getWideString()) {
        throw new ZENTExceptionStringOperationNotPermittedWithSelfAsParameter;
    }
    // The copy begins on the buffer's old zero, so the caller needs room for both lengths plus one
    // unit.
    std::uint32_t end = 0;
    while (buffer[end] != 0) {
        ++end;
    }
    const std::uint32_t length = string.getLength();
    std::memcpy(buffer + end, string.getWideString(), length * sizeof(char16_t));
    buffer[end + length] = 0;
}

std::string ulongToStdString(std::uint32_t number)
{
    std::ostringstream stream;
    stream << number;
    return stream.str();
}
