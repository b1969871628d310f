// The board's committed settings: driver calls for the hardware settings,
// the scan flags that follow the C-scan state, the position map of the
// position-capture device, and the settings the board derives and proposes
// or posts back.

#include "ZENTTarnelBoard.h"

#include "ZENTClassFactory.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTNDelayNormalisation.h"
#include "ZENTTNWPButton.h"
#include "ZENTTarnelBoardCheck.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTarnelBoardINI.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTVQ1DTestBScanUVIndicesMap.h"
#include "ZENTVQ2DEncoderUVIndicesMap.h"
#include "ZENTVQEncoderBScanUVIndicesMap.h"
#include "ZENTVQFaroArmUVIndicesMap2.h"
#include "ZENTVQRipUVIndicesMap.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"

#include "ZENTTN.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

// Setting indices.
constexpr std::int32_t probeDelayIndex = 1;
constexpr std::int32_t centreFrequencyIndex = 2;
constexpr std::int32_t zeroOffsetIndex = 3;
constexpr std::int32_t sampleFrequencyIndex = 4;
constexpr std::int32_t encoderCalibrationForwardIndex = 5;
constexpr std::int32_t encoderInputNumberIndex = 6;
constexpr std::int32_t numberArrayElementsAbsoluteIndex = 9;
constexpr std::int32_t calibrateEncoderIndex = 14;
constexpr std::int32_t waterPumpIndex = 15;
constexpr std::int32_t optimiseExcitationPatternIndex = 16;
constexpr std::int32_t wpButtonEnabledIndex = 17;
constexpr std::int32_t flipArrayIndex = 18;
constexpr std::int32_t normalisationThisLevelIndex = 19;
constexpr std::int32_t normalisationResetIndex = 20;
constexpr std::int32_t normaliseIndex = 21;
constexpr std::int32_t reverseScanRenderIndex = 22;
constexpr std::int32_t ditchAScanDataIndex = 23;
constexpr std::int32_t cScanHeightIndex = 24;
constexpr std::int32_t aScanIndexIndex = 28;
constexpr std::int32_t elPchRtIndex = 31;
constexpr std::int32_t firstTransducerLineIndex = 32;
constexpr std::int32_t deviceIndex = 33;
constexpr std::int32_t numberExcitationDivisionsIndex = 38;
constexpr std::int32_t diResetIndex = 39;
constexpr std::int32_t trailingFlankHoldoffIndex = 40;
constexpr std::int32_t numberArrayElementsIndex = 41;
// One setting per array element: indices 42 to 169 cover elements 0 to 127, and applyNormalisation
// gets the element by subtracting the first index.
constexpr std::int32_t firstNormalisationIndex = 42;
constexpr std::int32_t lastNormalisationIndex = 169;
constexpr std::int32_t onlineStateIndex = 170;
constexpr std::int32_t gainIndex = 172;
constexpr std::int32_t rangeIndex = 173;
constexpr std::int32_t defaultMaterialVelocityIndex = 174;
constexpr std::int32_t delayIndex = 175;
constexpr std::int32_t rectificationIndex = 176;
constexpr std::int32_t repetitionRateIndex = 177;
constexpr std::int32_t sharedSuggestAllInProgressIndex = 783;
constexpr std::int32_t leadInElementsIndex = 786;
constexpr std::int32_t leadOutElementsIndex = 787;
constexpr std::int32_t apertureIndex = 788;
constexpr std::int32_t lastSharedIndex = 810;
constexpr std::int32_t firstAScanIndex = 2431;
constexpr std::int32_t lastAScanIndex = 2478;
constexpr std::int32_t extremaIndex = 2445;
constexpr std::int32_t lockToTriggerGateIndexIndex = 2508;
constexpr std::int32_t lastGateIndex = 2716;
constexpr std::int32_t cScanStateIndex = 2965;
constexpr std::int32_t lengthIndex = 2971;
constexpr std::int32_t maxPeakOverwriteIndex = 2976;
constexpr std::int32_t maxPeakGateIndexIndex = 2977;
constexpr std::int32_t firstTCGIndex = 23947;
constexpr std::int32_t tcgOnlineStateIndex = 23947;
constexpr std::int32_t tcgApplicationStateIndex = 23948;
constexpr std::int32_t tcgSuggestAllInProgressIndex = 23949;
constexpr std::int32_t tcgCustomActiveIndex = 23961;
constexpr std::int32_t lastTCGIndex = 23994;

// Unit codes.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitLinearFactor = 18;
constexpr std::int32_t unitEncoderClicks = 24;
constexpr std::int32_t unitVCells = 27;
constexpr std::int32_t unitApertureCode = 33;
constexpr std::int32_t unitElements = 34;

// C-scan states and position devices.
constexpr std::int32_t scanPrepared = 2;
constexpr std::int32_t scanPaused = 5;
constexpr std::int32_t scanFinished = 7;
constexpr std::uint32_t deviceEncoder = 0;
constexpr std::uint32_t deviceArm = 1;
constexpr std::uint32_t device2DEncoder = 2;
constexpr std::uint32_t deviceRip = 3;
constexpr std::uint32_t device1DTest = 4;

// The DI unit's power-cycle on DIReset.
constexpr std::uint32_t diResetOffMilliseconds = 1000;
constexpr std::uint32_t diResetOnMilliseconds = 200;

// The depth multiplier's fixed point: a metre is 524288 units, and the
// multiplier carries 14 bits of fraction.
constexpr double depthUnitsPerMetre = 524288.0;
constexpr std::uint32_t depthShift = 14;

using ZENTTarnelBoardCheck::check;

// Whether a change of this setting must arm the delay normalisation. The whole TCG range counts
// here, including the four state settings that applyCommittedSetting keeps from applyTCG.
bool isTCGTouching(std::int32_t i)
{
    switch (i) {
    case flipArrayIndex:
    case normalisationResetIndex:
    case normaliseIndex:
    case reverseScanRenderIndex:
    case elPchRtIndex:
    case gainIndex:
    case rangeIndex:
    case defaultMaterialVelocityIndex:
    case sharedSuggestAllInProgressIndex:
        return true;
    default:
        return i >= firstTCGIndex && i <= lastTCGIndex;
    }
}

// The Shared settings the ping-pong tables are built from.
constexpr std::int32_t probeLayoutIndices[] = { numberArrayElementsAbsoluteIndex, optimiseExcitationPatternIndex,
    flipArrayIndex, reverseScanRenderIndex, elPchRtIndex, firstTransducerLineIndex, numberExcitationDivisionsIndex,
    leadInElementsIndex, leadOutElementsIndex };

bool isProbeLayout(std::int32_t i)
{
    return std::find(std::begin(probeLayoutIndices), std::end(probeLayoutIndices), i) != std::end(probeLayoutIndices);
}

// The value of index with the mediator's pending value preferred, as a
// setting of the stored unit.
ZENTVQSetting pendingSetting(std::int32_t instance, std::int32_t index)
{
    const ZENTVQSetting current = ZENTVQSetting(instance).getCurrentSetting(index);
    ZENTValue value;
    current.getValue(value, true);
    return ZENTVQSetting(instance, index, current.getUnit(), value);
}

} // namespace

// --- the recipient -------------------------------------------------------------

void ZENTTarnelBoard::accept(const ZENTVQSetting& setting)
{
    // The position map is told outside the board lock.
    if (m_positionMap != nullptr) {
        m_positionMap->settingChanged(setting);
    }
    std::unique_ptr<ZENTExceptionTarnelBoardTNApiCallFail> failure;
    {
        // Held only for this block, so that refuseSetting and the error box below run after it is
        // released. The caught exception is kept in failure, which also frees it.
        ZENTCriticalSectionLock lock(m_lock);
        try {
            // The refusal is forgotten once a value of this setting passes without an exception.
            // Otherwise refuseSetting would take a later refusal of the same value for one still
            // on its way back and show no box.
            applyCommittedSetting(setting);
            m_refusedSettings.erase(setting.getSettingIndex());
        } catch (ZENTExceptionTarnelBoardTNApiCallFail* e) {
            failure.reset(e);
        }
    }
    // A box waits for its answer: never under the board lock, which the
    // views' data requests take.
    if (failure != nullptr && failure->getDriverCode() == TN_DoesNotFitBoardMemory) {
        refuseSetting(setting);
    } else if (failure != nullptr) {
        failure->showInternalErrorBox();
    }
    // Done after a refused or failed setting as well, and outside the board lock.
    refreshBScanLengthFactor();
}

// Runs under the board lock taken in accept. The order matters: what stands before the m_scanning
// test also takes effect during a scan, what stands after it does not.
void ZENTTarnelBoard::applyCommittedSetting(const ZENTVQSetting& setting)
{
    const std::int32_t i = setting.getSettingIndex();
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    if (i == calibrateEncoderIndex) {
        m_calibrateEncoderPending = setting.getBool();
    }
    if (i == waterPumpIndex) {
        TN_SetWaterPumpState(card, setting.getBool() ? 1 : 0);
        return;
    }
    // Must come before the m_scanning test: the finished state is what ends the scan, and it
    // arrives while m_scanning is still set.
    if (i == cScanStateIndex) {
        applyScanState(setting.getAsLong());
    }
    if (i == maxPeakOverwriteIndex) {
        // The flag is the setting turned round: true stores 0, false stores 1.
        m_overwriteAlways = setting.getBool() ? 0 : 1;
    }
    // The cast turns a negative index into a huge number (-1 becomes 4294967295), so one
    // comparison rejects both ends and the former gate stays. The slot is looked up with the index
    // so that the two stay a pair.
    if (i == lockToTriggerGateIndexIndex && std::uint32_t(setting.getAsLong()) < gateCount) {
        m_lockToTriggerGateIndex = std::uint32_t(setting.getAsLong());
        m_lockToTriggerGateSlot = std::uint32_t(getEnabledGateSlot(m_lockToTriggerGateIndex));
    }
    // Everything else waits until it changes again after the scan.
    if (m_scanning) {
        return;
    }
    if (i == maxPeakGateIndexIndex && std::uint32_t(setting.getAsLong()) < gateCount) {
        m_maxPeakGateIndex = std::uint32_t(setting.getAsLong());
        m_maxPeakGateSlot = std::uint32_t(getEnabledGateSlot(m_maxPeakGateIndex));
    }
    // Reached only outside a scan, and before the setting goes to the card, so the normalisation
    // is armed even if the driver then refuses the value.
    if (isTCGTouching(i) && m_delayNormalisation != nullptr) {
        m_delayNormalisation->arm();
    }

    // The index ranges do not overlap, so one setting takes one branch at most. Of the A-scan
    // range only the extrema flag concerns the board.
    if (i >= firstAScanIndex && i <= lastAScanIndex) {
        if (i == extremaIndex) {
            m_aScanExtrema = setting.getBool();
        }
    } else if (i >= firstGateSettingIndex && i <= lastGateIndex) {
        applyGateSetting(setting);
    } else if (i >= probeDelayIndex && i <= lastSharedIndex) {
        applySharedSetting(setting);
    } else if (i >= firstTCGIndex && i <= lastTCGIndex && i != tcgOnlineStateIndex && i != tcgApplicationStateIndex
        && i != tcgSuggestAllInProgressIndex && i != tcgCustomActiveIndex) {
        applyTCG(setting);
    }

    // Last, because the driver may refuse a sampling frequency: the exception then skips this step
    // and the multiplier stays as it was.
    if (i == defaultMaterialVelocityIndex || i == sampleFrequencyIndex) {
        updateDepthMultiplier();
    }
}

void ZENTTarnelBoard::updateDepthMultiplier()
{
    const ZENTVQSetting instance(m_instanceIndex);
    const double velocity = instance.getVelocityMetresPerSecond(false);
    const auto frequency = std::uint32_t(instance.getSampleFrequencyHz(false));
    // No sampling frequency yet: the old multiplier stays rather than
    // dividing by zero.
    if (frequency == 0) {
        return;
    }
    // Half the velocity, since an echo travels there and back. At 6000 m/s and 100 MHz a sample is
    // 0.00003 m deep, or 15.72864 units; times 16384 and cut to a whole number this gives 257698.
    // A thousand samples times that, shifted right by 14, are 15728 units, about 0.03 m.
    m_depthMultiplier
        = std::uint32_t(0.5 * velocity / double(frequency) * depthUnitsPerMetre * double(1u << depthShift));
    m_depthShift = depthShift;
}

// --- scans -----------------------------------------------------------------------

void ZENTTarnelBoard::applyScanState(std::int32_t state)
{
    // Only these two states act on the card. The pause flag below follows every state, so any
    // state other than paused clears it.
    if (state == scanPrepared) {
        prepareScan();
    } else if (state == scanFinished) {
        finishScan();
    }
    m_paused = state == scanPaused;
}

bool ZENTTarnelBoard::checkScanPreparation(std::int32_t result)
{
    // The library calls checked here report success with a value other than 0. The result is
    // handed back so that prepareScan can chain its steps and stop at the first failure.
    if (result != 0) {
        return true;
    }
    // A scan must not run without its pools: nothing has started yet, so
    // there is nothing to end, only the failure to show.
    const char* text = DC_GetCodeString(DC_GetLastError());
    reportSDKFailure(text, true);
    showScanAbandoned(text != nullptr ? text : "");
    return false;
}

void ZENTTarnelBoard::prepareScan()
{
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    // The encoder starts from a fresh count, because finishScan divides the count it finds by the
    // scan's length.
    if (m_calibrateEncoderPending) {
        TN_SetResetEncoderOutput(card, readEncoderInput());
    }
    // Blocks a failed download may have left are given back; a record that
    // holds none is not handed to the library, which would log the missing
    // data as an error at every scan's start.
    const RawScanInternal* held = m_rawScan.internal;
    if (held != nullptr && (held->aScanData != nullptr || held->gateData != nullptr)) {
        DC_FreeRawScanData(&m_rawScan, 0);
    }
    // The old record is closed before the card's pools are freed and allocated anew, and it is
    // opened again on both ways out of the pool steps.
    RawScan_UninitialiseRawScan(&m_rawScan);
    m_rawScanDataReady = false;
    // The && chain keeps the order reset, free, allocate. A failing step stops the ones after it,
    // so one failure is reported and no pool is allocated on a card that was not reset.
    const bool pooled = checkScanPreparation(DC_CollectReset(card)) && checkScanPreparation(DC_FreeRawScanPools(card))
        && checkScanPreparation(DC_AllocCardMemoryPools(card, 0));
    if (!pooled) {
        // The record stays usable for the next scan and for shutDown.
        RawScan_InitialiseRawScan(&m_rawScan);
        return;
    }
    // Set only once the pools exist; from here on applyCommittedSetting holds back most settings
    // until the scan is finished.
    setScanning(true);
    if (!checkScanPreparation(RawScan_InitialiseRawScan(&m_rawScan))) {
        return;
    }
    if (readPositionDevice() == deviceEncoder) {
        TN_SetForceBScanTrigger(card);
    }
}

void ZENTTarnelBoard::finishScan()
{
    // The finished state can also arrive for a scan whose preparation failed, where m_scanning was
    // never set.
    if (m_scanning) {
        setScanning(false);
    }
    if (!m_calibrateEncoderPending) {
        return;
    }
    // Stays 0 if the driver writes no count, and 0 leaves the stored calibration alone.
    std::int32_t count = 0;
    TN_GetEncoderOutput(static_cast<std::int32_t>(m_cardIndex), readEncoderInput(), &count);
    ZENTVQSettingPoster poster;
    if (count != 0) {
        const double length
            = ZENTVQSetting(m_instanceIndex).getCurrentSetting(lengthIndex).convert(unitMetres, false).getDouble();
        // Guards the division, as a length of zero gives no calibration.
        if (length > 0.0) {
            // The sign only tells the direction of travel and is dropped, and the fraction is cut:
            // a count of -12345 over 0.5 m gives 24690 clicks per metre.
            const auto clicksPerMetre = std::uint32_t(std::trunc(std::abs(double(count)) / length));
            poster.post(
                ZENTVQSetting(m_instanceIndex, encoderCalibrationForwardIndex, unitEncoderClicks, clicksPerMetre));
        }
    }
    // The request ends whether or not a calibration came out of it; otherwise each later scan
    // would reset the encoder and calibrate again. Posting false brings the stored setting in line
    // with the flag.
    m_calibrateEncoderPending = false;
    poster.post(ZENTVQSetting(m_instanceIndex, calibrateEncoderIndex, unitPlain, false));
}

std::uint32_t ZENTTarnelBoard::readPositionDevice() const
{
    // A negative stored value becomes a large unsigned one that matches none of the device codes.
    return std::uint32_t(ZENTVQSetting(m_instanceIndex).getCurrentSetting(deviceIndex).getAsLong());
}

std::uint32_t ZENTTarnelBoard::readEncoderInput() const
{
    return std::uint32_t(ZENTVQSetting(m_instanceIndex).getCurrentSetting(encoderInputNumberIndex).getAsLong());
}

// --- Shared settings -------------------------------------------------------------

void ZENTTarnelBoard::applySharedSetting(const ZENTVQSetting& setting)
{
    const std::int32_t i = setting.getSettingIndex();
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    if (i == normaliseIndex) {
        applyTCG(setting);
        return;
    }
    // Goes on below without effect: these indices are neither probe layout nor a case of the
    // switch.
    if (i >= firstNormalisationIndex && i <= lastNormalisationIndex) {
        applyNormalisation(setting);
    }
    if (isProbeLayout(i)) {
        // The tables come first, since applyFlipArray takes its number of elements from them. If
        // the card refuses the layout, the exception leaves here and the two calls below do not
        // run.
        loadPingPongTables();
        applyTCG(setting);
        applyFlipArray(setting);
        return;
    }
    switch (i) {
    case probeDelayIndex:
    case delayIndex: {
        // The card has a single start delay for both settings, so a change of either sends the sum
        // of the two. With a delay of 200 samples and a probe delay of 50 the card gets 250.
        // Pending values are used, so that a change to the other setting still under mediation is
        // counted.
        const std::uint32_t delay
            = pendingSetting(m_instanceIndex, delayIndex).convert(unitSamples, true).getUnsignedLong();
        const std::uint32_t probeDelay
            = pendingSetting(m_instanceIndex, probeDelayIndex).convert(unitSamples, true).getUnsignedLong();
        check(TN_SetStartDelay(card, delay + probeDelay));
        break;
    }
    case centreFrequencyIndex:
        check(TN_SetTransducerPulseWidth(card, setting.convert(unitSamples, false).getUnsignedLong()));
        break;
    case zeroOffsetIndex:
        check<ZENTExceptionTarnelBoardSetZeroOffsetFail>(
            TN_SetZeroOffset(card, pendingSetting(m_instanceIndex, zeroOffsetIndex).getAsLong()));
        break;
    case sampleFrequencyIndex:
        check<ZENTExceptionTarnelBoardSetSamplingFrequencyFail>(
            TN_SetSamplingFrequency(card, setting.convert(unitHertz, false).getUnsignedLong()));
        break;
    case wpButtonEnabledIndex:
        if (m_wpButton != nullptr) {
            m_wpButton->setEnabled(setting.getBool());
        }
        break;
    case ditchAScanDataIndex:
        m_ditchAScanData = setting.getBool();
        break;
    case deviceIndex:
        createPositionMap(std::uint32_t(setting.getAsLong()));
        break;
    case diResetIndex:
        resetDIUnit();
        break;
    case trailingFlankHoldoffIndex:
        check<ZENTExceptionTarnelBoardSetTrailingFlankHoldoffFail>(TN_SetTrailingFlankHoldoff(
            card, pendingSetting(m_instanceIndex, trailingFlankHoldoffIndex).getUnsignedLong()));
        break;
    case onlineStateIndex:
        // The DI unit's power follows the online state only if the INI says "online"; with any
        // other entry the unit is switched on whichever state is committed.
        setDIBoardState(ZENTTarnelBoardINI::getIsEqual("CScan", "PowerDIUnit", "online") ? setting.getBool() : true);
        break;
    case gainIndex:
        applyTCG(setting);
        break;
    case rangeIndex: {
        const std::uint32_t samples = setting.convert(unitSamples, false).getUnsignedLong();
        check(TN_SetNumberOfSamples(card, samples));
        // Only a number the card took: the data path sizes its A-scans by it.
        m_numberOfSamples = samples;
        applyTCG(setting);
        break;
    }
    case rectificationIndex: {
        // The settings' order (0-3) is not the driver's; unknown values
        // load mode 0.
        static constexpr std::uint32_t modes[] = { 1, 2, 0, 3 };
        // Setting 0 loads mode 1, 1 loads 2, 2 loads 0 and 3 loads 3.
        const std::int32_t value = setting.getAsLong();
        check(TN_SetRectifierMode(card, value >= 0 && value < 4 ? modes[value] : 0));
        break;
    }
    case repetitionRateIndex:
        applyRepetitionRate(setting);
        break;
    case apertureIndex:
        check<ZENTExceptionTarnelBoardSetApertureSizeFail>(TN_SetSensorArrayApertureSize(card,
            ZENTVQSetting(m_instanceIndex)
                .getCurrentSetting(apertureIndex)
                .convert(unitApertureCode, false)
                .getUnsignedLong()));
        break;
    default:
        break;
    }
}

void ZENTTarnelBoard::applyNormalisation(const ZENTVQSetting& setting)
{
    const auto element = std::uint32_t(setting.getSettingIndex() - firstNormalisationIndex);
    const auto factor = float(setting.convert(unitLinearFactor, false).getDouble());
    // Both sides are float, so a factor sent back unchanged compares equal and does not load the
    // TCG again. That matters for applyFlipArray, whose proposals come back once for each element.
    if (m_normalisationFactors.getAt(element) != factor) {
        m_normalisationFactors[element] = factor;
        applyTCG(setting);
    }
}

void ZENTTarnelBoard::applyRepetitionRate(const ZENTVQSetting& setting)
{
    const std::uint32_t rate = setting.convert(unitHertz, false).getUnsignedLong();
    check(TN_SetRepetitionRate(static_cast<std::int32_t>(m_cardIndex), rate));
    const std::uint32_t elements
        = std::uint32_t(ZENTVQSetting(m_instanceIndex).getCurrentSetting(numberArrayElementsIndex).getAsLong());
    // Without elements there is no B-scan rate to derive: the old one stays.
    if (elements != 0) {
        // One B-scan takes a pulse for each element, so 10000 Hz over 64 elements is 156 B-scans
        // per second, the fraction being cut.
        m_bScanRate = rate / elements;
    }
    // The cast gives null when there is no map or one of another device. An arm map made later
    // gets the stored rate in createPositionMap.
    if (auto* arm = dynamic_cast<ZENTVQFaroArmUVIndicesMap*>(m_positionMap)) {
        arm->setMaximumBScanRate(std::int32_t(m_bScanRate));
    }
}

void ZENTTarnelBoard::resetDIUnit()
{
    const bool online = ZENTVQSetting(m_instanceIndex).getCurrentSetting(onlineStateIndex).getBool();
    // The reset ends with the power on, which would wrongly leave a unit running that the INI ties
    // to the online state while that state is off.
    if (ZENTTarnelBoardINI::getIsEqual("CScan", "PowerDIUnit", "online") && !online) {
        return;
    }
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    setDIBoardState(false);
    // One second without power, then 200 ms with it again before the next setting is handled.
    sleeper->sleep(diResetOffMilliseconds);
    setDIBoardState(true);
    sleeper->sleep(diResetOnMilliseconds);
}

// --- probe layout --------------------------------------------------------------

void ZENTTarnelBoard::loadPingPongTables()
{
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    const ZENTVQSetting instance(m_instanceIndex);
    // A copy for the way back: buildTables works in place, before the card has been asked whether
    // the layout fits.
    const ZENTVQPingPong previous = m_pingPong;
    m_pingPong.buildTables(*instance.getState(probeDelayIndex));
    const std::int32_t n = m_pingPong.getNumberOfAScansPerBScan();
    if (TN_SetNumberOfAScansPerBScan(card, std::uint32_t(n)) == 0 && !takeLayoutAfterShorterAScans(std::uint32_t(n))) {
        // The card keeps its layout, and so do the tables the data path
        // reads.
        auto* failure = new ZENTExceptionTarnelBoardTNApiCallFail;
        m_pingPong = previous;
        // Ends in accept, which reads the driver's code: a lack of card memory leads to
        // refuseSetting, which looks up the value to go back to in m_takenLayout; any other code
        // shows the error box.
        throw failure;
    }
    // All nine are recorded together, whichever one changed, because the card took them as one
    // layout. getTakenSetting reads them when a later layout is refused.
    for (std::int32_t index : probeLayoutIndices) {
        m_takenLayout.insert_or_assign(index, instance.getCurrentSetting(index));
    }
    // Each slot of the B-scan gets the array element that fires in it and the A-scan index it is
    // stored under, both from the tables just built.
    for (std::int32_t slot = 0; slot < n; ++slot) {
        check(TN_SetPingPongSequenceElement(card, std::uint32_t(m_pingPong.getSequenceElement(slot)),
            std::uint32_t(slot), std::uint32_t(m_pingPong.getAScanIndex(slot))));
    }
    // Neither this setting nor the C-scan height below is a probe layout setting, so their return
    // to the board does not build the tables again.
    propose(ZENTVQSetting(m_instanceIndex, numberArrayElementsIndex, unitElements, std::uint32_t(n)));
    if (readPositionDevice() == deviceEncoder) {
        propose(ZENTVQSetting(m_instanceIndex, cScanHeightIndex, unitVCells, std::uint32_t(n)));
    }
}

bool ZENTTarnelBoard::takeLayoutAfterShorterAScans(std::uint32_t aScans)
{
    // Shorter A-scans only help against a lack of memory; any other driver error goes back to the
    // caller as it is.
    if (TN_GetLastError() != TN_DoesNotFitBoardMemory) {
        return false;
    }
    // The instance's settings reach the card one by one, its layout before
    // its range: a scan started after another offers its layout while the
    // card still holds the other scan's longer A-scans. The instance's own
    // shorter A-scans go in first; when even they leave no room, the card
    // keeps what it held and the layout is refused.
    std::uint32_t samples = 0;
    // A range that cannot be read or converted gives no shorter length to try, so the exception is
    // freed here and the layout counts as refused.
    try {
        samples = ZENTVQSetting(m_instanceIndex)
                      .getCurrentSetting(rangeIndex)
                      .convert(unitSamples, false)
                      .getUnsignedLong();
    } catch (ZENTException* e) {
        delete e;
        return false;
    }
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    std::uint32_t held = 0;
    // Tested from left to right: held is compared only after the card has reported it, and the one
    // call that changes the card comes last. If the card holds 8192 samples and the instance wants
    // 2048, the 2048 go in; if it wants 8192 or more, there is no room to gain.
    if (samples == 0 || TN_GetNumberOfSamples(card, &held) == 0 || samples >= held
        || TN_SetNumberOfSamples(card, samples) == 0) {
        return false;
    }
    if (TN_SetNumberOfAScansPerBScan(card, aScans) == 0) {
        // The A-scans the card held fit its layout: they go back, and the
        // refusal stays the driver's last error.
        TN_SetNumberOfSamples(card, held);
        return false;
    }
    // Updated only now that the card has taken both numbers. On the way back above the card has
    // its old length again, which m_numberOfSamples still holds.
    m_numberOfSamples = samples;
    ZENTTarnelBoardLog::format(5,
        u"ZENTTarnelBoard: %lu samples went in before %lu A-scans per B-scan, which need the room\n", samples, aScans);
    return true;
}

void ZENTTarnelBoard::applyFlipArray(const ZENTVQSetting& setting)
{
    const ZENTVQSetting instance(m_instanceIndex);
    // The array is flipped when the two settings agree, both on or both off, and not when just one
    // of them is on.
    const bool flip = instance.getCurrentSetting(flipArrayIndex).getBool()
        == instance.getCurrentSetting(reverseScanRenderIndex).getBool();
    // The driver gets the number of elements to flip, and 0 means no flip. The lower bound of 0
    // keeps a negative count from turning into a huge unsigned one.
    const std::int32_t elements = m_pingPong.getNumberOfElements();
    check<ZENTExceptionTarnelBoardSetFlipArrayFailed>(
        TN_SetFlipArray(static_cast<std::int32_t>(m_cardIndex), flip ? std::uint32_t(std::max(elements, 0)) : 0u));

    // While all settings are being suggested, the card gets its flip but nothing is proposed from
    // here, and the TCG load at the end is left out as well.
    if (instance.getCurrentSetting(sharedSuggestAllInProgressIndex).getBool()) {
        return;
    }
    // The proposals come back to the board and change the stored factors:
    // they are read from a copy.
    const ZENTSequence<float> factors = m_normalisationFactors;
    // Limited to the factors the board stores, even if the tables name more elements.
    const std::int32_t n = std::min(elements, std::int32_t(elementCount));
    // The factors are mirrored end to end: with 64 elements, element 0 is offered the factor of
    // element 63, element 1 that of 62, and so on.
    for (std::int32_t k = 0; k < n; ++k) {
        propose(ZENTVQSetting(m_instanceIndex, firstNormalisationIndex + k, unitLinearFactor,
            double(factors.getAt(std::uint32_t(n - 1 - k)))));
    }
    // An A-scan position outside the tables has no element to show.
    const std::int32_t position = instance.getCurrentSetting(aScanIndexIndex).getAsLong();
    if (position >= 0 && position < m_pingPong.getNumberOfAScansPerBScan()) {
        const std::int32_t element = m_pingPong.getSequenceElement(position);
        if (element >= 0 && element < std::int32_t(elementCount)) {
            // Takes value and unit from the element's own normalisation setting and changes only
            // the index, so that the level on display is that of the element at the shown A-scan
            // position.
            ZENTVQSetting level = instance.getCurrentSetting(firstNormalisationIndex + element);
            level.setSettingIndex(normalisationThisLevelIndex);
            propose(level);
        }
    }
    applyTCG(setting);
}

// --- position map --------------------------------------------------------------

void ZENTTarnelBoard::createPositionMap(std::uint32_t device)
{
    // On the way from accept this thread already holds m_lock, so the lock has to let the same
    // thread in twice.
    ZENTCriticalSectionLock lock(m_lock);
    std::unique_ptr<ZENTVQBScanUVIndicesMap> map;
    // Each branch keeps a map that already fits the device, so committing the same device again
    // does not throw away what the map has gathered.
    if (device == device1DTest) {
        if (dynamic_cast<ZENTVQ1DTestBScanUVIndicesMap*>(m_positionMap) != nullptr) {
            return;
        }
        map = std::make_unique<ZENTVQ1DTestBScanUVIndicesMap>();
    } else if (device == deviceEncoder) {
        if (dynamic_cast<ZENTVQEncoderBScanUVIndicesMap*>(m_positionMap) != nullptr) {
            return;
        }
        map = std::make_unique<ZENTVQEncoderBScanUVIndicesMap>();
    } else if (device == device2DEncoder) {
        if (dynamic_cast<ZENTVQ2DEncoderUVIndicesMap*>(m_positionMap) != nullptr) {
            return;
        }
        map = std::make_unique<ZENTVQ2DEncoderUVIndicesMap>();
    } else if (device == deviceRip) {
        if (dynamic_cast<ZENTVQRipUVIndicesMap*>(m_positionMap) != nullptr) {
            return;
        }
        map = std::make_unique<ZENTVQRipUVIndicesMap>();
    } else if (device == deviceArm) {
        // Both arm maps pass this test, as the second derives from the first. A changed INI entry
        // therefore takes effect only when the next arm map is made.
        if (dynamic_cast<ZENTVQFaroArmUVIndicesMap*>(m_positionMap) != nullptr) {
            return;
        }
        // The trigger-frequency search unless the system INI turns it off.
        std::unique_ptr<ZENTVQFaroArmUVIndicesMap> arm;
        if (!ZENTTarnelBoardINI::getIsPresent("VQ3D", "DoUseNewTriggerOptimisation")
            || ZENTTarnelBoardINI::getBool("VQ3D", "DoUseNewTriggerOptimisation")) {
            arm = std::make_unique<ZENTVQFaroArmUVIndicesMap2>();
        } else {
            arm = std::make_unique<ZENTVQFaroArmUVIndicesMap>();
        }
        // The repetition rate may have been committed before this map existed, so the rate derived
        // then is handed over here.
        arm->setMaximumBScanRate(std::int32_t(m_bScanRate));
        map = std::move(arm);
    } else {
        // An unknown device code leaves the present map in place.
        return;
    }
    // The new map learns its instance and card before init and is fully set up before the old one
    // goes. If init throws, the unique_ptr frees the new map and m_positionMap still points to the
    // old one.
    map->setInstanceIndex(m_instanceIndex);
    map->setCardIndex(static_cast<std::int32_t>(m_cardIndex));
    map->init();
    delete m_positionMap;
    // From here the board owns the map through the raw pointer, and the next change of device
    // deletes it.
    m_positionMap = map.release();
}
