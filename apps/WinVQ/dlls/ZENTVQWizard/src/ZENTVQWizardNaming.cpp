/*
 * Builds and checks the numbered names of the wizard's folder tree: numbers are zero-padded to two
 * digits but grow past 99.
 */
#include "ZENTVQWizardNaming.h"

#include <cstdio>

namespace zentwizard {

std::string numberText(std::uint64_t n)
{
    // Room for the 20 digits of the largest 64-bit value and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%02llu", static_cast<unsigned long long>(n));
    return text;
}

std::string numbered(std::uint64_t n, const std::string& name)
{
    return numberText(n) + "_" + name;
}

bool isSafeName(const std::string& name)
{
    return name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

} // namespace zentwizard
