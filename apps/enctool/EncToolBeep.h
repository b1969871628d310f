#pragma once

// The beep that follows a failed transform, through the platform's beeper.
// It never blocks and never fails, also where there is no sound device.

namespace enctool {

void beep(unsigned frequencyHz, unsigned durationMs);

} // namespace enctool
