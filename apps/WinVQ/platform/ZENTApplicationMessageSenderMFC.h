#pragma once

// The sender behind "ZENTApplicationMessageSender": posts the message as
// thread message 0x700 (first parameter 0, second the message pointer) to
// the thread of the platform application object. Any thread.

#include "ZENTApplicationMessage.h"

class ZENTApplicationMessageSenderMFC : public ZENTApplicationMessageSender {
public:
    // False when there is no platform application object, or its thread
    // has no queue any more.
    bool send(ZENTApplicationMessage* message) override;
};
