/*
 * Builds the exception's own zero-terminated UTF-16 text and passes it to the log hook. The
 * constructors and setText each fill a fresh array before they call log, which reads it up to the
 * zero.
 */
#include "ZENTException.h"

#include "ZENTFormat.h"
#include "ZENTLogHook.h"
#include "ZENTString.h"
#include "ZENTUTF8.h"

#include <cstring>
#include <string>

namespace {

char16_t* copyOf(const char16_t* text, std::size_t length)
{
    auto* copy = new char16_t[length + 1];
    std::memcpy(copy, text, length * sizeof(char16_t));
    copy[length] = 0;
    return copy;
}

} // namespace

ZENTException::ZENTException(const char* text)
{
    const std::size_t bytes = text ? std::strlen(text) : 0;
    m_text = new char16_t[bytes + 1];
    // UTF-8 decodes to no more UTF-16 units than it has bytes, so bytes + 1 leaves room for the
    // zero.
    m_text[ZENTUTF8::decode(text ? text : "", bytes, m_text)] = 0;
    if (bytes != 0) {
        log();
    }
}

ZENTException::ZENTException(const char16_t* text)
{
    const std::size_t length = text ? std::char_traits<char16_t>::length(text) : 0;
    m_text = copyOf(text ? text : u"", length);
    if (length != 0) {
        log();
    }
}

ZENTException::ZENTException(const char16_t* text, int code)
{
    // The 25 is 14 units for " : error code " and 11 for the longest int, -2147483648.
    const std::size_t limit = (text ? std::char_traits<char16_t>::length(text) : 0) + 25;
    m_text = new char16_t[limit + 1];
    ZENTFormat::formatBounded(m_text, limit, u"%s : error code %d", text ? text : u"", code);
    log();
}

ZENTException::~ZENTException()
{
    delete[] m_text;
}

void ZENTException::setText(ZENTString text)
{
    // Copied before the old array goes, so a failed allocation keeps the old text.
    char16_t* replacement = copyOf(text.getWideString(), text.getLength());
    delete[] m_text;
    m_text = replacement;
    log();
}

void ZENTException::log() const
{
    // The entry is the text and a line feed, never read as a format.
    const std::size_t length = std::char_traits<char16_t>::length(m_text);
    char16_t* entry = new char16_t[length + 2];
    std::memcpy(entry, m_text, length * sizeof(char16_t));
    entry[length] = u'\n';
    entry[length + 1] = 0;
    ZENTLogHook::writeExceptionEntry(entry);
    delete[] entry;
}
