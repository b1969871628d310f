// Reading, parsing, saving and the language check of ZENTINIFile.
#include "ZENTINIFile.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTINIScrambling.h"
#include "ZENTLogHook.h"
#include "ZENTMutex.h"
#include "ZENTSmartPointer2.h"

#include <string>
#include <vector>

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isNameCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'.' || c == u'-';
}

// The text between begin and end, cut out by writing a zero behind it for the
// moment of the copy (the buffer always has room: the text is followed by
// padding).
ZENTString cutOut(char16_t* begin, char16_t* end)
{
    const char16_t saved = *end;
    *end = 0;
    ZENTString text(begin);
    *end = saved;
    return text;
}

// The scanners take and give read-only pointers into the parser's own buffer.
char16_t* writable(const char16_t* p)
{
    return const_cast<char16_t*>(p);
}

} // namespace

// --- scanners ----------------------------------------------------------------

const char16_t* ZENTINIFile::skipBlanks(const char16_t* p, const char16_t* end)
{
    while (p < end && isBlank(*p)) {
        ++p;
    }
    return p < end ? p : end;
}

const char16_t* ZENTINIFile::skipNameCharacters(const char16_t* p, const char16_t* end)
{
    while (p < end && isNameCharacter(*p)) {
        ++p;
    }
    return p < end ? p : end;
}

const char16_t* ZENTINIFile::findQuoteOrLineEnd(const char16_t* p, const char16_t* end)
{
    while (p < end && *p != u'"' && *p != u'\n') {
        ++p;
    }
    return p < end ? p : end;
}

const char16_t* ZENTINIFile::skipToNextLine(const char16_t* p, const char16_t* end)
{
    while (p < end && *p != u'\n') {
        ++p;
    }
    if (p >= end) {
        return end;
    }
    ++p;
    // Lines of nothing but blanks (and a carriage return) go too.
    for (;;) {
        const char16_t* q = skipBlanks(p, end);
        if (q < end && *q == u'\r') {
            ++q;
        }
        if (q >= end || *q != u'\n') {
            return p;
        }
        p = q + 1;
    }
}

// --- reading -----------------------------------------------------------------

bool ZENTINIFile::load()
{
    ZENTMutexLock lock(m_mutex, -1);
    requireFileNameLocked();
    if (m_numberOfSections != 0) {
        removeAllSections();
    }
    m_contentsIncomplete = false;
    bool allRead = true;
    try {
        for (std::uint32_t i = m_fileNames.getSize(); i-- > 0;) {
            const ZENTString& name = m_fileNames[i];
            if (name.getLength() == 0) {
                continue;
            }
            if (!readFile(name)) {
                allRead = false;
            }
        }
    } catch (...) {
        // What was read stays, but it is not a whole file: never write it back
        // on its own.
        m_contentsIncomplete = true;
        m_modified = false;
        throw;
    }
    return allRead;
}

bool ZENTINIFile::readFile(const ZENTString& path)
{
    ZENTMutexLock lock(m_mutex, -1);
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (file->tryOpen(path, ZENTFileMode(false, false)) != ZENTFile::errorNone) {
        return false;
    }
    const std::uint32_t length = file->getLength();
    if (length == 0) {
        file->close();
        return false;
    }
    std::vector<unsigned char> bytes(std::size_t(length) + 4, 0);
    try {
        file->read(bytes.data(), length);
    } catch (ZENTException* e) {
        // A file that shrank under us, or a read error: its text is logged.
        delete e;
        return false;
    }
    file->close();
    return readBytes(bytes.data(), length, path.contains(ZENTString(".eini")));
}

bool ZENTINIFile::readBytes(unsigned char* bytes, std::uint32_t length, bool descramble)
{
    ZENTMutexLock lock(m_mutex, -1);
    if (descramble) {
        ZENTINIKey key;
        std::string error;
        if (!getINIReaderKey(key, error)) {
            const std::string entry = "Scrambled INI file not read: " + error + "\n";
            ZENTLogHook::writeExceptionEntry(ZENTString(entry).getWideString());
            return false;
        }
        scrambleWithKey(bytes, length, key.c_str());
    }

    // Four spaces behind the text: the parser may look at the character at
    // its end, and cutting out a name writes a zero there for a moment.
    std::vector<char16_t> text;
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        const std::uint32_t units = length / 2 - 1;
        text.resize(std::size_t(units) + 4, u' ');
        for (std::uint32_t i = 0; i < units; ++i) {
            text[i] = char16_t(bytes[2 + 2 * std::size_t(i)] | (bytes[3 + 2 * std::size_t(i)] << 8));
        }
    } else {
        // Each byte one character, U+0000 to U+00FF.
        text.resize(std::size_t(length) + 4, u' ');
        for (std::uint32_t i = 0; i < length; ++i) {
            text[i] = char16_t(bytes[i]);
        }
    }
    const std::size_t units = text.size() - 4;
    parseText(text.data(), text.data() + units);
    m_modified = false;
    return true;
}

void ZENTINIFile::parseText(char16_t* text, char16_t* end)
{
    ZENTString section;
    // The index of the first section named like the current one (or
    // notFound): it changes only at a header or when a store makes the
    // section, so it is searched for once per header, not once per key.
    std::uint32_t sectionIndex = findSection(section);
    const char16_t* p = text;
    while (p < end) {
        p = skipBlanks(p, end);
        if (p >= end) {
            break;
        }
        if (*p == u'[') {
            const char16_t* nameStart = skipBlanks(p + 1, end);
            const char16_t* nameEnd = skipNameCharacters(nameStart, end);
            const char16_t* q = skipBlanks(nameEnd, end);
            if (q < end && *q == u']') {
                section = cutOut(writable(nameStart), writable(nameEnd));
                addSection(section);
                sectionIndex = findSection(section);
            }
        } else {
            const char16_t* keyEnd = skipNameCharacters(p, end);
            const char16_t* q = skipBlanks(keyEnd, end);
            if (q < end && *q == u'=') {
                q = skipBlanks(q + 1, end);
                const char16_t* valueStart = q;
                const char16_t* valueEnd = nullptr;
                if (q < end && *q == u'"') {
                    valueStart = q + 1;
                    valueEnd = findQuoteOrLineEnd(valueStart, end);
                    if (valueEnd >= end || *valueEnd != u'"') {
                        throw new ZENTExceptionINIFileMissingEndQuote;
                    }
                } else {
                    valueEnd = skipNameCharacters(q, end);
                }
                const ZENTString key = cutOut(writable(p), writable(keyEnd));
                // The first occurrence of a key wins. The store is storeValue's,
                // with the section's index already known.
                if (sectionIndex == notFound) {
                    sectionIndex = addSection(section);
                }
                if (findKey(sectionIndex, key) == notFound) {
                    const std::uint32_t k = appendKey(sectionIndex, key);
                    setValueAt(sectionIndex, k, cutOut(writable(valueStart), writable(valueEnd)));
                    m_modified = true;
                }
            }
        }
        p = skipToNextLine(p, end);
    }
}

// --- saving ------------------------------------------------------------------

void ZENTINIFile::save()
{
    ZENTMutexLock lock(m_mutex, -1);
    if (m_readOnly) {
        return;
    }
    requireFileNameLocked();

    std::vector<char16_t> units;
    auto put = [&units](const ZENTString& s) {
        const char16_t* w = s.getWideString();
        units.insert(units.end(), w, w + s.getLength());
    };
    units.push_back(0xFEFF);
    for (std::uint32_t s = 0; s < m_numberOfSections; ++s) {
        units.push_back(u'[');
        put(m_sectionNames[s]);
        units.insert(units.end(), { u']', u'\r', u'\n' });
        const std::uint32_t count = m_keyCounts[s];
        for (std::uint32_t k = 0; k < count; ++k) {
            put(m_keyNames[s][k]);
            units.insert(units.end(), { u' ', u'=', u' ', u'"' });
            put(m_values[s][k]);
            units.insert(units.end(), { u'"', u'\r', u'\n' });
        }
        units.insert(units.end(), { u'\r', u'\n' });
    }
    units.push_back(0);

    std::vector<unsigned char> bytes(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
    }
    const ZENTString& fileName = getFirstFileName();
    if (fileName.contains(ZENTString(".eini"))) {
        // Written the way it is read, never in the clear.
        ZENTINIKey key;
        std::string error;
        if (!getINIReaderKey(key, error)) {
            throw new ZENTExceptionINIFileScramblingKeyMissing;
        }
        scrambleWithKey(bytes.data(), static_cast<std::uint32_t>(bytes.size()), key.c_str());
    }
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    file->open(fileName, ZENTFileMode(true, false));
    file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file->close();
    m_modified = false;
}

// --- language check ----------------------------------------------------------

bool ZENTINIFile::checkLanguageTexts(const ZENTString& fileName, ZENTSequence<ZENTString>& missing)
{
    ZENTINIFile file;
    file.setFileName(fileName);
    // Nothing is stored here; read-only makes sure nothing is ever written.
    file.setIsReadOnly(true);
    if (!file.load()) {
        return false;
    }
    const ZENTString english("English");
    const std::uint32_t englishLength = english.getLength();
    ZENTSequence<ZENTString> names;
    file.getSectionNames(names);
    const std::uint32_t sectionCount = names.getSize();

    auto isEnglish = [&](const ZENTString& name) { return name.left(englishLength).equals(english, false); };
    auto suffixOf = [&](const ZENTString& name) { return name.mid(englishLength, name.getLength() - englishLength); };

    // The languages, in the order found; at most maxLanguages of them.
    std::vector<ZENTString> languages;
    for (std::uint32_t e = 0; e < sectionCount; ++e) {
        if (!isEnglish(names[e])) {
            continue;
        }
        const ZENTString suffix = suffixOf(names[e]);
        const std::uint32_t suffixLength = suffix.getLength();
        for (std::uint32_t t = 0; t < sectionCount; ++t) {
            const ZENTString& name = names[t];
            const std::uint32_t length = name.getLength();
            if (isEnglish(name) || length < suffixLength
                || !name.mid(length - suffixLength, suffixLength).equals(suffix, false)) {
                continue;
            }
            const ZENTString language = name.left(length - suffixLength);
            bool known = false;
            for (const ZENTString& l : languages) {
                known = known || l.equals(language, false);
            }
            if (!known && languages.size() < maxLanguages) {
                languages.push_back(language);
            }
        }
    }

    std::vector<ZENTString> entries;
    for (std::uint32_t e = 0; e < sectionCount; ++e) {
        if (!isEnglish(names[e])) {
            continue;
        }
        const ZENTString suffix = suffixOf(names[e]);
        ZENTSequence<ZENTString> keys;
        file.getKeyNames(names[e], keys);
        for (std::uint32_t k = 0; k < keys.getSize(); ++k) {
            for (const ZENTString& language : languages) {
                const ZENTString target = language + suffix;
                if (!file.getIsKeyPresent(target, keys[k])) {
                    entries.push_back(target + ZENTString(" - ") + keys[k]);
                }
            }
        }
    }
    missing.setSize(static_cast<std::uint32_t>(entries.size()));
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        missing[i] = entries[i];
    }
    return entries.empty();
}
