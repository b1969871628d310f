#pragma once

// A raw scan record with real pools and lists for the tests: N slots of
// samples 16-bit samples, M B-scans of A-scan data and B B-scans of gate
// data, each slot with `sets` sets of `gateWords` gate words and a trailer of
// trailerWords encoder words. Slot s's gate words start at gateOffset(s),
// its header word 4 bytes before. Logical A-scan i lies in slot i.

#include "RawScan.h"
#include "RawScanMemoryPools.h"

#include <cstdint>

struct RawScanTestLayout {
    uint32_t aScans = 4; // N
    uint32_t aScanBScans = 2; // M
    uint32_t bScans = 2; // B
    uint32_t samples = 16;
    uint32_t gateWords = 2;
    uint32_t sets = 1;
    uint32_t trailerWords = 7;
    uint32_t crcFlag = 0;
    uint32_t card = 0;
};

class RawScanTestRecord {
public:
    explicit RawScanTestRecord(const RawScanTestLayout& layout = {});
    ~RawScanTestRecord();
    RawScanTestRecord(const RawScanTestRecord&) = delete;
    RawScanTestRecord& operator=(const RawScanTestRecord&) = delete;

    RawScan& record() { return m_record; }
    RawScanInternal& internal() { return *m_record.internal; }
    bool built() const { return m_built; }

    uint32_t gateOffset(uint32_t slot) const;
    uint32_t gateBodyBytes() const;

    // Writes the A-scan headers of every slot and samples value(b, slot, k).
    void fillAScans();
    static int16_t sample(uint32_t bScan, uint32_t slot, uint32_t k)
    {
        return static_cast<int16_t>(bScan * 1000 + slot * 100 + k);
    }
    // Writes the gate headers of every set (index = slot).
    void fillGateHeaders();
    void setGateWord(uint32_t bScan, uint32_t slot, uint32_t set, uint32_t word, uint32_t value);
    void setGateHeader(uint32_t bScan, uint32_t slot, uint32_t set, uint32_t value);
    void setTrailerWord(uint32_t bScan, uint32_t index, uint32_t value);
    uint32_t* aScanHeader(uint32_t bScan, uint32_t slot);

    // Gate word with both valid bits, the amplitude and time of flight given.
    static uint32_t gateWord(int32_t amplitude, int32_t timeOfFlight)
    {
        return (1u << 29) | (1u << 28) | ((static_cast<uint32_t>(amplitude) & 0xFFFu) << 16)
            | (static_cast<uint32_t>(timeOfFlight) & 0x7FFFu);
    }

private:
    RawScanTestLayout m_layout;
    RawScan m_record {};
    bool m_built = false;
};
