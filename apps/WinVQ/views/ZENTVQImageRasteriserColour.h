#pragma once

// The rasteriser's colouring of samples: the bounded table's look-up with
// its loop-invariant parts taken out of the pixel loop. The table's entries
// are copied into one flat array with the reserved values' colours (and the
// threshold's reject colour) behind them, so that a sample costs a clamp, a
// subtraction, a shift, two conditional moves and one read of contiguous
// memory: no call, no branch, and nothing the pixel stores could alias.
//
// The flat copy gives exactly the colours of the table's getColourForValue
// (the rasteriser's tests compare the two). Where the table's state cannot
// be mirrored from its public face (bounds left invalid since the last
// build, an empty threshold interval), the draw colours through the table
// itself.
//
// Internal to the rasteriser's sources.

#include "ZENTVQBoundedColourLUT.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace ZENTVQImageRasteriserColour {

// A sample value's colour through the table itself.
struct TableColour {
    const ZENTVQBoundedColourLUT* lut;

    std::uint32_t operator()(std::int32_t value) const { return lut->getColourForValue(value); }
};

// The same colour through the flat copy; Threshold when the table keeps only
// the values in [keptLow, keptLow + keptSpan] (as unsigned offsets).
template <bool Threshold> struct FlatColour {
    const std::uint32_t* table;
    std::int64_t low;
    std::int64_t high;
    std::int32_t shift;
    std::uint32_t reservedAt; // no coverage, missing data, other reserved values
    std::uint32_t rejectAt;
    std::uint32_t keptLow;
    std::uint32_t keptSpan;

    std::uint32_t operator()(std::int32_t value) const
    {
        const std::int64_t w = std::max(low, std::min(high, std::int64_t(value)));
        std::uint32_t index = std::uint32_t((w - low) >> shift);
        if constexpr (Threshold) {
            index = std::uint32_t(value) - keptLow <= keptSpan ? index : rejectAt;
        }
        // The reserved values are the 16 at the top of the range; the first
        // two have colours of their own.
        const std::uint32_t reserved = std::uint32_t(value) - std::uint32_t(ZENTVQBoundedColourLUT::noCoverageValue);
        index = reserved < 16u ? reservedAt + std::min(reserved, 2u) : index;
        return table[index];
    }
};

// The flat form of a table, or none (usable false).
struct FlatTable {
    bool usable = false;
    bool threshold = false;
    bool wide = false; // the wide fills can take it: its clamp limits are 32-bit values
    FlatColour<false> plain {};
    FlatColour<true> kept {};
};

// The row fills eight pixels at a time (ZENTVQImageRasteriserWide.cpp),
// where the processor has them: span[j] takes the colour of source[j], or
// of row[map[j]] (a row of rowLength samples, the map running one way),
// mixed with the pixel below when blending.
bool hasWideFills();
void wideContiguous(
    std::uint32_t* span, const std::int32_t* source, std::int64_t count, const FlatColour<false>& c, bool blend);
void wideContiguous(
    std::uint32_t* span, const std::int32_t* source, std::int64_t count, const FlatColour<true>& c, bool blend);
void wideMapped(std::uint32_t* span, const std::int32_t* row, std::int64_t rowLength, const std::int32_t* map,
    std::int64_t count, const FlatColour<false>& c, bool blend);
void wideMapped(std::uint32_t* span, const std::int32_t* row, std::int64_t rowLength, const std::int32_t* map,
    std::int64_t count, const FlatColour<true>& c, bool blend);

// Copies the table's entries into storage (which only ever grows) and
// describes its look-up.
inline FlatTable makeFlatTable(const ZENTVQBoundedColourLUT& lut, std::vector<std::uint32_t>& storage)
{
    FlatTable flat;
    const std::int32_t lower = lut.getLowerBound();
    const std::int32_t upper = lut.getUpperBound();
    // Bounds set the wrong way round leave the look-up on an earlier
    // build's bounds, which the table does not show.
    if (upper < lower) {
        return flat;
    }
    const std::int32_t shift = lut.getShift();
    const std::uint32_t count = lut.getNumberOfBoundedEntries();
    const std::int64_t range = std::int64_t(upper) - lower;
    if (shift < 0 || shift > 32 || std::int64_t(count) != (range >> shift) + 3) {
        return flat;
    }

    using Limits = std::numeric_limits<std::int32_t>;
    const std::int32_t mode = lut.getThresholdMode();
    const std::int32_t threshold = lut.getThreshold();
    std::int64_t keptLow = Limits::min();
    std::int64_t keptHigh = Limits::max();
    if (mode == ZENTVQBoundedColourLUT::keepBelowThreshold) {
        keptHigh = std::int64_t(threshold) - 1;
    } else if (mode != ZENTVQBoundedColourLUT::noThreshold) {
        keptLow = std::int64_t(threshold) + 1;
    }
    if (keptHigh < keptLow) {
        return flat;
    }

    const std::size_t size = std::size_t(count) + 4;
    if (storage.size() < size) {
        storage.resize(size);
    }
    std::uint32_t* table = storage.data();
    for (std::uint32_t i = 0; i < count; ++i) {
        table[i] = lut.getBoundedEntry(i);
    }
    // The class-wide colours as the table gives them (read once a draw).
    table[count] = lut.getColourForValue(ZENTVQBoundedColourLUT::noCoverageValue);
    table[count + 1] = lut.getColourForValue(ZENTVQBoundedColourLUT::missingDataValue);
    table[count + 2] = lut.getColourForValue(ZENTVQBoundedColourLUT::missingDataValue + 1);
    // A value the threshold rejects, if any: the threshold itself, or below
    // the reserved values when it lies among them.
    const bool rejects = keptLow > Limits::min() || keptHigh < ZENTVQBoundedColourLUT::noCoverageValue - 1;
    table[count + 3]
        = rejects ? lut.getColourForValue(std::min(threshold, ZENTVQBoundedColourLUT::noCoverageValue - 1)) : 0;

    flat.usable = true;
    flat.threshold = rejects;
    flat.wide = lower > Limits::min() && upper < Limits::max() && hasWideFills();
    flat.plain
        = FlatColour<false> { table, std::int64_t(lower) - 1, std::int64_t(upper) + 1, shift, count, count + 3, 0, 0 };
    flat.kept = FlatColour<true> { table, std::int64_t(lower) - 1, std::int64_t(upper) + 1, shift, count, count + 3,
        std::uint32_t(std::int32_t(keptLow)), std::uint32_t(keptHigh - keptLow) };
    return flat;
}

// Calls draw with the colouring to use for a draw of about pixels pixels:
// the flat copy when it pays for itself (over more pixels than the table has
// entries) and mirrors the table, else the table itself.
template <typename Draw>
void drawWithColours(
    const ZENTVQBoundedColourLUT& lut, std::int64_t pixels, std::vector<std::uint32_t>& storage, Draw draw)
{
    const FlatTable flat
        = pixels >= std::int64_t(lut.getNumberOfBoundedEntries()) ? makeFlatTable(lut, storage) : FlatTable {};
    if (!flat.usable) {
        draw(TableColour { &lut }, flat);
    } else if (flat.threshold) {
        draw(flat.kept, flat);
    } else {
        draw(flat.plain, flat);
    }
}

} // namespace ZENTVQImageRasteriserColour
