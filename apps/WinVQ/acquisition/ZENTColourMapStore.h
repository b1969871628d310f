#pragma once

// The named colour maps of the colour-map files: each map a list of RGB
// colours with a name and a flag. The colour-map directories fill a store
// when they read a file (one map per image row), and the views and the
// colour-map library take maps out of it.
//
// The entry sequence is a capacity: it grows to the next power of two above
// the number of maps in use when addColourMap needs room, and its slots
// beyond the count keep whatever they held. Map indices are checked against
// the sequence's length (not the count in use) and colour indices against
// the map's colour list, both with ZENTExceptionSequenceInvalidIndex.
//
// Plain data: no locking; the owner (a store manager) guards it.

#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionColourMapStoreInvalidIndex, ZENTException, "ZENTExceptionColourMapStoreInvalidIndex")

class ZENTColourMapStore {
public:
    // One colour of a map.
    struct Rgbs {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
    };

    // One colour map. A default entry has 0 colours, one default colour, an
    // empty name and the flag false; copies copy all four members.
    struct ZENTColourMapEntry {
        std::uint32_t numberOfColours = 0;
        ZENTSequence<Rgbs> colours;
        ZENTString name;
        // Carried and copied with the map; its users give it its meaning.
        bool flag = false;
    };

    // The count passed to addColourMapsFrom for "every map from first on".
    static constexpr std::uint32_t allColourMaps = 0xFFFFFFFFu;
    // The position passed to addColourMapsFrom for "after the last map".
    static constexpr std::int32_t endPosition = -1;

    // No map in use, one default entry held.
    ZENTColourMapStore() = default;
    ZENTColourMapStore(const ZENTColourMapStore&) = default;
    ZENTColourMapStore& operator=(const ZENTColourMapStore&) = default;
    virtual ~ZENTColourMapStore() = default;

    // One more map in use (growing the entries to the next power of two
    // above the new count when it exceeds them); returns its index. The map
    // is whatever its slot held: a default entry when newly allocated.
    std::uint32_t addColourMap();

    // The count in use becomes n and the entries exactly n.
    void setNumberOfColourMaps(std::uint32_t n);
    std::uint32_t getNumberOfColourMaps() const { return m_numberOfColourMaps; }
    // The entries held (the capacity).
    std::uint32_t getCapacity() const { return m_entries.getSize(); }

    std::uint32_t getNumberOfColours(std::uint32_t map) const;
    // The map's colour count becomes n and its colour list exactly n long.
    void setNumberOfColours(std::uint32_t map, std::uint32_t n);

    // One byte of one colour: component 0 red, 1 green, 2 blue; another
    // component throws ZENTExceptionSequenceInvalidIndex.
    std::uint8_t getColourComponent(std::uint32_t map, std::uint32_t colour, std::uint32_t component) const;
    void setColourComponent(std::uint32_t map, std::uint32_t colour, std::uint32_t component, std::uint8_t value);

    ZENTString getName(std::uint32_t map) const;
    void setName(std::uint32_t map, const ZENTString& name);
    bool getFlag(std::uint32_t map) const;
    void setFlag(std::uint32_t map, bool flag);

    // The whole entry of a map.
    const ZENTColourMapEntry& getColourMap(std::uint32_t map) const;

    // Copies count maps of other from index first on (allColourMaps: all
    // from first on) to this store from position on (endPosition: after the
    // last map in use), skipping each map whose name a map in use here
    // already has (this store's names decide how case counts). A copy at the
    // end adds a map; position advances per copied map. A source index at or
    // beyond other's count in use throws
    // ZENTExceptionColourMapStoreInvalidIndex; maps copied before remain.
    void addColourMapsFrom(
        const ZENTColourMapStore& other, std::uint32_t count, std::uint32_t first, std::int32_t position);

private:
    ZENTColourMapEntry& entry(std::uint32_t map) { return m_entries[map]; }
    const ZENTColourMapEntry& entry(std::uint32_t map) const;
    bool hasColourMapNamed(const ZENTString& name) const;

    ZENTSequence<ZENTColourMapEntry> m_entries;
    std::uint32_t m_numberOfColourMaps = 0;
};
