#pragma once

// The C-scan sphere's state: the settings of the C-scan views and their
// images.
//
// Made through the class factory by its sphere, which sets the instance and
// the master and calls init; init copies the block's definitions from the
// master and registers the state in its instance. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

class ZENTVQCScanState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "CScan", 2965, 23946, 9938 };

    ZENTVQCScanState() = default;
    ~ZENTVQCScanState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }
};
ZENT_CLASS_KEY(ZENTVQCScanState)
