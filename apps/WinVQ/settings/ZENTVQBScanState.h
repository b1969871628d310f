#pragma once

// The B-scan sphere's state: the B-scan view's settings, with copies of shared
// and C-scan settings.
//
// Made through the class factory by its sphere, which sets the instance and
// the master and calls init; init copies the block's definitions from the
// master and registers the state in its instance. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

class ZENTVQBScanState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "BScan", 2479, 2592, 2505 };

    ZENTVQBScanState() = default;
    ~ZENTVQBScanState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }
};
ZENT_CLASS_KEY(ZENTVQBScanState)
