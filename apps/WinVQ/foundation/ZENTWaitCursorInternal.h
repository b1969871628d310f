#pragma once

// The platform's wait cursor, made through the class factory
// ("ZENTWaitCursorInternal"): shown from construction to destruction. Wait
// cursors nest; the normal cursor returns when the last one goes. Portable
// code uses the scoped ZENTWaitCursor. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

class ZENTWaitCursorInternal : public ZENTObject { };
ZENT_CLASS_KEY(ZENTWaitCursorInternal)
