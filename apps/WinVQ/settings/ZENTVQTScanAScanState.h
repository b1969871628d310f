#pragma once

// The A-scan state of a T-scan instance: the same name, block, suggest-all
// flag and init as ZENTVQAScanState; the class factory knows it by a name of
// its own, so that the T-scan spheres can be given a state of their own
// kind.

#include "ZENTClassKey.h"
#include "ZENTVQAScanState.h"

class ZENTVQTScanAScanState : public ZENTVQAScanState {
public:
    ZENTVQTScanAScanState() = default;
    ~ZENTVQTScanAScanState() override = default;
};
ZENT_CLASS_KEY(ZENTVQTScanAScanState)
