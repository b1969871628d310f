#pragma once

// ZENTTN: the board driver library, here over the simulated boards of
// outside/simboard. The main program reaches its acquisition cards only
// through these functions.
//
// The first argument is the card index (from 0) unless said otherwise. Every
// function returns nonzero on success and 0 on failure, except
// TN_GetLastError and TN_GetCodeString (values) and
// TN_ReturnNumberOfErrorLogLines (a count). A failure records its code with
// the error service, per thread: TN_GetLastError gives the calling thread's
// last error, whichever library recorded it, and TN_GetCodeString the text
// of any component's code. The driver's own codes are component 1
// (ZENTTNCodes.h).
//
// Every setter keeps its value per card and every getter gives it back.
// TN_InitialiseNonSequenced also sets up the hardware abstraction for the
// card and starts the data collection library, whose callbacks the driver
// serves; TN_Uninitialise stops it again after the last card.
//
// Threads: every function may be called from any thread. The card lock that
// the data collection library takes is recursive.

#include <stdint.h>

#include "ZENTTNCodes.h"
#include "ZENTTNExport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TN_GATES 8
#define TN_GATE_RECORD_WORDS 18
#define TN_NO_TRIGGER_GATE 15
#define TN_ENCODERS 6
#define TN_ERROR_LOG_LINE_SIZE 500
// Bit of peripheral IO bank 0 that is clear while the water-pump button is held.
#define TN_WATER_PUMP_BUTTON_RELEASED 0x20000u

// Reports initialisation step (0 to 8) with status 0 (checking), 1 (passed)
// or 2 (failed).
typedef void (*TNInitialisationStatusFunction)(int32_t step, int32_t status);

// A gate as the gating of the main program sees it.
typedef struct TNGateInfo {
    uint32_t number;
    uint32_t start; // samples
    uint32_t end; // samples
    uint32_t threshold; // raw 12-bit units
    uint32_t trigger; // gate number, TN_NO_TRIGGER_GATE for none
    uint32_t polarity;
} TNGateInfo;

// Library, initialisation and diagnostics.
ZENTTN_API int32_t TN_PCIEnumerate(uint32_t* count);
ZENTTN_API int32_t TN_SetInitialisationStatusCallback(TNInitialisationStatusFunction callback);
ZENTTN_API int32_t TN_InitialiseNonSequenced(int32_t card);
ZENTTN_API int32_t TN_Uninitialise(int32_t card);
ZENTTN_API uint32_t TN_GetLastError(void);
ZENTTN_API const char* TN_GetCodeString(uint32_t code);
ZENTTN_API int32_t TN_ReturnNumberOfErrorLogLines(void);
// Copies a line, cut to bufferSize - 1 bytes (at most 499) and terminated.
ZENTTN_API int32_t TN_GetErrorLogLine(int32_t line, char* buffer, int32_t bufferSize);
ZENTTN_API int32_t TN_ClearErrorLog(void);
ZENTTN_API int32_t TN_GetSystemFirmwareVersion(int32_t card, uint32_t* version);
ZENTTN_API int32_t TN_GetSamplingFirmwareVersion(int32_t card, uint32_t* version);
ZENTTN_API int32_t TN_GetSamplingFirmwareRevision(int32_t card, uint32_t* revision);
ZENTTN_API int32_t TN_GetPeripheralFirmwareVersion(int32_t card, uint32_t* version);
ZENTTN_API int32_t TN_GetPeripheralFirmwareRevision(int32_t card, uint32_t* revision);

// Acquisition.
ZENTTN_API int32_t TN_SetTriggerSelect(int32_t card, uint32_t mode); // 1 free running, 2 encoder, 3 external sync
ZENTTN_API int32_t TN_GetTriggerSelect(int32_t card, uint32_t* mode);
ZENTTN_API int32_t TN_SetNumberOfSamples(int32_t card, uint32_t samples);
ZENTTN_API int32_t TN_GetNumberOfSamples(int32_t card, uint32_t* samples);
// The most samples per A-scan that the card's memory holds with its other
// settings as programmed (A-scans per B-scan above all), whichever of its
// gates are active; 0 when not even one sample fits.
ZENTTN_API int32_t TN_GetMaximumNumberOfSamples(int32_t card, uint32_t* samples);
ZENTTN_API int32_t TN_SetNumberOfAScansPerBScan(int32_t card, uint32_t aScans);
ZENTTN_API int32_t TN_SetIsBScanModeEnabled(int32_t card, uint32_t enabled);
ZENTTN_API int32_t TN_SetScanStorageOptions(int32_t card, uint32_t options);
ZENTTN_API int32_t TN_SetDIInterfaceBitsLow(int32_t card);
ZENTTN_API int32_t TN_SetInputImpedance(int32_t card, uint32_t impedance);
ZENTTN_API int32_t TN_SetAnalogueInputRange(int32_t card, uint32_t range);
ZENTTN_API int32_t TN_SetInputCoupling(int32_t card, uint32_t coupling);
ZENTTN_API int32_t TN_SetTestPatternMode(int32_t card, uint32_t on);
ZENTTN_API int32_t TN_SetSignAndMagnitudeMode(int32_t card, uint32_t on);
ZENTTN_API int32_t TN_SetRepetitionRate(int32_t card, uint32_t hertz);
ZENTTN_API int32_t TN_SetSamplingFrequency(int32_t card, uint32_t hertz);
ZENTTN_API int32_t TN_SetTransducerPulseWidth(int32_t card, uint32_t samples);
ZENTTN_API int32_t TN_SetStartDelay(int32_t card, uint32_t samples);
ZENTTN_API int32_t TN_SetZeroOffset(int32_t card, int32_t offset);
ZENTTN_API int32_t TN_GetZeroOffset(int32_t card, int32_t* offset);
ZENTTN_API int32_t TN_SetTrailingFlankHoldoff(int32_t card, uint32_t holdoff);
ZENTTN_API int32_t TN_SetRectifierMode(int32_t card, uint32_t mode); // 0 to 3
ZENTTN_API int32_t TN_SetSensorArrayApertureSize(int32_t card, uint32_t code);
ZENTTN_API int32_t TN_SetFlipArray(int32_t card, uint32_t elements); // 0 off
ZENTTN_API int32_t TN_SetPingPongSequenceElement(int32_t card, uint32_t element, uint32_t slot, uint32_t aScanPosition);

// Gates and TCG. A gate record is TN_GATE_RECORD_WORDS words; word 0 holds
// the gate's number, which TN_AddGate writes back to.
ZENTTN_API int32_t TN_GetGate(int32_t card, uint32_t gate, uint32_t* record);
ZENTTN_API int32_t TN_AddGate(int32_t card, const uint32_t* record);
ZENTTN_API int32_t TN_GetGate2(int32_t card, uint32_t channel, uint32_t gate, TNGateInfo* info);
ZENTTN_API int32_t TN_SetTCGEnable(int32_t card, uint32_t on);
ZENTTN_API int32_t TN_SetTCGTriggerEvent(int32_t card, uint32_t event);
ZENTTN_API int32_t TN_SetTCGNormalisedStart(int32_t card, uint32_t mode, uint32_t step); // mode 0 to 3
ZENTTN_API int32_t TN_SetTCGValuesNormalised(int32_t card, const uint16_t* codes, uint32_t count);
ZENTTN_API int32_t TN_SetTCGNormalisedFinish(int32_t card);

// Encoders, triggers and rates.
ZENTTN_API int32_t TN_SetEncoderSelect(int32_t card, uint32_t encoder);
ZENTTN_API int32_t TN_SetNumberOfEncoderClicksPerBScan(int32_t card, uint32_t clicks);
ZENTTN_API int32_t TN_SetFractionalNumberOfEncoderClicksPerBScan(int32_t card, uint32_t fraction, uint32_t bits);
ZENTTN_API int32_t TN_GetFractionalNumberOfEncoderClicksPerBScan(int32_t card, uint32_t* fraction, uint32_t* bits);
ZENTTN_API int32_t TN_SetResetEncoderOutput(int32_t card, uint32_t encoder);
ZENTTN_API int32_t TN_GetEncoderOutput(int32_t card, uint32_t encoder, int32_t* count);
ZENTTN_API int32_t TN_ConnectEncoderCounters4And5ToIO(int32_t card, uint32_t on);
ZENTTN_API int32_t TN_SetSyncPulseMode(int32_t card, uint32_t mode);
ZENTTN_API int32_t TN_SetForceBScanTrigger(int32_t card);
// Sets the B-scan rate to the pulse rate divided by the A-scans per B-scan.
ZENTTN_API int32_t TN_AutoSetBScanRepetitionRate(int32_t card);
ZENTTN_API int32_t TN_GetBScanRepetitionRate(int32_t card, uint32_t* rate);
ZENTTN_API int32_t TN_SetBScanRepetitionRate(int32_t card, uint32_t rate);

// Peripherals.
ZENTTN_API int32_t TN_SetDIBoardState(int32_t card, uint32_t on);
ZENTTN_API int32_t TN_GetPeripheralIOBank0(int32_t card, uint32_t* bits);
ZENTTN_API int32_t TN_SetWaterPumpState(int32_t card, uint32_t on);
ZENTTN_API int32_t TN_GetOutOfRangeAccessCount(int32_t card, uint32_t* count);
// B-scans the card lost because both its banks were full, as the data
// collection library's data-full reports found them, since the card was set
// up; it only grows (wrapping at 2^32).
ZENTTN_API int32_t TN_GetLostBScanCount(int32_t card, uint32_t* count);

#ifdef __cplusplus
}
#endif
