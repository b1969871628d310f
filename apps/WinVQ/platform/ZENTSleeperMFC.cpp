/*
 * Blocks the calling thread by passing the millisecond count to the platform sleep.
 */
#include "ZENTSleeperMFC.h"

#include "WinSleep.h"

void ZENTSleeperMFC::sleep(std::uint32_t milliseconds)
{
    outside::win::sleep(milliseconds);
}
