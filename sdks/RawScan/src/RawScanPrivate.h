#pragma once

// Helpers shared by the raw scan library's sources; not exported.

#include "RawScan.h"
#include "RawScanMemoryPools.h"
#include "ZENTError.h"

#include <cstdint>
#include <cstring>

namespace rawscan {

// Records code with the error service; returns 0, the failure result.
inline int32_t fail(int32_t code)
{
    ZENT_HandleError(code);
    return 0;
}

// A pool of the table with the block size it was made with.
struct PoolEntry {
    uint32_t size = 0;
    MemoryPoolHandle handle = 0;
};

// Indices of a card's pools beyond the 128 A-scan body pools.
constexpr uint32_t bScanTrailerPool = RAWSCAN_MAX_SLOTS;
constexpr uint32_t gateBodyPool = RAWSCAN_MAX_SLOTS + 1;
constexpr uint32_t gateTrailerPool = RAWSCAN_MAX_SLOTS + 2;
constexpr uint32_t poolsPerCard = RAWSCAN_MAX_SLOTS + 3;

// The card's pool at index (card and index must be inside the table).
PoolEntry cardPool(uint32_t card, uint32_t index);

// A header word's checks, shared by the exported checks and the
// extractions (which call them once per A-scan, so they stay inline).
inline uint32_t sampleBytesOf(uint32_t eightBitSamples)
{
    return eightBitSamples ? 1 : 2;
}
inline int32_t checkHeader(uint32_t header, uint32_t word, uint32_t index, int32_t* looksLikeHeader)
{
    if (looksLikeHeader)
        *looksLikeHeader = (word & 0xFFFFFF00u) == header;
    return word == (header | index);
}

// Entries per B-scan in the lists.
inline uint32_t aScanEntriesPerBScan(uint32_t aScansPerBScan)
{
    return 2 * aScansPerBScan + 1;
}
constexpr uint32_t gateEntriesPerBScan = 2;

// The first entry of B-scan bScan in a chain whose nodes hold perBScan
// entries per B-scan after one leading entry; null when the chain does not
// hold it. The B-scan's entries, entry[0] to entry[perBScan - 1], all lie
// inside its node.
inline MemoryBlock* findBScan(MemoryBlockNode* node, uint32_t perBScan, uint32_t bScan)
{
    if (perBScan == 0)
        return nullptr;
    for (; node; node = node->next) {
        if (!node->entries || node->entryCount == 0)
            return nullptr;
        // The node holds (entryCount - 1) / perBScan B-scans; asked without
        // dividing, as this runs for every A-scan and a list mostly has one
        // node.
        const uint64_t spare = node->entryCount - 1;
        const uint64_t first = static_cast<uint64_t>(perBScan) * bScan;
        if (first + perBScan <= spare)
            return &node->entries[1 + first];
        bScan -= static_cast<uint32_t>(spare / perBScan);
    }
    return nullptr;
}

// Reads the 32-bit word at byteOffset of a block; false when it is not
// wholly inside the block.
inline bool readWord(const MemoryBlock& block, uint64_t byteOffset, uint32_t& word)
{
    if (!block.pointer || byteOffset + 4 > block.size)
        return false;
    std::memcpy(&word, static_cast<const unsigned char*>(block.pointer) + byteOffset, 4);
    return true;
}

// Whether bytes bytes from byteOffset lie inside the block.
inline bool fits(const MemoryBlock& block, uint64_t byteOffset, uint64_t bytes)
{
    return block.pointer && byteOffset + bytes <= block.size;
}

} // namespace rawscan
