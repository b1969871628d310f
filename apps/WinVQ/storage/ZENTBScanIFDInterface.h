#pragma once

// The B-scan directory: one B-scan as an 8-bit grey TIFF image with one row
// per A-scan that holds data. The upper eight of each sample's twelve bits
// form the image; the lower four bits of every sample travel in the private
// tag 65504, so that every sample reads back exactly. Each row ends with
// its A-scan position (u16), and NewSubfileType carries the number of
// A-scan positions; files of older programs hold one row per position and
// no position field.
//
// This class declares the tag list (14 tags; the option does not change
// it) and the accessors; it holds no B-scan. The image is read whole.
//
// Tag list, in order: 254, 256, 257, 258, 259, 262, 273, 278, 279, 282,
// 283, 296, 65077 (directory kind 4), 65504 (low nibbles, LONG, bulk).
//
// Accessor signatures are those of ZENTTIFFTagListItemTemplate.

#include "ZENTGenericIFDInterface.h"

#include <cstdint>

class ZENTBScanIFDInterface : public ZENTGenericIFDInterface<ZENTBScanIFDInterface> {
public:
    static constexpr std::uint32_t tagCount = 14;
    // The directory kind written in tag 65077.
    static constexpr std::uint32_t directoryKind = 4;

    ZENTBScanIFDInterface() = default;
    ~ZENTBScanIFDInterface() override = default;

    void defineTags(bool option) override;
    TagList& getTagList() override { return m_tagList; }

    void write(ZENTTiffTagStream& stream, bool isLast, std::uint16_t tagFilter) override
    {
        writeTags(stream, *this, isLast, tagFilter);
    }
    // The image is handed over whole, with index 0.
    void read(ZENTTiffTagStream& stream) override { readTags(stream, *this, true, true); }

    // 65077
    virtual void getDirectoryKind(std::uint32_t index, void* value) = 0;
    virtual void setDirectoryKind(std::uint32_t index, const void* value) = 0;
    virtual void getDirectoryKindCount(std::uint32_t* count) = 0;
    // 65504: got and set as one block with index 0.
    virtual void getSampleLowBits(std::uint32_t index, void* value) = 0;
    virtual void setSampleLowBits(std::uint32_t index, const void* value) = 0;
    virtual void getSampleLowBitsCount(std::uint32_t* count) = 0;

private:
    TagList m_tagList;
};
