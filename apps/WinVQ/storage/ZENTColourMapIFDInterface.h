#pragma once

// The colour-map directory: one programmable colour map (its name, option
// flags, value scale and colour blocks) in private tags over a one-row
// 8-bit RGB picture of the map, so that the directory is also an ordinary
// TIFF image. Colour-map files are sequences of these directories, and
// settings files that carry colour maps hold them after their settings
// directory.
//
// This class declares the tag list (22 tags, every one always written) and
// the accessors; it holds no colour map. The concrete interface implements
// every accessor. The picture is read one pixel at a time.
//
// Tag list, in order: 254, 256, 257, 258, 259, 262, 272 (the model text),
// 273, 277, 278, 279, 282, 283, 284, 296, 65077 (directory kind 5),
// 65200 (name, ASCII), 65201 (option bits), 65202 (fixed range),
// 65203 (ramp block count n), 65204 (scale minimum and maximum, FLOAT),
// 65205 (five LONG values per block, n + 2 blocks).
//
// Accessor signatures are those of ZENTTIFFTagListItemTemplate.

#include "ZENTGenericIFDInterface.h"

#include <cstdint>

class ZENTColourMapIFDInterface : public ZENTGenericIFDInterface<ZENTColourMapIFDInterface> {
public:
    static constexpr std::uint32_t tagCount = 22;
    // The directory kind written in tag 65077.
    static constexpr std::uint32_t directoryKind = 5;

    ZENTColourMapIFDInterface() = default;
    ~ZENTColourMapIFDInterface() override = default;

    // Defines the 22 tags; the option is not used.
    void defineTags(bool option) override;
    TagList& getTagList() override { return m_tagList; }

    void write(ZENTTiffTagStream& stream, bool isLast, std::uint16_t tagFilter) override
    {
        writeTags(stream, *this, isLast, tagFilter);
    }
    // The picture is handed over one pixel at a time.
    void read(ZENTTiffTagStream& stream) override { readTags(stream, *this, true, false); }

    // 277
    virtual void getSamplesPerPixel(std::uint32_t index, void* value) = 0;
    virtual void setSamplesPerPixel(std::uint32_t index, const void* value) = 0;
    // 284
    virtual void getPlanarConfiguration(std::uint32_t index, void* value) = 0;
    virtual void setPlanarConfiguration(std::uint32_t index, const void* value) = 0;
    // The constant counts (1 is getCountOne).
    virtual void getCountTwo(std::uint32_t* count) = 0;
    // 272: ASCII, length + 1 characters.
    virtual void getModel(std::uint32_t index, void* value) = 0;
    virtual void setModel(std::uint32_t index, const void* value) = 0;
    virtual void getModelCount(std::uint32_t* count) = 0;
    // 65200 and 65205 have counts of their own.
    virtual void getColourMapNameCount(std::uint32_t* count) = 0;
    virtual void getColourMapBlocksCount(std::uint32_t* count) = 0;
    // The private tags.
    virtual void getDirectoryKind(std::uint32_t index, void* value) = 0;
    virtual void setDirectoryKind(std::uint32_t index, const void* value) = 0;
    virtual void getColourMapName(std::uint32_t index, void* value) = 0;
    virtual void setColourMapName(std::uint32_t index, const void* value) = 0;
    virtual void getColourMapOptions(std::uint32_t index, void* value) = 0;
    virtual void setColourMapOptions(std::uint32_t index, const void* value) = 0;
    virtual void getColourMapFixedRange(std::uint32_t index, void* value) = 0;
    virtual void setColourMapFixedRange(std::uint32_t index, const void* value) = 0;
    virtual void getColourMapNumberOfBlocks(std::uint32_t index, void* value) = 0;
    virtual void setColourMapNumberOfBlocks(std::uint32_t index, const void* value) = 0;
    virtual void getColourMapScale(std::uint32_t index, void* value) = 0;
    virtual void setColourMapScale(std::uint32_t index, const void* value) = 0;
    virtual void getColourMapBlocks(std::uint32_t index, void* value) = 0;
    virtual void setColourMapBlocks(std::uint32_t index, const void* value) = 0;

private:
    TagList m_tagList;
};
