// Texts of the hardware abstraction's codes, and the registration of the
// text function with the error service when the library is loaded.

#include "ZENTHALCodes.h"

#include "ZENTCommonHAL.h"
#include "ZENTError.h"

namespace {

// The text is a string literal, so the pointer the lookup hands out stays valid while the library
// is loaded and must not be freed.
struct CodeText {
    std::int32_t code;
    const char* text;
};

// Searched in this order; the last row answers every other code.
constexpr CodeText kTexts[] = {
    { 0x50000, "ZENT_HAL_OK" },
    { 0x50100, "ZENT_HAL_GetHALInfo fail: missing HAL implementation." },
    { 0x50200, "ZENT_HAL_GetCardInternalIndex fail: missing card." },
    { 0x50300, "ZENT_HAL_EnumerateHALs fail: input buffer is too small." },
    { 0x50400, "ZENT_HAL_InitialiseHAL fail: missing HAL implementation function pointers." },
    { 0x50500, "ZENT_HAL_RegisterBoard fail: HAL has already been assigned a different card type." },
    { 0x50501, "ZENT_HAL_RegisterBoard fail: card type has already been assigned to a different HAL implementation." },
    { 0x50600, "ZENT_HAL_InitialiseCardType fail: no available HAL implementations for card type." },
    { 0x50601, "ZENT_HAL_InitialiseCardType fail: ZENTCommonHAL is not initialised." },
    { 0x50700, "ZENT_HAL_GetBoardIDs fail: find device fail." },
    { 0x50701, "ZENT_HAL_GetBoardIDs fail: open device fail." },
    { 0x50802, "ZENT_HAL_GetBoardIDs fail: close device fail." },
    { 0x50803, "ZENT_HAL_GetBoardIDs fail: insufficient size for input board ID buffer." },
    { 0x50900, "ZENT_HAL_InitialiseHAL fail: HAL is not available." },
    { 0x50901, "ZENT_HAL_InitialiseHAL fail: cannot find DLL." },
    { 0x50902, "ZENT_HAL_InitialiseHAL fail: cannot find at least one function in the DLL." },
    { 0x50A00, "ZENT_HAL_AddBoard fail: HAL is not initialised." },
    { 0x50A01, "ZENT_HAL_AddBoard fail: find device fail." },
    { 0x50A02, "ZENT_HAL_AddBoard fail: open device fail." },
    { 0x50A03, "ZENT_HAL_AddBoard fail: close device fail." },
    { 0x50A04, "ZENT_HAL_AddBoard fail: SerialEepromPresentFail fail." },
    { 0x50A05, "ZENT_HAL_AddBoard fail: requested card cannot be found." },
    { 0x50A06, "ZENT_HAL_AddBoard fail: bar map fail." },
    { 0x50A07, "ZENT_HAL_AddBoard fail: get common buffer properties fail." },
    { 0x50A08, "ZENT_HAL_AddBoard fail: common buffer map fail." },
    { 0x50B00, "ZENT_HAL_RemoveBoard fail: bar unmap fail." },
    { 0x50B01, "ZENT_HAL_RemoveBoard fail: device close fial." },
    { 0x50C00, "ZENT_HAL_OpenDMAChannel fail: cannot open DMA channel." },
    { 0x50D00, "ZENT_HAL_CloseDMAChannel fail: cannot close DMA channel." },
    { 0x50E00, "ZENT_HAL_PerformDMARead fail: DMA transfer fail." },
    { 0x50E01, "ZENT_HAL_PerformDMARead fail: DMA channel not open." },
    { 0x50F00, "ZENT_HAL_PerformDMAWrite fail: DMA transfer fail." },
    { 0x50F01, "ZENT_HAL_PerformDMAWrite fail: DMA channel not open." },
    { 0x51000, "ZENT_HAL_CheckCardIndexState fail: HAL is not initialised." },
    { 0x51001, "ZENT_HAL_CheckCardIndexState fail: invalid card index." },
    { 0x51002, "ZENT_HAL_CheckCardIndexState fail: missing state." },
    { 0x51100, "ZENT_HAL_WriteSecondaryDeviceID fail: card is definitely not an ZENT card." },
    { 0x51101, "ZENT_HAL_WriteSecondaryDeviceID fail: device could not be opened." },
    { 0x51102, "ZENT_HAL_WriteSecondaryDeviceID fail: device ID could not be written." },
    { 0x51103, "ZENT_HAL_WriteSecondaryDeviceID fail: device could not be closed." },
    { 0x51104, "Unknown" },
};

} // namespace

namespace zenthal {

// Lets a failing function record its code and return in one statement, as in "return
// fail(kMissingHal);". The result is 0 whatever the code, so a caller that wants the reason has to
// ask the error service for it.
std::int32_t fail(std::int32_t code)
{
    // Only the number is passed on; the words come from the function registered below for this
    // component.
    ZENT_HandleError(code);
    return 0;
}

} // namespace zenthal

// C linkage keeps the exported name unmangled, so the function can be looked up by its plain name.
// The result is not null for any code, so a caller can print it without a check.
extern "C" const char* ZENT_HAL_GetCodeString(int32_t code)
{
    // The first matching row wins and the codes need not be contiguous. For 0x50805 the rows
    // 0x50803 and 0x50900 are passed without a match and the loop runs out.
    for (const CodeText& row : kTexts)
        if (row.code == code)
            return row.text;
    // Reached by codes that have no row, such as 0x51200 and 0x51201, which are still recorded as
    // errors but have no words of their own.
    return "Unknown";
}

namespace {

// The error service is a dependency of this library, so it is ready when
// this runs; the library's other state starts out cleared.
__attribute__((constructor)) void registerCodeTexts()
{
    // The codes in the table all carry this component number above their low 16 bits: 0x50C00 >>
    // 16 is 5. Registering from a load-time constructor means that an error raised before
    // ZENT_HAL_Initialise already has its text.
    ZENT_RegisterGetCodeStringFunction(5, &ZENT_HAL_GetCodeString);
}

} // namespace
