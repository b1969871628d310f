#pragma once

// Shows the wait cursor for its lifetime: made on the stack around a long
// operation on the user-interface thread. It holds (and deletes) a
// ZENTWaitCursorInternal made through the class factory; nested ones keep
// the wait cursor until the outermost goes. Also requestable by its own
// name ("ZENTWaitCursor").

#include "ZENTClassKey.h"
#include "ZENTObject.h"

class ZENTWaitCursorInternal;

class ZENTWaitCursor : public ZENTObject {
public:
    ZENTWaitCursor();
    ~ZENTWaitCursor() override;

    ZENTWaitCursor(const ZENTWaitCursor&) = delete;
    ZENTWaitCursor& operator=(const ZENTWaitCursor&) = delete;

private:
    ZENTWaitCursorInternal* m_internal; // owned
};
ZENT_CLASS_KEY(ZENTWaitCursor)
