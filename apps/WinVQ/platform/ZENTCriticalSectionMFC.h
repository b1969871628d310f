#pragma once

// The platform critical section behind "ZENTCriticalSection": re-entrant for
// the thread that holds it, over the stand-in's owner-tracking lock. A lock
// whose owner thread ended while holding it is taken by the next enter.
//
// Its constructor asks the class factory for a microsecond stop-watch, which
// it owns. Any thread may enter and leave.

#include "ZENTCriticalSection.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTimer.h"

#include "WinOwnerLock.h"

class ZENTCriticalSectionMFC : public ZENTCriticalSection {
public:
    ZENTCriticalSectionMFC();

    // Waits while another thread holds the section.
    void enter() override;
    // A leave by a thread that does not hold it throws
    // ZENTExceptionCriticalSectionLockUnlockFail.
    void leave() override;

private:
    outside::win::OwnerLock m_lock;
    ZENTSmartPointer2<ZENTTimer> m_timer;
};
