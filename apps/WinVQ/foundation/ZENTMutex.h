#pragma once

// The cross-thread lock of portable code, made through the class factory
// ("ZENTMutex"), and ZENTMutexLock, which holds one for the lifetime of a
// scope.
//
// lock(timeout) returns only when the calling thread holds the mutex; a wait
// that fails or ends without it (timeout in milliseconds, -1 waits without
// limit) throws ZENTExceptionMutexLockTimedOut. The holder may lock again;
// each lock needs its unlock. unlock by a thread that does not hold it
// throws ZENTExceptionMutexLockUnlockFail. The mutex stays usable after
// either. One mutex object is shared by all its users, on any thread.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTMutex : public ZENTObject {
public:
    virtual void lock(std::int32_t timeoutMs) = 0;
    virtual void unlock() = 0;
};
ZENT_CLASS_KEY(ZENTMutex)

ZENT_DECLARE_EXCEPTION(ZENTExceptionMutexLockTimedOut, ZENTException, "ZENTExceptionMutexLockTimedOut")
ZENT_DECLARE_EXCEPTION(ZENTExceptionMutexLockUnlockFail, ZENTException, "ZENTExceptionMutexLockUnlockFail")

// Locks the mutex on construction (a failed wait throws, and then no holder
// exists) and unlocks it on destruction when it holds it, also when an
// exception unwinds the scope. Never copied.
class ZENTMutexLock : public ZENTObject {
public:
    ZENTMutexLock(ZENTMutex* mutex, std::int32_t timeoutMs);
    ~ZENTMutexLock() override;

    ZENTMutexLock(const ZENTMutexLock&) = delete;
    ZENTMutexLock& operator=(const ZENTMutexLock&) = delete;

    void lock(std::int32_t timeoutMs);
    void unlock();
    bool getIsLocked() const { return m_locked; }

private:
    ZENTMutex* m_mutex; // not owned
    bool m_locked = false;
};
