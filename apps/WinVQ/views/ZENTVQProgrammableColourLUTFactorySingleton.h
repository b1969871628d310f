#pragma once

// The process-wide library of colour maps. Map 0 is a built-in default map
// (opaque red, scale 0 to 100, named by the language text DefaultMapName of
// the text section ColourMapDialog of the system INI file); the maps read
// from colour-map files and made in the colour-map editor follow. Maps are
// addressed by index; an index at or beyond getNumberOfColourMaps throws
// ZENTExceptionSequenceInvalidIndex. The library turns a map into a bounded
// colour look-up table for a view (createColourLUT) and records whether its
// maps changed since they were loaded (getIsChanged), so that the user can be
// offered to save them.
//
// Made on first use by getProgrammableColourLUTFactory (under the singleton's
// own creation lock; a construction that throws, for a missing text, leaves
// no library and the next call tries again) and deleted by the application
// at exit (releaseInstance, then delete).
//
// Threads: used on the user-interface thread, and by the views, which make
// their tables while holding the render lock. The library takes no lock of
// its own.

#include "ZENTCMapData.h"
#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTSingletonT.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTVQBoundedColourLUT;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQProgrammableColourLUTFactoryBadParameter, ZENTException,
    "ZENTExceptionVQProgrammableColourLUTFactoryBadParameter")

class ZENTVQProgrammableColourLUTFactorySingleton : public ZENTSingletonT<ZENTVQProgrammableColourLUTFactorySingleton> {
public:
    // The default map alone, not changed. Reads the default map's name from
    // the system INI file: a missing text section or key throws the INI
    // file's missing-section or missing-key exception.
    ZENTVQProgrammableColourLUTFactorySingleton();
    ~ZENTVQProgrammableColourLUTFactorySingleton() override = default;

    ZENTVQProgrammableColourLUTFactorySingleton(const ZENTVQProgrammableColourLUTFactorySingleton&) = delete;
    ZENTVQProgrammableColourLUTFactorySingleton& operator=(const ZENTVQProgrammableColourLUTFactorySingleton&) = delete;

    // The number of maps, the default map included.
    std::uint32_t getNumberOfColourMaps() const { return m_maps.getSize(); }
    const ZENTString& getColourMapName(std::uint32_t map) const;
    // The map itself, for reading.
    const ZENTCMapData& getColourMapData(std::uint32_t map) const;

    // The index of the first map with that name; 0 when there is none (which
    // cannot be told apart from the default map).
    std::uint32_t findColourMapByName(const ZENTString& name) const;
    // The changeCounter of the first map with that name; 0 when there is none.
    std::uint32_t getChangeCounterByName(const ZENTString& name) const;

    // A new table of the map's 2051 sampled colours, with the map's
    // changeCounter as its id and the default bounds; the caller owns it and
    // sets its bounds. Also sets the class-wide missing-data colour from the
    // keys MissingAScanRed, MissingAScanGreen and MissingAScanBlue of section
    // CScan of the system INI file; a missing key throws the INI file's
    // missing-key exception and no table is made.
    ZENTVQBoundedColourLUT* createColourLUT(std::uint32_t map) const;

    // Adds or replaces a map and marks the library changed. The last map of
    // the data's name takes the data (keeping its own changeCounter); with no
    // map of that name a new one is appended (counter 1). Null asks for a new
    // default map (newColourMap).
    void setColourMap(const ZENTCMapData* data);
    // Appends a default map named "new", or "new1", "new2" ... when taken,
    // and marks the library changed.
    void newColourMap();

    bool getIsChanged() const { return m_isChanged; }
    ZENTVQProgrammableColourLUTFactorySingleton& setIsChanged(bool isChanged)
    {
        m_isChanged = isChanged;
        return *this;
    }

    // The colour of a block at the fraction t of its width: a solid block's
    // startColour as it is; for a ramp block trunc(end x t + start x (1 - t))
    // of each 8-bit channel, with alpha 0. t is held to [0, 1].
    static std::uint32_t getBlockColourAt(const BlockInfo& block, double t);
    // The same channel blend from colour a (t = 0) to colour b (t = 1); a t
    // outside [0, 1] throws ZENTExceptionVQProgrammableColourLUTFactoryBadParameter.
    static std::uint32_t interpolateColour(std::uint32_t a, std::uint32_t b, double t);

private:
    void initDefaultMap();
    // The index of the first map of that name, noMap when there is none.
    static constexpr std::uint32_t noMap = 0xFFFFFFFFu;
    std::uint32_t findFirstMapNamed(const ZENTString& name) const;
    // Appends a default-constructed map; the maps before it keep their
    // changeCounter.
    ZENTCMapData& appendMap();
    ZENTCMapData& mapAt(std::uint32_t map) const;

    ZENTSequence<ZENTCMapData> m_maps;
    bool m_isChanged = false;
};

// The colour-map library, made on first use.
ZENTVQProgrammableColourLUTFactorySingleton* getProgrammableColourLUTFactory();
