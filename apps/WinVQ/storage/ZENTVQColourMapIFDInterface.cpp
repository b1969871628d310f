/*
 * Stores the store manager's arbitrary colour map in a TIFF directory and reads it back: a one-row
 * RGB picture for viewers, and private tags with the name, options, scale and blocks. The
 * accessors work on the one map returned by map(), so tags change it in place while they are read,
 * and read passes it to the colour library at the end. Blocks travel as a flat run of values whose
 * position is held in two counters shared by both directions; the accessors of the block count
 * reset them, so the count has to come before the blocks. Options and scale must also be read
 * before the blocks, which depend on them.
 */
#include "ZENTVQColourMapIFDInterface.h"

#include "ZENTCMapData.h"
#include "ZENTColourMapIFDInterfacePicture.h"
#include "ZENTColourMapIFDInterfaceValues.h"
#include "ZENTString.h"
#include "ZENTTIFFFields.h"
#include "ZENTTiffTagStream.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQStoreManager.h"

#include <algorithm>
#include <cstring>

namespace Picture = ZENTColourMapIFDInterfacePicture;
using ZENTColourMapIFDInterfaceValues::put;
using ZENTColourMapIFDInterfaceValues::ReadingScope;
using ZENTColourMapIFDInterfaceValues::take;

namespace {

// The order of the values of one block in the file, so reordering these names changes the format.
// fieldStart is handled by the default branch of both switches.
enum BlockField : std::uint32_t { fieldStartColour, fieldEndColour, fieldIsRamp, fieldIsLinked, fieldStart };

} // namespace

ZENTVQColourMapIFDInterface::ZENTVQColourMapIFDInterface() = default;
ZENTVQColourMapIFDInterface::~ZENTVQColourMapIFDInterface() = default;

void ZENTVQColourMapIFDInterface::init()
{
    // Checked before the base class starts, as the accessors reach their map through the manager.
    if (m_storeManager == nullptr) {
        throw new ZENTVQColourMapIFDInterfaceMissingStoreManager;
    }
    ZENTColourMapIFDInterface::init();
}

void ZENTVQColourMapIFDInterface::read(ZENTTiffTagStream& stream)
{
    {
        // m_readStream is what checkBlocksFit measures a block count against. The inner braces end
        // the scope before the map goes to the library.
        ReadingScope scope(m_readStream, stream);
        ZENTColourMapIFDInterface::read(stream);
    }
    // Reached only when all tags were read without an exception, so the library does not get a
    // half-read map; the manager's own map may by then have been changed in part.
    getProgrammableColourLUTFactory()->setColourMap(&map());
}

// Returns the manager's own map and not a copy, so a write through the reference takes effect at
// once.
ZENTCMapData& ZENTVQColourMapIFDInterface::map()
{
    if (m_storeManager == nullptr) {
        throw new ZENTVQColourMapIFDInterfaceMissingStoreManager;
    }
    return *m_storeManager->getArbitraryColourMapData();
}

// Baseline tags ------------------------------------------------------------

void ZENTVQColourMapIFDInterface::getNewSubfileType(std::uint32_t, void* value)
{
    put<std::uint32_t>(value, 0);
}

// Also remembers the width, which getStripOffsets and getStripByteCounts use later. Ascending tag
// order calls this first.
void ZENTVQColourMapIFDInterface::getImageWidth(std::uint32_t, void* value)
{
    m_imageWidth = Picture::imageWidth;
    put(value, static_cast<std::uint16_t>(m_imageWidth));
}

void ZENTVQColourMapIFDInterface::setImageWidth(std::uint32_t, const void* value)
{
    m_imageWidth = take<std::uint16_t>(value);
}

// The picture is a single row. The remembered length feeds getRowsPerStrip and getStripByteCounts.
void ZENTVQColourMapIFDInterface::getImageLength(std::uint32_t, void* value)
{
    m_imageLength = 1;
    put(value, static_cast<std::uint16_t>(m_imageLength));
}

void ZENTVQColourMapIFDInterface::setImageLength(std::uint32_t, const void* value)
{
    m_imageLength = take<std::uint16_t>(value);
}

void ZENTVQColourMapIFDInterface::getBitsPerSample(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 8);
}

// 1 means uncompressed in TIFF, which is why the strip's size is simply width x length x 3.
void ZENTVQColourMapIFDInterface::getCompression(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 1);
}

// 2 means RGB in TIFF and has to agree with the byte order passed to writeRow.
void ZENTVQColourMapIFDInterface::getPhotometricInterpretation(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 2);
}

// Builds the text that getModel then hands out character by character, so the count must be asked
// for first. The one added is for the terminating zero.
void ZENTVQColourMapIFDInterface::getModelCount(std::uint32_t* count)
{
    m_modelText = ZENTColourMapIFDInterfaceValues::modelTextOf(m_storeManager, 'M');
    *count = static_cast<std::uint32_t>(m_modelText.size() + 1);
}

void ZENTVQColourMapIFDInterface::getModel(std::uint32_t index, void* value)
{
    ZENTColourMapIFDInterfaceValues::putCharacter(value, m_modelText, index);
}

void ZENTVQColourMapIFDInterface::setModel(std::uint32_t index, const void* value)
{
    ZENTColourMapIFDInterfaceValues::takeModelCharacter(m_storeManager, index, value);
}

void ZENTVQColourMapIFDInterface::getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream)
{
    // The map this directory writes, not the library's first one.
    m_colourTable = Picture::createTable(map());
    // A width of 0 would keep the loop below from advancing, so the standard width stands in for
    // it.
    const std::uint32_t width = m_imageWidth != 0 ? m_imageWidth : Picture::imageWidth;
    for (std::uint32_t i = 0; i < pixelCount; i += width) {
        // The last row is cut to the pixels that remain, so exactly pixelCount pixels are written.
        Picture::writeRow(stream, *m_colourTable, std::min(width, pixelCount - i), Picture::ByteOrder::redGreenBlue);
    }
}

// Takes one pixel a call, with m_colourMapEntry carried from call to call. The pixels go to the
// manager's colour-map store, not to map(), and are ignored until ImageWidth has been read.
void ZENTVQColourMapIFDInterface::setStripOffsets(std::uint32_t index, const void* value)
{
    // A pixel of fewer than three bytes (a one-sample picture's last) is not
    // one of ours.
    if (m_imageWidth == 0 || m_storeManager == nullptr || getSetValueBytes() < 3) {
        return;
    }
    Picture::takePixel(*m_storeManager->getColourMapStore(), m_imageWidth, index,
        static_cast<const std::uint8_t*>(value), m_colourMapEntry);
}

void ZENTVQColourMapIFDInterface::getSamplesPerPixel(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 3);
}

void ZENTVQColourMapIFDInterface::getRowsPerStrip(std::uint32_t, void* value)
{
    put(value, static_cast<std::uint16_t>(m_imageLength));
}

void ZENTVQColourMapIFDInterface::getStripByteCounts(std::uint32_t, void* value)
{
    put(value, m_imageWidth * m_imageLength * 3);
}

void ZENTVQColourMapIFDInterface::getXResolution(std::uint32_t, void* value)
{
    // A TIFF rational is a numerator followed by a denominator, here 1/10. With resolution unit 3,
    // the centimetre, that is one pixel every 10 cm.
    const std::uint32_t tenth[2] = { 1, 10 };
    std::memcpy(value, tenth, sizeof tenth);
}

void ZENTVQColourMapIFDInterface::getYResolution(std::uint32_t index, void* value)
{
    getXResolution(index, value);
}

void ZENTVQColourMapIFDInterface::getPlanarConfiguration(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 1);
}

void ZENTVQColourMapIFDInterface::getResolutionUnit(std::uint32_t, void* value)
{
    put<std::uint16_t>(value, 3);
}

// Private tags -------------------------------------------------------------

void ZENTVQColourMapIFDInterface::getDirectoryKind(std::uint32_t, void* value)
{
    put(value, directoryKind);
}

// Keeps the name as bytes for getColourMapName, since the count is in bytes and may exceed the
// number of characters.
void ZENTVQColourMapIFDInterface::getColourMapNameCount(std::uint32_t* count)
{
    m_nameText.clear();
    map().getName().toStdString(m_nameText);
    *count = static_cast<std::uint32_t>(m_nameText.size() + 1);
}

void ZENTVQColourMapIFDInterface::getColourMapName(std::uint32_t index, void* value)
{
    ZENTColourMapIFDInterfaceValues::putCharacter(value, m_nameText, index);
}

void ZENTVQColourMapIFDInterface::setColourMapName(std::uint32_t index, const void* value)
{
    ZENTCMapData& data = map();
    if (index == 0) {
        // Index 0 starts a new name, so bytes left from an earlier one must go first.
        m_nameBytes.clear();
        data.setName(ZENTString(""));
    }
    const char c = *static_cast<const char*>(value);
    // The terminating zero counts as a value in the file but is not part of the name.
    if (c == '\0') {
        return;
    }
    // Kept as bytes, so that a character of several UTF-8 bytes decodes as
    // one.
    m_nameBytes.push_back(c);
    // Decoded again from all bytes so far at each call; a character still incomplete comes right
    // when its last byte arrives.
    data.setName(ZENTString(m_nameBytes));
}

void ZENTVQColourMapIFDInterface::getColourMapOptions(std::uint32_t, void* value)
{
    const ZENTCMapData& data = map();
    // Set in every file written here, because getColourMapBlocks also writes the over-range block;
    // the reader then has no need to derive it.
    std::uint32_t bits = completeBlocksBit;
    bits |= data.isAmplitude ? amplitudeBit : 0;
    bits |= data.isTimeOfFlight ? timeOfFlightBit : 0;
    bits |= data.isBlockCountLimited ? blockCountLimitedBit : 0;
    put(value, bits);
}

void ZENTVQColourMapIFDInterface::setColourMapOptions(std::uint32_t, const void* value)
{
    ZENTCMapData& data = map();
    const std::uint32_t bits = take<std::uint32_t>(value);
    data.isAmplitude = (bits & amplitudeBit) != 0;
    data.isTimeOfFlight = (bits & timeOfFlightBit) != 0;
    data.isBlockCountLimited = (bits & blockCountLimitedBit) != 0;
    // Decides in setColourMapBlocks whether the over-range block is copied from the under-range
    // one.
    m_hasCompleteBlocks = (bits & completeBlocksBit) != 0;
}

void ZENTVQColourMapIFDInterface::getColourMapFixedRange(std::uint32_t, void* value)
{
    put<std::uint32_t>(value, map().isFixedRange ? 1 : 0);
}

void ZENTVQColourMapIFDInterface::setColourMapFixedRange(std::uint32_t, const void* value)
{
    map().isFixedRange = take<std::uint32_t>(value) != 0;
}

void ZENTVQColourMapIFDInterface::getColourMapNumberOfBlocks(std::uint32_t, void* value)
{
    // Written just before the blocks: their walk starts here.
    m_blockCounter = 0;
    m_fieldCounter = 0;
    put(value, map().numberOfBlocks);
}

// Compares the bytes the blocks need with what is left of the stream. Without a stream there is
// nothing to measure and the count passes. The 64-bit parameter keeps the product from wrapping.
void ZENTVQColourMapIFDInterface::checkBlocksFit(std::uint64_t blocks)
{
    if (m_readStream == nullptr) {
        return;
    }
    const std::uint32_t length = m_readStream->getLength();
    // Capped at the length, so a position past the end cannot make the remaining space negative.
    const std::uint32_t position = std::min(m_readStream->getPosition(), length);
    ZENTTIFFFields::checkWithin(*m_readStream, length, position, blocks * bytesPerBlock);
}

void ZENTVQColourMapIFDInterface::setColourMapNumberOfBlocks(std::uint32_t, const void* value)
{
    const std::uint32_t n = take<std::uint32_t>(value);
    // The count comes from the file: it sizes nothing it could not fill.
    checkBlocksFit(std::uint64_t(n) + 2);
    ZENTCMapData& data = map();
    data.numberOfBlocks = n;
    // Two more than the count: with n = 3, block 0 is the under-range block, 1 to 3 are the map's
    // own and 4 is the over-range block.
    data.blocks.setSize(n + 2);
    m_blockCounter = 0;
    m_fieldCounter = 0;
}

void ZENTVQColourMapIFDInterface::getColourMapScale(std::uint32_t index, void* value)
{
    const ZENTCMapData& data = map();
    put(value, static_cast<float>(index == 0 ? data.scaleMinimum : data.scaleMaximum));
}

// The file holds floats and the map doubles. An index above 1 is ignored.
void ZENTVQColourMapIFDInterface::setColourMapScale(std::uint32_t index, const void* value)
{
    ZENTCMapData& data = map();
    const double number = take<float>(value);
    if (index == 0) {
        data.scaleMinimum = number;
    } else if (index == 1) {
        data.scaleMaximum = number;
    }
}

void ZENTVQColourMapIFDInterface::getColourMapBlocksCount(std::uint32_t* count)
{
    *count = (map().numberOfBlocks + 2) * valuesPerBlock;
}

// Moves to the next field, and to the next block after the last field. The block accessors ignore
// their index, so each value has to be passed exactly once and in order.
void ZENTVQColourMapIFDInterface::advanceBlockWalk()
{
    if (++m_fieldCounter == valuesPerBlock) {
        m_fieldCounter = 0;
        ++m_blockCounter;
    }
}

void ZENTVQColourMapIFDInterface::getColourMapBlocks(std::uint32_t, void* value)
{
    const BlockInfo& block = map().blocks[m_blockCounter];
    switch (m_fieldCounter) {
    case fieldStartColour:
        put(value, block.startColour);
        break;
    case fieldEndColour:
        put(value, block.endColour);
        break;
    case fieldIsRamp:
        put<std::uint32_t>(value, block.isRamp ? 1 : 0);
        break;
    case fieldIsLinked:
        put<std::uint32_t>(value, block.isLinked ? 1 : 0);
        break;
    default:
        // The start is a float while the other fields are whole numbers.
        put(value, static_cast<float>(block.start));
        break;
    }
    advanceBlockWalk();
}

void ZENTVQColourMapIFDInterface::setColourMapBlocks(std::uint32_t, const void* value)
{
    ZENTCMapData& data = map();
    const std::uint32_t n = data.numberOfBlocks;
    const std::uint32_t b = m_blockCounter;
    // A value past the last block throws here, before anything changes.
    BlockInfo& block = data.blocks[b];
    // Read as a whole number for any field; the start position is read again from the same bytes
    // as a float.
    const std::uint32_t word = take<std::uint32_t>(value);
    // Files without the over-range block take the under-range one's colours.
    const bool copiesOverRange = !m_hasCompleteBlocks && b == 0;
    switch (m_fieldCounter) {
    case fieldStartColour:
        block.startColour = word;
        if (copiesOverRange) {
            // Index n + 1 exists because setColourMapNumberOfBlocks sized the array to n + 2. A
            // file without that block never reaches it in the walk, so it has to be filled here.
            data.blocks[n + 1].startColour = word;
        }
        break;
    case fieldEndColour:
        block.endColour = word;
        if (copiesOverRange) {
            BlockInfo& over = data.blocks[n + 1];
            over.endColour = word;
            over.isRamp = false;
            over.isLinked = false;
            // Takes the upper end of the scale, which must have been read by now.
            over.start = data.scaleMaximum;
        }
        break;
    case fieldIsRamp:
        block.isRamp = word != 0;
        break;
    case fieldIsLinked:
        block.isLinked = word != 0;
        break;
    default: {
        const double position = take<float>(value);
        // Block 1 and the over-range block are pinned to the ends of the scale whatever the file
        // says, so the map's own blocks begin exactly at the minimum.
        if (b == 1) {
            block.start = data.scaleMinimum;
        } else if (b == n + 1) {
            block.start = data.scaleMaximum;
        } else {
            // Not std::clamp: a file may hold a minimum above its maximum.
            block.start = std::max(std::min(position, data.scaleMaximum), data.scaleMinimum);
        }
        break;
    }
    }
    // Comes last, as everything above depends on the counters; if the block access throws, the
    // walk stays where it was.
    advanceBlockWalk();
}
