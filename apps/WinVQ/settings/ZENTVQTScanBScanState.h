#pragma once

// The B-scan state of a T-scan instance: the same name, block, suggest-all
// flag and init as ZENTVQBScanState; the class factory knows it by a name of
// its own, so that the T-scan spheres can be given a state of their own
// kind.

#include "ZENTClassKey.h"
#include "ZENTVQBScanState.h"

class ZENTVQTScanBScanState : public ZENTVQBScanState {
public:
    ZENTVQTScanBScanState() = default;
    ~ZENTVQTScanBScanState() override = default;
};
ZENT_CLASS_KEY(ZENTVQTScanBScanState)
