#pragma once

// The C-scan directory: one C-scan of a data store as a 24-bit colour
// picture drawn through the colour map its view uses (which any TIFF
// viewer shows and the system never reads back), with the exact cell
// values as 32-bit fixed-point numbers in a private tag, which the system
// reads back. Private tags also carry the gate and metric, the fraction
// bits, the scan's name and the version text.
//
// This class declares the tag list and the accessors; it holds no C-scan.
// The picture is never read. The list (the option is the reading mode):
// 254, 256, 257, 258, 259, 262, 272 (model text), 273, 277, 278, 279, 282,
// 283, 284, 296, 65077 (directory kind 3), 65087 (metric), 65092 (gate),
// 65093 (cells as floats, older files; reading only), 65400 (scan name,
// SBYTE), 65501 (fraction bits), 65502 (cells, SLONG, bulk): 21 tags
// written, 22 read.
//
// Accessor signatures are those of ZENTTIFFTagListItemTemplate.

#include "ZENTGenericIFDInterface.h"

#include <cstdint>

class ZENTCScanIFDInterface : public ZENTGenericIFDInterface<ZENTCScanIFDInterface> {
public:
    static constexpr std::uint32_t writtenTagCount = 21;
    static constexpr std::uint32_t readTagCount = 22;
    // The directory kind written in tag 65077.
    static constexpr std::uint32_t directoryKind = 3;

    ZENTCScanIFDInterface() = default;
    ~ZENTCScanIFDInterface() override = default;

    // option: reading, which adds tag 65093.
    void defineTags(bool option) override;
    TagList& getTagList() override { return m_tagList; }

    void write(ZENTTiffTagStream& stream, bool isLast, std::uint16_t tagFilter) override
    {
        writeTags(stream, *this, isLast, tagFilter);
    }
    void read(ZENTTiffTagStream& stream) override { readTags(stream, *this, false, false); }

    // 65087
    virtual void getGateMetric(std::uint32_t index, void* value) = 0;
    virtual void setGateMetric(std::uint32_t index, const void* value) = 0;
    virtual void getGateMetricCount(std::uint32_t* count) = 0;
    // 65092
    virtual void getGate(std::uint32_t index, void* value) = 0;
    virtual void setGate(std::uint32_t index, const void* value) = 0;
    virtual void getGateCount(std::uint32_t* count) = 0;
    // 65400
    virtual void getScanName(std::uint32_t index, void* value) = 0;
    virtual void setScanName(std::uint32_t index, const void* value) = 0;
    virtual void getScanNameCount(std::uint32_t* count) = 0;
    // 65093: one call per value.
    virtual void getFloatValues(std::uint32_t index, void* value) = 0;
    virtual void setFloatValues(std::uint32_t index, const void* value) = 0;
    virtual void getFloatValuesCount(std::uint32_t* count) = 0;
    // 277
    virtual void getSamplesPerPixel(std::uint32_t index, void* value) = 0;
    virtual void setSamplesPerPixel(std::uint32_t index, const void* value) = 0;
    // 284
    virtual void getPlanarConfiguration(std::uint32_t index, void* value) = 0;
    virtual void setPlanarConfiguration(std::uint32_t index, const void* value) = 0;
    // 65501
    virtual void getFractionBits(std::uint32_t index, void* value) = 0;
    virtual void setFractionBits(std::uint32_t index, const void* value) = 0;
    virtual void getFractionBitsCount(std::uint32_t* count) = 0;
    // 65502: got and set as one block with index 0.
    virtual void getFixedPointValues(std::uint32_t index, void* value) = 0;
    virtual void setFixedPointValues(std::uint32_t index, const void* value) = 0;
    virtual void getFixedPointValuesCount(std::uint32_t* count) = 0;
    // 65077
    virtual void getDirectoryKind(std::uint32_t index, void* value) = 0;
    virtual void setDirectoryKind(std::uint32_t index, const void* value) = 0;
    virtual void getDirectoryKindCount(std::uint32_t* count) = 0;
    // 272: ASCII, length + 1 characters.
    virtual void getModel(std::uint32_t index, void* value) = 0;
    virtual void setModel(std::uint32_t index, const void* value) = 0;
    virtual void getModelCount(std::uint32_t* count) = 0;

private:
    TagList m_tagList;
};
