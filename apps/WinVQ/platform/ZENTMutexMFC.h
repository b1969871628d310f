#pragma once

// The platform mutex behind "ZENTMutex": unnamed, free at creation,
// re-entrant, over the stand-in's owner-tracking lock. A mutex whose owner
// thread ended while holding it counts as abandoned and is taken by the next
// lock. Any thread may call it.

#include "ZENTMutex.h"

#include "WinOwnerLock.h"

class ZENTMutexMFC : public ZENTMutex {
public:
    ZENTMutexMFC() = default;

    // Throws ZENTExceptionMutexLockTimedOut when not taken within timeoutMs.
    void lock(std::int32_t timeoutMs) override;
    // Throws ZENTExceptionMutexLockUnlockFail when the caller does not hold it.
    void unlock() override;

private:
    outside::win::OwnerLock m_lock;
};
