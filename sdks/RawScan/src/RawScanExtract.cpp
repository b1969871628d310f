#include "RawScanExtract.h"
#include "RawScanPrivate.h"
#include "ZENTSDKUtilities.h"

#include <algorithm>
#include <cstdint>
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

// The bytes of a body that go into a row of rowSamples samples, min(A-scan
// bytes, 2 x rowSamples); false when they do not all lie inside the body.
bool rowBytesOf(const RawScan& record, uint32_t slot, const MemoryBlock& body, uint32_t rowSamples, uint64_t& bytes)
{
    const uint64_t available
        = static_cast<uint64_t>(sampleBytesOf(record.eightBitSamples)) * record.samplesPerSlot[slot];
    bytes = std::min<uint64_t>(available, 2ull * rowSamples);
    return fits(body, 0, bytes);
}

// Copies min(A-scan bytes, 2 x samplesPerRow) bytes of a body into row.
int32_t copyBody(const RawScan& record, uint32_t slot, const MemoryBlock& body, int16_t* row, uint32_t rowSamples)
{
    uint64_t bytes = 0;
    if (!rowBytesOf(record, slot, body, rowSamples, bytes))
        return fail(RawScan_AScanFormatError);
    if (!row && rowSamples > 0)
        return fail(RawScan_NullArgument);
    SDKUtilities_ByteCopy(body.pointer, row, static_cast<uint32_t>(bytes));
    return 1;
}

// Where one row of a B-scan comes from.
struct RowSource {
    const void* body;
    uint64_t bytes;
};

// Finds the bodies of rows 0 to filled - 1 of a B-scan before anything is
// copied, so that the lookups of all rows run back to back instead of
// between the copies. Stops at the first row that cannot be copied and
// returns its index with the code of its fault (filled when every row can).
uint32_t findRowSources(const RawScan& record, MemoryBlock* entries, int16_t* const* rows, uint32_t filled,
    uint32_t samplesPerRow, RowSource* sources, int32_t& code)
{
    for (uint32_t j = 0; j < filled; ++j) {
        const uint32_t slot = slotOf(record, j);
        MemoryBlock* body = nullptr;
        code = locateBodyIn(record, entries, slot, bScanCodes, body);
        if (code)
            return j;
        if (!rowBytesOf(record, slot, *body, samplesPerRow, sources[j].bytes)) {
            code = RawScan_BScanFormatError;
            return j;
        }
        if (!rows[j] && samplesPerRow > 0) {
            code = RawScan_NullArgument;
            return j;
        }
        sources[j].body = body->pointer;
    }
    return filled;
}

// The B-scan's gate body and trailer entries, or null with the code of the
// fault, recorded by the caller.
MemoryBlock* findGateEntries(const RawScan* record, uint32_t bScan, int32_t noGateData, int32_t badBScan, int32_t& code)
{
    if (!record) {
        code = RawScan_NullArgument;
        return nullptr;
    }
    if (!record->internal || !record->internal->gateData) {
        code = noGateData;
        return nullptr;
    }
    MemoryBlock* entries
        = bScan < record->bScanCount ? findBScan(record->internal->gateData, gateEntriesPerBScan, bScan) : nullptr;
    if (!entries)
        code = badBScan;
    return entries;
}

// Common checks of the gate readers; the B-scan's gate body and trailer
// entries, or null with the code recorded.
MemoryBlock* gateEntries(const RawScan* record, uint32_t bScan, int32_t noGateData, int32_t badBScan)
{
    int32_t code = 0;
    MemoryBlock* entries = findGateEntries(record, bScan, noGateData, badBScan, code);
    if (!entries)
        fail(code);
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

// Copies count words. A slot has a few gate words, fewer than a call to
// memcpy is worth when every A-scan of a B-scan is read in turn.
inline void copyWords(uint32_t* to, const unsigned char* from, uint32_t count)
{
    uint32_t k = 0;
    for (; k + 4 <= count; k += 4)
        std::memcpy(to + k, from + 4ull * k, 16);
    for (; k < count; ++k)
        std::memcpy(to + k, from + 4ull * k, 4);
}

// Zeroes count words. The words past a slot's own are few, as a slot has at
// most a word per gate: they are stored directly rather than through a call
// to memset for every A-scan.
inline void zeroWords(uint32_t* to, uint32_t count)
{
    static constexpr unsigned char zeros[16] = {};
    if (count > 8)
        std::fill(to, to + count, 0u);
    else if (count >= 4) {
        // Two stores of four words, overlapping when fewer than eight.
        std::memcpy(to, zeros, 16);
        std::memcpy(to + count - 4, zeros, 16);
    } else if (count >= 2) {
        std::memcpy(to, zeros, 8);
        std::memcpy(to + count - 2, zeros, 8);
    } else if (count == 1)
        to[0] = 0;
}

// Reads the first words of the A-scans' first sets in one B-scan's gate
// body. What it needs of the record is taken once, so that reading many
// A-scans does not fetch it again after every store into the caller's
// words (which the compiler must assume could change the record).
class GateWordReader {
public:
    GateWordReader(const RawScan& record, const MemoryBlock& body)
        : m_aScans(record.aScansPerBScan)
        , m_slotOfAScan(record.internal->slotOfAScan)
        , m_wordsPerSlot(record.gateWordsPerSlot)
        , m_offsetPerSlot(record.internal->gateOffsetPerSlot)
        , m_body(static_cast<const unsigned char*>(body.pointer))
        , m_size(body.size)
    {
    }

    // words[0 to count - 1] = the first words of an A-scan's first set, zero
    // past the slot's gate words; 0 or the code of the fault (words
    // untouched).
    int32_t read(uint32_t aScan, uint32_t* words, uint32_t count) const
    {
        if (aScan >= m_aScans || aScan >= RAWSCAN_MAX_SLOTS)
            return RawScan_GateValuesInvalidAScanIndex;
        const uint32_t slot = m_slotOfAScan[aScan];
        if (slot >= RAWSCAN_MAX_SLOTS)
            return RawScan_GateValuesInvalidAScanIndex;
        if (!words && count > 0)
            return RawScan_NullArgument;
        const uint32_t copied = std::min(m_wordsPerSlot[slot], count);
        const uint64_t offset = m_offsetPerSlot[slot];
        if (!m_body || offset + 4ull * copied > m_size)
            return RawScan_BlockOverrun;
        copyWords(words, m_body + offset, copied);
        zeroWords(words + copied, count - copied);
        return 0;
    }

private:
    uint32_t m_aScans;
    const uint16_t* m_slotOfAScan;
    const uint32_t* m_wordsPerSlot;
    const uint32_t* m_offsetPerSlot;
    const unsigned char* m_body;
    uint64_t m_size;
};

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
    return copyBody(*record, slot, *body, samples, maxSamples);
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
    // checkBScan keeps n within the slot table.
    RowSource sources[RAWSCAN_MAX_SLOTS];
    int32_t code = 0;
    const uint32_t copied = findRowSources(*record, entries, rows, filled, samplesPerRow, sources, code);
    // The rows before a faulty one are copied all the same.
    const uint64_t rowBytes = 2ull * samplesPerRow;
    for (uint32_t j = 0; j < copied; ++j) {
        unsigned char* row = reinterpret_cast<unsigned char*>(rows[j]);
        const uint64_t bytes = sources[j].bytes;
        if (bytes > 0)
            std::memcpy(row, sources[j].body, static_cast<std::size_t>(bytes));
        if (rowBytes > bytes)
            std::memset(row + bytes, 0, static_cast<std::size_t>(rowBytes - bytes));
    }
    if (copied < filled)
        return fail(code);
    for (uint32_t j = filled; j < rowCount; ++j) {
        if (!rows[j] && samplesPerRow > 0)
            return fail(RawScan_NullArgument);
        if (samplesPerRow > 0)
            std::memset(rows[j], 0, rowBytes);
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
    if (const int32_t code = GateWordReader(*record, entries[0]).read(aScan, words, count))
        return fail(code);
    return 1;
}

int32_t RawScan_ExtractGateValuesOfAScans(
    uint32_t bScan, uint32_t firstAScan, uint32_t aScanCount, RawScan* record, uint32_t* words, uint32_t wordsPerAScan)
{
    int32_t code = 0;
    const MemoryBlock* entries = nullptr;
    if (!record)
        code = RawScan_NullArgument;
    else if (record->sequencedData)
        code = RawScan_GateValuesInvalidBScanIndex;
    else
        entries
            = findGateEntries(record, bScan, RawScan_GateValuesNoGateData, RawScan_GateValuesInvalidBScanIndex, code);
    // Each A-scan fails as its own call would, and the fault is recorded at
    // least once.
    if (!entries) {
        for (uint32_t a = 1; a < aScanCount; ++a)
            fail(code);
        return fail(code);
    }
    const GateWordReader reader(*record, entries[0]);
    int32_t result = 1;
    for (uint32_t a = 0; a < aScanCount; ++a) {
        // An index past the last one a 32-bit index can name is no A-scan.
        const uint64_t index = static_cast<uint64_t>(firstAScan) + a;
        const uint32_t aScan = index > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(index);
        uint32_t* set = words ? words + static_cast<uint64_t>(wordsPerAScan) * a : nullptr;
        if (const int32_t fault = reader.read(aScan, set, wordsPerAScan))
            result = fail(fault);
    }
    return result;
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
