/* The function interface called from C: every exported function is declared
 * by the public header alone and callable without C++. Without an arm (mode
 * 2) and without a device, the calls that need neither give their results. */

#include "ProbeUnfold.h"

#include <stdio.h>
#include <string.h>

static int failures = 0;

#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                              \
            ++failures;                                                                                                \
        }                                                                                                              \
    } while (0)

int main(void)
{
    char buffer[64];
    int count = -1;
    int uSize = -1;
    int u[4];
    uint32_t packetId = 0;
    int inRange = -1;
    double travelled = -1.0;
    ProbeUnfoldIntersectionRecord records[4];

    CHECK(strcmp(ProbeUnfold_GetCodeString(0x40005), "ProbeUnfold_KeyNotFound") == 0);
    CHECK(strcmp(ProbeUnfold_GetCodeString(0x40006, 1), "ProbeUnfold_NotInitialised") == 0);
    CHECK(strcmp(ProbeUnfold_GetCodeString(12345), "Unknown") == 0);

    CHECK(ProbeUnfoldInit(2, NULL, "unused") == 1);
    CHECK(ProbeUnfoldGetOperationMode() == 2);
    CHECK(ProbeUnfoldResetConnectionToCom() == 1);
    CHECK(ProbeUnfoldGetAScanAcceptMode() == 2);
    CHECK(ProbeUnfoldSetAScanAcceptMode(1) == 1);
    CHECK(ProbeUnfoldGetAScanAcceptMode() == 1);

    CHECK(ProbeUnfoldLoad("Z:\\no\\such\\folder\\scan.ini") == 0);
    CHECK(ProbeUnfold_GetLastError() == ProbeUnfold_IniFileNotFound);
    CHECK(ProbeUnfoldGetMissingIniName(buffer, (int)sizeof buffer) == 1);
    CHECK(strcmp(buffer, "Z:\\no\\such\\folder\\scan.ini") == 0);

    CHECK(ProbeUnfoldResetSearch() == 0);
    CHECK(ProbeUnfold_GetLastError() == ProbeUnfold_NotInitialised);
    CHECK(ProbeUnfoldFlushArmQueue() == 0);
    CHECK(ProbeUnfoldGetNumberOfCoordinatesInQueue(&count) == 0);
    CHECK(ProbeUnfoldGetNextCoordinate(u, u, NULL, NULL, records, 4, &packetId, &inRange, &travelled) == 0);
    CHECK(ProbeUnfold_GetLastError() == ProbeUnfold_NotInitialised);
    /* Without a device there is nothing to stream from. */
    CHECK(ProbeUnfoldPrepareForNewScan() == 0);

    /* Position changes before a load read an empty part. */
    CHECK(ProbeUnfoldSetNewArmPosition(0) == 1);
    CHECK(ProbeUnfoldSetNewPartPosition(1) == 1);
    CHECK(ProbeUnfoldSetNewProbePosition(0) == 1);

    /* A part INI that is not there is a failure, and the outputs stay. */
    CHECK(ProbeUnfoldGetQuadFileInfo("Z:\\no\\such\\part.qini", &uSize, NULL, NULL, NULL, NULL, NULL) == 0);
    CHECK(ProbeUnfold_GetLastError() == 0x40004);
    CHECK(uSize == -1);

    CHECK(ProbeUnfoldUninit() == 1);
    CHECK(ProbeUnfoldGetOperationMode() == 0);

    if (failures == 0)
        printf("all checks passed\n");
    return failures == 0 ? 0 : 1;
}
