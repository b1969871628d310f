#pragma once

// The board's reads of the system INI file. A missing key leaves the
// board's default, so each read says whether the key was there; values are
// compared exactly, case included.

#include "ZENTString.h"
#include "ZENTVQSystemINIFile.h"

#include <cstdint>

namespace ZENTTarnelBoardINI {

inline bool getIsPresent(const char* section, const char* key)
{
    return ZENTVQSystemINIFile::getInstance()->getIsKeyPresent(ZENTString(section), ZENTString(key));
}

// True when the key is there and its value is exactly expected.
inline bool getIsEqual(const char* section, const char* key, const char* expected)
{
    return getIsPresent(section, key)
        && ZENTVQSystemINIFile::getInstance()->getIsValueEqual(
            ZENTString(section), ZENTString(key), ZENTString(expected));
}

// "true" or "yes" in any case; false when absent.
inline bool getBool(const char* section, const char* key)
{
    bool value = false;
    if (getIsPresent(section, key)) {
        ZENTVQSystemINIFile::getInstance()->getBool(ZENTString(section), ZENTString(key), value);
    }
    return value;
}

// False, value untouched, when absent.
inline bool getInt(const char* section, const char* key, std::int32_t& value)
{
    if (!getIsPresent(section, key)) {
        return false;
    }
    ZENTVQSystemINIFile::getInstance()->getInt(ZENTString(section), ZENTString(key), value);
    return true;
}

// Empty when absent.
inline ZENTString getString(const char* section, const char* key)
{
    ZENTString value;
    if (getIsPresent(section, key)) {
        ZENTVQSystemINIFile::getInstance()->getString(ZENTString(section), ZENTString(key), value);
    }
    return value;
}

// The language text of key in the group's text section; empty when the
// section or the key is missing.
inline ZENTString getText(const char* group, const char* key)
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section = ini->getTextSectionName(ZENTString(group));
    if (!ini->getIsKeyPresent(section, ZENTString(key))) {
        return ZENTString();
    }
    ZENTString value;
    ini->getString(section, ZENTString(key), value);
    return value;
}

} // namespace ZENTTarnelBoardINI
