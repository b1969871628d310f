#pragma once

// The tables of the T-scan settings (global indices 24091-38731, the value
// third of the block of the T-scan state), which
// ZENTVQMasterState::defineTScanSettings lays down seventh among the
// catalogues, after the Shared, A-scan, B-scan, C-scan, gates and TCG ones:
//
//   view entries      the view of the composite image: view index, extent,
//                     grid pitches, increments, focus gate and zoom
//                     (24091-24102)
//   pan entries       PanU and PanV (24103, 24104), bounded by the span that
//                     SpanU and SpanV hold when the catalogue runs; built
//                     then by panEntries
//   control entries   the aspect ratio, the C-scan set and fit controls, the
//                     focus data ranges, copies of 196 Shared colour-map
//                     settings (the option sets 0 to 31 at 24132-24323), the
//                     focus, gating and group-point settings (24105-24339)
//   set entries       1024 records of a positioned C-scan set, record i at
//                     24341 + 8 i, each name its stem and i as "%02d"
//                     ("SpanU1023"), then the group count and 1024 group
//                     values named by their own global index
//                     ("GroupValues32534") (24341-33557)
//   evaluation        the sphere, print, merge and evaluation controls and
//                     the acceptance thresholds (33558-33608)
//   defect storage    512 shape-type indices (33609-34120), 2048 points
//                     ("%s%04d", 34122-36169), 2048 characters named by their
//                     own global index (36171-38218) and 512 angles
//                     ("%s%04d", 38219-38730), each array with its total,
//                     and the point-integrity switch 38731
//
// The suggest-all flag 24340 comes from the Shared catalogue. The tables are
// read-only constants.

#include "ZENTVQSettingCatalogue.h"

#include <array>
#include <cstdint>
#include <span>

namespace ZENTVQTScanSettings {

constexpr std::int32_t firstIndex = 24091;
constexpr std::int32_t lastIndex = 38731;

constexpr std::int32_t spanUIndex = 24093;
constexpr std::int32_t spanVIndex = 24094;
constexpr std::int32_t pitchUIndex = 24095;
constexpr std::int32_t pitchVIndex = 24096;
constexpr std::int32_t panUIndex = 24103;
constexpr std::int32_t panVIndex = 24104;

constexpr std::int32_t firstColourMapCopyIndex = 24128;
constexpr std::int32_t firstOptionSetCopyIndex = 24132;
constexpr std::int32_t lastOptionSetCopyIndex = 24323;

// The most cells the composite T-scan (the canvas, SpanU / PitchU by
// SpanV / PitchV) may have along either axis and in all: each gate's
// composition map and T-scans are allocated and swept whole whenever the
// canvas is made or changes size, so a finer canvas would hold the
// program up for seconds or exhaust its memory.
constexpr std::uint32_t maximumCanvasExtent = 65535;
constexpr std::uint64_t maximumCanvasCells = 4ull * 1024 * 1024;

// The C-scan set records.
constexpr std::int32_t firstRecordIndex = 24341;
constexpr std::int32_t recordCount = 1024;
constexpr std::int32_t recordSize = 8;

// The offsets of a record's entries from its first index.
enum RecordSetting : std::int32_t {
    spanU,
    spanV,
    centreOfRotationU,
    centreOfRotationV,
    positionU,
    positionV,
    theta,
    appliedTheta,
};

constexpr std::int32_t recordSettingIndex(std::int32_t record, RecordSetting setting)
{
    return firstRecordIndex + recordSize * record + setting;
}

constexpr std::int32_t firstGroupValueIndex = 32534;
constexpr std::int32_t groupValueCount = 1024;

constexpr std::int32_t firstTypeIndexIndex = 33609;
constexpr std::int32_t typeIndexCount = 512;
constexpr std::int32_t firstPointValueIndex = 34122;
constexpr std::int32_t firstCharacterIndex = 36171;
constexpr std::int32_t packedArrayCount = 2048;
constexpr std::int32_t firstThetaIndex = 38219;
constexpr std::int32_t thetaCount = 512;

// The names chosen here for the entries that have no name of their own.
constexpr const char* focusGatesSetIndexName = "FocusGatesSetIndex"; // 24328
// The eighth entry of every record, followed by the record number.
constexpr const char* appliedThetaStem = "AppliedTheta"; // 24348 + 8 i
constexpr const char* keepAspectRatioName = "KeepAspectRatio"; // 33564
constexpr const char* lastToFRelativeGateIndexName = "LastToFRelativeGateIndex"; // 33566
constexpr const char* lastAmpRelativeGateIndexName = "LastAmpRelativeGateIndex"; // 33568
constexpr const char* defectPrimitiveLabelName = "EvaluationDefectPrimitiveLabelString"; // 33594

std::span<const ZENTVQSettingCatalogue::Entry> viewEntries();
// PanU and PanV, each bounded by 0 and the span given in metres.
std::array<ZENTVQSettingCatalogue::Entry, 2> panEntries(double spanU, double spanV);
std::span<const ZENTVQSettingCatalogue::Entry> controlEntries();
std::span<const ZENTVQSettingCatalogue::Entry> setEntries();
std::span<const ZENTVQSettingCatalogue::Entry> evaluationEntries();
std::span<const ZENTVQSettingCatalogue::Entry> defectStorageEntries();

} // namespace ZENTVQTScanSettings
