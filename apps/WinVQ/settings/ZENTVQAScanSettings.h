#pragma once

// The table of the A-scan settings (global indices 2431-2445, the value
// third of the block of the A-scan state, but for its suggest-all flag 2446,
// which the Shared catalogue defines), which
// ZENTVQMasterState::defineAScanSettings lays down second among the
// catalogues. Most entries copy the Shared acquisition settings (gain,
// range, velocity, delay, rectification, repetition rate, sample frequency,
// probe delay and the A-scan and B-scan indices); the view index, the gain
// step and the extrema switch are the A-scan's own. The table is a
// read-only constant.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQAScanSettings {

constexpr std::int32_t firstIndex = 2431;
constexpr std::int32_t lastIndex = 2446;

std::span<const ZENTVQSettingCatalogue::Entry> entries();

} // namespace ZENTVQAScanSettings
