/*
 * Filters the colour-map library into two parallel sequences, names and library indices, whose
 * entries are valid below m_count. rebuild fills both in ascending library order, and include can
 * later insert a single map without breaking that order. Reads by position pass through
 * checkPosition, while lookups by map share findPosition's linear search.
 */
#include "ZENTVQCMapNameStrings.h"

#include "ZENTCMapData.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

ZENTVQCMapNameStrings::ZENTVQCMapNameStrings()
    : ZENTVQCMapNameStrings(getProgrammableColourLUTFactory())
{
}

ZENTVQCMapNameStrings::ZENTVQCMapNameStrings(ZENTVQProgrammableColourLUTFactorySingleton* library)
    : m_library(library)
{
}

void ZENTVQCMapNameStrings::rebuild(bool includeTimeOfFlight, bool includeAmplitude, bool includeDefault)
{
    const std::uint32_t maps = m_library->getNumberOfColourMaps();
    // Sized for the case where every map qualifies, so the loop can write at m_count without
    // growing the sequences.
    m_names.setSize(maps);
    m_mapIndices.setSize(maps);
    m_count = 0;
    for (std::uint32_t m = includeDefault ? 0 : 1; m < maps; ++m) {
        const ZENTCMapData& data = m_library->getColourMapData(m);
        // A map offered for both metrics is listed once. If only maps 1 and 3 offer amplitude,
        // asking for amplitude alone gives indices 1, 3 and a count of 2.
        if ((includeTimeOfFlight && data.isTimeOfFlight) || (includeAmplitude && data.isAmplitude)) {
            m_names[m_count] = data.getName();
            m_mapIndices[m_count] = m;
            ++m_count;
        }
    }
}

void ZENTVQCMapNameStrings::checkPosition(std::uint32_t position) const
{
    if (position >= m_count) {
        zentThrowSequenceInvalidIndex();
    }
}

ZENTString ZENTVQCMapNameStrings::getName(std::uint32_t position) const
{
    checkPosition(position);
    return m_names.getAt(position);
}

std::uint32_t ZENTVQCMapNameStrings::getMapIndex(std::uint32_t position) const
{
    checkPosition(position);
    return m_mapIndices.getAt(position);
}

bool ZENTVQCMapNameStrings::findPosition(std::uint32_t map, std::uint32_t& position) const
{
    for (std::uint32_t p = 0; p < m_count; ++p) {
        if (m_mapIndices.getAt(p) == map) {
            position = p;
            return true;
        }
    }
    return false;
}

bool ZENTVQCMapNameStrings::include(std::uint32_t map)
{
    std::uint32_t position = 0;
    if (findPosition(map, position)) {
        return true;
    }
    // The sequences are sized to the library at the last rebuild; a map
    // beyond that is one the list cannot have been built from.
    if (map >= m_library->getNumberOfColourMaps() || map >= m_names.getSize()) {
        return false;
    }
    position = 0;
    while (position < m_count && m_mapIndices.getAt(position) < map) {
        ++position;
    }
    // Runs from the end so that no entry is overwritten before it has moved. Including map 2 in 1,
    // 3, 4 moves 4, then 3, and writes 2 at position 1. The listed indices are distinct and leave
    // out this map, so a free slot remains.
    for (std::uint32_t p = m_count; p > position; --p) {
        m_names[p] = m_names.getAt(p - 1);
        m_mapIndices[p] = m_mapIndices.getAt(p - 1);
    }
    m_names[position] = m_library->getColourMapData(map).getName();
    m_mapIndices[position] = map;
    ++m_count;
    return true;
}

std::uint32_t ZENTVQCMapNameStrings::getPosition(std::uint32_t map) const
{
    std::uint32_t position = 0;
    if (!findPosition(map, position)) {
        throw new ZENTExceptionVQCMapNameStringsIndexNotFound;
    }
    return position;
}
