/*
 * Copies bytes out of a board's mapped window, refusing ranges that leave the window and, unless
 * the count is zero, null destinations.
 */
#include "ZENTHALBackend.h"

#include "ZENTSDKUtilities.h"

namespace zenthal {

std::int32_t windowByteCopy(const BoardWindow& board, std::uint32_t offset, void* destination, std::uint32_t count)
{
    if (!inWindow(board, offset, count) || (count != 0 && destination == nullptr))
        return fail(kOutsideWindow);
    if (count != 0)
        SDKUtilities_ByteCopy(board.window + offset, destination, count);
    return 1;
}

} // namespace zenthal
