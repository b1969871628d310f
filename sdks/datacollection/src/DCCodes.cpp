// Code texts of the library and the error service pass-through.

#include "DCState.h"

namespace {

// Pairs a code with a string literal, so the pointers that DC_GetCodeString hands out last as long
// as the library is loaded and must not be freed.
struct CodeText {
    std::int32_t code;
    const char* text;
};

// Searched in this order; the last row answers every other code.
const CodeText kCodes[] = {
    { DC_OK, "DC_OK" },
    { DC_OutOfMemory, "DC_OutOfMemory" },
    { DC_NonFatalError, "DC_NonFatalError" },
    { DC_FatalError, "DC_FatalError" },
    { DC_ThreadHasShutdown, "DC_ThreadHasShutdown" },
    { DC_NoDataAvailable, "DC_NoDataAvailable " },
    { DC_AlreadyInitialised, "DC_Initialise_AlreadyInititialised" },
    { DC_FailedToCreatePLXInterrupt, "DC_Initialise_FailedToCreatePLXInterrupt" },
    { DC_InvalidState, "DC_SetThreadState_InvalidState" },
    { DC_MustNotBeCalledInsideTNLock, "DC_SetThreadState_MustNotBeCalledInsideTNLock" },
    { DC_TimeoutWaitingForThread, "DC_SetThreadState_TimeoutWaitingForThread" },
    { DC_ThreadFailedToAcknowledgeNewState, "DC_SetThreadState_ThreadFailedToAcknowledgeNewState" },
    { DC_ReleaseSemaphoreReturnedError, "DC_ThreadMain_ReleaseSemaphoreReturnedError\t" },
    { DC_TimeOutWaitingForBankSwap, "DC_BankSwapAndUpdate_TimeOutWaitingForBankSwap" },
    { DC_NoDataAvailableOrBuffered, "DC_GetRawScan_NoDataAvailableOrBuffered" },
    { DC_EarlyDataFullError, "DC_SetRequestEarlySampleData_DataFullError" },
    { DC_EarlyOneBankAlreadyFull, "DC_SetRequestEarlySampleData_OneBankAlreadyFull" },
    { DC_EarlyNoEarlySampleData, "DC_SetRequestEarlySampleData_NoEarlySampleData" },
    { DC_InternalDataFormatError, "DC_InternalDataFormatError" },
    { DC_AScanDesynchronisation, "DC_AScanDesynchronisation" },
    { DC_CScanDesynchronisation, "DC_CScanDesynchronisation" },
    { DC_BadBlockCRC, "DC_ReadRawScanBlocks_BadBlockCRC" },
    { DC_WaitMissingTrigger, "DC_WaitForBankSwap_MissingTrigger" },
    { DC_WaitDataFull, "DC_WaitForBankSwap_DataFull" },
    { DC_WaitTriggerBeforeProcessComplete, "DC_WaitForBankSwap_TriggerOccurredBeforeProcessComplete" },
    { DC_WaitSampleIncomplete, "DC_WaitForBankSwap_SampleIncomplete" },
    { DC_WaitTimeOut, "DC_WaitForBankSwap_TimeOut" },
    { DC_WaitQueryTimerFail, "DC_WaitForBankSwap_QueryTimerFail" },
    { DC_InvalidCardIndex, "DC_ReturnThreadStatePointer_InvalidCardIndex" },
    { DC_NotAllBlocksDMAOK, "DC_GetRawScan_NotAllBlocksDMAOK" },
    { DC_PerformDMATransferFail, "DC_GetSamples_PerformDMATransferFail" },
    { DC_InvalidNumberOfBScansInBank, "DC_GetRawScan_InvalidNumberOfBScansInBank" },
    { DC_MissingRawScan, "DC_FreeRawScanData_MissingRawScan" },
    { DC_FreeInvalidMode, "DC_FreeRawScanData_InvalidMode" },
    { DC_FreeMissingData, "DC_FreeRawScanData_MissingData" },
    { DC_NotInDoFullACaptureMode, "DC_NotInDoFullACaptureMode" },
    { DC_Unknown, "Unknown" },
};

} // namespace

extern "C" {

// DC_Initialise registers this function with the error service under component number 3. The text
// can differ from the enumerator's name: DC_BadBlockCRC (0x30607) gives
// "DC_ReadRawScanBlocks_BadBlockCRC".
const char* DC_GetCodeString(int32_t code)
{
    for (const CodeText& row : kCodes)
        if (row.code == code)
            return row.text;
    // Picks the row by position, so a new row belongs above DC_Unknown; placed after it, its text
    // would become the answer for unlisted codes. A code such as 0 ends here and gives "Unknown".
    return kCodes[std::size(kCodes) - 1].text;
}

// Callers ask here for the reason after a function has returned 0. The library's own retry
// decisions read the same service directly, for example in continuesAfterFailure.
int32_t DC_GetLastError(void)
{
    return ZENT_GetLastError();
}

int32_t DC_ReturnNumberOfErrorLogLines(void)
{
    return ZENT_ReturnNumberOfErrorLogLines();
}

// Index, buffer and size go through unchecked, so their limits are those the error service sets.
int32_t DC_GetErrorLogLine(int32_t index, char* buffer, int32_t bufferSize)
{
    return ZENT_GetErrorLogLine(index, buffer, bufferSize);
}

void DC_ClearErrorLog(void)
{
    ZENT_ClearErrorLog();
}

// The three pointers are handed on as they are, with no null check at this level.
void DC_GetLogLevel(int32_t* consoleLevel, int32_t* errorLogLevel, int32_t* debuggerLevel)
{
    ZENT_GetLogLevel(consoleLevel, errorLogLevel, debuggerLevel);
}

// All three levels have the same type, so the compiler would not notice a swap; keep the order
// console, error log, debugger.
void DC_SetLogLevel(int32_t consoleLevel, int32_t errorLogLevel, int32_t debuggerLevel)
{
    ZENT_SetLogLevel(consoleLevel, errorLogLevel, debuggerLevel);
}

} // extern "C"
