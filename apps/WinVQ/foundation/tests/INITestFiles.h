#pragma once

// Bytes of INI files for the tests: UTF-16 little-endian with a byte-order
// mark, and files scrambled with the reader's key.

#include "ZENTINIScrambling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace INITestFiles {

inline std::string utf16(const std::u16string& body)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : body) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

inline std::string scrambled(std::string bytes)
{
    ZENTINIKey key;
    std::string error;
    EXPECT_TRUE(getINIReaderKey(key, error)) << error;
    scrambleWithKey(bytes.data(), std::uint32_t(bytes.size()), key.c_str());
    return bytes;
}

} // namespace INITestFiles
