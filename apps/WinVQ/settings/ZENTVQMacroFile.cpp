/*
 * Reads macro lines from one byte buffer in an endless loop, and converts the small text formats
 * that go with them: times, escapes, selector answers and backup suffixes. The cursor rests on the
 * line feed before the next line; readNextLine hands the bytes after it to readLine and leaves the
 * cursor on the feed that ends that line. Running off the end sends the cursor back to the loop
 * start and raises the loop count, which a macro line carries as its pass. Bytes become text only
 * in decodeText, once a word or quoted part has been cut out.
 */
#include "ZENTVQMacroFile.h"

#include <cstring>
#include <string>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The length of the valid UTF-8 sequence at p (2 to 4 bytes), or 0 when the
// bytes there are not one (a stray continuation byte, an overlong form, a
// surrogate, a value above U+10FFFF, a sequence cut short).
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end, char32_t& character)
{
    const unsigned char lead = *p;
    std::size_t length = 0;
    char32_t minimum = 0;
    // C0 and C1 could only open overlong forms and F5 upwards only values above U+10FFFF, so these
    // leads fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop below, which would otherwise read past end on a sequence cut short.
    if (static_cast<std::size_t>(end - p) < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        character = (character << 6) | (p[i] & 0x3F);
    }
    if (character < minimum || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// UTF-8 where the bytes are UTF-8, each other byte one character.
ZENTString decodeText(const char* begin, const char* end)
{
    std::u16string text;
    // A sequence never gives more units than it has bytes (four bytes make two), so the byte count
    // is enough room.
    text.reserve(static_cast<std::size_t>(end - begin));
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* last = reinterpret_cast<const unsigned char*>(end);
    while (p != last) {
        char32_t character = 0;
        const std::size_t length = *p < 0x80 ? 0 : utf8SequenceLength(p, last, character);
        if (length == 0) {
            text.push_back(static_cast<char16_t>(*p));
            // Only one byte is passed, so the bytes after a broken lead are tried afresh and may
            // still open a valid sequence.
            ++p;
            continue;
        }
        if (character >= 0x10000) {
            // Above U+FFFF a character takes a surrogate pair: U+1F600 leaves 0xF600, which splits
            // into D83D and DE00.
            character -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (character >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (character & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(character));
        }
        p += length;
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
    // A longer word is cut at the limit and its rest stays at p for the next read. A level of more
    // than nine characters therefore fails the literal that follows it.
    while (p != end && !isBlank(*p) && static_cast<std::size_t>(p - start) < limit) {
        ++p;
    }
    if (p == start) {
        return false;
    }
    if (word != nullptr) {
        *word = decodeText(start, p);
    }
    return true;
}

// The literal words of a format: a blank in it matches any run of blanks.
bool matchLiteral(const char*& p, const char* end, const char* literal)
{
    for (const char* l = literal; *l != '\0'; ++l) {
        // The run may be empty, so a blank in the literal also matches no blank at all.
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

// The first non-blank word at p, without moving p.
bool startsWithWord(const char* p, const char* end, const char* word)
{
    skipBlanks(p, end);
    const std::size_t length = std::strlen(word);
    // The strict comparison keeps p[length] inside the line; a word that ends exactly at end does
    // not count.
    return static_cast<std::size_t>(end - p) > length && std::memcmp(p, word, length) == 0 && isBlank(p[length]);
}

// Where the quoted text that opens at start closes: the next double quote,
// or in an escaped record the next one no backslash escapes; end when none.
const char* findClosingQuote(const char* start, const char* end, bool escaped)
{
    for (const char* p = start; p != end; ++p) {
        if (*p == '"') {
            return p;
        }
        // Stepping over the character after a backslash keeps an escaped quote from closing the
        // text, while in two backslashes and a quote the first takes the second and the quote does
        // close.
        if (escaped && *p == '\\' && p + 1 != end) {
            ++p;
        }
    }
    return end;
}

// The text between the next double quote and the one after it; empty, with
// p at end, when the line holds no such pair.
ZENTString readQuoted(const char*& p, const char* end, bool escaped)
{
    const char* open = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
    if (open == nullptr) {
        p = end;
        return ZENTString();
    }
    const char* start = open + 1;
    const char* close = findClosingQuote(start, end, escaped);
    // When the closing quote is missing the text runs to the end of the line and p stops there, so
    // a value read after such a name comes back empty.
    p = close == end ? end : close + 1;
    const ZENTString text = decodeText(start, close);
    // Decoding waits until the closing quote is found, because a decoded quote could no longer be
    // told from the closing one.
    return escaped ? ZENTVQMacroFile::unescape(text) : text;
}

} // namespace

void ZENTVQMacroFile::setBytes(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    m_bytes.assign(bytes, bytes + size);
    m_cursor = 0;
}

// The result is the marker's own position, not a line feed: readNextLine then scans on to the feed
// that ends the marker's line. With 0 it scans to the first feed of the text, which makes the
// second line the next one.
std::size_t ZENTVQMacroFile::findLoopStart() const
{
    // The marker's first 17 characters, searched from the start.
    const std::string marker(loopMarker, 17);
    const std::string_view text(m_bytes.data(), m_bytes.size());
    const std::size_t found = text.find(marker);
    return found == std::string_view::npos ? 0 : found;
}

void ZENTVQMacroFile::goToLoopStart()
{
    m_cursor = findLoopStart();
    ++m_loopCount;
}

// Wrapping here keeps the cursor a valid index after every step, provided the text is not empty.
void ZENTVQMacroFile::advance()
{
    ++m_cursor;
    if (m_cursor >= m_bytes.size()) {
        goToLoopStart();
    }
}

ZENTVQMacroLine ZENTVQMacroFile::peekNextLine()
{
    // The destructor runs once the returned line is made, and also when readNextLine throws, so
    // neither way out moves the cursor or the pass count.
    struct Restore {
        ZENTVQMacroFile& file;
        std::size_t cursor;
        std::uint32_t loopCount;
        ~Restore()
        {
            file.m_cursor = cursor;
            file.m_loopCount = loopCount;
        }
    } restore { *this, m_cursor, m_loopCount };
    return readNextLine();
}

ZENTVQMacroLine ZENTVQMacroFile::readNextLine()
{
    // The scan below indexes the buffer at the cursor, which an empty text does not allow.
    if (m_bytes.empty()) {
        throw new ZENTExceptionMacroPlayerNoValidLinesInFile;
    }
    if (m_cursor >= m_bytes.size()) {
        m_cursor = findLoopStart();
    }
    // Once round the whole text (and its loop) without a macro line is
    // enough to know there is none.
    const std::size_t limit = 2 * m_bytes.size() + 2;
    // Counts the bytes passed, both those scanned singly and those of whole lines, so one bound
    // ends either loop: 100 bytes of text allow 202 steps.
    std::size_t steps = 0;
    for (;;) {
        // After an earlier call the cursor already stands on the feed that ended that line, and
        // this loop does nothing.
        while (m_bytes[m_cursor] != '\n') {
            advance();
            if (++steps > limit) {
                throw new ZENTExceptionMacroPlayerNoValidLinesInFile;
            }
        }
        const std::size_t start = m_cursor + 1;
        // Taken before the cursor moves on: reading the last line sends it back and raises the
        // count, yet that line still belongs to the old pass.
        const std::uint32_t pass = m_loopCount;
        const char* from = m_bytes.data() + start;
        const char* last = m_bytes.data() + m_bytes.size();
        // When the feed is the last byte of the text this range is empty; the empty line is
        // refused by readLine and reading wraps round.
        const void* feed = std::memchr(from, '\n', static_cast<std::size_t>(last - from));
        const std::size_t lineEnd = feed == nullptr ? m_bytes.size() : static_cast<const char*>(feed) - m_bytes.data();
        ZENTVQMacroLine line;
        const bool isMacroLine = readLine(start, lineEnd, line);
        // lineEnd lies at least one byte past the cursor, so steps grows on each turn and the
        // search must end.
        steps += lineEnd - m_cursor;
        m_cursor = lineEnd;
        if (m_cursor >= m_bytes.size()) {
            goToLoopStart();
        }
        if (isMacroLine) {
            line.offset = start;
            line.pass = pass;
            return line;
        }
        if (steps > limit) {
            throw new ZENTExceptionMacroPlayerNoValidLinesInFile;
        }
    }
}

// Takes a line apart from left to right, giving up at the first part that does not fit. A message
// of MacroPlayer instance 2 setting "Gain" to "40.5" gives instance 2, name Gain and value 40.5;
// the words between the quoted parts are passed over unread.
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
    // The instance number is ASCII: each byte one character up to it.
    std::u16string rest;
    // readDecimal needs zero-terminated 16-bit text, which the buffer is not, so at most 64 bytes
    // are copied for it.
    for (const char* q = p; q != end && rest.size() < 64; ++q) {
        rest.push_back(static_cast<char16_t>(static_cast<unsigned char>(*q)));
    }
    const char16_t* number = rest.c_str();
    if (!readDecimal(number, line.instance)) {
        return false;
    }
    p += number - rest.c_str();
    // Looked for only directly after the number. p stays where it is, since the search for the
    // first quote passes the word anyway.
    const bool escaped = startsWithWord(p, end, escapedWord);
    line.name = readQuoted(p, end, escaped);
    line.value = readQuoted(p, end, escaped);
    return true;
}

// On success text is moved past the last digit, which lets callers go on reading from there; on
// failure text and value are left untouched.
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
        // Once past 2^31 the magnitude stops growing, so it stays far inside 64 bits, but the
        // remaining digits are still consumed. 99999999999 thus ends as 2147483647.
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

namespace {

// The four fields of "%d:%d:%d.%d"; throws when the word does not read so.
void readTimeFields(const ZENTString& timeWord, std::int32_t (&parts)[4])
{
    const char16_t* p = timeWord.getWideString();
    const char16_t separators[3] = { u':', u':', u'.' };
    for (int i = 0; i < 4; ++i) {
        if (!ZENTVQMacroFile::readDecimal(p, parts[i])) {
            throw new ZENTExceptionMacroPlayerBadTimeStampInFile;
        }
        if (i < 3) {
            if (*p != separators[i]) {
                throw new ZENTExceptionMacroPlayerBadTimeStampInFile;
            }
            ++p;
        }
    }
}

// 10:15:30.250 gives ((10 * 60 + 15) * 60 + 30) * 1000 + 250 = 36930250. The last field is a plain
// count, so ".5" means 5 milliseconds, not 500.
std::int64_t milliseconds(const std::int32_t (&parts)[4])
{
    return ((std::int64_t(parts[0]) * 60 + parts[1]) * 60 + parts[2]) * 1000 + parts[3];
}

} // namespace

std::int64_t ZENTVQMacroFile::parseTime(const ZENTString& timeWord)
{
    std::int32_t parts[4] = {};
    readTimeFields(timeWord, parts);
    return milliseconds(parts);
}

// A word that does not read as four numbers still throws; false is kept for numbers outside the
// day.
bool ZENTVQMacroFile::parseTimeOfDay(const ZENTString& timeWord, std::int64_t& time)
{
    std::int32_t parts[4] = {};
    readTimeFields(timeWord, parts);
    const std::int32_t limits[4] = { 23, 59, 59, 999 };
    for (int i = 0; i < 4; ++i) {
        if (parts[i] < 0 || parts[i] > limits[i]) {
            return false;
        }
    }
    time = milliseconds(parts);
    return true;
}

// A backslash alone does not ask for escaping, because in an unmarked record it is read back as it
// stands.
bool ZENTVQMacroFile::getNeedsEscape(const ZENTString& text)
{
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        const char16_t c = text.getCharacter(i);
        if (c == u'\n' || c == u'\r' || c == u'"') {
            return true;
        }
    }
    return false;
}

ZENTString ZENTVQMacroFile::escape(const ZENTString& text)
{
    std::u16string out;
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        const char16_t c = text.getCharacter(i);
        switch (c) {
        // Doubled so that a backslash followed by the letter n in the text is not read back as a
        // line feed.
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'"':
            out += u"\\\"";
            break;
        default:
            out.push_back(c);
        }
    }
    return ZENTString(out.c_str());
}

ZENTString ZENTVQMacroFile::unescape(const ZENTString& text)
{
    std::u16string out;
    const std::uint32_t length = text.getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t c = text.getCharacter(i);
        // A backslash at the very end has nothing to combine with and is kept.
        if (c != u'\\' || i + 1 == length) {
            out.push_back(c);
            continue;
        }
        const char16_t next = text.getCharacter(i + 1);
        char16_t meant = 0;
        switch (next) {
        case u'\\':
            meant = u'\\';
            break;
        case u'n':
            meant = u'\n';
            break;
        case u'r':
            meant = u'\r';
            break;
        case u'"':
            meant = u'"';
            break;
        default:
            // Not a sequence the writer makes: the backslash stands.
            out.push_back(c);
            // Continues the outer loop without the extra step below, so the character after the
            // backslash is looked at in its own right.
            continue;
        }
        out.push_back(meant);
        ++i;
    }
    return ZENTString(out.c_str());
}

void ZENTVQMacroFile::parseFileSelectorAnswer(
    const ZENTString& answer, bool& chosen, ZENTSequence<ZENTString>& names, std::uint32_t& count)
{
    // Leaves out the last two characters, the colon and the flag. "a>b:1" has length 5, so n is 3,
    // the flag is read at index 4, and the names are a and b with count 2.
    const std::int64_t n = std::int64_t(answer.getLength()) - 2;
    chosen = false;
    count = 0;
    if (n <= 0) {
        return;
    }
    chosen = answer.getCharacter(static_cast<std::uint32_t>(n + 1)) == u'1';
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i <= static_cast<std::uint32_t>(n); ++i) {
        // Position n closes the last name, which has no ">" after it.
        if (i == static_cast<std::uint32_t>(n) || answer.getCharacter(i) == u'>') {
            // The sequence only grows; entries left from earlier use may lie beyond count, so
            // callers must go by count.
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
        // The letters of the pattern stand for any digit: the shape is checked, not whether the
        // day or hour exists.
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
