#pragma once

// The in-process lock of portable code, made through the class factory
// ("ZENTCriticalSection"), and ZENTCriticalSectionLock, which holds one for
// the lifetime of a scope.
//
// A section is re-entrant for the thread that holds it: each enter needs its
// leave. A failure of the platform lock throws
// ZENTExceptionCriticalSectionLockUnlockFail.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

class ZENTCriticalSection : public ZENTObject {
public:
    virtual void enter() = 0;
    virtual void leave() = 0;
};
ZENT_CLASS_KEY(ZENTCriticalSection)

// Enters the section on construction and leaves it on destruction (also
// when an exception unwinds the scope), exactly when it holds it. A null
// section makes a holder that does nothing: the class factory relies on that
// while its own section does not exist yet. Never copied.
class ZENTCriticalSectionLock {
public:
    explicit ZENTCriticalSectionLock(ZENTCriticalSection* section);
    virtual ~ZENTCriticalSectionLock();

    ZENTCriticalSectionLock(const ZENTCriticalSectionLock&) = delete;
    ZENTCriticalSectionLock& operator=(const ZENTCriticalSectionLock&) = delete;

    void lock();
    void unlock();
    bool getIsLocked() const { return m_locked; }

private:
    ZENTCriticalSection* m_section; // not owned
    bool m_locked = false;
};
