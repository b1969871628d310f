#pragma once

// The colour-map sphere's state: the colour-map views, the option sets of each
// kind of gate image and the editor's settings.
//
// Made through the class factory by its sphere, which sets the instance and
// the master and calls init; init copies the block's definitions from the
// master and registers the state in its instance. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

class ZENTVQColourMapState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "ColourMap", 68014, 69939, 68021 };

    ZENTVQColourMapState() = default;
    ~ZENTVQColourMapState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }
};
ZENT_CLASS_KEY(ZENTVQColourMapState)
