// Texts of the driver's codes, and TN_GetCodeString, which answers for the
// codes of every component the driver works with.

#include "TNCodes.h"
#include "TNCalls.h"

#include "RawScanCodes.h"
#include "ZENTCommonHAL.h"
#include "ZENTDataCollection.h"
#include "ZENTError.h"
#include "ZENTTN.h"

namespace zenttn {

namespace {

struct CodeText {
    std::int32_t code;
    const char* text;
};

constexpr CodeText kTexts[] = {
    { TN_OK, "TN_OK" },
    { TN_InvalidCardIndex, "TN_InvalidCardIndex" },
    { TN_InvalidParameter, "TN_InvalidParameter" },
    { TN_NullPointer, "TN_NullPointer" },
    { TN_DoesNotFitBoardMemory, "TN_SettingDoesNotFitBoardMemory" },
    { TN_HardwareInitialiseFailed, "TN_HardwareInitialiseFailed" },
    { TN_DataCollectionInitialiseFailed, "TN_DataCollectionInitialiseFailed" },
    { TN_NotInitialised, "TN_CardNotInitialised" },
    { TN_TCGLoadNotStarted, "TN_TCGLoadNotStarted" },
};

// The error service is a dependency of this library, so it is ready when
// this runs.
__attribute__((constructor)) void registerCodeTexts()
{
    ZENT_RegisterGetCodeStringFunction(TN_COMPONENT, &codeString);
}

} // namespace

const char* codeString(std::int32_t code)
{
    if (const char* scripted = findScriptedText(static_cast<std::uint32_t>(code)))
        return scripted;
    for (const CodeText& row : kTexts)
        if (row.code == code)
            return row.text;
    return "Unknown";
}

} // namespace zenttn

extern "C" {

const char* TN_GetCodeString(uint32_t code)
{
    zenttn::logCall(__func__, { code });
    if (const char* scripted = zenttn::findScriptedText(code))
        return scripted;
    const auto value = static_cast<std::int32_t>(code);
    switch (code >> 16) {
    case TN_COMPONENT:
        return zenttn::codeString(value);
    case 3:
        return DC_GetCodeString(value);
    case 5:
        return ZENT_HAL_GetCodeString(value);
    case 9:
        return RawScan_GetCodeString(value);
    default:
        return "Unknown";
    }
}

uint32_t TN_GetLastError(void)
{
    zenttn::logCall(__func__, {});
    return static_cast<std::uint32_t>(ZENT_GetLastError());
}

} // extern "C"
