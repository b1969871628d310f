#pragma once

// Error codes of the hardware abstraction (component 5).

#include <cstdint>

namespace zenthal {

enum Code : std::int32_t {
    kOk = 0x50000,
    kMissingHal = 0x50100,
    kMissingCard = 0x50200,
    kEnumerateBufferTooSmall = 0x50300,
    kMissingOperations = 0x50400,
    kHalHasOtherCardType = 0x50500,
    kCardTypeHasOtherHal = 0x50501,
    kNoHalForCardType = 0x50600,
    kNotInitialised = 0x50601,
    kFindFindFail = 0x50700,
    kFindOpenFail = 0x50701,
    kFindCloseFail = 0x50802,
    kFindTooManyDevices = 0x50803,
    kFindTooManyBoards = 0x50805, // no text of its own: "Unknown"
    kBindUnavailable = 0x50900,
    kBindNoLibrary = 0x50901,
    kBindMissingFunction = 0x50902,
    kAddNotBound = 0x50A00,
    kAddFindFail = 0x50A01,
    kAddOpenFail = 0x50A02,
    kAddCloseFail = 0x50A03,
    kAddEepromFail = 0x50A04,
    kAddNotFound = 0x50A05,
    kAddBarMapFail = 0x50A06,
    kAddBufferPropertiesFail = 0x50A07,
    kAddBufferMapFail = 0x50A08,
    kRemoveBarUnmapFail = 0x50B00,
    kRemoveCloseFail = 0x50B01,
    kOpenChannelFail = 0x50C00,
    kCloseChannelFail = 0x50D00,
    kDmaReadFail = 0x50E00,
    kDmaReadChannelClosed = 0x50E01,
    kDmaWriteFail = 0x50F00,
    kDmaWriteChannelClosed = 0x50F01,
    kStateNotBound = 0x51000,
    kStateBadIndex = 0x51001,
    kStateMissing = 0x51002,
    kSecondaryNotFound = 0x51100,
    kSecondaryOpenFail = 0x51101,
    kSecondaryWriteFail = 0x51102,
    kSecondaryCloseFail = 0x51103,
    // Refusals of unsafe requests; no text of their own: "Unknown".
    kOutsideWindow = 0x51200,
    kHalListFull = 0x51201,
};

// Records code with the error service; returns 0, the failure to pass on.
std::int32_t fail(std::int32_t code);

} // namespace zenthal
