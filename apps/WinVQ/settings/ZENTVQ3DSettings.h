#pragma once

// The tables of the 3D sphere's settings (global indices 70328-70360, the
// value third of the block of the 3D state but for its suggest-all flag
// 70327, which the Shared catalogue defines), which
// ZENTVQMasterState::define3DSettings lays down eleventh among the
// catalogues, after the wizard one:
//
//   entries          the view, the position device, the shape type, tool
//                    and name of the part, shape creation, the probe and
//                    transient-part switches, the arm dialog, psi-angle and
//                    arm test commands, with copies of the C-scan, wizard,
//                    instance and Shared settings the 3D sphere shows or
//                    drives (Go and Pause, part, scan and tool numbers,
//                    calibration state, test part, view, configuration file)
//   wizard commands  the wizard's WizardCalibrate and WizardCancelAll
//                    copied over the 3D sphere's own calibrate and cancel
//                    commands (70337, 70357), which the first table defines:
//                    the copies stand, under the wizard's names
//
// Every name is unique within the state. The tables are read-only
// constants.

#include "ZENTVQSettingCatalogue.h"

#include <cstdint>
#include <span>

namespace ZENTVQ3DSettings {

constexpr std::int32_t firstIndex = 70327;
constexpr std::int32_t lastIndex = 70360;

// The pitch of a created shape's mesh, which the 3D dialog's "ShapePitch"
// control edits.
constexpr std::int32_t shapePitchIndex = 70342;

// The names chosen here for the entries that have no name of their own.
constexpr const char* shapePitchName = "ShapePitch"; // 70342
// Replaced by the wizard's commands; no setting keeps these names.
constexpr const char* calibrateName = "3DCalibrate"; // 70337
constexpr const char* cancelAllName = "3DCancelAll"; // 70357

std::span<const ZENTVQSettingCatalogue::Entry> entries();
std::span<const ZENTVQSettingCatalogue::Entry> wizardCommandEntries();

} // namespace ZENTVQ3DSettings
