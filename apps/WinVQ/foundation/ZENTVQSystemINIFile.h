#pragma once

// The system INI file: the installation's configuration (edition, language
// and every language-dependent text, log settings, window layouts ...). One
// process-wide, read-only ZENTINIFile, scrambled on disk
// (<program folder>\ini_files\WinVQSystem.eini), merged with an optional
// overlay beside it (WinVQSystem3D.eini) whose keys win.
//
// Made on first use (getInstance); the application gives it its file name,
// sets it read-only and loads it at start-up on the user-interface thread,
// and deletes it at shutdown (releaseInstance). Afterwards any thread may
// read it: the object is guarded by its own mutex.

#include "ZENTINIFile.h"
#include "ZENTSingletonT.h"

class ZENTVQSystemINIFile : public ZENTINIFile, public ZENTSingletonT<ZENTVQSystemINIFile> {
public:
    ZENTVQSystemINIFile() = default;
    ~ZENTVQSystemINIFile() override = default;

    using ZENTSingletonT<ZENTVQSystemINIFile>::getInstance;

    // The first file name and, when it exists, its overlay: stem + "3D" +
    // extension (".eini" when the name contains ".eini", else ".ini"; the
    // stem is the name without that many last characters). False without a
    // file name.
    bool load() override;
};

// The message-box text of key in the language's MessageBox text section of
// the system INI file (EnglishMessageBoxText for English). Throws
// ZENTExceptionINIFileMissingSection (naming the group MessageBox) when the
// language has no such section, ZENTExceptionINIFileMissingKey when the key
// is absent.
ZENTString getMessageBoxText(const ZENTString& key);
