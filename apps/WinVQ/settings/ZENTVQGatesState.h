#pragma once

// The gates sphere's state: the settings of the eight gates and of the
// gating as a whole, and the gating scheme of eight gates that holds the
// active gates' parameters as they were when the state initialised (in
// metres per second and metres). After the unit step it copies
// SoftwareGating (2608) from the master once more, so that the setting
// holds the master's definition as it stands.
//
// Made through the class factory by the gates sphere, which sets the
// instance, the master and its own object (kept, not read here) and calls
// init. The scheme is made through the class factory too ("ZENTVQGates"),
// owned by the state and destroyed by cleanup. Destroyed with the sphere,
// leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

#include <cstdint>

class ZENTVQConfigurableGates;
class ZENTVQGates;
class ZENTVQGatesSphere;

class ZENTVQGatesState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "Gates", 2593, 2964, 2606 };
    static constexpr std::int32_t softwareGatingIndex = 2608;
    static constexpr int numberOfGates = 8;

    ZENTVQGatesState() = default;
    ~ZENTVQGatesState() override;

    // The gates sphere that made the state (not owned).
    void setGatesSphereObject(ZENTVQGatesSphere* sphere) { m_gatesSphere = sphere; }
    ZENTVQGatesSphere* getGatesSphereObject() const { return m_gatesSphere; }

    // Throws what the class factory throws when no gating scheme can be
    // made, before the block is filled.
    void init() override;
    // The base cleanup, then the gating scheme is destroyed.
    void cleanup() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }

    // Gives each active gate of the scheme its stored settings; inactive
    // gates are left alone.
    void configureGates();
    // The owned gating scheme; null before init and after cleanup.
    ZENTVQGates* getGates() const;

private:
    ZENTVQGatesSphere* m_gatesSphere = nullptr;
    ZENTVQConfigurableGates* m_gates = nullptr; // owned
};
ZENT_CLASS_KEY(ZENTVQGatesState)
