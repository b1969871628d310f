#pragma once

// Defers the board's TCG load while settings that change the curve arrive
// in a burst (a control being dragged): every change arms the object and
// restarts its stop-watch, and the first timer tick at which more than the
// delay (200 ms) has passed since the last change disarms it and has the
// board load the TCG once. Ticks come every 100 ms, so the load follows the
// last change after 200 to 300 ms; a board that is scanning at that tick
// loads nothing.
//
// Made, given its board and started by the board when monitoring starts;
// stopped and deleted when it stops. The board is not owned. The timer
// factory and the stop-watch exist between start and stop. User-interface
// thread only (the window timer and the board's settings receiver).

#include "ZENTObject.h"
#include "ZENTTimerListener.h"

#include <cstdint>

class ZENTTarnelBoard;
class ZENTTimer;
class ZENTTimerFactory;

class ZENTTNDelayNormalisation : public ZENTObject, public ZENTTimerListener {
public:
    static constexpr std::int32_t defaultDelay = 200; // milliseconds
    static constexpr std::uint32_t tickPeriod = 100; // milliseconds

    ZENTTNDelayNormalisation() = default;
    ~ZENTTNDelayNormalisation() override;

    ZENTTNDelayNormalisation(const ZENTTNDelayNormalisation&) = delete;
    ZENTTNDelayNormalisation& operator=(const ZENTTNDelayNormalisation&) = delete;

    // Makes the stop-watch (in milliseconds) and the timer factory through
    // the class factory and registers with the factory. Exceptions of
    // either pass to the caller, with nothing left registered.
    virtual void start();
    // Unregisters and deletes both; nothing when not started.
    virtual void stop();

    void setBoard(ZENTTarnelBoard* board) { m_board = board; }

    // A change that affects the TCG: restarts the stop-watch and arms.
    void arm();
    bool getIsArmed() const { return m_armed; }

    // One tick: when armed and more than the delay has passed since the last
    // arm, disarms and has the board apply the TCG. The board's exceptions
    // pass on.
    void timerFired(const ZENTTimerEvent& event) override;
    std::uint32_t getPeriod() override { return tickPeriod; }

private:
    std::int32_t m_delay = defaultDelay;
    ZENTTimerFactory* m_timerFactory = nullptr; // owned
    ZENTTimer* m_timer = nullptr; // owned
    bool m_armed = false;
    ZENTTarnelBoard* m_board = nullptr; // not owned
};
