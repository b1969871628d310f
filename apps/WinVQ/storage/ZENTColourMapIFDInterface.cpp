/*
 * Fills the tag list of a colour-map directory, which describes the same map twice: as an ordinary
 * one-row picture under the standard tags, and as name, options, scale and blocks under the
 * private ones. Writing and reading share the list, so each item's type and count accessor fix the
 * layout in both directions. Fixed counts use the constant accessors, and counts that depend on
 * the map have accessors of their own.
 */
#include "ZENTColourMapIFDInterface.h"

#include "ZENTTIFFFields.h"

using namespace ZENTTIFFFields;

void ZENTColourMapIFDInterface::defineTags(bool)
{
    using T = ZENTColourMapIFDInterface;
    TagList& list = m_tagList;
    // The size comes first because each call below fills the position i gives it; the 22 calls use
    // 0 to 21.
    list.setSize(tagCount);
    std::uint32_t i = 0;
    defineTag(list, i++, tagNewSubfileType, typeLong, &T::getNewSubfileType, &T::setNewSubfileType, &T::getCountOne);
    defineTag(list, i++, tagImageWidth, typeShort, &T::getImageWidth, &T::setImageWidth, &T::getCountOne);
    defineTag(list, i++, tagImageLength, typeShort, &T::getImageLength, &T::setImageLength, &T::getCountOne);
    defineTag(
        list, i++, tagBitsPerSample, typeShort, &T::getBitsPerSample, &T::setBitsPerSample, &T::getBitsPerSampleCount);
    defineTag(list, i++, tagCompression, typeShort, &T::getCompression, &T::setCompression, &T::getCountOne);
    defineTag(list, i++, tagPhotometricInterpretation, typeShort, &T::getPhotometricInterpretation,
        &T::setPhotometricInterpretation, &T::getPhotometricInterpretationCount);
    // The text's length varies, so its count comes from getModelCount, which includes one
    // character beyond the length.
    defineTag(list, i++, 272, typeASCII, &T::getModel, &T::setModel, &T::getModelCount);
    // The picture is written by getStripOffsets; the item needs no getter.
    defineTag(list, i++, tagStripOffsets, typeLong, nullptr, &T::setStripOffsets, &T::getCountOne);
    defineTag(list, i++, 277, typeShort, &T::getSamplesPerPixel, &T::setSamplesPerPixel, &T::getCountOne);
    defineTag(list, i++, tagRowsPerStrip, typeShort, &T::getRowsPerStrip, &T::setRowsPerStrip, &T::getCountOne);
    // The picture's single row takes three bytes a pixel, so at the full width of 2051 pixels it
    // is 6153 bytes.
    defineTag(list, i++, tagStripByteCounts, typeLong, &T::getStripByteCounts, &T::setStripByteCounts, &T::getCountOne);
    defineTag(list, i++, tagXResolution, typeRational, &T::getXResolution, &T::setXResolution, &T::getCountOne);
    defineTag(list, i++, tagYResolution, typeRational, &T::getYResolution, &T::setYResolution, &T::getCountOne);
    defineTag(list, i++, tagPlanarConfiguration, typeShort, &T::getPlanarConfiguration, &T::setPlanarConfiguration,
        &T::getPlanarConfigurationCount);
    defineTag(list, i++, tagResolutionUnit, typeShort, &T::getResolutionUnit, &T::setResolutionUnit,
        &T::getResolutionUnitCount);
    defineTag(list, i++, tagDirectoryKind, typeLong, &T::getDirectoryKind, &T::setDirectoryKind, &T::getCountOne);
    defineTag(list, i++, 65200, typeASCII, &T::getColourMapName, &T::setColourMapName, &T::getColourMapNameCount);
    defineTag(list, i++, 65201, typeLong, &T::getColourMapOptions, &T::setColourMapOptions, &T::getCountOne);
    defineTag(list, i++, 65202, typeLong, &T::getColourMapFixedRange, &T::setColourMapFixedRange, &T::getCountOne);
    defineTag(
        list, i++, 65203, typeLong, &T::getColourMapNumberOfBlocks, &T::setColourMapNumberOfBlocks, &T::getCountOne);
    // Two values under one tag: the scale's minimum, then its maximum.
    defineTag(list, i++, 65204, typeFloat, &T::getColourMapScale, &T::setColourMapScale, &T::getCountTwo);
    // The count follows the number in 65203: a map of 3 ramp blocks stores 3 + 2 = 5 blocks of
    // five values, 25 in all. A change to the block layout must reach getColourMapBlocksCount too.
    defineTag(list, i++, 65205, typeLong, &T::getColourMapBlocks, &T::setColourMapBlocks, &T::getColourMapBlocksCount);
}
