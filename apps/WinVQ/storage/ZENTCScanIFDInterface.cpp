/*
 * Builds the C-scan tag list from the shared scan template; the build stops if either mode's count
 * departs from the header's constants.
 */
#include "ZENTCScanIFDInterface.h"

#include "ZENTScanIFDInterface.h"

static_assert(ZENTScanIFDTags::countOf<ZENTCScanIFDInterface>(false) == ZENTCScanIFDInterface::writtenTagCount);
static_assert(ZENTScanIFDTags::countOf<ZENTCScanIFDInterface>(true) == ZENTCScanIFDInterface::readTagCount);

void ZENTCScanIFDInterface::defineTags(bool reading)
{
    ZENTScanIFDTags::define<ZENTCScanIFDInterface>(m_tagList, reading);
}
