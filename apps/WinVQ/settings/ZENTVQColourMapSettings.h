#pragma once

// The tables of the colour-map settings (global indices 68014-68655, the
// value third of the block of the colour-map state), which
// ZENTVQMasterState::defineColourMapSettings lays down ninth among the
// catalogues, after the Shared one, from which it copies 600 entries:
//
//   fixed entries   the active option set, copies of the Shared colour-map
//                   controls, the pan, the look-up table, the focus data
//                   range and the zoomed-image parameters, 68014-68032
//   option sets     copies of the 99 colour-map option sets of the Shared
//                   catalogue in their order, set i at 68062 + 6 i
//                   ("CMOScheme00" to "CMOMeanCoord98")
//
// Three more catalogues fill the block: the Shared one gives the
// suggest-all flag 68021 and 68033, the colour-map editor's gives
// 68034-68061. The tables are read-only constants.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQColourMapSettings {

constexpr std::int32_t firstIndex = 68014;
constexpr std::int32_t lastIndex = 68655;

constexpr std::int32_t firstOptionSetIndex = 68062;
constexpr std::int32_t optionSetCount = 99;
constexpr std::int32_t settingsPerOptionSet = 6;
// The first setting of the option sets in the Shared catalogue.
constexpr std::int32_t firstSharedOptionSetIndex = 187;

std::span<const ZENTVQSettingCatalogue::Entry> fixedEntries();
std::span<const ZENTVQSettingCatalogue::Entry> optionSetEntries();

} // namespace ZENTVQColourMapSettings
