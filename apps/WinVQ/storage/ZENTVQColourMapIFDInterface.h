#pragma once

// The product side of the colour-map directory: every accessor of
// ZENTColourMapIFDInterface over the colour map the store manager holds
// (getArbitraryColourMapData, made there if absent). Writing writes that
// map; reading fills it and then hands it to the colour-map library, which
// replaces its map of the same name or appends it.
//
// The picture is the written map itself, sampled through a bounded table of
// that map (bounds 0 and 2051, not reversed), its bytes red, green, blue.
// Reading adds one entry of the picture's width to the store manager's
// colour-map store per row and fills components 0, 1 and 2 (red, green,
// blue) of colour x from pixel x's bytes.
//
// The name (65200) is written as its UTF-8 bytes and a terminating zero;
// reading takes the bytes as UTF-8 and appends nothing for a zero, so names
// stored with or without their zero read the same.
//
// Blocks (65205) are walked with a block and a field counter, five values
// per block, which the ramp block count (65203, written and read just
// before) restarts. On reading, a count whose blocks could not fit in the
// bytes left in the stream refuses the directory before anything is
// resized (the file error of a read past the end); values beyond the last
// block throw ZENTExceptionSequenceInvalidIndex, the values before them
// kept.
//
// Set-up: setStoreManager (not owned), setTagOption for reading, then init,
// which throws ZENTVQColourMapIFDInterfaceMissingStoreManager without a
// store manager. One directory, one thread (the user-interface thread:
// reading changes the colour-map library).

#include "ZENTColourMapIFDInterface.h"
#include "ZENTException.h"

#include <cstdint>
#include <memory>
#include <string>

class ZENTCMapData;
class ZENTVQBoundedColourLUT;
class ZENTVQStoreManager;

ZENT_DECLARE_EXCEPTION(
    ZENTVQColourMapIFDInterfaceMissingStoreManager, ZENTException, "ZENTVQColourMapIFDInterfaceMissingStoreManager")

class ZENTVQColourMapIFDInterface : public ZENTColourMapIFDInterface {
public:
    // The option bits of tag 65201.
    static constexpr std::uint32_t amplitudeBit = 0x1;
    static constexpr std::uint32_t timeOfFlightBit = 0x2;
    static constexpr std::uint32_t blockCountLimitedBit = 0x4;
    static constexpr std::uint32_t completeBlocksBit = 0x8;
    // Values per block in tag 65205, and their bytes in the file.
    static constexpr std::uint32_t valuesPerBlock = 5;
    static constexpr std::uint32_t bytesPerBlock = 20;

    ZENTVQColourMapIFDInterface();
    ~ZENTVQColourMapIFDInterface() override;

    void setStoreManager(ZENTVQStoreManager* manager) { m_storeManager = manager; }
    ZENTVQStoreManager* getStoreManager() const { return m_storeManager; }

    // Requires the store manager, then builds the list.
    void init() override;
    // The generic read, then the map read joins the colour-map library.
    void read(ZENTTiffTagStream& stream) override;

    std::uint32_t getImageWidthValue() const { return m_imageWidth; }
    std::uint32_t getImageLengthValue() const { return m_imageLength; }
    // Whether the last option word read had bit 3 (the over-range block is
    // in the file).
    bool getHasCompleteBlocks() const { return m_hasCompleteBlocks; }

    // Baseline accessors.
    void getNewSubfileType(std::uint32_t index, void* value) override;
    void setNewSubfileType(std::uint32_t, const void*) override { }
    void getImageWidth(std::uint32_t index, void* value) override;
    void setImageWidth(std::uint32_t index, const void* value) override;
    void getImageLength(std::uint32_t index, void* value) override;
    void setImageLength(std::uint32_t index, const void* value) override;
    void getBitsPerSample(std::uint32_t index, void* value) override;
    void setBitsPerSample(std::uint32_t, const void*) override { }
    void getBitsPerSampleCount(std::uint32_t* count) override { *count = 3; }
    void getCompression(std::uint32_t index, void* value) override;
    void setCompression(std::uint32_t, const void*) override { }
    void getPhotometricInterpretation(std::uint32_t index, void* value) override;
    void setPhotometricInterpretation(std::uint32_t, const void*) override { }
    void getModel(std::uint32_t index, void* value) override;
    void setModel(std::uint32_t index, const void* value) override;
    void getModelCount(std::uint32_t* count) override;
    void getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream) override;
    void setStripOffsets(std::uint32_t index, const void* value) override;
    void getSamplesPerPixel(std::uint32_t index, void* value) override;
    void setSamplesPerPixel(std::uint32_t, const void*) override { }
    void getRowsPerStrip(std::uint32_t index, void* value) override;
    void setRowsPerStrip(std::uint32_t, const void*) override { }
    void getStripByteCounts(std::uint32_t index, void* value) override;
    void setStripByteCounts(std::uint32_t, const void*) override { }
    void getXResolution(std::uint32_t index, void* value) override;
    void setXResolution(std::uint32_t, const void*) override { }
    void getYResolution(std::uint32_t index, void* value) override;
    void setYResolution(std::uint32_t, const void*) override { }
    void getPlanarConfiguration(std::uint32_t index, void* value) override;
    void setPlanarConfiguration(std::uint32_t, const void*) override { }
    void getResolutionUnit(std::uint32_t index, void* value) override;
    void setResolutionUnit(std::uint32_t, const void*) override { }
    void getCountTwo(std::uint32_t* count) override { *count = 2; }

    // Private tags.
    void getColourMapNameCount(std::uint32_t* count) override;
    void getColourMapBlocksCount(std::uint32_t* count) override;
    void getDirectoryKind(std::uint32_t index, void* value) override;
    void setDirectoryKind(std::uint32_t, const void*) override { }
    void getColourMapName(std::uint32_t index, void* value) override;
    void setColourMapName(std::uint32_t index, const void* value) override;
    void getColourMapOptions(std::uint32_t index, void* value) override;
    void setColourMapOptions(std::uint32_t index, const void* value) override;
    void getColourMapFixedRange(std::uint32_t index, void* value) override;
    void setColourMapFixedRange(std::uint32_t index, const void* value) override;
    void getColourMapNumberOfBlocks(std::uint32_t index, void* value) override;
    void setColourMapNumberOfBlocks(std::uint32_t index, const void* value) override;
    void getColourMapScale(std::uint32_t index, void* value) override;
    void setColourMapScale(std::uint32_t index, const void* value) override;
    void getColourMapBlocks(std::uint32_t index, void* value) override;
    void setColourMapBlocks(std::uint32_t index, const void* value) override;

private:
    // The store manager's map; throws the missing-store-manager exception
    // without a manager.
    ZENTCMapData& map();
    // Moves the block walk on by one value.
    void advanceBlockWalk();
    // Reading: throws the read-past-the-end error unless blocks blocks fit
    // in the bytes left in the stream being read.
    void checkBlocksFit(std::uint64_t blocks);

    // The table the picture was written through, kept until the interface
    // goes.
    std::unique_ptr<ZENTVQBoundedColourLUT> m_colourTable;
    std::uint32_t m_imageWidth = 0;
    std::uint32_t m_imageLength = 0;
    ZENTVQStoreManager* m_storeManager = nullptr;
    // The colour-map store entry being filled from the picture.
    std::uint32_t m_colourMapEntry = 0;
    std::uint32_t m_fieldCounter = 0;
    std::uint32_t m_blockCounter = 0;
    bool m_hasCompleteBlocks = false;
    // The stream being read, while read runs.
    ZENTTiffTagStream* m_readStream = nullptr;
    // Texts being written, made by their count accessors; the name's bytes
    // read so far.
    std::string m_modelText;
    std::string m_nameText;
    std::string m_nameBytes;
};
