#include "ZENTVQMacroFile.h"

#include <cstring>
#include <string>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Each byte one character.
ZENTString latin1(const char* begin, const char* end)
{
    std::u16string text;
    text.reserve(static_cast<std::size_t>(end - begin));
    for (const char* p = begin; p != end; ++p) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    }
    return ZENTString(text.c_str());
}

void skipBlanks(const char*& p, const char* end)
{
    while (p != end && isBlank(*p)) {
        ++p;
    }
}

// A word of at most limit non-blank characters ("%99s"); false when none.
bool readWord(const char*& p, const char* end, std::size_t limit, ZENTString* word)
{
    skipBlanks(p, end);
    const char* start = p;
    while (p != end && !isBlank(*p) && static_cast<std::size_t>(p - start) < limit) {
        ++p;
    }
    if (p == start) {
        return false;
    }
    if (word != nullptr) {
        *word = latin1(start, p);
    }
    return true;
}

// The literal words of a format: a blank in it matches any run of blanks.
bool matchLiteral(const char*& p, const char* end, const char* literal)
{
    for (const char* l = literal; *l != '\0'; ++l) {
        if (*l == ' ') {
            skipBlanks(p, end);
            continue;
        }
        if (p == end || *p != *l) {
            return false;
        }
        ++p;
    }
    return true;
}

// The text between the next double quote and the one after it; empty, with
// p at end, when the line holds no such pair.
ZENTString readQuoted(const char*& p, const char* end)
{
    const char* open = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
    if (open == nullptr) {
        p = end;
        return ZENTString();
    }
    const char* start = open + 1;
    const char* close = static_cast<const char*>(std::memchr(start, '"', static_cast<std::size_t>(end - start)));
    if (close == nullptr) {
        p = end;
        return latin1(start, end);
    }
    p = close + 1;
    return latin1(start, close);
}

} // namespace

void ZENTVQMacroFile::setBytes(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    m_bytes.assign(bytes, bytes + size);
    m_cursor = 0;
}

std::size_t ZENTVQMacroFile::findLoopStart() const
{
    // The marker's first 17 characters, searched from the start.
    const std::string marker(loopMarker, 17);
    const std::string_view text(m_bytes.data(), m_bytes.size());
    const std::size_t found = text.find(marker);
    return found == std::string_view::npos ? 0 : found;
}

void ZENTVQMacroFile::advance()
{
    ++m_cursor;
    if (m_cursor >= m_bytes.size()) {
        m_cursor = findLoopStart();
    }
}

ZENTVQMacroLine ZENTVQMacroFile::readNextLine()
{
    if (m_bytes.empty()) {
        throw new ZENTExceptionMacroPlayerNoValidLinesInFile;
    }
    if (m_cursor >= m_bytes.size()) {
        m_cursor = findLoopStart();
    }
    // Once round the whole text (and its loop) without a macro line is
    // enough to know there is none.
    const std::size_t limit = 2 * m_bytes.size() + 2;
    std::size_t steps = 0;
    for (;;) {
        while (m_bytes[m_cursor] != '\n') {
            advance();
            if (++steps > limit) {
                throw new ZENTExceptionMacroPlayerNoValidLinesInFile;
            }
        }
        const std::size_t start = m_cursor + 1;
        const char* from = m_bytes.data() + start;
        const char* last = m_bytes.data() + m_bytes.size();
        const void* feed = std::memchr(from, '\n', static_cast<std::size_t>(last - from));
        const std::size_t lineEnd = feed == nullptr ? m_bytes.size() : static_cast<const char*>(feed) - m_bytes.data();
        ZENTVQMacroLine line;
        const bool isMacroLine = readLine(start, lineEnd, line);
        steps += lineEnd - m_cursor;
        m_cursor = lineEnd;
        if (m_cursor >= m_bytes.size()) {
            m_cursor = findLoopStart();
        }
        if (isMacroLine) {
            return line;
        }
        if (steps > limit) {
            throw new ZENTExceptionMacroPlayerNoValidLinesInFile;
        }
    }
}

bool ZENTVQMacroFile::readLine(std::size_t start, std::size_t lineEnd, ZENTVQMacroLine& line) const
{
    const char* p = m_bytes.data() + start;
    const char* end = m_bytes.data() + lineEnd;
    if (!readWord(p, end, 99, nullptr) || !readWord(p, end, 99, &line.timeWord) || !readWord(p, end, 9, nullptr)) {
        return false;
    }
    if (!matchLiteral(p, end, " MacroPlayer instance")) {
        return false;
    }
    const ZENTString rest = latin1(p, end);
    const char16_t* number = rest.getWideString();
    if (!readDecimal(number, line.instance)) {
        return false;
    }
    p += number - rest.getWideString();
    line.name = readQuoted(p, end);
    line.value = readQuoted(p, end);
    return true;
}

bool ZENTVQMacroFile::readDecimal(const char16_t*& text, std::int32_t& value)
{
    const char16_t* p = text;
    while (*p == u' ' || *p == u'\t' || *p == u'\r' || *p == u'\n' || *p == u'\v' || *p == u'\f') {
        ++p;
    }
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    if (*p < u'0' || *p > u'9') {
        return false;
    }
    std::int64_t magnitude = 0;
    while (*p >= u'0' && *p <= u'9') {
        if (magnitude <= 0x80000000LL) {
            magnitude = magnitude * 10 + (*p - u'0');
        }
        ++p;
    }
    std::int64_t result = negative ? -magnitude : magnitude;
    if (result > 0x7FFFFFFFLL) {
        result = 0x7FFFFFFFLL;
    } else if (result < -0x80000000LL) {
        result = -0x80000000LL;
    }
    value = static_cast<std::int32_t>(result);
    text = p;
    return true;
}

std::int64_t ZENTVQMacroFile::parseTime(const ZENTString& timeWord)
{
    const char16_t* p = timeWord.getWideString();
    std::int32_t parts[4] = {};
    const char16_t separators[3] = { u':', u':', u'.' };
    for (int i = 0; i < 4; ++i) {
        if (!readDecimal(p, parts[i])) {
            throw new ZENTExceptionMacroPlayerBadTimeStampInFile;
        }
        if (i < 3) {
            if (*p != separators[i]) {
                throw new ZENTExceptionMacroPlayerBadTimeStampInFile;
            }
            ++p;
        }
    }
    return ((std::int64_t(parts[0]) * 60 + parts[1]) * 60 + parts[2]) * 1000 + parts[3];
}

void ZENTVQMacroFile::parseFileSelectorAnswer(
    const ZENTString& answer, bool& chosen, ZENTSequence<ZENTString>& names, std::uint32_t& count)
{
    const std::int64_t n = std::int64_t(answer.getLength()) - 2;
    chosen = false;
    count = 0;
    if (n <= 0) {
        return;
    }
    chosen = answer.getCharacter(static_cast<std::uint32_t>(n + 1)) == u'1';
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i <= static_cast<std::uint32_t>(n); ++i) {
        if (i == static_cast<std::uint32_t>(n) || answer.getCharacter(i) == u'>') {
            if (names.getSize() <= count) {
                names.setSize(count + 1);
            }
            names[count] = answer.mid(start, i - start);
            ++count;
            start = i + 1;
        }
    }
}

bool ZENTVQMacroFile::getIsBackupSuffix(const ZENTString& text)
{
    // "." then dd.mm.yyyy.hh.mm.ss.mmm
    static const char pattern[] = ".dd.mm.yyyy.hh.mm.ss.mmm";
    const std::uint32_t length = sizeof(pattern) - 1;
    if (text.getLength() != length) {
        return false;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t c = text.getCharacter(i);
        if (pattern[i] == '.') {
            if (c != u'.') {
                return false;
            }
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}
