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
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQProgrammableColourLUTFactoryBadParametersForSetLink, ZENTException,
    "ZENTExceptionVQProgrammableColourLUTFactoryBadParametersForSetLink")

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

    // The colour-map editor's operations (ZENTVQProgrammableColourLUTFactoryEditing.cpp).
    // Map m first, then block b (0 under-range, 1 to n ramp blocks, n + 1
    // over-range). A setter given the value a map already has does nothing;
    // otherwise it marks the library changed and raises the map's
    // changeCounter, so that views make new colour tables.

    // Renames map m.
    void setColourMapName(std::uint32_t map, const ZENTString& name);
    // Appends a copy of map m named "C" and m's name, or "C1", "C2" ... and
    // m's name when taken.
    void copyColourMap(std::uint32_t map);
    // Removes map m; the later maps move down one place.
    void deleteColourMap(std::uint32_t map);

    std::uint32_t getNumberOfBlocks(std::uint32_t map) const;
    double getScaleMinimum(std::uint32_t map) const;
    double getScaleMaximum(std::uint32_t map) const;
    bool getIsAmplitude(std::uint32_t map) const;
    bool getIsTimeOfFlight(std::uint32_t map) const;
    bool getIsFixedRange(std::uint32_t map) const;
    // While set, the editor keeps the map to at most 20 ramp blocks.
    bool getBlockLimitFlag(std::uint32_t map) const;
    double getBlockStart(std::uint32_t map, std::uint32_t block) const;
    // The start of the next block; the scale maximum from the last ramp
    // block on.
    double getBlockEnd(std::uint32_t map, std::uint32_t block) const;
    bool getIsSmooth(std::uint32_t map, std::uint32_t block) const;
    bool getIsLinked(std::uint32_t map, std::uint32_t block) const;
    // The 8-bit channel at shift (16 red, 8 green, 0 blue) of the block's
    // start or end colour.
    std::uint32_t getBlockColourComponent(
        std::uint32_t map, std::uint32_t block, bool isStart, std::uint32_t shift) const;

    void setIsAmplitude(std::uint32_t map, bool isAmplitude);
    void setIsTimeOfFlight(std::uint32_t map, bool isTimeOfFlight);
    void setIsFixedRange(std::uint32_t map, bool isFixedRange);
    // A minimum above the first block's start shifts the whole map up (the
    // blocks and the maximum) by the difference.
    void setScaleMinimum(std::uint32_t map, double minimum);
    // A maximum below the last ramp block's start throws
    // ZENTExceptionVQProgrammableColourLUTFactoryBadParameter.
    void setScaleMaximum(std::uint32_t map, double maximum);
    // Splits the last ramp block evenly, or removes blocks from the end
    // keeping the last one.
    void setNumberOfBlocks(std::uint32_t map, std::uint32_t count);
    // Inserts count blocks after block after (0 puts one block in front of
    // the first ramp block); their colours continue block after's. Bad
    // arguments throw ZENTExceptionVQProgrammableColourLUTFactoryBadParameter
    // and change nothing.
    void insertBlocks(std::uint32_t map, std::uint32_t after, std::uint32_t count);
    // Removes count ramp blocks from first on; at least one must stay.
    void removeBlocks(std::uint32_t map, std::uint32_t first, std::uint32_t count);
    void setBlockStart(std::uint32_t map, std::uint32_t block, double start);
    // Sets the start of the block after block; nothing beyond the last ramp
    // block.
    void setBlockEnd(std::uint32_t map, std::uint32_t block, double end);
    // A block made solid takes its end colour and is no longer linked; a
    // ramp from block 2 on is linked to its predecessor.
    void setIsSmooth(std::uint32_t map, std::uint32_t block, bool isSmooth);
    // Linking block 1 or a solid block throws
    // ZENTExceptionVQProgrammableColourLUTFactoryBadParametersForSetLink.
    void setIsLinked(std::uint32_t map, std::uint32_t block, bool isLinked);
    // Writes the channel at shift of the block's start colour (isStart or
    // isSolid) and end colour (not isStart or isSolid); an end colour also
    // feeds a linked next block's start colour.
    void setBlockColourComponent(
        std::uint32_t map, std::uint32_t block, bool isStart, bool isSolid, std::uint32_t value, std::uint32_t shift);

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
    // Marks the library changed and raises the map's counter.
    ZENTCMapData& edit(std::uint32_t map);

    ZENTSequence<ZENTCMapData> m_maps;
    bool m_isChanged = false;
};

// The colour-map library, made on first use.
ZENTVQProgrammableColourLUTFactorySingleton* getProgrammableColourLUTFactory();
