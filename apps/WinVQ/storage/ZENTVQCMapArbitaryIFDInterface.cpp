/*
 * Turns the first pixel row of a TIFF picture into a colour map. The base class's read drives the
 * tag setters: the width sizes the map's blocks, the tags before the picture fill m_layout, and
 * each pixel is then painted straight into the store manager's map, with no copy in between.
 * Width, bits per sample and compression must therefore arrive before the pixels. The map reaches
 * the colour lookup factory only after the whole directory has passed; a refusal part-way leaves
 * the blocks already changed.
 */
#include "ZENTVQCMapArbitaryIFDInterface.h"

#include "ZENTCMapData.h"
#include "ZENTColourMapIFDInterfaceValues.h"
#include "ZENTTIFFFields.h"
#include "ZENTTiffTagStream.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQStoreManager.h"

using ZENTColourMapIFDInterfaceValues::ReadingScope;
using ZENTColourMapIFDInterfaceValues::take;

namespace {

constexpr std::uint32_t photometricWhiteIsZero = 0;
constexpr std::uint32_t photometricBlackIsZero = 1;
constexpr std::uint32_t photometricRGB = 2;

} // namespace

void ZENTVQCMapArbitaryIFDInterface::init()
{
    if (m_storeManager == nullptr) {
        // Exceptions here are thrown as pointers, so a handler must catch a pointer type.
        throw new ZENTVQCMapArbitaryIFDInterfaceMissingStoreManager;
    }
    ZENTCMapArbitaryIFDInterface::init();
}

void ZENTVQCMapArbitaryIFDInterface::read(ZENTTiffTagStream& stream)
{
    // Clears what an earlier read left, so that a tag missing from this directory is noticed
    // instead of being answered by old values.
    m_layout = Layout();
    m_imageWidth = 0;
    m_imageLength = 0;
    {
        // Gives setImageWidth the stream whose length bounds the width; without a stream that
        // check is skipped.
        ReadingScope scope(m_readStream, stream);
        ZENTCMapArbitaryIFDInterface::read(stream);
    }
    // A picture without its first row (no width, no compression or strip
    // tag, no rows) gives no map.
    if (m_imageWidth == 0 || !m_layout.hasCompression || m_layout.pixelsTaken < m_imageWidth) {
        refuse();
    }
    getProgrammableColourLUTFactory()->setColourMap(&map());
}

void ZENTVQCMapArbitaryIFDInterface::refuse()
{
    throw new ZENTVQCMapArbitaryIFDInterfaceUnsupportedPicture;
}

ZENTCMapData& ZENTVQCMapArbitaryIFDInterface::map()
{
    if (m_storeManager == nullptr) {
        throw new ZENTVQCMapArbitaryIFDInterfaceMissingStoreManager;
    }
    return *m_storeManager->getArbitraryColourMapData();
}

std::uint32_t ZENTVQCMapArbitaryIFDInterface::dimensionOf(const void* value) const
{
    // One value in the entry: its bytes tell a LONG from a SHORT.
    return getSetValueBytes() >= 4 ? take<std::uint32_t>(value) : take<std::uint16_t>(value);
}

void ZENTVQCMapArbitaryIFDInterface::setImageWidth(std::uint32_t, const void* value)
{
    const std::uint32_t w = dimensionOf(value);
    // Zero would divide by zero in the step below, and the two largest values would wrap w + 2:
    // 0xFFFFFFFE + 2 is 0.
    if (w == 0 || w > 0xFFFFFFFFu - 2) {
        refuse();
    }
    // Every pixel takes a byte at least: a width the file cannot hold sizes
    // nothing.
    if (m_readStream != nullptr) {
        ZENTTIFFFields::checkWithin(*m_readStream, m_readStream->getLength(), 0, w);
    }
    m_imageWidth = w;

    ZENTCMapData& data = map();
    data.scaleMinimum = 0.0;
    data.scaleMaximum = 1.0;
    data.isFixedRange = false;
    data.isAmplitude = true;
    data.isTimeOfFlight = true;
    data.isBlockCountLimited = w < blockLimitWidth;
    data.numberOfBlocks = w;
    // Block 0 is under-range, 1 to w are the ramps and w + 1 is over-range. For w = 4 the starts
    // are 0, 0, 0.25, 0.5, 0.75 and 1. The last is taken from the scale maximum, so rounding in
    // the running sum cannot shift it.
    data.blocks.setSize(w + 2);
    const float step = 1.0f / static_cast<float>(w);
    float position = 0.0f;
    for (std::uint32_t k = 0; k < w + 2; ++k) {
        BlockInfo& block = data.blocks[k];
        block.isRamp = false;
        block.isLinked = false;
        if (k == 0) {
            block.start = 0.0;
        } else if (k <= w) {
            block.start = position;
            position += step;
        } else {
            block.start = data.scaleMaximum;
        }
    }
}

void ZENTVQCMapArbitaryIFDInterface::setImageLength(std::uint32_t, const void* value)
{
    m_imageLength = dimensionOf(value);
}

void ZENTVQCMapArbitaryIFDInterface::setBitsPerSample(std::uint32_t index, const void* value)
{
    if (take<std::uint16_t>(value) != 8) {
        refuse();
    }
    // The highest index seen gives the sample count: 8, 8, 8 arrives as indices 0 to 2 and leaves
    // 3.
    m_layout.bitsPerSampleCount = index + 1;
}

void ZENTVQCMapArbitaryIFDInterface::setCompression(std::uint32_t, const void* value)
{
    if (take<std::uint16_t>(value) != 1) {
        refuse();
    }
    m_layout.hasCompression = true;
}

void ZENTVQCMapArbitaryIFDInterface::setPhotometricInterpretation(std::uint32_t, const void* value)
{
    const std::uint32_t photometric = take<std::uint16_t>(value);
    if (photometric != photometricWhiteIsZero && photometric != photometricBlackIsZero
        && photometric != photometricRGB) {
        refuse(); // a palette, a mask, CMYK, YCbCr ...
    }
    m_layout.hasPhotometric = true;
    m_layout.photometric = photometric;
}

void ZENTVQCMapArbitaryIFDInterface::checkLayoutBeforePicture()
{
    const std::uint32_t samples = m_layout.bitsPerSampleCount;
    // Without a photometric tag the sample count alone decides; with one, both must agree, so
    // three samples marked as grey are refused.
    const bool isRGB = samples == 3 && (!m_layout.hasPhotometric || m_layout.photometric == photometricRGB);
    const bool isGrey = samples == 1 && (!m_layout.hasPhotometric || m_layout.photometric != photometricRGB);
    if (m_imageWidth == 0 || !m_layout.hasCompression || !(isRGB || isGrey)) {
        refuse();
    }
    m_layout.bytesPerPixel = samples;
    // Set once per read, so the check runs at the first pixel only.
    m_layout.isChecked = true;
}

std::uint32_t ZENTVQCMapArbitaryIFDInterface::colourOf(const std::uint8_t* bytes) const
{
    if (m_layout.bytesPerPixel == 3) {
        return (std::uint32_t(bytes[0]) << 16) | (std::uint32_t(bytes[1]) << 8) | bytes[2];
    }
    std::uint32_t grey = bytes[0];
    if (m_layout.hasPhotometric && m_layout.photometric == photometricWhiteIsZero) {
        // With white as zero, byte 0x40 becomes 255 - 64 = 191, giving 0xBFBFBF.
        grey = 255 - grey;
    }
    return (grey << 16) | (grey << 8) | grey;
}

void ZENTVQCMapArbitaryIFDInterface::setStripOffsets(std::uint32_t index, const void* value)
{
    if (!m_layout.isChecked) {
        checkLayoutBeforePicture();
    }
    const std::uint32_t w = m_imageWidth;
    // Tested before the size check below, so a short pixel after the first row is ignored, not
    // refused.
    if (index >= w) {
        return; // the rows after the first
    }
    if (getSetValueBytes() < m_layout.bytesPerPixel) {
        refuse();
    }
    const std::uint32_t colour = colourOf(static_cast<const std::uint8_t*>(value));
    ZENTCMapData& data = map();
    auto paint = [&data, colour](std::uint32_t b) {
        BlockInfo& block = data.blocks[b];
        block.startColour = colour;
        block.endColour = colour;
    };
    // Stays within the w + 2 blocks sized by setImageWidth. For w = 4, pixel 0 paints blocks 1 and
    // 0, pixel 3 blocks 4 and 5; for w = 1 the single pixel paints all three.
    paint(index + 1);
    if (index == 0) {
        paint(0);
    }
    if (index == w - 1) {
        paint(w + 1);
    }
    ++m_layout.pixelsTaken;
}

// In ascending tag order this follows the strips, so it can only confirm the count the pixels were
// decoded with; a mismatch still stops the hand-over in read.
void ZENTVQCMapArbitaryIFDInterface::setSamplesPerPixel(std::uint32_t, const void* value)
{
    const std::uint32_t samples = take<std::uint16_t>(value);
    // One value of BitsPerSample per sample, and only the layouts taken.
    if ((samples != 1 && samples != 3) || samples != m_layout.bitsPerSampleCount) {
        refuse();
    }
}

void ZENTVQCMapArbitaryIFDInterface::setPlanarConfiguration(std::uint32_t, const void* value)
{
    // colourOf takes a pixel's samples from adjacent bytes, which separate colour planes would not
    // provide.
    if (take<std::uint16_t>(value) != 1) {
        refuse();
    }
}
