#include "ZENTRecordGateWords.h"

#include "RawScanExtract.h"

void ZENTRecordGateWords::reset(RawScan& record)
{
    m_record = &record;
    m_aScans = record.aScansPerBScan;
    // Only a record with gate data and A-scans that fit its slot tables is
    // read a B-scan at a time; any other takes the call per A-scan, which
    // records its own fault.
    const bool readable = record.internal != nullptr && record.internal->gateData != nullptr
        && record.sequencedData == 0 && m_aScans <= RAWSCAN_MAX_SLOTS;
    m_states.assign(readable ? record.bScanCount : 0, State::unread);
    const std::size_t words = std::size_t(m_states.size()) * m_aScans * wordsPerAScan;
    if (m_words.size() < words) {
        m_words.resize(words);
    }
}

void ZENTRecordGateWords::readBScan(std::uint32_t bScan)
{
    std::uint32_t* words = m_words.data() + std::size_t(bScan) * m_aScans * wordsPerAScan;
    // No clearing first: a B-scan read as a whole has every word of every
    // A-scan written (zeros past the slot's gate words), and the words of a
    // B-scan that failed are never handed out.
    m_states[bScan] = RawScan_ExtractGateValuesOfAScans(bScan, 0, m_aScans, m_record, words, wordsPerAScan) != 0
        ? State::read
        : State::unreadable;
}
