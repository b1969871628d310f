#pragma once

// A set of gates handed to an A-scan source (ZENTAScanDataSource::getAScan),
// which fills them with the gate results of that A-scan: the board for a
// live A-scan, the software gating for a stored one. The A-scan view makes
// one through the class factory (as "ZENTVQGates") and sizes it once; the
// Gates state keeps another with the gate parameters.
//
// The scheme owns its gates. Used by one thread at a time.

#include "ZENTObject.h"

#include <cstdint>

class ZENTGate;

class ZENTGatingScheme : public ZENTObject {
public:
    ~ZENTGatingScheme() override = default;

    // Byte sample tests against a threshold t, for mode -1 (below), 0 (either
    // side) and 1 (above); any other mode is false.
    virtual bool isBeyondThreshold8(int mode, std::uint8_t threshold, std::uint8_t sample) const = 0;
    // The same against the baseline moved by the offset (truncated to an
    // integer), sums modulo 256.
    virtual bool isBeyondBaseline8(int mode, float offset, std::uint8_t sample) const = 0;
    // Replaces every gate with n new ones.
    virtual void setNumberOfGates(int n) = 0;
    // Two words and the baseline that the scheme keeps for its callers.
    virtual void setWord1(std::uint32_t word) = 0;
    virtual void setBaseline(std::uint8_t baseline) = 0;
    virtual void setWord2(std::uint32_t word) = 0;
    virtual std::uint8_t getBaseline() const = 0;
    // The baseline's negation modulo 256, and a second copy of it.
    virtual std::uint8_t getNegatedBaseline() const = 0;
    virtual std::uint8_t getBaselineCopy() const = 0;
    // Gate index into gate and true; false with gate unchanged when there is
    // no gate index.
    virtual bool getGate(int index, ZENTGate*& gate) const = 0;
    virtual int getNumberOfGates() const = 0;
    // Marks every gate as holding no results.
    virtual void invalidateAll() = 0;
    // Always false.
    virtual bool isBeyondThresholdStub(int mode, std::uint8_t threshold, std::uint8_t sample) const = 0;

protected:
    ZENTGatingScheme() = default;
};
