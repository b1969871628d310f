#pragma once

// The shared sphere's own arbitrator (asked before the bounds check): an
// aperture width suggested in millimetres (Shared.Aperture) that the
// board's aperture code cannot express becomes the width the nearest code
// expresses, at the stored element pitch. Every other index or unit is
// left alone.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTVQStateArbitrator.h"

class ZENTVQStateArbitratorShared : public ZENTObject, public ZENTVQStateRangeArbitrator {
public:
    ZENTVQStateArbitratorShared() = default;
    ~ZENTVQStateArbitratorShared() override = default;

    bool arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted) override;
};
ZENT_CLASS_KEY(ZENTVQStateArbitratorShared)
