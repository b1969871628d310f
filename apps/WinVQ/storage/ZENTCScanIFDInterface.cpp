#include "ZENTCScanIFDInterface.h"

#include "ZENTTIFFFields.h"

using namespace ZENTTIFFFields;

void ZENTCScanIFDInterface::defineTags(bool reading)
{
    using T = ZENTCScanIFDInterface;
    TagList& list = m_tagList;
    list.setSize(reading ? readTagCount : writtenTagCount);
    std::uint32_t i = 0;
    defineTag(list, i++, tagNewSubfileType, typeLong, &T::getNewSubfileType, &T::setNewSubfileType, &T::getCountOne);
    defineTag(list, i++, tagImageWidth, typeShort, &T::getImageWidth, &T::setImageWidth, &T::getCountOne);
    defineTag(list, i++, tagImageLength, typeShort, &T::getImageLength, &T::setImageLength, &T::getCountOne);
    defineTag(
        list, i++, tagBitsPerSample, typeShort, &T::getBitsPerSample, &T::setBitsPerSample, &T::getBitsPerSampleCount);
    defineTag(list, i++, tagCompression, typeShort, &T::getCompression, &T::setCompression, &T::getCountOne);
    defineTag(list, i++, tagPhotometricInterpretation, typeShort, &T::getPhotometricInterpretation,
        &T::setPhotometricInterpretation, &T::getPhotometricInterpretationCount);
    defineTag(list, i++, 272, typeASCII, &T::getModel, &T::setModel, &T::getModelCount);
    // The picture is written by getStripOffsets and never read.
    defineTag(list, i++, tagStripOffsets, typeLong, nullptr, &T::setStripOffsets, &T::getCountOne);
    defineTag(list, i++, 277, typeShort, &T::getSamplesPerPixel, &T::setSamplesPerPixel, &T::getCountOne);
    defineTag(list, i++, tagRowsPerStrip, typeShort, &T::getRowsPerStrip, &T::setRowsPerStrip, &T::getCountOne);
    defineTag(list, i++, tagStripByteCounts, typeLong, &T::getStripByteCounts, &T::setStripByteCounts, &T::getCountOne);
    defineTag(list, i++, tagXResolution, typeRational, &T::getXResolution, &T::setXResolution, &T::getCountOne);
    defineTag(list, i++, tagYResolution, typeRational, &T::getYResolution, &T::setYResolution, &T::getCountOne);
    defineTag(list, i++, tagPlanarConfiguration, typeShort, &T::getPlanarConfiguration, &T::setPlanarConfiguration,
        &T::getPlanarConfigurationCount);
    defineTag(list, i++, tagResolutionUnit, typeShort, &T::getResolutionUnit, &T::setResolutionUnit,
        &T::getResolutionUnitCount);
    defineTag(
        list, i++, tagDirectoryKind, typeLong, &T::getDirectoryKind, &T::setDirectoryKind, &T::getDirectoryKindCount);
    defineTag(list, i++, 65087, typeLong, &T::getGateMetric, &T::setGateMetric, &T::getGateMetricCount);
    defineTag(list, i++, 65092, typeLong, &T::getGate, &T::setGate, &T::getGateCount);
    if (reading) {
        defineTag(list, i++, 65093, typeFloat, &T::getFloatValues, &T::setFloatValues, &T::getFloatValuesCount);
    }
    defineTag(list, i++, 65400, typeSByte, &T::getScanName, &T::setScanName, &T::getScanNameCount);
    defineTag(list, i++, 65501, typeLong, &T::getFractionBits, &T::setFractionBits, &T::getFractionBitsCount);
    defineTag(list, i++, tagCellValues, typeSLong, &T::getFixedPointValues, &T::setFixedPointValues,
        &T::getFixedPointValuesCount);
}
