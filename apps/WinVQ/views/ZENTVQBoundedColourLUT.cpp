/*
 * Spreads a colour map's source colours over a range of raw sample values and keeps the class-wide
 * colours for reserved and rejected samples. The constructor and the bound and reversal setters
 * end in buildEntries, which picks the shift, fills the entries and then stores the limits
 * getColourForValue clamps with. The entries are copies, so newly written source colours show only
 * after another buildEntries.
 */
#include "ZENTVQBoundedColourLUT.h"

std::atomic<std::uint32_t> ZENTVQBoundedColourLUT::s_noCoverageColour { defaultNoCoverageColour };
std::atomic<std::uint32_t> ZENTVQBoundedColourLUT::s_missingDataColour { defaultMissingDataColour };
std::atomic<std::uint32_t> ZENTVQBoundedColourLUT::s_thresholdRejectColour { defaultThresholdRejectColour };

ZENTVQBoundedColourLUT::ZENTVQBoundedColourLUT()
{
    setNumberOfColours(numberOfSourceColours);
    buildEntries();
}

void ZENTVQBoundedColourLUT::buildEntries()
{
    if (m_upperBound < m_lowerBound) {
        return;
    }
    // In 64 bits: the range of two 32-bit bounds needs 33.
    const std::int64_t range = std::int64_t(m_upperBound) - m_lowerBound;
    double ratio = double(range) / double(numberOfSourceColours);
    std::int32_t shift = 0;
    while (ratio > 2.0) {
        ratio /= 2.0;
        ++shift;
    }
    // A range of 32768 gives a ratio of 15.98, halved three times to 1.997: shift 3 and 4096 + 3 =
    // 4099 entries. The 3 makes room for both ends of the range and one entry past each, so the
    // largest look-up index, (range + 2) >> shift, stays inside the table.
    const std::uint32_t count = std::uint32_t(range >> shift) + 3;
    m_entries.setSize(count);

    const std::uint32_t* source = getColours();
    const std::uint32_t underRange = source[0];
    const std::uint32_t overRange = source[numberOfSourceColours - 1];
    std::uint32_t* entries = m_entries.getData();
    entries[m_isReversed ? count - 1 : 0] = underRange;
    entries[m_isReversed ? 0 : count - 1] = overRange;
    // Entry i takes source colour trunc(i x 2049 / (N - 2) + 1): the last
    // in-range entry takes the over-range colour 2050.
    const double inRange = double(count - 2);
    for (std::uint32_t i = 1; i <= count - 2; ++i) {
        const std::uint32_t k = std::uint32_t(double(i) * double(numberOfSourceColours - 2) / inRange + 1.0);
        entries[m_isReversed ? count - 1 - i : i] = source[k];
    }

    m_shift = shift;
    m_lookUpLow = std::int64_t(m_lowerBound) - 1;
    m_lookUpHigh = std::int64_t(m_upperBound) + 1;
}

// Both bounds can be moved past the old range: from 1 to 2051, setLowerBound(3000) crosses the
// bounds and builds nothing, then setUpperBound(4000) builds for the new pair.
void ZENTVQBoundedColourLUT::setLowerBound(std::int32_t value)
{
    m_lowerBound = value;
    buildEntries();
}

void ZENTVQBoundedColourLUT::setUpperBound(std::int32_t value)
{
    m_upperBound = value;
    buildEntries();
}

void ZENTVQBoundedColourLUT::setIsReversed(bool isReversed)
{
    m_isReversed = isReversed;
    buildEntries();
}

std::uint32_t ZENTVQBoundedColourLUT::getReservedColour(std::int32_t value)
{
    if (value == noCoverageValue) {
        return s_noCoverageColour.load(std::memory_order_relaxed);
    }
    if (value == missingDataValue) {
        return s_missingDataColour.load(std::memory_order_relaxed);
    }
    return reservedValueColour;
}

void ZENTVQBoundedColourLUT::setNoCoverageColour(std::uint32_t colour)
{
    // Relaxed order is enough, as the colour is one independent value and no other data is
    // published with it.
    s_noCoverageColour.store(colour, std::memory_order_relaxed);
}

std::uint32_t ZENTVQBoundedColourLUT::getNoCoverageColour()
{
    return s_noCoverageColour.load(std::memory_order_relaxed);
}

void ZENTVQBoundedColourLUT::setMissingDataColour(std::uint32_t colour)
{
    s_missingDataColour.store(colour, std::memory_order_relaxed);
}

std::uint32_t ZENTVQBoundedColourLUT::getMissingDataColour()
{
    return s_missingDataColour.load(std::memory_order_relaxed);
}

void ZENTVQBoundedColourLUT::setThresholdRejectColour(std::uint32_t colour)
{
    s_thresholdRejectColour.store(colour, std::memory_order_relaxed);
}
