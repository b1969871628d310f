#pragma once

// The tables of the C-scan settings (global indices 2965-9958, the value
// third of the block of the C-scan state), which
// ZENTVQMasterState::defineCScanSettings lays down fourth among the
// catalogues, after the Shared, A-scan and B-scan ones:
//
//   fixed entries     the scan state machine, extent and pitches, view state,
//                     load, merge, import, export and print controls, the
//                     evaluation and acceptance-threshold settings, with the
//                     copies of 217 Shared settings among them (the
//                     colour-map option sets 0 to 31 at 3024-3215)
//   defect storage    512 shape-type indices (3269-3780) and three arrays of
//                     2048 packed entries: points (3782-5829), characters
//                     (5831-7878) and angles (7879-9926), each preceded or
//                     followed by its total
//   view groups       the gate parameters of the four C-scan views
//                     (9939-9958); the fourth group's names end in its first
//                     index, 9954
//   B-scan copies     PanV (2488) and Zoom (2490), copies of the C-scan
//                     entries of the same names in the B-scan block
//
// The suggest-all flag 9938 comes from the Shared catalogue. The tables are
// read-only constants.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQCScanSettings {

constexpr std::int32_t firstIndex = 2965;
constexpr std::int32_t lastIndex = 9958;

constexpr std::int32_t firstOptionSetCopyIndex = 3024;
constexpr std::int32_t lastOptionSetCopyIndex = 3215;

constexpr std::int32_t firstTypeIndexIndex = 3269;
constexpr std::int32_t typeIndexCount = 512;
constexpr std::int32_t firstPointValueIndex = 3782;
constexpr std::int32_t firstCharacterIndex = 5831;
constexpr std::int32_t firstThetaIndex = 7879;
constexpr std::int32_t packedArrayCount = 2048;

constexpr std::int32_t firstViewGroupIndex = 9939;
constexpr std::int32_t viewGroupCount = 4;
constexpr std::int32_t viewGroupSize = 5;

// The names chosen here for the entries that have no name of their own.
constexpr const char* secondHeightName = "SecondHeight"; // 2992
constexpr const char* keepAspectRatioName = "KeepAspectRatio"; // 3224
constexpr const char* defectPrimitiveLabelName = "EvaluationDefectPrimitiveLabelString"; // 3254

std::span<const ZENTVQSettingCatalogue::Entry> fixedEntries();
std::span<const ZENTVQSettingCatalogue::Entry> defectStorageEntries();
std::span<const ZENTVQSettingCatalogue::Entry> viewGroupEntries();
std::span<const ZENTVQSettingCatalogue::Entry> bScanCopyEntries();

} // namespace ZENTVQCScanSettings
