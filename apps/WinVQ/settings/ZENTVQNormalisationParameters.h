#pragma once

// The record of a normalisation scan that Shared.NormalisationParameters
// (and its C-scan mirror) refers to while a normalisation runs: per beam an
// amplitude figure and the standard deviation of the beam's samples in
// percent, and the number of beams filled.
//
// The shared recipient makes the record and both arrays (128 entries each)
// and owns them; the C-scan sphere fills them while it mediates
// CScan.NormalisationParameters. The record itself owns nothing. A plain
// record of the user-interface thread.

#include <cstdint>

class ZENTVQNormalisationParameters {
public:
    static constexpr std::uint32_t maximumBeams = 128;

    std::int32_t* amplitudes = nullptr; // maximumBeams entries, not owned
    double* deviations = nullptr; // maximumBeams entries, not owned
    std::uint32_t count = 0;
};
