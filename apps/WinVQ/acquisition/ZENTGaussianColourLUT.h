#pragma once

// A colour table that fades from a centre colour at entry 0 to an outer
// colour with the Gaussian weight w(i) = exp(-i^2 / (2 sd^2)): entry i is
// w x centre + (1 - w) x outer per channel (truncated), always opaque. The
// views use it as the cross-section of soft lines and switch levers.
//
// The setters only store their parameter: the entries change at the next
// buildEntries. Made by the class factory under its own name; the requester
// owns it.

#include "ZENTClassKey.h"
#include "ZENTColourLUT.h"

#include <cstdint>

class ZENTGaussianColourLUT : public ZENTColourLUT {
public:
    static constexpr std::uint32_t defaultNumberOfColours = 128;
    static constexpr std::uint32_t defaultCentreColour = 0xFFFFFFFF; // opaque white
    static constexpr std::uint32_t defaultOuterColour = 0xFF000000; // opaque black
    static constexpr std::uint32_t defaultStandardDeviation = 60; // in entries

    // 128 colours (384 entries) and the default parameters; the entries are
    // not built yet.
    ZENTGaussianColourLUT();
    ~ZENTGaussianColourLUT() override = default;

    // Every entry from 0 to the number of colours + 255. A standard deviation
    // of 0 gives the centre colour at entry 0 and the outer one elsewhere.
    void buildEntries() override;

    std::uint32_t getCentreColour() const { return m_centreColour; }
    void setCentreColour(std::uint32_t colour) { m_centreColour = colour; }
    std::uint32_t getOuterColour() const { return m_outerColour; }
    void setOuterColour(std::uint32_t colour) { m_outerColour = colour; }
    std::uint32_t getStandardDeviation() const { return m_standardDeviation; }
    void setStandardDeviation(std::uint32_t entries) { m_standardDeviation = entries; }

private:
    std::uint32_t m_centreColour = defaultCentreColour;
    std::uint32_t m_outerColour = defaultOuterColour;
    std::uint32_t m_standardDeviation = defaultStandardDeviation;
};

ZENT_CLASS_KEY(ZENTGaussianColourLUT)
