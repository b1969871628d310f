// The failed transform's beep goes to the platform layer's beeper, which
// returns at once where there is no sound device (scripts, servers).

#include "EncToolBeep.h"

#include "WinBeep.h"

namespace enctool {

void beep(unsigned frequencyHz, unsigned durationMs)
{
    outside::win::beep(frequencyHz, durationMs);
}

} // namespace enctool
