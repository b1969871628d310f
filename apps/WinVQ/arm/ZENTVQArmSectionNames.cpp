/*
 * Builds section names from numbers, and takes placement names apart again. Building a placement
 * name relies on the parser: the finished name is read back, and is given out only if exactly one
 * set of numbers fits it. An empty string is the answer for "no such section", so callers must
 * test for it before using a name.
 */
#include "ZENTVQArmSectionNames.h"

#include "IniFileSection.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQWizardUtilities.h"

#include <cctype>
#include <cstring>

namespace {

// A number as it appears in a placement name: decimal, no leading zero, at
// least 1, and small enough for 32 bits.
bool readPlacementNumber(const std::string& digits, std::uint32_t& value)
{
    // Nine digits reach at most 999999999, so the sum below cannot overflow 32 bits. Refusing a
    // leading zero also rules out 0 itself.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') {
        return false;
    }
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return true;
}

} // namespace

std::string ZENTVQArmSectionNames::getNumberedName(const char* base, std::uint32_t n)
{
    return std::string(base) + std::to_string(n);
}

std::string ZENTVQArmSectionNames::getListSectionName(const std::string& file, const char* base, std::uint32_t n)
{
    const std::string numbered = getNumberedName(base, n);
    if (IniFileSection::getDoesSectionExist(file, numbered)) {
        return numbered;
    }
    // Only entry 1 may fall back to the plain name; a missing entry 2 gives an empty string.
    if (n == 1 && IniFileSection::getDoesSectionExist(file, base)) {
        return base;
    }
    return {};
}

std::string ZENTVQArmSectionNames::getPartToArmSectionName(
    std::uint32_t armPosition, std::uint32_t collection, std::uint32_t partPosition)
{
    if (armPosition == 0 || collection == 0 || partPosition == 0) {
        return {};
    }
    const std::string name = std::string(partToArm) + std::to_string(armPosition) + std::to_string(collection)
        + std::to_string(partPosition);
    // For 1, 11, 1 the digits 1111 also read as 1, 1, 11 and 11, 1, 1, so no name is given. For
    // 10, 1, 1 the digits 1011 have one reading, because no number may start with 0.
    return parsePartToArmSectionName(name).size() == 1 ? name : std::string();
}

std::vector<ZENTVQArmSectionNames::PartToArmNumbers> ZENTVQArmSectionNames::parsePartToArmSectionName(
    const std::string& name)
{
    std::vector<PartToArmNumbers> readings;
    const std::size_t baseLength = std::strlen(partToArm);
    // Three numbers need at least one digit each.
    if (name.size() < baseLength + 3) {
        return readings;
    }
    for (std::size_t i = 0; i < baseLength; ++i) {
        // The casts matter: tolower is undefined for a negative char other than EOF.
        if (std::tolower(static_cast<unsigned char>(name[i]))
            != std::tolower(static_cast<unsigned char>(partToArm[i]))) {
            return readings;
        }
    }
    const std::string digits = name.substr(baseLength);
    // Every split of the digits into three numbers.
    for (std::size_t first = 1; first + 2 <= digits.size(); ++first) {
        // Both loop bounds leave at least one digit for every number after the split.
        for (std::size_t second = first + 1; second + 1 <= digits.size(); ++second) {
            PartToArmNumbers numbers;
            if (readPlacementNumber(digits.substr(0, first), numbers.armPosition)
                && readPlacementNumber(digits.substr(first, second - first), numbers.collection)
                && readPlacementNumber(digits.substr(second), numbers.partPosition)) {
                readings.push_back(numbers);
            }
        }
    }
    return readings;
}

std::string ZENTVQArmSectionNames::getArmTipSectionName(std::uint32_t n)
{
    return n == 0 ? std::string(armTip) : getNumberedName(armTip, n);
}

std::string ZENTVQArmSectionNames::getArmConfigurationFilePath()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string folder;
    info->getDataFolder().toStdString(folder);
    return folder + "\\" + ZENTVQWizardUtilities::getArmConfigINIFileName();
}
