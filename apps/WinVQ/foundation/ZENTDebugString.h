#pragma once

// A text for the debugger output, optionally appended to a file as well;
// made through the class factory ("ZENTDebugString"). output writes the text
// to the debugger output, then, when a file name is set, appends the text's
// UTF-16 code units (no terminating zero, no line end) to that file; a file
// that cannot be opened throws ZENTExceptionFileError, after the debugger
// output has been written. Used by one thread at a time.
//
// debugString is the convenience the program uses: it makes one, sets it,
// outputs it and deletes it.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTString.h"

class ZENTDebugString : public ZENTObject {
public:
    void set(const ZENTString& text, const ZENTString& fileName);
    virtual void output() = 0;

protected:
    ZENTString m_text;
    ZENTString m_fileName;
};
ZENT_CLASS_KEY(ZENTDebugString)

void debugString(const ZENTString& text, const ZENTString& fileName);
