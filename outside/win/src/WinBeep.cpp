/*
 * Sounds a beep through the installed sink, or else by writing the bell character to standard
 * error when that is a terminal. beep and setBeepSink share one process-wide sink, guarded by its
 * mutex.
 */
#include "WinBeep.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include <unistd.h>

namespace outside::win {
namespace {

struct Beeper {
    std::mutex mutex;
    BeepSink sink;
};

Beeper& beeper()
{
    static Beeper instance; // holds no resources that log
    return instance;
}

} // namespace

bool beep(std::uint32_t frequencyHz, std::uint32_t durationMs)
{
    Beeper& b = beeper();
    {
        std::lock_guard lock(b.mutex);
        if (b.sink) {
            // Runs with the mutex held, so the sink must not call beep or setBeepSink.
            b.sink(frequencyHz, durationMs);
            return true;
        }
    }
    if (::isatty(STDERR_FILENO) != 1) {
        return false;
    }
    const char bell = '\a';
    if (::write(STDERR_FILENO, &bell, 1) != 1) {
        return false;
    }
    // The write returns at once; sleeping makes the call last durationMs.
    std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
    return true;
}

BeepSink setBeepSink(BeepSink sink)
{
    Beeper& b = beeper();
    std::lock_guard lock(b.mutex);
    return std::exchange(b.sink, std::move(sink));
}

} // namespace outside::win
