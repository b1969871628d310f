#pragma once

// The product side of the arbitrary colour-map directory: the first row of
// a picture becomes the store manager's colour map
// (getArbitraryColourMapData, made there if absent), which then joins the
// colour-map library (replacing its map of the same name, or appended).
// The serialiser factory names the map after the file before the read.
//
// The width w (tag 256) prepares the map: scale 0 to 1, fixed range off,
// both option flags on, the block-count limit on when w is below 20, w ramp
// blocks at (k - 1) x (1 / w) for block k (the step and the running sum in
// single precision), flags cleared; the over-range block sits at the scale
// maximum. Pixel p of the first row gives both colours of block p + 1;
// pixel 0 also those of the under-range block, pixel w - 1 those of the
// over-range block. Later rows change nothing.
//
// Two layouts are taken, 8 bits a sample, uncompressed, chunky:
// - RGB (three samples): the bytes red, green, blue give 0x00RRGGBB;
// - grey (one sample): the byte g gives g, g, g, with g inverted when
//   PhotometricInterpretation is 0 (white is zero).
// Anything else (width 0, no Compression or StripOffsets tag, compression,
// other sample sizes, a palette, planar configuration 2, another sample
// count, a first row not wholly in the picture) throws
// ZENTVQCMapArbitaryIFDInterfaceUnsupportedPicture and the map does not
// join the library. What can be told before the picture is refused before
// a byte of it is read; the tags that follow it are checked before the map
// is handed over.
//
// Set-up: setStoreManager (not owned), setTagOption, then init, which
// throws ZENTVQCMapArbitaryIFDInterfaceMissingStoreManager without a store
// manager. One directory, one thread (the user-interface thread: reading
// changes the colour-map library).

#include "ZENTCMapArbitaryIFDInterface.h"
#include "ZENTException.h"

#include <cstdint>

class ZENTCMapData;
class ZENTVQStoreManager;

ZENT_DECLARE_EXCEPTION(ZENTVQCMapArbitaryIFDInterfaceMissingStoreManager, ZENTException,
    "ZENTVQCMapArbitaryIFDInterfaceMissingStoreManager")
ZENT_DECLARE_EXCEPTION(
    ZENTVQCMapArbitaryIFDInterfaceUnsupportedPicture, ZENTException, "ZENTVQCMapArbitaryIFDInterfaceUnsupportedPicture")

class ZENTVQCMapArbitaryIFDInterface : public ZENTCMapArbitaryIFDInterface {
public:
    // Below this width the map keeps the block-count limit.
    static constexpr std::uint32_t blockLimitWidth = 20;

    ZENTVQCMapArbitaryIFDInterface() = default;
    ~ZENTVQCMapArbitaryIFDInterface() override = default;

    void setStoreManager(ZENTVQStoreManager* manager) { m_storeManager = manager; }
    ZENTVQStoreManager* getStoreManager() const { return m_storeManager; }

    // Requires the store manager, then builds the list.
    void init() override;
    // The generic read and the layout checks, then the map joins the
    // colour-map library.
    void read(ZENTTiffTagStream& stream) override;

    std::uint32_t getImageWidthValue() const { return m_imageWidth; }
    std::uint32_t getImageLengthValue() const { return m_imageLength; }

    // Baseline accessors; the getters write nothing.
    void getNewSubfileType(std::uint32_t, void*) override { }
    void setNewSubfileType(std::uint32_t, const void*) override { }
    void getImageWidth(std::uint32_t, void*) override { }
    void setImageWidth(std::uint32_t index, const void* value) override;
    void getImageLength(std::uint32_t, void*) override { }
    void setImageLength(std::uint32_t index, const void* value) override;
    void getBitsPerSample(std::uint32_t, void*) override { }
    void setBitsPerSample(std::uint32_t index, const void* value) override;
    void getBitsPerSampleCount(std::uint32_t* count) override { *count = 3; }
    void getCompression(std::uint32_t, void*) override { }
    void setCompression(std::uint32_t index, const void* value) override;
    void getPhotometricInterpretation(std::uint32_t, void*) override { }
    void setPhotometricInterpretation(std::uint32_t index, const void* value) override;
    void getStripOffsets(std::uint32_t, ZENTTiffTagStream&) override { }
    void setStripOffsets(std::uint32_t index, const void* value) override;
    void getSamplesPerPixel(std::uint32_t, void*) override { }
    void setSamplesPerPixel(std::uint32_t index, const void* value) override;
    void getRowsPerStrip(std::uint32_t, void*) override { }
    void setRowsPerStrip(std::uint32_t, const void*) override { }
    void getStripByteCounts(std::uint32_t, void*) override { }
    void setStripByteCounts(std::uint32_t, const void*) override { }
    void getXResolution(std::uint32_t, void*) override { }
    void setXResolution(std::uint32_t, const void*) override { }
    void getYResolution(std::uint32_t, void*) override { }
    void setYResolution(std::uint32_t, const void*) override { }
    void getPlanarConfiguration(std::uint32_t, void*) override { }
    void setPlanarConfiguration(std::uint32_t index, const void* value) override;
    void getResolutionUnit(std::uint32_t, void*) override { }
    void setResolutionUnit(std::uint32_t, const void*) override { }
    void getCountTwo(std::uint32_t* count) override { *count = 2; }

private:
    // What the directory said of its picture so far.
    struct Layout {
        std::uint32_t bitsPerSampleCount = 0;
        bool hasCompression = false;
        bool hasPhotometric = false;
        std::uint32_t photometric = 0;
        // Bytes a pixel as the picture arrives: 3 for RGB, 1 for grey.
        std::uint32_t bytesPerPixel = 0;
        bool isChecked = false;
        std::uint32_t pixelsTaken = 0;
    };

    ZENTCMapData& map();
    // A width or length as the file stores it (SHORT or LONG).
    std::uint32_t dimensionOf(const void* value) const;
    // The tags before the picture describe a layout this reader takes.
    void checkLayoutBeforePicture();
    // The colour of one pixel of the checked layout.
    std::uint32_t colourOf(const std::uint8_t* bytes) const;
    [[noreturn]] static void refuse();

    std::uint32_t m_imageWidth = 0;
    std::uint32_t m_imageLength = 0;
    ZENTVQStoreManager* m_storeManager = nullptr;
    Layout m_layout;
    // The stream being read, while read runs.
    ZENTTiffTagStream* m_readStream = nullptr;
};
