#pragma once

// Threads started for the program's thread factory.
//
// Every thread started here is owned by one process-wide list, never
// detached: the list joins a thread once it has ended (on the next start),
// and at process exit it asks every remaining thread to stop and joins them
// all. A thread is never cancelled or killed from outside: each carries a
// stop source, and stopping a thread means requesting its stop and waiting,
// for a bounded time, for its body to return. A body that does not look at
// its stop token keeps running and the wait reports that.
//
// Thread identifiers are the kernel's 32-bit thread ids, so that they match
// what debuggers and `ps -L` show.
//
// Any thread may call any function here.

#include "WinExport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

namespace outside::win {

class StartedThreadState;

// The starter's view of one started thread: shared with the process-wide
// list, so it may be dropped at any time without disturbing the thread.
class OUTSIDE_WIN_API StartedThread {
public:
    explicit StartedThread(std::shared_ptr<StartedThreadState> state);

    // The thread's identifier (never 0).
    std::uint32_t getId() const;
    // True once the body has returned.
    bool getHasEnded() const;
    // Requests the stop (the body sees it through its stop token).
    void requestStop();
    // Waits up to waitMs milliseconds (-1: without limit) for the body to
    // return; true when it has.
    bool waitForEnd(std::int32_t waitMs) const;

private:
    std::shared_ptr<StartedThreadState> m_state;
};

using ThreadBody = std::function<void(std::stop_token)>;

// Starts body on a new thread at normal priority and returns once the thread
// runs and its identifier is known; null when the system cannot start one.
OUTSIDE_WIN_API std::shared_ptr<StartedThread> startThread(ThreadBody body);

// The calling thread's identifier.
OUTSIDE_WIN_API std::uint32_t getCurrentThreadIdentifier();

// How many started threads have not ended yet.
OUTSIDE_WIN_API std::size_t getRunningStartedThreadCount();

// The program's end: asks every started thread to stop, waits up to waitMs
// milliseconds in all (-1: without limit) for their bodies to return and
// joins those that did. A thread still running when the wait is over is
// detached and left to the end of the process (it is never killed), so that
// the exit does not hang on it; its shared state is kept for it. The calling
// thread, when it is a started thread itself, is neither waited for nor
// joined. Returns how many threads did not end in time.
OUTSIDE_WIN_API std::size_t stopAndJoinStartedThreads(std::int32_t waitMs);

} // namespace outside::win
