#pragma once

// The timer factory behind "ZENTTimerFactory". Its listeners live in the
// main frame's timer table (every factory object serves the same table):
// the frame gives each listener a window timer, and each tick calls the
// listener's timerFired on the user-interface thread. Without a main frame
// as the platform's main window there is no window to carry the timers:
// addListener throws ZENTExceptionTimerFactoryAddListenerFail and
// removeListener does nothing.
//
// User-interface thread only.

#include "ZENTTimerFactory.h"

class ZENTTimerFactoryMFC : public ZENTTimerFactory {
public:
    // Throws ZENTExceptionTimerFactoryAddListenerFail without a main frame
    // or when the frame's window timer does not start.
    void addListener(ZENTTimerListener* listener) override;
    // Throws ZENTExceptionTimerFactoryRemoveListenerFail when the frame
    // cannot stop the listener's window timer (the listener stays).
    void removeListener(ZENTTimerListener* listener) override;
};
