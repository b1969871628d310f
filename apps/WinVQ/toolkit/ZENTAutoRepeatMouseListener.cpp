#include "ZENTAutoRepeatMouseListener.h"

#include "ZENTClassFactory.h"
#include "ZENTCriticalSection.h"
#include "ZENTGizmo.h"
#include "ZENTTimer.h"
#include "ZENTTimerFactory.h"

#include <memory>

std::atomic<bool> ZENTAutoRepeatMouseListener::s_suppressed { false };

namespace {

constexpr std::int32_t millisecondUnit = 0;

} // namespace

ZENTAutoRepeatMouseListener::ZENTAutoRepeatMouseListener(std::uint32_t initialDelay, std::uint32_t repeatRate)
    : m_initialDelay(initialDelay)
    , m_repeatRate(repeatRate)
{
}

ZENTAutoRepeatMouseListener::~ZENTAutoRepeatMouseListener()
{
    try {
        stop();
    } catch (ZENTException* exception) {
        delete exception;
    }
}

void ZENTAutoRepeatMouseListener::start()
{
    // A rate of 0 would have no period at all.
    if (m_repeatRate == 0 || m_repeatRate > maximumRepeatRate) {
        throw new ZENTExceptionAutoMouseRepeatListenerInvalidRepeatRate;
    }
    stop();
    std::unique_ptr<ZENTTimer> stopwatch(createFromClassFactory<ZENTTimer>(globalClassFactory));
    stopwatch->unit = millisecondUnit;
    std::unique_ptr<ZENTCriticalSection> lock(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
    std::unique_ptr<ZENTTimerFactory> timerFactory(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
    m_heldEvent.reset();
    m_stopwatch = stopwatch.release();
    m_lock = lock.release();
    // Ticks may come as soon as the listener is added.
    timerFactory->addListener(this);
    m_timerFactory = timerFactory.release();
    m_isListening = true;
}

void ZENTAutoRepeatMouseListener::listen(bool wanted)
{
    if (m_timerFactory == nullptr || wanted == m_isListening) {
        return;
    }
    if (wanted) {
        try {
            m_timerFactory->addListener(this);
        } catch (ZENTException* exception) {
            // Without the frame's timers nothing repeats, as when they are
            // gone at the frame's end; the press itself is not lost.
            delete exception;
            return;
        }
    } else {
        m_timerFactory->removeListener(this);
    }
    m_isListening = wanted;
}

void ZENTAutoRepeatMouseListener::stop()
{
    if (m_timerFactory != nullptr) {
        // Gone even when the frame refuses to kill the timer.
        const std::unique_ptr<ZENTTimerFactory> timerFactory(m_timerFactory);
        m_timerFactory = nullptr;
        const bool listening = m_isListening;
        m_isListening = false;
        if (listening) {
            timerFactory->removeListener(this);
        }
    }
    delete m_stopwatch;
    m_stopwatch = nullptr;
    delete m_lock;
    m_lock = nullptr;
}

std::uint32_t ZENTAutoRepeatMouseListener::getPeriod()
{
    return m_repeatRate == 0 ? 0 : 1000 / m_repeatRate;
}

void ZENTAutoRepeatMouseListener::handleMouse(const ZENTMouseEvent& event, MouseSignal* signal, ZENTGizmo* gizmo)
{
    if (m_stopwatch == nullptr || event.getRepeat()) {
        return;
    }
    {
        const ZENTCriticalSectionLock lock(m_lock);
        m_heldEvent = event;
        m_heldSignal = signal;
        m_heldGizmo = gizmo;
        m_stopwatch->reset();
    }
    // A press may come to repeat: the ticks start again.
    if (event.getAction() == ZENTMouseEvent::actionButtonDown) {
        listen(true);
    }
}

void ZENTAutoRepeatMouseListener::forget(const ZENTGizmo* gizmo)
{
    if (m_lock == nullptr || gizmo == nullptr) {
        return;
    }
    const ZENTCriticalSectionLock lock(m_lock);
    if (m_heldGizmo == gizmo) {
        m_heldEvent.reset();
        m_heldGizmo = nullptr;
        m_heldSignal = nullptr;
    }
    if (m_repeatGizmo == gizmo) {
        m_repeatGizmo = nullptr;
        m_repeatSignal = nullptr;
    }
}

bool ZENTAutoRepeatMouseListener::getIsRepeating() const
{
    const ZENTCriticalSectionLock lock(m_lock);
    return m_repeating;
}

bool ZENTAutoRepeatMouseListener::repetitionApplies()
{
    return m_stopwatch->hasElapsed(static_cast<std::int32_t>(m_initialDelay))
        && m_heldEvent.getAction() == ZENTMouseEvent::actionButtonDown && m_heldGizmo != nullptr
        && m_heldGizmo->getAutoRepeat() && (!m_repeating || m_heldGizmo == m_repeatGizmo) && !getSuppressed();
}

void ZENTAutoRepeatMouseListener::timerFired(const ZENTTimerEvent&)
{
    if (m_stopwatch == nullptr) {
        return;
    }
    const ZENTCriticalSectionLock lock(m_lock);
    if (repetitionApplies()) {
        if (m_armed) {
            m_repeatEvent = m_heldEvent;
            m_repeatGizmo = m_heldGizmo;
            m_repeatSignal = m_heldSignal;
            m_armed = false;
            m_repeating = true;
        }
        const auto synthetic = [this](std::int32_t action) {
            return ZENTMouseEvent(m_repeatEvent.getGizmo(), action, m_repeatEvent.getButtons(),
                m_repeatEvent.getModifiers(), m_repeatEvent.getPosition(), m_repeatEvent.getWheelSteps(), true);
        };
        if (m_heldSignal != nullptr && m_repeatSignal != nullptr) {
            m_repeatSignal->fire(synthetic(ZENTMouseEvent::actionButtonUp));
            m_repeatSignal->fire(synthetic(ZENTMouseEvent::actionButtonDown));
        }
        return;
    }
    // The run ends before its last event goes out, so that a slot that
    // throws leaves no run behind.
    MouseSignal* const endedSignal = m_repeating ? m_repeatSignal : nullptr;
    m_armed = true;
    m_repeating = false;
    m_repeatGizmo = nullptr;
    m_repeatSignal = nullptr;
    setSuppressed(false);
    // Nothing held down and no run: the ticks would only wake the
    // user-interface thread 100 times a second. The next press brings them
    // back.
    if (m_heldEvent.getAction() != ZENTMouseEvent::actionButtonDown) {
        listen(false);
    }
    if (endedSignal != nullptr) {
        endedSignal->fire(ZENTMouseEvent());
    }
}
