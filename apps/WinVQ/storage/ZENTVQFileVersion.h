#pragma once

// The version of the program that wrote a settings directory (major,
// branch, minor), by which the readers of older layouts choose theirs, and
// the program-wide loadedFileVersion: the version read from the settings
// directory read last, which the B-scan directory of the same file and the
// older-layout readers consult.
//
// loadedFileVersion holds 0xFFFFFFFF in each number until the first
// settings directory is read. Each number is an atomic word of its own: the
// loading thread writes them, any thread may read them.

#include <cstdint>

struct ZENTVQFileVersion {
    static constexpr std::uint32_t unset = 0xFFFFFFFFu;

    std::uint32_t major = 0;
    std::uint32_t branch = 0;
    std::uint32_t minor = 0;

    // Whether the version is at least 4.x.minimumMinor: a major number above
    // 4, or 4 with a minor number of at least minimumMinor; the branch does
    // not count. Version 0.0.0 (a directory without a version) is older than
    // every threshold.
    bool getIsAtLeast4(std::uint32_t minimumMinor) const { return major > 4 || (major == 4 && minor >= minimumMinor); }
    // Number 0 major, 1 branch, 2 minor; any other number is ignored.
    void setNumber(std::uint32_t number, std::uint32_t value);

    bool operator==(const ZENTVQFileVersion&) const = default;
};

// loadedFileVersion as it stands.
ZENTVQFileVersion getLoadedFileVersion();
// Sets number 0, 1 or 2 of loadedFileVersion; any other number is ignored.
void setLoadedFileVersionNumber(std::uint32_t number, std::uint32_t value);
