/*
 * Hands out the current platform application object as the general message handler.
 */
#include "ZENTApplicationMessageHandlerRetrieverMFC.h"

#include "ZENTApplicationMessageHandlerMFC.h"

ZENTApplicationMessageHandler* ZENTApplicationMessageHandlerRetrieverMFC::getMessageHandler()
{
    return ZENTApplicationMessageHandlerMFC::getCurrent();
}
