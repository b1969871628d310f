#pragma once

// What tests with a program folder of their own share: the system
// information with the program folder moved there, and the scrambling of
// the ".eini" files they write into it (scrambling is its own inverse, so
// the same call reads them back).

#include "ZENTINIScrambling.h"
#include "ZENTSystemInfoMFC.h"

#include <stdexcept>
#include <string>

namespace WinVQProgramFolderTest {

inline std::string scrambled(std::string bytes)
{
    ZENTINIKey key;
    std::string error;
    if (!getINIReaderKey(key, error)
        || !scrambleWithKey(bytes.data(), static_cast<std::uint32_t>(bytes.size()), key.c_str())) {
        throw std::runtime_error("no INI key: " + error);
    }
    return bytes;
}

class ProgramFolderSystemInfo : public ZENTSystemInfoMFC {
public:
    static inline std::string programFolder; // drive form
    ZENTString getProgramFolder() override { return ZENTString(programFolder); }
};

} // namespace WinVQProgramFolderTest
