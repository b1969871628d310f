#pragma once

// Error codes of the raw scan library (component 9) and their texts.

#include <stdint.h>

#include "ZENTRawScanExport.h"

#ifdef __cplusplus
extern "C" {
#endif

enum RawScanCode {
    RawScan_OK = 0x90000,
    RawScan_AScanInvalidBScanIndex = 0x95E00,
    RawScan_AScanInvalidAScanIndex = 0x95E01,
    RawScan_AScanFormatError = 0x95E02,
    RawScan_AScanDesynchronised = 0x95E03,
    RawScan_BScanInvalidBScanIndex = 0x95E04,
    RawScan_BScanFormatError = 0x95E05,
    RawScan_BScanDesynchronised = 0x95E06,
    RawScan_AScanNoData = 0x95E07,
    RawScan_BScanNoData = 0x95E08,
    RawScan_CScanInvalidBounds = 0x95F00,
    RawScan_CScanNoCScanData = 0x95F01,
    RawScan_CScanNoSuchGate = 0x95F02,
    RawScan_CScanInvalidProgram = 0x95F03,
    RawScan_CScanLowOnMemory = 0x95F04,
    RawScan_CScanNoGateData = 0x95F05,
    RawScan_CScanDesynchronised = 0x95F06,
    RawScan_CScanHeaderCorrupt = 0x95F07,
    RawScan_CScanSequenced = 0x95F08,
    RawScan_GateValuesInvalidBScanIndex = 0x96100,
    RawScan_GateValuesInvalidAScanIndex = 0x96101,
    RawScan_GateValuesNoGateData = 0x96102,
    RawScan_EncoderMissing = 0x96200,
    RawScan_EncoderInvalidBScanIndex = 0x96201,
    RawScan_EncoderInvalidIndex = 0x96202,
    RawScan_EncoderNoData = 0x96203,
    RawScan_OutOfMemory = 0x96204,
    RawScan_TooManyBScans = 0x96205,
    RawScan_Unknown = 0x96206,
    // Refusals of bad input that the codes above do not name.
    RawScan_PoolTableIndex = 0x96207,
    RawScan_BlockOverrun = 0x96208,
    RawScan_NullArgument = 0x96209,
    RawScan_IndexOutsideRecord = 0x9620A,
    RawScan_ListExists = 0x9620B
};

// The text of a code; "Unknown" for a code that is not one of the above.
ZENT_RAWSCAN_API const char* RawScan_GetCodeString(int32_t code);

#ifdef __cplusplus
}
#endif
