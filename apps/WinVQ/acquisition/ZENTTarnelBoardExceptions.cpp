/*
 * Builds the two library failure exceptions from what the failing library reports at that moment.
 * Each constructor reads the last error code and its text, has failureText put them into the
 * format and hands the result to the base class. The driver's exception reads the code once more
 * to keep it for getDriverCode.
 */
#include "ZENTTarnelBoardExceptions.h"

#include "ZENTString.h"

#include "ZENTDataCollection.h"
#include "ZENTTN.h"

#include <cstdint>

namespace {

ZENTString failureText(const char16_t* format, std::uint32_t code, const char* text)
{
    ZENTString result;
    // A null text is printed as an empty one, so the code still reaches the message.
    result.format(format, code, text != nullptr ? text : "");
    return result;
}

} // namespace

ZENTExceptionTarnelBoardTNApiCallFail::ZENTExceptionTarnelBoardTNApiCallFail()
    : ZENTException(failureText(u"ZENTExceptionTarnelBoardTNApiCallFail - Hardware or driver failure in TN.dll 0x%x "
                                u"message: %S\n",
        TN_GetLastError(), TN_GetCodeString(TN_GetLastError()))
                        .getWideString())
    , m_driverCode(TN_GetLastError())
{
}

ZENTExceptionTarnelBoardTNTApiCallFail::ZENTExceptionTarnelBoardTNTApiCallFail()
    : ZENTException(failureText(u"ZENTExceptionTarnelBoardTNTApiCallFail - Hardware or driver failure in "
                                u"DataCollection.dll 0x%x message: %S\n",
        static_cast<std::uint32_t>(DC_GetLastError()), DC_GetCodeString(DC_GetLastError()))
                        .getWideString())
{
}
