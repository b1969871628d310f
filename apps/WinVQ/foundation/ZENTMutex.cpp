/*
 * Holds a mutex for a scope and remembers in m_locked whether it is held, so an early unlock
 * followed by the destructor releases it only once.
 */
#include "ZENTMutex.h"

ZENTMutexLock::ZENTMutexLock(ZENTMutex* mutex, std::int32_t timeoutMs)
    : m_mutex(mutex)
{
    lock(timeoutMs);
}

ZENTMutexLock::~ZENTMutexLock()
{
    try {
        unlock();
    } catch (ZENTException* e) {
        // A destructor never throws; the failure has been logged.
        delete e;
    }
}

void ZENTMutexLock::lock(std::int32_t timeoutMs)
{
    m_mutex->lock(timeoutMs);
    m_locked = true;
}

void ZENTMutexLock::unlock()
{
    if (m_locked) {
        // Cleared first, so that the destructor does not repeat an unlock that threw.
        m_locked = false;
        m_mutex->unlock();
    }
}
