#pragma once

// The one numbering of quad-file sections in a part quad INI, shared by the
// variable extraction, the configuration loader and the quad-file query: quad
// file n (from 1) is the section QuadFile<n>, and for n = 1 only, when
// QuadFile1 does not exist, QuadFile.

#include "SimpleArithmeticParser.h"

#include <cstdint>
#include <string>
#include <vector>

class IniFileSection;

namespace probeunfold {

// Whether the INI file can be opened for reading (a bare or relative name
// as the profile reader resolves it: against the current folder). Section
// lookups in a file that is not there find nothing, so callers check this
// first to tell a mistyped path from a part without quad files.
bool canReadIni(const std::string& iniName);

// The section of quad file n of iniName, or an empty text when there is none.
std::string getQuadFileSectionName(const std::string& iniName, std::uint32_t n);

// The sections of every quad file of iniName, in order (ending at the first
// number without a section).
std::vector<std::string> getQuadFileSectionNames(const std::string& iniName);

// The path up to its last backslash (empty when there is none).
std::string getFolder(const std::string& path);

// The .quads file that a section's Name gives: relative to the INI's folder
// unless the name holds a backslash of its own.
std::string getQuadFilePath(const std::string& folder, const std::string& name);

// The offset expression under key of a quad-file section evaluated over the
// variables; 0 without the key. An expression that cannot be evaluated throws
// std::runtime_error.
int readOffset(const std::string& iniName, const std::string& sectionName, const IniFileSection& section,
    const char* key, const SimpleArithmeticParser<int>::Variables& variables);

} // namespace probeunfold
