#pragma once

// Gate peak selection of the snapshot mode: for each gate of a slot, the
// amplitude and depth of the B-scan its selection type picks (the last one,
// or the largest or smallest so far, skipping spikes), read from the slot's
// interleaved sets of gate words. Slots 0 to 31 only.
//
// The selection mask is library-wide and guarded: any thread may call these,
// one at a time per record.

#include <stdint.h>

#include "RawScan.h"

#ifdef __cplusplus
extern "C" {
#endif

ZENT_RAWSCAN_API int32_t RawScan_Initialise(void);
ZENT_RAWSCAN_API int32_t RawScan_Uninitialise(void);
// 1 for selection types 1 to 4, else 0.
ZENT_RAWSCAN_API int32_t RawScan_ReturnIsSelectionGateDependent(int32_t selectionType);
// The B-scan chosen for the gate, or -1 (with a code recorded when the input
// is bad).
ZENT_RAWSCAN_API int32_t RawScan_ExtractSelectSpecificBScanIndex(RawScan* record, uint32_t slot, int32_t selectionType,
    uint32_t gate, const int16_t* amplitudes, const int16_t* depths);
// For each gate 0 to 7 of the slot: an enabled gate gets the value of its
// selected B-scan (kept when none is selected), a disabled one 0.
ZENT_RAWSCAN_API int32_t RawScan_ExtractGateDepthValues(
    RawScan* record, uint32_t slot, int16_t* amplitudes, int16_t* depths);
ZENT_RAWSCAN_API int32_t RawScan_ExtractGateAmplitudeValues(
    RawScan* record, uint32_t slot, int16_t* amplitudes, int16_t* depths);

#ifdef __cplusplus
}
#endif
