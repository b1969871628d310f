#pragma once

// The TCG sphere's state: the time-corrected gain curve's settings.
//
// Made through the class factory by its sphere, which sets the instance and
// the master and calls init; init copies the block's definitions from the
// master and registers the state in its instance. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

class ZENTVQTCGState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "TCG", 23947, 24090, 23949 };

    ZENTVQTCGState() = default;
    ~ZENTVQTCGState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }
};
ZENT_CLASS_KEY(ZENTVQTCGState)
