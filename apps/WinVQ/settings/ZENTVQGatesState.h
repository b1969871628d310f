#pragma once

// The gates sphere's state: the settings of the eight gates and of the
// gating as a whole. After the unit step it copies SoftwareGating (2608)
// from the master once more, so that the setting holds the master's
// definition as it stands.
//
// Made through the class factory by the gates sphere, which sets the
// instance, the master and its own object (kept, not read here) and calls
// init. Destroyed with the sphere, leaving the registry. User-interface
// thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

#include <cstdint>

class ZENTVQGatesSphere;

class ZENTVQGatesState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "Gates", 2593, 2964, 2606 };
    static constexpr std::int32_t softwareGatingIndex = 2608;

    ZENTVQGatesState() = default;
    ~ZENTVQGatesState() override;

    // The gates sphere that made the state (not owned).
    void setGatesSphereObject(ZENTVQGatesSphere* sphere) { m_gatesSphere = sphere; }
    ZENTVQGatesSphere* getGatesSphereObject() const { return m_gatesSphere; }

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }

private:
    ZENTVQGatesSphere* m_gatesSphere = nullptr;
};
ZENT_CLASS_KEY(ZENTVQGatesState)
