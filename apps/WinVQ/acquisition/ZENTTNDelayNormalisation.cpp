#include "ZENTTNDelayNormalisation.h"

#include "ZENTClassFactory.h"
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
    stop();
    std::unique_ptr<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    timer->unit = 0;
    std::unique_ptr<ZENTTimerFactory> factory(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
    factory->addListener(this);
    m_timer = timer.release();
    m_timerFactory = factory.release();
}

void ZENTTNDelayNormalisation::stop()
{
    if (m_timerFactory != nullptr) {
        m_timerFactory->removeListener(this);
    }
    delete m_timerFactory;
    m_timerFactory = nullptr;
    delete m_timer;
    m_timer = nullptr;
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
