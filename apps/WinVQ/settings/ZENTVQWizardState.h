#pragma once

// The wizard sphere's state: the scan set-up wizard's settings.
// Its values keep the units in which the master defined them, even where
// a minimum has another unit (no unit step).
//
// Made through the class factory by its sphere, which sets the instance and
// the master and calls init; init copies the block's definitions from the
// master and registers the state in its instance. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

class ZENTVQWizardState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "Wizard", 70165, 70326, 70167 };

    ZENTVQWizardState() = default;
    ~ZENTVQWizardState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }
};
ZENT_CLASS_KEY(ZENTVQWizardState)
