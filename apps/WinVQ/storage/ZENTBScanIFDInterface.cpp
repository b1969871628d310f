/*
 * Fills the tag list of a B-scan directory, tying each tag number to its field type and to the
 * accessors that supply, take and count its values. The class's write and read both work from this
 * one list, so a change here alters the file format in both directions. The accessors named are
 * member pointers, and a pointer to a virtual one reaches the override in the concrete class.
 */
#include "ZENTBScanIFDInterface.h"

#include "ZENTTIFFFields.h"

using namespace ZENTTIFFFields;

void ZENTBScanIFDInterface::defineTags(bool)
{
    using T = ZENTBScanIFDInterface;
    TagList& list = m_tagList;
    // The items are filled by position, so tagCount has to equal the number of defineTag calls: 14
    // here, with i running from 0 to 13.
    list.setSize(tagCount);
    std::uint32_t i = 0;
    // TIFF asks for directory entries in ascending tag order, so a new tag belongs at its numeric
    // place, not at the end.
    defineTag(list, i++, tagNewSubfileType, typeLong, &T::getNewSubfileType, &T::setNewSubfileType, &T::getCountOne);
    defineTag(list, i++, tagImageWidth, typeShort, &T::getImageWidth, &T::setImageWidth, &T::getCountOne);
    defineTag(list, i++, tagImageLength, typeShort, &T::getImageLength, &T::setImageLength, &T::getCountOne);
    defineTag(
        list, i++, tagBitsPerSample, typeShort, &T::getBitsPerSample, &T::setBitsPerSample, &T::getBitsPerSampleCount);
    defineTag(list, i++, tagCompression, typeShort, &T::getCompression, &T::setCompression, &T::getCountOne);
    defineTag(list, i++, tagPhotometricInterpretation, typeShort, &T::getPhotometricInterpretation,
        &T::setPhotometricInterpretation, &T::getPhotometricInterpretationCount);
    // The image is written by getStripOffsets; the item needs no getter.
    defineTag(list, i++, tagStripOffsets, typeLong, nullptr, &T::setStripOffsets, &T::getCountOne);
    defineTag(list, i++, tagRowsPerStrip, typeShort, &T::getRowsPerStrip, &T::setRowsPerStrip, &T::getCountOne);
    defineTag(list, i++, tagStripByteCounts, typeLong, &T::getStripByteCounts, &T::setStripByteCounts, &T::getCountOne);
    defineTag(list, i++, tagXResolution, typeRational, &T::getXResolution, &T::setXResolution, &T::getCountOne);
    defineTag(list, i++, tagYResolution, typeRational, &T::getYResolution, &T::setYResolution, &T::getCountOne);
    defineTag(list, i++, tagResolutionUnit, typeShort, &T::getResolutionUnit, &T::setResolutionUnit,
        &T::getResolutionUnitCount);
    defineTag(
        list, i++, tagDirectoryKind, typeLong, &T::getDirectoryKind, &T::setDirectoryKind, &T::getDirectoryKindCount);
    // A sample of 0xABC shows as 0xAB in the image and keeps its 0xC here.
    defineTag(
        list, i++, tagSampleLowBits, typeLong, &T::getSampleLowBits, &T::setSampleLowBits, &T::getSampleLowBitsCount);
}
