#pragma once

// Registers timer listeners with the main frame, whose window timers then
// call them on the user-interface thread. Made through the class factory
// ("ZENTTimerFactory"); the listener table belongs to the frame, so every
// factory object serves the same table. Called on the user-interface
// thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"

class ZENTTimerListener;

class ZENTTimerFactory : public ZENTObject {
public:
    // Throws ZENTExceptionTimerFactoryAddListenerFail when there is no main
    // frame or its window timer does not start.
    virtual void addListener(ZENTTimerListener* listener) = 0;
    // A listener that is not registered is ignored.
    virtual void removeListener(ZENTTimerListener* listener) = 0;
};
ZENT_CLASS_KEY(ZENTTimerFactory)

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTimerFactoryAddListenerFail, ZENTException, "ZENTExceptionTimerFactoryAddListenerFail")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTimerFactoryRemoveListenerFail, ZENTException, "ZENTExceptionTimerFactoryRemoveListenerFail")
