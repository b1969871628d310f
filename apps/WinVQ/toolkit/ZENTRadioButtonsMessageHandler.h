#pragma once

// The portable handler of a button selector's platform window (radio
// buttons and the rotating selector): the class factory maps this name to
// the selector window class. It adds nothing to the control handler.
//
// Owned by its selector. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTControlMessageHandler.h"

class ZENTRadioButtonsMessageHandler : public ZENTControlMessageHandler { };

ZENT_CLASS_KEY(ZENTRadioButtonsMessageHandler)
