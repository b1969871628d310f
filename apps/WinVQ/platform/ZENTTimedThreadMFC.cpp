#include "ZENTTimedThreadMFC.h"

#include "ZENTThreadable.h"

#include "WinMultimediaTimer.h"

#include <algorithm>

namespace win = outside::win;

ZENTTimedThreadMFC::~ZENTTimedThreadMFC()
{
    // No call may reach this object once it is gone.
    stop();
}

void ZENTTimedThreadMFC::start(ZENTThreadable* object, std::uint32_t period)
{
    stop();
    m_period = period;
    m_object = object;

    win::TimerCaps caps;
    win::getTimerDeviceCaps(&caps);
    m_resolution = std::min(caps.periodMin, caps.periodMax);
    win::beginTimerPeriod(m_resolution);

    // The event's thread starts after the object and period are stored, so
    // it sees them; stop waits for it before they change again.
    m_timerEventId = win::setTimerEvent(m_period, m_resolution, &ZENTTimedThreadMFC::timerCallback,
        reinterpret_cast<std::uintptr_t>(this), win::timePeriodic);
    if (m_timerEventId == 0) {
        // Refused: nothing will fire, so the timed thread is not running.
        win::endTimerPeriod(m_resolution);
        return;
    }
    m_isRunning = true;
}

void ZENTTimedThreadMFC::stop()
{
    if (!m_isRunning) {
        return;
    }
    win::killTimerEvent(m_timerEventId);
    win::endTimerPeriod(m_resolution);
    m_timerEventId = 0;
    m_isRunning = false;
}

void ZENTTimedThreadMFC::timerCallback(std::uint32_t eventId, std::uintptr_t user)
{
    (void)eventId;
    auto* self = reinterpret_cast<ZENTTimedThreadMFC*>(user);
    if (self->m_object != nullptr) {
        self->m_object->run();
    }
}
