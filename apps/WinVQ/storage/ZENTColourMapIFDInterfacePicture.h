#pragma once

// The colour-map pictures that settings and colour-map directories carry so
// that any TIFF reader shows them: one row of 2051 pixels per colour map,
// pixel x showing colour (n x x) / 2051 of the map's bounded table (bounds 0
// and 2051, not reversed, n its colours). Reading puts a row's bytes back,
// in file order, into a new entry of the colour-map store.
//
// The settings directory writes its bytes blue first, the colour-map
// directory red first; both read them back in the order the file holds them.
//
// Plain functions over the caller's objects; one thread, no state.

#include <cstdint>
#include <memory>

class ZENTCMapData;
class ZENTColourMapStore;
class ZENTTiffTagStream;
class ZENTVQBoundedColourLUT;

namespace ZENTColourMapIFDInterfacePicture {

// The picture's width: one pixel per source colour of a bounded table.
constexpr std::uint32_t imageWidth = 2051;

enum class ByteOrder { blueGreenRed, redGreenBlue };

// Sets the bounds a picture row is sampled through: 0 and 2051, not reversed.
void prepareTable(ZENTVQBoundedColourLUT& table);

// A new table of the map's colours, prepared for a picture row; the caller
// owns it. The map need not be one of the colour-map library's: the table
// is made as the library makes one of its own maps (the system INI file's
// missing-data colour included, whose absence throws as there).
std::unique_ptr<ZENTVQBoundedColourLUT> createTable(const ZENTCMapData& map);

// Writes the first columns pixels of a picture row from a prepared table,
// three bytes each.
void writeRow(ZENTTiffTagStream& stream, const ZENTVQBoundedColourLUT& table, std::uint32_t columns, ByteOrder order);

// Takes pixel index of a picture width pixels wide (width above 0): the
// first pixel of each row adds an entry of width colours to the store and
// keeps its number in entry; every pixel sets components 0, 1 and 2 of its
// colour in that entry from its three bytes. A pixel whose row has no entry
// (the entry was not made, or the store was emptied since) is passed over.
void takePixel(ZENTColourMapStore& store, std::uint32_t width, std::uint32_t index, const std::uint8_t* bytes,
    std::uint32_t& entry);

} // namespace ZENTColourMapIFDInterfacePicture
