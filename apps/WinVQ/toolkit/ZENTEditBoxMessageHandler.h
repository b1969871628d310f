#pragma once

// The portable handler of an edit box's platform window: the class factory
// maps this name to the edit-box window class. It adds nothing to the
// control handler.
//
// Owned by its edit box. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTControlMessageHandler.h"

class ZENTEditBoxMessageHandler : public ZENTControlMessageHandler { };

ZENT_CLASS_KEY(ZENTEditBoxMessageHandler)
