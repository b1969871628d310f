/*
 * Enters and leaves a section in step with a scope, with one flag deciding whether there is
 * anything to leave.
 */
#include "ZENTCriticalSection.h"

#include "ZENTException.h"

ZENTCriticalSectionLock::ZENTCriticalSectionLock(ZENTCriticalSection* section)
    : m_section(section)
{
    lock();
}

ZENTCriticalSectionLock::~ZENTCriticalSectionLock()
{
    try {
        unlock();
    } catch (ZENTException* e) {
        // A destructor never throws; the failure has been logged.
        delete e;
    }
}

void ZENTCriticalSectionLock::lock()
{
    if (m_section != nullptr) {
        m_section->enter();
        m_locked = true;
    }
}

void ZENTCriticalSectionLock::unlock()
{
    if (m_locked) {
        // Cleared first, so a leave that throws is not repeated by the destructor.
        m_locked = false;
        m_section->leave();
    }
}
