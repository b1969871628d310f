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
// their tables while holding the render lock. Edits therefore run under the
// render lock: the colour-map editor's recipient holds it around each
// change, and loading a file takes it while the file's maps join. The
// library has no lock of its own.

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
    // Why a name cannot become map m's new name, or none. A name must hold
    // more than blanks, be no other map's, and make a file name on any
    // system the maps travel to: none of \ / : * ? " < > | or control
    // characters, no blank or full stop at its end, and with the maps'
    // file extension at most 255 bytes in UTF-8. Map m's own name always
    // passes (nothing changes), as do the names the library makes itself.
    enum class NameFault { none, empty, taken, notAFileName };
    NameFault getNameFault(std::uint32_t map, const ZENTString& name) const;
    // Appends a copy of map m named "C" and m's name, or "C1", "C2" ... and
    // m's name when taken.
    void duplicateColourMap(std::uint32_t map);
    // Removes map m; the later maps move down one place.
    void deleteColourMap(std::uint32_t map);

    // The colour-map files (ZENTVQProgrammableColourLUTFactoryFiles.cpp).
    // The reading and writing of the files lies above the views: it is
    // reached through ZENTVQColourMapFileSerialiser, made by the class
    // factory. The maps a file holds join the process's library
    // (getProgrammableColourLUTFactory), and save writes that library's maps.

    // Loads every "*.cmap.tif" file (any case) of the folder "colour_maps"
    // of the program folder, in folder-listing order (case-insensitive), so
    // that the files fix the same map indices wherever the program runs. A
    // missing or empty folder loads nothing. Called once at start-up.
    void scanColourMapFolder();
    // Loads the colour maps of one TIFF file (option: the directory kinds to
    // read, 16 for colour maps only); a map whose name the library holds
    // replaces that map's contents in place. A file that does not start with
    // the little-endian TIFF header loads nothing. The file's own errors
    // (ZENTExceptionFileError, the directories' exceptions) pass on; maps read
    // before the failing one stay. Holds the render lock while maps join.
    void loadColourMapFile(const ZENTString& path, std::uint32_t option);
    // Writes maps 1 to count - 1 (never the default map) into
    // "colourmapdef.cmap.tif" of the program's data folder, the file read
    // back when an instance starts, and clears isChanged. A file that cannot
    // be written throws ZENTExceptionFileError and leaves isChanged set; so
    // does a library holding its default map alone (the serialiser's
    // ZENTExceptionSequenceInvalidIndex), which leaves the file as it was.
    // The map index is not used: the file always holds every map.
    void save(std::uint32_t map);

    std::uint32_t getNumberOfBlocks(std::uint32_t map) const;
    double getScaleMinimum(std::uint32_t map) const;
    double getScaleMaximum(std::uint32_t map) const;
    bool getIsAmplitude(std::uint32_t map) const;
    bool getIsTimeOfFlight(std::uint32_t map) const;
    bool getIsFixedRange(std::uint32_t map) const;
    // While set, the editor keeps the map to at most 20 ramp blocks.
    bool getIsBlockCountLimited(std::uint32_t map) const;
    double getBlockStart(std::uint32_t map, std::uint32_t block) const;
    // The start of the next block; the scale maximum from the last ramp
    // block on.
    double getBlockEnd(std::uint32_t map, std::uint32_t block) const;
    bool getIsRamp(std::uint32_t map, std::uint32_t block) const;
    bool getIsLinked(std::uint32_t map, std::uint32_t block) const;
    // One 8-bit channel (0 to 255) of the block's start colour (isStart) or
    // end colour.
    std::uint32_t getRed(std::uint32_t map, std::uint32_t block, bool isStart) const;
    std::uint32_t getGreen(std::uint32_t map, std::uint32_t block, bool isStart) const;
    std::uint32_t getBlue(std::uint32_t map, std::uint32_t block, bool isStart) const;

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
    // Splits count new blocks off after block after (0 puts one block in
    // front of the first ramp block); their colours continue block after's.
    // Bad arguments throw
    // ZENTExceptionVQProgrammableColourLUTFactoryBadParameter and change
    // nothing.
    void splitBlock(std::uint32_t map, std::uint32_t after, std::uint32_t count);
    // Removes count ramp blocks from first on; at least one must stay.
    void removeBlocks(std::uint32_t map, std::uint32_t first, std::uint32_t count);
    void setBlockStart(std::uint32_t map, std::uint32_t block, double start);
    // Sets the start of the block after block; nothing beyond the last ramp
    // block.
    void setBlockEnd(std::uint32_t map, std::uint32_t block, double end);
    // A block made solid takes its end colour and is no longer linked; a
    // ramp from block 2 on is linked to its predecessor.
    void setIsRamp(std::uint32_t map, std::uint32_t block, bool isRamp);
    // Linking block 1 or a solid block throws
    // ZENTExceptionVQProgrammableColourLUTFactoryBadParametersForSetLink.
    void setIsLinked(std::uint32_t map, std::uint32_t block, bool isLinked);
    // Write one 8-bit channel of the block's start colour (isStart or both)
    // and end colour (not isStart or both); an end colour also feeds a
    // linked next block's start colour. The map's changeCounter rises at
    // every call; the library is marked changed only when a colour changed.
    void setRed(std::uint32_t map, std::uint32_t block, bool isStart, bool both, std::uint32_t value);
    void setGreen(std::uint32_t map, std::uint32_t block, bool isStart, bool both, std::uint32_t value);
    void setBlue(std::uint32_t map, std::uint32_t block, bool isStart, bool both, std::uint32_t value);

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
    std::uint32_t getChannel(std::uint32_t map, std::uint32_t block, bool isStart, std::uint32_t shift) const;
    void setChannel(
        std::uint32_t map, std::uint32_t block, bool isStart, bool both, std::uint32_t value, std::uint32_t shift);

    ZENTSequence<ZENTCMapData> m_maps;
    bool m_isChanged = false;
};

// The colour-map library, made on first use.
ZENTVQProgrammableColourLUTFactorySingleton* getProgrammableColourLUTFactory();
