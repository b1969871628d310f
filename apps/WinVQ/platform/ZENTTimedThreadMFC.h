#pragma once

// The timed thread behind "ZENTTimedThread", over the platform's periodic
// multimedia timer events (outside/win): start raises the timer resolution
// to the device's minimum period and starts one periodic event whose
// callback calls the object's run on the event's thread; stop kills the
// event (waiting for a call in progress) and releases the resolution.
//
// A periodic event the platform refuses leaves the timed thread stopped
// (getIsRunning false) with the resolution released again.

#include "ZENTTimedThread.h"

#include <cstdint>

class ZENTTimedThreadMFC : public ZENTTimedThread {
public:
    ZENTTimedThreadMFC() = default;
    ~ZENTTimedThreadMFC() override;

    ZENTTimedThreadMFC(const ZENTTimedThreadMFC&) = delete;
    ZENTTimedThreadMFC& operator=(const ZENTTimedThreadMFC&) = delete;

    void start(ZENTThreadable* object, std::uint32_t period) override;
    void stop() override;
    bool getIsRunning() override { return m_isRunning; }

    std::uint32_t getTimerEventId() const { return m_timerEventId; }
    std::uint32_t getPeriod() const { return m_period; }
    ZENTThreadable* getObject() const { return m_object; }

private:
    static void timerCallback(std::uint32_t eventId, std::uintptr_t user);

    std::uint32_t m_timerEventId = 0; // 0: none
    std::uint32_t m_period = 0; // milliseconds
    ZENTThreadable* m_object = nullptr; // not owned
    bool m_isRunning = false;
    std::uint32_t m_resolution = 0; // raised while running
};
