#pragma once

// Starts threads for portable code, made through the class factory
// ("ZENTThreadFactory"). createThread starts one platform thread at normal
// priority that calls the object's run once; the factory keeps the thread
// it started last. It owns neither the object nor the thread: deleting the
// factory leaves the thread running, and the platform joins it at exit.
//
// killThread asks the kept thread to stop (ZENTThreadable::
// getIsStopRequested), waits a bounded time and answers whether it has
// ended; a thread that does not cooperate keeps running and the answer is
// false. Before any successful start it throws a ZENTException
// "ZENTExceptionThreadFactoryCannotKillThread".
//
// One factory object is used by one owner; createThread may be called from
// any thread.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"

class ZENTThreadable;

class ZENTThreadFactory : public ZENTObject {
public:
    // Throws ZENTExceptionThreadFactoryCannotCreateThread when the platform
    // cannot start the thread.
    virtual void createThread(ZENTThreadable* object) = 0;
    virtual bool killThread() = 0;
};
ZENT_CLASS_KEY(ZENTThreadFactory)

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionThreadFactoryCannotCreateThread, ZENTException, "ZENTExceptionThreadFactoryCannotCreateThread")
