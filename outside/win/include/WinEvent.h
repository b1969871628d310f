#pragma once

// Manual-reset events, as the platform has them: an event is signalled or
// not; set signals it, reset clears it, and a wait returns at once while it
// is signalled (a wait never clears it) or waits for a set until a time-out.
// Unnamed only.
//
// Threads: any thread may set, reset and wait on any event; the event must
// outlive its users (hold an EventHandle).

#include "WinExport.h"
#include "WinSemaphore.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace outside::win {

class OUTSIDE_WIN_API Event {
public:
    // Use createEvent; public only for make_shared.
    explicit Event(bool signalled);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Both always succeed; the results mirror the platform's.
    bool set();
    bool reset();
    // Waits at most timeoutMs milliseconds (negative: forever; 0: only looks)
    // for the event to be signalled. Signalled or TimedOut (last error
    // "wait timeout").
    WaitResult wait(std::int32_t timeoutMs);
    bool isSignalled() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled;
};

using EventHandle = std::shared_ptr<Event>;

// A new manual-reset event, signalled or not.
OUTSIDE_WIN_API EventHandle createEvent(bool signalled = false);

} // namespace outside::win
