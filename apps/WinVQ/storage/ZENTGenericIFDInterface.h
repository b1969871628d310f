#pragma once

// The accessors of the baseline TIFF tags that every image directory
// shares, for a directory class T that derives from
// ZENTGenericIFDInterface<T>. T owns its tag list, implements defineTags,
// getTagList, write and read, and adds pure accessors of its private tags;
// a concrete interface implements every accessor over the program's data.
//
// Accessor signatures are those of ZENTTIFFTagListItemTemplate. The count
// accessors of PhotometricInterpretation, PlanarConfiguration and
// ResolutionUnit answer 1; a class that writes tag 284 adds its get and
// set.

#include "ZENTIFDSerialiserInterface.h"

#include <cstdint>

class ZENTTiffTagStream;

template <typename T> class ZENTGenericIFDInterface : public ZENTIFDSerialiserInterface<T> {
public:
    // 254
    virtual void getNewSubfileType(std::uint32_t index, void* value) = 0;
    virtual void setNewSubfileType(std::uint32_t index, const void* value) = 0;
    // 256
    virtual void getImageWidth(std::uint32_t index, void* value) = 0;
    virtual void setImageWidth(std::uint32_t index, const void* value) = 0;
    // 257
    virtual void getImageLength(std::uint32_t index, void* value) = 0;
    virtual void setImageLength(std::uint32_t index, const void* value) = 0;
    // 258
    virtual void getBitsPerSample(std::uint32_t index, void* value) = 0;
    virtual void setBitsPerSample(std::uint32_t index, const void* value) = 0;
    virtual void getBitsPerSampleCount(std::uint32_t* count) = 0;
    // 259
    virtual void getCompression(std::uint32_t index, void* value) = 0;
    virtual void setCompression(std::uint32_t index, const void* value) = 0;
    // 262
    virtual void getPhotometricInterpretation(std::uint32_t index, void* value) = 0;
    virtual void setPhotometricInterpretation(std::uint32_t index, const void* value) = 0;
    virtual void getPhotometricInterpretationCount(std::uint32_t* count) { getCountOne(count); }
    // 273: writes the whole image (the bytes that tags 256 to 259 announce)
    // to the stream at its position.
    virtual void getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream) = 0;
    virtual void setStripOffsets(std::uint32_t index, const void* value) = 0;
    // 278
    virtual void getRowsPerStrip(std::uint32_t index, void* value) = 0;
    virtual void setRowsPerStrip(std::uint32_t index, const void* value) = 0;
    // 279
    virtual void getStripByteCounts(std::uint32_t index, void* value) = 0;
    virtual void setStripByteCounts(std::uint32_t index, const void* value) = 0;
    // 282
    virtual void getXResolution(std::uint32_t index, void* value) = 0;
    virtual void setXResolution(std::uint32_t index, const void* value) = 0;
    // 283
    virtual void getYResolution(std::uint32_t index, void* value) = 0;
    virtual void setYResolution(std::uint32_t index, const void* value) = 0;
    // 284
    virtual void getPlanarConfigurationCount(std::uint32_t* count) { getCountOne(count); }
    // 296
    virtual void getResolutionUnit(std::uint32_t index, void* value) = 0;
    virtual void setResolutionUnit(std::uint32_t index, const void* value) = 0;
    virtual void getResolutionUnitCount(std::uint32_t* count) { getCountOne(count); }

    // The count accessor of every tag with one value.
    void getCountOne(std::uint32_t* count) { *count = 1; }
};
