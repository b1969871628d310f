/*
 * Makes the intersection record on the heap for the base singleton.
 */
#include "ZENTVQPositionDevice3DIntersectionDataSingleton.h"

ZENTVQPositionDevice3DIntersectionData* ZENTVQPositionDevice3DIntersectionDataSingleton::create()
{
    return new ZENTVQPositionDevice3DIntersectionData;
}
