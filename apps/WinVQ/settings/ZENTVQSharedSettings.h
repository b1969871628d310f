#pragma once

// The tables of the shared settings (global indices 1-810, the block of the
// Shared state), which ZENTVQMasterState::defineSharedSettings lays down
// first among the catalogues, so that every later catalogue can copy them:
//
//   fixed entries       the probe, acquisition, encoder, gain, range, scan
//                       and application settings, and the file, print and
//                       unit-domain controls
//   normalisation       NormalisationThisLevel (19) and Normalisation00 to
//                       Normalisation127 (42-169), bounded by the level that
//                       [SettingNormalisation] MaximumLevel of the system INI
//                       file sets (6 dB when it is missing)
//   option sets         99 colour-map option sets (187-780), six entries
//                       each, whose defaults follow the metric and relative
//                       flag of the colour-map parameter the set stands for
//   other states        the suggest-all flags of eleven other states, one
//                       more colour-map switch (68033) and the B-scan's copy
//                       of Normalise (2484)
//
// The tables are read-only constants; normalisationEntries builds its two
// entries for a level when the catalogue runs.

#include "ZENTVQSettingCatalogue.h"

#include <array>
#include <cstdint>
#include <span>

namespace ZENTVQSharedSettings {

constexpr std::int32_t firstIndex = 1;
constexpr std::int32_t lastIndex = 810;

constexpr std::int32_t normalisationThisLevelIndex = 19;
constexpr std::int32_t firstNormalisationIndex = 42;
constexpr std::int32_t normalisationCount = 128;

constexpr std::int32_t firstOptionSetIndex = 187;
constexpr std::int32_t optionSetCount = 99;
constexpr std::int32_t optionSetSize = 6;

// The normalisation level used when the system INI file gives none.
constexpr double defaultNormalisationLevel = 6.0;

// A colour-map parameter index holds the relative flag in bit 0 and the
// metric in bit 1 (set for time of flight, clear for amplitude); the gate
// and the scan type above them do not change a set's defaults.
constexpr bool getIsTimeOfFlightSet(std::int32_t set)
{
    return (set & 2) != 0;
}
constexpr bool getIsRelativeSet(std::int32_t set)
{
    return (set & 1) != 0;
}

std::span<const ZENTVQSettingCatalogue::Entry> fixedEntries();
std::span<const ZENTVQSettingCatalogue::Entry> optionSetEntries();
std::span<const ZENTVQSettingCatalogue::Entry> otherStateEntries();
// The normalisation entries bounded by -level and +level dB.
std::array<ZENTVQSettingCatalogue::Entry, 2> normalisationEntries(double level);

// The level of the system INI file's [SettingNormalisation] MaximumLevel:
// the default when the section or the key is missing, or when the value is
// no finite, non-negative number (it would leave the entries no value they
// accept).
double readNormalisationLevel();

} // namespace ZENTVQSharedSettings
