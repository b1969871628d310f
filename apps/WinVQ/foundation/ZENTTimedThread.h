#pragma once

// Calls a threadable's run periodically from a timer thread of the
// platform, made through the class factory ("ZENTTimedThread").
//
// start while running restarts it with the new object and period (only one
// event ever runs); stop ends the event, and once it returns run is not
// called any more. Deleting a running timed thread stops it first. The
// object is not owned; it must outlive the running event, and run must
// return quickly and lock whatever it shares, since it runs concurrently
// with every other thread.
//
// One owner thread calls start, stop and getIsRunning.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTThreadable;

class ZENTTimedThread : public ZENTObject {
public:
    // period: milliseconds between two calls of object->run().
    virtual void start(ZENTThreadable* object, std::uint32_t period) = 0;
    virtual void stop() = 0;
    // True while an event runs; false when the platform refused it.
    virtual bool getIsRunning() = 0;
};
ZENT_CLASS_KEY(ZENTTimedThread)
