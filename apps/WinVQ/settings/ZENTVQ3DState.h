#pragma once

// The 3D sphere's state: the three-dimensional view's settings.
//
// Made through the class factory by its sphere, which sets the instance and
// the master and calls init; init copies the block's definitions from the
// master and registers the state in its instance. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

class ZENTVQ3DState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "3D", 70327, 70428, 70327 };

    ZENTVQ3DState() = default;
    ~ZENTVQ3DState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }
};
ZENT_CLASS_KEY(ZENTVQ3DState)
