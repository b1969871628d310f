// The exported functions: each calls the one engine; the error texts.

#include "ProbeUnfold.h"

#include "ProbeUnfoldEngine.h"
#include "ZENTError.h"

#include <memory>

using probeunfold::ProbeUnfoldEngine;

namespace {

// Handed to ZENT_RegisterGetCodeStringFunction together with getCodeString, so the error service
// asks this table for the texts.
constexpr std::int32_t component = 4;

// One row of the table below. The text points to a string literal, which lives as long as the
// program, so getCodeString can hand it out and nobody has to free it.
struct CodeText {
    std::int32_t code;
    const char* text;
};

// Walked from the front up to the code or the end entry.
constexpr CodeText codeTexts[] = {
    { ProbeUnfold_OK, "ProbeUnfold_OK" },
    { ProbeUnfold_OutOfMemory, "ProbeUnfold_OutOfMemory" },
    { ProbeUnfold_NonFatalError, "ProbeUnfold_NonFatalError" },
    { ProbeUnfold_IniFileNotFound, "ProbeUnfold INI FileNotFound" },
    { ProbeUnfold_QuadFileNotFound, "ProbeUnfold Quad FileNotFound" },
    { ProbeUnfold_KeyNotFound, "ProbeUnfold_KeyNotFound" },
    { ProbeUnfold_NotInitialised, "ProbeUnfold_NotInitialised" },
    { ProbeUnfold_LoadLibraryFailed,
        "ProbeUnfold_LoadLibraryFailed - Check MFC71u.dll or MFC71ud.dll is in Windows\\system32" },
    { ProbeUnfold_GetProcAddressFailed, "ProbeUnfold_GetProcAddress_Failed" },
    { ProbeUnfold_OpenCmmFailed,
        "ProbeUnfold_DLL_OPEN_CMM_Failed - Close and check for a white box in the tool tray.  Right click and select "
        "unload on the white box and try again" },
    { ProbeUnfold_SetMachineModeFailed, "ProbeUnfold_DLL_SET_MACHINE_MODE_Failed" },
    { ProbeUnfold_PosUpdateFailed, "ProbeUnfold_DLL_POS_UPDATE_Failed" },
    { ProbeUnfold_EndUpdateFailed, "ProbeUnfold_DLL_END_UPDATE_Failed" },
    { ProbeUnfold_CloseCmmFailed, "ProbeUnfold_DLL_CLOSE_CMM_Failed" },
    { ProbeUnfold_TimeoutWaitingForCoordinate, "ProbeUnfold_TimeoutWaitingForCoordinate" },
    { ProbeUnfold_Unknown, "Unknown" },
};

// Gives the text of a code by a linear walk over codeTexts. The table needs no sorting, but the
// ProbeUnfold_Unknown row has to stay last: it matches whatever code reaches it, so a row added
// behind it would never be found.
const char* getCodeString(std::int32_t code)
{
    for (const CodeText& entry : codeTexts) {
        // The second test makes the end entry answer for codes that have no row of their own.
        if (entry.code == code || entry.code == ProbeUnfold_Unknown)
            return entry.text;
    }
    // Reached only if the table loses its end entry; it keeps the result a valid text even then.
    return "Unknown";
}

// The engine between ProbeUnfoldInit and ProbeUnfoldUninit.
std::unique_ptr<ProbeUnfoldEngine>& theEngine()
{
    // Constructed empty on the first call. Returning a reference lets ProbeUnfoldInit replace the
    // engine and ProbeUnfoldUninit drop it through the same function.
    static std::unique_ptr<ProbeUnfoldEngine> engine;
    return engine;
}

// Calls an engine operation; 0 when there is no engine.
template <class Call> int withEngine(Call call)
{
    // The operation gets a reference and never sees a null engine. For the two mode getters the 0
    // given without an engine looks the same as a stored mode of 0.
    ProbeUnfoldEngine* engine = theEngine().get();
    return engine == nullptr ? 0 : call(*engine);
}

} // namespace

extern "C" {

// Gives 1 when the engine accepted the mode and the device, otherwise 0. The engine stays in place
// after a 0 as well, until the next init or ProbeUnfoldUninit.
PROBE_UNFOLD_API int ProbeUnfoldInit(int operationMode, ZENTVQ3DPositionDevice* device, const char* /*unused*/)
{
    // The service and the texts are set up before the engine is created, so a code raised by a
    // later call can already be turned into its text.
    ZENT_InitErrorService();
    ZENT_RegisterGetCodeStringFunction(component, getCodeString);
    // A second init without an uninit between starts afresh.
    theEngine() = std::make_unique<ProbeUnfoldEngine>();
    return theEngine()->init(operationMode, device);
}

// Gives 1 whether or not there was an engine, so a repeated call does no harm.
PROBE_UNFOLD_API int ProbeUnfoldUninit(void)
{
    // The flag is static and belongs to no single engine, so it is cleared here even when there is
    // none to call.
    ProbeUnfoldEngine::isConnected = false;
    if (theEngine() != nullptr)
        theEngine()->uninit();
    theEngine().reset();
    return 1;
}

// Success is 1. The engine turns a null path into an empty one, and the reason for a 0 is found
// through ProbeUnfold_GetLastError.
PROBE_UNFOLD_API int ProbeUnfoldLoad(const char* path)
{
    return withEngine([&](ProbeUnfoldEngine& e) { return e.load(path); });
}

// Copies the name recorded by the last INI failure, shortened if it does not fit the buffer.
PROBE_UNFOLD_API int ProbeUnfoldGetMissingIniName(char* buffer, int length)
{
    return withEngine([&](ProbeUnfoldEngine& e) { return e.getMissingIniName(buffer, length); });
}

PROBE_UNFOLD_API int ProbeUnfoldResetSearch(void)
{
    return withEngine([](ProbeUnfoldEngine& e) { return e.resetSearch(); });
}

PROBE_UNFOLD_API int ProbeUnfoldFlushArmQueue(void)
{
    return withEngine([](ProbeUnfoldEngine& e) { return e.flushArmQueue(); });
}

PROBE_UNFOLD_API int ProbeUnfoldGetNumberOfCoordinatesInQueue(int* count)
{
    return withEngine([&](ProbeUnfoldEngine& e) { return e.getNumberOfCoordinatesInQueue(count); });
}

// Any of the pointers may be null when the caller does not need that result. The capacity counts
// elements, not bytes, and holds for each array that is passed.
PROBE_UNFOLD_API int ProbeUnfoldGetNextCoordinate(int* uIndices, int* vIndices, double* distances, double* angles,
    ProbeUnfoldIntersectionRecord* records, int capacity, uint32_t* packetId, int* isInRange, double* travelled)
{
    return withEngine([&](ProbeUnfoldEngine& e) {
        return e.getNextCoordinate(
            uIndices, vIndices, distances, angles, records, capacity, packetId, isInRange, travelled);
    });
}

PROBE_UNFOLD_API int ProbeUnfoldResetConnectionToCom(void)
{
    return withEngine([](ProbeUnfoldEngine& e) { return e.resetConnectionToCom(); });
}

// Needs a device in every operation mode, and gives 0 without one.
PROBE_UNFOLD_API int ProbeUnfoldPrepareForNewScan(void)
{
    return withEngine([](ProbeUnfoldEngine& e) { return e.prepareForNewScan(); });
}

PROBE_UNFOLD_API int ProbeUnfoldSetAScanAcceptMode(int mode)
{
    return withEngine([&](ProbeUnfoldEngine& e) { return e.setAScanAcceptMode(mode); });
}

PROBE_UNFOLD_API int ProbeUnfoldGetAScanAcceptMode(void)
{
    return withEngine([](ProbeUnfoldEngine& e) { return e.getAScanAcceptMode(); });
}

PROBE_UNFOLD_API int ProbeUnfoldSetNewArmPosition(int index)
{
    return withEngine([&](ProbeUnfoldEngine& e) { return e.setNewArmPosition(index); });
}

PROBE_UNFOLD_API int ProbeUnfoldSetNewProbePosition(int index)
{
    return withEngine([&](ProbeUnfoldEngine& e) { return e.setNewProbePosition(index); });
}

PROBE_UNFOLD_API int ProbeUnfoldSetNewPartPosition(int index)
{
    return withEngine([&](ProbeUnfoldEngine& e) { return e.setNewPartPosition(index); });
}

PROBE_UNFOLD_API int ProbeUnfoldGetOperationMode(void)
{
    return withEngine([](ProbeUnfoldEngine& e) { return e.getOperationMode(); });
}

// Arguments after the code are ignored. The returned text must not be freed.
PROBE_UNFOLD_API const char* ProbeUnfold_GetCodeString(int code, ...)
{
    return getCodeString(code);
}

// Asks the error service and not the engine, so the code can still be read after
// ProbeUnfoldUninit.
PROBE_UNFOLD_API int ProbeUnfold_GetLastError(void)
{
    return ZENT_GetLastError();
}

} // extern "C"
