#pragma once

// The retriever behind "ZENTApplicationMessageHandlerRetriever": the current
// platform application object (ZENTApplicationMessageHandlerMFC::getCurrent).

#include "ZENTApplicationMessageHandlerRetriever.h"

class ZENTApplicationMessageHandlerRetrieverMFC : public ZENTApplicationMessageHandlerRetriever {
public:
    ZENTApplicationMessageHandler* getMessageHandler() override;
};
