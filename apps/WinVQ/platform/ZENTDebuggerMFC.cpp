/*
 * Writes wide texts to the debugger output as UTF-8, for callers and for the log hook.
 */
#include "ZENTDebuggerMFC.h"

#include "ZENTLogHook.h"
#include "ZENTUTF8.h"

#include "WinDebugOutput.h"

void ZENTDebuggerMFC::output(const char16_t* text, ...)
{
    outputText(text);
}

void ZENTDebuggerMFC::outputText(const char16_t* text)
{
    if (text == nullptr) {
        return;
    }
    // Counts UTF-16 units up to the terminating zero, which the text must have.
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    outside::win::outputDebugString(ZENTUTF8::encode(text, length));
}

void ZENTDebuggerMFC::installAsDebugOutputHook()
{
    ZENTLogHook::setDebugOutputHook(&ZENTDebuggerMFC::outputText);
}
