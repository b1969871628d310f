#pragma once

// Whether a file is one of the program's scan files before an instance is
// made for it: a TIFF whose chain of directories holds one with the
// directory-kind tag (65077) naming a kind the program writes (settings,
// T-scan, C-scan, B-scan, colour map). Pictures of other programs, text
// files, cut-short files and broken chains are not.
//
// The bytes are outside input: only the header and the directories are
// read, every offset is checked against the file's length, the number of
// directories looked at is bounded and a chain that comes back to a
// directory already seen ends the search. Any thread; no state.

#include "ZENTString.h"

class ZENTVQScanFileProbe {
public:
    static constexpr unsigned maximumDirectories = 4096;

    // False also when the file cannot be opened or read.
    static bool getIsProgramScanFile(const ZENTString& path);
};
