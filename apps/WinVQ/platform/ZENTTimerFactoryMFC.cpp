/*
 * Passes listeners on to the main frame, which is looked up anew on each call, so the factory
 * keeps no state.
 */
#include "ZENTTimerFactoryMFC.h"

#include "ZENTApplicationMessageHandlerMFC.h"

void ZENTTimerFactoryMFC::addListener(ZENTTimerListener* listener)
{
    ZENTApplicationMessageHandlerMFC::MainFrame* frame = ZENTApplicationMessageHandlerMFC::getMainFrame();
    if (frame == nullptr) {
        throw new ZENTExceptionTimerFactoryAddListenerFail;
    }
    frame->addTimerListener(listener);
}

void ZENTTimerFactoryMFC::removeListener(ZENTTimerListener* listener)
{
    // No frame means no table to remove from, so this returns quietly where addListener throws.
    if (ZENTApplicationMessageHandlerMFC::MainFrame* frame = ZENTApplicationMessageHandlerMFC::getMainFrame()) {
        frame->removeTimerListener(listener);
    }
}
