#pragma once

// The table of the instance settings (global indices 69940-70001, the value
// third of the block of the instance state), which
// ZENTVQMasterState::defineInstanceSettings lays down eighth among the
// catalogues, after the T-scan one: the commands that add, select and close
// the spheres of an instance, the view choice, the online button and the
// instance mode, copies of the Shared settings every sphere of the instance
// watches (online and application state, C-scan state, gain, sample
// frequency, array size, freeze, water pump, arm), the T-scan and wizard
// indices the instance relays and the last settings file.
//
// The suggest-all flag 69966 comes from the Shared catalogue; 69990 and
// 69998 hold no setting. The instance state defines Mode (69968) itself,
// with the instance's mode as its value; the master's holds 0. The table is
// a read-only constant.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQInstanceSettings {

constexpr std::int32_t firstIndex = 69940;
constexpr std::int32_t lastIndex = 70001;

// The value indices no catalogue defines.
constexpr std::int32_t unusedIndices[] = { 69990, 69998 };

std::span<const ZENTVQSettingCatalogue::Entry> entries();

} // namespace ZENTVQInstanceSettings
