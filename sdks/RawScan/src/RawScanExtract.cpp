#include "RawScanExtract.h"
#include "RawScanPrivate.h"
#include "ZENTSDKUtilities.h"

#include <algorithm>
#include <cstring>

using namespace rawscan;

namespace {

constexpr uint32_t noSlot = 0xFFFFFFFFu;

// The slot of a logical A-scan, or noSlot when the record's map points
// outside the slots it holds.
uint32_t slotOf(const RawScan& record, uint32_t aScan)
{
    const uint32_t slot = record.internal->slotOfAScan[aScan];
    return slot < record.aScansPerBScan ? slot : noSlot;
}

// The codes one extraction reports for the faults of an A-scan.
struct AScanCodes {
    int32_t formatError;
    int32_t desynchronised;
    int32_t noData;
};
constexpr AScanCodes aScanCodes { RawScan_AScanFormatError, RawScan_AScanDesynchronised, RawScan_AScanNoData };
constexpr AScanCodes bScanCodes { RawScan_BScanFormatError, RawScan_BScanDesynchronised, RawScan_BScanNoData };

// The entries of a B-scan in the record's A-scan list, or null.
MemoryBlock* bScanEntries(const RawScan& record, uint32_t bScan)
{
    return findBScan(record.internal->aScanData, aScanEntriesPerBScan(record.aScansPerBScan), bScan);
}

// Finds the body entry of a slot among a B-scan's entries (null: the
// B-scan is not there) after checking its header; returns 0 or the code of
// the fault.
int32_t locateBodyIn(
    const RawScan& record, MemoryBlock* entries, uint32_t slot, const AScanCodes& codes, MemoryBlock*& body)
{
    const uint32_t n = record.aScansPerBScan;
    if (!entries || slot >= n)
        return codes.formatError;
    uint32_t word = 0;
    if (!readWord(entries[2 * slot], 0, word))
        return codes.formatError;
    int32_t isHeader = 0;
    if (!checkHeader(RAWSCAN_ASCAN_HEADER, word, slot, &isHeader))
        return isHeader ? codes.desynchronised : codes.formatError;
    body = &entries[2 * slot + 1];
    return body->pointer ? 0 : codes.noData; // handed out by pointer extraction
}

int32_t locateBody(const RawScan& record, uint32_t bScan, uint32_t slot, const AScanCodes& codes, MemoryBlock*& body)
{
    return locateBodyIn(record, bScanEntries(record, bScan), slot, codes, body);
}

// The checks of the B-scan extractions; 0 or the code of the fault. Only
// B-scans that hold A-scan data can be extracted.
int32_t checkBScan(const RawScan& record, uint32_t bScan)
{
    if (!record.internal || !record.internal->aScanData)
        return RawScan_BScanNoData;
    if (bScan >= record.bScanCount || bScan >= record.aScanBScanCount)
        return RawScan_BScanInvalidBScanIndex;
    if (record.aScansPerBScan > RAWSCAN_MAX_SLOTS)
        return RawScan_BScanFormatError;
    return 0;
}

// Copies min(A-scan bytes, 2 x samplesPerRow) bytes of a body into row and
// zeroes the rest of the row's 2 x samplesPerRow bytes when zeroRest.
int32_t copyBody(const RawScan& record, uint32_t slot, const MemoryBlock& body, int16_t* row, uint32_t rowSamples,
    bool zeroRest, int32_t overrunCode)
{
    const uint64_t available
        = static_cast<uint64_t>(sampleBytesOf(record.eightBitSamples)) * record.samplesPerSlot[slot];
    const uint64_t rowBytes = 2ull * rowSamples;
    const uint64_t bytes = std::min(available, rowBytes);
    if (!fits(body, 0, bytes))
        return fail(overrunCode);
    if (!row && rowBytes > 0)
        return fail(RawScan_NullArgument);
    SDKUtilities_ByteCopy(body.pointer, row, static_cast<uint32_t>(bytes));
    if (zeroRest && rowBytes > bytes)
        std::memset(reinterpret_cast<unsigned char*>(row) + bytes, 0, static_cast<std::size_t>(rowBytes - bytes));
    return 1;
}

// Common checks of the gate readers; the B-scan's gate body and trailer
// entries, or null with the code recorded.
MemoryBlock* gateEntries(const RawScan* record, uint32_t bScan, int32_t noGateData, int32_t badBScan)
{
    if (!record) {
        fail(RawScan_NullArgument);
        return nullptr;
    }
    if (!record->internal || !record->internal->gateData) {
        fail(noGateData);
        return nullptr;
    }
    MemoryBlock* entries
        = bScan < record->bScanCount ? findBScan(record->internal->gateData, gateEntriesPerBScan, bScan) : nullptr;
    if (!entries)
        fail(badBScan);
    return entries;
}

// Word k of the first set of a slot in a gate body; false when it lies
// outside the body.
bool firstSetWord(const RawScan& record, const MemoryBlock& body, uint32_t slot, uint32_t k, uint32_t& word)
{
    return readWord(body, static_cast<uint64_t>(record.internal->gateOffsetPerSlot[slot]) + 4ull * k, word);
}

// Whether the logical A-scan exists and has a slot inside the tables.
bool logicalSlot(const RawScan& record, uint32_t aScan, uint32_t& slot)
{
    if (aScan >= record.aScansPerBScan || aScan >= RAWSCAN_MAX_SLOTS)
        return false;
    slot = record.internal->slotOfAScan[aScan];
    return slot < RAWSCAN_MAX_SLOTS;
}

// The gate body of a B-scan for the sequenced readers, after their checks;
// null with the code recorded.
const MemoryBlock* sequencedBody(const RawScan* record, uint32_t bScan, const void* buffer, uint64_t count)
{
    MemoryBlock* entries
        = gateEntries(record, bScan, RawScan_GateValuesNoGateData, RawScan_GateValuesInvalidBScanIndex);
    if (entries && !buffer && count > 0) {
        fail(RawScan_NullArgument);
        return nullptr;
    }
    return entries;
}

// words[k] = word k of the first set of the A-scan's slot, or 0 where the
// A-scan or the word does not exist; false when a word lies outside the body.
bool readFirstSet(const RawScan& record, const MemoryBlock& body, uint32_t aScan, uint32_t* words, uint32_t count)
{
    uint32_t slot = 0;
    const bool exists = logicalSlot(record, aScan, slot);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t word = 0;
        if (exists && k < record.gateWordsPerSlot[slot] && !firstSetWord(record, body, slot, k, word))
            return false;
        words[k] = word;
    }
    return true;
}

// Copies trailer words 0 to trailerWords - 1 of a B-scan and zeroes the
// rest of the buffer.
int32_t copyTrailer(uint32_t bScan, RawScan* record, int32_t* values, uint32_t count)
{
    MemoryBlock* entries = gateEntries(record, bScan, RawScan_EncoderNoData, RawScan_EncoderInvalidBScanIndex);
    if (!entries)
        return 0;
    if (!values && count > 0)
        return fail(RawScan_NullArgument);
    const uint32_t words = std::min(record->internal->trailerWords, count);
    if (!fits(entries[1], 0, 4ull * words))
        return fail(RawScan_EncoderNoData);
    if (words > 0)
        std::memcpy(values, entries[1].pointer, 4ull * words);
    std::fill(values + words, values + count, 0);
    return 1;
}

} // namespace

extern "C" {

int32_t RawScan_ExtractAScan(uint32_t bScan, uint32_t aScan, RawScan* record, int16_t* samples, uint32_t maxSamples)
{
    if (!record)
        return fail(RawScan_NullArgument);
    if (!record->internal || !record->internal->aScanData)
        return fail(RawScan_AScanNoData);
    if (bScan >= record->aScanBScanCount) {
        if (record->storageMode != 3)
            return fail(RawScan_AScanInvalidBScanIndex);
        bScan = 0;
    }
    if (aScan >= record->aScansPerBScan)
        return fail(RawScan_AScanInvalidAScanIndex);
    if (record->aScansPerBScan > RAWSCAN_MAX_SLOTS)
        return fail(RawScan_AScanFormatError);
    const uint32_t slot = slotOf(*record, aScan);
    MemoryBlock* body = nullptr;
    if (const int32_t code = locateBody(*record, bScan, slot, aScanCodes, body))
        return fail(code);
    return copyBody(*record, slot, *body, samples, maxSamples, false, RawScan_AScanFormatError);
}

int32_t RawScan_ExtractAScanPtr(uint32_t bScan, uint32_t aScan, RawScan* record, int16_t** samples, int32_t* count)
{
    if (!record || !samples || !count)
        return fail(RawScan_NullArgument);
    if (!record->internal || !record->internal->aScanData)
        return fail(RawScan_AScanNoData);
    // Only B-scans that hold A-scan data have bodies to hand over.
    if (bScan >= record->bScanCount || bScan >= record->aScanBScanCount)
        return fail(RawScan_AScanInvalidBScanIndex);
    if (aScan >= record->aScansPerBScan)
        return fail(RawScan_AScanInvalidAScanIndex);
    if (record->aScansPerBScan > RAWSCAN_MAX_SLOTS)
        return fail(RawScan_AScanFormatError);
    MemoryBlock* body = nullptr;
    if (const int32_t code = locateBody(*record, bScan, slotOf(*record, aScan), aScanCodes, body))
        return fail(code);
    *samples = static_cast<int16_t*>(body->pointer);
    *count = static_cast<int32_t>(record->samplesPerSlot[aScan]);
    *body = {};
    return 1;
}

int32_t RawScan_ExtractBScan(uint32_t bScan, RawScan* record, int16_t** rows, uint32_t rowCount, uint32_t samplesPerRow)
{
    if (!record || (!rows && rowCount > 0))
        return fail(RawScan_NullArgument);
    if (const int32_t code = checkBScan(*record, bScan))
        return fail(code);
    const uint32_t n = record->aScansPerBScan;
    const uint32_t filled = std::min(n, rowCount);
    // The B-scan is looked up in the list once for all its A-scans.
    MemoryBlock* entries = filled > 0 ? bScanEntries(*record, bScan) : nullptr;
    for (uint32_t j = 0; j < filled; ++j) {
        const uint32_t slot = slotOf(*record, j);
        MemoryBlock* body = nullptr;
        if (const int32_t code = locateBodyIn(*record, entries, slot, bScanCodes, body))
            return fail(code);
        if (!copyBody(*record, slot, *body, rows[j], samplesPerRow, true, RawScan_BScanFormatError))
            return 0;
    }
    for (uint32_t j = filled; j < rowCount; ++j) {
        if (!rows[j] && samplesPerRow > 0)
            return fail(RawScan_NullArgument);
        if (samplesPerRow > 0)
            std::memset(rows[j], 0, 2ull * samplesPerRow);
    }
    return 1;
}

int32_t RawScan_ExtractBScanPtrs(
    uint32_t bScan, RawScan* record, int16_t** rows, uint32_t rowCount, int32_t* sampleCounts)
{
    if (!record || ((!rows || !sampleCounts) && rowCount > 0))
        return fail(RawScan_NullArgument);
    if (const int32_t code = checkBScan(*record, bScan))
        return fail(code);
    const uint32_t n = record->aScansPerBScan;
    const uint32_t filled = std::min(n, rowCount);
    MemoryBlock* entries = filled > 0 ? bScanEntries(*record, bScan) : nullptr;
    for (uint32_t j = 0; j < filled; ++j) {
        MemoryBlock* body = nullptr;
        if (const int32_t code = locateBodyIn(*record, entries, slotOf(*record, j), bScanCodes, body))
            return fail(code);
        rows[j] = static_cast<int16_t*>(body->pointer);
        sampleCounts[j] = static_cast<int32_t>(record->samplesPerSlot[j]);
        *body = {};
    }
    for (uint32_t j = filled; j < rowCount; ++j) {
        rows[j] = nullptr;
        sampleCounts[j] = 0;
    }
    return 1;
}

int32_t RawScan_ExtractGateValues(uint32_t bScan, uint32_t aScan, RawScan* record, uint32_t* words, uint32_t count)
{
    if (!record)
        return fail(RawScan_NullArgument);
    if (record->sequencedData)
        return fail(RawScan_GateValuesInvalidBScanIndex);
    MemoryBlock* entries
        = gateEntries(record, bScan, RawScan_GateValuesNoGateData, RawScan_GateValuesInvalidBScanIndex);
    if (!entries)
        return 0;
    uint32_t slot = 0;
    if (!logicalSlot(*record, aScan, slot))
        return fail(RawScan_GateValuesInvalidAScanIndex);
    if (!words && count > 0)
        return fail(RawScan_NullArgument);
    const uint32_t copied = std::min(record->gateWordsPerSlot[slot], count);
    const uint64_t offset = record->internal->gateOffsetPerSlot[slot];
    if (!fits(entries[0], offset, 4ull * copied))
        return fail(RawScan_BlockOverrun);
    if (copied > 0)
        std::memcpy(words, static_cast<const unsigned char*>(entries[0].pointer) + offset, 4ull * copied);
    std::fill(words + copied, words + count, 0u);
    return 1;
}

int32_t RawScan_ExtractEncoderValue(uint32_t bScan, uint32_t encoder, RawScan* record, int32_t* value)
{
    if (!value)
        return fail(RawScan_NullArgument);
    MemoryBlock* entries = gateEntries(record, bScan, RawScan_EncoderNoData, RawScan_EncoderInvalidBScanIndex);
    if (!entries)
        return 0;
    const uint32_t trailerWords = record->internal->trailerWords;
    if (trailerWords > 0 && encoder == trailerWords - 1 && record->internal->encoderWrap)
        encoder = 0;
    if (encoder >= trailerWords)
        return fail(RawScan_EncoderInvalidIndex);
    uint32_t word = 0;
    if (!readWord(entries[1], 4ull * encoder, word))
        return fail(RawScan_EncoderNoData);
    *value = static_cast<int32_t>(word);
    return 1;
}

int32_t RawScan_ExtractEncoderValues(uint32_t bScan, RawScan* record, int32_t* values, uint32_t count)
{
    return copyTrailer(bScan, record, values, count);
}

int32_t RawScan_ExtractEncoderValuesProtected(uint32_t bScan, RawScan* record, int32_t* values, uint32_t count)
{
    return copyTrailer(bScan, record, values, count);
}

int32_t RawScan_ExtractFullBScanGateValuesSequenced(
    uint32_t bScan, RawScan* record, uint32_t* words, uint32_t aScanCount, uint32_t wordsPerAScan)
{
    const MemoryBlock* body = sequencedBody(record, bScan, words, static_cast<uint64_t>(aScanCount) * wordsPerAScan);
    if (!body)
        return 0;
    for (uint32_t p = 0; p < aScanCount; ++p) {
        if (!readFirstSet(*record, *body, p, words + static_cast<uint64_t>(wordsPerAScan) * p, wordsPerAScan))
            return fail(RawScan_BlockOverrun);
    }
    return 1;
}

int32_t RawScan_ExtractOneStepGateValuesSequenced(
    uint32_t bScan, uint32_t aScan, RawScan* record, uint32_t* words, uint32_t count)
{
    const MemoryBlock* body = sequencedBody(record, bScan, words, count);
    if (!body)
        return 0;
    return readFirstSet(*record, *body, aScan, words, count) ? 1 : fail(RawScan_BlockOverrun);
}

int32_t RawScan_ExtractOneStepLargeGateValuesSequenced(
    uint32_t bScan, uint32_t aScan, RawScan* record, uint64_t* pairs, uint32_t count)
{
    const MemoryBlock* body = sequencedBody(record, bScan, pairs, count);
    if (!body)
        return 0;
    uint32_t slot = 0;
    const bool exists = logicalSlot(*record, aScan, slot);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t low = 0;
        uint32_t high = 0;
        if (exists && k < record->gateWordsPerSlot[slot]) {
            if (!firstSetWord(*record, *body, slot, k, low))
                return fail(RawScan_BlockOverrun);
            // The word after the slot's last one may lie beyond the body.
            firstSetWord(*record, *body, slot, k + 1, high);
        }
        pairs[k] = static_cast<uint64_t>(low) | (static_cast<uint64_t>(high) << 32);
    }
    return 1;
}

} // extern "C"
