// The board as a C-scan source and the life of a scan: the client round that
// lets one raw scan record serve every C-scan client, the live column, the
// cells filled at the position map's indices, the max-peak test, the
// A-scans and gate words kept while a scan runs, and the amplitude and
// time-of-flight C-scans of every enabled gate decoded when it ends.
//
// Everything here runs under the board lock (getCScan takes it; the scan
// state and the failure report call setScanning under it).

#include "ZENTTarnelBoard.h"

#include "ZENTAScan.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTGenericDataSourceListener.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"

#include "RawScanExtract.h"
#include "ZENTTN.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int32_t waterPumpIndex = 15;
constexpr std::int32_t cScanHeightIndex = 24;
constexpr std::int32_t cScanStateSettingIndex = 180;
constexpr std::int32_t buttonRequestsAbortIndex = 3216;
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitVCells = 27;
constexpr std::int32_t unitButton = 28;

constexpr std::int32_t metricAmplitude = 0;
constexpr std::int32_t metricTimeOfFlight = 1;
constexpr std::uint32_t amplitudeFractionBits = 11;
constexpr std::uint32_t timeOfFlightFractionBits = 19;
// The raw scan library's scale of a divided value (15 fraction bits).
constexpr std::uint32_t dividedScale = 0x8000;
constexpr std::uint32_t dividedFractionBits = 15;
constexpr std::uint32_t notTriggered = 15;

// Fields of a gate word: a 15-bit two's complement time of flight in bits
// 0-14, a 12-bit two's complement amplitude in bits 16-27, the time-valid
// and amplitude-valid bits 28 and 29, and the tag in bits 30-31 (binary 10
// on every word the card writes, 00 on a cell never written).
constexpr std::uint32_t timeMask = 0x7FFFu;
constexpr std::uint32_t amplitudeMask = 0xFFFu << 16;
constexpr std::uint32_t timeValidBit = 1u << 28;
constexpr std::uint32_t amplitudeValidBit = 1u << 29;
constexpr std::uint32_t writtenTag = 2;

std::int32_t timeOfFlight(std::uint32_t word)
{
    return std::int32_t((word & timeMask) ^ 0x4000u) - 0x4000;
}

std::int32_t amplitudeMagnitude(std::uint32_t word)
{
    return std::abs(std::int32_t(((word >> 16) & 0xFFFu) ^ 0x800u) - 0x800);
}

std::uint32_t tagOf(std::uint32_t word)
{
    return word >> 30;
}

// A time of flight in samples as a depth: the product is taken in 64 bits
// so that long ranges do not wrap, and a negative time (a triggered gate
// before its trigger) stays negative.
std::int32_t toDepth(std::int64_t samples, std::uint32_t multiplier, std::uint32_t shift)
{
    return std::int32_t((samples * std::int64_t(multiplier)) >> shift);
}

// How a gate's time-of-flight C-scan is filled: not at all, from its own
// word, with 0 (a triggered gate whose trigger has no C-scan), or from its
// trigger's depth and the two words' difference.
enum class TimeDecoding { none, own, zero, fromTrigger };

// What the end of a scan needs to decode one gate, looked up once rather
// than for every cell.
struct GateDecoding {
    std::uint32_t slot = 0; // the gate's word in a cell
    std::int32_t** amplitudeRows = nullptr;
    std::int32_t** timeRows = nullptr;
    TimeDecoding timing = TimeDecoding::none;
    // A triggered gate's trigger: its time rows and its word in a cell (-1
    // when the cell has none).
    std::int32_t** triggerRows = nullptr;
    std::int64_t triggerSlot = -1;
    std::uint32_t multiplier = 0;
    std::uint32_t shift = 0;
};

// Decodes one gate's word of the vCells cells of column u (from cells,
// stride words apart): the fields the word marks invalid are cleared in the
// cell, and a written word's amplitude and time go into the rows.
template <bool amplitude, TimeDecoding timing>
void decodeGateColumn(
    const GateDecoding& gate, std::uint32_t* cells, std::size_t stride, std::uint32_t u, std::uint32_t vCells)
{
    const std::uint32_t slot = gate.slot;
    std::int32_t** const amplitudeRows = gate.amplitudeRows;
    std::int32_t** const timeRows = gate.timeRows;
    std::int32_t** const triggerRows = gate.triggerRows;
    const std::int64_t triggerSlot = gate.triggerSlot;
    const std::uint32_t multiplier = gate.multiplier;
    const std::uint32_t shift = gate.shift;
    for (std::uint32_t v = 0; v < vCells; ++v, cells += stride) {
        const std::uint32_t w = cells[slot];
        std::uint32_t cleared = w;
        if ((w & amplitudeValidBit) == 0) {
            cleared &= ~amplitudeMask;
        }
        if ((w & timeValidBit) == 0) {
            cleared &= ~timeMask;
        }
        cells[slot] = cleared;
        if (tagOf(w) != writtenTag) {
            continue;
        }
        if constexpr (amplitude) {
            amplitudeRows[v][u] = amplitudeMagnitude(w);
        }
        if constexpr (timing == TimeDecoding::own) {
            timeRows[v][u] = toDepth(timeOfFlight(w), multiplier, shift);
        } else if constexpr (timing == TimeDecoding::zero) {
            timeRows[v][u] = 0;
        } else if constexpr (timing == TimeDecoding::fromTrigger) {
            const std::int32_t own = timeOfFlight(w);
            const std::int32_t trigger = triggerSlot >= 0 ? timeOfFlight(cells[triggerSlot]) : 0;
            std::int32_t value = 0;
            if (own != 0 && trigger != 0) {
                // 32-bit words wrap: a trigger cell not filled yet (gates
                // that trigger each other) holds the empty value.
                value = std::int32_t(std::uint32_t(triggerRows[v][u])
                    + std::uint32_t(toDepth(std::int64_t(own) - trigger, multiplier, shift)));
            }
            timeRows[v][u] = value;
        }
    }
}

template <bool amplitude>
void decodeGateColumn(
    const GateDecoding& gate, std::uint32_t* cells, std::size_t stride, std::uint32_t u, std::uint32_t vCells)
{
    switch (gate.timing) {
    case TimeDecoding::none:
        decodeGateColumn<amplitude, TimeDecoding::none>(gate, cells, stride, u, vCells);
        break;
    case TimeDecoding::own:
        decodeGateColumn<amplitude, TimeDecoding::own>(gate, cells, stride, u, vCells);
        break;
    case TimeDecoding::zero:
        decodeGateColumn<amplitude, TimeDecoding::zero>(gate, cells, stride, u, vCells);
        break;
    case TimeDecoding::fromTrigger:
        decodeGateColumn<amplitude, TimeDecoding::fromTrigger>(gate, cells, stride, u, vCells);
        break;
    }
}

} // namespace

// --- requests ----------------------------------------------------------------------

void ZENTTarnelBoard::getCScan(std::uint32_t client, const ZENTCScanParameter& parameter, ZENTCScan* cScan,
    std::uint32_t /*flag*/, ZENTSequence<CoordinateSamplePair>* changes, std::uint32_t* changeCount)
{
    ZENTCriticalSectionLock lock(m_lock);
    serviceDriver();
    if (cScan == nullptr) {
        return;
    }
    if (m_positionMap != nullptr) {
        cScan->setProbeRectangle(m_positionMap->getProbeRectangle());
    }
    if (!m_scanning) {
        prepareCScanImage(parameter, cScan, true);
        pullRawScan();
        if (m_rawScanDataReady) {
            fillLiveCScanColumn(client, cScan);
        }
    } else {
        const bool leads = takeCScanTurn(client);
        prepareCScanImage(parameter, cScan, false);
        // A map that keeps the card's triggers off while paused leaves
        // nothing to download then but the B-scans made just before the
        // pause: they wait on the card for the scan to go on rather than
        // being dropped by the paused board.
        const bool held = m_paused && m_positionMap != nullptr && m_positionMap->getHoldsTriggersWhilePaused();
        if (leads && !held) {
            pullRawScanForCScan();
        }
        if (m_rawScanDataReady) {
            if (m_scanStopMode == stopModeLength && readPositionDevice() == 0 && !m_calibrateEncoderPending
                && std::int64_t(cScan->getProbeRectangle().getPoint().getX()) >= std::int64_t(m_scanDimensionU) - 1) {
                setScanning(false);
                return;
            }
            if (m_positionMap != nullptr && m_positionMap->isScanFinished()) {
                setScanning(false);
                return;
            }
            if (m_positionMap != nullptr && !m_paused) {
                fillMappedCScan(client, cScan, changes, changeCount);
            }
        }
        ++m_cScanCallsSinceLeader;
    }
    if (m_positionMap != nullptr) {
        cScan->setQuadIntersections(m_positionMap->getQuadIntersections(),
            m_positionMap->getNumberOfQuadIntersections(), m_positionMap->getQuadIntersectionsFlag());
    }
}

bool ZENTTarnelBoard::takeCScanTurn(std::uint32_t client)
{
    const auto found = std::find(m_cScanCallOrder.begin(), m_cScanCallOrder.end(), client);
    if (found == m_cScanCallOrder.end()) {
        m_cScanCallOrder.push_back(client);
    } else {
        const auto position = std::uint32_t(found - m_cScanCallOrder.begin());
        if (client == m_cScanLeader) {
            m_cScanCallsSinceLeader = 0;
        }
        // Out of turn: this client starts a new round.
        if (position != m_cScanCallsSinceLeader) {
            m_cScanLeader = client;
            m_cScanCallOrder.assign(1, client);
        }
    }
    return client == m_cScanLeader;
}

void ZENTTarnelBoard::prepareCScanImage(const ZENTCScanParameter& parameter, ZENTCScan* cScan, bool live)
{
    refreshScanDimensions();
    const std::uint32_t u = live ? 1 : m_scanDimensionU;
    const std::uint32_t v = live ? getPingPongAScansPerBScan() : m_scanDimensionV;
    if (cScan->getCScanParameter() == parameter && cScan->getNumberOfUSamples() == u
        && cScan->getNumberOfVSamples() == v) {
        return;
    }
    cScan->setCScanParameter(parameter);
    cScan->setNumberOfFractionBits(
        parameter.getMetric() == metricAmplitude ? amplitudeFractionBits : timeOfFlightFractionBits);
    cScan->allocate(u, v, false);
    cScan->setNumberOfUSamples(u);
    cScan->setNumberOfVSamples(v);
    cScan->setCScanParameter(parameter);
    cScan->clear();
    // The next pull downloads a fresh record; the held one's blocks go back
    // now rather than being overwritten by that download.
    releaseRecordData();
}

void ZENTTarnelBoard::releaseRecordData()
{
    if (m_rawScanDataReady) {
        DC_FreeRawScanData(&m_rawScan, 0);
    }
    m_rawScanDataReady = false;
}

std::uint32_t ZENTTarnelBoard::readCScanState() const
{
    const ZENTVQSetting instance(m_instanceIndex);
    if (!instance.hasState(cScanStateSettingIndex)) {
        return 0;
    }
    return std::uint32_t(instance.getCurrentSetting(cScanStateSettingIndex).getAsLong());
}

// --- filling C-scans ---------------------------------------------------------------

void ZENTTarnelBoard::buildCScanOperationList(std::int32_t* list, const ZENTCScanParameter& parameter)
{
    const std::int32_t metric = parameter.getMetric();
    const std::int32_t relative = parameter.getIsRelative();
    const bool expressible
        = relative == 0 || (relative == 1 && (metric == metricAmplitude || metric == metricTimeOfFlight));
    if (!expressible) {
        // The next request downloads again.
        releaseRecordData();
        throw new ZENTExceptionCScanParameterInvalidType;
    }
    list[0] = metric == metricAmplitude ? RAWSCAN_TOKEN_AMPLITUDE(parameter.getGate())
                                        : RAWSCAN_TOKEN_TIME_OF_FLIGHT(parameter.getGate());
    if (relative == 0) {
        list[1] = RAWSCAN_TOKEN_END;
        return;
    }
    if (metric == metricAmplitude) {
        list[1] = RAWSCAN_TOKEN_AMPLITUDE(parameter.getReferenceGate());
        list[2] = RAWSCAN_TOKEN_DIVIDE;
    } else {
        list[1] = RAWSCAN_TOKEN_TIME_OF_FLIGHT(parameter.getReferenceGate());
        list[2] = RAWSCAN_TOKEN_SUBTRACT;
    }
    list[3] = RAWSCAN_TOKEN_END;
}

void ZENTTarnelBoard::extractCScanColumn(
    std::uint32_t bScan, std::int32_t** targets, std::uint32_t count, ZENTCScan* cScan)
{
    std::int32_t list[operationListLength] = {};
    buildCScanOperationList(list, cScan->getCScanParameter());
    CScanGrid grid { 0, 0, targets, 0 };
    if (RawScan_ExtractCScan(list, bScan, 1, &m_rawScan, &grid, count, 1) == 0) {
        // The targets hold whatever the library left: nothing to convert.
        reportSDKErrorCode(TN_GetLastError(), true);
        return;
    }
    const std::uint32_t n = std::min(m_rawScan.aScansPerBScan, count);
    if (cScan->getCScanParameter().getMetric() == metricTimeOfFlight) {
        for (std::uint32_t a = 0; a < n; ++a) {
            *targets[a] = toDepth(*targets[a], m_depthMultiplier, m_depthShift);
        }
        return;
    }
    const std::uint32_t fractionBits = std::min(cScan->getNumberOfFractionBits(), dividedFractionBits);
    for (std::uint32_t a = 0; a < n; ++a) {
        std::int32_t value = *targets[a];
        if (grid.scale == dividedScale) {
            value >>= dividedFractionBits - fractionBits;
        }
        *targets[a] = std::int32_t(std::min<std::int64_t>(std::abs(std::int64_t(value)), INT32_MAX));
    }
}

void ZENTTarnelBoard::fillLiveCScanColumn(std::uint32_t client, ZENTCScan* cScan)
{
    if (readCScanState() == 0 && m_rawScanDataReady) {
        const std::uint32_t aScans = m_rawScan.aScansPerBScan;
        const std::uint32_t rows = cScan->getNumberOfUSamples() > 0 ? cScan->getNumberOfVSamples() : 0;
        m_cScanTargets.assign(aScans, &m_cScanScratch);
        for (std::uint32_t a = 0; a < std::min(aScans, rows); ++a) {
            m_cScanTargets[a] = cScan->getRow(a);
        }
        extractCScanColumn(m_rawScan.bScanCount - 1, m_cScanTargets.data(), aScans, cScan);
    }
    m_cScanClients.setServed(client);
}

bool ZENTTarnelBoard::isInScanImage(const ZENTVQBScanUVIndicesMap::UVIndex& e) const
{
    return e.uIndex >= 0 && e.vIndex >= 0 && std::uint32_t(e.uIndex) < m_gatedRawDataStore.getNumberOfUCells()
        && std::uint32_t(e.vIndex) < m_gatedRawDataStore.getNumberOfVCells() && e.aScanIndex < m_rawScan.aScansPerBScan
        && e.bScanIndex < m_rawScan.bScanCount;
}

// Inline into the three passes over a record's indices, which call it for
// every A-scan (only this file calls it).
inline bool ZENTTarnelBoard::acceptsGateWords(const ZENTVQBScanUVIndicesMap::UVIndex& e)
{
    const std::uint32_t slot = m_maxPeakGateSlot;
    // Without a word of the max-peak gate there is nothing to compare.
    if (m_overwriteAlways != 0 || slot >= m_gatedRawDataStore.getNumberOfGates() || slot >= gateCount) {
        return true;
    }
    static_assert(gateCount == ZENTRecordGateWords::wordsPerAScan);
    std::uint32_t own[gateCount] = {};
    const std::uint32_t* words = m_recordGateWords.find(e.bScanIndex, e.aScanIndex);
    if (words == nullptr) {
        RawScan_ExtractGateValues(e.bScanIndex, e.aScanIndex, &m_rawScan, own, gateCount);
        words = own;
    }
    const std::uint32_t stored = m_gatedRawDataStore.getWord(std::uint32_t(e.uIndex), std::uint32_t(e.vIndex), slot);
    if ((words[slot] & amplitudeValidBit) != 0 && (stored & amplitudeValidBit) != 0
        && amplitudeMagnitude(words[slot]) >= amplitudeMagnitude(stored)) {
        return true;
    }
    return (stored & amplitudeValidBit) == 0;
}

void ZENTTarnelBoard::fillMappedCScan(
    std::uint32_t client, ZENTCScan* cScan, ZENTSequence<CoordinateSamplePair>* changes, std::uint32_t* changeCount)
{
    const std::uint32_t n = m_positionMap->getNumberOfUVIndices();
    const std::uint32_t aScans = m_rawScan.aScansPerBScan;
    m_cScanTargets.assign(aScans, &m_cScanScratch);
    m_cScanValues.resize(n);
    m_cScanValueIndices.resize(n);
    m_recordGateWords.reset(m_rawScan);
    std::uint32_t k = 0;
    std::int64_t previousBScan = -1;
    for (std::uint32_t i = 0; i < n; ++i) {
        const ZENTVQBScanUVIndicesMap::UVIndex& e = m_positionMap->getUVIndex(i);
        if (!isInScanImage(e) || std::uint32_t(e.uIndex) >= cScan->getNumberOfUSamples()
            || std::uint32_t(e.vIndex) >= cScan->getNumberOfVSamples() || !acceptsGateWords(e)) {
            continue;
        }
        if (std::int64_t(e.bScanIndex) != previousBScan) {
            if (previousBScan >= 0) {
                extractCScanColumn(std::uint32_t(previousBScan), m_cScanTargets.data(), aScans, cScan);
                std::fill(m_cScanTargets.begin(), m_cScanTargets.end(), &m_cScanScratch);
            }
            previousBScan = e.bScanIndex;
        }
        m_cScanValues[k] = cScan->getRow(std::uint32_t(e.vIndex))[e.uIndex];
        m_cScanValueIndices[k] = i;
        m_cScanTargets[e.aScanIndex] = &m_cScanValues[k];
        ++k;
    }
    if (previousBScan >= 0) {
        extractCScanColumn(std::uint32_t(previousBScan), m_cScanTargets.data(), aScans, cScan);
    }
    if (changes != nullptr && changes->getSize() < k) {
        changes->setSize(2 * k);
    }
    for (std::uint32_t j = 0; j < k; ++j) {
        const ZENTVQBScanUVIndicesMap::UVIndex& e = m_positionMap->getUVIndex(m_cScanValueIndices[j]);
        cScan->getRow(std::uint32_t(e.vIndex))[e.uIndex] = m_cScanValues[j];
        if (changes != nullptr) {
            (*changes)[j].coordinate = ZENTPoint2(e.uIndex, e.vIndex);
            (*changes)[j].sample = m_cScanValues[j];
        }
    }
    if (changeCount != nullptr) {
        *changeCount = k;
    }
    m_cScanClients.setServed(client);
}

// --- keeping a scan's data ---------------------------------------------------------

void ZENTTarnelBoard::storeAScansAtPositions()
{
    ZENTGenericDataSourceListener* listener = getListener();
    // Without a listener a detached block would have no owner.
    if (m_ditchAScanData || m_paused || m_positionMap == nullptr || listener == nullptr) {
        return;
    }
    ZENTAScan aScan(false);
    bool longer = false;
    const std::uint32_t n = m_positionMap->getNumberOfUVIndices();
    for (std::uint32_t i = 0; i < n; ++i) {
        const ZENTVQBScanUVIndicesMap::UVIndex& e = m_positionMap->getUVIndex(i);
        if (!isInScanImage(e) || !acceptsGateWords(e)) {
            continue;
        }
        std::int16_t* samples = nullptr;
        std::int32_t cardSamples = 0;
        if (RawScan_ExtractAScanPtr(e.bScanIndex, e.aScanIndex, &m_rawScan, &samples, &cardSamples) == 0) {
            throw new ZENTExceptionTarnelBoardTNApiCallFail;
        }
        if (cardSamples < 0 || std::uint32_t(cardSamples) < m_numberOfSamples) {
            // The block is ours now: it goes back before the failure leaves.
            m_memoryManager.free(samples);
            throw new ZENTException("Tarnel: cardNumberOfAScanSamples < ourNumberOfAScanSamples");
        }
        longer = longer || std::uint64_t(cardSamples) > std::uint64_t(m_numberOfSamples) + 1;
        aScan.setSamples16(samples);
        aScan.setNumberOfSamples(m_numberOfSamples);
        try {
            listener->putAScan(std::uint32_t(e.uIndex), std::uint32_t(e.vIndex), &aScan);
        } catch (...) {
            // Refused: the block has no other owner.
            m_memoryManager.free(samples);
            throw;
        }
    }
    if (longer) {
        ZENTTarnelBoardLog::write(4, ZENTString("cardNumberOfAScanSamples > ourNumberOfAScanSamples + 1.\n"));
    }
}

bool ZENTTarnelBoard::isScanImageFull() const
{
    const std::uint64_t cells = std::uint64_t(m_scanDimensionU) * m_scanDimensionV;
    return cells > 0 && m_filledCellCount == cells;
}

bool ZENTTarnelBoard::storeGateWordsAtPositions()
{
    const std::uint32_t words = m_gatedRawDataStore.getNumberOfGates();
    if (m_paused || m_positionMap == nullptr || words == 0) {
        return isScanImageFull();
    }
    const std::uint32_t n = m_positionMap->getNumberOfUVIndices();
    for (std::uint32_t i = 0; i < n; ++i) {
        const ZENTVQBScanUVIndicesMap::UVIndex& e = m_positionMap->getUVIndex(i);
        if (!isInScanImage(e) || !acceptsGateWords(e)) {
            continue;
        }
        std::uint32_t* cell = m_gatedRawDataStore.getCell(std::uint32_t(e.uIndex), std::uint32_t(e.vIndex));
        const bool empty = tagOf(cell[0]) == 0;
        const std::uint32_t* read = words <= ZENTRecordGateWords::wordsPerAScan
            ? m_recordGateWords.find(e.bScanIndex, e.aScanIndex)
            : nullptr;
        if (read != nullptr) {
            // A few words: a call to copy them costs more than the copy.
            for (std::uint32_t k = 0; k < words; ++k) {
                cell[k] = read[k];
            }
        } else if (RawScan_ExtractGateValues(e.bScanIndex, e.aScanIndex, &m_rawScan, cell, words) == 0) {
            // Nothing was written: the cell is as empty as it was.
            continue;
        }
        if (empty) {
            ++m_filledCellCount;
        }
    }
    return isScanImageFull();
}

void ZENTTarnelBoard::pullRawScanForCScan()
{
    ZENTCriticalSectionLock lock(m_lock);
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    std::int32_t sampled = 0;
    if (DC_GetIsSomeDataSampled(card, &sampled) == 0) {
        throw new ZENTExceptionTarnelBoardTNApiCallFail;
    }
    if (sampled == 0) {
        return;
    }
    if (m_rawScanDataReady) {
        m_recordGateWords.reset(m_rawScan);
        storeAScansAtPositions();
        const bool wasFull = isScanImageFull();
        // Asked once, by the record that fills the last cell.
        if (storeGateWordsAtPositions() && !wasFull && m_scanStopMode == stopModePoints) {
            ZENTVQSettingPoster().post(ZENTVQSetting(m_instanceIndex, buttonRequestsAbortIndex, unitButton, true));
        }
    }
    releaseRecordData();
    holdRawScanRecord();
    if (DC_GetRawScan(card, &m_rawScan) == 0) {
        reportLastSDKError(true, 1);
        m_rawScanDataReady = false;
        return;
    }
    if (m_positionMap != nullptr) {
        m_positionMap->setRawScan(m_rawScan);
    }
    m_rawScanDataReady = true;
}

// --- start and end of a scan -------------------------------------------------------

void ZENTTarnelBoard::setScanning(bool scanning)
{
    if (scanning) {
        startScan();
    } else {
        endScan();
    }
}

void ZENTTarnelBoard::startScan()
{
    m_cScanLeader = noCScanClient;
    m_cScanCallsSinceLeader = 0;
    m_cScanCallOrder.clear();
    ZENTVQSettingPoster().post(ZENTVQSetting(m_instanceIndex, waterPumpIndex, unitPlain, true));
    refreshScanDimensions();
    m_gatedRawDataStore.allocate(m_scanDimensionU, m_scanDimensionV, m_enabledGateCount);
    propose(ZENTVQSetting(m_instanceIndex, cScanHeightIndex, unitVCells, m_scanDimensionV));
    m_filledCellCount = 0;
    closeStatisticsPeriod(statisticsScanStart);
    m_lostBScansAtScanStart = readLostBScanCount();
    if (m_positionMap != nullptr) {
        m_positionMap->startScan();
    }
    m_scanning = true;
}

void ZENTTarnelBoard::endScan()
{
    if (m_positionMap != nullptr) {
        m_positionMap->stopScan();
    }
    if (m_rawScanDataReady) {
        m_recordGateWords.reset(m_rawScan);
        storeAScansAtPositions();
        storeGateWordsAtPositions();
        // Kept: the download below must not keep the same record again.
        releaseRecordData();
    }
    buildGateCScans();
    pullRawScanForCScan();
    pullRawScan();
    closeStatisticsPeriod(statisticsScanEnd);
    releaseScanHoldings();
    m_scanning = false;
    // Told once the scan has ended: the box may run the program's messages.
    reportLostBScans();
}

void ZENTTarnelBoard::releaseScanHoldings()
{
    m_gatedRawDataStore.allocate(0, 0, 0);
    releaseRecordData();
    ZENTVQSettingPoster().post(ZENTVQSetting(m_instanceIndex, waterPumpIndex, unitPlain, false));
    TN_SetWaterPumpState(static_cast<std::int32_t>(m_cardIndex), 0);
}

void ZENTTarnelBoard::buildGateCScans()
{
    forgetGateRows();
    ZENTGenericDataSourceListener* listener = getListener();
    if (listener != nullptr) {
        std::uint32_t k = 0;
        for (std::uint32_t g = 0; g < gateCount; ++g) {
            if (!m_gateEnabled.getAt(g)) {
                continue;
            }
            for (const std::int32_t metric : { metricAmplitude, metricTimeOfFlight }) {
                ZENTCScan* cScan = nullptr;
                listener->getCScanForWritingByIndex(k++, &cScan);
                if (cScan == nullptr) {
                    continue;
                }
                prepareCScanImage(ZENTCScanParameter(std::int32_t(g), metric, 0, 0), cScan, false);
                (metric == metricAmplitude ? m_gateAmplitudeRows : m_gateTimeRows)[g] = cScan->getRows();
            }
        }
    }
    fillGateCScans();
    forgetGateRows();
}

void ZENTTarnelBoard::forgetGateRows()
{
    for (std::uint32_t g = 0; g < gateCount; ++g) {
        m_gateAmplitudeRows[g] = nullptr;
        m_gateTimeRows[g] = nullptr;
    }
}

std::uint32_t ZENTTarnelBoard::gateDecodingOrder(std::uint32_t* order) const
{
    bool placed[gateCount] = {};
    std::uint32_t count = 0;
    // A gate is placed once its trigger gate is; a gate without an enabled
    // trigger needs nothing. Chains are at most eight long.
    for (std::uint32_t pass = 0; pass < gateCount; ++pass) {
        for (std::uint32_t g = 0; g < gateCount; ++g) {
            if (!m_gateEnabled.getAt(g) || placed[g]) {
                continue;
            }
            const std::uint32_t t = m_triggerGates.getAt(g);
            if (t >= gateCount || !m_gateEnabled.getAt(t) || placed[t]) {
                placed[g] = true;
                order[count++] = g;
            }
        }
    }
    // Gates in a trigger loop come last, in ascending order.
    for (std::uint32_t g = 0; g < gateCount; ++g) {
        if (m_gateEnabled.getAt(g) && !placed[g]) {
            order[count++] = g;
        }
    }
    return count;
}

void ZENTTarnelBoard::fillGateCScans()
{
    const std::uint32_t words = m_gatedRawDataStore.getNumberOfGates();
    const std::uint32_t uCells = std::min(m_scanDimensionU, m_gatedRawDataStore.getNumberOfUCells());
    const std::uint32_t vCells = std::min(m_scanDimensionV, m_gatedRawDataStore.getNumberOfVCells());
    std::uint32_t order[gateCount] = {};
    const std::uint32_t gates = gateDecodingOrder(order);
    GateDecoding plans[gateCount] = {};
    std::uint32_t planned = 0;
    for (std::uint32_t j = 0; j < gates; ++j) {
        const std::uint32_t g = order[j];
        const auto k = std::uint32_t(getEnabledGateSlot(g));
        if (k >= words) {
            continue;
        }
        GateDecoding& plan = plans[planned++];
        plan.slot = k;
        plan.amplitudeRows = m_gateAmplitudeRows[g];
        plan.timeRows = m_gateTimeRows[g];
        const std::uint32_t t = m_triggerGates.getAt(g);
        plan.multiplier = m_timeOfFlightMultipliers.getAt(g);
        plan.shift = m_timeOfFlightShifts.getAt(g);
        if (plan.timeRows == nullptr) {
            plan.timing = TimeDecoding::none;
        } else if (t == notTriggered) {
            plan.timing = TimeDecoding::own;
        } else if (t < gateCount && m_gateEnabled.getAt(t) && m_gateTimeRows[t] != nullptr) {
            // Only an enabled trigger gate has a word and a C-scan of its
            // own to build on.
            plan.timing = TimeDecoding::fromTrigger;
            plan.triggerRows = m_gateTimeRows[t];
            const auto triggerSlot = std::uint32_t(getEnabledGateSlot(t));
            plan.triggerSlot = triggerSlot < words ? std::int64_t(triggerSlot) : -1;
        } else {
            plan.timing = TimeDecoding::zero;
        }
    }
    if (vCells == 0) {
        return;
    }
    // Gate by gate over the whole image: what decoding a gate in a cell
    // reads (the cell's words, what the gates before it wrote for the same
    // cell) is as it would be cell by cell, and each gate's loop is free of
    // the tests of what that gate writes.
    for (std::uint32_t j = 0; j < planned; ++j) {
        const GateDecoding& plan = plans[j];
        for (std::uint32_t u = 0; u < uCells; ++u) {
            std::uint32_t* cells = m_gatedRawDataStore.getCell(u, 0);
            if (plan.amplitudeRows != nullptr) {
                decodeGateColumn<true>(plan, cells, words, u, vCells);
            } else {
                decodeGateColumn<false>(plan, cells, words, u, vCells);
            }
        }
    }
}
