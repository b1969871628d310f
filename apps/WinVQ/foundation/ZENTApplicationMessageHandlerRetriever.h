#pragma once

// Finds the platform application object's message handler from anywhere,
// made through the class factory ("ZENTApplicationMessageHandlerRetriever").
// Any thread may ask; the handler itself is used on the user-interface
// thread only.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

class ZENTApplicationMessageHandler;

class ZENTApplicationMessageHandlerRetriever : public ZENTObject {
public:
    // The process's platform application object as a message handler; null
    // when there is none.
    virtual ZENTApplicationMessageHandler* getMessageHandler() = 0;
};
ZENT_CLASS_KEY(ZENTApplicationMessageHandlerRetriever)
