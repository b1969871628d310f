#include "ZENTTNWPButton.h"

#include "ZENTClassFactory.h"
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
    stop();
    std::unique_ptr<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    timer->unit = 0;
    std::unique_ptr<ZENTTimerFactory> factory(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
    factory->addListener(this);
    m_timer = timer.release();
    m_timerFactory = factory.release();
}

void ZENTTNWPButton::stop()
{
    if (m_timerFactory != nullptr) {
        m_timerFactory->removeListener(this);
    }
    delete m_timerFactory;
    m_timerFactory = nullptr;
    delete m_timer;
    m_timer = nullptr;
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
