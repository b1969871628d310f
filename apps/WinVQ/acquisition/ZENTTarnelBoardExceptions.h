#pragma once

// The exceptions of the acquisition board and its enumerator. Each is named
// after the condition; all but the two library failures carry their class
// name as text. The two library failures read the failing library's last
// error code and its text when they are made, so they must be made on the
// thread whose call failed, right after it.

#include "ZENTException.h"

#include <cstdint>

// A driver call failed: "... in TN.dll 0x<code> message: <driver text>".
// The code is kept too, so that a catcher can tell a refusal of the card
// (a setting its memory cannot hold) from a failure.
class ZENTExceptionTarnelBoardTNApiCallFail : public ZENTException {
public:
    ZENTExceptionTarnelBoardTNApiCallFail();
    std::uint32_t getDriverCode() const { return m_driverCode; }

private:
    std::uint32_t m_driverCode = 0;
};

// A data collection call failed: "... in DataCollection.dll 0x<code> message:
// <library text>".
class ZENTExceptionTarnelBoardTNTApiCallFail : public ZENTException {
public:
    ZENTExceptionTarnelBoardTNTApiCallFail();
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionTarnelBoardCRCHookNotSet, ZENTException, "ZENTExceptionTarnelBoardCRCHookNotSet")
ZENT_DECLARE_EXCEPTION(ZENTExceptionTarnelBoardCRCStatsError, ZENTException, "ZENTExceptionTarnelBoardCRCStatsError")
ZENT_DECLARE_EXCEPTION(ZENTExceptionTarnelBoardGetGateValues, ZENTException, "ZENTExceptionTarnelBoardGetGateValues")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTarnelBoardSetApertureSizeFail, ZENTException, "ZENTExceptionTarnelBoardSetApertureSizeFail")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTarnelBoardSetSamplingFrequencyFail, ZENTException, "ZENTExceptionTarnelBoardSetSamplingFrequencyFail")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTarnelBoardSetZeroOffsetFail, ZENTException, "ZENTExceptionTarnelBoardSetZeroOffsetFail")
ZENT_DECLARE_EXCEPTION(ZENTExceptionTarnelBoardSetTrailingFlankHoldoffFail, ZENTException,
    "ZENTExceptionTarnelBoardSetTrailingFlankHoldoffFail")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTarnelBoardSetFlipArrayFailed, ZENTException, "ZENTExceptionTarnelBoardSetFlipArrayFailed")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTarnelBoardInvalidGateSetting, ZENTException, "ZENTExceptionTarnelBoardInvalidGateSetting")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTarnelBoardInvalidClientMode, ZENTException, "ZENTExceptionTarnelBoardInvalidClientMode")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTarnelBoardParameterConversionFail, ZENTException, "ZENTExceptionTarnelBoardParameterConversionFail")
ZENT_DECLARE_EXCEPTION(ZENTExceptionCScanParameterInvalidType, ZENTException, "ZENTExceptionCScanParameterInvalidType")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTarnelBoardEnumeratorInvalidIndex, ZENTException, "ZENTExceptionTarnelBoardEnumeratorInvalidIndex")
