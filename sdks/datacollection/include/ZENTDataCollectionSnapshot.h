#pragma once

// Snapshot mode of the data collection library: per card two banks, one
// filled by the collection thread while callers read the other (the current
// bank); a swap exchanges them. Besides the raw B-scans each slot 0 to 31
// keeps an amplitude and a depth per gate and an A-scan, taken from the
// B-scan that the gate's selection picks, for the live display.
//
// Threads: swaps, flag changes and DC_GetAScanAndGateDataFromSnapshot take
// the card lock; the readers of the current bank record and of the counts do
// not, so a caller uses them between its own swaps.

#include <stdint.h>

#include "RawScan.h"
#include "ZENTDataCollectionExport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DC_SNAPSHOT_SLOTS 32
#define DC_SNAPSHOT_SAMPLES 65536

typedef struct DCConfiguration DCConfiguration;

ZENT_DC_API int32_t DC_SnapshotInitialise(const DCConfiguration* configuration);
ZENT_DC_API int32_t DC_SnapshotUninitialise(void);
// count (may be null) receives the B-scans the board reported since the
// previous swap.
ZENT_DC_API int32_t DC_SwapSnapshotDataBank(int32_t card, int32_t* count);
ZENT_DC_API int32_t DC_SetFullAScanCapture(int32_t card, int32_t on);
ZENT_DC_API int32_t DC_SetClearAScanOnUpdate(int32_t card, int32_t on);
ZENT_DC_API int32_t DC_SetAScanSelectionGate(int32_t card, int32_t slot, int32_t gate);
ZENT_DC_API int32_t DC_GetAScanAndGateDataFromSnapshot(
    int32_t card, int32_t slot, int16_t* samples, int32_t count, int16_t* amplitudes, int16_t* depths);
// The current bank record's B-scans (a count, not a success flag).
ZENT_DC_API int32_t DC_ReturnNumberOfBScansInSnapshot(int32_t card);
// samplesPerSlot of the current bank record (a count; 0 on failure).
ZENT_DC_API int32_t DC_ReturnNumberOfAScanSamples(int32_t card, int32_t slot);
ZENT_DC_API int32_t DC_GetFullAScanDataFromSnapshot(
    int32_t card, uint32_t bScan, uint32_t aScan, int16_t* samples, uint32_t length);
ZENT_DC_API int32_t DC_GetFullBScanGateDataFromSnapshot(
    int32_t card, uint32_t bScan, uint32_t* words, uint32_t aScanCount, uint32_t wordsPerAScan);
ZENT_DC_API int32_t DC_GetOneStepGateDataFromSnapshot(
    int32_t card, uint32_t bScan, uint32_t aScan, uint32_t* words, uint32_t count);
ZENT_DC_API int32_t DC_GetOneStepLargeGateDataFromSnapshot(
    int32_t card, uint32_t bScan, uint32_t aScan, uint64_t* pairs, uint32_t count);
ZENT_DC_API int32_t DC_GetOneStepLargeUnPackedGateDataFromSnapshot(
    int32_t card, uint32_t bScan, uint32_t aScan, uint64_t* pairs, uint32_t count);
ZENT_DC_API int32_t DC_GetEncoderDataFromSnapshot(int32_t card, uint32_t bScan, int32_t* values, uint32_t count);
ZENT_DC_API int32_t DC_ExtractSnapshotOutput(int32_t card, RawScan* record, int32_t slot, int32_t selectionGate,
    int16_t* samples, int32_t count, int16_t* amplitudes, int16_t* depths);
// Reads one A-scan of the bank waiting on the board, without a swap.
ZENT_DC_API int32_t DC_GetAScanNoBankSwap(int32_t card, int16_t* samples, int32_t count, int32_t slot, int32_t bScan);

#ifdef __cplusplus
}
#endif
