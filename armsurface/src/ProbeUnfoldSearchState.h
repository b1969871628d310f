#pragma once

// Which probe hits a cell of the flattened surface keeps while the probe
// crosses it. A probe passes over each cell with several consecutive
// readings; the accept mode decides which of those hits count:
//   0: a hit no farther from the quad centre than the best of the cell's
//      current visit;
//   1: as 0, once the cell has been hit, in this visit, as often as at the
//      last accepted hit of an earlier visit;
//   other: every hit (the grids are not touched).
// A visit ends one reading after the last reading that hit the cell.
//
// Grids are [V][U] over the surface extents, allocated by make() only: a
// reading allocates nothing. Used under the engine's queue lock.

#include <cstdint>
#include <utility>
#include <vector>

namespace probeunfold {

class SearchState {
public:
    // Sized for extents (U, V) and at most maxHitsPerReading hits per
    // reading; then reset.
    void make(std::uint32_t extentU, std::uint32_t extentV, std::uint32_t maxHitsPerReading);
    // Every cell released, no hits remembered.
    void reset();

    // The accept test of a valid hit of cell (u, v) at squared distance
    // distanceSqr from the quad centre. Counts the hit in modes 0 and 1. A
    // cell outside the grids is never accepted, in any mode, and changes
    // nothing.
    bool accept(int mode, int u, int v, double distanceSqr);
    // Releases the cells hit by the previous reading and not by this one.
    void endReading();

    // For inspection: the best squared distance and the raw hit word.
    float getBestDistance(int u, int v) const { return bestDistance[index(u, v)]; }
    std::uint32_t getCellHits(int u, int v) const { return cellHits[index(u, v)]; }
    bool getIsInside(int u, int v) const
    {
        return u >= 0 && v >= 0 && std::uint32_t(u) < extentU && std::uint32_t(v) < extentV;
    }

    static constexpr float releasedDistance = 1024.0F;

private:
    std::size_t index(int u, int v) const { return std::size_t(v) * extentU + std::size_t(u); }

    std::uint32_t extentU = 0;
    std::uint32_t extentV = 0;
    std::size_t maxHits = 0;
    std::vector<float> bestDistance;
    // High 16 bits: hits in the current visit (saturating); low 16 bits: the
    // hit count at which bestDistance was last set.
    std::vector<std::uint32_t> cellHits;
    // (cell index, hit count after the hit) of this and the previous reading.
    std::vector<std::pair<std::size_t, std::uint32_t>> currentHits;
    std::vector<std::pair<std::size_t, std::uint32_t>> previousHits;
};

} // namespace probeunfold
