#pragma once

// The A-scan sphere's state: the A-scan view's settings and its copies of the
// shared gain, range and delays.
//
// Made through the class factory by its sphere, which sets the instance and
// the master and calls init; init copies the block's definitions from the
// master and registers the state in its instance. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

class ZENTVQAScanState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "AScan", 2431, 2478, 2446 };

    ZENTVQAScanState() = default;
    ~ZENTVQAScanState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }
};
ZENT_CLASS_KEY(ZENTVQAScanState)
