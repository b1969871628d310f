#pragma once

// Opening a file up to a group of the machine's users. On this system the
// one group is "Users", which stands for the group of the shared data and
// documents folders: a file there gets read and write for that group and
// nothing for others; a file elsewhere keeps its permissions (the umask
// applies). Nothing is ever made writable by everyone, and no other access
// rule of the file is changed.

#include <cstdint>

class ZENTString;

class ZENTFileNTFSMFC {
public:
    static constexpr std::uint32_t allFileAccess = 0x1F01FF;
    static constexpr std::uint32_t errorInvalidParameter = 87;
    static constexpr std::uint32_t errorNoneMapped = 1332;

    // 0, or an error number: 87 for an empty path or account or a zero mask,
    // 1332 for an account other than "Users", else the platform's error.
    static std::uint32_t grantAccess(const ZENTString& path, const ZENTString& account, std::uint32_t mask);
};
