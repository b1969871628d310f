/*
 * Owns an array of gates and compares 8-bit samples with a threshold or with a band around the
 * stored baseline. setNumberOfGates has to come first, since getGate, and configureGate through
 * it, refuse an index at or beyond the current count. Gates refer to each other by plain pointers
 * into the same array. A new setNumberOfGates call deletes those objects, so callers must fetch
 * their gates again.
 */
#include "ZENTVQGates.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTVQGate.h"

ZENTVQGates::~ZENTVQGates()
{
    deleteGates();
}

void ZENTVQGates::deleteGates()
{
    for (std::uint32_t i = 0; i < m_gates.getSize(); ++i) {
        delete m_gates[i];
        // The sequence keeps its size here, so a later pass over the same slots deletes null,
        // which does nothing.
        m_gates[i] = nullptr;
    }
}

bool ZENTVQGates::isBeyondThreshold8(int mode, std::uint8_t threshold, std::uint8_t sample) const
{
    switch (mode) {
    case -1:
        return sample < threshold;
    case 0:
        // The subtraction is done in int: threshold 200 accepts 201 to 255 and 0 to 55, and
        // threshold 0 accepts every sample.
        return threshold < sample || sample < 256 - threshold;
    case 1:
        return threshold < sample;
    default:
        return false;
    }
}

bool ZENTVQGates::isBeyondBaseline8(int mode, float offset, std::uint8_t sample) const
{
    // Baseline 128 with offset 10.7 gives d = 10 and the band 118 to 138, whose ends do not count
    // as beyond.
    const std::int32_t d = ZENTIntegerArithmetic::truncate(offset);
    const std::uint8_t low = std::uint8_t(ZENTIntegerArithmetic::subtract(m_baseline, d) & 0xFF);
    const std::uint8_t high = std::uint8_t(ZENTIntegerArithmetic::add(m_baseline, d) & 0xFF);
    switch (mode) {
    case -1:
        return sample < low;
    case 0:
        return high < sample || sample < low;
    case 1:
        return high < sample;
    default:
        return false;
    }
}

void ZENTVQGates::setNumberOfGates(int n)
{
    deleteGates();
    m_numberOfGates = 0;
    const std::int32_t count = n < 0 ? 0 : n;
    m_gates.setSize(std::uint32_t(count));
    for (std::int32_t i = 0; i < count; ++i) {
        m_gates[std::uint32_t(i)] = new ZENTVQGate;
    }
    // Raised last, so that getGate and invalidateAll, which it bounds, reach no unfilled slot if
    // an allocation throws.
    m_numberOfGates = count;
}

void ZENTVQGates::setBaseline(std::uint8_t baseline)
{
    m_baseline = baseline;
    m_negatedBaseline = std::uint8_t(0u - baseline);
    m_baselineCopy = baseline;
}

bool ZENTVQGates::getGate(int index, ZENTGate*& gate) const
{
    if (index < 0 || index >= m_numberOfGates) {
        return false;
    }
    gate = m_gates.getAt(std::uint32_t(index));
    return true;
}

void ZENTVQGates::invalidateAll()
{
    for (std::int32_t i = 0; i < m_numberOfGates; ++i) {
        m_gates[std::uint32_t(i)]->setIsValid(false);
    }
}

bool ZENTVQGates::isBeyondThresholdStub(int, std::uint8_t, std::uint8_t) const
{
    return false;
}

void ZENTVQGates::configureGate(int index, const ZENTVQGateConfiguration& configuration)
{
    ZENTGate* gate = nullptr;
    if (!getGate(index, gate)) {
        return;
    }
    // A number that names no gate of this scheme leaves the link at none.
    const auto linked = [this](std::uint32_t number) {
        ZENTGate* other = nullptr;
        // The unsigned comparison comes before the cast, so a huge number cannot turn into a
        // negative index.
        return number < std::uint32_t(m_numberOfGates) && getGate(int(number), other) ? other : nullptr;
    };
    gate->setTriggerGate(linked(configuration.triggerGate));
    gate->setVelocity(configuration.velocity);
    gate->setWindowStartDistance(configuration.start);
    gate->setWindowWidthDistance(configuration.width);
    gate->setThreshold(configuration.threshold);
    gate->setPolarity(configuration.polarity);
    gate->setAmplitudePeak(configuration.amplitudePeak);
    gate->setDepthPeak(configuration.depthPeak);
    gate->setDepthFeature(configuration.depthFeature);
    gate->setAuxiliaryDistance(configuration.end);
    gate->setEndByGate(linked(configuration.endByGate));
}
