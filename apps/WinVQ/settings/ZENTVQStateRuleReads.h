#pragma once

// Reads of other settings by the rules of the shared, C-scan, TCG and
// T-scan participants, all in the instance of the setting being judged.

#include "ZENTVQSetting.h"
#include "ZENTVQState.h"
#include "ZENTVQValue.h"

#include <cstdint>

namespace ZENTVQStateRuleReads {

// The current value of index: the one this chain of mediations proposes,
// converted into the stored unit, or else the stored one.
inline ZENTVQValue current(const ZENTVQSetting& context, std::int32_t index)
{
    ZENTVQValue value;
    context.findState(index)->getValue(value, index, true);
    return value;
}

// The stored setting of index.
inline ZENTVQSetting stored(const ZENTVQSetting& context, std::int32_t index)
{
    return context.getCurrentSetting(index);
}

// Whether the value proposed for the setting's index differs from the
// stored one (both read in the stored unit's type).
inline bool getIsChanged(const ZENTVQSetting& setting, bool asDouble)
{
    const std::int32_t index = setting.getSettingIndex();
    const ZENTVQValue now = current(setting, index);
    const ZENTVQSetting before = stored(setting, index);
    return asDouble ? !(now.getDouble() == before.getDouble()) : now.getUnsignedLong() != before.getUnsignedLong();
}

} // namespace ZENTVQStateRuleReads
