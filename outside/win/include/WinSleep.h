#pragma once

// Suspending the calling thread, as the platform's sleep call does: 0 gives
// up the rest of the thread's time slice.

#include "WinExport.h"

#include <cstdint>

namespace outside::win {

OUTSIDE_WIN_API void sleep(std::uint32_t milliseconds);

} // namespace outside::win
