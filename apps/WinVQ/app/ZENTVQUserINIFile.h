#pragma once

// The user INI file: the operator's defaults that outlive a run (the default
// scan folder, the file selector's last choices), kept as WinVQUser.ini in
// the program's data folder. A plain ZENTINIFile; one process-wide object.
//
// Made on first use (getUserINIFile); the application gives it its file
// name and loads it at start-up on the user-interface thread, and deletes it
// at shutdown (releaseUserINIFile). The object guards itself with its own
// mutex.

#include "ZENTINIFile.h"
#include "ZENTSingletonT.h"

class ZENTVQUserINIFile : public ZENTINIFile, public ZENTSingletonT<ZENTVQUserINIFile> {
public:
    ZENTVQUserINIFile() = default;
    ~ZENTVQUserINIFile() override = default;
};

// The user INI file, made on first use.
ZENTVQUserINIFile* getUserINIFile();

// Deletes the user INI file, if any; the next getUserINIFile makes a new one.
void releaseUserINIFile();
