#include "ZENTTimerFactoryMFC.h"

void ZENTTimerFactoryMFC::addListener(ZENTTimerListener* listener)
{
    (void)listener;
    throw new ZENTExceptionTimerFactoryAddListenerFail;
}

void ZENTTimerFactoryMFC::removeListener(ZENTTimerListener* listener)
{
    (void)listener;
}
