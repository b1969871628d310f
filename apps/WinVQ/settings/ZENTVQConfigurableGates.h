#pragma once

// What the Gates state needs of the gating scheme it owns: the scheme
// itself is ZENTVQGates, which lives with the acquisition code (settings
// never includes it). ZENTVQGates derives from this class too, and the class
// factory makes it under this key, so the state asks for "ZENTVQGates" and
// configures it through here; callers above the settings get the scheme
// itself with getScheme.
//
// Owned by whoever asked the class factory for it (the Gates state);
// deleting it through this class deletes the whole scheme. User-interface
// thread.

#include "ZENTClassKey.h"

#include <cstdint>

class ZENTVQGates;

// One active gate's parameters as the Gates state stores them, in the units
// the gates work in: the velocity in metres per second, the window start,
// width and end in metres. A trigger or end-by number outside 0 to the
// number of gates - 1 names no gate.
struct ZENTVQGateConfiguration {
    std::uint32_t triggerGate = 8;
    float velocity = 0.0f;
    float start = 0.0f;
    float width = 0.0f;
    float threshold = 0.0f;
    int polarity = 0;
    int amplitudePeak = 0;
    int depthPeak = 0;
    int depthFeature = 0;
    float end = 0.0f;
    std::uint32_t endByGate = 8;
};

class ZENTVQConfigurableGates {
public:
    virtual ~ZENTVQConfigurableGates() = default;

    // Replaces every gate with n new ones.
    virtual void setNumberOfGates(int n) = 0;
    // Gives gate (when the scheme has it) the parameters; links to gates
    // the scheme does not have are none.
    virtual void configureGate(int gate, const ZENTVQGateConfiguration& configuration) = 0;
    virtual ZENTVQGates* getScheme() = 0;

protected:
    ZENTVQConfigurableGates() = default;
    ZENTVQConfigurableGates(const ZENTVQConfigurableGates&) = default;
    ZENTVQConfigurableGates& operator=(const ZENTVQConfigurableGates&) = default;
};
ZENT_CLASS_KEY_NAMED(ZENTVQConfigurableGates, "ZENTVQGates")
