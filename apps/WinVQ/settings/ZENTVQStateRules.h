#pragma once

// What the participants and arbitrators share: their log entries and the
// stored settings of the gates they look up.
//
// Rule entries go to the system log through the level-tagged entry hook,
// which the system log installs; a rule's text is formatted here and
// written as it stands.

#include "ZENTLogEntryHook.h"
#include "ZENTString.h"
#include "ZENTVQSetting.h"

#include <cstdint>

namespace ZENTVQStateRules {

constexpr std::uint32_t levelWarning = 5;
constexpr std::uint32_t levelNotice = 6;

// Gate g (0 to 7, 0 the interface gate) owns thirteen consecutive settings
// from 2613 + 13 g, the first of them Gates.IsActive; 8 stands for "no
// gate" wherever a setting names a gate.
constexpr std::uint32_t gateCount = 8;
constexpr std::uint32_t noGate = 8;
constexpr std::int32_t firstGateIndex = 2613;
constexpr std::int32_t gateSettingCount = 13;

constexpr std::int32_t gateIsActiveIndex(std::uint32_t gate)
{
    return firstGateIndex + gateSettingCount * std::int32_t(gate);
}

// The stored Gates.IsActive of gate in the instance of context; false for
// a number that names no gate.
inline bool getIsGateActive(const ZENTVQSetting& context, std::uint32_t gate)
{
    return gate < gateCount && context.getCurrentSetting(gateIsActiveIndex(gate)).getBool();
}

// The setting's value as text with one decimal and its unit's name.
inline ZENTString valueText(const ZENTVQSetting& setting)
{
    ZENTString text;
    return setting.toString(text, 1);
}

inline ZENTString fullName(const ZENTVQSetting& setting)
{
    ZENTString name;
    return setting.getFullName(name, setting.getSettingIndex());
}

template <typename... Args> void log(std::uint32_t level, const char16_t* format, const Args&... args)
{
    ZENTString text;
    text.format(format, args...);
    ZENTLogEntryHook::write(level, text.getWideString());
}

} // namespace ZENTVQStateRules
