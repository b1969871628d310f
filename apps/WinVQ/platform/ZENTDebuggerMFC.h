#pragma once

// The debugger output behind "ZENTDebugger": the text goes unchanged (as
// UTF-8) to the stand-in's debugger output; further arguments are ignored.
//
// installAsDebugOutputHook routes the foundation's own debugger texts (see
// ZENTLogHook.h) the same way; the program's start-up calls it once.

#include "ZENTDebugger.h"

class ZENTDebuggerMFC : public ZENTDebugger {
public:
    void output(const char16_t* text, ...) override;

    static void installAsDebugOutputHook();
    // Writes a wide text to the debugger output.
    static void outputText(const char16_t* text);
};
