/*
 * Fills the index list that getIndices returns, leaving the work to setIndexRange.
 */
#include "ZENTVQStateArbitrator.h"
#include "ZENTVQStateIndexRange.h"

void ZENTVQStateRangeArbitrator::addIndexRange(ZENTVQSettingIndex first, ZENTVQSettingIndex last)
{
    setIndexRange(m_indices, first, last);
}
