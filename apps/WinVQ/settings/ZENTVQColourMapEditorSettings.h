#pragma once

// The table of the colour-map editor's settings (global indices
// 68034-68061 of the block of the colour-map state), which
// ZENTVQMasterState::defineColourMapEditorSettings lays down last of all the
// catalogues: the choice of palette and map, the buttons that create, copy,
// delete, save and automatically set a colour map, the scale switches, the
// range of the map and the editing of its colour blocks.
//
// Two entries copy Shared settings that the colour-map catalogue copies as
// well, under the same names: DelCMap (68040, also 68023) and
// ApplicationState (68041, also 68017). A full name finds the lower index of
// each pair, so 68040 and 68041 are reached by index alone. The table is a
// read-only constant.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQColourMapEditorSettings {

constexpr std::int32_t firstIndex = 68034;
constexpr std::int32_t lastIndex = 68061;

// The range of a colour map, 0 to this.
constexpr double mapRangeLimit = 1000.0;
// The number of colour blocks the editor's controls show.
constexpr std::uint32_t blockControlCount = 20;

std::span<const ZENTVQSettingCatalogue::Entry> entries();

} // namespace ZENTVQColourMapEditorSettings
