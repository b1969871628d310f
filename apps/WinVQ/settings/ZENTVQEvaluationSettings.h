#pragma once

// The table of the evaluation sphere's settings (global indices
// 70429-70479, the value third of the block of the evaluation state but for
// its suggest-all flag 70480, which the Shared catalogue defines), which
// ZENTVQMasterState::defineEvaluationSettings lays down twelfth among the
// catalogues, after the 3D one: the drawing, tool-tip, cross-hair and label
// options of the evaluation view, the evaluation tool, the defect
// primitives (selection, annotation, deletion, colour, histogram, preset
// size), the zoomed image view, the acceptance thresholds with their mask,
// the signal-to-noise multiplier, the generation of defect rectangles and
// its thresholds, the area statistics, snapping and the save commands. Its
// one copy is the Shared application state (70448). The table is a
// read-only constant.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQEvaluationSettings {

constexpr std::int32_t firstIndex = 70429;
constexpr std::int32_t lastIndex = 70480;

std::span<const ZENTVQSettingCatalogue::Entry> entries();

} // namespace ZENTVQEvaluationSettings
