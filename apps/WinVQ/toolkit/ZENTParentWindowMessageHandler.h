#pragma once

// The portable handler of the program's top-level frame window: the class
// factory maps its name to the frame's platform window class. Child windows
// keep it as their frame.
//
// Owned by its ZENTParentWindow. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTGizmoMessageHandler.h"

class ZENTParentWindowMessageHandler : public ZENTGizmoMessageHandler { };

ZENT_CLASS_KEY(ZENTParentWindowMessageHandler)
