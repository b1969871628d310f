// The measuring-arm position map: its life, settings and configuration, the
// re-synchronisation of board and arm, and the repetition-rate steering.

#include "ZENTVQFaroArmUVIndicesMap.h"

#include "ZENTClassFactory.h"
#include "ZENTDebugString.h"
#include "ZENTRenderLockHook.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTTimer.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTWaitCursor.h"

#include "RawScan.h"
#include "RawScanExtract.h"
#include "ZENTDataCollection.h"
#include "ZENTDataCollectionCodes.h"
#include "ZENTTN.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

// Keeps the trigger pulses the board sends and the coordinates the arm returns in a one-to-one
// pairing. init prepares the board's counters and the arm services, loads the configuration and
// ends in reset, and it must run before a scan because it makes the stop-watch that rate tuning
// reads. startScan programs a starting rate, resets again and only then lets external pulses
// trigger the board. reset drains both sides with triggering idle, then forces single triggers
// until one is answered by exactly one reply with a coordinate behind it, or the rounds run out.
// During a scan, the time between tuning calls moves the rate up or down within a limit set by
// board, arm and measured throughput.
constexpr std::int32_t configIniFileIndex = 34;
constexpr std::int32_t normalisationScanIndex = 36;
constexpr std::int32_t numberArrayElementsIndex = 41;
constexpr std::int32_t armPositionIndex = 2979;
constexpr std::int32_t probePositionIndex = 2980;
constexpr std::int32_t partPositionIndex = 2981;
constexpr std::int32_t unitPlain = 1;
// Selected by reset while it empties the queues and counts the answers to its forced triggers.
constexpr std::uint32_t triggerIdle = 1;
constexpr std::uint32_t triggerExternalSync = 3;
constexpr std::uint32_t pulseCounter = 4;
constexpr std::uint32_t replyCounter = 5;
constexpr std::int32_t stopWatchMilliseconds = 0;
constexpr const char* resetTriggerText = "ZENTVQFaroArmUVIndicesMap::reset TN_SetTriggerSelect failed";

// What the collection library reports for a card with nothing to hand
// over (no data, none sampled or buffered, the bank swap not yet done).
bool isNoData(std::int32_t code)
{
    // Lets checkArmIsResponding tell a trigger without a B-scan, which costs one round, from a
    // failing card, which throws.
    return code == DC_NoDataAvailable || code == DC_NoDataAvailableOrBuffered || code == DC_TimeOutWaitingForBankSwap;
}

void sleepFor(std::uint32_t milliseconds)
{
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    sleeper->sleep(milliseconds);
}

} // namespace

ZENTExceptionNoSyncWithArm::ZENTExceptionNoSyncWithArm()
    : ZENTException("ZENTExceptionNoSyncWithArm\nCheck the cable between the VQ2 and the arm (not the USB cable)\n"
                    "Check that the Auxilliary Switch is enabled in the Faro dialog\n")
{
}

ZENTVQFaroArmUVIndicesMap::ZENTVQFaroArmUVIndicesMap()
    : m_services(createFromClassFactory<ZENTVQArmMapServices>(globalClassFactory))
{
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    for (std::uint32_t l = 0; l < log->getNumberOfScreenDebugLines(); ++l) {
        log->writeScreenDebug(l, u" ");
    }
}

ZENTVQFaroArmUVIndicesMap::~ZENTVQFaroArmUVIndicesMap()
{
    if (m_trace) {
        // The trace goes to the per-user C: folder; a failure to write it
        // must not end the program from a destructor.
        try {
            m_services->saveTrace(ZENTString(traceFileName));
        } catch (ZENTException* e) {
            ZENTTarnelBoardLog::format(
                ZENTSysLogSingleton::levelWarning, u"The arm map's trace was not saved: %s\n", e->getText());
            // Exceptions here are thrown as pointers made with new, so a handler that swallows one
            // must delete it.
            delete e;
        }
    }
    // Undoes the connection made in init. The result is not checked, since an exception leaving a
    // destructor would end the program.
    TN_ConnectEncoderCounters4And5ToIO(getCardIndex(), 0);
}

void ZENTVQFaroArmUVIndicesMap::require(std::int32_t result, const char* text)
{
    if (result == 0) {
        throw new ZENTException(text);
    }
}

void ZENTVQFaroArmUVIndicesMap::throwDriverFailure()
{
    throw new ZENTExceptionTarnelBoardTNApiCallFail;
}

void ZENTVQFaroArmUVIndicesMap::trace(const ZENTString& line)
{
    if (m_trace) {
        m_services->appendToTrace(line);
    }
}

// Needs the stop-watch made in init. Reading restarts it, so the result is the time since the
// previous call; a second call for the same record would measure almost nothing and make tuning
// raise the rate.
std::int32_t ZENTVQFaroArmUVIndicesMap::takeFrameTime()
{
    const std::int32_t elapsed = m_frameStopWatch->getElapsed();
    m_frameStopWatch->reset();
    return elapsed;
}

void ZENTVQFaroArmUVIndicesMap::init()
{
    m_frameStopWatch.reset(createFromClassFactory<ZENTTimer>(globalClassFactory));
    m_frameStopWatch->unit = stopWatchMilliseconds;
    // A frequency search keeps the process-wide limit already stored instead of the INI value, so
    // setIsFrequencySearch has to be called before init to have this effect.
    if (!m_frequencySearch) {
        std::int32_t frequency = 0;
        ZENTVQSystemINIFile::getInstance()->getInt(
            ZENTString(u"VQ3D"), ZENTString(u"MaximumArmTriggerFrequency"), frequency);
        s_maximumArmTriggerFrequency.store(frequency);
        ZENTTarnelBoardLog::format(6, u"VQ3D maximum arm trigger frequency: %dHz.\n", frequency);
    }
    resetTravel();
    m_services->initialise();
    const std::int32_t card = getCardIndex();
    // The sync pulses and the counter connection have to be set up before the reset at the end of
    // init, which judges the arm by counters 4 and 5.
    require(TN_SetSyncPulseMode(card, 1), "TN_SetSyncPulseMode returned ZENT_BFalse");
    require(TN_ConnectEncoderCounters4And5ToIO(card, 1), "TN_ConnectEncoderCounters4And5ToIO returned ZENT_BFalse");
    const ZENTVQSetting reader(getInstanceIndex());
    const ZENTVQSetting name = reader.getCurrentSetting(configIniFileIndex);
    loadConfiguration(name.getText() != nullptr ? *name.getText() : ZENTString());
    // Only the count is stored here; the buffers follow in reset, through allocateElementBuffers.
    m_elementCount = std::uint32_t(reader.getCurrentSetting(numberArrayElementsIndex).getAsLong());
    // The switch is read once, here, so a later change of getIsLSBLogging has no effect until the
    // next init.
    m_trace = getIsLSBLogging();
    // Comes last because it needs the arm services, the connected counters and the element count.
    reset();
}

// Applies a changed setting at once but does not call reset itself. Settings without a case are
// ignored here.
void ZENTVQFaroArmUVIndicesMap::settingChanged(const ZENTVQSetting& setting)
{
    switch (setting.getSettingIndex()) {
    case configIniFileIndex:
        loadConfiguration(setting.getText() != nullptr ? *setting.getText() : ZENTString());
        break;
    case numberArrayElementsIndex:
        m_elementCount = std::uint32_t(setting.getAsLong());
        // Resized at once, so the buffers already fit when the next coordinate is written to them.
        allocateElementBuffers();
        break;
    case normalisationScanIndex:
        m_normalisationScan = setting.getBool();
        break;
    case cScanStateMirrorIndex: // the C-scan block's copy of the scan state
        if (setting.getAsLong() == 2) {
            m_services->prepareForNewScan();
        }
        break;
    case armPositionIndex:
    case probePositionIndex:
    case partPositionIndex: {
        ZENTWaitCursor waitCursor;
        const auto index = std::int32_t(setting.convert(unitPlain, false).getUnsignedLong());
        if (setting.getSettingIndex() == armPositionIndex) {
            m_services->setNewArmPosition(index);
        } else if (setting.getSettingIndex() == probePositionIndex) {
            m_services->setNewProbePosition(index);
        } else {
            m_services->setNewPartPosition(index);
        }
        break;
    }
    default:
        break;
    }
}

// Loads the named configuration under the render lock, which is held until the arm services have
// loaded the same file. A file that does not load, or one for another capture device, returns
// early and leaves the scan area, limits and services untouched.
void ZENTVQFaroArmUVIndicesMap::loadConfiguration(const ZENTString& configIniFile)
{
    ZENTRenderLockHook::Lock renderLock;
    ZENTWaitCursor waitCursor;
    std::string name;
    configIniFile.toStdString(name);
    ZENTVQWizardSettingsHandlerSingleton holder;
    const ZENTString path(holder.getInstance()->getFullIniFilePath(name));
    try {
        if (!m_configIniFile.load(path)) {
            return;
        }
    } catch (ZENTException* e) {
        // A configuration that cannot be read leaves the map as it was.
        ZENTTarnelBoardLog::format(ZENTSysLogSingleton::levelWarning, u"%s\n", e->getText());
        delete e;
        return;
    }
    // By now m_configIniFile already holds the new file, even when its device is not the arm and
    // nothing else is taken from it.
    if (m_configIniFile.getPositionCaptureDevice() != ZENTVQConfigIniFile::arm) {
        return;
    }
    try {
        const ZENTRect2 area = m_configIniFile.getScanArea();
        m_uStart = area.getPoint().getX();
        m_uSize = area.getdX();
        m_uEnd = m_uStart + m_uSize;
        m_vStart = area.getPoint().getY();
        m_vSize = area.getdY();
        m_vEnd = m_vStart + m_vSize;
        m_flipU = m_configIniFile.getFlipUAxis();
        m_flipV = m_configIniFile.getFlipVAxis();
        m_elementPitch = m_configIniFile.getElementPitch();
        m_maximumDistance = m_configIniFile.getMaximumDistance();
        // Stored as the supplement in radians: a minimum angle of 30 degrees gives (180 - 30) x pi
        // / 180, about 2.618.
        m_minimumNormalAngle = (180.0 - m_configIniFile.getMinimumAngle()) * std::numbers::pi / 180.0;
    } catch (ZENTException* e) {
        e->showInternalErrorBox();
        delete e;
    }
    m_services->load(path);
}

void ZENTVQFaroArmUVIndicesMap::allocateElementBuffers()
{
    // An unchanged count keeps the buffers and their contents, so the call in every reset normally
    // costs nothing.
    if (m_bufferElementCount == m_elementCount) {
        return;
    }
    m_uBuffer.assign(m_elementCount, -1);
    m_vBuffer.assign(m_elementCount, -1);
    m_distanceBuffer.assign(m_elementCount, -1.0);
    m_angleBuffer.assign(m_elementCount, -1.0);
    m_ellipseBuffer.assign(m_elementCount, ProbeUnfoldIntersectionRecord {});
    // Set last, so that an allocation that throws is tried again at the next call.
    m_bufferElementCount = m_elementCount;
}

// --- scans ----------------------------------------------------------------------------

void ZENTVQFaroArmUVIndicesMap::startScan()
{
    trace(ZENTString(u"Starting scan.\r\n"));
    m_services->resetSearch();
    // Must be set before setInitialBScanRepRate, because tuneRepetitionRate returns at once when
    // no scan is running and the starting rate would never reach the board.
    m_scanning = true;
    setInitialBScanRepRate();
    reset();
    // Has to follow reset, which restores whatever trigger select it found and would otherwise
    // undo this one.
    require(TN_SetTriggerSelect(getCardIndex(), triggerExternalSync), resetTriggerText);
    m_bScansProcessed = 0;
    // Cleared after reset, whose extra response rounds add to this count, so that it covers only
    // what happens during the scan.
    m_resynchronisationCount = 0;
    // Ten B-scan periods, so that the first record holds enough B-scans to
    // measure the arm's clock against the board's.
    if (m_firstBlock) {
        // At the default 150 B-scans a second the wait is 10000 / 150 = 66 ms. The lower bound of
        // 1 prevents a division by zero when an override returns 0.
        const std::uint32_t rate = std::max<std::uint32_t>(getInitialBScanRate(), 1);
        sleepFor(10000 / rate);
    }
}

void ZENTVQFaroArmUVIndicesMap::stopScan()
{
    trace(ZENTString(u"Ending scan.\r\n"));
    setSoftwareTriggering();
    // From here on tuneRepetitionRate does nothing, so the board's rate is left alone between
    // scans.
    m_scanning = false;
}

// Re-synchronises even when the services refuse the position, and returns their answer. The reset
// also flushes arm coordinates queued before the change.
bool ZENTVQFaroArmUVIndicesMap::setArmPosition(std::int32_t index)
{
    const bool result = m_services->setNewArmPosition(index);
    reset();
    return result;
}

// The order matters: triggering goes idle first so that no new pulse adds to either side, then the
// board's records and the arm queue are emptied, so no old B-scan can pair with a new coordinate.
// The previous trigger select is put back at the end, which lets this run both in and out of a
// scan.
void ZENTVQFaroArmUVIndicesMap::reset()
{
    const std::int32_t card = getCardIndex();
    std::uint32_t saved = 0;
    require(TN_GetTriggerSelect(card, &saved), resetTriggerText);
    require(TN_SetTriggerSelect(card, triggerIdle), resetTriggerText);
    flushRawScans();
    m_services->flushArmQueue();
    // Must precede checkArmIsResponding, which has coordinates written into these buffers.
    allocateElementBuffers();
    checkArmIsResponding();
    require(TN_SetTriggerSelect(card, saved), resetTriggerText);
}

void ZENTVQFaroArmUVIndicesMap::flushRawScans()
{
    const std::int32_t card = getCardIndex();
    // In idle triggering the card runs dry after what it holds; one that
    // keeps delivering must not hold the board's thread for ever.
    for (std::uint32_t flushed = 0;; ++flushed) {
        if (flushed == maximumFlushedRecords) {
            ZENTTarnelBoardLog::format(ZENTSysLogSingleton::levelWarning,
                u"ZENTVQFaroArmUVIndicesMap::flushRawScans the card still delivers after %d records\n",
                std::int32_t(flushed));
            return;
        }
        RawScan record {};
        RawScan_InitialiseRawScan(&record);
        if (DC_GetRawScan(card, &record) != 0) {
            // The record's contents are not used, but its data must still be released before the
            // next one is fetched.
            DC_FreeRawScanData(&record, 0);
            continue;
        }
        // Nothing left: the card has no data, or none sampled and none
        // buffered (what the collection library reports for a drained card).
        const std::int32_t code = DC_GetLastError();
        if (code == DC_NoDataAvailable || code == DC_NoDataAvailableOrBuffered) {
            return;
        }
        // Also means nothing to hand over, as in isNoData, but is tested separately so that it
        // leaves a log line.
        if (code == DC_TimeOutWaitingForBankSwap) {
            ZENTTarnelBoardLog::write(6,
                ZENTString(u"ZENTVQFaroArmUVIndicesMap::flushRawScans  DC_GetRawScan returned "
                           u"DC_BankSwapAndUpdate_TimeOutWaitingForBankSwap"));
            return;
        }
        throw new ZENTExceptionTarnelBoardTNTApiCallFail;
    }
}

void ZENTVQFaroArmUVIndicesMap::zeroEncoder()
{
    // Adds the counts since the last reading to the running totals while the counters still hold
    // them; after the reset below they would be lost.
    showPulseCounts();
    // The remembered readings must go to 0 with the counters. With 14 still remembered, a new
    // count of 3 would add 3 - 14 = -11 to the total.
    s_lastCounter4.store(0);
    s_lastCounter5.store(0);
    const std::int32_t card = getCardIndex();
    for (const std::uint32_t counter : { pulseCounter, replyCounter }) {
        if (TN_SetResetEncoderOutput(card, counter) == 0) {
            throw new ZENTException(
                "ZENTVQEncoderBScanUVIndicesMap::zeroEncoder() TN_SetResetEncoderOutput call failed");
        }
    }
}

void ZENTVQFaroArmUVIndicesMap::showPulseCounts()
{
    const std::int32_t card = getCardIndex();
    std::int32_t a = 0;
    std::int32_t b = 0;
    // Both counters are read before any total changes, so a failed read leaves the totals as they
    // were.
    if (TN_GetEncoderOutput(card, pulseCounter, &a) == 0 || TN_GetEncoderOutput(card, replyCounter, &b) == 0) {
        throwDriverFailure();
    }
    // exchange stores the new reading and returns the old one, so only the difference is added: a
    // reading of 14 after 10 adds 4. The 64-bit conversion keeps the subtraction from overflowing.
    s_totalPulsesTo += std::int64_t(a) - s_lastCounter4.exchange(a);
    s_totalPulsesFrom += std::int64_t(b) - s_lastCounter5.exchange(b);
    ZENTSysLogSingleton::getInstance()->writeScreenDebug(3,
        u"Pulses to arm %d.  Pulses from arm %d. Coordinates from arm %d.", std::int32_t(s_totalPulsesTo.load()),
        std::int32_t(s_totalPulsesFrom.load()), std::int32_t(m_services->getNumberOfCoordinatesTaken()));
}

void ZENTVQFaroArmUVIndicesMap::extractPulseCounts(
    RawScan& record, std::uint32_t bScan, std::int32_t& to, std::int32_t& from)
{
    if (RawScan_ExtractEncoderValue(bScan, pulseCounter, &record, &to) == 0
        || RawScan_ExtractEncoderValue(bScan, replyCounter, &record, &from) == 0) {
        throw new ZENTException("RawScan_ExtractEncoderValue failed");
    }
}

// Forces single triggers until a B-scan reports exactly one reply and the arm queue yields a
// coordinate. The round number runs on across both loops, so repeated failures of either kind
// together use at most maximumResponseRounds triggers. Giving up returns normally without an
// exception, so a return does not prove that the arm answered.
void ZENTVQFaroArmUVIndicesMap::checkArmIsResponding()
{
    const std::int32_t card = getCardIndex();
    std::int32_t round = 0;
    for (;;) {
        std::int32_t to = 0;
        std::int32_t from = 0;
        zeroEncoder();
        bool answered = false;
        while (!answered) {
            // Every pass after the first counts as a re-synchronisation, including the one that
            // gives up: seven failed rounds add 7.
            if (round > 0) {
                ++m_resynchronisationCount;
            }
            if (round >= maximumResponseRounds) {
                // The arm stays out of step; the next records show it.
                return;
            }
            ++round;
            // With at most seven rounds this happens once, before the fourth trigger.
            if (round % 4 == 0) {
                m_services->resetConnectionToCom();
                ZENTTarnelBoardLog::format(5,
                    u"ZENTVQFaroArmUVIndicesMap::checkArmIsResponding Full Reset of arm performed.  BScanRepRate was "
                    u"%d\n",
                    m_currentRepetitionRate);
            }
            if (TN_SetForceBScanTrigger(card) == 0) {
                throwDriverFailure();
            }
            sleepFor(20);
            // A card that never samples must not hold the board's thread:
            // the poll is bounded and an unanswered trigger counts as such.
            const auto deadline = std::chrono::steady_clock::now() + m_sampledDataTimeout;
            std::int32_t sampled = 0;
            for (;;) {
                if (DC_GetIsSomeDataSampled(card, &sampled) == 0) {
                    throw new ZENTExceptionTarnelBoardTNTApiCallFail;
                }
                // The deadline is tested after the query, so the card is asked at least once even
                // with a timeout of 0.
                if (sampled != 0 || std::chrono::steady_clock::now() >= deadline) {
                    break;
                }
                std::this_thread::yield();
            }
            if (sampled == 0) {
                continue;
            }
            RawScan record {};
            RawScan_InitialiseRawScan(&record);
            if (DC_GetRawScan(card, &record) == 0) {
                // A trigger whose B-scan is not there to take counts as
                // unanswered; only a failing card throws.
                if (!isNoData(DC_GetLastError())) {
                    throw new ZENTExceptionTarnelBoardTNTApiCallFail;
                }
                continue;
            }
            // The record is released before the exception is passed on; the handler does not
            // delete the exception, since the caller still receives it.
            try {
                extractPulseCounts(record, 0, to, from);
            } catch (ZENTException*) {
                DC_FreeRawScanData(&record, 0);
                throw;
            }
            // Several replies since the counters were last cleared. They are cleared again because
            // the counts carry over from round to round, and a count already above 1 could not
            // come back to exactly 1.
            if (from > 1) {
                ZENTTarnelBoardLog::format(
                    5, u"ZENTVQFaroArmUVIndicesMap::checkArmIsResponding from is %d after reset\n", from);
                zeroEncoder();
                sleepFor(100);
            }
            DC_FreeRawScanData(&record, 0);
            answered = from == 1;
        }
        std::uint32_t* stamp = &m_lastArmTimeStamp;
        const auto capacity = std::int32_t(m_bufferElementCount);
        // A reply was counted but no coordinate came with it, so the outer loop clears the
        // counters and spends another round.
        if (!m_services->getNextCoordinate(m_uBuffer.data(), m_vBuffer.data(), m_distanceBuffer.data(),
                m_angleBuffer.data(), m_ellipseBuffer.data(), capacity, stamp, nullptr, nullptr)) {
            continue;
        }
        // Looks for a second coordinate. Its time stamp is kept only if the queue is then empty;
        // with no second coordinate, or with more still waiting, the stamp becomes
        // unknownTimeStamp and replaces the one the first call stored.
        std::uint32_t next = 0;
        if (m_services->getNextCoordinate(m_uBuffer.data(), m_vBuffer.data(), m_distanceBuffer.data(),
                m_angleBuffer.data(), m_ellipseBuffer.data(), capacity, &next, nullptr, nullptr)
            && m_services->getNumberOfCoordinatesInQueue() == 0) {
            m_lastArmTimeStamp = next;
        } else {
            m_lastArmTimeStamp = unknownTimeStamp;
        }
        return;
    }
}

// --- the repetition rate ------------------------------------------------------------------

void ZENTVQFaroArmUVIndicesMap::setInitialBScanRepRate()
{
    const std::int32_t card = getCardIndex();
    // The driver chooses a rate itself, and reading it back gives the board's upper limit. A board
    // value of 2000 with an arm limit of 300 gives a maximum of 300, while the scan starts at
    // getInitialBScanRate.
    require(TN_AutoSetBScanRepetitionRate(card),
        "ZENTVQFaroArmUVIndicesMap::setInitialBScanRepRate TN_AutoSetBScanRepetitionRate failed");
    std::uint32_t maximum = 0;
    require(TN_GetBScanRepetitionRate(card, &maximum),
        "ZENTVQFaroArmUVIndicesMap::startScan TN_AutoSetBScanRepetitionRate failed");
    // Limited before the conversion, because a larger unsigned value would turn negative.
    m_maximumRepetitionRate = std::int32_t(std::min<std::uint32_t>(maximum, INT32_MAX));
    m_maximumRepetitionRate = std::min(m_maximumRepetitionRate, s_maximumArmTriggerFrequency.load());
    m_currentRepetitionRate = std::int32_t(std::min<std::uint32_t>(getInitialBScanRate(), INT32_MAX));
    m_previousRepetitionRate = 0;
    m_downStep = 1;
    m_upStep = 1;
    // Mode 2 makes no adjustment of its own: it restarts the stop-watch, applies the limits and
    // programs the rate.
    tuneRepetitionRate(2);
}

// Does nothing outside a scan. Otherwise it adjusts the rate by mode, limits it and programs the
// board on every call, even if the rate is unchanged.
void ZENTVQFaroArmUVIndicesMap::tuneRepetitionRate(std::int32_t mode)
{
    if (!m_scanning) {
        return;
    }
    const std::int32_t card = getCardIndex();
    const std::int32_t frameTime = takeFrameTime();
    std::int32_t bScansPerSecond = 0;
    require(DC_GetBScansPerSecond(card, &bScansPerSecond),
        "ZENTVQFaroArmUVIndicesMap::setInitialBScanRepRate TN_GetBScansPerSecond failed");
    // Nine tenths of the measured throughput, so 200 B-scans a second allow a rate of 180. The
    // 64-bit product cannot overflow.
    const std::int32_t sustained = std::int32_t(std::int64_t(bScansPerSecond) * 9 / 10);
    // Needs more than 16 processed B-scans before the measurement counts. This step can only lower
    // the maximum; setInitialBScanRepRate or setMaximumBScanRate sets it afresh.
    if (m_bScansProcessed > 16 && m_maximumRepetitionRate > sustained) {
        m_maximumRepetitionRate = sustained;
        ZENTString text;
        text.format(u"B-scan rep. rate clamped to %d.\n", sustained);
        debugString(text, ZENTString());
    }
    if (mode == 1) {
        // Drops to three quarters after a re-synchronisation, for example from 200 to 150, and
        // leaves both step sizes alone.
        m_currentRepetitionRate = std::int32_t(std::int64_t(m_currentRepetitionRate) * 3 / 4);
    } else if (mode == 0) {
        // Steps grow by 1 up to 10 while records stay on the same side: three slow ones in a row
        // take 150 to 149, 147 and 144. A change of direction starts again at 1, and times from
        // 200 to 300 ms hold the rate and reset both steps.
        if (frameTime > 300) {
            m_currentRepetitionRate -= m_downStep;
            m_downStep = std::min(m_downStep + 1, 10);
            m_upStep = 1;
        } else if (frameTime < 200) {
            m_currentRepetitionRate += m_upStep;
            m_upStep = std::min(m_upStep + 1, 10);
            m_downStep = 1;
        } else {
            m_downStep = 1;
            m_upStep = 1;
        }
    }
    // The lower bound is applied last, so the result is at least 1 even when a step went below
    // zero or the maximum itself is 0.
    m_currentRepetitionRate = std::max(std::min(m_currentRepetitionRate, m_maximumRepetitionRate), 1);
    std::int32_t dma = 0;
    DC_GetAScanDMARate(card, &dma);
    ZENTSysLogSingleton::getInstance()->writeScreenDebug(1, u"RR: %d. Max. RR: %d. Time %d. %d B-scans/s. %4.2fMB/s",
        m_currentRepetitionRate, m_maximumRepetitionRate, frameTime, bScansPerSecond, dma / 1024.0);
    require(setBScanRepetitionRate(std::uint32_t(m_currentRepetitionRate)),
        "ZENTVQFaroArmUVIndicesMap::startScan TN_SetBScanRepetitionRate failed");
}

bool ZENTVQFaroArmUVIndicesMap::setBScanRepetitionRate(std::uint32_t rate)
{
    if (TN_SetBScanRepetitionRate(getCardIndex(), rate) == 0) {
        return false;
    }
    // Stored only once the driver has accepted the rate, so getBScanRate does not report a refused
    // one.
    m_boardRepetitionRate = rate;
    return true;
}
