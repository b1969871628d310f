#pragma once

// The gates state of a T-scan instance: the same name, block, suggest-all
// flag and init as ZENTVQGatesState; the class factory knows it by a name of
// its own, so that the T-scan spheres can be given a state of their own
// kind.

#include "ZENTClassKey.h"
#include "ZENTVQGatesState.h"

class ZENTVQTScanGatesState : public ZENTVQGatesState {
public:
    ZENTVQTScanGatesState() = default;
    ~ZENTVQTScanGatesState() override = default;
};
ZENT_CLASS_KEY(ZENTVQTScanGatesState)
