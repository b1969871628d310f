#pragma once

// ZENTCommonHAL: the hardware abstraction over the PCI bridge SDK.
//
// It finds the acquisition boards of one card type (PCI vendor and device ID
// plus the card-type word at 0x44 of the board's serial EEPROM), opens them,
// and offers word access to the board's memory window (BAR 2), DMA through
// the SDK's common buffer and byte copies from the board. Behind it stand
// four back-ends, one per SDK generation (4.0, 4.4, 5.1, 5.22), each loading
// its SDK library at run time by absolute path from the program folder (the
// folder of the running executable) or from the one folder that
// WINVQ_PCI_SDK_DIR names instead; never through a search path.
//
// Every operation returns 1 on success and 0 on failure, and records a
// failure with the error service as component 5 (ZENT_GetLastError gives it).
//
// Threads: the library has no lock. The board driver initialises and
// registers from one thread; the data operations of one card are serialised
// by the caller's card lock.
//
// Design note: the records below hold pointers, so their sizes and offsets
// are those of this platform (the description is 56 bytes here), not fixed.

#include <stdint.h>

#define ZENT_HAL_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

#define ZENT_HAL_MAX_HALS 8
#define ZENT_HAL_MAX_BOARDS_PER_HAL 8
#define ZENT_HAL_ANY_CARD_TYPE (-1)

// One board found by a back-end's search. The record belongs to the
// back-end and stays valid for the life of the process.
typedef struct ZENTHALBoard {
    uint8_t bus;
    uint8_t slot;
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t reserved;
    uint32_t ordinal; // among the boards of this card type the search found
    uint32_t stateIndex; // the back-end's slot for the opened board (0 to 15)
    int32_t cardType; // as read from the board
    uint32_t registered;
} ZENTHALBoard;

typedef struct ZENTHAL ZENTHAL;
typedef int32_t (*ZENTHALBindFunction)(ZENTHAL* hal);

// Filled by a back-end's probe.
typedef struct ZENTHALDescription {
    char name[32]; // "plxapi v4.0", "plxapi v4.4", "plxapi v5.1", "plxapi v5.22"
    uint32_t reserved0; // 0, not read
    uint32_t reserved1; // 1, not read
    uint32_t available;
    ZENTHALBindFunction bind;
} ZENTHALDescription;

// A back-end's operations, in this order; a bind fills all twelve.
typedef struct ZENTHALOperations {
    int32_t (*findBoards)(uint16_t vendorId, uint16_t deviceId, int32_t cardType, ZENTHALBoard** boards,
        uint32_t capacity, uint32_t* count);
    int32_t (*addBoard)(ZENTHALBoard* board);
    int32_t (*removeBoard)(ZENTHALBoard* board);
    int32_t (*openDmaChannel)(uint32_t stateIndex);
    int32_t (*closeDmaChannel)(uint32_t stateIndex);
    int32_t (*getCommonBuffer)(uint32_t stateIndex, void** address, uint32_t* size);
    int32_t (*dmaRead)(uint32_t stateIndex, uint32_t boardAddress, uint32_t byteCount);
    int32_t (*dmaWrite)(uint32_t stateIndex, uint32_t boardAddress, uint32_t byteCount);
    int32_t (*setWord)(uint32_t stateIndex, uint32_t offset, uint32_t value);
    int32_t (*getWord)(uint32_t stateIndex, uint32_t offset, uint32_t* value);
    int32_t (*byteCopy)(uint32_t stateIndex, uint32_t boardOffset, void* destination, uint32_t byteCount);
    int32_t (*writeSecondaryDeviceId)(uint8_t bus, uint8_t slot, uint32_t value);
} ZENTHALOperations;

// One back-end in use for one card type. Owned by the library's HAL list.
struct ZENTHAL {
    ZENTHALDescription description;
    ZENTHALOperations* operations;
    ZENTHALBoard* boards[ZENT_HAL_MAX_BOARDS_PER_HAL];
    uint32_t registeredCount;
    uint32_t foundCount;
    int32_t cardType;
};

ZENT_HAL_API int32_t ZENT_HAL_Initialise(void);
ZENT_HAL_API int32_t ZENT_HAL_Uninitialise(void);
ZENT_HAL_API int32_t ZENT_HAL_InitialiseCardType(
    uint16_t vendorId, uint16_t deviceId, int32_t cardType, uint32_t* numberOfBoards);
ZENT_HAL_API int32_t ZENT_HAL_InitialiseCard(int32_t cardType, uint32_t cardIndex);
ZENT_HAL_API int32_t ZENT_HAL_UninitialiseCard(int32_t cardType, uint32_t cardIndex);

ZENT_HAL_API int32_t ZENT_HAL_OpenDMAChannel(int32_t cardType, uint32_t cardIndex);
ZENT_HAL_API int32_t ZENT_HAL_CloseDMAChannel(int32_t cardType, uint32_t cardIndex);
ZENT_HAL_API int32_t ZENT_HAL_GetCommonBufferInfo(int32_t cardType, uint32_t cardIndex, void** address, uint32_t* size);
ZENT_HAL_API int32_t ZENT_HAL_SetWord(int32_t cardType, uint32_t cardIndex, uint32_t offset, uint32_t value);
ZENT_HAL_API int32_t ZENT_HAL_GetWord(int32_t cardType, uint32_t cardIndex, uint32_t offset, uint32_t* value);
ZENT_HAL_API int32_t ZENT_HAL_PerformDMARead(
    int32_t cardType, uint32_t cardIndex, uint32_t boardAddress, uint32_t byteCount);
ZENT_HAL_API int32_t ZENT_HAL_PerformDMAWrite(
    int32_t cardType, uint32_t cardIndex, uint32_t boardAddress, uint32_t byteCount);
ZENT_HAL_API int32_t ZENT_HAL_PerformDMATransfer(
    int32_t cardType, uint32_t cardIndex, void* buffer, uint32_t boardAddress, uint32_t byteCount, int32_t read);
ZENT_HAL_API int32_t ZENT_HAL_BoardByteCopy(
    int32_t cardType, uint32_t cardIndex, uint32_t boardOffset, void* destination, uint32_t byteCount);
ZENT_HAL_API int32_t ZENT_HAL_WriteSecondaryDeviceID(uint8_t bus, uint8_t slot, uint32_t value);
ZENT_HAL_API const char* ZENT_HAL_GetCodeString(int32_t code);

ZENT_HAL_API int32_t ZENT_HAL_EnumerateHALs(ZENTHALDescription* descriptions, uint32_t capacity, uint32_t* count);
ZENT_HAL_API int32_t ZENT_HAL_InitialiseHAL(
    const ZENTHALDescription* description, int32_t cardType, uint32_t* halIndex);
ZENT_HAL_API int32_t ZENT_HAL_UninitialiseLastActiveHAL(void);
ZENT_HAL_API int32_t ZENT_HAL_GetBoardsIDs(uint32_t halIndex, uint16_t vendorId, uint16_t deviceId, int32_t cardType,
    ZENTHALBoard** boards, uint32_t capacity, uint32_t* count);
ZENT_HAL_API int32_t ZENT_HAL_RegisterBoard(ZENTHALBoard* board, ZENTHAL* hal);
ZENT_HAL_API int32_t ZENT_HAL_UnregisterBoard(ZENTHALBoard* board, ZENTHAL* hal);
ZENT_HAL_API int32_t ZENT_HAL_GetHALData(int32_t cardType, uint32_t cardIndex, ZENTHAL** hal, uint32_t* stateIndex);

#ifdef __cplusplus
}
#endif
