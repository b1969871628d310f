/*
 * Fills the T-scan directory's tag list from the definitions in ZENTScanIFDTags.
 */
#include "ZENTTScanIFDInterface.h"

#include "ZENTScanIFDInterface.h"

// A tag list that disagrees with the declared counts stops the build.
static_assert(ZENTScanIFDTags::countOf<ZENTTScanIFDInterface>(false) == ZENTTScanIFDInterface::writtenTagCount);
static_assert(ZENTScanIFDTags::countOf<ZENTTScanIFDInterface>(true) == ZENTTScanIFDInterface::readTagCount);

void ZENTTScanIFDInterface::defineTags(bool reading)
{
    ZENTScanIFDTags::define<ZENTTScanIFDInterface>(m_tagList, reading);
}
