#pragma once

// Counting semaphores, named or not, as the platform has them: a count
// between 0 and a maximum fixed at creation; a release that would take the
// count above the maximum fails with "too many posts" and changes nothing; a
// wait takes one count or times out.
//
// Names are process-wide (this stand-in serves one process, as the board
// driver and the data collection library share one): creating a semaphore
// under a name that exists opens the existing one (its count and maximum
// stay; the last error is set to "already exists"); the name lives while any
// handle to it does. Names match exactly (case counts).
//
// Threads: any thread may create, open, release and wait on any semaphore.

#include "WinExport.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace outside::win {

namespace error {
inline constexpr std::uint32_t waitTimeout = 258;
inline constexpr std::uint32_t tooManyPosts = 298;
} // namespace error

enum class WaitResult {
    Signalled, // one count taken
    TimedOut,
    Failed,
};

class OUTSIDE_WIN_API Semaphore {
public:
    // Use createSemaphore; public only for make_shared.
    Semaphore(std::int32_t initial, std::int32_t maximum, std::string name);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds count (at least 1). False, with the count unchanged, when count is
    // below 1 (invalid parameter) or the result would exceed the maximum (too
    // many posts). previous, when given, receives the count before.
    bool release(std::int32_t count = 1, std::int32_t* previous = nullptr);
    // Takes one count, waiting at most timeoutMs milliseconds (negative:
    // forever; 0: only tries).
    WaitResult wait(std::int32_t timeoutMs);

    std::int32_t getMaximum() const { return m_maximum; }
    const std::string& getName() const { return m_name; }

private:
    const std::int32_t m_maximum;
    const std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::int32_t m_count;
};

using SemaphoreHandle = std::shared_ptr<Semaphore>;

// A new semaphore, or the existing one of that name (an empty name makes an
// unnamed one). Null, with "invalid parameter", when maximum is below 1 or
// initial is outside 0 to maximum.
OUTSIDE_WIN_API SemaphoreHandle createSemaphore(std::int32_t initial, std::int32_t maximum, const std::string& name);
// The existing semaphore of that name, or null with "file not found".
OUTSIDE_WIN_API SemaphoreHandle openSemaphore(const std::string& name);

} // namespace outside::win
