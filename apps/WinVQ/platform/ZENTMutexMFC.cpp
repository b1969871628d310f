/*
 * Forwards to the owner-tracking lock and turns its failures into exceptions thrown by pointer.
 */
#include "ZENTMutexMFC.h"

void ZENTMutexMFC::lock(std::int32_t timeoutMs)
{
    // Any other result, an abandoned lock included, counts as taken.
    if (m_lock.lock(timeoutMs) == outside::win::OwnerLock::LockResult::TimedOut) {
        throw new ZENTExceptionMutexLockTimedOut;
    }
}

void ZENTMutexMFC::unlock()
{
    if (!m_lock.unlock()) {
        throw new ZENTExceptionMutexLockUnlockFail;
    }
}
