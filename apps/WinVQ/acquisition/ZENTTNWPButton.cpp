/*
 * Counts the consecutive timer ticks at which the button reads pressed and classifies the press
 * only on release, from that count. The count and the last event carry over between ticks, so
 * ticks skipped while disabled leave both untouched.
 */
#include "ZENTTNWPButton.h"

#include "ZENTBoardTimerHookup.h"
#include "ZENTGenericAcquisitionBoardCallBack.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTimer.h"
#include "ZENTTimerFactory.h"

#include <memory>

ZENTTNWPButton::~ZENTTNWPButton()
{
    stop();
}

void ZENTTNWPButton::start()
{
    ZENTBoardTimerHookup::start(this, m_timer, m_timerFactory);
}

void ZENTTNWPButton::stop()
{
    ZENTBoardTimerHookup::stop(this, m_timer, m_timerFactory);
}

void ZENTTNWPButton::timerFired(const ZENTTimerEvent& /*event*/)
{
    if (!m_enabled) {
        return;
    }
    int event = 0;
    if (pollButton(event) && m_listener != nullptr) {
        m_listener->boardEvent(event);
    }
}

bool ZENTTNWPButton::pollButton(int& event)
{
    const bool pressed = m_board != nullptr && m_board->getIsWaterPumpButtonPressed();
    if (pressed) {
        ++m_pressCount;
        return false;
    }
    if (m_pressCount > 0) {
        // Five counted polls give 1 and six give 2, unless a flag overrides the length.
        event = (m_pressCount <= longestShortPress || m_demoteLong) && !m_demoteShort ? 1 : 2;
        m_lastEvent = event;
        m_pressCount = 0;
        return true;
    }
    if (m_lastEvent != 0) {
        event = 0;
        m_lastEvent = 0;
        return true;
    }
    return false;
}
