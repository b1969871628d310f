#pragma once

// Multimedia timers as the platform offers them: the device's period range,
// raising and releasing the timer resolution, and periodic events that call
// back on a thread of their own.
//
// - Each event runs on one thread from the process-wide thread list
//   (WinThreads.h), timed on the steady clock: it calls back every delay
//   milliseconds, counted from its start (a late call does not make the
//   following ones come in a burst).
// - The resolution calls always succeed and must pair up: each release takes
//   back one earlier raise of the same value.
// - killTimerEvent returns only once no callback of that event is running
//   or will run, so the caller may free the callback's user data at once.
//   Called from the event's own callback, it stops the event and returns
//   without waiting.
//
// Any thread may call any function here.

#include "WinExport.h"

#include <cstddef>
#include <cstdint>

namespace outside::win {

inline constexpr std::uint32_t timerNoError = 0;
inline constexpr std::uint32_t timerNoCanDo = 97; // refused: a bad value or no such event

inline constexpr std::uint32_t timePeriodic = 0x0001;

struct TimerCaps {
    std::uint32_t periodMin = 0; // milliseconds
    std::uint32_t periodMax = 0;
};

// Called on the event's thread with the event's identifier and the user data
// given at its start.
using TimerEventCallback = void (*)(std::uint32_t eventId, std::uintptr_t user);

// The device's period range (1 ms to 1,000,000 ms); timerNoCanDo without caps.
OUTSIDE_WIN_API std::uint32_t getTimerDeviceCaps(TimerCaps* caps);
// Raise and release the timer resolution; a period outside the device's range,
// or a release without a raise of that period, is refused with timerNoCanDo.
OUTSIDE_WIN_API std::uint32_t beginTimerPeriod(std::uint32_t period);
OUTSIDE_WIN_API std::uint32_t endTimerPeriod(std::uint32_t period);
// How many raises have not been released yet.
OUTSIDE_WIN_API std::uint32_t getRaisedTimerPeriodCount();

// Starts an event; returns its identifier (never 0), or 0 when it is refused:
// no callback, a delay or resolution outside the device's range, flags other
// than timePeriodic (the only kind there is), or no thread to run it on.
OUTSIDE_WIN_API std::uint32_t setTimerEvent(std::uint32_t delay, std::uint32_t resolution, TimerEventCallback callback,
    std::uintptr_t user, std::uint32_t flags);
// Stops an event (see above); timerNoCanDo for an identifier that names none.
OUTSIDE_WIN_API std::uint32_t killTimerEvent(std::uint32_t eventId);
// How many events have been started and not killed.
OUTSIDE_WIN_API std::size_t getTimerEventCount();

} // namespace outside::win
