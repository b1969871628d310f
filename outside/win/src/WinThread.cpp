/*
 * Wraps one std::thread, reporting a failed start through the last-error value and a bool rather
 * than an exception. The priority is applied from the starting thread, so the body may already be
 * running at the normal one.
 */
#include "WinThread.h"

#include "WinErrors.h"

#include <pthread.h>
#include <sched.h>
#include <system_error>

namespace outside::win {

Thread::~Thread()
{
    // The last owner may let go inside the body itself. A thread can't join itself, and destroying
    // a joinable std::thread would terminate the process.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    join();
}

bool Thread::start(std::function<void()> body, ThreadPriority priority)
{
    // A finished body still counts as started until join() is called.
    if (m_thread.joinable()) {
        setLastError(error::invalidParameter);
        return false;
    }
    try {
        m_thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        setLastError(error::notEnoughMemory);
        return false;
    }
    m_obtained = ThreadPriority::Normal;
    if (priority == ThreadPriority::TimeCritical) {
        // The real-time class needs a privilege most processes lack; without
        // it the thread simply keeps the normal priority.
        sched_param parameter {};
        parameter.sched_priority = sched_get_priority_max(SCHED_FIFO);
        if (parameter.sched_priority >= 0
            && pthread_setschedparam(m_thread.native_handle(), SCHED_FIFO, &parameter) == 0)
            m_obtained = ThreadPriority::TimeCritical;
    }
    return true;
}

void Thread::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

} // namespace outside::win
