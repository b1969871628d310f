#pragma once

// The platform's beep: a tone of a frequency and a duration, returning when
// it has ended.
//
// The sound device is the terminal on standard error: where that is a
// terminal, the beep rings its bell and then waits out the duration, so
// that successive beeps stay apart. Where there is no such device (a
// service, a test, a pipe) nothing sounds and the call returns at once: a
// beep never hangs and never fails. A front end or a test can install its
// own device with setBeepSink.
//
// Any thread may beep; the sink is called under the beeper's lock.

#include "WinExport.h"

#include <cstdint>
#include <functional>

namespace outside::win {

using BeepSink = std::function<void(std::uint32_t frequencyHz, std::uint32_t durationMs)>;

// Sounds the tone; true when a device took it.
OUTSIDE_WIN_API bool beep(std::uint32_t frequencyHz, std::uint32_t durationMs);

// Installs a device (an empty one restores the terminal); returns the previous one.
OUTSIDE_WIN_API BeepSink setBeepSink(BeepSink sink);

} // namespace outside::win
