/*
 * Checks that a time-critical request either puts the thread in the SCHED_FIFO class or leaves it
 * in SCHED_OTHER, and that going back to normal works in both cases.
 */
#include "WinThreadPriority.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <thread>

using namespace outside::win;

TEST(WinThreadPriority, TimeCriticalIsGrantedOrTheThreadStaysNormalWithoutFailing)
{
    ThreadPriority obtained = ThreadPriority::Normal;
    int policy = -1;
    int normalPolicy = -1;
    // The changes are made on a separate thread, so the test runner keeps its own scheduling
    // class; join makes the captured results readable below.
    std::thread([&] {
        obtained = setCurrentThreadPriority(ThreadPriority::TimeCritical);
        sched_param parameter {};
        pthread_getschedparam(pthread_self(), &policy, &parameter);
        EXPECT_EQ(ThreadPriority::Normal, setCurrentThreadPriority(ThreadPriority::Normal));
        pthread_getschedparam(pthread_self(), &normalPolicy, &parameter);
    }).join();
    if (obtained == ThreadPriority::TimeCritical) {
        EXPECT_EQ(SCHED_FIFO, policy);
    } else {
        EXPECT_EQ(SCHED_OTHER, policy) << "refused: the thread keeps its normal class";
    }
    EXPECT_EQ(SCHED_OTHER, normalPolicy);
}
