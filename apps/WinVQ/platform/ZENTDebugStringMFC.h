#pragma once

// The debug string behind "ZENTDebugString": the text goes to the debugger
// output (as ZENTDebuggerMFC writes it), then is appended to the file, when
// one is named, through a ZENTFile from the class factory.

#include "ZENTDebugString.h"

class ZENTDebugStringMFC : public ZENTDebugString {
public:
    void output() override;
};
