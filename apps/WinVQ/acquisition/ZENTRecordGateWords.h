#pragma once

// The gate words of a raw scan record read a B-scan at a time, for a pass
// that looks at many A-scans of the record (the max-peak test, the words
// kept while a scan runs): one library call finds a B-scan's gate body once
// and reads every A-scan of it, where a call per A-scan would find it again
// each time.
//
// A pass makes one and uses it while the record stays as it is; the board
// keeps the storage between passes (reset() forgets what was read). A
// B-scan the library cannot read as a whole (no gate data, an index outside
// the record, a slot or word outside its body) is left to the caller's own
// call per A-scan, so that what fails, and what that records, stays the
// caller's. Used under the board lock only.

#include "RawScan.h"

#include <cstdint>
#include <vector>

class ZENTRecordGateWords {
public:
    // Words read for each A-scan: the first set's first words, zero past
    // the slot's gate words.
    static constexpr std::uint32_t wordsPerAScan = 8;

    // Forgets what was read: record is the one the next look-ups read.
    void reset(RawScan& record);
    // The wordsPerAScan words of A-scan aScan of B-scan bScan, or null when
    // the caller must read them itself.
    const std::uint32_t* find(std::uint32_t bScan, std::uint32_t aScan)
    {
        if (bScan >= m_states.size() || aScan >= m_aScans) {
            return nullptr;
        }
        if (m_states[bScan] == State::unread) {
            readBScan(bScan);
        }
        return m_states[bScan] == State::read ? m_words.data() + (std::size_t(bScan) * m_aScans + aScan) * wordsPerAScan
                                              : nullptr;
    }

private:
    enum class State : std::uint8_t { unread, read, unreadable };

    void readBScan(std::uint32_t bScan);

    RawScan* m_record = nullptr;
    std::uint32_t m_aScans = 0;
    std::vector<State> m_states;
    std::vector<std::uint32_t> m_words;
};
