// The settings directory's packed option words, the C-scan views' relative
// indices, the version record, the acceptance, evaluation-limit and
// quick-normalisation records and the remaining single-value tags.

#include "ZENTVQSettingsIFDInterface.h"

#include "ZENTVQEvaluationSettings.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQPingPong.h"
#include "ZENTVQSettingsIFDInterfaceCoding.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include <atomic>
#include <cstdint>
#include <iterator>

using namespace ZENTVQSettingsIFDCoding;

namespace {

// Shared settings.
constexpr std::int32_t sharedEncoderCalibrationForward = 5;
constexpr std::int32_t sharedEncoderInputNumber = 6;
constexpr std::int32_t sharedReverseScanningDirection = 12;
constexpr std::int32_t sharedFlipArray = 18;
constexpr std::int32_t sharedReverseScanRender = 22;
constexpr std::int32_t sharedDitchAScanData = 23;
constexpr std::int32_t sharedNumberExcitationDivisions = 38;
constexpr std::int32_t sharedTrailingFlankHoldoff = 40;
constexpr std::int32_t sharedNumberArrayElements = 41;
constexpr std::int32_t sharedRepetitionRate = 177;
constexpr std::int32_t sharedColourMapAutoReset = 183;
constexpr std::int32_t sharedLeadOutElements = 787;
constexpr std::int32_t sharedBeepAlways = 789;
constexpr std::int32_t sharedAutoSave = 790;
constexpr std::int32_t sharedUnitDomain = 791;
constexpr std::int32_t sharedQuickNormDateIndex = 794;
// Not read from a tag of its own here: setLeadOutElements derives it from the ping-pong tables
// whenever it applies a lead-out count.
constexpr std::int32_t sharedQuickNormDelay = 795;
constexpr std::int32_t sharedNormaliseStartElement = 797;
constexpr std::int32_t sharedNormaliseEndElement = 798;
constexpr std::int32_t sharedNormaliseSubset = 799;

// B-scan, gates and C-scan.
constexpr std::int32_t bScanViewMode = 2494;
constexpr std::int32_t bScanLockToTrigger = 2507;
constexpr std::int32_t bScanLockToTriggerGateIndex = 2508;
constexpr std::int32_t gatesLockAllVelocityToAScan = 2597;
constexpr std::int32_t gatesEnableAutoSwGate = 2598;
constexpr std::int32_t cScanMaxPeakOverwrite = 2976;
constexpr std::int32_t cScanMaxPeakGateIndex = 2977;
constexpr std::int32_t cScanToolTipEnabled = 3236;
constexpr std::int32_t cScanToolTipFloating = 3237;
constexpr std::int32_t cScanCrossHairEnabled = 3239;
constexpr std::int32_t cScanVerboseEnabled = 3241;
// First of seven consecutive settings, 3255 to 3261, addressed by the acceptance record's elements
// 1 to 7.
constexpr std::int32_t cScanAcceptanceThresholds = 3255;
constexpr std::int32_t cScanDefectPrimitiveColourIndex = 3268;

// The four C-scan views: blocks of five from 9939.
constexpr std::int32_t cScanViews = 9939;
// View 0 starts at 9939 and view 3 at 9954, so the last view's settings end at 9958.
constexpr std::int32_t viewStride = 5;
constexpr std::int32_t viewMetric = 0;
constexpr std::int32_t viewRelativeAmplitude = 2;
constexpr std::int32_t viewRelativeTimeOfFlight = 3;
constexpr std::int32_t viewDimension = 4;
constexpr std::uint32_t viewCount = 4;
// The relative gate index that names no gate.
constexpr std::uint32_t noRelativeGate = 8;

// TCG.
constexpr std::int32_t tcgTriggerPoint = 23952;
constexpr std::int32_t tcgGradientCoarseFine = 23956;
constexpr std::int32_t tcgCustomNumberOfPoints = 23962;

// T-scan.
constexpr std::int32_t tScanFocusGateIndex = 24099;
constexpr std::int32_t tScanFocusGateMetric = 24100;
constexpr std::int32_t tScanFocusGateRelativeIndex = 24101;
constexpr std::int32_t tScanLockCScans = 24111;
// First of four consecutive settings, 33565 to 33568. The next index, 33569, is already
// tScanMergeAlgorithm, so an index of 4 or more must not be written through this base.
constexpr std::int32_t tScanGateIndices = 33565;
constexpr std::int32_t tScanMergeAlgorithm = 33569;
constexpr std::int32_t tScanToolTipEnabled = 33575;
constexpr std::int32_t tScanToolTipFloating = 33576;
constexpr std::int32_t tScanCrossHairEnabled = 33578;
constexpr std::int32_t tScanVerboseEnabled = 33580;
constexpr std::int32_t tScanNamePosition = 33581;
// First of seven consecutive settings, 33595 to 33601, laid out like those from
// cScanAcceptanceThresholds.
constexpr std::int32_t tScanAcceptanceThresholds = 33595;
constexpr std::int32_t tScanDefectPrimitiveColourIndex = 33608;

// Application and evaluation.
constexpr std::int32_t appVersionMajor = 70132;
// Carried by two option words, bit 14 of the T-scan options and bit 26 of the general options.
// Whichever is read last decides the value.
constexpr std::int32_t evaluationAreaCalcType = 70453;

// The version thresholds of the older layouts.
constexpr std::uint32_t quickNormalisationRecordMinor = 41;

// Element 0 is the marker and elements 1 to 7 are the thresholds.
constexpr std::uint32_t acceptanceElements = 8;

// The two markers are element 0 of the acceptance records. They live outside any object, so all
// interfaces in the process share them and a value from one load stays until another record sets
// it. Relaxed access keeps each load and store whole but orders nothing else around it.
std::atomic<std::int32_t> s_cScanAcceptanceMarker { 0 };
std::atomic<std::int32_t> s_tScanAcceptanceMarker { 0 };

// Gives the catalogue index of one setting of one view: view 2 with viewRelativeTimeOfFlight is
// 9939 + 5 * 2 + 3 = 9952. The view is not checked here, so setters compare it with viewCount
// first.
std::int32_t viewSetting(std::uint32_t view, std::int32_t setting)
{
    return cScanViews + viewStride * std::int32_t(view) + setting;
}

// The position must be below 32, as a wider shift of a 32-bit value is undefined. The same holds
// for bitOf.
std::uint32_t bit(bool set, std::uint32_t position)
{
    return set ? 1u << position : 0u;
}
bool bitOf(std::uint32_t word, std::uint32_t position)
{
    return ((word >> position) & 1u) != 0;
}

// A clicks-per-metre figure read as a float: truncated toward zero, a
// negative or non-finite one taken as 0.
std::uint32_t wholeClicks(float clicks)
{
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // also ends up as 0.
    if (!(clicks > 0.0f)) {
        return 0;
    }
    // The literal rounds to 4294967296 as a float, and the next float below it is 4294967040, so
    // whatever reaches the cast fits 32 bits. Larger figures, positive infinity among them, become
    // 0xFFFFFFFF.
    return clicks >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<std::uint32_t>(clicks);
}

} // namespace

// Element 0 of the last C-scan acceptance record read, or 0 if none has been. Any value but 0
// means that record's thresholds were not taken over.
std::int32_t ZENTVQSettingsIFDInterface::getCScanAcceptanceMarker()
{
    return s_cScanAcceptanceMarker.load(std::memory_order_relaxed);
}

std::int32_t ZENTVQSettingsIFDInterface::getTScanAcceptanceMarker()
{
    return s_tScanAcceptanceMarker.load(std::memory_order_relaxed);
}

// Plain rows ----------------------------------------------------------------

ZENT_FLAG_ROW(ReverseScanningDirection, sharedReverseScanningDirection)
ZENT_WORD_ROW(TScanFocusGateMetric, tScanFocusGateMetric, unitPlain)
ZENT_WORD_ROW(NumberExcitationDivisions, sharedNumberExcitationDivisions, unitPlain)
ZENT_WORD_ROW(RepetitionRate, sharedRepetitionRate, unitHz)
ZENT_FLAG_ROW(TCGTriggerPoint, tcgTriggerPoint)
ZENT_WORD_ROW(EncoderInputNumber, sharedEncoderInputNumber, unitPlain)
ZENT_WORD_ROW(UnitDomain, sharedUnitDomain, unitPlain)
ZENT_WORD_ROW(TCGCustomNumberOfPoints, tcgCustomNumberOfPoints, unitPlain)
ZENT_WORD_ROW(TCGGradientCoarseFine, tcgGradientCoarseFine, unitPlain)

void ZENTVQSettingsIFDInterface::getTrailingFlankHoldoff(std::uint32_t, void* value)
{
    putWord(value, wordOf(sharedTrailingFlankHoldoff));
}

void ZENTVQSettingsIFDInterface::setTrailingFlankHoldoff(std::uint32_t, const void* value)
{
    applyWord(sharedTrailingFlankHoldoff, unitPoints, wordAt(value));
}

void ZENTVQSettingsIFDInterface::getLeadOutElements(std::uint32_t, void* value)
{
    // The applied count is written without adding one back. A count that setLeadOutElements
    // applied is odd or 0, so it passes through that setter unchanged when the file is read again.
    putWord(value, static_cast<std::uint32_t>(truncated(numberOf(sharedLeadOutElements, unitElements))));
}

void ZENTVQSettingsIFDInterface::setLeadOutElements(std::uint32_t, const void* value)
{
    // Files hold an even count one above the applied one; 0 stays 0.
    std::uint32_t elements = wordAt(value);
    // An even 16 becomes 15, while an odd 15 is taken as it stands.
    if (elements != 0 && elements % 2 == 0) {
        --elements;
    }
    // Applied before the tables are built from the master state, since the number of array
    // elements that follows is meant to match the new lead-out count.
    applyWord(sharedLeadOutElements, unitElements, elements);
    ZENTVQPingPong tables;
    tables.buildTables(*m_masterState);
    const std::int64_t aScans = tables.getNumberOfAScansPerBScan();
    // A count of zero or less is stored as 0, so a negative number cannot turn into a huge
    // unsigned one.
    applyWord(sharedNumberArrayElements, unitElements, aScans > 0 ? static_cast<std::uint32_t>(aScans) : 0u);
}

void ZENTVQSettingsIFDInterface::getEncoderCalibrationForward(std::uint32_t, void* value)
{
    const std::int32_t clicks = truncated(numberOf(sharedEncoderCalibrationForward, unitClicks));
    // The element is a float, which holds whole numbers exactly only up to 16777216; a larger
    // click count may lose its lowest digits in the file.
    putFloat(value, static_cast<float>(static_cast<std::uint32_t>(clicks)));
}

void ZENTVQSettingsIFDInterface::setEncoderCalibrationForward(std::uint32_t, const void* value)
{
    applyWord(sharedEncoderCalibrationForward, unitClicks, wholeClicks(floatAt(value)));
}

void ZENTVQSettingsIFDInterface::getEncoderCalibrationForwardCopy(std::uint32_t index, void* value)
{
    getEncoderCalibrationForward(index, value);
}

// The copy is written with the same figure as the main tag but ignored on reading, so
// setEncoderCalibrationForward alone decides the setting.
void ZENTVQSettingsIFDInterface::setEncoderCalibrationForwardCopy(std::uint32_t, const void*) { }

void ZENTVQSettingsIFDInterface::getTScanFocusGateIndices(std::uint32_t, void* value)
{
    // The gate index fills the low 16 bits and the relative index the high 16. Gate 2 with
    // relative index 8 gives 0x00080002. The low half is masked so that it cannot spill into the
    // high one.
    putWord(value, (wordOf(tScanFocusGateIndex) & 0xFFFFu) | (wordOf(tScanFocusGateRelativeIndex) << 16));
}

void ZENTVQSettingsIFDInterface::setTScanFocusGateIndices(std::uint32_t, const void* value)
{
    const std::uint32_t word = wordAt(value);
    applyWord(tScanFocusGateIndex, unitPlain, word & 0xFFFFu);
    applyWord(tScanFocusGateRelativeIndex, unitPlain, word >> 16);
}

void ZENTVQSettingsIFDInterface::getTScanGateIndices(std::uint32_t index, void* value)
{
    putWord(value, wordOf(tScanGateIndices + std::int32_t(index)));
}

void ZENTVQSettingsIFDInterface::setTScanGateIndices(std::uint32_t index, const void* value)
{
    // Elements past the fourth are dropped; index 4 would overwrite the T-scan merge algorithm.
    if (index < 4) {
        applyWord(tScanGateIndices + std::int32_t(index), unitPlain, wordAt(value));
    }
}

void ZENTVQSettingsIFDInterface::getGateLockOptions(std::uint32_t, void* value)
{
    putWord(value, bit(flagOf(gatesLockAllVelocityToAScan), 0) | bit(flagOf(gatesEnableAutoSwGate), 1));
}

void ZENTVQSettingsIFDInterface::setGateLockOptions(std::uint32_t, const void* value)
{
    const std::uint32_t word = wordAt(value);
    applyFlag(gatesLockAllVelocityToAScan, bitOf(word, 0));
    // The same switch is held, inverted, in bit 17 of the general option word, so setOptions and
    // this setter each replace what the other applied.
    applyFlag(gatesEnableAutoSwGate, bitOf(word, 1));
}

void ZENTVQSettingsIFDInterface::getGateIsActive(std::uint32_t index, void* value)
{
    putWord(value,
        flagOf(ZENTVQGatesSettings::gateSettingIndex(std::int32_t(index), ZENTVQGatesSettings::isActive)) ? 1u : 0u);
}

void ZENTVQSettingsIFDInterface::setGateIsActive(std::uint32_t index, const void* value)
{
    // An index beyond the last gate is ignored, so a long record cannot reach settings outside the
    // gates' block.
    if (index < ZENTVQGatesSettings::gateCount) {
        applyFlag(ZENTVQGatesSettings::gateSettingIndex(std::int32_t(index), ZENTVQGatesSettings::isActive),
            wordAt(value) != 0);
    }
}

// Version record --------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getFileVersion(std::uint32_t index, void* value)
{
    // Elements 0 to 2 come from three consecutive settings starting at appVersionMajor, so a saved
    // file carries the running program's version and not that of a file loaded earlier.
    putWord(value, index < 3 ? wordOf(appVersionMajor + std::int32_t(index)) : 0u);
}

void ZENTVQSettingsIFDInterface::setFileVersion(std::uint32_t index, const void* value)
{
    // No setting: the program keeps its own version.
    if (index < 3) {
        // Setters such as setQuickNormalisation choose between old and new layouts by
        // m_fileVersion, so all three numbers must be in place before those tags are read.
        m_fileVersion.setNumber(index, wordAt(value));
        setLoadedFileVersionNumber(index, wordAt(value));
    }
}

// C-scan views ----------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getViewRelativeIndices(std::uint32_t index, void* value)
{
    // Only one of the view's two relative indices fits the element, so the metric picks it: metric
    // 0 gives the amplitude index, any other metric the time-of-flight index.
    const bool amplitude = wordOf(viewSetting(index, viewMetric)) == 0;
    putWord(value, wordOf(viewSetting(index, amplitude ? viewRelativeAmplitude : viewRelativeTimeOfFlight)));
}

void ZENTVQSettingsIFDInterface::setViewRelativeIndices(std::uint32_t index, const void* value)
{
    if (index >= viewCount) {
        return;
    }
    // The time-of-flight index takes the value and the amplitude index is
    // switched off; tag 65259, read later, restores both.
    const std::uint32_t relative = wordAt(value);
    // A value of 8 names no gate and is stored as time-of-flight index 0; a value of 3 is stored
    // as 3. The amplitude index becomes 8 in both cases.
    applyWord(viewSetting(index, viewRelativeTimeOfFlight), unitPlain, relative == noRelativeGate ? 0u : relative);
    applyWord(viewSetting(index, viewRelativeAmplitude), unitPlain, noRelativeGate);
}

void ZENTVQSettingsIFDInterface::getViewMetrics(std::uint32_t index, void* value)
{
    putWord(value, wordOf(viewSetting(index, viewMetric)));
}

void ZENTVQSettingsIFDInterface::setViewMetrics(std::uint32_t index, const void* value)
{
    if (index < viewCount) {
        applyWord(viewSetting(index, viewMetric), unitPlain, wordAt(value));
    }
}

void ZENTVQSettingsIFDInterface::getViewIndexPairs(std::uint32_t index, void* value)
{
    // The time-of-flight index goes into bits 0 to 7 and the amplitude index into bits 8 to 15, so
    // both survive a save whatever the metric is.
    putWord(value,
        (wordOf(viewSetting(index, viewRelativeTimeOfFlight)) & 0xFFu)
            | ((wordOf(viewSetting(index, viewRelativeAmplitude)) & 0xFFu) << 8));
}

void ZENTVQSettingsIFDInterface::setViewIndexPairs(std::uint32_t index, const void* value)
{
    if (index < viewCount) {
        // 0x0803 gives time-of-flight index 3 and amplitude index 8, which names no gate. These
        // values replace the ones setViewRelativeIndices left, provided this setter runs after it.
        const std::uint32_t word = wordAt(value);
        applyWord(viewSetting(index, viewRelativeTimeOfFlight), unitPlain, word & 0xFFu);
        applyWord(viewSetting(index, viewRelativeAmplitude), unitPlain, (word >> 8) & 0xFFu);
    }
}

void ZENTVQSettingsIFDInterface::getViewDimensions(std::uint32_t, void* value)
{
    std::uint32_t bits = 0;
    for (std::uint32_t view = 0; view < viewCount; ++view) {
        // Only the value 1 sets a view's bit; every other value reads back as 0. Views 0 and 2 at
        // 1 give the word 5.
        bits |= bit(wordOf(viewSetting(view, viewDimension)) == 1, view);
    }
    putWord(value, bits);
}

void ZENTVQSettingsIFDInterface::setViewDimensions(std::uint32_t, const void* value)
{
    const std::uint32_t bits = wordAt(value);
    for (std::uint32_t view = 0; view < viewCount; ++view) {
        // All four views are written each time, so a clear bit resets its view to 0 and does not
        // leave the old value standing.
        applyWord(viewSetting(view, viewDimension), unitPlain, bitOf(bits, view) ? 1u : 0u);
    }
}

// Option words ------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getTScanOptions(std::uint32_t, void* value)
{
    // Bits 4, 6 and 11 hold the opposite of their switches. Each number is masked to its field's
    // width before shifting, so an oversized value loses its high bits but cannot disturb its
    // neighbours: merge algorithm 5 adds 5 << 1 = 10. Any change of position here must be made in
    // setTScanOptions too.
    putWord(value,
        bit(flagOf(tScanLockCScans), 0) | ((wordOf(tScanMergeAlgorithm) & 7u) << 1)
            | bit(!flagOf(tScanVerboseEnabled), 4) | bit(flagOf(tScanCrossHairEnabled), 5)
            | bit(!flagOf(tScanToolTipEnabled), 6) | ((wordOf(tScanDefectPrimitiveColourIndex) & 15u) << 7)
            | bit(!flagOf(tScanToolTipFloating), 11) | ((wordOf(tScanNamePosition) & 3u) << 12)
            | bit(wordOf(evaluationAreaCalcType) != 0, 14));
}

void ZENTVQSettingsIFDInterface::setTScanOptions(std::uint32_t, const void* value)
{
    const std::uint32_t word = wordAt(value);
    applyFlag(tScanLockCScans, bitOf(word, 0));
    const std::uint32_t mergeAlgorithm = (word >> 1) & 7u;
    applyWord(tScanMergeAlgorithm, unitPlain, mergeAlgorithm);
    // The store refuses an algorithm it has not; the rest of the word is
    // then not applied.
    if (m_storeManager != nullptr) {
        // The store gets the algorithm as well as the setting. Without a store manager only the
        // setting is made. Bit 0 and the merge algorithm setting have already been applied when
        // the store can refuse.
        m_storeManager->getUniversalDataStore()->setMergeAlgorithm(mergeAlgorithm);
    }
    // Because bits 4, 6 and 11 are inverted, a word of 0 turns the verbose display, the tool tip
    // and its floating mode on.
    applyFlag(tScanVerboseEnabled, !bitOf(word, 4));
    applyFlag(tScanCrossHairEnabled, bitOf(word, 5));
    applyFlag(tScanToolTipEnabled, !bitOf(word, 6));
    applyWord(tScanDefectPrimitiveColourIndex, unitPlain, (word >> 7) & 15u);
    applyFlag(tScanToolTipFloating, !bitOf(word, 11));
    applyWord(tScanNamePosition, unitPlain, (word >> 12) & 3u);
    // The getter writes any type other than 0 as a set bit, so after a round trip such a type
    // comes back as 1.
    applyWord(evaluationAreaCalcType, unitPlain, bitOf(word, 14) ? 1u : 0u);
}

void ZENTVQSettingsIFDInterface::getBScanOptions(std::uint32_t, void* value)
{
    // Modes 0 and 1 have a bit each, bit 0 and bit 5. Any other mode leaves both clear, which the
    // setter reads as mode 2.
    const std::uint32_t mode = wordOf(bScanViewMode);
    putWord(value,
        bit(mode == 0, 0) | bit(flagOf(bScanLockToTrigger), 1) | ((wordOf(bScanLockToTriggerGateIndex) & 7u) << 2)
            | bit(mode == 1, 5));
}

void ZENTVQSettingsIFDInterface::setBScanOptions(std::uint32_t, const void* value)
{
    const std::uint32_t word = wordAt(value);
    // Bit 0 is tested first, so it wins if a file sets both mode bits.
    applyWord(bScanViewMode, unitPlain, bitOf(word, 0) ? 0u : bitOf(word, 5) ? 1u : 2u);
    applyFlag(bScanLockToTrigger, bitOf(word, 1));
    applyWord(bScanLockToTriggerGateIndex, unitPlain, (word >> 2) & 7u);
}

void ZENTVQSettingsIFDInterface::getOptions(std::uint32_t, void* value)
{
    // Bits 3, 5, 7, 12, 13 and 17 hold the opposite of their switches. Bits 15, 16 and 22 to 25
    // are written as 0 and ignored by setOptions. The peak gate index is stored less one in four
    // bits: index 3 is written as 2, and index 0 wraps round to 15.
    putWord(value,
        bit(flagOf(sharedColourMapAutoReset), 0) | bit(flagOf(sharedFlipArray), 1)
            | bit(flagOf(sharedDitchAScanData), 2) | bit(!flagOf(sharedBeepAlways), 3)
            | bit(flagOf(sharedReverseScanRender), 4) | bit(!flagOf(cScanToolTipEnabled), 5)
            | bit(flagOf(cScanCrossHairEnabled), 6) | bit(!flagOf(cScanVerboseEnabled), 7)
            | ((wordOf(cScanDefectPrimitiveColourIndex) & 15u) << 8) | bit(!flagOf(cScanToolTipFloating), 12)
            | bit(!flagOf(sharedAutoSave), 13) | bit(flagOf(cScanMaxPeakOverwrite), 14)
            | bit(!flagOf(gatesEnableAutoSwGate), 17) | (((wordOf(cScanMaxPeakGateIndex) - 1u) & 15u) << 18)
            | bit(wordOf(evaluationAreaCalcType) != 0, 26));
}

void ZENTVQSettingsIFDInterface::setOptions(std::uint32_t, const void* value)
{
    // Takes the word apart at the positions getOptions uses, so the two must be changed together.
    // Every setting is applied on each call, and a word of 0 turns all the inverted switches on.
    const std::uint32_t word = wordAt(value);
    applyFlag(sharedColourMapAutoReset, bitOf(word, 0));
    applyFlag(sharedFlipArray, bitOf(word, 1));
    applyFlag(sharedDitchAScanData, bitOf(word, 2));
    applyFlag(sharedBeepAlways, !bitOf(word, 3));
    applyFlag(sharedReverseScanRender, bitOf(word, 4));
    applyFlag(cScanToolTipEnabled, !bitOf(word, 5));
    applyFlag(cScanCrossHairEnabled, bitOf(word, 6));
    applyFlag(cScanVerboseEnabled, !bitOf(word, 7));
    applyWord(cScanDefectPrimitiveColourIndex, unitPlain, (word >> 8) & 15u);
    applyFlag(cScanToolTipFloating, !bitOf(word, 12));
    applyFlag(sharedAutoSave, !bitOf(word, 13));
    applyFlag(cScanMaxPeakOverwrite, bitOf(word, 14));
    // Bit 17 means off here, while bit 1 of the gate lock options means on; of the two tags, the
    // one read last decides.
    applyFlag(gatesEnableAutoSwGate, !bitOf(word, 17));
    // 15 stands for gate index 0 (0 - 1 in four bits).
    const std::uint32_t gate = (word >> 18) & 15u;
    // A field of 2 gives gate index 3, undoing the subtraction made in getOptions.
    applyWord(cScanMaxPeakGateIndex, unitPlain, gate == 15 ? 0u : gate + 1);
    applyWord(evaluationAreaCalcType, unitPlain, bitOf(word, 26) ? 1u : 0u);
}

// Acceptance thresholds ------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getAcceptanceThreshold(
    std::int32_t first, std::int32_t marker, std::uint32_t index, void* value) const
{
    // A marker other than 0 blanks the whole record. Element 0 is written as 0, which is the
    // marker value that lets setAcceptanceThreshold take the elements after it.
    if (marker != 0 || index == 0 || index >= acceptanceElements) {
        putWord(value, 0);
        return;
    }
    // The marker takes element 0, so element 1 belongs to the first setting: for the C-scan,
    // element 1 is 3255 and element 7 is 3261.
    const std::int32_t setting = first + std::int32_t(index) - 1;
    // Elements 6 and 7 are plain integers, while 1 to 5 carry the bits of a float in the same
    // 32-bit word.
    if (index >= 6) {
        putWord(value, wordOf(setting));
        return;
    }
    // Elements 1 and 2 are percentages, 3 and 4 millimetres, and 5 a number without a unit. The
    // setter must choose the same units, or values would be scaled differently on the way back.
    const std::int32_t unit = index <= 2 ? unitPercent : index <= 4 ? unitMillimetres : unitPlain;
    putWord(value, floatBits(static_cast<float>(numberOf(setting, unit))));
}

// Elements must arrive in order. Element 0 stores the marker, and the later ones are applied only
// while it is 0, so a threshold seen before its marker would be judged by the previous record's.
void ZENTVQSettingsIFDInterface::setAcceptanceThreshold(
    std::int32_t first, std::atomic<std::int32_t>& marker, std::uint32_t index, const void* value)
{
    const std::uint32_t word = wordAt(value);
    if (index == 0) {
        marker.store(static_cast<std::int32_t>(word), std::memory_order_relaxed);
        return;
    }
    if (marker.load(std::memory_order_relaxed) != 0 || index >= acceptanceElements) {
        return;
    }
    const std::int32_t setting = first + std::int32_t(index) - 1;
    if (index >= 6) {
        applyWord(setting, unitPlain, word);
        return;
    }
    const std::int32_t unit = index <= 2 ? unitPercent : index <= 4 ? unitMillimetres : unitPlain;
    applyNumber(setting, unit, floatOfBits(word));
}

// Makes the count, get and set methods of one acceptance record. The count is 0 while the marker
// is not 0, so no elements are offered for writing then. The setter passes the marker itself and
// not its value, because element 0 has to change it.
#define ZENT_ACCEPTANCE_ROW(Name, First, Marker)                                                                       \
    void ZENTVQSettingsIFDInterface::get##Name##Count(std::uint32_t* count)                                            \
    {                                                                                                                  \
        *count = Marker.load(std::memory_order_relaxed) == 0 ? acceptanceElements : 0u;                                \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t index, void* value)                                       \
    {                                                                                                                  \
        getAcceptanceThreshold(First, Marker.load(std::memory_order_relaxed), index, value);                           \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t index, const void* value)                                 \
    {                                                                                                                  \
        setAcceptanceThreshold(First, Marker, index, value);                                                           \
    }
// The two records differ only in their first setting and their marker, so one being refused does
// not affect the other.
ZENT_ACCEPTANCE_ROW(CScanAcceptanceThreshold, cScanAcceptanceThresholds, s_cScanAcceptanceMarker)
ZENT_ACCEPTANCE_ROW(TScanAcceptanceThreshold, tScanAcceptanceThresholds, s_tScanAcceptanceMarker)
#undef ZENT_ACCEPTANCE_ROW

// Evaluation limits ----------------------------------------------------------------

namespace {

constexpr std::int32_t unitSquareMillimetres = 43;

// The evaluation's settings that no other tag carries: the limits of Find
// defects and the Tools page's snapping and preset size, each a float in
// its unit (a switch as 0 or 1), in this order. Only scan files carry them,
// and only when one of them differs from the catalogue's default: a scan
// saved with the defaults is written as before, and a load starts from
// the defaults, so a file without the record means the defaults. A reader
// takes the elements it knows and passes over any that a later record
// adds.
struct EvaluationLimit {
    // The setting's catalogue index, also used to look up its default.
    std::int32_t index;
    // The unit the number has in the file; getEvaluationLimits and setEvaluationLimits do not use
    // it for a switch.
    std::int32_t unit;
    bool isSwitch;
};
// A row's position is its element number in the file, not its catalogue order. Moving or removing
// a row would make existing files load into the wrong settings, so new rows belong at the end.
constexpr EvaluationLimit evaluationLimits[] = {
    { 70470, unitPlain, false }, // DefectSepScalar
    { 70471, unitMillimetres, false }, // MinDefectLength
    { 70472, unitMillimetres, false }, // MaxDefectLength
    { 70473, unitSquareMillimetres, false }, // MaxDefectArea
    { 70476, unitPercent, false }, // DefectAreaThreshold
    { 70468, unitPlain, true }, // GenerateAllDefectRects
    { 70477, unitPlain, true }, // Snap
    { 70451, unitMillimetres, false }, // PresetSizeW
    { 70452, unitMillimetres, false }, // PresetSizeH
};

// The catalogue's default of an evaluation setting, in its stored unit.
double evaluationDefault(std::int32_t index)
{
    for (const ZENTVQSettingCatalogue::Entry& entry : ZENTVQEvaluationSettings::entries()) {
        // Only entries for a single setting are considered, matched by the first index of their
        // run.
        if (entry.getForm() == ZENTVQSettingCatalogue::Entry::Form::single && entry.getRun().first == index) {
            return entry.getValue().getReal();
        }
    }
    // A setting without a matching entry is taken to default to 0, so any other value causes the
    // record to be written.
    return 0.0;
}

} // namespace

void ZENTVQSettingsIFDInterface::getEvaluationLimitsCount(std::uint32_t* count)
{
    *count = 0;
    for (const EvaluationLimit& limit : evaluationLimits) {
        // Read in the stored unit, as the default is, so the exact comparison below is not upset
        // by rounding in a unit conversion.
        const ZENTVQSetting stored = storedIn(limit.index, asStored);
        const double value = limit.isSwitch ? (stored.getBool() ? 1.0 : 0.0) : stored.getDouble();
        // One difference is enough to write all nine elements, since elements are known by
        // position alone and a partial record could not say which ones it holds.
        if (value != evaluationDefault(limit.index)) {
            *count = std::uint32_t(std::size(evaluationLimits));
            return;
        }
    }
}

void ZENTVQSettingsIFDInterface::getEvaluationLimits(std::uint32_t index, void* value)
{
    // Elements past the table are written as 0 and, in the setter, passed over.
    if (index >= std::size(evaluationLimits)) {
        putFloat(value, 0.0f);
        return;
    }
    const EvaluationLimit& limit = evaluationLimits[index];
    putFloat(value,
        limit.isSwitch ? (flagOf(limit.index) ? 1.0f : 0.0f) : static_cast<float>(numberOf(limit.index, limit.unit)));
}

void ZENTVQSettingsIFDInterface::setEvaluationLimits(std::uint32_t index, const void* value)
{
    if (index >= std::size(evaluationLimits)) {
        return;
    }
    const EvaluationLimit& limit = evaluationLimits[index];
    if (limit.isSwitch) {
        // Any float other than 0 turns the switch on, not just the 1 that is written.
        applyFlag(limit.index, floatAt(value) != 0.0f);
    } else {
        applyNumber(limit.index, limit.unit, floatAt(value));
    }
}

// Quick normalisation ------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getQuickNormalisation(std::uint32_t index, void* value)
{
    // The elements share one 32-bit word type, so the delay in element 1 goes out as the bits of
    // its float and the others as integers.
    switch (index) {
    case 0:
        putWord(value, wordOf(sharedQuickNormDateIndex));
        return;
    case 1:
        putWord(value, floatBits(static_cast<float>(numberOf(sharedQuickNormDelay, unitSeconds))));
        return;
    case 2:
        putWord(value, wordOf(sharedNormaliseStartElement));
        return;
    case 3:
        putWord(value, wordOf(sharedNormaliseEndElement));
        return;
    // Element 4, and any index above it, yields the subset switch.
    default:
        putWord(value, flagOf(sharedNormaliseSubset) ? 1u : 0u);
        return;
    }
}

void ZENTVQSettingsIFDInterface::setQuickNormalisation(std::uint32_t index, const void* value)
{
    const std::uint32_t word = wordAt(value);
    if (index == 0) {
        // Element 0 has the same meaning in old and new files, so it is handled before the version
        // is looked at.
        applyWord(sharedQuickNormDateIndex, unitPlain, word);
        return;
    }
    // Older files hold delays in every further element.
    if (!m_fileVersion.getIsAtLeast4(quickNormalisationRecordMinor) || index == 1) {
        // In an older file each element from 1 on overwrites the same delay setting, so the last
        // one read is kept. In a newer file only element 1 gets here. Reading elements 2 to 4 of
        // an older file as integers would put the bits of a float into the start and end elements.
        applyNumber(sharedQuickNormDelay, unitSeconds, floatOfBits(word));
    } else if (index == 2) {
        applyWord(sharedNormaliseStartElement, unitPlain, word);
    } else if (index == 3) {
        applyWord(sharedNormaliseEndElement, unitPlain, word);
    } else if (index == 4) {
        // Only exactly 1 turns the subset on, and elements after this one are ignored.
        applyFlag(sharedNormaliseSubset, word == 1);
    }
}
