#pragma once

// The timer factory behind "ZENTTimerFactory". Listeners live in the main
// frame's timer table; until the program has a main frame there is no
// window to carry their timers, so addListener throws
// ZENTExceptionTimerFactoryAddListenerFail and removeListener, having no
// registered listener to find, does nothing.

#include "ZENTTimerFactory.h"

class ZENTTimerFactoryMFC : public ZENTTimerFactory {
public:
    void addListener(ZENTTimerListener* listener) override;
    void removeListener(ZENTTimerListener* listener) override;
};
