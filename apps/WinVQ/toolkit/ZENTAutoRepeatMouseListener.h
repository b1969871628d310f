#pragma once

// Makes a held mouse button repeat on gizmos that ask for it (their
// auto-repeat flag). One listener is shared by every gizmo: each gizmo hands
// it every real button and wheel event (handleMouse), and a window timer of
// the main frame ticks it every getPeriod milliseconds. Once a left, middle
// or right button has been held down on an auto-repeat gizmo for longer than
// the initial delay, every tick fires a synthetic release and press, marked
// as repeats, into the signal the press came from; the first tick after the
// button is released (or a wheel turn, or another gizmo's event, or the
// suppress flag) fires one event with the action "none" and ends the run.
// A tick that finds no button held down and no run takes the listener off
// the timers, so that an idle program is not woken for nothing; the next
// press puts it back.
//
// The class-wide suppress flag stops a run (the instance sphere's
// normalisation check sets it); the tick that ends the run clears it. It
// may be set from any thread.
//
// start needs the main frame (its timer factory throws
// ZENTExceptionTimerFactoryAddListenerFail without one). The held signals
// are not owned: the handler that owns a signal must outlive the events
// taken from it, until the next tick. User-interface thread (handleMouse,
// the tick, start and stop); the fields are locked all the same.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTMouseEvent.h"
#include "ZENTObject.h"
#include "ZENTTimerListener.h"

#include <atomic>
#include <cstdint>

class ZENTCriticalSection;
class ZENTGizmo;
class ZENTTimer;
class ZENTTimerFactory;

class ZENTAutoRepeatMouseListener : public ZENTObject, public ZENTTimerListener {
public:
    using MouseSignal = ZENTGizmoMessageHandler::MouseSignal;

    static constexpr std::uint32_t defaultInitialDelay = 500; // milliseconds
    static constexpr std::uint32_t defaultRepeatRate = 100; // ticks per second
    static constexpr std::uint32_t maximumRepeatRate = 1000;

    explicit ZENTAutoRepeatMouseListener(
        std::uint32_t initialDelay = defaultInitialDelay, std::uint32_t repeatRate = defaultRepeatRate);
    // Stops the listener; a failure to stop is not reported.
    ~ZENTAutoRepeatMouseListener() override;
    ZENTAutoRepeatMouseListener(const ZENTAutoRepeatMouseListener&) = delete;
    ZENTAutoRepeatMouseListener& operator=(const ZENTAutoRepeatMouseListener&) = delete;

    // Makes the stop-watch, the lock and the timer factory (all through the
    // class factory) and registers with the main frame's timers. Throws
    // ZENTExceptionAutoMouseRepeatListenerInvalidRepeatRate for a rate of 0
    // or above 1000 per second. Starting again restarts.
    virtual void start();
    // Unregisters and deletes what start made.
    virtual void stop();

    // 1000 / repeat rate milliseconds.
    std::uint32_t getPeriod() override;
    void timerFired(const ZENTTimerEvent& event) override;

    // A real event (repeats are ignored) and the signal it came from: it
    // becomes the held event and the stop-watch starts again. Nothing
    // before start.
    void handleMouse(const ZENTMouseEvent& event, MouseSignal* signal, ZENTGizmo* gizmo);

    // Drops whatever the listener keeps of the gizmo and its handler's
    // signals: called when either goes, so that no tick reaches them later.
    // A run on the gizmo ends without its last event.
    void forget(const ZENTGizmo* gizmo);

    std::uint32_t getInitialDelay() const { return m_initialDelay; }
    std::uint32_t getRepeatRate() const { return m_repeatRate; }
    // Whether a run of repetitions is going on.
    bool getIsRepeating() const;

    static void setSuppressed(bool suppressed) { s_suppressed.store(suppressed); }
    static bool getSuppressed() { return s_suppressed.load(); }

private:
    // Whether the held event repeats at this tick (under the lock).
    bool repetitionApplies();
    // Puts the listener on the frame's timers or takes it off; nothing
    // before start. A frame that refuses the timer leaves it off.
    void listen(bool wanted);

    ZENTMouseEvent m_heldEvent;
    ZENTMouseEvent m_repeatEvent;
    MouseSignal* m_heldSignal = nullptr; // not owned
    MouseSignal* m_repeatSignal = nullptr; // not owned
    ZENTGizmo* m_heldGizmo = nullptr; // not owned
    ZENTGizmo* m_repeatGizmo = nullptr; // not owned
    ZENTTimer* m_stopwatch = nullptr; // owned
    ZENTCriticalSection* m_lock = nullptr; // owned
    bool m_repeating = false;
    bool m_armed = true;
    const std::uint32_t m_initialDelay;
    const std::uint32_t m_repeatRate;
    ZENTTimerFactory* m_timerFactory = nullptr; // owned
    bool m_isListening = false; // on the frame's timers

    static std::atomic<bool> s_suppressed;
};

ZENT_CLASS_KEY(ZENTAutoRepeatMouseListener)

ZENT_DECLARE_EXCEPTION(ZENTExceptionAutoMouseRepeatListenerInvalidRepeatRate, ZENTException,
    "ZENTExceptionAutoMouseRepeatListenerInvalidRepeatRate")
