#pragma once

// The tables of the TCG settings (global indices 23947-23994, the value
// third of the block of the TCG state), which
// ZENTVQMasterState::defineTCGSettings lays down sixth among the catalogues,
// after the Shared one, whose acquisition settings it copies:
//
//   fixed entries   copies of the Shared online and application states,
//                   sample frequency, gain and range, the TCG mode, the
//                   logarithmic gradient and the editing commands of the
//                   custom curve, 23947-23962
//   curve points    the depth and gain change of each of the 16 points of
//                   the custom curve, point k at 23963 + 2 k ("Depth07",
//                   "Delta Gain07": the gain stem holds a blank)
//
// The suggest-all flag 23949 comes from the Shared catalogue. The tables are
// read-only constants.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQTCGSettings {

constexpr std::int32_t firstIndex = 23947;
constexpr std::int32_t lastIndex = 23994;

constexpr std::int32_t pointCount = 16;
constexpr std::int32_t firstDepthIndex = 23963;
constexpr std::int32_t firstDeltaGainIndex = 23964;

// The deepest point of the curve, in metres: the sample limit of 32000
// points at half the largest velocity (7500 m/s) and the lowest sample
// frequency (40 MHz).
constexpr double maximumDepth = 32000.0 * (15000.0 / 2.0) / 40000000.0;
constexpr double maximumDeltaGain = 80.0;

std::span<const ZENTVQSettingCatalogue::Entry> fixedEntries();
std::span<const ZENTVQSettingCatalogue::Entry> pointEntries();

} // namespace ZENTVQTCGSettings
