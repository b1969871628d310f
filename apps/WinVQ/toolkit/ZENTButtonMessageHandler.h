#pragma once

// The portable handler of a button's platform window: the class factory
// maps this name to the button window class. It adds nothing to the control
// handler.
//
// Owned by its button. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTControlMessageHandler.h"

class ZENTButtonMessageHandler : public ZENTControlMessageHandler { };

ZENT_CLASS_KEY(ZENTButtonMessageHandler)
