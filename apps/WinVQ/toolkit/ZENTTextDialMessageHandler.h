#pragma once

// The portable handler of a text dial's platform window: the class factory
// maps this name to its window class. It adds nothing to the control
// handler.
//
// Owned by its control. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTControlMessageHandler.h"

class ZENTTextDialMessageHandler : public ZENTControlMessageHandler { };

ZENT_CLASS_KEY(ZENTTextDialMessageHandler)
