#pragma once

// Telling the operator that a file they named could not be written.
//
// Every save, export and print that writes a file the operator chose ends
// the same way when the write fails: one box that names the file and says
// why in words (the folder does not exist, writing there is refused, the
// disk is full), in the language's message-box texts where they have the
// key (English otherwise). The program then goes on as before the attempt,
// so that a second try to a good place works.
//
// User-interface thread only (the box is modal).

#include "ZENTException.h"
#include "ZENTString.h"

class ZENTExceptionFileError;

// Whether the folder (with or without its last backslash; empty: the
// current folder) exists and can be listed.
bool getIsFolderPresent(const ZENTString& folder);

// The language's message-box text of the key, or english when the system
// INI file has none (an older installed file).
ZENTString getMessageBoxTextOr(const char* key, const char16_t* english);

// The box's text for a failed write of the file.
ZENTString describeFileWriteFailure(const ZENTExceptionFileError& failure);

// When e is a file error, shows the box once (an exception already reported
// shows nothing more), counts the report on it and returns true; any other
// exception is left alone (false). The exception is never deleted.
bool reportFileWriteFailure(ZENTException* e);

// Runs write, which writes a file the operator named: a file error it throws
// is reported as above and ends there (false); anything else goes on.
template <typename Write> bool writeNamedFile(Write&& write)
{
    try {
        write();
        return true;
    } catch (ZENTException* e) {
        if (!reportFileWriteFailure(e)) {
            throw;
        }
        delete e;
        return false;
    }
}
