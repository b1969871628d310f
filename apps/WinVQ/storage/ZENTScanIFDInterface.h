#pragma once

// What the C-scan and T-scan directories share: the accessors of their
// common tags (ZENTScanIFDInterface<T>, for a directory class T deriving
// from it) and the tag list (ZENTScanIFDTags::define): the baseline tags of
// a 24-bit RGB picture written in one strip (never read back, so read
// passes readImage false), the model text, the directory kind, the gate and
// metric, the older float cells (reading only), the fraction bits and the
// fixed-point cells. The C-scan directory adds the scan name (65400)
// between the gate tags and the fraction bits.
//
// Accessor signatures are those of ZENTTIFFTagListItemTemplate.

#include "ZENTGenericIFDInterface.h"
#include "ZENTTIFFFields.h"

#include <cstdint>

template <typename T> class ZENTScanIFDInterface : public ZENTGenericIFDInterface<T> {
public:
    using typename ZENTGenericIFDInterface<T>::TagList;

    // Defined by T with ZENTScanIFDTags::define; option: reading, which adds
    // tag 65093.
    void defineTags(bool option) override = 0;
    TagList& getTagList() override { return m_tagList; }

    void write(ZENTTiffTagStream& stream, bool isLast, std::uint16_t tagFilter) override
    {
        this->writeTags(stream, static_cast<T&>(*this), isLast, tagFilter);
    }
    void read(ZENTTiffTagStream& stream) override { this->readTags(stream, static_cast<T&>(*this), false, false); }

    // 65087
    virtual void getGateMetric(std::uint32_t index, void* value) = 0;
    virtual void setGateMetric(std::uint32_t index, const void* value) = 0;
    virtual void getGateMetricCount(std::uint32_t* count) = 0;
    // 65092
    virtual void getGate(std::uint32_t index, void* value) = 0;
    virtual void setGate(std::uint32_t index, const void* value) = 0;
    virtual void getGateCount(std::uint32_t* count) = 0;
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

protected:
    TagList m_tagList;
};

namespace ZENTScanIFDTags {

// The scan name is listed when T declares its accessors. Used where T is
// complete.
template <typename T> constexpr bool hasScanName = requires
{
    &T::getScanName;
};

// The number of items the list of T holds.
template <typename T> constexpr std::uint32_t countOf(bool reading)
{
    return 20 + (reading ? 1 : 0) + (hasScanName<T> ? 1 : 0);
}

// Fills list (sized here) in ascending tag order.
template <typename T, typename List> void define(List& list, bool reading)
{
    using namespace ZENTTIFFFields;
    list.setSize(countOf<T>(reading));
    std::uint32_t i = 0;
    auto tag = [&](std::uint16_t number, std::uint32_t type, auto getter, auto setter, auto counter) {
        T::defineTag(list, i++, number, type, getter, setter, counter);
    };
    tag(tagNewSubfileType, typeLong, &T::getNewSubfileType, &T::setNewSubfileType, &T::getCountOne);
    tag(tagImageWidth, typeShort, &T::getImageWidth, &T::setImageWidth, &T::getCountOne);
    tag(tagImageLength, typeShort, &T::getImageLength, &T::setImageLength, &T::getCountOne);
    tag(tagBitsPerSample, typeShort, &T::getBitsPerSample, &T::setBitsPerSample, &T::getBitsPerSampleCount);
    tag(tagCompression, typeShort, &T::getCompression, &T::setCompression, &T::getCountOne);
    tag(tagPhotometricInterpretation, typeShort, &T::getPhotometricInterpretation, &T::setPhotometricInterpretation,
        &T::getPhotometricInterpretationCount);
    tag(272, typeASCII, &T::getModel, &T::setModel, &T::getModelCount);
    // The picture is written by getStripOffsets and never read.
    tag(tagStripOffsets, typeLong, nullptr, &T::setStripOffsets, &T::getCountOne);
    tag(277, typeShort, &T::getSamplesPerPixel, &T::setSamplesPerPixel, &T::getCountOne);
    tag(tagRowsPerStrip, typeShort, &T::getRowsPerStrip, &T::setRowsPerStrip, &T::getCountOne);
    tag(tagStripByteCounts, typeLong, &T::getStripByteCounts, &T::setStripByteCounts, &T::getCountOne);
    tag(tagXResolution, typeRational, &T::getXResolution, &T::setXResolution, &T::getCountOne);
    tag(tagYResolution, typeRational, &T::getYResolution, &T::setYResolution, &T::getCountOne);
    tag(tagPlanarConfiguration, typeShort, &T::getPlanarConfiguration, &T::setPlanarConfiguration,
        &T::getPlanarConfigurationCount);
    tag(tagResolutionUnit, typeShort, &T::getResolutionUnit, &T::setResolutionUnit, &T::getResolutionUnitCount);
    tag(tagDirectoryKind, typeLong, &T::getDirectoryKind, &T::setDirectoryKind, &T::getDirectoryKindCount);
    tag(65087, typeLong, &T::getGateMetric, &T::setGateMetric, &T::getGateMetricCount);
    tag(65092, typeLong, &T::getGate, &T::setGate, &T::getGateCount);
    if (reading) {
        tag(65093, typeFloat, &T::getFloatValues, &T::setFloatValues, &T::getFloatValuesCount);
    }
    if constexpr (hasScanName<T>) {
        tag(65400, typeSByte, &T::getScanName, &T::setScanName, &T::getScanNameCount);
    }
    tag(65501, typeLong, &T::getFractionBits, &T::setFractionBits, &T::getFractionBitsCount);
    tag(tagCellValues, typeSLong, &T::getFixedPointValues, &T::setFixedPointValues, &T::getFixedPointValuesCount);
}

} // namespace ZENTScanIFDTags
