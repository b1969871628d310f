#pragma once

// The wait cursor behind "ZENTWaitCursorInternal": begins the application's
// wait cursor on construction and ends it on destruction. The platform
// counts nested ones.

#include "ZENTWaitCursorInternal.h"

class ZENTWaitCursorInternalMFC : public ZENTWaitCursorInternal {
public:
    ZENTWaitCursorInternalMFC();
    ~ZENTWaitCursorInternalMFC() override;

    ZENTWaitCursorInternalMFC(const ZENTWaitCursorInternalMFC&) = delete;
    ZENTWaitCursorInternalMFC& operator=(const ZENTWaitCursorInternalMFC&) = delete;
};
