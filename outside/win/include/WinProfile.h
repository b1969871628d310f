#pragma once

// The private-profile functions: reading and writing keys of INI files.
//
// - Files are read on every call (nothing is cached) and may be UTF-16LE with
//   a byte-order mark or 8-bit. The 8-bit texts of these functions are the
//   file's bytes for an 8-bit file and UTF-8 for a UTF-16 file.
// - Sections and keys match without regard to (ASCII) case; blanks around
//   names and values are ignored; one pair of surrounding quotes ("…" or '…')
//   is stripped from a value. The first of several equal sections or keys
//   counts. Lines starting with ";" are comments.
// - Writing keeps every other line as it is and writes the file back in its
//   own encoding and line ends; a new file is 8-bit with CR LF line ends.
// - A path without a folder (a bare file name) is taken in the current folder.
//
// The buffer rules are the platform's: results are cut to fit and always end
// with a zero; lists (section names, key names, section lines) are zero-
// separated and end with two zeros, and a list that does not fit gives
// size - 2. Safe from any thread: calls are serialised process-wide.

#include "WinExport.h"

#include <cstdint>

namespace outside::win {

// The value of key in section (or, with a null key, the section's key names;
// with a null section, the file's section names), else defaultValue with its
// trailing blanks removed. Returns the number of characters copied, without
// the terminating zero.
OUTSIDE_WIN_API std::uint32_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue,
    char* buffer, std::uint32_t size, const char* fileName);

// The value as an integer (decimal with an optional sign, or 0x hexadecimal),
// wrapped to 32 bits; defaultValue (as unsigned) when the key is missing or
// empty; 0 when the value is not a number.
OUTSIDE_WIN_API std::uint32_t getPrivateProfileInt(
    const char* section, const char* key, std::int32_t defaultValue, const char* fileName);

// The lines of a section as "key=value" entries (the list rules above).
OUTSIDE_WIN_API std::uint32_t getPrivateProfileSection(
    const char* section, char* buffer, std::uint32_t size, const char* fileName);

// Sets key in section to value, adding the section and the key when missing;
// a null value removes the key, a null key removes the whole section. False
// (with the last error set) when the file cannot be read or written.
OUTSIDE_WIN_API bool writePrivateProfileString(
    const char* section, const char* key, const char* value, const char* fileName);

} // namespace outside::win
