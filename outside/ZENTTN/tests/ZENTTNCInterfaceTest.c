/* Calls every TN_ function of the board driver library from C, on the one
 * simulated board a process has by default: the header must compile as C,
 * the names must be exported with C linkage, and each call must work. */
#include "ZENTTN.h"

#include <stdio.h>
#include <string.h>

static int failures = 0;
/* Counts completed steps only; main compares it with 9 straight after the card is initialised. */
static int steps = 0;

/* Evaluates the condition once, so calls with side effects can stand inside it, and carries on
   after a failure, so one run reports each condition that did not hold. The do/while wrapper makes
   the macro a single statement that takes a semicolon. */
#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                                            \
            ++failures;                                                                                                \
        }                                                                                                              \
    } while (0)

static void onStatus(int32_t step, int32_t status)
{
    (void)step;
    /* A step reports status 0 and later status 1. Counting the 1s alone gives one per step, so
       steps 0 to 8 make 9 and not 18. */
    if (status == 1)
        ++steps;
}

int main(void)
{
    uint32_t value = 0;
    uint32_t bits = 0;
    int32_t signedValue = 0;
    uint32_t record[TN_GATE_RECORD_WORDS];
    TNGateInfo info;
    uint16_t codes[4] = { 1, 2, 3, 4 };
    char line[TN_ERROR_LOG_LINE_SIZE];

    /* The && reads value only once the call has returned 1; the getters below are checked the same
       way. */
    CHECK(TN_PCIEnumerate(&value) == 1 && value == 1);
    CHECK(TN_SetInitialisationStatusCallback(&onStatus) == 1);
    CHECK(TN_InitialiseNonSequenced(0) == 1);
    CHECK(steps == 9);

    CHECK(TN_GetSystemFirmwareVersion(0, &value) == 1);
    CHECK(TN_GetSamplingFirmwareVersion(0, &value) == 1);
    CHECK(TN_GetSamplingFirmwareRevision(0, &value) == 1);
    CHECK(TN_GetPeripheralFirmwareVersion(0, &value) == 1);
    CHECK(TN_GetPeripheralFirmwareRevision(0, &value) == 1);

    CHECK(TN_SetTriggerSelect(0, 3) == 1);
    CHECK(TN_GetTriggerSelect(0, &value) == 1 && value == 3);
    CHECK(TN_SetNumberOfSamples(0, 256) == 1);
    CHECK(TN_GetNumberOfSamples(0, &value) == 1 && value == 256);
    CHECK(TN_SetNumberOfAScansPerBScan(0, 16) == 1);
    CHECK(TN_GetMaximumNumberOfSamples(0, &value) == 1 && value > 256);
    CHECK(TN_SetIsBScanModeEnabled(0, 1) == 1);
    CHECK(TN_SetScanStorageOptions(0, 2) == 1);
    CHECK(TN_SetDIInterfaceBitsLow(0) == 1);
    CHECK(TN_SetInputImpedance(0, 0) == 1);
    CHECK(TN_SetAnalogueInputRange(0, 0) == 1);
    CHECK(TN_SetInputCoupling(0, 1) == 1);
    CHECK(TN_SetTestPatternMode(0, 1) == 1);
    CHECK(TN_SetSignAndMagnitudeMode(0, 0) == 1);
    CHECK(TN_SetRepetitionRate(0, 16000) == 1);
    CHECK(TN_SetSamplingFrequency(0, 50000000) == 1);
    CHECK(TN_SetTransducerPulseWidth(0, 20) == 1);
    CHECK(TN_SetStartDelay(0, 10) == 1);
    CHECK(TN_SetZeroOffset(0, -12) == 1);
    CHECK(TN_GetZeroOffset(0, &signedValue) == 1 && signedValue == -12);
    CHECK(TN_SetTrailingFlankHoldoff(0, 3) == 1);
    CHECK(TN_SetRectifierMode(0, 2) == 1);
    CHECK(TN_SetSensorArrayApertureSize(0, 4) == 1);
    CHECK(TN_SetFlipArray(0, 16) == 1);
    CHECK(TN_SetPingPongSequenceElement(0, 5, 1, 1) == 1);

    /* The record has no initialiser, so this read has to come first: the words not assigned below
       go on to TN_AddGate with whatever it left in them. */
    CHECK(TN_GetGate(0, 2, record) == 1 && record[0] == 2);
    record[1] = 100;
    record[2] = 400;
    record[8] = 1;
    CHECK(TN_AddGate(0, record) == 1);
    /* Reads the gate back through the other getter, which shows where the words went: word 1
       returns as start (100) and word 2 as end (400). */
    CHECK(TN_GetGate2(0, 0, 2, &info) == 1 && info.number == 2 && info.start == 100 && info.end == 400);
    CHECK(TN_SetTCGEnable(0, 0) == 1);
    CHECK(TN_SetTCGTriggerEvent(0, 1) == 1);
    CHECK(TN_SetTCGNormalisedStart(0, 0, 1) == 1);
    /* The count is the length of codes, so the two change together. The values go in between the
       start and finish calls. */
    CHECK(TN_SetTCGValuesNormalised(0, codes, 4) == 1);
    CHECK(TN_SetTCGNormalisedFinish(0) == 1);

    CHECK(TN_SetEncoderSelect(0, 1) == 1);
    CHECK(TN_SetNumberOfEncoderClicksPerBScan(0, 3) == 1);
    CHECK(TN_SetFractionalNumberOfEncoderClicksPerBScan(0, 5, 4) == 1);
    CHECK(TN_GetFractionalNumberOfEncoderClicksPerBScan(0, &value, &bits) == 1 && value == 5 && bits == 4);
    CHECK(TN_SetResetEncoderOutput(0, 1) == 1);
    CHECK(TN_GetEncoderOutput(0, 1, &signedValue) == 1 && signedValue == 0);
    CHECK(TN_ConnectEncoderCounters4And5ToIO(0, 1) == 1);
    CHECK(TN_SetSyncPulseMode(0, 1) == 1);
    CHECK(TN_SetForceBScanTrigger(0) == 1);
    CHECK(TN_AutoSetBScanRepetitionRate(0) == 1);
    /* 1000 agrees with the settings made above, a repetition rate of 16000 over 16 A-scans per
       B-scan; look at it again when either changes. */
    CHECK(TN_GetBScanRepetitionRate(0, &value) == 1 && value == 1000);
    CHECK(TN_SetBScanRepetitionRate(0, 1) == 1);

    CHECK(TN_SetDIBoardState(0, 1) == 1);
    /* Tests the one button bit and leaves the other bits of the bank free to have any value. */
    CHECK(TN_GetPeripheralIOBank0(0, &bits) == 1 && (bits & TN_WATER_PUMP_BUTTON_RELEASED) != 0);
    CHECK(TN_SetWaterPumpState(0, 1) == 1);
    CHECK(TN_GetOutOfRangeAccessCount(0, &value) == 1 && value == 0);
    CHECK(TN_GetLostBScanCount(0, &value) == 1 && value == 0);

    CHECK(TN_SetNumberOfSamples(0, 0) == 0);
    /* Follows the refused call directly, before another call can change the code. The next line
       reads it again, so reading must not clear it. */
    CHECK(TN_GetLastError() == TN_InvalidParameter);
    CHECK(strcmp(TN_GetCodeString(TN_GetLastError()), "TN_InvalidParameter") == 0);
    CHECK(TN_ReturnNumberOfErrorLogLines() == 0);
    CHECK(TN_GetErrorLogLine(0, line, (int32_t)sizeof line) == 0);
    CHECK(TN_ClearErrorLog() == 1);

    CHECK(TN_Uninitialise(0) == 1);
    /* Returns 1 for any number of failures; the count itself could pass for success where exit
       statuses keep eight bits, as 256 would become 0. */
    return failures == 0 ? 0 : 1;
}
