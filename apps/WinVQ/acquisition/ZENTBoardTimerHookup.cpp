/*
 * Creates and tears down a timer and its factory through pointers the caller holds; start runs
 * stop first, so starting again replaces the pair.
 */
#include "ZENTBoardTimerHookup.h"

#include "ZENTClassFactory.h"
#include "ZENTTimer.h"
#include "ZENTTimerFactory.h"

#include <memory>

namespace ZENTBoardTimerHookup {

void start(ZENTTimerListener* listener, ZENTTimer*& timer, ZENTTimerFactory*& factory)
{
    stop(listener, timer, factory);
    std::unique_ptr<ZENTTimer> newTimer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    newTimer->unit = 0;
    std::unique_ptr<ZENTTimerFactory> newFactory(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
    newFactory->addListener(listener);
    // Handed over only once the listener is registered; an exception before this leaves both
    // pointers null.
    timer = newTimer.release();
    factory = newFactory.release();
}

void stop(ZENTTimerListener* listener, ZENTTimer*& timer, ZENTTimerFactory*& factory)
{
    if (factory != nullptr) {
        factory->removeListener(listener);
    }
    delete factory;
    factory = nullptr;
    delete timer;
    timer = nullptr;
}

} // namespace ZENTBoardTimerHookup
