/*
 * Keeps named colour maps in a growing list and merges maps from one store into another by name.
 * Map accesses go through entry, and a colour's bytes through component, so the index checks sit
 * in few places. To build a map, take its index from addColourMap, size its colours, then write
 * the components, because a colour past the list's length throws.
 */
#include "ZENTColourMapStore.h"

#include <bit>

namespace {

// Returns a reference into rgb, so one switch serves both reading and writing.
std::uint8_t& component(ZENTColourMapStore::Rgbs& rgb, std::uint32_t index)
{
    switch (index) {
    case 0:
        return rgb.red;
    case 1:
        return rgb.green;
    case 2:
        return rgb.blue;
    default:
        zentThrowSequenceInvalidIndex();
    }
}

} // namespace

const ZENTColourMapStore::ZENTColourMapEntry& ZENTColourMapStore::entry(std::uint32_t map) const
{
    if (map >= m_entries.getSize()) {
        zentThrowSequenceInvalidIndex();
    }
    // The sequence's checked access is non-const; the index is checked above.
    return const_cast<ZENTSequence<ZENTColourMapEntry>&>(m_entries)[map];
}

std::uint32_t ZENTColourMapStore::addColourMap()
{
    const std::uint32_t count = m_numberOfColourMaps + 1;
    // Starting from one slot, the first map fits; the second gives bit_floor(2) << 1 = 4 slots,
    // and the fifth gives 8.
    if (count > m_entries.getSize()) {
        // 2^(floor(log2(count)) + 1): the next power of two above the count.
        m_entries.setSize(std::uint32_t(std::bit_floor(count)) << 1);
    }
    m_numberOfColourMaps = count;
    return count - 1;
}

void ZENTColourMapStore::setNumberOfColourMaps(std::uint32_t n)
{
    m_entries.setSize(n);
    m_numberOfColourMaps = n;
}

std::uint32_t ZENTColourMapStore::getNumberOfColours(std::uint32_t map) const
{
    return entry(map).numberOfColours;
}

void ZENTColourMapStore::setNumberOfColours(std::uint32_t map, std::uint32_t n)
{
    ZENTColourMapEntry& e = entry(map);
    e.colours.setSize(n);
    e.numberOfColours = n;
}

std::uint8_t ZENTColourMapStore::getColourComponent(
    std::uint32_t map, std::uint32_t colour, std::uint32_t componentIndex) const
{
    // Works on a copy, since component needs a colour it may modify and this method is const.
    Rgbs rgb = entry(map).colours.getAt(colour);
    return component(rgb, componentIndex);
}

void ZENTColourMapStore::setColourComponent(
    std::uint32_t map, std::uint32_t colour, std::uint32_t componentIndex, std::uint8_t value)
{
    component(entry(map).colours[colour], componentIndex) = value;
}

ZENTString ZENTColourMapStore::getName(std::uint32_t map) const
{
    return entry(map).name;
}

void ZENTColourMapStore::setName(std::uint32_t map, const ZENTString& name)
{
    entry(map).name = name;
}

bool ZENTColourMapStore::getFlag(std::uint32_t map) const
{
    return entry(map).flag;
}

void ZENTColourMapStore::setFlag(std::uint32_t map, bool flag)
{
    entry(map).flag = flag;
}

const ZENTColourMapStore::ZENTColourMapEntry& ZENTColourMapStore::getColourMap(std::uint32_t map) const
{
    return entry(map);
}

bool ZENTColourMapStore::hasColourMapNamed(const ZENTString& name) const
{
    // Stops at the count in use, so a name left in a spare slot does not block a new map.
    for (std::uint32_t map = 0; map < m_numberOfColourMaps; ++map) {
        if (entry(map).name == name) {
            return true;
        }
    }
    return false;
}

void ZENTColourMapStore::addColourMapsFrom(
    const ZENTColourMapStore& other, std::uint32_t count, std::uint32_t first, std::int32_t position)
{
    if (count == allColourMaps) {
        // With first equal to the other store's count this gives 0 and nothing is copied; with a
        // larger first it wraps to a huge count, and the source check throws on the first pass.
        count = other.m_numberOfColourMaps - first;
    }
    std::int64_t target = position == endPosition ? std::int64_t(m_numberOfColourMaps) : std::int64_t(position);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Summed in 64 bits so that a large first plus i cannot wrap round to a valid index.
        const std::uint64_t source = std::uint64_t(first) + i;
        if (source >= other.m_numberOfColourMaps) {
            throw new ZENTExceptionColourMapStoreInvalidIndex;
        }
        // Checked again on each pass, so it also sees maps just added; a skipped map leaves target
        // alone and makes no gap.
        if (hasColourMapNamed(other.entry(std::uint32_t(source)).name)) {
            continue;
        }
        // A copy first: the other store may be this one, whose entries
        // addColourMap may move.
        const ZENTColourMapEntry map = other.entry(std::uint32_t(source));
        // With 3 maps in use and position 2, the first copy replaces map 2, and the second finds
        // target 3 equal to the count and adds a map.
        if (target == std::int64_t(m_numberOfColourMaps)) {
            addColourMap();
        }
        // Catches negative positions other than endPosition before the cast to unsigned.
        if (target < 0 || target >= std::int64_t(m_entries.getSize())) {
            zentThrowSequenceInvalidIndex();
        }
        entry(std::uint32_t(target)) = map;
        ++target;
    }
}
