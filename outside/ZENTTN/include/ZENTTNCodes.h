#pragma once

// Error codes of the board driver library (component 1).

enum TNCode {
    TN_OK = 0x10000,
    TN_InvalidCardIndex = 0x10001,
    TN_InvalidParameter = 0x10002,
    TN_NullPointer = 0x10003,
    TN_DoesNotFitBoardMemory = 0x10004,
    TN_HardwareInitialiseFailed = 0x10005,
    TN_DataCollectionInitialiseFailed = 0x10006,
    TN_NotInitialised = 0x10007,
    TN_TCGLoadNotStarted = 0x10008,
};

// The driver registers their texts with the error service when it is loaded.
#define TN_COMPONENT 1
