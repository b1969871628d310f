#pragma once

// The contents of one INI file, or of several read into one object: an
// ordered list of named sections, each an ordered list of key/value pairs of
// wide strings. Every configuration file of the program is read through it.
//
// Reading: files stored as UTF-16 little-endian with a byte-order mark, or
// as 8-bit text (each byte one character, U+0000 to U+00FF). A file whose
// name contains ".eini" anywhere is descrambled first (ZENTINIScrambling.h).
// Of several files, the last is read first and the first occurrence of a key
// wins, so each file of the list overrides the earlier ones key by key.
// Section and key names match without regard to case; values are kept and
// compared exactly.
//
// Writing: stores change only the object; save writes the merged contents to
// the first file name as UTF-16 little-endian with a byte-order mark, CRLF
// line ends and quoted values, scrambled with the reader's key when that name
// contains ".eini" (so the file reads back as it was read). The destructor saves when
// something was stored and the object is not read-only; it never throws, and
// contents that a load left incomplete (a read that raised part-way) are
// never written back by it.
//
// Threads: every operation but setFileNames and getFileNames holds the
// object's own re-entrant mutex (made through the class factory), so one
// object may be shared. References returned by the by-index lookups point
// into the object's storage and stay valid only until the contents change.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTMutex;

class ZENTINIFile : public ZENTObject {
public:
    // "No such section or key" of the index lookups (-1 as unsigned long).
    static constexpr std::uint32_t notFound = 0xFFFFFFFFu;
    // The most languages checkLanguageTexts compares; further ones are left out.
    static constexpr std::uint32_t maxLanguages = 16;

    ZENTINIFile();
    ~ZENTINIFile() override;

    ZENTINIFile(const ZENTINIFile&) = delete;
    ZENTINIFile& operator=(const ZENTINIFile&) = delete;

    // Files and persistence.
    void saveIfModified();
    void setFileName(const ZENTString& path);
    void setFileNames(const ZENTSequence<ZENTString>& paths);
    ZENTSequence<ZENTString>& getFileNames();
    // Throws ZENTExceptionINIFileMissingFileName when there is no file name.
    void requireFileName();
    // Replaces the contents by those of the files, read from the last name to
    // the first; true only when every file was read (an empty name counts as
    // read). A missing or empty file fails its read and the others are still
    // read. A quoted value without its closing quote throws
    // ZENTExceptionINIFileMissingEndQuote; what was read before it stays.
    virtual bool load();
    // Writes the contents to the first file name (scrambled for a ".eini"
    // name); nothing while read-only.
    virtual void save();
    void setIsReadOnly(bool readOnly);

    // Lookups by name. The typed getters convert the raw value (quotes kept).
    bool getIsSectionPresent(const ZENTString& section);
    bool getIsKeyPresent(const ZENTString& section, const ZENTString& key);
    bool getIsKeyPresent(std::uint32_t sectionIndex, const ZENTString& key);
    void getRawString(const ZENTString& section, const ZENTString& key, ZENTString& value);
    // The raw value without one pair of surrounding double quotes.
    void getString(const ZENTString& section, const ZENTString& key, ZENTString& value);
    ZENTString& getString(std::uint32_t sectionIndex, const ZENTString& key);
    // "0x..." as hexadecimal, anything else as a signed decimal taken as 32
    // bits ("-1" is 4294967295); 0 when the text holds no number.
    void getUnsignedLong(const ZENTString& section, const ZENTString& key, std::uint32_t& value);
    void getInt(const ZENTString& section, const ZENTString& key, std::int32_t& value);
    void getDouble(const ZENTString& section, const ZENTString& key, double& value);
    // "true" or "yes" without regard to case; anything else is false.
    void getBool(const ZENTString& section, const ZENTString& key, bool& value);
    bool getIsValueEqual(const ZENTString& section, const ZENTString& key, const ZENTString& expected);
    void getSectionNames(ZENTSequence<ZENTString>& names);
    void getKeyNames(const ZENTString& section, ZENTSequence<ZENTString>& keys);
    bool findSectionWithKeyValue(const ZENTString& key, const ZENTString& value, ZENTString& section);

    // Language texts: the section of a group is [Language] Language + group +
    // "Text" (EnglishMessageBoxText for English and the group MessageBox).
    ZENTString getTextSectionName(const ZENTString& group);
    std::uint32_t getTextSectionIndex(const ZENTString& group);
    ZENTString& getTextString(const ZENTString& group, const ZENTString& key);
    // Lists in missing every "<language><suffix> - <key>" that an English
    // text section has and the same section of another language lacks; true
    // when nothing is missing. False (missing untouched) when the file does
    // not load.
    static bool checkLanguageTexts(const ZENTString& fileName, ZENTSequence<ZENTString>& missing);

    // Stores (a missing section or key is made; nothing throws).
    void setString(const ZENTString& section, const ZENTString& key, const ZENTString& value);
    // Written with "%d": above 2147483647 as a negative number, which
    // getUnsignedLong turns back into the same 32 bits.
    void setUnsignedLong(const ZENTString& section, const ZENTString& key, std::uint32_t value);
    void setInt(const ZENTString& section, const ZENTString& key, std::int32_t value);
    // Written with "%f" (six decimals).
    void setDouble(const ZENTString& section, const ZENTString& key, double value);

protected:
    // Reads one file into the contents; false when it cannot be opened, is
    // empty or cannot be read.
    bool readFile(const ZENTString& path);
    // The buffer-level reader behind readFile: descrambles bytes in place
    // when asked, decodes them and parses the text into the contents.
    // bytes must hold length bytes; nothing beyond them is read. False when
    // no reader key can be made (a malformed WINVQ_EINI_KEY, logged).
    bool readBytes(unsigned char* bytes, std::uint32_t length, bool descramble);

    std::uint32_t findSection(const ZENTString& name);
    std::uint32_t addSection(const ZENTString& name);
    std::uint32_t findKey(std::uint32_t sectionIndex, const ZENTString& key);
    std::uint32_t addKey(const ZENTString& section, const ZENTString& key);
    ZENTString& getValueAt(std::uint32_t sectionIndex, std::uint32_t keyIndex);
    void setValueAt(std::uint32_t sectionIndex, std::uint32_t keyIndex, const ZENTString& value);
    static void makeKeySlotsCaseInsensitive(ZENTSequence<ZENTString>& keyNames, std::uint32_t first);
    void storeValue(const ZENTString& section, const ZENTString& key, const ZENTString& value);

    // The parser's scanners. None moves beyond end; a start at or beyond end
    // gives end. They touch only the text, so they take no lock.
    static const char16_t* skipBlanks(const char16_t* p, const char16_t* end);
    static const char16_t* skipNameCharacters(const char16_t* p, const char16_t* end);
    static const char16_t* findQuoteOrLineEnd(const char16_t* p, const char16_t* end);
    static const char16_t* skipToNextLine(const char16_t* p, const char16_t* end);

private:
    void parseText(char16_t* text, char16_t* end);
    // addKey for a section whose index is known.
    std::uint32_t appendKey(std::uint32_t sectionIndex, const ZENTString& key);
    void removeAllSections();
    void requireFileNameLocked();
    const ZENTString& getFirstFileName();
    std::uint32_t requireSection(const ZENTString& section);
    std::uint32_t requireKey(std::uint32_t sectionIndex, const ZENTString& section, const ZENTString& key);

    ZENTSequence<ZENTString> m_sectionNames;
    std::uint32_t m_numberOfSections = 0;
    ZENTSequence<std::uint32_t> m_keyCounts;
    ZENTSequence<ZENTSequence<ZENTString>> m_keyNames;
    ZENTSequence<ZENTSequence<ZENTString>> m_values;
    bool m_modified = false;
    ZENTMutex* m_mutex = nullptr; // owned
    ZENTSequence<ZENTString> m_fileNames;
    bool m_readOnly = false;
    // Set when a read raised part-way: such contents are never written back
    // by saveIfModified (and so not by the destructor). Cleared by the next
    // load.
    bool m_contentsIncomplete = false;
};
ZENT_CLASS_KEY(ZENTINIFile)

ZENT_DECLARE_EXCEPTION(ZENTExceptionINIFileMissingFileName, ZENTException, "ZENTExceptionINIFileMissingFileName")
ZENT_DECLARE_EXCEPTION(ZENTExceptionINIFileMissingEndQuote, ZENTException, "ZENTExceptionINIFileMissingEndQuote")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionINIFileGetStringBadParameter, ZENTException, "ZENTExceptionINIFileGetStringBadParameter")
// A scrambled file cannot be saved: no reader key can be made (a malformed
// WINVQ_EINI_KEY). Nothing is written.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionINIFileScramblingKeyMissing, ZENTException, "ZENTExceptionINIFileScramblingKeyMissing")

// ".INI file '<file>' is missing section '<section>' (ZENTExceptionINIFileMissingSection)"
class ZENTExceptionINIFileMissingSection : public ZENTException {
public:
    ZENTExceptionINIFileMissingSection(const ZENTString& fileName, const ZENTString& section);
};

// ".INI file '<file>', section '<section>', is missing entry '<key>' (ZENTExceptionINIFileMissingKey)"
class ZENTExceptionINIFileMissingKey : public ZENTException {
public:
    ZENTExceptionINIFileMissingKey(const ZENTString& fileName, const ZENTString& section, const ZENTString& key);
};
