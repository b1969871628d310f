#pragma once

// The variables that quad-file offsets in a part quad INI may use: for the
// n-th quad file (n from 1), "q<n>eu" and "q<n>ev" hold its U and V extents
// in quads (from the .quads file's header), "q<n>ou" and "q<n>ov" its
// offsets once its section has been read.
//
// Quad file n is the section QuadFile<n>; for n = 1 only, when QuadFile1 does
// not exist, the section QuadFile. The files end at the first n without a
// section. Each section's Name is the .quads file, relative to the INI's
// folder.
//
// Static members only; thread-safe (no state).

#include "ProbeUnfoldExport.h"
#include "SimpleArithmeticParser.h"

#include <cstdint>
#include <string>
#include <vector>

class PROBE_UNFOLD_API QuadFileVariableExtraction {
public:
    using Variables = SimpleArithmeticParser<int>::Variables;

    // Appends q<n>eu and q<n>ev for every quad file of the INI at iniPath (a
    // path of the program's form) and returns true; returns false, adding
    // nothing, when the INI cannot be opened for reading. A missing Name key throws
    // IniFileSection::IniFileException (by pointer); a .quads file that
    // cannot be read throws what the geometry library throws.
    static bool getExtentsVariables(const std::string& iniPath, Variables& variables);
    // Appends q<index + 1>ou = offsetU and q<index + 1>ov = offsetV.
    static void addOffsetVariables(
        std::uint32_t index, std::uint32_t offsetU, std::uint32_t offsetV, Variables& variables);

    QuadFileVariableExtraction& operator=(const QuadFileVariableExtraction&) { return *this; }
};
