#pragma once

// The table of the scan-setup wizard's settings (global indices
// 70165-70218, the value third of the block of the wizard state), which
// ZENTVQMasterState::defineWizardSettings lays down tenth among the
// catalogues, after the colour-map one: the choice of part, scan and tool,
// the operation, serial and equipment numbers, the import, export and
// delete commands for gains and part settings, the calibration and test
// commands and the wizard's texts, with copies of the Shared, C-scan and
// instance settings the wizard shows or drives (Go and Pause, quick
// normalisation, water pump, arm, probe and part positions, merge, import,
// export and load, the view).
//
// The suggest-all flag 70167 comes from the Shared catalogue. The table is
// a read-only constant.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQWizardSettings {

constexpr std::int32_t firstIndex = 70165;
constexpr std::int32_t lastIndex = 70218;

// The largest numbers the wizard's number fields take.
constexpr std::uint32_t maximumOperationNumber = 999999;
constexpr std::uint32_t maximumSerialNumber = 99999999;
constexpr std::uint32_t maximumEquipmentNumber = 99;

std::span<const ZENTVQSettingCatalogue::Entry> entries();

} // namespace ZENTVQWizardSettings
