#pragma once

// An alpha look-up table: one opacity (0 transparent up to the table's top
// value) per index, through which the renderer blends soft lines by their
// distance from the ideal line.
//
// As with ZENTColourLUT, the table holds 256 entries more than its number
// of entries, subclasses fill every one of them in buildEntries, and a new
// table holds one entry. No locking: built by its owner, then read only.

#include "ZENTObject.h"
#include "ZENTUnsafeSequence.h"

#include <cstdint>

class ZENTAlphaLUT : public ZENTObject {
public:
    // The entries a table holds beyond its number of entries.
    static constexpr std::uint32_t extraEntries = 256;

    ZENTAlphaLUT() = default;
    ZENTAlphaLUT(const ZENTAlphaLUT&) = default;
    ZENTAlphaLUT& operator=(const ZENTAlphaLUT&) = default;
    ~ZENTAlphaLUT() override = default;

    // Fills every entry from the table's parameters.
    virtual void buildEntries() = 0;

    // Resizes the entries to n + 256, keeping the first ones.
    void setNumberOfEntries(std::uint32_t n) { m_entries.setSize(n + extraEntries); }
    // The entry count minus 256.
    std::uint32_t getNumberOfEntries() const { return m_entries.getSize() - extraEntries; }
    // Every entry held (the number of entries plus 256).
    std::uint32_t getNumberOfEntriesHeld() const { return m_entries.getSize(); }

    // The first entry, for direct indexing below getNumberOfEntriesHeld; valid
    // until the next setNumberOfEntries.
    const std::uint32_t* getEntries() const { return m_entries.getData(); }

protected:
    std::uint32_t* getWritableEntries() { return m_entries.getData(); }

private:
    ZENTUnsafeSequence<std::uint32_t> m_entries;
};
