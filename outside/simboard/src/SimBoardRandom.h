#pragma once

// A small, well-defined generator (SplitMix64), so that what a simulated
// board makes from a seed is the same on every platform and library version.

#include <cstdint>

namespace simboard {

inline std::uint64_t splitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace simboard
