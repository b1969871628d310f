/*
 * Switches the calling thread between the real-time and the normal scheduling class, and returns
 * the priority it settled on. A refused real-time request falls through to the normal class.
 */
#include "WinThreadPriority.h"

#include <pthread.h>
#include <sched.h>

namespace outside::win {

ThreadPriority setCurrentThreadPriority(ThreadPriority priority)
{
    sched_param parameter {};
    if (priority == ThreadPriority::TimeCritical) {
        // The real-time class needs a privilege most processes lack.
        parameter.sched_priority = sched_get_priority_max(SCHED_FIFO);
        if (parameter.sched_priority >= 0 && pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0)
            return ThreadPriority::TimeCritical;
    }
    // SCHED_OTHER accepts only priority 0, so the real-time value set above must be cleared first.
    parameter.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &parameter);
    return ThreadPriority::Normal;
}

} // namespace outside::win
