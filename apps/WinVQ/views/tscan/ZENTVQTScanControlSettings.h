/*
 * Names two kinds of number that travel together in a posted setting: an index says which setting
 * is meant, a unit says how its value is to be read. The view's key handler, for example, posts
 * panU with unitMillimetres and a length, but fitViewX with unitSwitch and true. Both kinds are
 * plain std::int32_t, so the compiler cannot tell an index from a unit.
 */
#pragma once

// The T-scan settings the T-scan view reads and posts (indices in the T-scan
// state), shared by the view's sources.

#include <cstdint>

namespace ZENTVQTScanControlSettings {

// Millimetres per sample along U; the key handler multiplies sample counts by it to get lengths.
constexpr std::int32_t pitchU = 24095;
constexpr std::int32_t pitchV = 24096;
constexpr std::int32_t focusGateIndex = 24099;
constexpr std::int32_t focusGateMetric = 24100;
constexpr std::int32_t focusGateRelativeIndex = 24101;
constexpr std::int32_t zoom = 24102;
// Millimetres from the image's left edge, where 0 shows that edge and larger values move towards
// the right one.
constexpr std::int32_t panU = 24103;
constexpr std::int32_t panV = 24104;
constexpr std::int32_t aspectRatioFactor = 24105;
constexpr std::int32_t groupCScanSet = 24112;
constexpr std::int32_t cScanTransparency = 24115;
// The three fit settings are posted as true on each key press, and the key handler never posts
// false.
constexpr std::int32_t fitViewX = 24117;
constexpr std::int32_t fitViewY = 24118;
constexpr std::int32_t fitViewXY = 24119;
constexpr std::int32_t colourMapSettings = 24132;
constexpr std::int32_t colourMapParameter = 24131;
constexpr std::int32_t focusScanSampleU = 24324;
constexpr std::int32_t focusScanSampleV = 24325;
constexpr std::int32_t focusAScanSetIndex = 24326;
constexpr std::int32_t focusBScanSetIndex = 24327;
// The one of the two "TScan.FocusCScanSetIndex" settings the view reads.
constexpr std::int32_t focusCScanSetIndex = 24328;
constexpr std::int32_t hoverCScanSetIndex = 24334;
constexpr std::int32_t groupArePointsValid = 24335;
constexpr std::int32_t groupPointAU = 24336;
constexpr std::int32_t groupPointAV = 24337;
constexpr std::int32_t groupPointBU = 24338;
constexpr std::int32_t groupPointBV = 24339;
constexpr std::int32_t selectEvaluationSphere = 33558;
// Printing passes this on inverted, but aspectRatio as it is.
constexpr std::int32_t actualSize = 33563;
constexpr std::int32_t aspectRatio = 33564;
constexpr std::int32_t evaluationToolTipEnabled = 33575;
constexpr std::int32_t evaluationToolTipFloating = 33576;
constexpr std::int32_t evaluationCrossHairEnabled = 33578;
constexpr std::int32_t evaluationVerboseEnabled = 33580;
constexpr std::int32_t cScanNamePosition = 33581;
constexpr std::int32_t evaluationDefectPrimitiveColourIndex = 33608;

// "Evaluation.DrawingEnabled" of the view's instance.
constexpr std::int32_t evaluationDrawingEnabled = 70429;

// Units of the setting conversion.
constexpr std::int32_t unitMillimetres = 8;
// Goes with a bool value, as in the fit settings.
constexpr std::int32_t unitSwitch = 28;
constexpr std::int32_t unitSamplesU = 29;
constexpr std::int32_t unitSamplesV = 30;
constexpr std::int32_t unitTurn8192 = 31;

} // namespace ZENTVQTScanControlSettings
