#pragma once

// The portable handler of a dialog: the class factory maps its name to the
// dialog's platform window class. It adds nothing to the gizmo handler.
//
// Owned by its ZENTDialog. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTGizmoMessageHandler.h"

class ZENTDialogMessageHandler : public ZENTGizmoMessageHandler { };

ZENT_CLASS_KEY(ZENTDialogMessageHandler)
