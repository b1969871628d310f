#pragma once

// The platform's error numbers that the stand-in reports, so that callers
// written against the platform (file-exception causes, "GetLastError" texts)
// see the numbers they expect. Every failing call of outside_win also sets
// the calling thread's last error.

#include "WinExport.h"

#include <cstdint>
#include <string>

namespace outside::win {

namespace error {
inline constexpr std::uint32_t success = 0;
inline constexpr std::uint32_t fileNotFound = 2;
inline constexpr std::uint32_t pathNotFound = 3;
inline constexpr std::uint32_t tooManyOpenFiles = 4;
inline constexpr std::uint32_t accessDenied = 5;
inline constexpr std::uint32_t invalidHandle = 6;
inline constexpr std::uint32_t notEnoughMemory = 8;
inline constexpr std::uint32_t invalidDrive = 15;
inline constexpr std::uint32_t notSameDevice = 17;
inline constexpr std::uint32_t noMoreFiles = 18;
inline constexpr std::uint32_t sharingViolation = 32;
inline constexpr std::uint32_t handleEof = 38;
inline constexpr std::uint32_t fileExists = 80;
inline constexpr std::uint32_t invalidParameter = 87;
inline constexpr std::uint32_t diskFull = 112;
inline constexpr std::uint32_t invalidName = 123;
inline constexpr std::uint32_t modNotFound = 126;
inline constexpr std::uint32_t procNotFound = 127;
inline constexpr std::uint32_t dirNotEmpty = 145;
inline constexpr std::uint32_t badPathname = 161;
inline constexpr std::uint32_t alreadyExists = 183;
inline constexpr std::uint32_t directory = 267;
inline constexpr std::uint32_t notOwner = 288;
} // namespace error

// The calling thread's last error (0 when the last failing call was long ago
// and nothing reset it: like the platform, success does not clear it).
OUTSIDE_WIN_API std::uint32_t getLastError();
OUTSIDE_WIN_API void setLastError(std::uint32_t code);
// The same, with the operating system's errno behind it (0: none). Several
// errno values share one platform number (a refused permission and a
// read-only file system are both "access denied"): the errno keeps which.
OUTSIDE_WIN_API void setLastError(std::uint32_t code, int err);
// The errno behind the calling thread's last error, 0 when it had none.
OUTSIDE_WIN_API int getLastErrno();
// The operating system's words for an errno value ("Permission denied",
// "Read-only file system"); empty for 0.
OUTSIDE_WIN_API std::string describeErrno(int err);

// The platform number for an errno value (unknown ones give accessDenied's
// neighbour, invalidParameter).
OUTSIDE_WIN_API std::uint32_t errorFromErrno(int err);

} // namespace outside::win
