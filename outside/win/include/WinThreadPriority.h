#pragma once

// Thread priorities as the platform names them, for threads that ask for
// their own (a collection thread asks for time-critical when it starts).
//
// TimeCritical asks the system for the highest real-time priority. Where the
// system refuses it (no privilege), the thread keeps the normal priority:
// asking never fails, and the result says what the thread has.
//
// Any thread may call it, for itself.

#include "WinExport.h"

namespace outside::win {

enum class ThreadPriority {
    Normal,
    TimeCritical,
};

// Sets the calling thread's priority; returns the priority it now has.
OUTSIDE_WIN_API ThreadPriority setCurrentThreadPriority(ThreadPriority priority);

} // namespace outside::win
