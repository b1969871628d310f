#pragma once

// The raw scan record: what one or more banks of the acquisition board held,
// for each B-scan one A-scan per slot, the gate words of every slot and a
// trailer of encoder words. The record itself belongs to its caller; the scan
// data hang off its internal block in pool blocks listed in chains of
// memory-block nodes.
//
// Design note on the layout. The record is shared only between libraries of
// this system (the board driver stand-in, data collection and this library),
// so it keeps the field order of the board driver's record with native
// widths: 32-bit numbers stay 32-bit, but the internal pointer, the list
// pointers of RawScanInternal and the entries of MemoryBlock and
// MemoryBlockNode are pointer-wide, so byte offsets and total sizes differ
// from the 32-bit driver's. Nothing may rely on them: pools are sized with
// sizeof. MemoryBlock also notes its block's size in what would otherwise
// be padding, so that every read checks that it stays inside its block.
//
// Functions return 1 on success and 0 on failure unless said otherwise; a
// failure records its code with the error service (component 9, see
// RawScanCodes.h). A record has no lock: its owner serialises its use.

#include <stdint.h>

#include "RawScanCodes.h"
#include "ZENTRawScanExport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RAWSCAN_MAX_SLOTS 128
#define RAWSCAN_GATES_PER_SLOT 8
#define RAWSCAN_SELECTION_SLOTS 32
#define RAWSCAN_MAX_BSCANS 100000
#define RAWSCAN_ASCAN_HEADER 0x41534E00u
#define RAWSCAN_GATE_HEADER 0x43534E00u
#define RAWSCAN_NO_TRIGGER_GATE 15

// One gate of one slot; gate 0 is the interface gate.
typedef struct GateDescription {
    int32_t selectionType; // which B-scan gives the snapshot value (0 to 5)
    int32_t enabled; // 1: the gate writes a word into each set of the slot's gate data
    int32_t peakMode; // 0: earliest time of flight wins, else largest amplitude
    int32_t ownValidity; // non-zero: the gate's own valid bits count, else its trigger chain's
    int32_t triggerGate; // gate that triggers this one, 15 for none
} GateDescription;

// One block of a list: a pool block, or a header word inside a shared array.
typedef struct MemoryBlock {
    void* pointer;
    int32_t owned; // non-zero: freeing the list frees the block
    uint32_t size; // bytes the block holds
} MemoryBlock;

// A piece of a list, holding whole B-scans.
typedef struct MemoryBlockNode {
    MemoryBlock* entries;
    uint32_t entryCount;
    struct MemoryBlockNode* next;
} MemoryBlockNode;

typedef struct RawScanInternal {
    uint16_t slotOfAScan[RAWSCAN_MAX_SLOTS]; // slot holding the A-scan of each logical index
    int32_t selectionHalfWindow; // half width of the spike window
    float selectionSpikeFactor;
    uint32_t setsPerSlot[RAWSCAN_SELECTION_SLOTS]; // gate word sets per slot (interleaved phases)
    uint32_t reservedWords[RAWSCAN_MAX_SLOTS]; // copied, not read
    uint32_t reservedWord; // copied, not read
    uint32_t gateOffsetPerSlot[RAWSCAN_MAX_SLOTS]; // byte offset of the slot's first gate word in a gate body
    uint32_t reservedSlotWords[RAWSCAN_SELECTION_SLOTS]; // copied, not read
    uint32_t gateBlockSize; // bytes per B-scan of the board's gate data: body, CRC word and trailer
    uint32_t crcFlag; // 1: bodies are followed by CRC words; non-zero: the A-scan trailer has one
    MemoryBlockNode* aScanData; // A-scan list, or null
    MemoryBlockNode* gateData; // gate list, or null
    uint32_t trailerWords; // encoder words per B-scan
    uint32_t encoderWrap; // non-zero: the last encoder word reads as the first
    uint32_t skipSnapshotOutput;
} RawScanInternal;

typedef struct RawScan {
    uint32_t cardIndex; // card whose lock guards the record's memory
    uint32_t sequencedData; // non-zero: data of a sequenced board
    uint32_t samplesPerSlot[RAWSCAN_MAX_SLOTS];
    uint32_t reservedWord; // copied, not read
    uint32_t aScansPerBScan; // N
    uint32_t bScanCount; // B: B-scans with gate data
    uint32_t aScanBScanCount; // M: B-scans with A-scan data
    uint32_t storageMode; // 0: no C-scan data; 3: an A-scan B-scan index out of range reads B-scan 0
    uint32_t eightBitSamples; // non-zero: 1 byte per sample, else 2
    GateDescription gates[RAWSCAN_MAX_SLOTS][RAWSCAN_GATES_PER_SLOT];
    uint32_t gateWordsPerSlot[RAWSCAN_MAX_SLOTS]; // gate words per set of each slot
    RawScanInternal* internal;
} RawScan;

// A block as it lies on the board.
typedef struct BlockDescription {
    uint32_t size; // bytes
    uint32_t flags; // bit 0: a CRC word follows the block on the board
    uint32_t offset; // byte offset on the board, filled in by the reader
} BlockDescription;

#define RAWSCAN_BLOCK_HAS_CRC 1u

ZENT_RAWSCAN_API int32_t RawScan_InitialiseRawScan(RawScan* record);
ZENT_RAWSCAN_API int32_t RawScan_UninitialiseRawScan(RawScan* record);
ZENT_RAWSCAN_API int32_t RawScan_ClearRawScan(RawScan* record);
ZENT_RAWSCAN_API int32_t RawScan_CopyRawScan(RawScan* destination, const RawScan* source);
ZENT_RAWSCAN_API int32_t RawScan_MoveRawScanDataToRawScan(RawScan* destination, RawScan* source);
ZENT_RAWSCAN_API int32_t RawScan_ValidateRawScan(const RawScan* record);

ZENT_RAWSCAN_API int32_t RawScan_AllocRawScanDataAMemoryBlockNode(RawScan* record);
ZENT_RAWSCAN_API int32_t RawScan_AllocRawScanDataBMemoryBlockNode(RawScan* record);
ZENT_RAWSCAN_API int32_t RawScan_FreeRawScanDataAMemoryBlockNode(RawScan* record);
ZENT_RAWSCAN_API int32_t RawScan_FreeRawScanDataBMemoryBlockNode(RawScan* record);
ZENT_RAWSCAN_API int32_t RawScan_GetMemoryBlockList(MemoryBlockNode* node, MemoryBlock** entries);
ZENT_RAWSCAN_API int32_t RawScan_GetRawScanAScanHeader(
    RawScan* record, uint32_t slot, uint32_t bScan, MemoryBlock** entry);
ZENT_RAWSCAN_API int32_t RawScan_GetRawScanGateValuesBody(RawScan* record, uint32_t bScan, MemoryBlock** entry);
// The internal pointer (not a success flag).
ZENT_RAWSCAN_API RawScanInternal* RawScan_ReturnRawScanInternal(const RawScan* record);
// Entries per B-scan of the A-scan list for n slots (2n + 1), per A-scan (2)
// and per B-scan of the gate list (2); sizes, not success flags.
ZENT_RAWSCAN_API uint32_t RawScan_ReturnRawScanBScanMemoryBlockListSize(uint32_t aScansPerBScan);
ZENT_RAWSCAN_API uint32_t RawScan_ReturnRawScanAScanMemoryBlockListSize(void);
ZENT_RAWSCAN_API uint32_t RawScan_ReturnRawScanGateValuesMemoryBlockListSize(void);

ZENT_RAWSCAN_API int32_t RawScan_CreateRawScanBScanDescriptions(
    const RawScan* record, BlockDescription** descriptions, uint32_t* count);
ZENT_RAWSCAN_API int32_t RawScan_CreateRawGateValueDescriptions(
    const RawScan* record, BlockDescription** descriptions, uint32_t* count);
ZENT_RAWSCAN_API int32_t RawScan_FreeRawDescriptions(BlockDescription* descriptions);

ZENT_RAWSCAN_API int32_t RawScan_ConvertRawScanFromSignMagToTwosComp(RawScan* record);
ZENT_RAWSCAN_API int32_t RawScan_FillRawScanWithTestAScanData(RawScan* record);
ZENT_RAWSCAN_API int32_t RawScan_FillRawScanWithTestCScanData(RawScan* record);
// 1 for a non-zero flag, else 2 (a size, not a success flag).
ZENT_RAWSCAN_API uint32_t RawScan_ReturnBytesPerSample(uint32_t eightBitSamples);

// Whether word is the header of that A-scan slot or gate index; when
// looksLikeHeader is not null it receives whether word is a header of that
// kind at all (of another slot or index: desynchronisation).
ZENT_RAWSCAN_API int32_t RawScan_CheckAScanHeader(uint32_t word, uint32_t index, int32_t* looksLikeHeader);
ZENT_RAWSCAN_API int32_t RawScan_CheckCScanHeader(uint32_t word, uint32_t index, int32_t* looksLikeHeader);

#ifdef __cplusplus
}
#endif
