#pragma once

// The evaluation sphere's state: the defect evaluation's settings.
//
// Made through the class factory by its sphere, which sets the instance and
// the master and calls init; init copies the block's definitions from the
// master and registers the state in its instance. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

class ZENTVQEvaluationState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "Evaluation", 70429, 70584, 70480 };

    ZENTVQEvaluationState() = default;
    ~ZENTVQEvaluationState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }
};
ZENT_CLASS_KEY(ZENTVQEvaluationState)
