#include "ProbeUnfoldSearchState.h"

#include <algorithm>

namespace probeunfold {

namespace {
constexpr std::uint32_t maxCount = 0xFFFF;
}

void SearchState::make(std::uint32_t newExtentU, std::uint32_t newExtentV, std::uint32_t maxHitsPerReading)
{
    const std::size_t cells = std::size_t(newExtentU) * newExtentV;
    bestDistance.assign(cells, releasedDistance);
    cellHits.assign(cells, 0);
    extentU = newExtentU;
    extentV = newExtentV;
    maxHits = maxHitsPerReading;
    currentHits.clear();
    previousHits.clear();
    currentHits.reserve(maxHits);
    previousHits.reserve(maxHits);
}

void SearchState::reset()
{
    std::fill(bestDistance.begin(), bestDistance.end(), releasedDistance);
    std::fill(cellHits.begin(), cellHits.end(), 0u);
    currentHits.clear();
    previousHits.clear();
}

bool SearchState::accept(int mode, int u, int v, double distanceSqr)
{
    // A cell outside the surface (a negative offset places quads there) is
    // no cell of the caller's image either.
    if (!getIsInside(u, v))
        return false;
    if (mode != 0 && mode != 1)
        return true;

    const std::size_t cell = index(u, v);
    std::uint32_t count = cellHits[cell] >> 16;
    const std::uint32_t acceptedAt = cellHits[cell] & 0xFFFFu;
    if (count < maxCount)
        ++count;
    cellHits[cell] = (count << 16) | acceptedAt;

    bool accepted = false;
    const float d = static_cast<float>(distanceSqr);
    if ((mode == 0 || count >= acceptedAt) && d <= bestDistance[cell]) {
        bestDistance[cell] = d;
        cellHits[cell] = (count << 16) | count;
        accepted = true;
    }
    // Each element position hits at most one cell, so the list stays within
    // the room reserved for it.
    if (currentHits.size() < maxHits)
        currentHits.emplace_back(cell, count);
    return accepted;
}

void SearchState::endReading()
{
    for (const auto& [cell, count] : previousHits) {
        if ((cellHits[cell] >> 16) == count) {
            bestDistance[cell] = releasedDistance;
            cellHits[cell] &= 0xFFFFu;
        }
    }
    std::swap(previousHits, currentHits);
    currentHits.clear();
}

} // namespace probeunfold
