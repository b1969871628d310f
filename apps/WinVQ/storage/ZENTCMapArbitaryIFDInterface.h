#pragma once

// The arbitrary colour-map directory: an ordinary TIFF picture read as a
// programmable colour map, one ramp block per pixel of its first row. The
// serialiser factory reads a directory this way when it is none of the
// system's own (it carries neither tag 65001 nor tag 65077). The system
// never writes one.
//
// This class declares the tag list, read only (setters, no getters):
// 256, 257, 258, 259, 262, 273, 277, 284. Tags 262, 277 and 284 are there
// so that the concrete interface knows the picture's layout and refuses
// the ones it cannot take; every other tag of the picture is passed over.
// The picture arrives one pixel at a time.
//
// Accessor signatures are those of ZENTTIFFTagListItemTemplate.

#include "ZENTGenericIFDInterface.h"

#include <cstdint>

class ZENTCMapArbitaryIFDInterface : public ZENTGenericIFDInterface<ZENTCMapArbitaryIFDInterface> {
public:
    static constexpr std::uint32_t tagCount = 8;

    ZENTCMapArbitaryIFDInterface() = default;
    ~ZENTCMapArbitaryIFDInterface() override = default;

    // Defines the eight tags; the option is not used.
    void defineTags(bool option) override;
    TagList& getTagList() override { return m_tagList; }

    // Writes the list as it stands (no getters: zeros and no picture); the
    // system has no use for it.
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
    // A constant count (1 is getCountOne).
    virtual void getCountTwo(std::uint32_t* count) = 0;

private:
    TagList m_tagList;
};
