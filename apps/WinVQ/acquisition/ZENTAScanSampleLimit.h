#pragma once

// A live A-scan source whose A-scans are sampled into a card's own memory:
// it tells how many samples an A-scan may have at most with the card's other
// settings as they are. The A-scan sphere bounds the range it offers by it;
// a source without such a card (a loaded scan) is not one.
//
// User-interface thread, like the settings the limit follows.

#include <cstdint>

class ZENTAScanSampleLimit {
public:
    // The most samples per A-scan the card holds now; 0 when it cannot tell.
    virtual std::uint32_t getMaximumNumberOfSamples() = 0;

protected:
    ~ZENTAScanSampleLimit() = default;
};
