#include "ZENTColourMapIFDInterfacePicture.h"

#include "ZENTCMapData.h"
#include "ZENTColourMapStore.h"
#include "ZENTTiffTagStream.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <vector>

namespace ZENTColourMapIFDInterfacePicture {

void prepareTable(ZENTVQBoundedColourLUT& table)
{
    table.setLowerBound(0);
    table.setUpperBound(std::int32_t(imageWidth));
    table.setIsReversed(false);
}

std::unique_ptr<ZENTVQBoundedColourLUT> createTable(const ZENTCMapData& map)
{
    // A library of its own holding the map, so that the table comes from the
    // one sampling of colour maps the views use; the process-wide library
    // is left alone. Its last map is the one given (appended, or in place of
    // its default map when the names match).
    ZENTVQProgrammableColourLUTFactorySingleton library;
    library.setColourMap(&map);
    std::unique_ptr<ZENTVQBoundedColourLUT> table(library.createColourLUT(library.getNumberOfColourMaps() - 1));
    prepareTable(*table);
    return table;
}

void writeRow(ZENTTiffTagStream& stream, const ZENTVQBoundedColourLUT& table, std::uint32_t columns, ByteOrder order)
{
    const std::uint64_t colours = table.getNumberOfColours();
    const int first = order == ByteOrder::redGreenBlue ? 16 : 0;
    const int last = 16 - first;
    std::vector<std::uint8_t> row(std::size_t(columns) * 3);
    for (std::uint32_t c = 0; c < columns; ++c) {
        const std::uint32_t colour = table.getColour(std::int32_t((colours * c) / imageWidth));
        row[3 * std::size_t(c)] = static_cast<std::uint8_t>(colour >> first);
        row[3 * std::size_t(c) + 1] = static_cast<std::uint8_t>(colour >> 8);
        row[3 * std::size_t(c) + 2] = static_cast<std::uint8_t>(colour >> last);
    }
    stream.write(row.data(), columns * 3);
}

void takePixel(ZENTColourMapStore& store, std::uint32_t width, std::uint32_t index, const std::uint8_t* bytes,
    std::uint32_t& entry)
{
    const std::uint32_t column = index % width;
    if (column == 0) {
        entry = store.addColourMap();
        store.setNumberOfColours(entry, width);
    } else if (entry >= store.getNumberOfColourMaps()) {
        return;
    }
    for (std::uint32_t channel = 0; channel < 3; ++channel) {
        store.setColourComponent(entry, column, channel, bytes[channel]);
    }
}

} // namespace ZENTColourMapIFDInterfacePicture
