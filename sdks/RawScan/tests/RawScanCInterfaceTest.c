/* Calls every exported function of the raw scan library from C: the headers
 * must compile as C and the names must be exported with C linkage. */
#include "RawScanExtract.h"
#include "RawScanMemoryPools.h"
#include "RawScanSelection.h"
#include "ZENTMemoryFactory.h"

#include <stdio.h>
#include <string.h>

/* Builds one tiny record by hand, two A-scans in one B-scan, and passes it through the library's C
   functions in a fixed order: size the pools, initialise the record, describe its layout, allocate
   its blocks, fill, read, copy and release. Each step relies on the state left by the ones before
   it, so checks cannot be moved freely. A failed check is printed and counted in a shared counter
   but does not stop the run. The exit code is 0 only when the counter is still zero at the end. */
static int failures = 0;

/* The condition is evaluated exactly once, so calls with side effects can stand inside it. The
   do-while wrapper makes the macro one statement that needs its semicolon, also under an if
   without braces. */
#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                                            \
            ++failures;                                                                                                \
        }                                                                                                              \
    } while (0)

int main(void)
{
    RawScan record;
    /* The layout code below sets only the fields it needs, so every other field relies on being
       zero from here. */
    memset(&record, 0, sizeof record);
    CHECK(RawScan_InitRawScanMemoryPools() == 1);
    CHECK(RawScan_AllocRawScanStaticMemoryPools() == 1);
    CHECK(RawScan_ReturnRawScanMemoryBlockNodeMemoryPool() != 0);
    CHECK(RawScan_ReturnRawScanProtectedMemoryPool() != 0);
    CHECK(RawScan_ReturnRawScanDataAHeaderMemoryPool() != 0);
    CHECK(RawScan_ReturnRawScanDataBHeaderMemoryPool() != 0);
    /* The byte sizes given to these pools must agree with the layout set further down: 4 samples
       of 2 bytes make the 8 of an A-scan body, and the gate values body of 20 bytes plus its
       trailer of 8 make the gate block of 28. */
    CHECK(RawScan_AllocRawScanAllAScanBodyMemoryPool(0, 8) == 1);
    CHECK(RawScan_AllocRawScanAScanBodyMemoryPool(0, 1, 8) == 1);
    CHECK(RawScan_AllocRawScanBScanTrailerMemoryPool(0, 8) == 1);
    CHECK(RawScan_AllocRawScanGateValuesBodyMemoryPool(0, 20) == 1);
    CHECK(RawScan_AllocRawScanGateValuesTrailerMemoryPool(0, 8) == 1);
    CHECK(RawScan_ReturnRawScanAScanBodyMemoryPool(0, 1) != 0);
    CHECK(RawScan_ReturnRawScanBScanTrailerMemoryPool(0) != 0);
    CHECK(RawScan_ReturnRawScanGateValuesBodyMemoryPool(0) != 0);
    CHECK(RawScan_ReturnRawScanGateValuesTrailerMemoryPool(0) != 0);

    /* Initialising comes before the layout because it provides the internal part, which the lines
       below write through. */
    CHECK(RawScan_InitialiseRawScan(&record) == 1);
    CHECK(RawScan_ReturnRawScanInternal(&record) == record.internal);
    record.aScansPerBScan = 2;
    record.aScanBScanCount = 1;
    record.bScanCount = 1;
    record.samplesPerSlot[0] = 4;
    record.samplesPerSlot[1] = 4;
    record.gateWordsPerSlot[0] = 2;
    record.gateWordsPerSlot[1] = 1;
    record.gates[0][0].enabled = 1;
    record.gates[0][1].enabled = 1;
    /* All eight gates get the flag although only two are enabled: a C-scan extraction can be
       refused for a gate that its program does not even name. */
    for (int g = 0; g < 8; ++g)
        record.gates[0][g].ownValidity = 1;
    /* Only A-scan 1 needs an entry, since the zero for A-scan 0 already means slot 0. */
    record.internal->slotOfAScan[1] = 1;
    /* Offsets are in bytes and point at a slot's first gate word, just past its 4-byte header.
       Slot 0 has its header at 0 and two words at 4 to 11; slot 1 has its header at 12 and one
       word at 16 to 19, which ends the body at 20. */
    record.internal->gateOffsetPerSlot[0] = 4;
    record.internal->gateOffsetPerSlot[1] = 16;
    record.internal->trailerWords = 2;
    record.internal->gateBlockSize = 28;
    /* The blocks are allocated only now, after the counts, offsets and sizes that describe them
       are in place. */
    CHECK(RawScan_AllocRawScanDataAMemoryBlockNode(&record) == 1);
    CHECK(RawScan_AllocRawScanDataBMemoryBlockNode(&record) == 1);
    CHECK(RawScan_ValidateRawScan(&record) == 1);
    CHECK(RawScan_FillRawScanWithTestAScanData(&record) == 1);
    CHECK(RawScan_FillRawScanWithTestCScanData(&record) == 1);
    CHECK(RawScan_ConvertRawScanFromSignMagToTwosComp(&record) == 1);

    MemoryBlock* entries = NULL;
    MemoryBlock* entry = NULL;
    CHECK(RawScan_GetMemoryBlockList(record.internal->aScanData, &entries) == 1);
    /* The B-scan's list has one leading entry, then a header and a body for each A-scan, so the
       header of A-scan 1 is entry 1 + 2 * 1 = 3. */
    CHECK(RawScan_GetRawScanAScanHeader(&record, 1, 0, &entry) == 1 && entry == entries + 3);
    CHECK(RawScan_GetRawScanGateValuesBody(&record, 0, &entry) == 1);
    {
        /* A slot's header is the base value plus the slot number. They are written at 4 - 4 = 0
           and 16 - 4 = 12, four bytes before each slot's words, so that the gate extractions below
           find the headers they expect. */
        uint32_t header = RAWSCAN_GATE_HEADER;
        memcpy(entry->pointer, &header, 4);
        header = RAWSCAN_GATE_HEADER + 1;
        memcpy((char*)entry->pointer + 12, &header, 4);
    }
    CHECK(RawScan_CheckAScanHeader(RAWSCAN_ASCAN_HEADER + 1, 1, NULL) == 1);
    /* The header of slot 0 must be refused when slot 1 is asked for. */
    CHECK(RawScan_CheckCScanHeader(RAWSCAN_GATE_HEADER, 1, NULL) == 0);
    CHECK(RawScan_ReturnBytesPerSample(0) == 2);
    /* Two A-scans take 1 + 2 * 2 = 5 entries, the same count that the descriptions below must
       report. */
    CHECK(RawScan_ReturnRawScanBScanMemoryBlockListSize(2) == 5);
    CHECK(RawScan_ReturnRawScanAScanMemoryBlockListSize() == 2);
    CHECK(RawScan_ReturnRawScanGateValuesMemoryBlockListSize() == 2);
    CHECK(strcmp(RawScan_GetCodeString(RawScan_OK), "OK") == 0);

    {
        BlockDescription* descriptions = NULL;
        uint32_t count = 0;
        CHECK(RawScan_CreateRawScanBScanDescriptions(&record, &descriptions, &count) == 1 && count == 5);
        CHECK(RawScan_FreeRawDescriptions(descriptions) == 1);
        /* The pointer is reused, so the first array has to be freed before this call overwrites
           it. */
        CHECK(RawScan_CreateRawGateValueDescriptions(&record, &descriptions, &count) == 1 && count == 2);
        CHECK(RawScan_FreeRawDescriptions(descriptions) == 1);
    }
    {
        int16_t samples[4];
        int16_t rowA[4], rowB[4];
        int16_t* rows[2] = { rowA, rowB };
        uint32_t words[2];
        uint64_t pairs[2];
        int32_t value = 0;
        int32_t values[2];
        int32_t program[4]
            = { RAWSCAN_TOKEN_TIME_OF_FLIGHT(0), RAWSCAN_TOKEN_AMPLITUDE(0), RAWSCAN_TOKEN_ADD, RAWSCAN_TOKEN_END };
        int32_t cellsA[1], cellsB[1];
        int32_t* cellRows[2] = { cellsA, cellsB };
        CScanGrid grid;
        int16_t* handed = NULL;
        int32_t handedCount = 0;
        int16_t* handedRows[2];
        int32_t handedCounts[2];
        /* The grid's rows are A-scans and its columns B-scans, hence two rows of one cell each for
           this record. */
        grid.rows = cellRows;
        CHECK(RawScan_ExtractAScan(0, 1, &record, samples, 4) == 1);
        CHECK(RawScan_ExtractBScan(0, &record, rows, 2, 4) == 1);
        CHECK(RawScan_ExtractGateValues(0, 0, &record, words, 2) == 1);
        CHECK(RawScan_ExtractGateValuesOfAScans(0, 0, 1, &record, words, 2) == 1);
        CHECK(RawScan_ExtractEncoderValue(0, 0, &record, &value) == 1);
        CHECK(RawScan_ExtractEncoderValues(0, &record, values, 2) == 1);
        CHECK(RawScan_ExtractEncoderValuesProtected(0, &record, values, 2) == 1);
        CHECK(RawScan_ExtractFullBScanGateValuesSequenced(0, &record, words, 1, 2) == 1);
        CHECK(RawScan_ExtractOneStepGateValuesSequenced(0, 0, &record, words, 2) == 1);
        CHECK(RawScan_ExtractOneStepLargeGateValuesSequenced(0, 0, &record, pairs, 2) == 1);
        CHECK(RawScan_ExtractCScan(program, 0, 1, &record, &grid, 2, 1) == 1 && grid.aScans == 2);
        /* This call hands the block itself to the caller, who must free it, and the record no
           longer has that A-scan. It therefore has to follow the extractions that read A-scan 0. */
        CHECK(RawScan_ExtractAScanPtr(0, 0, &record, &handed, &handedCount) == 1 && handedCount == 4);
        MemoryFactory_Free(handed);
        CHECK(RawScan_ExtractBScanPtrs(0, &record, handedRows, 2, handedCounts) == 0); /* A-scan 0 is gone */
        CHECK(RawScan_Initialise() == 1);
        {
            int16_t amplitudes[8] = { 0 };
            int16_t depths[8] = { 0 };
            CHECK(RawScan_ReturnIsSelectionGateDependent(3) == 1);
            CHECK(RawScan_ExtractSelectSpecificBScanIndex(&record, 0, 0, 0, amplitudes, depths) == 0);
            CHECK(RawScan_ExtractGateAmplitudeValues(&record, 0, amplitudes, depths) == 1);
            CHECK(RawScan_ExtractGateDepthValues(&record, 0, amplitudes, depths) == 1);
        }
        CHECK(RawScan_Uninitialise() == 1);
    }
    {
        RawScan other;
        memset(&other, 0, sizeof other);
        CHECK(RawScan_InitialiseRawScan(&other) == 1);
        /* The data makes a round trip: copied out, cleared from the first record, then moved back.
           The copy must come before the clearing, or there would be nothing left to move. */
        CHECK(RawScan_CopyRawScan(&other, &record) == 1);
        CHECK(RawScan_ClearRawScan(&record) == 1);
        CHECK(RawScan_MoveRawScanDataToRawScan(&record, &other) == 1 && record.bScanCount == 1);
        CHECK(RawScan_UninitialiseRawScan(&other) == 1);
    }
    /* The data is back in this record after the move, so its blocks are released here, before the
       record itself is uninitialised. */
    CHECK(RawScan_FreeRawScanDataAMemoryBlockNode(&record) == 1);
    CHECK(RawScan_FreeRawScanDataBMemoryBlockNode(&record) == 1);
    CHECK(RawScan_UninitialiseRawScan(&record) == 1);
    if (failures == 0)
        printf("every function answered\n");
    return failures == 0 ? 0 : 1;
}
