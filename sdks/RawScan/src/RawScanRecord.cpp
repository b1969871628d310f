/*
 * Builds, joins, checks, fills and frees the memory block lists of a raw scan record, and resets,
 * copies and describes the record itself. A record first needs its internal part from
 * RawScan_InitialiseRawScan; its counts are then set and the A-scan and gate lists are built from
 * them. A node's entry array starts with a data header, followed by the blocks of each B-scan in
 * turn, and findBScan turns a B-scan number into its entries. Every entry says whether it owns its
 * block, so one routine can free a partly built list as well as a full one.
 */
#include "RawScan.h"
#include "RawScanPrivate.h"
#include "ZENTSDKUtilities.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

using namespace rawscan;

namespace {

// Forgets the two lists without freeing their nodes, so lists that the record owns have to be
// freed before this runs.
void clearInternal(RawScanInternal& internal)
{
    std::memset(&internal, 0, sizeof internal);
    // The selection code loops over this many sets per slot, so with 0 no gate word would ever be
    // visited.
    for (uint32_t& sets : internal.setsPerSlot)
        sets = 1;
    // Set by name because the language does not promise that all-zero bytes make a null pointer.
    internal.aScanData = nullptr;
    internal.gateData = nullptr;
    internal.trailerWords = 7;
    internal.encoderWrap = 1;
}

// Makes an empty node with entryCount entries, zeroed unless the caller
// writes every one of them itself; null when memory runs out. The caller
// attaches it to the record at once.
MemoryBlockNode* makeNode(uint64_t entryCount, bool zeroed)
{
    const uint64_t bytes = entryCount * sizeof(MemoryBlock);
    // The factory takes a 32-bit size: a larger product would be cut short by the cast below and
    // give an array too small for its entries. The bound also keeps entryCount within 32 bits for
    // the node.
    if (bytes > UINT32_MAX)
        return nullptr;
    auto* node
        = static_cast<MemoryBlockNode*>(MemoryFactory_AllocFromPool(RawScan_ReturnRawScanMemoryBlockNodeMemoryPool()));
    if (!node)
        return nullptr;
    node->entries = static_cast<MemoryBlock*>(MemoryFactory_Alloc(static_cast<uint32_t>(bytes)));
    if (!node->entries) {
        // The node is in no list yet, so nothing else could return it to its pool.
        MemoryFactory_FreeToPool(RawScan_ReturnRawScanMemoryBlockNodeMemoryPool(), node);
        return nullptr;
    }
    if (zeroed)
        std::memset(node->entries, 0, static_cast<std::size_t>(bytes));
    node->entryCount = static_cast<uint32_t>(entryCount);
    node->next = nullptr;
    return node;
}

// Fills entry with a block of the pool; false when none can be had.
bool takeBlock(MemoryBlock& entry, const PoolEntry& pool)
{
    entry.pointer = MemoryFactory_AllocFromPool(pool.handle);
    // freeNodes goes by this flag. A failed entry ends up null, not owned and of size 0, so
    // freeing a partly filled list passes over it.
    entry.owned = entry.pointer ? 1 : 0;
    entry.size = entry.pointer ? pool.size : 0;
    return entry.pointer != nullptr;
}

// Makes a list's node with entryCount entries, attaches it to the record at
// once (so that a failure later leaves it to be freed) and gives entry 0 its
// data header; the entries, or null when memory runs out. Entries 1 on are
// zeroed unless the caller writes them all (zeroing those it does not reach
// when it fails); on failure here they are zeroed.
MemoryBlock* startList(MemoryBlockNode*& list, uint64_t entryCount, MemoryPoolHandle headerPool, bool zeroed)
{
    MemoryBlockNode* node = makeNode(entryCount, zeroed);
    if (!node)
        return nullptr;
    list = node;
    // The header pool comes as a bare handle without a table entry, so the block size, one 32-bit
    // word, is given here.
    if (takeBlock(node->entries[0], { sizeof(uint32_t), headerPool }))
        return node->entries;
    // takeBlock has written entry 0 even though it failed, so the zeroing begins at entry 1.
    // Without it freeNodes would act on uninitialised pointers and flags.
    if (!zeroed)
        std::memset(node->entries + 1, 0, (entryCount - 1) * sizeof(MemoryBlock));
    return nullptr;
}

// Frees every owned block of every node, then the entry arrays and the
// nodes. The memory factory knows each block's pool, so the shape of the
// list (which may no longer match the record's counts) does not matter:
// data headers, bodies and trailers go back to their pools, and the shared
// header array owned by a node's first header entry is freed.
void freeNodes(MemoryBlockNode*& list)
{
    const MemoryPoolHandle nodePool = RawScan_ReturnRawScanMemoryBlockNodeMemoryPool();
    for (MemoryBlockNode* node = list; node;) {
        // Read before the node goes back to its pool, as its memory must not be touched
        // afterwards.
        MemoryBlockNode* next = node->next;
        if (node->entries) {
            for (uint32_t i = 0; i < node->entryCount; ++i) {
                const MemoryBlock& entry = node->entries[i];
                // Most A-scan header entries point into the middle of a shared array and are not
                // owned; freeing them would pass the factory addresses it never gave out.
                if (entry.pointer && entry.owned)
                    MemoryFactory_Free(entry.pointer);
            }
            MemoryFactory_Free(node->entries);
        }
        MemoryFactory_FreeToPool(nodePool, node);
        node = next;
    }
    // A null list counts as absent: checkNewList then allows a new one, and a second free does
    // nothing.
    list = nullptr;
}

bool hasInternal(const RawScan* record)
{
    return record && record->internal;
}

// The checks before a list is built: 0 or the code of the fault. A list
// that is there already is kept, never leaked.
int32_t checkNewList(const RawScan* record, MemoryBlockNode* RawScanInternal::*list)
{
    if (!hasInternal(record))
        return RawScan_NullArgument;
    if (record->internal->*list)
        return RawScan_ListExists;
    // cardPool needs a card inside its table. Testing this before anything is allocated means a
    // bad card leaves no half-built list behind.
    if (record->cardIndex >= RAWSCAN_MAX_CARDS)
        return RawScan_PoolTableIndex;
    return 0;
}

// The next trailer word for the gate test fill, running from 0 to 4999 and round again. All
// records share it and it carries on between calls, so what a fill writes depends on the fills
// before it.
std::atomic<uint32_t> trailerCounter { 0 };

// Runs visit on the entries of each B-scan of the A-scan data, after the
// checks every walk over that list makes; visit returns 0 or a code.
template <typename Visit> int32_t walkAScanData(RawScan* record, Visit visit)
{
    if (!hasInternal(record))
        return fail(RawScan_NullArgument);
    const uint32_t n = record->aScansPerBScan;
    if (!record->internal->aScanData)
        return fail(RawScan_AScanNoData);
    // Visitors use slot numbers below n as indices into the record's per-slot arrays, so n is
    // bounded before the first visit.
    if (n > RAWSCAN_MAX_SLOTS)
        return fail(RawScan_IndexOutsideRecord);
    for (uint32_t b = 0; b < record->aScanBScanCount; ++b) {
        MemoryBlock* entries = findBScan(record->internal->aScanData, aScanEntriesPerBScan(n), b);
        if (!entries)
            return fail(RawScan_IndexOutsideRecord);
        // Visitors return their code without recording it; that happens here, once. B-scans
        // visited before the failing one keep their changes.
        if (const int32_t code = visit(entries))
            return fail(code);
    }
    return 1;
}

} // namespace

extern "C" {

int32_t RawScan_InitialiseRawScan(RawScan* record)
{
    if (!record)
        return fail(RawScan_NullArgument);
    auto* internal
        = static_cast<RawScanInternal*>(MemoryFactory_AllocFromPool(RawScan_ReturnRawScanProtectedMemoryPool()));
    if (!internal)
        return fail(RawScan_OutOfMemory);
    // Attached before the clear, which resets the internal part only if it finds one. The count on
    // the next line needs its own reset because the clear leaves it alone.
    record->internal = internal;
    record->aScanBScanCount = 0;
    return RawScan_ClearRawScan(record);
}

// Hands back the internal part alone. The list pointers live in it, so both lists must be freed
// first, or their blocks can no longer be reached. A null record or one without an internal part
// also gives 1, so a repeated call is harmless.
int32_t RawScan_UninitialiseRawScan(RawScan* record)
{
    if (hasInternal(record)) {
        MemoryFactory_FreeToPool(RawScan_ReturnRawScanProtectedMemoryPool(), record->internal);
        record->internal = nullptr;
    }
    return 1;
}

// Accepts a record without an internal part and then resets just the record's own fields. An
// internal part stays attached but loses its list pointers, and aScanBScanCount keeps its value.
int32_t RawScan_ClearRawScan(RawScan* record)
{
    if (!record)
        return fail(RawScan_NullArgument);
    record->cardIndex = 0;
    record->sequencedData = 0;
    std::memset(record->samplesPerSlot, 0, sizeof record->samplesPerSlot);
    record->reservedWord = 1;
    record->aScansPerBScan = 0;
    record->bScanCount = 0;
    record->storageMode = 2;
    record->eightBitSamples = 0;
    std::memset(record->gates, 0, sizeof record->gates);
    std::memset(record->gateWordsPerSlot, 0, sizeof record->gateWordsPerSlot);
    if (record->internal)
        clearInternal(*record->internal);
    return 1;
}

// Copies by plain assignment, list pointers included. Afterwards both records refer to the same
// nodes and blocks, so only one of them may free them, and any lists the destination owned must
// have been freed before.
int32_t RawScan_CopyRawScan(RawScan* destination, const RawScan* source)
{
    if (!hasInternal(destination) || !hasInternal(source))
        return fail(RawScan_NullArgument);
    if (destination == source)
        return 1;
    RawScanInternal* internal = destination->internal;
    // These three settings remain the destination's own, so they are saved before the assignments
    // overwrite them and put back at the end.
    const uint32_t trailerWords = internal->trailerWords;
    const uint32_t encoderWrap = internal->encoderWrap;
    const uint32_t skipSnapshotOutput = internal->skipSnapshotOutput;
    *destination = *source;
    // The assignment has just put the source's internal pointer here. Without this line both
    // records would share one internal part and the destination's own would be lost.
    destination->internal = internal;
    *internal = *source->internal;
    internal->trailerWords = trailerWords;
    internal->encoderWrap = encoderWrap;
    internal->skipSnapshotOutput = skipSnapshotOutput;
    return 1;
}

// Links the source's nodes behind the destination's; no block is copied. Since findBScan counts
// along the chain, a source's B-scan 0 becomes number 10 behind a node of 10 B-scans. Both records
// need the same number of A-scans per B-scan, because findBScan applies one entry count to all
// nodes of a chain.
int32_t RawScan_MoveRawScanDataToRawScan(RawScan* destination, RawScan* source)
{
    if (!hasInternal(destination) || !hasInternal(source))
        return fail(RawScan_NullArgument);
    if (destination->bScanCount > RAWSCAN_MAX_BSCANS)
        return fail(RawScan_TooManyBScans);
    // Appending a list to itself would link its last node back to its first, and the pointer
    // resets below would then drop it.
    if (destination == source)
        return 1;
    RawScanInternal& to = *destination->internal;
    RawScanInternal& from = *source->internal;
    auto append = [](MemoryBlockNode*& list, MemoryBlockNode* chain) {
        if (!list) {
            list = chain;
            return;
        }
        MemoryBlockNode* last = list;
        while (last->next)
            last = last->next;
        last->next = chain;
    };
    append(to.aScanData, from.aScanData);
    append(to.gateData, from.gateData);
    // The nodes now belong to the destination. Were these pointers kept, freeing both records'
    // lists would free the same nodes twice.
    from.aScanData = nullptr;
    from.gateData = nullptr;
    destination->bScanCount += source->bScanCount;
    destination->aScanBScanCount += source->aScanBScanCount;
    source->bScanCount = 0;
    return 1;
}

// Gate data is required, while A-scan blocks are checked only when that list exists, and then
// without their trailers. With aScanBScanCount at 0, a gate list alone is enough for a 1. A failed
// check returns 0 without recording a code.
int32_t RawScan_ValidateRawScan(const RawScan* record)
{
    if (!hasInternal(record) || !record->internal->gateData)
        return 0;
    const RawScanInternal& internal = *record->internal;
    const uint32_t n = record->aScansPerBScan;
    if (n > RAWSCAN_MAX_SLOTS)
        return 0;
    for (uint32_t b = 0; b < record->aScanBScanCount; ++b) {
        if (internal.aScanData) {
            const MemoryBlock* entries = findBScan(internal.aScanData, aScanEntriesPerBScan(n), b);
            if (!entries)
                return 0;
            for (uint32_t j = 0; j < n; ++j) {
                if (!entries[2 * j].pointer || !entries[2 * j + 1].pointer)
                    return 0;
            }
        }
        const MemoryBlock* gate = findBScan(internal.gateData, gateEntriesPerBScan, b);
        if (!gate || !gate[0].pointer || !gate[1].pointer)
            return 0;
    }
    return 1;
}

// Each B-scan takes a header and a body per A-scan, then one trailer. With n = 3 and m = 2 that is
// 7 entries per B-scan and 15 in all: B-scan 1 starts at entry 8 and its trailer is entry 14.
// After a failure the partial list stays attached, so it must be freed before another attempt.
int32_t RawScan_AllocRawScanDataAMemoryBlockNode(RawScan* record)
{
    if (const int32_t code = checkNewList(record, &RawScanInternal::aScanData))
        return fail(code);
    RawScanInternal& internal = *record->internal;
    const uint32_t n = record->aScansPerBScan;
    const uint32_t m = record->aScanBScanCount;
    if (n > RAWSCAN_MAX_SLOTS)
        return fail(RawScan_IndexOutsideRecord);
    const uint32_t per = aScanEntriesPerBScan(n);
    const uint64_t entryCount = static_cast<uint64_t>(per) * m + 1;
    // Every entry after the first is written below, or zeroed from the
    // first one a failure leaves unwritten.
    MemoryBlock* entries
        = startList(internal.aScanData, entryCount, RawScan_ReturnRawScanDataAHeaderMemoryPool(), false);
    if (!entries)
        return fail(RawScan_OutOfMemory);
    MemoryBlock* const end = entries + entryCount;
    // Nulls everything from the given entry to the end of the array so that freeNodes can walk it.
    // After a failed takeBlock the entry that follows is passed, since takeBlock has already
    // nulled its own.
    auto failFrom = [end](MemoryBlock* unwritten) {
        std::memset(unwritten, 0, static_cast<std::size_t>(end - unwritten) * sizeof(MemoryBlock));
        return fail(RawScan_OutOfMemory);
    };
    const uint64_t headerBytes = static_cast<uint64_t>(m) * n * sizeof(uint32_t);
    uint32_t* headers = nullptr;
    // With no A-scans there is no header array and headers stays null. The inner loop then never
    // runs, but each B-scan still gets its trailer.
    if (headerBytes > 0) {
        if (headerBytes > UINT32_MAX)
            return failFrom(entries + 1);
        headers = static_cast<uint32_t*>(MemoryFactory_Alloc(static_cast<uint32_t>(headerBytes)));
        if (!headers)
            return failFrom(entries + 1);
        std::memset(headers, 0, static_cast<std::size_t>(headerBytes));
    }
    PoolEntry bodyPools[RAWSCAN_MAX_SLOTS];
    if (record->sequencedData) {
        for (uint32_t j = 0; j < n; ++j)
            bodyPools[j] = cardPool(record->cardIndex, j);
    } else {
        // Every slot's bodies come from slot 0's pool: its table entry read once.
        std::fill(bodyPools, bodyPools + n, cardPool(record->cardIndex, 0));
    }
    const PoolEntry trailerPool = cardPool(record->cardIndex, bScanTrailerPool);
    for (uint32_t b = 0; b < m; ++b) {
        MemoryBlock* bScan = entries + 1 + static_cast<uint64_t>(per) * b;
        for (uint32_t j = 0; j < n; ++j) {
            // Header words lie B-scan after B-scan in one array: with n = 3, A-scan 2 of B-scan 1
            // uses word 1 * 3 + 2 = 5. Just the entry pointing at word 0 owns the array, so it is
            // freed exactly once.
            bScan[2 * j] = { headers + static_cast<uint64_t>(b) * n + j, b == 0 && j == 0 ? 1 : 0, sizeof(uint32_t) };
            if (!takeBlock(bScan[2 * j + 1], bodyPools[j]))
                return failFrom(bScan + 2 * j + 2);
        }
        if (!takeBlock(bScan[2 * n], trailerPool))
            return failFrom(bScan + 2 * n + 1);
    }
    return 1;
}

// Sized by bScanCount, whereas the A-scan list goes by aScanBScanCount. B-scan i has its body at
// entry 1 + 2i and its trailer at 2 + 2i, so 4 B-scans make 9 entries. The node is zeroed at the
// start, which lets a failure midway simply return and leave the remaining entries null.
int32_t RawScan_AllocRawScanDataBMemoryBlockNode(RawScan* record)
{
    if (const int32_t code = checkNewList(record, &RawScanInternal::gateData))
        return fail(code);
    RawScanInternal& internal = *record->internal;
    const uint32_t b = record->bScanCount;
    MemoryBlock* entries = startList(internal.gateData, static_cast<uint64_t>(gateEntriesPerBScan) * b + 1,
        RawScan_ReturnRawScanDataBHeaderMemoryPool(), true);
    if (!entries)
        return fail(RawScan_OutOfMemory);
    const PoolEntry bodyPool = cardPool(record->cardIndex, gateBodyPool);
    const PoolEntry trailerPool = cardPool(record->cardIndex, gateTrailerPool);
    for (uint32_t i = 0; i < b; ++i) {
        if (!takeBlock(entries[1 + 2 * i], bodyPool) || !takeBlock(entries[2 + 2 * i], trailerPool))
            return fail(RawScan_OutOfMemory);
    }
    return 1;
}

// Works on a partly built list and on an absent one alike. The record's counts are left as they
// are, so a list built next has the same size unless they are changed.
int32_t RawScan_FreeRawScanDataAMemoryBlockNode(RawScan* record)
{
    if (!hasInternal(record))
        return fail(RawScan_NullArgument);
    freeNodes(record->internal->aScanData);
    return 1;
}

int32_t RawScan_FreeRawScanDataBMemoryBlockNode(RawScan* record)
{
    if (!hasInternal(record))
        return fail(RawScan_NullArgument);
    freeNodes(record->internal->gateData);
    return 1;
}

// Gives the entries of this one node; later nodes of a chain have to be reached through next. The
// array still belongs to the node.
int32_t RawScan_GetMemoryBlockList(MemoryBlockNode* node, MemoryBlock** entries)
{
    if (!node || !entries)
        return fail(RawScan_NullArgument);
    *entries = node->entries;
    return 1;
}

// The A-scan's body is the entry right after the returned header: slot 3 gives entry 6 of the
// B-scan, with the body at 7. The pointer leads into the list itself, so it is valid only until
// the list is freed.
int32_t RawScan_GetRawScanAScanHeader(RawScan* record, uint32_t slot, uint32_t bScan, MemoryBlock** entry)
{
    if (!hasInternal(record) || !entry)
        return fail(RawScan_NullArgument);
    const uint32_t n = record->aScansPerBScan;
    if (!record->internal->aScanData)
        return fail(RawScan_AScanNoData);
    if (slot >= n || n > RAWSCAN_MAX_SLOTS)
        return fail(RawScan_IndexOutsideRecord);
    MemoryBlock* entries = findBScan(record->internal->aScanData, aScanEntriesPerBScan(n), bScan);
    if (!entries)
        return fail(RawScan_IndexOutsideRecord);
    *entry = entries + 2 * slot;
    return 1;
}

// The entry after the returned one is the B-scan's trailer. As with the A-scan getter, the pointer
// does not outlive the list.
int32_t RawScan_GetRawScanGateValuesBody(RawScan* record, uint32_t bScan, MemoryBlock** entry)
{
    if (!hasInternal(record) || !entry)
        return fail(RawScan_NullArgument);
    if (!record->internal->gateData)
        return fail(RawScan_GateValuesNoGateData);
    MemoryBlock* entries = findBScan(record->internal->gateData, gateEntriesPerBScan, bScan);
    if (!entries)
        return fail(RawScan_IndexOutsideRecord);
    *entry = entries;
    return 1;
}

RawScanInternal* RawScan_ReturnRawScanInternal(const RawScan* record)
{
    return record ? record->internal : nullptr;
}

// Counts the trailer but not the node's leading data header: 3 A-scans give 7 entries.
uint32_t RawScan_ReturnRawScanBScanMemoryBlockListSize(uint32_t aScansPerBScan)
{
    return aScanEntriesPerBScan(aScansPerBScan);
}

uint32_t RawScan_ReturnRawScanAScanMemoryBlockListSize(void)
{
    return 2;
}

uint32_t RawScan_ReturnRawScanGateValuesMemoryBlockListSize(void)
{
    return gateEntriesPerBScan;
}

uint32_t RawScan_ReturnBytesPerSample(uint32_t eightBitSamples)
{
    return sampleBytesOf(eightBitSamples);
}

// Gives 1 only if the word carries both the marker and the expected index. looksLikeHeader may be
// null; otherwise it reports whether the upper 24 bits match, which tells a header with the wrong
// index from a word that is no header.
int32_t RawScan_CheckAScanHeader(uint32_t word, uint32_t index, int32_t* looksLikeHeader)
{
    return checkHeader(RAWSCAN_ASCAN_HEADER, word, index, looksLikeHeader);
}

int32_t RawScan_CheckCScanHeader(uint32_t word, uint32_t index, int32_t* looksLikeHeader)
{
    return checkHeader(RAWSCAN_GATE_HEADER, word, index, looksLikeHeader);
}

// Works from the record's counts and settings alone, so the A-scan list need not exist yet. The
// descriptions follow the order of the list's entries without the leading data header. The caller
// owns the array and returns it through RawScan_FreeRawDescriptions.
int32_t RawScan_CreateRawScanBScanDescriptions(const RawScan* record, BlockDescription** descriptions, uint32_t* count)
{
    if (!hasInternal(record) || !descriptions || !count)
        return fail(RawScan_NullArgument);
    const uint32_t n = record->aScansPerBScan;
    if (n > RAWSCAN_MAX_SLOTS)
        return fail(RawScan_IndexOutsideRecord);
    const RawScanInternal& internal = *record->internal;
    const uint64_t total = static_cast<uint64_t>(aScanEntriesPerBScan(n)) * record->aScanBScanCount;
    // Guards the 32-bit allocation size, and with it the cast of total to the 32-bit count at the
    // end.
    if (total * sizeof(BlockDescription) > UINT32_MAX)
        return fail(RawScan_OutOfMemory);
    auto* out
        = static_cast<BlockDescription*>(MemoryFactory_Alloc(static_cast<uint32_t>(total * sizeof(BlockDescription))));
    if (!out)
        return fail(RawScan_OutOfMemory);
    const uint32_t bytesPerSample = RawScan_ReturnBytesPerSample(record->eightBitSamples);
    // The body flag is set for a crcFlag of exactly 1, while any nonzero value adds 4 bytes to the
    // trailer. The default 7 trailer words make 28 bytes, or 32 with the CRC.
    const uint32_t bodyFlags = internal.crcFlag == 1 ? RAWSCAN_BLOCK_HAS_CRC : 0;
    const uint32_t trailerBytes = (internal.crcFlag ? 4 : 0) + 4 * internal.trailerWords;
    // Every B-scan is laid out alike: the first one's descriptions are
    // made, and copied for the others.
    const uint32_t m = record->aScanBScanCount;
    if (m > 0) {
        BlockDescription* next = out;
        for (uint32_t j = 0; j < n; ++j) {
            *next++ = { 4, 0, 0 };
            *next++ = { bytesPerSample * record->samplesPerSlot[j], bodyFlags, 0 };
        }
        *next = { trailerBytes, 0, 0 };
        const uint32_t per = aScanEntriesPerBScan(n);
        for (uint32_t b = 1; b < m; ++b)
            std::memcpy(out + static_cast<uint64_t>(per) * b, out, per * sizeof(BlockDescription));
    }
    *descriptions = out;
    *count = static_cast<uint32_t>(total);
    return 1;
}

// Divides a block of gateBlockSize bytes: the body gets what the trailer and CRC leave over. With
// 1024 bytes, 7 trailer words and a CRC, that is 1024 - 28 - 4 = 992.
int32_t RawScan_CreateRawGateValueDescriptions(const RawScan* record, BlockDescription** descriptions, uint32_t* count)
{
    if (!hasInternal(record) || !descriptions || !count)
        return fail(RawScan_NullArgument);
    const RawScanInternal& internal = *record->internal;
    const uint64_t trailerBytes = 4ull * internal.trailerWords;
    const uint64_t overhead = trailerBytes + (internal.crcFlag ? 4 : 0);
    // The subtraction below is unsigned, so for a block smaller than its overhead it would wrap
    // round and describe a huge body.
    if (overhead > internal.gateBlockSize)
        return fail(RawScan_BlockOverrun);
    // Without trailer words a B-scan has a single description, so callers must not assume two for
    // each.
    const uint32_t perBScan = internal.trailerWords ? 2 : 1;
    const uint64_t total = static_cast<uint64_t>(perBScan) * record->bScanCount;
    if (total * sizeof(BlockDescription) > UINT32_MAX)
        return fail(RawScan_OutOfMemory);
    auto* out
        = static_cast<BlockDescription*>(MemoryFactory_Alloc(static_cast<uint32_t>(total * sizeof(BlockDescription))));
    if (!out)
        return fail(RawScan_OutOfMemory);
    BlockDescription* next = out;
    for (uint32_t b = 0; b < record->bScanCount; ++b) {
        *next++ = { static_cast<uint32_t>(internal.gateBlockSize - overhead),
            internal.crcFlag == 1 ? RAWSCAN_BLOCK_HAS_CRC : 0, 0 };
        if (internal.trailerWords)
            *next++ = { static_cast<uint32_t>(trailerBytes), 0, 0 };
    }
    *descriptions = out;
    *count = static_cast<uint32_t>(total);
    return 1;
}

int32_t RawScan_FreeRawDescriptions(BlockDescription* descriptions)
{
    MemoryFactory_Free(descriptions);
    return 1;
}

// Converts in place and keeps no note of having done so. After a failure, the bodies already
// passed stay converted.
int32_t RawScan_ConvertRawScanFromSignMagToTwosComp(RawScan* record)
{
    return walkAScanData(record, [record](MemoryBlock* entries) {
        for (uint32_t j = 0; j < record->aScansPerBScan; ++j) {
            MemoryBlock& body = entries[2 * j + 1];
            if (!body.pointer)
                continue; // handed out by pointer extraction
            // The sample count comes from the record and the size from the block, so the two can
            // disagree. Samples are handled as 16-bit values, hence 2 bytes each.
            if (!fits(body, 0, 2ull * record->samplesPerSlot[j]))
                return static_cast<int32_t>(RawScan_BlockOverrun);
            SDKUtilities_SignAndMagToTwosComp(static_cast<int16_t*>(body.pointer), record->samplesPerSlot[j]);
        }
        return 0;
    });
}

int32_t RawScan_FillRawScanWithTestAScanData(RawScan* record)
{
    return walkAScanData(record, [record](MemoryBlock* entries) {
        const uint32_t n = record->aScansPerBScan;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t slot = record->internal->slotOfAScan[i];
            // The B-scan has just n header and body pairs; slot n would already land on the
            // trailer.
            if (slot >= n)
                return static_cast<int32_t>(RawScan_IndexOutsideRecord);
            MemoryBlock& header = entries[2 * slot];
            MemoryBlock& body = entries[2 * slot + 1];
            const uint32_t samples = record->samplesPerSlot[slot];
            if (!fits(header, 0, 4) || !fits(body, 0, 2ull * samples))
                return static_cast<int32_t>(RawScan_BlockOverrun);
            const uint32_t word = RAWSCAN_ASCAN_HEADER + slot;
            std::memcpy(header.pointer, &word, 4);
            auto* out = static_cast<int16_t*>(body.pointer);
            for (uint32_t k = 0; k < samples; ++k) {
                // A sawtooth of period 50 plus noise of 0 to 199, six times as steep for samples
                // 101 to 149. Sample 20 gives 100 plus noise, sample 120 gives 600 plus noise, and
                // the largest possible value, 49 * 30 + 199 = 1669, fits in 16 bits.
                const int32_t a = (k > 100 && k < 150) ? 30 : 5;
                out[k] = static_cast<int16_t>(static_cast<int32_t>(k % 50) * a + std::rand() % 200);
            }
        }
        return 0;
    });
}

int32_t RawScan_FillRawScanWithTestCScanData(RawScan* record)
{
    if (!hasInternal(record))
        return fail(RawScan_NullArgument);
    const RawScanInternal& internal = *record->internal;
    const uint32_t n = record->aScansPerBScan;
    if (!internal.gateData)
        return fail(RawScan_GateValuesNoGateData);
    if (n > RAWSCAN_MAX_SLOTS)
        return fail(RawScan_IndexOutsideRecord);
    for (uint32_t b = 0; b < record->aScanBScanCount; ++b) {
        MemoryBlock* entries = findBScan(internal.gateData, gateEntriesPerBScan, b);
        if (!entries)
            return fail(RawScan_IndexOutsideRecord);
        MemoryBlock& body = entries[0];
        MemoryBlock& trailer = entries[1];
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t slot = internal.slotOfAScan[i];
            if (slot >= RAWSCAN_MAX_SLOTS)
                return fail(RawScan_IndexOutsideRecord);
            const uint64_t offset = internal.gateOffsetPerSlot[slot];
            const uint32_t words = record->gateWordsPerSlot[slot];
            if (!fits(body, offset, 4ull * words))
                return fail(RawScan_BlockOverrun);
            for (uint32_t w = 0; w < words; ++w) {
                // Bits 29 and 28 are the ones the selection code tests for a valid amplitude and
                // time of flight. The 1200 to 1499 lies in the low 15 bits, so it reads back as a
                // time of flight, with an amplitude of 0.
                const uint32_t word = (1u << 29) | (1u << 28) | static_cast<uint32_t>(1200 + std::rand() % 300);
                std::memcpy(static_cast<unsigned char*>(body.pointer) + offset + 4ull * w, &word, 4);
            }
        }
        if (!fits(trailer, 0, 4ull * internal.trailerWords))
            return fail(RawScan_BlockOverrun);
        for (uint32_t w = 0; w < internal.trailerWords; ++w) {
            uint32_t value = trailerCounter.load();
            // A failed exchange reloads value, so the loop retries from the current count. On
            // success value still holds the number before the step, and that is the one written;
            // 4999 is followed by 0.
            while (!trailerCounter.compare_exchange_weak(value, (value + 1) % 5000)) { }
            std::memcpy(static_cast<unsigned char*>(trailer.pointer) + 4ull * w, &value, 4);
        }
    }
    return 1;
}

} // extern "C"
