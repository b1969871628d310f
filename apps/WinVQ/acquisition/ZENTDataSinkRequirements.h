#pragma once

// What a data sink takes, returned by value by its getRequirements: whether
// scans of any size, else the fixed sizes (four for A-scans, two for B-scans
// and C-scans). The meaning of the first flag is the implementation's.

#include <cstdint>

template <std::uint32_t NumberOfSizes> struct ZENTDataSinkRequirements {
    bool flag = false;
    bool takesAnySize = true;
    std::uint32_t sizes[NumberOfSizes] = {}; // only when takesAnySize is false
};
