#pragma once

// The shared-settings state of a T-scan instance: the same name, block, suggest-all
// flag and init as ZENTVQSharedState; the class factory knows it by a name of
// its own, so that the T-scan spheres can be given a state of their own
// kind.

#include "ZENTClassKey.h"
#include "ZENTVQSharedState.h"

class ZENTVQTScanSharedState : public ZENTVQSharedState {
public:
    ZENTVQTScanSharedState() = default;
    ~ZENTVQTScanSharedState() override = default;
};
ZENT_CLASS_KEY(ZENTVQTScanSharedState)
