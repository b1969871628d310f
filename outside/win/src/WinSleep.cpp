/*
 * Pauses the calling thread for the given milliseconds; 0 only yields to other threads.
 */
#include "WinSleep.h"

#include <chrono>
#include <thread>

namespace outside::win {

void sleep(std::uint32_t milliseconds)
{
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace outside::win
