#pragma once

// The T-scan sphere's state: the settings of the T-scan views and their
// groups.
// Its units are made consistent before it registers.
//
// Made through the class factory by its sphere, which sets the instance and
// the master and calls init; init copies the block's definitions from the
// master and registers the state in its instance. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

class ZENTVQTScanState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "TScan", 24091, 68013, 24340 };

    ZENTVQTScanState() = default;
    ~ZENTVQTScanState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }
};
ZENT_CLASS_KEY(ZENTVQTScanState)
