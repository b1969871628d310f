#pragma once

// Work that runs periodically on the user-interface thread, driven by a
// window timer of the main frame (ZENTTimerFactory). The period is asked
// for once, when the listener is added; the listener must stay alive while
// it is registered.

#include "ZENTTimerEvent.h"

#include <cstdint>

class ZENTTimerListener {
public:
    virtual ~ZENTTimerListener() = default;

    virtual void timerFired(const ZENTTimerEvent& event) = 0;
    // Milliseconds between two calls of timerFired.
    virtual std::uint32_t getPeriod() = 0;
};
