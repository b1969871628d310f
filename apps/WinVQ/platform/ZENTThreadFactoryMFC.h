#pragma once

// The thread factory behind "ZENTThreadFactory": one platform thread per
// createThread, owned by the platform's process-wide thread list (joined at
// exit), so deleting the factory never disturbs it. The factory keeps the
// thread it started last, for killThread.
//
// The debugger output gets a line when a thread starts (written by the
// creating thread) and when its object's run has returned (written by the
// thread itself); their order is not fixed.

#include "ZENTThreadFactory.h"

#include <cstdint>
#include <memory>
#include <stop_token>

namespace outside::win {
class StartedThread;
}

class ZENTThreadFactoryMFC : public ZENTThreadFactory {
public:
    // How long killThread waits for a stopped thread to end.
    static constexpr std::int32_t defaultKillWaitMs = 2000;

    void createThread(ZENTThreadable* object) override;
    // Requests the kept thread's stop and waits up to the kill wait for it to
    // end; true when it has (also when it had ended before).
    bool killThread() override;

    void setKillWaitMs(std::int32_t waitMs) { m_killWaitMs = waitMs; }

private:
    static void threadEntry(ZENTThreadable* object, std::stop_token token);

    std::shared_ptr<outside::win::StartedThread> m_thread; // the last one started
    std::int32_t m_killWaitMs = defaultKillWaitMs;
};
