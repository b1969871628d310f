#pragma once

// Whether a file is one of the program's scan files of the kind its name
// gives before an instance is made for it: a TIFF whose chain of
// directories holds the scan's pages, told by the directory-kind tag
// (65077): a T-scan page for a ".tscan." name; for any other name a C-scan
// or B-scan page and no T-scan page. The program's settings, gate, TCG and
// colour-map files (settings and colour-map pages only), pictures of other
// programs, text files and files cut short before any page of the
// program's are not; a file of the program's cut short before its scan
// pages is taken, for its load to tell it damaged.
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
