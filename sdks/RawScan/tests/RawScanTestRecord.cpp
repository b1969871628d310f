/*
 * Builds a raw scan record from a layout and lets tests write known headers, samples and gate
 * words straight into its blocks. The constructor sets up the card's pools, describes the layout
 * in the record and then allocates the two block lists; the destructor gives them back. The gate
 * writers find a B-scan's body through the library and place words with the same offset arithmetic
 * that the constructor stored in the record, so both sides agree on where a slot begins.
 */
#include "RawScanTestRecord.h"

#include <cstring>

RawScanTestRecord::RawScanTestRecord(const RawScanTestLayout& layout)
    : m_layout(layout)
{
    const uint32_t card = layout.card;
    RawScan_AllocRawScanAllAScanBodyMemoryPool(card, layout.samples * 2);
    // With the default seven trailer words this is 28 bytes, or 32 when a CRC word is added.
    RawScan_AllocRawScanBScanTrailerMemoryPool(card, (layout.crcFlag ? 4 : 0) + 4 * layout.trailerWords);
    RawScan_AllocRawScanGateValuesBodyMemoryPool(card, gateBodyBytes());
    RawScan_AllocRawScanGateValuesTrailerMemoryPool(card, 4 * layout.trailerWords);
    // On failure m_built stays false, and built() is how a test finds out.
    if (!RawScan_InitialiseRawScan(&m_record))
        return;
    m_record.cardIndex = card;
    m_record.aScansPerBScan = layout.aScans;
    m_record.aScanBScanCount = layout.aScanBScans;
    m_record.bScanCount = layout.bScans;
    m_record.storageMode = 2;
    RawScanInternal& internal = *m_record.internal;
    internal.trailerWords = layout.trailerWords;
    internal.crcFlag = layout.crcFlag;
    // For two slots of three gate words and one set, the body is 32 bytes and seven trailer words
    // add 28, giving 60 without a CRC word.
    internal.gateBlockSize = gateBodyBytes() + (layout.crcFlag ? 4 : 0) + 4 * layout.trailerWords;
    for (uint32_t s = 0; s < layout.aScans; ++s) {
        m_record.samplesPerSlot[s] = layout.samples;
        m_record.gateWordsPerSlot[s] = layout.gateWords;
        internal.slotOfAScan[s] = static_cast<uint16_t>(s);
        internal.gateOffsetPerSlot[s] = gateOffset(s);
        // Set counts are stored only for the first RAWSCAN_SELECTION_SLOTS slots; a layout may
        // have more A-scans than that.
        if (s < RAWSCAN_SELECTION_SLOTS)
            internal.setsPerSlot[s] = layout.sets;
        for (uint32_t g = 0; g < layout.gateWords && g < RAWSCAN_GATES_PER_SLOT; ++g) {
            m_record.gates[s][g].enabled = 1;
            m_record.gates[s][g].ownValidity = 1;
            m_record.gates[s][g].triggerGate = RAWSCAN_NO_TRIGGER_GATE;
        }
        // Gates beyond the layout are not enabled here but still get a defined validity and an
        // empty trigger chain.
        for (uint32_t g = layout.gateWords; g < RAWSCAN_GATES_PER_SLOT; ++g) {
            m_record.gates[s][g].ownValidity = 1;
            m_record.gates[s][g].triggerGate = RAWSCAN_NO_TRIGGER_GATE;
        }
    }
    // The lists come last, when the counts and sizes above describe the record. It counts as built
    // only if both succeed.
    m_built
        = RawScan_AllocRawScanDataAMemoryBlockNode(&m_record) && RawScan_AllocRawScanDataBMemoryBlockNode(&m_record);
}

RawScanTestRecord::~RawScanTestRecord()
{
    // Without the internal part the constructor stopped before any list was allocated, so there is
    // nothing to give back.
    if (m_record.internal) {
        RawScan_FreeRawScanDataAMemoryBlockNode(&m_record);
        RawScan_FreeRawScanDataBMemoryBlockNode(&m_record);
    }
    RawScan_UninitialiseRawScan(&m_record);
}

// The leading 4 skips the header word of the slot's first set. With three gate words slot 1 starts
// at 4 + 16 = 20 for one set and at 4 + 2 x 16 = 36 for two.
uint32_t RawScanTestRecord::gateOffset(uint32_t slot) const
{
    return 4 + slot * m_layout.sets * (4 * m_layout.gateWords + 4);
}

uint32_t RawScanTestRecord::gateBodyBytes() const
{
    return m_layout.aScans * m_layout.sets * (4 * m_layout.gateWords + 4);
}

// The pointer leads into the record's own block, so it is valid only as long as the record; null
// means the library refused the indices.
uint32_t* RawScanTestRecord::aScanHeader(uint32_t bScan, uint32_t slot)
{
    MemoryBlock* entry = nullptr;
    if (!RawScan_GetRawScanAScanHeader(&m_record, slot, bScan, &entry))
        return nullptr;
    return static_cast<uint32_t*>(entry->pointer);
}

void RawScanTestRecord::fillAScans()
{
    for (uint32_t b = 0; b < m_record.aScanBScanCount; ++b) {
        for (uint32_t s = 0; s < m_record.aScansPerBScan; ++s) {
            MemoryBlock* entry = nullptr;
            RawScan_GetRawScanAScanHeader(&m_record, s, b, &entry);
            *static_cast<uint32_t*>(entry[0].pointer) = RAWSCAN_ASCAN_HEADER + s;
            // The entry after the header's describes the sample body. It may have no memory, and
            // then only the header is written.
            auto* body = static_cast<int16_t*>(entry[1].pointer);
            if (!body)
                continue;
            for (uint32_t k = 0; k < m_record.samplesPerSlot[s]; ++k)
                body[k] = sample(b, s, k);
        }
    }
}

// Clearing the body first leaves every gate word without valid bits, so a word no test sets counts
// as invalid. Call this before setGateWord, whose words it would wipe.
void RawScanTestRecord::fillGateHeaders()
{
    for (uint32_t b = 0; b < m_record.bScanCount; ++b) {
        MemoryBlock* entry = nullptr;
        RawScan_GetRawScanGateValuesBody(&m_record, b, &entry);
        auto* body = static_cast<unsigned char*>(entry->pointer);
        std::memset(body, 0, entry->size);
        for (uint32_t s = 0; s < m_record.aScansPerBScan; ++s) {
            // Each set has its own header, all with the slot's index. For slot 1 with two sets of
            // three words they lie at bytes 32 and 48.
            for (uint32_t k = 0; k < m_layout.sets; ++k) {
                const uint32_t word = RAWSCAN_GATE_HEADER + s;
                std::memcpy(body + gateOffset(s) - 4 + k * (4 * m_layout.gateWords + 4), &word, 4);
            }
        }
    }
}

// Set and word count from 0 and must stay within the layout. In slot 1 with two sets of three
// words, word 0 of set 1 lies at 36 + 16 = 52.
void RawScanTestRecord::setGateWord(uint32_t bScan, uint32_t slot, uint32_t set, uint32_t word, uint32_t value)
{
    MemoryBlock* entry = nullptr;
    RawScan_GetRawScanGateValuesBody(&m_record, bScan, &entry);
    auto* body = static_cast<unsigned char*>(entry->pointer);
    std::memcpy(body + gateOffset(slot) + set * (4 * m_layout.gateWords + 4) + 4 * word, &value, 4);
}

// Changes the header of one set only, so a test can make it disagree with the slot's other sets.
void RawScanTestRecord::setGateHeader(uint32_t bScan, uint32_t slot, uint32_t set, uint32_t value)
{
    MemoryBlock* entry = nullptr;
    RawScan_GetRawScanGateValuesBody(&m_record, bScan, &entry);
    auto* body = static_cast<unsigned char*>(entry->pointer);
    std::memcpy(body + gateOffset(slot) - 4 + set * (4 * m_layout.gateWords + 4), &value, 4);
}

// Gate entries come as body, then trailer, so the trailer is entry[1]; index counts 32-bit words
// from its start.
void RawScanTestRecord::setTrailerWord(uint32_t bScan, uint32_t index, uint32_t value)
{
    MemoryBlock* entry = nullptr;
    RawScan_GetRawScanGateValuesBody(&m_record, bScan, &entry);
    static_cast<uint32_t*>(entry[1].pointer)[index] = value;
}
