#include "ZENTBeeperMFC.h"

#include "WinBeep.h"

void ZENTBeeperMFC::beep(std::uint32_t frequencyHz, std::uint32_t durationMs)
{
    // Nothing to report: a beep that found no device is not an error.
    outside::win::beep(frequencyHz, durationMs);
}
