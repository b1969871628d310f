#pragma once

// The debugger output, made through the class factory ("ZENTDebugger"). The
// text is passed on unchanged: it is never read as a format, and further
// arguments are ignored. Any thread may call it.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

class ZENTDebugger : public ZENTObject {
public:
    virtual void output(const char16_t* text, ...) = 0;
};
ZENT_CLASS_KEY(ZENTDebugger)
