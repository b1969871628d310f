#pragma once

// What the stored defect tools of a scan-image block and their records in
// the settings directory share: the pools every block holds, and the
// codes under which the tool kinds are written to files.
//
// The image-scan spheres never store more than the pools hold, and the
// settings directory refuses a record that passes them, so a block that a
// sphere stored always saves and reloads.

#include <cstdint>
#include <iterator>

namespace ZENTVQDefectToolCoding {

// Tools of one block. Tool number 511 is the packed words' "empty" marker,
// so the tools are numbered 0 to 510.
constexpr std::uint32_t toolPool = 511;
// Point values and annotation characters of one block.
constexpr std::uint32_t pointValuePool = 2048;
constexpr std::uint32_t characterPool = 2048;

// The code in a file of the tool kind with the internal index i (0 line,
// 1 rectangle, 2 circle, 3 ellipse, 4 free text, 5 polygon).
constexpr std::uint32_t typeCodes[] = { 0, 1, 5, 2, 3, 4 };
constexpr std::uint32_t numberOfToolKinds = std::size(typeCodes);

} // namespace ZENTVQDefectToolCoding
