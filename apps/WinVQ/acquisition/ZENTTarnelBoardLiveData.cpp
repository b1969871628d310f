// The board as a live source: the pull rule, the raw scan record's pulls,
// A-scans and B-scans of the newest B-scan with their hardware gate results
// and profile, the counts and the scan dimensions.
//
// One raw scan record serves every client. Each request holds the board
// lock for its whole duration, so pulls never overlap a request of another
// client; the data collection library's thread fills the card's buffers on
// its own and the board only polls and downloads.

#include "ZENTTarnelBoard.h"

#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTGate.h"
#include "ZENTGatingScheme.h"
#include "ZENTTarnelBoardCheck.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTVQBScanUVIndicesMap.h"
#include "ZENTVQSetting.h"

#include "RawScanExtract.h"
#include "ZENTError.h"
#include "ZENTTN.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

namespace {

constexpr std::int32_t freezeIndex = 29;
constexpr std::int32_t deviceIndex = 33;
constexpr std::int32_t lengthIndex = 2971;
constexpr std::int32_t heightIndex = 2972;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitUCells = 26;
constexpr std::int32_t unitVCells = 27;
// Gate settings, relative to the gate's first index.
constexpr std::int32_t gateWidthField = 4;
constexpr std::int32_t gateEndByField = 11;
constexpr std::int32_t gateEndField = 12;
// EndBy's value for "not ended by a gate".
constexpr std::uint32_t noEndByGate = 8;
// A gate ended by another is never narrower than this (samples).
constexpr std::int64_t minimumEndByWidth = 2;

// Pull rule limits of the active-client mask: A-scan requests pull only
// below 2 (A-scan clients alone), B-scan requests below 4 (no C-scan client).
constexpr std::uint32_t aScanPullLimit = 2;
constexpr std::uint32_t bScanPullLimit = 4;

// Gate words read for an A-scan's gate results and for a profile.
constexpr std::uint32_t gateResultWords = 32;
constexpr std::uint32_t profileWords = 8;
// A-scans whose profile words are read together.
constexpr std::uint32_t profileRun = 64;
// The driver's threshold unit: 1/2047 of full scale.
constexpr float thresholdScale = 0.0004885198f;

// Fields of a gate word (see the raw scan library): a 15-bit two's
// complement time of flight in bits 0-14, a 12-bit two's complement
// amplitude in bits 16-27, then the time-valid and amplitude-valid bits.
std::int32_t timeOfFlight(std::uint32_t word)
{
    const auto field = std::int32_t(word & 0x7FFFu);
    return (field ^ 0x4000) - 0x4000;
}

std::int16_t amplitude(std::uint32_t word)
{
    const auto field = std::int32_t((word >> 16) & 0xFFFu);
    return std::int16_t((field ^ 0x800) - 0x800);
}

bool timeValid(std::uint32_t word)
{
    return (word & (1u << 28)) != 0;
}

bool amplitudeValid(std::uint32_t word)
{
    return (word & (1u << 29)) != 0;
}

int polarityOf(std::uint32_t code)
{
    return code == 0 ? 0 : code == 1 ? 1 : 2;
}

using ZENTTarnelBoardCheck::check;

} // namespace

// --- pulls -----------------------------------------------------------------------

void ZENTTarnelBoard::holdRawScanRecord()
{
    if (m_rawScan.internal == nullptr && RawScan_InitialiseRawScan(&m_rawScan) == 0) {
        throw new ZENTExceptionTarnelBoardTNTApiCallFail;
    }
}

bool ZENTTarnelBoard::getIsFrozen() const
{
    const ZENTVQSetting instance(m_instanceIndex);
    return instance.hasState(freezeIndex) && instance.getCurrentSetting(freezeIndex).getBool();
}

void ZENTTarnelBoard::pullIfDue(std::uint32_t maskLimit)
{
    if (m_activeClientMask < maskLimit && (areAllClientsServed() || !m_rawScanDataReady)) {
        pullRawScan();
        clearServed();
    }
}

void ZENTTarnelBoard::pullRawScan()
{
    ZENTCriticalSectionLock lock(m_lock);
    if (getIsFrozen()) {
        return;
    }
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    if (m_rawScanDataReady) {
        DC_FreeRawScanData(&m_rawScan, 0);
        // The blocks are gone: whatever fails from here leaves no data.
        m_rawScanDataReady = false;
    }
    holdRawScanRecord();
    check(TN_SetForceBScanTrigger(card));
    waitForSampledData(card);
    if (DC_GetRawScan(card, &m_rawScan) == 0) {
        const std::int32_t code = DC_GetLastError();
        if (code == DC_TimeOutWaitingForBankSwap || code == DC_NoDataAvailableOrBuffered) {
            reportLastSDKError(true, 1);
        }
        // A download that failed part-way may have taken blocks already:
        // they are given back, since nothing marks them as held.
        DC_FreeRawScanData(&m_rawScan, 0);
        m_rawScanDataReady = false;
        if (code == DC_TimeOutWaitingForBankSwap || code == DC_NoDataAvailableOrBuffered) {
            return;
        }
        throw new ZENTExceptionTarnelBoardTNTApiCallFail;
    }
    if (m_positionMap != nullptr) {
        m_positionMap->setRawScan(m_rawScan);
    }
    m_rawScanDataReady = true;
}

void ZENTTarnelBoard::waitForSampledData(std::int32_t card) const
{
    const auto deadline = std::chrono::steady_clock::now() + m_sampledDataTimeout;
    for (;;) {
        std::int32_t sampled = 0;
        if (DC_GetIsSomeDataSampled(card, &sampled) == 0) {
            throw new ZENTExceptionTarnelBoardTNApiCallFail;
        }
        if (sampled != 0) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // The exception's text names the last error: make it the wait.
            ZENT_HandleError(DC_WaitTimeOut);
            throw new ZENTExceptionTarnelBoardTNApiCallFail;
        }
        std::this_thread::yield();
    }
}

// --- A-scans ---------------------------------------------------------------------

void ZENTTarnelBoard::getAScan(std::uint32_t client, std::uint32_t bScanIndex, std::uint32_t aScanIndex,
    ZENTAScan* aScan, ZENTGatingScheme* gates, std::int32_t* triggerShift, std::int32_t* averageShift)
{
    ZENTCriticalSectionLock lock(m_lock);
    serviceDriver();
    pullIfDue(aScanPullLimit);
    if (!m_rawScanDataReady) {
        if (aScan != nullptr) {
            aScan->setNumberOfSamples(0);
        }
    } else if (aScan != nullptr) {
        if (!extractAScan(bScanIndex, aScanIndex, *aScan)) {
            m_aScanClients.setServed(client);
            return;
        }
        // With the extrema flag a client counts as served only once it has
        // read the whole B-scan.
        if (!m_aScanExtrema || aScanIndex + 1 == m_rawScan.aScansPerBScan) {
            m_aScanClients.setServed(client);
        }
    }
    if (gates != nullptr && m_rawScanDataReady) {
        fillGateResults(aScanIndex, *gates);
    }
    if (triggerShift != nullptr) {
        *triggerShift = 0;
    }
    if (averageShift != nullptr) {
        *averageShift = 0;
    }
}

bool ZENTTarnelBoard::extractAScan(std::uint32_t bScanIndex, std::uint32_t aScanIndex, ZENTAScan& aScan)
{
    const std::uint32_t samples = m_numberOfSamples;
    // A data-owning A-scan grows to the samples first.
    aScan.setNumberOfSamples(samples);
    std::int16_t* row = aScan.getSamples16();
    if (RawScan_ExtractAScan(m_rawScan.bScanCount - 1, aScanIndex, &m_rawScan, row, samples) != 0) {
        return true;
    }
    const std::uint32_t code = TN_GetLastError();
    if (m_ditchAScanData && code == RawScan_AScanNoData) {
        ZENTTarnelBoardLog::format(
            7, u"Attempted to getAScan index %d that has been ditched\n", static_cast<std::int32_t>(bScanIndex));
    } else {
        reportSDKErrorCode(code, true);
    }
    if (row != nullptr) {
        std::memset(row, 0, sizeof(std::int16_t) * samples);
    }
    return false;
}

void ZENTTarnelBoard::getAScanCounts(std::uint32_t* numberOfBScans, std::uint32_t* numberOfAScans)
{
    const bool ready = m_rawScanDataReady;
    if (numberOfBScans != nullptr) {
        *numberOfBScans = ready ? 1 : 0;
    }
    if (numberOfAScans != nullptr) {
        *numberOfAScans = ready ? m_rawScan.aScansPerBScan : 0;
    }
}

void ZENTTarnelBoard::fillGateResults(std::uint32_t aScanIndex, ZENTGatingScheme& gates)
{
    std::uint32_t words[gateResultWords] = {};
    if (RawScan_ExtractGateValues(m_rawScan.bScanCount - 1, aScanIndex, &m_rawScan, words, gateResultWords) == 0) {
        throw new ZENTExceptionTarnelBoardGetGateValues;
    }
    gates.invalidateAll();

    const auto card = static_cast<std::int32_t>(m_cardIndex);
    const std::uint32_t slots = std::min(m_rawScan.gateWordsPerSlot[0], gateResultWords);
    // Slot i holds the word of the i-th enabled gate.
    std::uint32_t j = 0;
    while (j < gateCount && !m_gateEnabled.getAt(j)) {
        ++j;
    }
    for (std::uint32_t i = 0; i < slots && j < gateCount; ++i) {
        TNGateInfo info {};
        check(TN_GetGate2(card, 0, j, &info));
        ZENTGate* gate = nullptr;
        if (gates.getGate(static_cast<int>(info.number), gate) && gate != nullptr) {
            ZENTGate* trigger = nullptr;
            std::int32_t triggerTime = 0;
            if (info.trigger != TN_NO_TRIGGER_GATE && gates.getGate(static_cast<int>(info.trigger), trigger)) {
                // Only an enabled trigger gate has a word of its own.
                const std::int32_t slot = getEnabledGateSlot(info.trigger);
                if (slot >= 0 && std::uint32_t(slot) < slots && m_gateEnabled.getAt(info.trigger)) {
                    triggerTime = timeOfFlight(words[slot]);
                }
            } else {
                trigger = nullptr;
            }
            const std::int32_t start = std::int32_t(info.start) + triggerTime;
            gate->setIsValid(true);
            gate->setWindowStart(start);
            gate->setWindowEnd(std::int32_t(info.end) + triggerTime);
            gate->setDetectedPosition(timeOfFlight(words[i]));
            gate->setThreshold(float(info.threshold) * thresholdScale);
            gate->setAmplitude(amplitude(words[i]));
            gate->setTriggerGate(trigger);
            gate->setFoundFlags(amplitudeValid(words[i]), timeValid(words[i]));
            gate->setPolarity(polarityOf(info.polarity));
            if (!m_scanning && gate->getEndByGate() != nullptr) {
                followEndByGate(j, *gate);
            }
        }
        do {
            ++j;
        } while (j < gateCount && !m_gateEnabled.getAt(j));
    }
}

void ZENTTarnelBoard::followEndByGate(std::uint32_t gate, ZENTGate& target)
{
    const ZENTVQSetting instance(m_instanceIndex);
    const std::int32_t first = firstGateSettingIndex + settingsPerGate * std::int32_t(gate);
    if (!instance.hasState(first + gateEndByField)) {
        return;
    }
    if (std::uint32_t(instance.getCurrentSetting(first + gateEndByField).getAsLong()) == noEndByGate) {
        return;
    }
    const std::int64_t end = instance.getCurrentSetting(first + gateEndField).convert(unitSamples, false).getAsLong();
    const std::int64_t width = std::max(
        std::int64_t(target.getEndByGate()->getDetectedPosition()) - target.getWindowStart() + end, minimumEndByWidth);
    applyGateSetting(ZENTVQSetting(m_instanceIndex, first + gateWidthField, unitSamples,
        std::uint32_t(std::min<std::int64_t>(width, std::numeric_limits<std::uint32_t>::max()))));
}

// --- B-scans ---------------------------------------------------------------------

void ZENTTarnelBoard::getBScanAlongLine(std::uint32_t client, const ZENTPoint2& from, const ZENTPoint2& /*to*/,
    ZENTBScan* bScan, ZENTSequence<std::int32_t>* profile, std::int32_t* average)
{
    getBScan(client, static_cast<std::uint32_t>(from.getX()), bScan, profile, average);
}

void ZENTTarnelBoard::getBScan(std::uint32_t client, std::uint32_t index, ZENTBScan* bScan,
    ZENTSequence<std::int32_t>* profile, std::int32_t* average)
{
    ZENTCriticalSectionLock lock(m_lock);
    serviceDriver();
    pullIfDue(bScanPullLimit);
    if (!m_rawScanDataReady) {
        if (bScan != nullptr) {
            bScan->setNumberOfAScans(0);
            bScan->setNumberOfSamples(0);
        }
        return;
    }
    if (bScan != nullptr && !extractBScan(index, *bScan)) {
        m_bScanClients.setServed(client);
        return;
    }
    if (profile != nullptr) {
        fillProfile(*profile, average);
    }
    m_bScanClients.setServed(client);
}

bool ZENTTarnelBoard::extractBScan(std::uint32_t index, ZENTBScan& bScan)
{
    bScan.setNumberOfAScans(m_rawScan.aScansPerBScan);
    bScan.setNumberOfSamples(m_numberOfSamples);
    if (RawScan_ExtractBScan(m_rawScan.bScanCount - 1, &m_rawScan, bScan.getSamples16(), bScan.getNumberOfAScans(),
            bScan.getNumberOfSamples())
        != 0) {
        return true;
    }
    const std::uint32_t code = TN_GetLastError();
    if (m_ditchAScanData && code == RawScan_BScanNoData) {
        ZENTTarnelBoardLog::format(
            7, u"Attempted to get BScan index %d that has been ditched\n", static_cast<std::int32_t>(index));
    } else {
        reportSDKErrorCode(code, true);
    }
    bScan.clear();
    return false;
}

void ZENTTarnelBoard::fillProfile(ZENTSequence<std::int32_t>& profile, std::int32_t* average)
{
    const std::uint32_t aScans = m_rawScan.aScansPerBScan;
    if (profile.getSize() < aScans) {
        profile.setSize(aScans);
    }
    if (aScans == 0) {
        if (average != nullptr) {
            *average = 0;
        }
        return;
    }
    // The sequence holds at least aScans elements in one array.
    std::int32_t* const values = &profile[0];
    const std::uint32_t last = m_rawScan.bScanCount - 1;
    std::int64_t sum = 0;
    std::int64_t count = 0;
    // Without a trigger gate slot every word read stays zero.
    const bool locked = m_lockToTriggerGateSlot < profileWords;
    const std::uint32_t slot = locked ? m_lockToTriggerGateSlot : 0;
    // The gate words of a run of A-scans are read in one call, which finds
    // the B-scan once; an A-scan whose words cannot be read keeps zeros.
    std::uint32_t run = 0;
    for (std::uint32_t first = 0; first < aScans; first += run) {
        run = std::min(profileRun, aScans - first);
        std::uint32_t words[profileRun * profileWords] = {};
        if (locked) {
            RawScan_ExtractGateValuesOfAScans(last, first, run, &m_rawScan, words, profileWords);
        }
        for (std::uint32_t i = 0; i < run; ++i) {
            const std::int32_t value = timeOfFlight(words[i * profileWords + slot]);
            values[first + i] = value;
            // Whether a gate found its echo follows the elements, not a
            // pattern a branch could learn: counted without one.
            sum += value;
            count += value != 0 ? 1 : 0;
        }
    }
    const auto mean = count == 0 ? 0 : std::int32_t(sum / count);
    std::replace(values, values + aScans, 0, mean);
    if (average != nullptr) {
        *average = mean;
    }
}

// --- counts and dimensions ------------------------------------------------------

void ZENTTarnelBoard::refreshScanDimensions()
{
    const ZENTVQSetting instance(m_instanceIndex);
    if (!instance.hasState(lengthIndex)) {
        m_scanDimensionU = 0;
        m_scanDimensionV = 0;
        return;
    }
    m_scanDimensionU = std::uint32_t(instance.getCurrentSetting(lengthIndex).convert(unitUCells, false).getAsLong());
    const bool noDevice = !instance.hasState(deviceIndex) || instance.getCurrentSetting(deviceIndex).getAsLong() == 0;
    m_scanDimensionV = noDevice
        ? getPingPongAScansPerBScan()
        : std::uint32_t(instance.getCurrentSetting(heightIndex).convert(unitVCells, false).getAsLong());
}

std::uint32_t ZENTTarnelBoard::getPingPongAScansPerBScan() const
{
    try {
        return std::uint32_t(m_pingPong.getNumberOfAScansPerBScan());
    } catch (ZENTExceptionPingPongTablesNotBuilt* e) {
        // No probe committed yet: no A-scans.
        delete e;
        return 0;
    }
}

std::uint32_t ZENTTarnelBoard::getBScanCount()
{
    refreshScanDimensions();
    return m_scanDimensionU;
}

std::uint32_t ZENTTarnelBoard::getNumberOfAScansPerBScan()
{
    refreshScanDimensions();
    return m_scanDimensionV;
}
