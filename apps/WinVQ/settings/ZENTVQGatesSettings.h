#pragma once

// The tables of the gates settings (global indices 2593-2716, the value
// third of the block of the gates state), which
// ZENTVQMasterState::defineGatesSettings lays down fifth among the
// catalogues, after the Shared, A-scan, B-scan and C-scan ones:
//
//   general entries   the active gate, software gating and re-gating, and
//                     copies of the acquisition settings the gates depend on
//                     (Shared), of the trigger lock (B-scan) and of the
//                     maximum-peak overwrite (C-scan), 2593-2612
//   gate entries      thirteen settings for each of the eight gates, gate g
//                     at 2613 + 13 g, each name its stem and g as "%02d"
//                     ("Start05"); gate 0, the interface gate, has its peak
//                     and feature selections fixed
//
// The suggest-all flag 2606 comes from the Shared catalogue. The tables are
// read-only constants.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQGatesSettings {

constexpr std::int32_t firstIndex = 2593;
constexpr std::int32_t lastIndex = 2716;

constexpr std::int32_t gateCount = 8;
constexpr std::int32_t settingsPerGate = 13;
constexpr std::int32_t firstGateIndex = 2613;

// The offsets of a gate's settings from its first index.
enum GateSetting : std::int32_t {
    isActive,
    velocity,
    triggeredByIndex,
    start,
    width,
    threshold,
    polarity,
    amplitudePeak,
    depthPeak,
    depthFeature,
    edgeLevel,
    endBy,
    end,
};

constexpr std::int32_t gateSettingIndex(std::int32_t gate, GateSetting setting)
{
    return firstGateIndex + settingsPerGate * gate + setting;
}

std::span<const ZENTVQSettingCatalogue::Entry> generalEntries();
std::span<const ZENTVQSettingCatalogue::Entry> gateEntries();

} // namespace ZENTVQGatesSettings
