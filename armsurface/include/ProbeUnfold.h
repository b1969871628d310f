#pragma once

/* The arm-to-surface mapping library's function interface: measuring-arm
 * readings in, cells of the part's flattened surface out.
 *
 * Plain functions of integers, doubles, caller-owned arrays and 8-bit path
 * texts (UTF-8, the program's path form), usable from C. Results are non-zero
 * for success unless noted. Failures that the texts name record an error code
 * 0x40000 + n with the error service (component 4), readable through
 * ProbeUnfold_GetLastError on the failing thread.
 *
 * Calling order: ProbeUnfoldInit first; ProbeUnfoldLoad before the queue
 * functions; ProbeUnfoldPrepareForNewScan before each scan; then
 * ProbeUnfoldGetNumberOfCoordinatesInQueue and ProbeUnfoldGetNextCoordinate
 * while readings wait; ProbeUnfoldUninit last. Engine functions called
 * without an initialised engine return 0 and do nothing.
 *
 * The position device stays owned by the caller and must outlive the engine.
 * The next-coordinate, reset-search and position functions are serialised by
 * the engine's lock; the others are the caller's to serialise. */

#include <stdint.h>

#include "ProbeUnfoldExport.h"

#ifdef __cplusplus
class ZENTVQ3DPositionDevice;
extern "C" {
#else
typedef struct ZENTVQ3DPositionDevice ZENTVQ3DPositionDevice;
#endif

/* Error codes (component 4). */
enum {
    ProbeUnfold_OK = 0x40000,
    ProbeUnfold_OutOfMemory = 0x40001,
    ProbeUnfold_NonFatalError = 0x40002,
    ProbeUnfold_IniFileNotFound = 0x40003,
    ProbeUnfold_QuadFileNotFound = 0x40004,
    ProbeUnfold_KeyNotFound = 0x40005,
    ProbeUnfold_NotInitialised = 0x40006,
    ProbeUnfold_LoadLibraryFailed = 0x40007,
    ProbeUnfold_GetProcAddressFailed = 0x40008,
    ProbeUnfold_OpenCmmFailed = 0x40009,
    ProbeUnfold_SetMachineModeFailed = 0x4000a,
    ProbeUnfold_PosUpdateFailed = 0x4000b,
    ProbeUnfold_EndUpdateFailed = 0x4000c,
    ProbeUnfold_CloseCmmFailed = 0x4000d,
    ProbeUnfold_TimeoutWaitingForCoordinate = 0x4000e,
    ProbeUnfold_Unknown = 0x4000f
};

/* One intersection record per element position: the library writes word 0
 * (U index), word 1 (V index) and word 10 (1: the record holds an
 * intersection); words 2 to 9 are the caller's. */
typedef struct ProbeUnfoldIntersectionRecord {
    int32_t words[11];
} ProbeUnfoldIntersectionRecord;

/* Operation modes 0 and 1 use the arm (connected here, streamed mode); 2 and
 * 3 have none (the queue always counts 1). The third argument is not used. */
PROBE_UNFOLD_API int ProbeUnfoldInit(int operationMode, ZENTVQ3DPositionDevice* device, const char* unused);
PROBE_UNFOLD_API int ProbeUnfoldUninit(void);
/* Loads the scan configuration that a file of the wizard tree selects. On
 * failure ProbeUnfoldGetMissingIniName tells what could not be found, and
 * the configuration loaded before stays in use. */
PROBE_UNFOLD_API int ProbeUnfoldLoad(const char* path);
PROBE_UNFOLD_API int ProbeUnfoldGetMissingIniName(char* buffer, int length);
PROBE_UNFOLD_API int ProbeUnfoldResetSearch(void);
PROBE_UNFOLD_API int ProbeUnfoldFlushArmQueue(void);
PROBE_UNFOLD_API int ProbeUnfoldGetNumberOfCoordinatesInQueue(int* count);
/* Takes one reading and intersects every element position with the part.
 * Each per-element array (may be null) needs room for capacity entries and
 * capacity must cover the probe's element positions. */
PROBE_UNFOLD_API int ProbeUnfoldGetNextCoordinate(int* uIndices, int* vIndices, double* distances, double* angles,
    ProbeUnfoldIntersectionRecord* records, int capacity, uint32_t* packetId, int* isInRange, double* travelled);
/* Surface size and quad areas of a part quad INI; needs no engine. */
PROBE_UNFOLD_API int ProbeUnfoldGetQuadFileInfo(const char* path, int* uSize, int* vSize, double* meanQuadArea,
    double* minQuadArea, double* maxQuadArea, double* totalArea);
PROBE_UNFOLD_API int ProbeUnfoldResetConnectionToCom(void);
PROBE_UNFOLD_API int ProbeUnfoldPrepareForNewScan(void);
/* 0: a cell keeps hits that come no farther from its quad centre than the
 * best of its current visit; 1: as 0, once the cell has been hit as often as
 * at its last accepted hit; 2: every hit. */
PROBE_UNFOLD_API int ProbeUnfoldSetAScanAcceptMode(int mode);
PROBE_UNFOLD_API int ProbeUnfoldGetAScanAcceptMode(void);
/* Position changes re-read what depends on the index (meshes and placements
 * for arm and part positions, the probe mounting for probe positions). One
 * that cannot read its sections or files returns 0 with the codes of
 * ProbeUnfoldLoad and keeps what was selected before. */
PROBE_UNFOLD_API int ProbeUnfoldSetNewArmPosition(int index);
PROBE_UNFOLD_API int ProbeUnfoldSetNewProbePosition(int index);
PROBE_UNFOLD_API int ProbeUnfoldSetNewPartPosition(int index);
PROBE_UNFOLD_API int ProbeUnfoldGetOperationMode(void);
/* The constant text of a code ("Unknown" for any code not listed); a caller
 * may pass a second int, which is not used. */
PROBE_UNFOLD_API const char* ProbeUnfold_GetCodeString(int code, ...);
PROBE_UNFOLD_API int ProbeUnfold_GetLastError(void);

#ifdef __cplusplus
}
#endif
