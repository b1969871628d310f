#pragma once

// The program's gating scheme (see ZENTGatingScheme): a sequence of
// ZENTVQGate objects it owns, made by setNumberOfGates, and the two words
// and the baseline its callers keep in it. The class factory knows it as
// "ZENTVQGates"; whoever asks for it owns it. The Gates state, which cannot
// name this class, asks for it as a ZENTVQConfigurableGates.

#include "ZENTClassKey.h"
#include "ZENTGatingScheme.h"
#include "ZENTPtrSequence.h"
#include "ZENTVQConfigurableGates.h"

#include <cstdint>

class ZENTVQGates : public ZENTGatingScheme, public ZENTVQConfigurableGates {
public:
    ZENTVQGates() = default;
    // Deletes every gate.
    ~ZENTVQGates() override;

    ZENTVQGates(const ZENTVQGates&) = delete;
    ZENTVQGates& operator=(const ZENTVQGates&) = delete;

    // Mode -1: sample < threshold; mode 0: threshold < sample, or sample <
    // 256 - threshold; mode 1: threshold < sample.
    bool isBeyondThreshold8(int mode, std::uint8_t threshold, std::uint8_t sample) const override;
    // With b the baseline and d the offset truncated toward zero, sums modulo
    // 256: mode -1: sample < b - d; mode 0: b + d < sample, or sample < b -
    // d; mode 1: b + d < sample.
    bool isBeyondBaseline8(int mode, float offset, std::uint8_t sample) const override;
    // Deletes every gate, then holds n new ZENTVQGate objects; a negative n
    // holds none.
    void setNumberOfGates(int n) override;
    void setWord1(std::uint32_t word) override { m_word1 = word; }
    // Keeps b, -b modulo 256 and a copy of b.
    void setBaseline(std::uint8_t baseline) override;
    void setWord2(std::uint32_t word) override { m_word2 = word; }
    std::uint8_t getBaseline() const override { return m_baseline; }
    std::uint8_t getNegatedBaseline() const override { return m_negatedBaseline; }
    std::uint8_t getBaselineCopy() const override { return m_baselineCopy; }
    // An index outside 0 to the number of gates - 1 gives false.
    bool getGate(int index, ZENTGate*& gate) const override;
    int getNumberOfGates() const override { return m_numberOfGates; }
    // The start, width and end go to the gate's window start and width
    // distances and its auxiliary distance; the trigger and end-by gates
    // are this scheme's own gates.
    void configureGate(int gate, const ZENTVQGateConfiguration& configuration) override;
    ZENTVQGates* getScheme() override { return this; }
    void invalidateAll() override;
    bool isBeyondThresholdStub(int mode, std::uint8_t threshold, std::uint8_t sample) const override;

private:
    void deleteGates();

    ZENTPtrSequence<ZENTGate> m_gates; // the gates, owned
    std::int32_t m_numberOfGates = 0;
    std::uint32_t m_word1 = 0;
    std::uint8_t m_baseline = 0;
    std::uint8_t m_negatedBaseline = 0;
    std::uint8_t m_baselineCopy = 0;
    std::uint32_t m_word2 = 0;
};
ZENT_CLASS_KEY(ZENTVQGates)
