#pragma once

// The application's wait cursor. Wait cursors nest: each begin is matched by
// one end, and the normal cursor returns when the last one ends. The display
// stand-in shows the cursor the depth asks for. An end without a begin is
// ignored. Safe from any thread (the program uses it on the user-interface
// thread).

#include "WinExport.h"

#include <cstdint>

namespace outside::win {

OUTSIDE_WIN_API void beginWaitCursor();
OUTSIDE_WIN_API void endWaitCursor();
// How many wait cursors are open; 0 shows the normal cursor.
OUTSIDE_WIN_API std::uint32_t getWaitCursorDepth();

} // namespace outside::win
