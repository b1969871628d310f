/*
 * Guards a section with an owner-tracking lock and reports failure by exception.
 */
#include "ZENTCriticalSectionMFC.h"

#include "ZENTClassFactory.h"
#include "ZENTException.h"

ZENTCriticalSectionMFC::ZENTCriticalSectionMFC()
    : m_timer(createFromClassFactory<ZENTTimer>(globalClassFactory))
{
    m_timer->unit = 1;
}

void ZENTCriticalSectionMFC::enter()
{
    // The wait is -1; results other than TimedOut count as entered.
    if (m_lock.lock(-1) == outside::win::OwnerLock::LockResult::TimedOut) {
        throw new ZENTExceptionCriticalSectionLockUnlockFail;
    }
}

void ZENTCriticalSectionMFC::leave()
{
    if (!m_lock.unlock()) {
        throw new ZENTExceptionCriticalSectionLockUnlockFail;
    }
}
