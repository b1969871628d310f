#pragma once

// Whether another thread could take the mutex at once: the probe tries it
// without waiting on a thread of its own and gives it back straight away.

#include "ZENTException.h"
#include "ZENTMutex.h"

#include <thread>

namespace WinVQTest {

inline bool getIsFreeElsewhere(ZENTMutex* mutex)
{
    bool free = false;
    std::thread other([&] {
        try {
            mutex->lock(0);
            mutex->unlock();
            free = true;
        } catch (ZENTException* e) {
            delete e;
        }
    });
    other.join();
    return free;
}

} // namespace WinVQTest
