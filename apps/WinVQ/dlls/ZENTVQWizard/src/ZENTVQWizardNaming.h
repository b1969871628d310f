#pragma once

// Helpers of the wizard library for the numbered names of its folder tree.
// Internal: not exported.

#include <cstdint>
#include <string>
#include <vector>

namespace zentwizard {

// The number of a numbered name: at least two digits ("01", "09", "10", "100").
std::string numberText(std::uint64_t n);
// "NN_" + name.
std::string numbered(std::uint64_t n, const std::string& name);
// A name that may become (part of) one component of a path: no folder
// separator, no drive colon, not "." or "..".
bool isSafeName(const std::string& name);
// Position of value in list, or list.size() when absent.
template <class List> std::uint32_t positionOf(const List& list, const std::string& value)
{
    std::uint32_t i = 0;
    for (const auto& entry : list) {
        if (entry == value)
            return i;
        ++i;
    }
    return i;
}

} // namespace zentwizard
