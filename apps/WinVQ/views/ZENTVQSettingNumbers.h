#pragma once

// A stored setting's value as a number, whatever its value type: the views
// read settings whose type varies with the catalogue (yes/no, unsigned,
// signed, single or double precision) and compare or compute with them.

#include "ZENTVQSetting.h"

#include <cstdint>

// Yes/no as 1 or 0, unsigned as it stands, the rest as the value's own
// 32-bit reading (floating point truncated toward zero).
inline std::int64_t zentSettingAsLong(const ZENTVQSetting& setting)
{
    switch (setting.getType()) {
    case ZENTValue::typeBool:
        return setting.getBool() ? 1 : 0;
    case ZENTValue::typeUnsigned:
        return setting.getUnsignedLong();
    default:
        return setting.getAsLong();
    }
}

inline double zentSettingAsDouble(const ZENTVQSetting& setting)
{
    switch (setting.getType()) {
    case ZENTValue::typeDouble:
        return setting.getDouble();
    case ZENTValue::typeFloat:
        return setting.getFloat();
    case ZENTValue::typeUnsigned:
        return setting.getUnsignedLong();
    case ZENTValue::typeBool:
        return setting.getBool() ? 1.0 : 0.0;
    default:
        return static_cast<double>(setting.getAsLong());
    }
}
