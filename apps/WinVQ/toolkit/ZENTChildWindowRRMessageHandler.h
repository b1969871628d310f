#pragma once

// The portable side of a child window whose content the render-request
// controls inside it draw (the scan views' windows): the class factory maps
// its name to the platform window class, which is a child-window handler
// as well. The child window keeps that handler
// (getChildWindowMessageHandler) as its own.
//
// Owned by its child window. User-interface thread.

#include "ZENTClassKey.h"

class ZENTChildWindowMessageHandler;

class ZENTChildWindowRRMessageHandler {
public:
    virtual ~ZENTChildWindowRRMessageHandler() = default;

    // The same object as the child window's handler.
    virtual ZENTChildWindowMessageHandler& getChildWindowMessageHandler() = 0;
};

ZENT_CLASS_KEY(ZENTChildWindowRRMessageHandler)
