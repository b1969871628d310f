#pragma once

// The eight gates' colours, 0xAARRGGBB, gate 0 (the interface gate) first:
// the one table behind the gate bars of the A-scan overlay, the centres of
// the gates' colour tables and the A-scan view's gate read-outs and marker
// lines, so that a gate looks the same wherever it is drawn. Constant data;
// any thread.

#include <array>
#include <cstdint>

namespace ZENTVQGateColours {

inline constexpr std::int32_t numberOfGates = 8;
inline constexpr std::array<std::uint32_t, numberOfGates> table
    = { 0xFFFFFFFFu, 0xFFFF0000u, 0xFF0000FFu, 0xFF80FF80u, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF0080u, 0xFFFF8000u };

} // namespace ZENTVQGateColours
