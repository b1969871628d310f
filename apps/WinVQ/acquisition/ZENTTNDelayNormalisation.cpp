#include "ZENTTNDelayNormalisation.h"

#include "ZENTBoardTimerHookup.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTimer.h"
#include "ZENTTimerFactory.h"

#include <memory>

ZENTTNDelayNormalisation::~ZENTTNDelayNormalisation()
{
    stop();
}

void ZENTTNDelayNormalisation::start()
{
    ZENTBoardTimerHookup::start(this, m_timer, m_timerFactory);
}

void ZENTTNDelayNormalisation::stop()
{
    ZENTBoardTimerHookup::stop(this, m_timer, m_timerFactory);
}

void ZENTTNDelayNormalisation::arm()
{
    // Before start there is no stop-watch; the first tick comes after start,
    // which makes a fresh one.
    if (m_timer != nullptr) {
        m_timer->reset();
    }
    m_armed = true;
}

void ZENTTNDelayNormalisation::timerFired(const ZENTTimerEvent& /*event*/)
{
    if (!m_armed || m_timer == nullptr || m_timer->getElapsed() <= m_delay) {
        return;
    }
    m_armed = false;
    if (m_board != nullptr) {
        m_board->applyDelayNormalisation();
    }
}
