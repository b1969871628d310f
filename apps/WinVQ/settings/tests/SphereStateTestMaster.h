#pragma once

// A master state for the sphere-state tests. Its catalogues run as in the
// program; then, for every sphere block whose catalogue is not built yet, it
// defines a stand-in at the block's first value index (the states read their
// instance from their first setting), and last runs the test's own
// definitions, if any.

#include "ZENTString.h"
#include "ZENTVQ3DState.h"
#include "ZENTVQAScanState.h"
#include "ZENTVQAppState.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQTCGState.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQWizardState.h"

#include <cstdint>
#include <functional>

class SphereStateTestMaster : public ZENTVQMasterState {
public:
    explicit SphereStateTestMaster(std::int32_t instance, std::function<void(SphereStateTestMaster&)> own = {})
        : m_own(std::move(own))
    {
        setInstanceSphereIndex(instance);
        setVersion(5, 1, 34);
    }

    static constexpr ZENTVQSphereBlock blocks[] = { ZENTVQSharedState::block, ZENTVQAScanState::block,
        ZENTVQBScanState::block, ZENTVQGatesState::block, ZENTVQCScanState::block, ZENTVQTCGState::block,
        ZENTVQTScanState::block, ZENTVQColourMapState::block, ZENTVQInstanceState::block, ZENTVQAppState::block,
        ZENTVQWizardState::block, ZENTVQ3DState::block, ZENTVQEvaluationState::block };

    // The blocks whose catalogues hold no entries yet.
    static constexpr ZENTVQSphereBlock standInBlocks[] = { ZENTVQAppState::block };

protected:
    void defineCatalogues() override
    {
        ZENTVQMasterState::defineCatalogues();
        for (const ZENTVQSphereBlock& block : standInBlocks) {
            if (getSetting(block.first).getSettingIndex() == 0) {
                define(block.first, ZENTString("StandIn"), 1, std::int32_t(0), std::int32_t(0), std::int32_t(0));
            }
        }
        if (m_own) {
            m_own(*this);
        }
    }

private:
    std::function<void(SphereStateTestMaster&)> m_own;
};
