// Stand-in for the platform beeper until the platform layer provides one: a
// terminal bell on standard error when that is a terminal, otherwise nothing,
// so that scripts and servers without a sound device neither hang nor fail.

#include "EncToolBeep.h"

#include <unistd.h>

namespace enctool {

void beep(unsigned /*frequencyHz*/, unsigned /*durationMs*/)
{
    if (isatty(STDERR_FILENO) == 1) {
        const char bell = '\a';
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, &bell, 1);
    }
}

} // namespace enctool
