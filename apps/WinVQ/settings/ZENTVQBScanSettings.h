#pragma once

// The table of the B-scan settings (global indices 2479-2516, the value
// third of the block of the B-scan state), which
// ZENTVQMasterState::defineBScanSettings lays down third among the
// catalogues. Most entries copy Shared settings (the acquisition settings,
// the colour-map scheme selector and option set 0); pan, zoom, aspect ratio,
// view mode, trigger lock and focus data are the B-scan's own.
//
// Five entries of the block come from other catalogues: the copy of
// Normalise (2484) and the suggest-all flag (2505) from the Shared one, the
// copies of the C-scan's PanV (2488) and Zoom (2490) from the C-scan one,
// which runs later. So the block holds two settings named PanV and two named
// Zoom; a full name finds the lower index of each pair. The table is a
// read-only constant.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQBScanSettings {

constexpr std::int32_t firstIndex = 2479;
constexpr std::int32_t lastIndex = 2516;

std::span<const ZENTVQSettingCatalogue::Entry> entries();

} // namespace ZENTVQBScanSettings
