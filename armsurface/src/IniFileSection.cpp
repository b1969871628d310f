/*
 * Reads and writes single values of one INI section by passing the stored file and section names
 * to the private-profile functions on each call. The constructor settles which file name is used,
 * and the other members rely on that choice. The typed reads turn an absent value into a thrown
 * exception, and both setters go through write(), which throws when the file cannot be written.
 * Number conversions run in the C locale, so the decimal separator in the file is a point whatever
 * locale the process uses.
 */
#include "IniFileSection.h"

#include "OutsidePath.h"
#include "WinFile.h"
#include "WinProfile.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <utility>
#include <vector>

using outside::path::equalsNoCase;

namespace {

// Passed as the default to the integer read, so that getting it back tells getInt the key is
// missing.
constexpr std::int32_t missingInt = -99999999;

bool canOpenForReading(const std::string& fileName)
{
    outside::win::File file;
    // Sharing both ways lets the check succeed while another program holds the file open for
    // reading or writing.
    return file.open(fileName, outside::win::FileAccess::Read, outside::win::FileCreation::OpenExisting,
               outside::win::shareRead | outside::win::shareWrite)
        == outside::win::error::success;
}

// The C locale for one number conversion, whatever the process's locale is.
class CLocale {
public:
    CLocale()
        : m_locale(::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)))
    {
    }
    ~CLocale()
    {
        // newlocale returns null on failure, and a null locale must not be passed to freelocale.
        if (m_locale != static_cast<locale_t>(nullptr))
            ::freelocale(m_locale);
    }
    // The object owns its locale; a copy would free the same one twice.
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;
    locale_t get() const { return m_locale; }

private:
    locale_t m_locale;
};

} // namespace

IniFileSection::IniFileException::IniFileException(std::string message, int kind)
    : m_message(std::move(message))
    , m_kind(kind)
{
}

// Defined here and not in the header, so that the class's virtual table and type information are
// emitted with this source.
IniFileSection::IniFileException::~IniFileException() = default;

IniFileSection::IniFileSection(std::string fileName, std::string sectionName, bool mayBeMissing)
{
    // Only the returned length matters, so a few bytes are enough for a section of any size.
    char probe[10];
    std::string kept = fileName;
    const bool found
        = outside::win::getPrivateProfileSection(sectionName.c_str(), probe, sizeof probe, fileName.c_str()) >= 1;
    if (!found && !mayBeMissing) {
        if (fileName.find(":\\") == std::string::npos) {
            // Not found as given: try the current folder.
            kept = outside::win::getCurrentDirectory() + "\\" + fileName;
            // The file is refused only when the section is absent and the file cannot be opened.
            // An existing file without the section is accepted, and reads from it then throw
            // KeyNotFound.
            if (outside::win::getPrivateProfileSection(sectionName.c_str(), probe, sizeof probe, kept.c_str()) == 0
                && !canOpenForReading(kept))
                throw new IniFileException(kept, IniFileException::FileNotFound);
        } else if (!canOpenForReading(fileName)) {
            throw new IniFileException(fileName, IniFileException::FileNotFound);
        }
    }
    // Holds the name as given, or the current-folder path if that was tried; with mayBeMissing the
    // given name is kept even when nothing was found.
    m_fileName = std::move(kept);
    m_sectionName = std::move(sectionName);
}

IniFileSection::~IniFileSection() = default;

std::string IniFileSection::getString(const char* key) const
{
    char buffer[1000];
    const std::uint32_t n = outside::win::getPrivateProfileString(
        m_sectionName.c_str(), key, "", buffer, sizeof buffer, m_fileName.c_str());
    if (n == 0)
        throw new IniFileException("[" + m_sectionName + "] " + key, IniFileException::KeyNotFound);
    return std::string(buffer, n);
}

std::int32_t IniFileSection::getInt(const char* key) const
{
    // The cast to signed makes the negative default comparable again after an unsigned return.
    const auto value = static_cast<std::int32_t>(
        outside::win::getPrivateProfileInt(m_sectionName.c_str(), key, missingInt, m_fileName.c_str()));
    if (value == missingInt)
        throw new IniFileException("[" + m_sectionName + "] " + key, IniFileException::KeyNotFound);
    return value;
}

double IniFileSection::getDouble(const char* key) const
{
    char buffer[100];
    const std::uint32_t n = outside::win::getPrivateProfileString(
        m_sectionName.c_str(), key, "", buffer, sizeof buffer, m_fileName.c_str());
    float value = 0.0F;
    bool converted = false;
    if (n > 0) {
        // The "%f" conversion: leading blanks skipped, the longest number read.
        const CLocale c;
        char* end = buffer;
        // Reads at single precision, so "0.1" comes back as about 0.100000001 once widened.
        // Trailing text is ignored: "1.5mm" gives 1.5.
        value = ::strtof_l(buffer, &end, c.get());
        // strtof_l leaves end at the start of the buffer when it finds no number, which tells
        // "abc" from a real 0.
        converted = end != buffer;
    }
    if (!converted)
        throw new IniFileException("[" + m_sectionName + "] " + key, IniFileException::KeyNotFound);
    return static_cast<double>(value);
}

bool IniFileSection::getBool(const char* key) const
{
    const std::string value = getString(key);
    // Any other text, "1" included, is false and not an error.
    return equalsNoCase(value, "true") || equalsNoCase(value, "yes");
}

bool IniFileSection::getIsValueEqual(const std::string& key, const std::string& text) const
{
    return equalsNoCase(getString(key.c_str()), text);
}

void IniFileSection::write(const char* key, const std::string& value)
{
    if (!outside::win::writePrivateProfileString(m_sectionName.c_str(), key, value.c_str(), m_fileName.c_str()))
        throw new IniFileException("", IniFileException::WriteFailed);
}

void IniFileSection::setDouble(const char* key, double value)
{
    // Sized to the text, so that even the largest magnitudes fit.
    const CLocale c;
    // Switches this thread only. The previous locale is put back before write(), which may throw,
    // and before c is destroyed, since a locale in use must not be freed.
    const locale_t previous = ::uselocale(c.get());
    // The first pass only measures: 1.5 becomes "1.5000000000000000", 18 characters, so 19 bytes
    // are reserved with the terminator.
    const int length = std::snprintf(nullptr, 0, "%4.16lf", value);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
    std::snprintf(text.data(), text.size(), "%4.16lf", value);
    ::uselocale(previous);
    write(key, text.data());
}

void IniFileSection::setBool(const char* key, bool value)
{
    write(key, value ? "true" : "false");
}

bool IniFileSection::getDoesSectionExist(std::string fileName, std::string sectionName)
{
    char buffer[10];
    return outside::win::getPrivateProfileSection(sectionName.c_str(), buffer, sizeof buffer, fileName.c_str()) > 1;
}

bool IniFileSection::getDoesKeyExist(
    const std::string& fileName, const std::string& sectionName, const std::string& key)
{
    char buffer[10];
    outside::win::getPrivateProfileString(
        sectionName.c_str(), key.c_str(), "default", buffer, sizeof buffer, fileName.c_str());
    return std::string(buffer) != "default";
}

void IniFileSection::deleteSection(std::string fileName, std::string sectionName)
{
    // A null key name asks for the whole section to be removed, not a single entry.
    outside::win::writePrivateProfileString(sectionName.c_str(), nullptr, nullptr, fileName.c_str());
}
