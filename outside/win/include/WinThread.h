#pragma once

// A thread of the platform's kind, reduced to what its users need: it runs
// one function, can be asked for a priority, and is joined by its owner.
//
// Priorities: TimeCritical asks the system for the highest real-time
// priority; where the system refuses (no privilege), the thread runs at
// normal priority and getPriority() says so. Asking never fails a start.
//
// Threads: start and join are for the owner's thread; getPriority may be
// called from any thread once start has returned. The destructor joins a
// thread that was started and not joined, so the function must end.

#include "WinExport.h"

#include <functional>
#include <thread>

namespace outside::win {

enum class ThreadPriority {
    Normal,
    TimeCritical,
};

class OUTSIDE_WIN_API Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread; false (with "not enough memory") when the
    // system cannot make one, or when this object already runs a thread.
    bool start(std::function<void()> body, ThreadPriority priority = ThreadPriority::Normal);
    // Waits for the function to end; nothing when no thread runs.
    void join();
    bool getIsJoinable() const { return m_thread.joinable(); }
    // The priority the thread obtained.
    ThreadPriority getPriority() const { return m_obtained; }

private:
    std::thread m_thread;
    ThreadPriority m_obtained = ThreadPriority::Normal;
};

} // namespace outside::win
