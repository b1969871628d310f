#pragma once

// The holder of the program's one intersection record, made on first use:
//     ZENTVQPositionDevice3DIntersectionData* data = ZENTVQPositionDevice3DIntersectionDataSingleton().getData();
// The record is never deleted while the program runs.

#include "ZENTSingleton.h"
#include "ZENTVQPositionDevice3DIntersectionData.h"

class ZENTVQPositionDevice3DIntersectionDataSingleton : public ZENTSingleton<ZENTVQPositionDevice3DIntersectionData> {
public:
    ZENTVQPositionDevice3DIntersectionData* create() override;
    ZENTVQPositionDevice3DIntersectionData* getData() { return getInstance(); }
};
