#pragma once

// Typed access to one section of an INI file, through the private-profile
// functions: every call reads or writes the file itself, nothing is kept
// open or cached. All texts are 8-bit.
//
// Failures are thrown as heap-allocated IniFileSection::IniFileException
// objects, which the catcher deletes: a missing file (constructor), a missing
// or unreadable key (reads), a failed write (writes).
//
// One source shared by every deliverable that reads such sections; it holds
// no state beyond its two names, so the copies never disagree. The class is
// given default visibility in the library that exports it (the wizard), so
// that its type (and its exception's) is one type in the whole process and an
// exception thrown in one library is caught by type in another; a library
// that only uses it inside (the mapping library) keeps its copy hidden by
// defining INI_FILE_SECTION_API empty, so two exported copies never meet.
// An object is used by one thread at a time.

#include <cstdint>
#include <string>

#ifndef INI_FILE_SECTION_API
#define INI_FILE_SECTION_API __attribute__((visibility("default")))
#endif

class INI_FILE_SECTION_API IniFileSection {
public:
    class INI_FILE_SECTION_API IniFileException {
    public:
        enum Kind {
            FileNotFound = 0, // message: the file name as finally tried
            KeyNotFound = 1, // message: "[" + section + "] " + key
            WriteFailed = 2, // message: empty
        };

        IniFileException(std::string message, int kind);
        virtual ~IniFileException();

        int getKind() const { return m_kind; }
        std::string getMessage() const { return m_message; }

    private:
        std::string m_message;
        int m_kind;
    };

    IniFileSection() = default;
    // Checks that the file can be found (unless mayBeMissing); a name without
    // a drive whose section is not found as given is taken in the current
    // folder. Throws FileNotFound.
    IniFileSection(std::string fileName, std::string sectionName, bool mayBeMissing);
    virtual ~IniFileSection();

    // The value (up to 999 characters); KeyNotFound when missing or empty.
    std::string getString(const char* key) const;
    // The value as a signed 32-bit integer; KeyNotFound when missing.
    std::int32_t getInt(const char* key) const;
    // The value read at single precision and widened; KeyNotFound when
    // missing, empty or not a number.
    double getDouble(const char* key) const;
    // True for "true" or "yes" in any case; KeyNotFound when missing.
    bool getBool(const char* key) const;
    // getString(key) equals text without regard to case.
    bool getIsValueEqual(const std::string& key, const std::string& text) const;

    // Writes the value as "%4.16lf"; WriteFailed when the file cannot be written.
    void setDouble(const char* key, double value);
    // Writes "true" or "false"; WriteFailed.
    void setBool(const char* key, bool value);

    // True when the section holds more than one character of entries.
    static bool getDoesSectionExist(std::string fileName, std::string sectionName);
    // True when the key is present (whatever its value).
    static bool getDoesKeyExist(const std::string& fileName, const std::string& sectionName, const std::string& key);
    // Removes the whole section from the file.
    static void deleteSection(std::string fileName, std::string sectionName);

private:
    void write(const char* key, const std::string& value);

    std::string m_fileName;
    std::string m_sectionName;
};
