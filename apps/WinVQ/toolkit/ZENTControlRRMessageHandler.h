#pragma once

// The portable handler of a render-request control's platform window: it
// carries requests from any thread (above all the render thread) to the
// user-interface thread, where the control's handleRequest runs.

#include "ZENTClassKey.h"
#include "ZENTControlMessageHandler.h"

#include <cstdint>

class ZENTControlRRMessageHandler : public ZENTControlMessageHandler {
public:
    // Posts the request to the user-interface thread and returns at once; a
    // request to a destroyed window is lost. Any thread.
    virtual void postRequest(std::uint32_t request) = 0;
    // On the user-interface thread: the attached control's handleRequest.
    virtual void deliverRequest(std::uint32_t request);
};

ZENT_CLASS_KEY(ZENTControlRRMessageHandler)
