/*
 * An event that stays signalled until reset: wait leaves the flag as it is, so one set can release
 * several waiters and later waits return at once.
 */
#include "WinEvent.h"

#include "WinErrors.h"

#include <chrono>

namespace outside::win {

Event::Event(bool signalled)
    : m_signalled(signalled)
{
}

bool Event::set()
{
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    // Notifies after unlocking, so that woken threads need not wait for this one to release the
    // mutex.
    m_changed.notify_all();
    return true;
}

bool Event::reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
    return true;
}

WaitResult Event::wait(std::int32_t timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    // The predicate filters out spurious wake-ups; a timeout of 0 only looks at the flag.
    if (timeoutMs < 0) {
        m_changed.wait(lock, signalled);
    } else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), signalled)) {
        setLastError(error::waitTimeout);
        return WaitResult::TimedOut;
    }
    return WaitResult::Signalled;
}

bool Event::isSignalled() const
{
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

EventHandle createEvent(bool signalled)
{
    return std::make_shared<Event>(signalled);
}

} // namespace outside::win
