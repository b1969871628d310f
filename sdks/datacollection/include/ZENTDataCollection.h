#pragma once

// ZENTDataCollection: moves scan data from the acquisition boards into raw
// scan records.
//
// The board driver starts it with a DCConfiguration (numbers, and callbacks
// into the driver for the card lock and the layout of the board's memory).
// With a board present, one collection thread per card waits on the named
// semaphore "DC_PlxSemaphore<card>", which the driver releases when the
// board signals, and downloads each full bank by DMA, checking the CRC word
// of every block, into the card's collect record. The main program takes
// that record over with DC_GetRawScan (which also downloads in the
// foreground whatever the board holds) and gives the blocks back with
// DC_FreeRawScanData.
//
// Every function returns 1 on success and 0 on failure unless said
// otherwise; a failure records its code (component 3, see
// ZENTDataCollectionCodes.h) with the error service, where DC_GetLastError
// reads it. A card index not below the card count fails with
// DC_InvalidCardIndex.
//
// Threads and locks: the card lock is the driver's (lock and unlock of the
// configuration) and must be recursive; the library takes it around every
// use of a card's records, status register, statistics and rates, and the
// collection thread holds it while it services the card, so the bad-scan
// hook runs with it held. DC_SetThreadState (and the initialise and
// uninitialise functions) must not be called with the card lock held.
//
// Design note: DCConfiguration and the records hold pointers, so their
// sizes and offsets are this platform's, not the 32-bit driver's.

#include <stdint.h>

#include "RawScan.h"
#include "ZENTDataCollectionCodes.h"
#include "ZENTDataCollectionExport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DC_MAX_CARDS 8

typedef void (*DCSettingsChangedFunction)(int32_t card);

// What the board driver hands over; copied into every card's state.
// Callbacks return 1 on success and 0 on failure (recording a code with the
// error service) unless said otherwise. All are required except
// beforeSnapshotDownload.
typedef struct DCConfiguration {
    int32_t cardCount;
    int32_t statusRegisterOffset; // of the sampling status register in the board's window
    int32_t halCardType; // first argument of every ZENT_HAL_ call
    int32_t snapshotGateValues; // gate values per A-scan the snapshot reader copies (at most 8)
    int32_t reserved; // not read
    int32_t trailerWordsPerBScan; // encoder words per B-scan
    int32_t crcEnabled; // non-zero: downloaded blocks are checked against their CRC words
    int32_t boardPresent; // non-zero: a collection thread per card and real board access
    int32_t simulatedHeaders; // non-zero: header words are made up and CRC mismatches ignored
    void (*lock)(int32_t card);
    void (*unlock)(int32_t card);
    int32_t (*getBankBScanCount)(int32_t card, int32_t* count);
    int32_t (*beforeSnapshotDownload)(int32_t card); // may be null
    int32_t (*getGateDataAddress)(int32_t card, int32_t* address);
    int32_t (*getAScanDataAddress)(int32_t card, int32_t* address);
    int32_t (*registerSettingsChanged)(int32_t card, DCSettingsChangedFunction notification);
    void (*recover)(int32_t card); // after repeated download failures and after a poll time-out
    void (*onDataFull)(int32_t card);
    int32_t (*getEightBitSamples)(int32_t card, int32_t* flag);
    int32_t (*prepareDownload)(int32_t card, int32_t* unused);
    // Writes the record's description fields and counts for the current
    // settings; downloading is 1 before a bank download, 0 for the snapshot banks.
    int32_t (*fillRecord)(int32_t card, RawScan* record, int32_t downloading);
    // The following answer a value, not a success flag.
    int32_t (*getSetsPerSlot)(int32_t card, int32_t slot);
    int32_t (*getSamplesPerSlot)(int32_t card, int32_t slot);
    int32_t (*getGateOffset)(int32_t card, int32_t slot); // of the slot's first gate word
    int32_t (*getGateBlockSize)(int32_t card);
    int32_t (*getAScanOffset)(int32_t card, int32_t slot); // of the slot's samples
    int32_t (*getAScanBlockSize)(int32_t card);
    int32_t (*isSignMagnitude)(int32_t card);
    int32_t (*getGateSelectionType)(int32_t card, int32_t slot, int32_t gate);
} DCConfiguration;

// Thread states.
#define DC_STATE_IDLE 0
#define DC_STATE_COLLECTING 1
#define DC_STATE_SNAPSHOT 2
#define DC_STATE_SHUT_DOWN 3
#define DC_STATE_STARTING 4

// Sampling status register bits.
#define DC_STATUS_SAMPLE_DATA_AVAILABLE 0x1u
#define DC_STATUS_SOME_DATA_SAMPLED 0x2u
#define DC_STATUS_NEW_TRIGGER 0x4u
#define DC_STATUS_DELAYED_TRIGGER 0x8u
#define DC_STATUS_DATA_FULL 0x10u

// Per-card state; its layout is private to the library.
typedef struct ThreadState ThreadState;
// The cards' states while the library is initialised, else null.
ZENT_DC_API extern ThreadState* pThreadStates;

// Statistics of the block downloads: sixteen counters.
#define DC_CRC_ASCANS 0
#define DC_CRC_RECOVERED 1
#define DC_CRC_PSEUDO_RECOVERED 2
#define DC_CRC_UNRECOVERED 3
#define DC_CRC_ASCAN_HEADERS_RIGHT 4
#define DC_CRC_ASCAN_HEADERS_PUT_RIGHT 5
#define DC_CRC_ASCAN_HEADERS_DESYNCHRONISED 6
#define DC_CRC_ASCAN_HEADERS_CORRUPT 7
#define DC_CRC_GATE_HEADERS_RIGHT 12
#define DC_CRC_GATE_HEADERS_PUT_RIGHT 13
#define DC_CRC_GATE_HEADERS_DESYNCHRONISED 14
#define DC_CRC_GATE_HEADERS_CORRUPT 15
typedef struct DCCRCStatistics {
    uint64_t counters[16];
} DCCRCStatistics;

// A bad A-scan body: where it lay and what became of it.
#define DC_BAD_SCAN_RECOVERED 1
#define DC_BAD_SCAN_PSEUDO_RECOVERED 2
#define DC_BAD_SCAN_UNRECOVERED 3
typedef struct BadScanEvent {
    uint32_t bScan; // within the bank
    uint32_t slot;
    uint32_t startOffset; // of the body in the bank's A-scan data on the board
    uint32_t endOffset; // start plus the body's size
    uint32_t kind;
} BadScanEvent;

// Runs on the collection thread with the card lock held; cScanEvent is
// always null.
typedef void (*DCBadScanHook)(const BadScanEvent* aScanEvent, const void* cScanEvent, void* userValue);

// Set-up and threads.
ZENT_DC_API int32_t DC_Initialise(const DCConfiguration* configuration);
ZENT_DC_API int32_t DC_CollectInitialise(const DCConfiguration* configuration);
ZENT_DC_API int32_t DC_SetThreadState(int32_t card, int32_t state);
ZENT_DC_API int32_t DC_CollectUninitialise(void);
ZENT_DC_API int32_t DC_Uninitialise(void);

// Collected records.
ZENT_DC_API int32_t DC_CollectReset(int32_t card);
ZENT_DC_API int32_t DC_GetRawScan(int32_t card, RawScan* record);
// 1 when the collect record holds B-scans, else 0 (not a success flag).
ZENT_DC_API int32_t DC_HaveCollectedBScansInCurrentBank(int32_t card);
// mode 0: both lists (those the record has), 1: the A-scan list, 2: the gate list.
ZENT_DC_API int32_t DC_FreeRawScanData(RawScan* record, int32_t mode);

// Pools.
ZENT_DC_API int32_t DC_AllocCardMemoryPools(int32_t card, int32_t perSlot);
ZENT_DC_API int32_t DC_FreeAScan(int32_t card, void* block);
ZENT_DC_API int32_t DC_FreeRawScanPools(int32_t card);
ZENT_DC_API int32_t DC_PurgeRawScanPools(int32_t card);

// Rates and statistics.
ZENT_DC_API int32_t DC_SetDoTimeAScanDMAs(int32_t card, int32_t on);
ZENT_DC_API int32_t DC_GetAScanDMARate(int32_t card, int32_t* kilobytesPerSecond);
ZENT_DC_API int32_t DC_GetBScansPerSecond(int32_t card, int32_t* bScansPerSecond);
ZENT_DC_API int32_t DC_GetCRCStatistics(int32_t card, DCCRCStatistics* statistics);
ZENT_DC_API int32_t DC_ResetCRCStatistics(int32_t card);
ZENT_DC_API int32_t DC_SetCRCBadScanHook(int32_t card, DCBadScanHook hook, void* userValue);

// Sampling status register.
ZENT_DC_API int32_t DC_GetDataSamplingStatus(int32_t card, uint32_t* status);
ZENT_DC_API int32_t DC_SetDataSamplingStatus(int32_t card, uint32_t status);
ZENT_DC_API int32_t DC_IndicateSampleDataDownloaded(int32_t card);
ZENT_DC_API int32_t DC_ClearDataSamplingStatusFlags(int32_t card);
ZENT_DC_API int32_t DC_GetNewTriggerOccured(int32_t card, int32_t* flag);
ZENT_DC_API int32_t DC_GetDelayedTriggerOccured(int32_t card, int32_t* flag);
ZENT_DC_API int32_t DC_GetDataFullError(int32_t card, int32_t* flag);
ZENT_DC_API int32_t DC_GetIsSampleDataAvailable(int32_t card, int32_t* flag);
ZENT_DC_API int32_t DC_GetIsSomeDataSampled(int32_t card, int32_t* flag);
ZENT_DC_API int32_t DC_SetRequestEarlySampleData(int32_t card);
ZENT_DC_API int32_t DC_GetSamplingStatus(int32_t card, int32_t* available, int32_t* someSampled, int32_t* newTrigger,
    int32_t* delayedTrigger, int32_t* dataFull);
ZENT_DC_API int32_t DC_WaitForBankSwap(int32_t card);

// Error service pass-through.
ZENT_DC_API const char* DC_GetCodeString(int32_t code);
ZENT_DC_API int32_t DC_GetLastError(void);
ZENT_DC_API int32_t DC_ReturnNumberOfErrorLogLines(void);
ZENT_DC_API int32_t DC_GetErrorLogLine(int32_t index, char* buffer, int32_t bufferSize);
ZENT_DC_API void DC_ClearErrorLog(void);
ZENT_DC_API void DC_GetLogLevel(int32_t* consoleLevel, int32_t* errorLogLevel, int32_t* debuggerLevel);
ZENT_DC_API void DC_SetLogLevel(int32_t consoleLevel, int32_t errorLogLevel, int32_t debuggerLevel);

#ifdef __cplusplus
}
#endif
