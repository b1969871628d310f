/*
 * Finds the quad-file sections of an INI by trying section names number by number, turns a
 * section's file name into a path, and evaluates its offset expressions. The lookup of a single
 * number decides what exists, and the list is built by calling it until it returns an empty text,
 * so both follow the same numbering.
 */
#include "QuadFileSections.h"

#include "IniFileSection.h"
#include "WinFile.h"

#include <stdexcept>

namespace probeunfold {

bool canReadIni(const std::string& iniName)
{
    // Sharing for read and write lets the check succeed while another program has the INI open for
    // writing.
    outside::win::File file;
    return file.open(iniName, outside::win::FileAccess::Read, outside::win::FileCreation::OpenExisting,
               outside::win::shareRead | outside::win::shareWrite)
        == outside::win::error::success;
}

std::string getQuadFileSectionName(const std::string& iniName, std::uint32_t n)
{
    const std::string numbered = "QuadFile" + std::to_string(n);
    if (IniFileSection::getDoesSectionExist(iniName, numbered))
        return numbered;
    if (n == 1 && IniFileSection::getDoesSectionExist(iniName, "QuadFile"))
        return "QuadFile";
    return {};
}

std::vector<std::string> getQuadFileSectionNames(const std::string& iniName)
{
    std::vector<std::string> sections;
    // Sections after a gap are not reached: with only QuadFile1 and QuadFile3 the list holds
    // QuadFile1 alone.
    for (std::uint32_t n = 1;; ++n) {
        std::string section = getQuadFileSectionName(iniName, n);
        if (section.empty())
            break;
        sections.push_back(std::move(section));
    }
    return sections;
}

std::string getFolder(const std::string& path)
{
    const auto slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string getQuadFilePath(const std::string& folder, const std::string& name)
{
    return name.find('\\') == std::string::npos ? folder + "\\" + name : name;
}

int readOffset(const std::string& iniName, const std::string& sectionName, const IniFileSection& section,
    const char* key, const SimpleArithmeticParser<int>::Variables& variables)
{
    if (!IniFileSection::getDoesKeyExist(iniName, sectionName, key))
        return 0;
    const std::string expression = section.getString(key);
    // An unknown symbol throws inside parse; only a refused division comes back as false and is
    // turned into an exception here.
    int value = 0;
    // A division by zero (or an overflowing one) fails the whole read.
    if (!SimpleArithmeticParser<int>::parse(expression, variables, value))
        throw std::runtime_error("SimpleArithmeticParser: invalid division in " + expression + ".");
    return value;
}

} // namespace probeunfold
