#pragma once

// Taking A-scans, B-scans, C-scan grids, gate words and encoder words out of
// a raw scan record. Indices: a B-scan index counts the record's B-scans from
// 0; an A-scan index is logical, turned into a slot through slotOfAScan.
// Every index and count taken from the record is checked against the record
// and its blocks: a bad one fails with its code, never reads outside.
//
// The functions take no lock: only the record's owner may call them.

#include <stdint.h>

#include "RawScan.h"

#ifdef __cplusplus
extern "C" {
#endif

// The C-scan output record. rows is the caller's table of row pointers, one
// per A-scan, each an array with one value per B-scan.
typedef struct CScanGrid {
    uint32_t aScans; // written: A-scans per B-scan of the record
    uint32_t bScans; // written: B-scans of the record
    int32_t** rows;
    uint32_t scale; // written: 1, or 32768 when the values carry 15 fraction bits
} CScanGrid;

// C-scan program tokens: 258 + 2g pushes gate g's time of flight, 259 + 2g its
// amplitude; operators pop t then m and push m op t.
#define RAWSCAN_TOKEN_ADD 0
#define RAWSCAN_TOKEN_SUBTRACT 1
#define RAWSCAN_TOKEN_DIVIDE 2
#define RAWSCAN_TOKEN_MULTIPLY 3
#define RAWSCAN_TOKEN_END (-1)
#define RAWSCAN_TOKEN_TIME_OF_FLIGHT(g) (258 + 2 * (g))
#define RAWSCAN_TOKEN_AMPLITUDE(g) (259 + 2 * (g))
#define RAWSCAN_MAX_PROGRAM_TOKENS 256

ZENT_RAWSCAN_API int32_t RawScan_ExtractAScan(
    uint32_t bScan, uint32_t aScan, RawScan* record, int16_t* samples, uint32_t maxSamples);
// Hands the A-scan's body block itself to the caller (freed later with
// DC_FreeAScan) and clears its list entry.
ZENT_RAWSCAN_API int32_t RawScan_ExtractAScanPtr(
    uint32_t bScan, uint32_t aScan, RawScan* record, int16_t** samples, int32_t* count);
ZENT_RAWSCAN_API int32_t RawScan_ExtractBScan(
    uint32_t bScan, RawScan* record, int16_t** rows, uint32_t rowCount, uint32_t samplesPerRow);
ZENT_RAWSCAN_API int32_t RawScan_ExtractBScanPtrs(
    uint32_t bScan, RawScan* record, int16_t** rows, uint32_t rowCount, int32_t* sampleCounts);
ZENT_RAWSCAN_API int32_t RawScan_ExtractCScan(const int32_t* program, uint32_t firstBScan, uint32_t numberOfBScans,
    RawScan* record, CScanGrid* grid, uint32_t maxAScans, uint32_t maxBScans);
ZENT_RAWSCAN_API int32_t RawScan_ExtractGateValues(
    uint32_t bScan, uint32_t aScan, RawScan* record, uint32_t* words, uint32_t count);
// What RawScan_ExtractGateValues does for A-scans firstAScan to firstAScan +
// aScanCount - 1 of a B-scan, into words + wordsPerAScan x i for the i-th of
// them, with the B-scan looked up once: each A-scan that cannot be read
// records its code as that call would (its words untouched) and the others
// are read. 1 when every A-scan was read, else 0; a record or B-scan without
// gate words fails even for no A-scans, recording its code once.
ZENT_RAWSCAN_API int32_t RawScan_ExtractGateValuesOfAScans(uint32_t bScan, uint32_t firstAScan, uint32_t aScanCount,
    RawScan* record, uint32_t* words, uint32_t wordsPerAScan);
ZENT_RAWSCAN_API int32_t RawScan_ExtractEncoderValue(uint32_t bScan, uint32_t encoder, RawScan* record, int32_t* value);
ZENT_RAWSCAN_API int32_t RawScan_ExtractEncoderValues(uint32_t bScan, RawScan* record, int32_t* values, uint32_t count);
ZENT_RAWSCAN_API int32_t RawScan_ExtractEncoderValuesProtected(
    uint32_t bScan, RawScan* record, int32_t* values, uint32_t count);

// Readers of the snapshot path: words of the first set of each A-scan's
// slot, 0 where an A-scan or word does not exist.
ZENT_RAWSCAN_API int32_t RawScan_ExtractFullBScanGateValuesSequenced(
    uint32_t bScan, RawScan* record, uint32_t* words, uint32_t aScanCount, uint32_t wordsPerAScan);
ZENT_RAWSCAN_API int32_t RawScan_ExtractOneStepGateValuesSequenced(
    uint32_t bScan, uint32_t aScan, RawScan* record, uint32_t* words, uint32_t count);
// Pair k is word k in the low half and word k + 1 in the high half.
ZENT_RAWSCAN_API int32_t RawScan_ExtractOneStepLargeGateValuesSequenced(
    uint32_t bScan, uint32_t aScan, RawScan* record, uint64_t* pairs, uint32_t count);

#ifdef __cplusplus
}
#endif
