#pragma once

// The board's reading of a driver call's result: 0 is a failure, thrown as
// ZENTExceptionTarnelBoardTNApiCallFail or as the call's own exception.

#include "ZENTTarnelBoardExceptions.h"

#include <cstdint>

namespace ZENTTarnelBoardCheck {

template <typename E = ZENTExceptionTarnelBoardTNApiCallFail> void check(std::int32_t result)
{
    if (result == 0) {
        throw new E;
    }
}

} // namespace ZENTTarnelBoardCheck
