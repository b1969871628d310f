/*
 * Fills the tag list through which a foreign TIFF picture is read as a colour map. Each item has a
 * setter and a count but a null getter, so values flow only from the file to the concrete class.
 */
#include "ZENTCMapArbitaryIFDInterface.h"

#include "ZENTTIFFFields.h"

using namespace ZENTTIFFFields;

void ZENTCMapArbitaryIFDInterface::defineTags(bool)
{
    using T = ZENTCMapArbitaryIFDInterface;
    TagList& list = m_tagList;
    // Eight defineTag calls follow, one for each position from 0 to 7; a tag added below needs
    // tagCount raised with it.
    list.setSize(tagCount);
    std::uint32_t i = 0;
    defineTag(list, i++, tagImageWidth, typeShort, nullptr, &T::setImageWidth, &T::getCountOne);
    defineTag(list, i++, tagImageLength, typeShort, nullptr, &T::setImageLength, &T::getCountOne);
    defineTag(list, i++, tagBitsPerSample, typeShort, nullptr, &T::setBitsPerSample, &T::getBitsPerSampleCount);
    defineTag(list, i++, tagCompression, typeShort, nullptr, &T::setCompression, &T::getCountOne);
    defineTag(list, i++, tagPhotometricInterpretation, typeShort, nullptr, &T::setPhotometricInterpretation,
        &T::getPhotometricInterpretationCount);
    defineTag(list, i++, tagStripOffsets, typeLong, nullptr, &T::setStripOffsets, &T::getCountOne);
    defineTag(list, i++, 277, typeShort, nullptr, &T::setSamplesPerPixel, &T::getCountOne);
    defineTag(list, i++, tagPlanarConfiguration, typeShort, nullptr, &T::setPlanarConfiguration,
        &T::getPlanarConfigurationCount);
}
