#pragma once

// A colour look-up table: one 0xAARRGGBB colour per index (alpha in the top
// byte, then red, green, blue), through which the views and the renderer
// turn scan values and distances into pixels.
//
// The table always holds 256 entries more than its number of colours, so a
// reader that runs a little past the last nominal colour still finds
// colours there; subclasses fill every entry in buildEntries. A new table
// holds one entry.
//
// getColours hands out the entries for direct indexing; the pointer is valid
// until the next setNumberOfColours. The table does no locking: it is built
// by its owner before it is shared, and read-only afterwards.

#include "ZENTObject.h"
#include "ZENTUnsafeSequence.h"

#include <cstdint>

class ZENTColourLUT : public ZENTObject {
public:
    // The entries a table holds beyond its number of colours.
    static constexpr std::uint32_t extraEntries = 256;

    ZENTColourLUT() = default;
    ZENTColourLUT(const ZENTColourLUT&) = default;
    ZENTColourLUT& operator=(const ZENTColourLUT&) = default;
    ~ZENTColourLUT() override = default;

    // Fills every entry from the table's parameters.
    virtual void buildEntries() = 0;

    // Resizes the entries to n + 256, keeping the first ones.
    void setNumberOfColours(std::uint32_t n) { m_entries.setSize(n + extraEntries); }
    // The entry count minus 256.
    std::uint32_t getNumberOfColours() const { return m_entries.getSize() - extraEntries; }
    std::uint32_t getNumberOfEntries() const { return m_entries.getSize(); }

    // Writes one entry; index below getNumberOfEntries is the caller's duty.
    void setColour(std::uint32_t index, std::uint32_t colour) { m_entries[index] = colour; }

    // The colour at index: a negative index gives entry 0 and one at or
    // beyond the entry count the last entry, so that any scan value maps to
    // some colour of the table.
    std::uint32_t getColour(std::int32_t index) const
    {
        if (index <= 0) {
            return m_entries[0];
        }
        const std::uint32_t last = m_entries.getSize() - 1;
        return m_entries[std::uint32_t(index) < last ? std::uint32_t(index) : last];
    }

    // The first entry; getNumberOfEntries entries follow contiguously.
    const std::uint32_t* getColours() const { return m_entries.getData(); }
    std::uint32_t* getColours() { return m_entries.getData(); }

private:
    ZENTUnsafeSequence<std::uint32_t> m_entries;
};
