#pragma once

// The value an image view reads under its evaluation cursor for the tool
// tip: what the number measures and the number. A plain record.

#include <cstdint>

class ZENTVQImageScanSampleValue {
public:
    static constexpr std::int32_t metricNone = -1;
    // Amplitude in percent of full scale.
    static constexpr std::int32_t metricAmplitude = 0;
    // Time of flight, expressed as a length in millimetres.
    static constexpr std::int32_t metricTimeOfFlight = 1;

    std::int32_t metric = metricNone;
    double value = 0.0;
};
