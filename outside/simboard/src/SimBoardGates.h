#pragma once

// The board's gate hardware: evaluates the driver's gate records over one
// A-scan and gives the gate words of the enabled gates in ascending gate
// order. Gate 0 (the interface gate) finds the first sample at or above its
// threshold and the largest sample of that run; gates 1 to 7 search peaks of
// the rectified signal in their window (moved by the trigger gate's
// detected position) and report the peak and the point of it their peak
// codes select.

#include "SimDriverCard.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace simboard {

class GateSet {
public:
    explicit GateSet(const SimDriverState& state);

    std::vector<std::uint32_t> evaluate(const std::int16_t* samples, std::size_t count) const;

private:
    struct Gate {
        bool enabled = false;
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        std::int32_t threshold = 0;
        std::uint32_t trigger = kNoTriggerGate;
        std::uint32_t polarity = 0;
        std::uint32_t edgeLevel = 0;
        std::uint32_t depthFeature = 0;
        std::uint32_t amplitudePeak = 0; // 0 the largest peak, 1 to 10 the first to tenth, 15 the last
        std::uint32_t depthPeak = 0;
    };
    struct Result {
        std::uint32_t position = 0;
        std::int32_t amplitude = 0;
        bool amplitudeFound = false;
        bool done = false;
    };

    void evaluateInterface(const std::int16_t* x, std::size_t n, Result& result) const;
    void evaluateGate(const Gate& gate, std::uint32_t triggerPosition, bool triggered, const std::int16_t* x,
        std::size_t n, Result& result) const;

    std::vector<Gate> gates_;
    std::vector<unsigned> order_; // enabled gates, each after its trigger gate
};

} // namespace simboard
