#pragma once

// The text type of the main program: UTF-16 code units with value
// semantics, plus a case flag that decides how comparisons made through
// this string treat case (true: exact; false: ASCII letters compare without
// regard to case).
//
// The text ends at the first zero unit; the underlying sequence's count is
// the array size, at least length + 1 and larger when the array has spare
// room (after UTF-8 conversion or appended characters). 8-bit text in and
// out is UTF-8.
//
// Strings built from parts (concatenation, extraction) are case-sensitive.
// Assignment copies the text and keeps the target's flag; copy construction
// copies both.
//
// Operations given this string's own array throw
// ZENTExceptionStringOperationNotPermittedWithSelfAsParameter, leaving the
// string unchanged; character access beyond the array throws
// ZENTExceptionStringInvalidCharacterIndex. No operation locks.

#include "ZENTFormat.h"
#include "ZENTSequence.h"

#include <cstdint>
#include <string>

class ZENTString : public ZENTSequence<char16_t> {
public:
    // An empty string.
    explicit ZENTString(bool caseSensitive = true);
    // From UTF-8; the count is the byte length + 1.
    ZENTString(const char* text, bool caseSensitive = true);
    ZENTString(const char16_t* text, bool caseSensitive = true);
    ZENTString(const ZENTString& other);
    // From UTF-8; case-sensitive.
    ZENTString(const std::string& text);
    ~ZENTString() override;

    // Nothing happens when both share one array.
    ZENTString& operator=(const ZENTString& other);
    ZENTString& operator=(const char* text);

    void assign(const char* text);
    void assign(const std::string& text);
    void assign(const char16_t* text);
    void assign(const ZENTString& other);

    // Formats with the program's wide printf (ZENTFormat) into at most 4095
    // code units; a longer result ends in "**". The case flag is unchanged.
    template <typename... Args> void format(const char16_t* formatText, const Args&... args)
    {
        char16_t buffer[ZENTFormat::standardLimit + 1];
        const std::size_t length = ZENTFormat::formatBounded(buffer, ZENTFormat::standardLimit, formatText, args...);
        setText(buffer, std::uint32_t(length));
    }

    ZENTString operator+(const ZENTString& other) const;
    ZENTString operator+(int number) const;
    friend ZENTString operator+(const char16_t* text, const ZENTString& string);
    ZENTString& operator+=(const ZENTString& other);
    // Appends one code unit; the array grows by doubling.
    void appendCharacter(char16_t c);

    const char16_t* getWideString() const { return m_elements; }
    std::uint32_t getLength() const;
    char16_t getCharacter(std::uint32_t index) const;
    void setCharacter(std::uint32_t index, char16_t c);
    bool getIsCaseSensitive() const { return m_isCaseSensitive; }
    void setIsCaseSensitive(bool caseSensitive) { m_isCaseSensitive = caseSensitive; }

    // Exact when THIS string is case-sensitive, else without regard to case.
    bool operator==(const ZENTString& other) const;
    bool operator!=(const ZENTString& other) const { return !(*this == other); }
    bool operator==(const char16_t* text) const;
    bool operator!=(const char16_t* text) const { return !(*this == text); }
    bool equals(const ZENTString& other, bool ignoreCase) const;
    // Code-unit order, always exact.
    bool operator<=(const ZENTString& other) const;
    // Whether part occurs in the text, compared through part's case flag.
    bool contains(const ZENTString& part) const;

    // The index of the first c at or after from (0xFFFFFFFF: from the
    // start); the length when there is none.
    std::uint32_t find(char16_t c, std::uint32_t from = 0xFFFFFFFFu) const;
    // The index of the last c at or before from (-1: from the end); -1 when
    // there is none.
    std::int32_t reverseFind(char16_t c, std::int32_t from = -1) const;
    ZENTString left(std::uint32_t n) const;
    ZENTString mid(std::uint32_t start, std::uint32_t n) const;
    ZENTString getBeforeFirst(char16_t c) const;
    ZENTString getAfterLast(char16_t c) const;
    // The text between the last c1 and the first c2 after it; throws
    // ZENTExceptionStringDefenestrateFailed when either is missing.
    ZENTString getBetween(char16_t c1, char16_t c2) const;
    // The last folder and the file name of a path ("b\c.txt" of "C:\a\b\c.txt").
    ZENTString getLastTwoComponents(char16_t separator) const;
    // The file name without folder and extension ("a" of "C:\scans\a.cscan.tif").
    ZENTString getFileNameStem() const;
    ZENTString replaceCharacter(char16_t from, char16_t to) const;
    // The next name of an alphanumeric count: scan009 gives scan010.
    ZENTString increment() const;
    // Splits into runs of ASCII letters and digits.
    void tokenize(ZENTSequence<ZENTString>& tokens, std::uint32_t& count) const;
    bool getIsAlphanumeric(std::uint32_t index) const;
    std::int32_t findAlphanumeric(std::uint32_t from) const;
    std::int32_t findNonAlphanumeric(std::uint32_t from) const;
    bool getHasNonAscii() const;

    // Leading decimal digits (after blanks and a sign); 0 when none.
    std::int32_t toInt() const;
    double toDouble() const;
    float toFloat() const { return static_cast<float>(toDouble()); }
    // "0x..." read as hexadecimal, anything else as a decimal int, taken as
    // 32 bits; 0 when neither reads.
    std::uint32_t toUnsignedLong() const;
    // "true" or "yes", without regard to case.
    bool getIsTrue() const;
    // Writes the UTF-8 form and a zero into buffer; returns the byte count,
    // 0 (an empty text) when the form does not fit in size - 1 bytes.
    std::uint32_t toMultiByte(char* buffer, std::uint32_t size) const;
    void toStdString(std::string& out) const;

    friend void swap(ZENTString& a, ZENTString& b) noexcept { a.ZENTSequence<char16_t>::swap(b); }

private:
    // Replaces the array with exactly length + 1 units holding text.
    void setText(const char16_t* text, std::uint32_t length);
    void setFromUtf8(const char* text, std::size_t bytes);
    bool sharesArrayWith(const char16_t* text) const { return text == m_elements; }

    bool m_isCaseSensitive;
};

ZENTString operator+(const char16_t* text, const ZENTString& string);

// Appends the string's text to a zero-terminated buffer the caller has made
// big enough; throws when the buffer is the string's own array.
void appendToBuffer(char16_t* buffer, const ZENTString& string);

// The number in decimal.
std::string ulongToStdString(std::uint32_t number);
