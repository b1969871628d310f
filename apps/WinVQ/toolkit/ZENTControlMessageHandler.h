#pragma once

// The portable handler of a control's platform window. It adds nothing to
// the gizmo handler: it marks a handler that belongs to a control, and each
// kind of control has its own subclass, the name under which the control
// asks the class factory for its window.
//
// Owned by its control. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTGizmoMessageHandler.h"

class ZENTControlMessageHandler : public ZENTGizmoMessageHandler { };

ZENT_CLASS_KEY(ZENTControlMessageHandler)
