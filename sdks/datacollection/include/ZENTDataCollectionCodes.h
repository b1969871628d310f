/*
 * Numbers the outcomes that the library's functions record in the error service, where callers
 * read them back and DC_GetCodeString turns them into text. The functions themselves return 1 or
 * 0, so these values are not return codes.
 */
#pragma once

// Error codes of the data collection library (component 3).

#include <stdint.h>

enum DCCode {
    // Success is 0x30000 and not zero, so a recorded code has to be compared with DC_OK rather
    // than tested for being zero.
    DC_OK = 0x30000,
    DC_OutOfMemory = 0x30001,
    DC_NonFatalError = 0x30002,
    DC_FatalError = 0x30003,
    DC_ThreadHasShutdown = 0x30004,
    DC_NoDataAvailable = 0x30005,
    DC_AlreadyInitialised = 0x30101,
    DC_FailedToCreatePLXInterrupt = 0x30102,
    DC_InvalidState = 0x30201,
    DC_MustNotBeCalledInsideTNLock = 0x30202,
    DC_TimeoutWaitingForThread = 0x30203,
    DC_ThreadFailedToAcknowledgeNewState = 0x30204,
    DC_ReleaseSemaphoreReturnedError = 0x30301,
    DC_TimeOutWaitingForBankSwap = 0x30401,
    DC_NoDataAvailableOrBuffered = 0x30501,
    DC_EarlyDataFullError = 0x30601,
    DC_EarlyOneBankAlreadyFull = 0x30602,
    DC_EarlyNoEarlySampleData = 0x30603,
    DC_InternalDataFormatError = 0x30604,
    DC_AScanDesynchronisation = 0x30605,
    DC_CScanDesynchronisation = 0x30606,
    DC_BadBlockCRC = 0x30607,
    DC_WaitMissingTrigger = 0x30608,
    DC_WaitDataFull = 0x30609,
    DC_WaitTriggerBeforeProcessComplete = 0x3060A,
    DC_WaitSampleIncomplete = 0x3060B,
    DC_WaitTimeOut = 0x3060C,
    DC_WaitQueryTimerFail = 0x3060D,
    // Listed out of numeric order: 0x30614 stands between 0x3060D and 0x3060E, so check the whole
    // list before taking a new number.
    DC_InvalidCardIndex = 0x30614,
    DC_NotAllBlocksDMAOK = 0x3060E,
    DC_PerformDMATransferFail = 0x3060F,
    DC_InvalidNumberOfBScansInBank = 0x30610,
    DC_MissingRawScan = 0x30611,
    DC_FreeInvalidMode = 0x30612,
    DC_FreeMissingData = 0x30613,
    DC_NotInDoFullACaptureMode = 0x30615,
    DC_Unknown = 0x30616
};
