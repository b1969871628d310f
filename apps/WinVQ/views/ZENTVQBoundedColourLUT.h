#pragma once

// The colour table a colour-mapped view draws with. It holds the 2051
// source colours of one colour map in the base table (entry 0 the
// under-range colour, 1 to 2049 the sampled ramp, 2050 the over-range
// colour; the colour-map library writes them with setColour) and spreads
// them over the raw sample values lowerBound to upperBound in its own
// entries, so that colouring a sample costs a reserved-value test, a clamp,
// a subtraction, a shift and one table read.
//
// Entry i serves the raw values from lowerBound - 1 + i x 2^shift on. The
// shift is the smallest power of two that keeps the table at about
// 2 x 2051 + 3 entries at most, whatever the range: with shift 0 the table
// is upperBound - lowerBound + 3 entries long and its first and last entries
// hold the under- and over-range colours; with a larger shift the values
// above upperBound take entry (r + 2) >> shift, never the last one.
//
// Three colours are class-wide (shared by every table): the no-coverage
// colour for the reserved value 0x7FFFFFF0 (a T-scan cell no C-scan covers),
// the missing-data colour for 0x7FFFFFF1 (no A-scan at that position) and
// the colour of values that fail the threshold. They are atomic: the render
// thread reads them while the colour-map library rewrites the missing-data
// colour each time it makes a table.
//
// Threads: a table is built and reconfigured by its view while it holds the
// render lock, and read by the render thread; the table itself does no
// locking. The owner (the caller of the library's createColourLUT) deletes it.
// A view holds its table in a std::shared_ptr, so that the colour bar, which
// is handed the table as a plain pointer in a setting, can keep it alive
// (weak_from_this) for as long as it draws it, whatever the view does.

#include "ZENTClassKey.h"
#include "ZENTColourLUT.h"
#include "ZENTUnsafeSequence.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

class ZENTVQBoundedColourLUT : public ZENTColourLUT, public std::enable_shared_from_this<ZENTVQBoundedColourLUT> {
public:
    // The number of source colours a table holds.
    static constexpr std::uint32_t numberOfSourceColours = 2051;

    // Reserved sample values and the colour of the reserved values without a
    // colour of their own (from 0x7FFFFFF2 up).
    static constexpr std::int32_t noCoverageValue = 0x7FFFFFF0;
    static constexpr std::int32_t missingDataValue = 0x7FFFFFF1;
    static constexpr std::uint32_t reservedValueColour = 0xFF000000u;

    // Threshold modes: keep values below the threshold, above it, or all.
    static constexpr std::int32_t keepBelowThreshold = 0;
    static constexpr std::int32_t keepAboveThreshold = 1;
    static constexpr std::int32_t noThreshold = 2;

    static constexpr std::uint32_t defaultNoCoverageColour = 0xFF000000u;
    static constexpr std::uint32_t defaultMissingDataColour = 0xFF000040u;
    static constexpr std::uint32_t defaultThresholdRejectColour = 0xFF000000u;

    // 2051 source colours (all 0 until written), bounds 1 and 2051, not
    // reversed, no threshold; the entries are built.
    ZENTVQBoundedColourLUT();
    ~ZENTVQBoundedColourLUT() override = default;

    // Spreads the source colours over the bounds (and reverses them when
    // asked). An upper bound below the lower bound leaves the entries, and
    // the bounds the look-up works with, as they were.
    void buildEntries() override;

    // Each stores its value and rebuilds the entries.
    void setLowerBound(std::int32_t value);
    void setUpperBound(std::int32_t value);
    void setIsReversed(bool isReversed);
    std::int32_t getLowerBound() const { return m_lowerBound; }
    std::int32_t getUpperBound() const { return m_upperBound; }
    bool getIsReversed() const { return m_isReversed; }

    // The power of two the entries decimate raw values by, and the entries,
    // as last built.
    std::int32_t getShift() const { return m_shift; }
    std::uint32_t getNumberOfBoundedEntries() const { return m_entries.getSize(); }
    std::uint32_t getBoundedEntry(std::uint32_t index) const { return m_entries.getAt(index); }

    // The changeCounter of the colour map the table was made from.
    void setId(std::uint32_t id) { m_id = id; }
    std::uint32_t getId() const { return m_id; }

    // The threshold (in raw values) and its mode; they take effect at the
    // next look-up, without a rebuild.
    ZENTVQBoundedColourLUT& setThresholdMode(std::int32_t mode)
    {
        m_thresholdMode = mode;
        return *this;
    }
    ZENTVQBoundedColourLUT& setThreshold(std::int32_t threshold)
    {
        m_threshold = threshold;
        return *this;
    }
    std::int32_t getThresholdMode() const { return m_thresholdMode; }
    std::int32_t getThreshold() const { return m_threshold; }

    // The colour of one raw sample value.
    std::uint32_t getColourForValue(std::int32_t value) const
    {
        if (value >= noCoverageValue) [[unlikely]] {
            return getReservedColour(value);
        }
        // Clamped with min and max, which compile to conditional moves: the
        // values of an image fall on either side of the bounds at random.
        const std::int64_t w = std::max(m_lookUpLow, std::min(m_lookUpHigh, std::int64_t(value)));
        const std::uint32_t colour = m_entries[std::uint32_t((w - m_lookUpLow) >> m_shift)];
        if (m_thresholdMode == noThreshold) [[likely]] {
            return colour;
        }
        // Both colours loaded first, so that the choice is a conditional move.
        const std::uint32_t reject = s_thresholdRejectColour.load(std::memory_order_relaxed);
        const bool kept = m_thresholdMode == keepBelowThreshold ? value < m_threshold : value > m_threshold;
        return kept ? colour : reject;
    }

    // The class-wide colours; a setter called on any table sets them for all.
    static void setNoCoverageColour(std::uint32_t colour);
    static std::uint32_t getNoCoverageColour();
    static void setMissingDataColour(std::uint32_t colour);
    static std::uint32_t getMissingDataColour();
    static void setThresholdRejectColour(std::uint32_t colour);

private:
    static std::uint32_t getReservedColour(std::int32_t value);

    std::int32_t m_lowerBound = 1;
    std::int32_t m_upperBound = numberOfSourceColours;
    // The clamp limits of the look-up (lower bound - 1 and upper bound + 1
    // of the last successful build), kept in 64 bits so that bounds at the
    // ends of the 32-bit range cannot wrap.
    std::int64_t m_lookUpLow = 0;
    std::int64_t m_lookUpHigh = numberOfSourceColours + 1;
    std::int32_t m_shift = 0;
    bool m_isReversed = false;
    ZENTUnsafeSequence<std::uint32_t> m_entries;
    std::uint32_t m_id = 0;
    std::int32_t m_thresholdMode = noThreshold;
    std::int32_t m_threshold = 0;

    static std::atomic<std::uint32_t> s_noCoverageColour;
    static std::atomic<std::uint32_t> s_missingDataColour;
    static std::atomic<std::uint32_t> s_thresholdRejectColour;
};

ZENT_CLASS_KEY(ZENTVQBoundedColourLUT)
