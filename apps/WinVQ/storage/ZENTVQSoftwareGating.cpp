/*
 * Keeps a copy of the gate parameters in step with the posted settings and gates the stored
 * B-scans again to refill the time-of-flight and amplitude C-scans. A relevant change only raises
 * m_isReloadRequested; the next timer tick reloads the parameters and starts a pass. With a
 * stopwatch, a pass runs in slices: m_resumeIndex marks where to go on and m_isPending asks for
 * further ticks. The timer is listened to only while one of these two flags is set, so
 * listenWhileBusy has to follow each change of them. A data store must be set before a pass can
 * start, and a finished pass posts its count.
 */
#include "ZENTVQSoftwareGating.h"

#include "ZENTBScan.h"
#include "ZENTBScanDataSink.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTGenericDataStore.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTimer.h"
#include "ZENTTimerFactory.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTWaitCursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Finished passes of any software gating object; every construction starts
// it again at 0.
std::int32_t regateCount = 0;

// Gates settings: the mirror of Shared SampleFrequency and the count of
// finished passes; Shared OnlineState.
constexpr std::int32_t sampleFrequencyMirrorIndex = 2601;
constexpr std::int32_t regateCountIndex = 2612;
constexpr std::int32_t onlineStateIndex = 170;

// Metrics of the C-scan parameters.
constexpr std::int32_t metricAmplitude = 0;
constexpr std::int32_t metricTimeOfFlight = 1;

// (samples x distance factor) >> 11: metres times 2^19.
constexpr int timeOfFlightShift = 11;

// The pass reads the stored A-scans one after the other, each its own
// block: the next row is asked for while this one is gated, so that its
// samples are on their way from memory when its gates start.
constexpr std::size_t prefetchBytes = 2048;
constexpr std::size_t cacheLine = 64;

// Covers at most 2048 bytes of the row, which is 1024 samples or 32 cache lines; shorter rows stop
// at their own end. A prefetch is only a hint and changes no data.
void prefetchRow(const std::int16_t* row, std::uint32_t samples)
{
    const auto* bytes = reinterpret_cast<const char*>(row);
    const std::size_t count = std::min<std::size_t>(std::size_t(samples) * sizeof(std::int16_t), prefetchBytes);
    for (std::size_t at = 0; at < count; at += cacheLine) {
        __builtin_prefetch(bytes + at);
    }
}

// Truncated toward zero into 32 bits (the low 32 bits of what the reload
// would take).
std::uint32_t wordOf(const ZENTValue& value)
{
    // Negative numbers wrap: -1 becomes 0xFFFFFFFF.
    return std::uint32_t(ZENTSoftwareGating::wholeNumberOf(value));
}

// Gives a source's client back however a slice ends.
class ClientGuard {
public:
    ClientGuard(ZENTBScanDataSource& source)
        : m_source(source)
        , m_client(source.addClient())
    {
    }
    ~ClientGuard() { m_source.removeClient(m_client); }
    // A copy would remove the same client a second time when it is destroyed.
    ClientGuard(const ClientGuard&) = delete;
    ClientGuard& operator=(const ClientGuard&) = delete;

    std::uint32_t get() const { return m_client; }

private:
    ZENTBScanDataSource& m_source;
    std::uint32_t m_client;
};

} // namespace

ZENTVQSoftwareGating::ZENTVQSoftwareGating()
{
    regateCount = 0;
}

ZENTVQSoftwareGating::~ZENTVQSoftwareGating()
{
    // The timer factory was given a bare pointer to this object, which must be withdrawn before
    // the object is gone.
    if (m_stopWatch != nullptr && m_isListening) {
        m_timerFactory->removeListener(this);
    }
}

void ZENTVQSoftwareGating::setDataStore(ZENTGenericDataStore* store)
{
    if (store != m_dataStore) {
        // The pending pass's B-scans and C-scans belong to the old store.
        m_isPending = false;
        // With no source, continueGating returns at once, so no slice can run on the old store.
        // The next regate fills these pointers again.
        m_bScanSource = nullptr;
        m_cScanSink = nullptr;
        m_timeOfFlightCScans.fill(nullptr);
        m_amplitudeCScans.fill(nullptr);
    }
    m_dataStore = store;
    listenWhileBusy();
}

// Loads the parameters directly, which also settles any request made before. With the timer
// disabled neither stopwatch nor timer factory exists: passes then run in one go, and a changed
// setting waits for an explicit recompute.
void ZENTVQSoftwareGating::init()
{
    reloadGateParameters();
    m_isReloadRequested = false;
    if (m_isTimerDisabled) {
        return;
    }
    m_stopWatch.reset(createFromClassFactory<ZENTTimer>(globalClassFactory));
    m_stopWatch->unit = 0;
    m_timerFactory.reset(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
    listenWhileBusy();
}

// May be called at any time and as often as wanted, since it acts only when the wanted state
// differs from m_isListening. That keeps addListener and removeListener in pairs. Before init
// there is no timer factory and only the flags are kept.
void ZENTVQSoftwareGating::listenWhileBusy()
{
    // An idle object keeps no timer: each tick wakes the user-interface
    // thread, about 100 times a second, for nothing.
    const bool busy = m_isReloadRequested || m_isPending;
    if (m_timerFactory == nullptr || busy == m_isListening) {
        return;
    }
    if (busy) {
        m_timerFactory->addListener(this);
    } else {
        m_timerFactory->removeListener(this);
    }
    m_isListening = busy;
}

// Puts setting k of a gate into the copy, converted to the copy's units, and returns whether the
// copy changed. Posting the same value again therefore starts no new pass.
bool ZENTVQSoftwareGating::updateGateCopy(std::uint32_t gate, std::uint32_t k, const ZENTVQSetting& setting)
{
    GateParameters& copy = m_gates[gate];
    const auto replace = [](auto& field, auto value) {
        if (field == value) {
            return false;
        }
        field = value;
        return true;
    };
    using GS = ZENTVQGatesSettings::GateSetting;
    switch (GS(k)) {
    case GS::isActive:
        return replace(copy.active, numberOf(setting) != 0.0);
    case GS::velocity:
        return replace(copy.velocity, float(numberOf(setting)));
    case GS::triggeredByIndex:
        return replace(copy.triggerGate, wordOf(setting));
    case GS::start:
        return replace(copy.start, std::uint16_t(wordOf(setting.convert(unitSamples, false))));
    case GS::width:
        // The copy holds an end, not a width: start 100 and width 50 give 150.
        return replace(copy.end, std::uint16_t(copy.start + wordOf(setting.convert(unitSamples, false))));
    case GS::threshold: {
        // A threshold may be posted in percent (as an A-scan shows it); the
        // copy is in sample units of the fraction the state stores.
        const double samples = std::trunc(numberOf(setting.convert(unitFullScaleFraction, false)) * thresholdFullScale);
        // Limited before the cast, because converting a double outside the range of int16_t is
        // undefined.
        return replace(copy.threshold, std::int16_t(std::clamp(samples, -32768.0, 32767.0)));
    }
    case GS::polarity:
        return replace(copy.polarity, wordOf(setting));
    case GS::amplitudePeak:
        return replace(copy.amplitudePeak, ZENTGateAmplitudeMetric(wordOf(setting)));
    case GS::depthPeak:
        return replace(copy.depthPeak, ZENTGateDistanceMetric(wordOf(setting)));
    case GS::depthFeature:
        return replace(copy.depthFeature, ZENTGateDistanceMetric2(wordOf(setting)));
    case GS::edgeLevel:
        return replace(copy.edgeLevel, wordOf(setting));
    case GS::endBy:
        return replace(copy.endByGate, wordOf(setting));
    case GS::end:
        return replace(copy.endOffset, std::int16_t(wordOf(setting.convert(unitSignedSamples, false))));
    }
    // A setting without a case above leaves the copy alone and asks for no reload.
    return false;
}

// Sorts a posted setting into sample frequency, range or gate setting and ignores the rest. It
// never gates by itself, so a burst of changes between two ticks leads to a single reload.
void ZENTVQSoftwareGating::settingChanged(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    if (index == sampleFrequencyMirrorIndex) {
        const std::uint32_t frequency = wordOf(setting.convert(unitHertz, false));
        if (frequency != m_sampleFrequency) {
            m_sampleFrequency = frequency;
            m_isReloadRequested = true;
            listenWhileBusy();
        }
        return;
    }
    if (index == rangeMirrorIndex) {
        // Limited before narrowing: 65536 would otherwise become 0.
        m_samplesPerAScan = std::uint16_t(std::min<std::uint32_t>(wordOf(setting.convert(unitSamples, false)), 0xFFFF));
        return;
    }
    const std::int32_t first = ZENTVQGatesSettings::firstGateIndex;
    const std::int32_t last = first + ZENTVQGatesSettings::gateCount * ZENTVQGatesSettings::settingsPerGate - 1;
    if (index < first || index > last) {
        return;
    }
    // The gates' settings lie one gate after the other, so the quotient is the gate and the
    // remainder the setting within it. With n settings per gate, offset n + 2 is setting 2 of gate
    // 1.
    const std::uint32_t gate = std::uint32_t(index - first) / ZENTVQGatesSettings::settingsPerGate;
    const std::uint32_t k = std::uint32_t(index - first) % ZENTVQGatesSettings::settingsPerGate;
    if (numberOf(readGateSetting(gate, ZENTVQGatesSettings::isActive)) == 0.0) {
        return;
    }
    if (updateGateCopy(gate, k, setting)) {
        m_isReloadRequested = true;
    }
    listenWhileBusy();
}

bool ZENTVQSoftwareGating::getIsOnline() const
{
    return numberOf(instanceSetting(onlineStateIndex)) != 0.0;
}

// Starts a pass from the first B-scan with the parameters as they are; callers reload them
// beforehand. While online a pass starts only when forced.
void ZENTVQSoftwareGating::regate(bool force)
{
    if (m_dataStore == nullptr) {
        return;
    }
    if (!force && getIsOnline()) {
        return;
    }
    m_bScanSource = m_dataStore;
    m_cScanSink = m_dataStore;
    // A pass still pending is given up here and its B-scans are gated anew.
    m_resumeIndex = 0;
    gateStoredBScans();
}

void ZENTVQSoftwareGating::gateStoredBScans()
{
    if (m_bScanSource == nullptr || m_bScanSource->getNumberOfBScans() == 0) {
        return;
    }
    // Without a valid gate order no pass starts, and the C-scans keep their contents.
    if (!computeGateOrder(&m_gateOrder, -1, -1, -1)) {
        return;
    }
    for (std::uint32_t i = 0; i < numberOfGates; ++i) {
        // The pointers stay null for inactive gates, which is how writeCells knows that a gate
        // takes no part in this pass.
        m_timeOfFlightCScans[i] = nullptr;
        m_amplitudeCScans[i] = nullptr;
        if (m_gates[i].active) {
            m_cScanSink->getCScanForWriting(
                ZENTCScanParameter(std::int32_t(i), metricTimeOfFlight, 0, 0), &m_timeOfFlightCScans[i]);
            m_cScanSink->getCScanForWriting(
                ZENTCScanParameter(std::int32_t(i), metricAmplitude, 0, 0), &m_amplitudeCScans[i]);
        }
    }
    // The first slice runs within this call; only the remainder waits for ticks.
    continueGating();
}

// Gives the scaled time of one gate, or 0 when it detected nothing. For a triggered gate the
// distance from the trigger's position is scaled and the trigger's own time added: positions 300
// and 100, factor 2048 and trigger time 100 give (200 * 2048 >> 11) + 100 = 300.
std::int32_t ZENTVQSoftwareGating::timeOfFlight(std::uint32_t gate, const GateResults& results) const
{
    const std::int64_t detected = results.detectedPosition[gate];
    if (detected == 0) {
        return 0;
    }
    const std::int64_t factor = m_gates[gate].distanceFactor;
    const std::uint32_t trigger = m_gates[gate].triggerGate;
    // Products in 64 bits, so that depths of 2 m and more come out right.
    if (trigger >= noGate) {
        return std::int32_t((detected * factor) >> timeOfFlightShift);
    }
    const std::int64_t triggerDetected = results.detectedPosition[trigger];
    // Without a detection in the trigger gate there is no reference point, so the result is 0 too.
    if (triggerDetected == 0) {
        return 0;
    }
    return std::int32_t(((detected - triggerDetected) * factor >> timeOfFlightShift) + m_timeOfFlight[trigger]);
}

// Fills the cells of A-scan a in B-scan b for all gates of the pass. The row is gated once for all
// of them; a null row stands for an absent A-scan and gets each C-scan's empty value.
void ZENTVQSoftwareGating::writeCells(
    std::uint32_t b, std::uint32_t a, const std::int16_t* row, std::uint32_t samples, GateResults& results)
{
    if (row != nullptr) {
        gateAScan(row, results, true, m_gateOrder, samples);
    }
    for (std::uint32_t i = 0; i < numberOfGates; ++i) {
        ZENTCScan* times = m_timeOfFlightCScans[i];
        ZENTCScan* amplitudes = m_amplitudeCScans[i];
        // A gate switched on after the pass began has no C-scans in it.
        if (!m_gates[i].active || times == nullptr || amplitudes == nullptr) {
            continue;
        }
        std::int32_t time = 0;
        std::int32_t amplitude = 0;
        if (row == nullptr) {
            m_timeOfFlight[i] = 0;
            time = times->getEmptyValue();
            amplitude = amplitudes->getEmptyValue();
        } else {
            time = timeOfFlight(i, results);
            // Kept for gates triggered by this one, whose times build on it.
            m_timeOfFlight[i] = time;
            // Widened first, so that -32768 becomes 32768, which 16 bits could not hold.
            amplitude = std::abs(std::int32_t(results.amplitude[i]));
        }
        // Cells beyond a C-scan's size are not written.
        if (a < times->getNumberOfVSamples() && b < times->getNumberOfUSamples()) {
            times->getRows()[a][b] = time;
        }
        if (a < amplitudes->getNumberOfVSamples() && b < amplitudes->getNumberOfUSamples()) {
            amplitudes->getRows()[a][b] = amplitude;
        }
    }
}

// Gates from m_resumeIndex to the last B-scan, or until the slice is used up. Called for the first
// slice, by later ticks and by finishPendingRegate.
void ZENTVQSoftwareGating::continueGating()
{
    if (m_bScanSource == nullptr) {
        return;
    }
    ZENTBScanDataSource& source = *m_bScanSource;
    const ClientGuard client(source);
    ZENTBScan local(false);
    // The first B-scan sets the number of A-scans for the whole pass: shorter ones are filled up
    // with empty cells, and rows beyond that number are not gated.
    source.getBScan(client.get(), 0, &local, nullptr, nullptr);
    const std::uint32_t m = local.getNumberOfAScans();
    const std::uint32_t count = source.getNumberOfBScans();
    GateResults results;
    if (m_stopWatch != nullptr) {
        m_stopWatch->reset();
    }
    // The program's own store hands out its B-scans without copying.
    ZENTBScanDataSink* ownBScans = dynamic_cast<ZENTVQGenericDataStore*>(m_bScanSource);
    // Stopping early makes sense only if a timer can resume the pass, so without one, or when told
    // to run to the end, the loop does not stop.
    const bool slices = !m_runToEnd && !m_isTimerDisabled && m_stopWatch != nullptr;

    for (std::uint32_t b = m_resumeIndex; b < count; ++b) {
        // Checked between B-scans only, so a B-scan is never left half written and a slice may
        // overrun by the time of one. B-scan b is not gated yet and becomes the first of the next
        // slice.
        if (slices && m_stopWatch->getElapsed() > sliceMilliseconds) {
            m_resumeIndex = b;
            m_isPending = true;
            listenWhileBusy();
            return;
        }
        // Set anew in each round, since the program's own store redirects the pointer to its
        // B-scan.
        ZENTBScan* bScan = &local;
        if (ownBScans != nullptr) {
            ownBScans->getBScanForWriting(b, &bScan);
        } else {
            source.getBScan(client.get(), b, &local, nullptr, nullptr);
        }
        // Rows the B-scan does not have count as absent A-scans.
        const std::uint32_t present = bScan->getNumberOfAScans();
        std::int16_t** rows = present != 0 ? bScan->getSamples16() : nullptr;
        const std::uint32_t samples = bScan->getNumberOfSamples();
        for (std::uint32_t a = 0; a < m; ++a) {
            const std::int16_t* row = rows != nullptr && a < present ? rows[a] : nullptr;
            if (rows != nullptr && a + 1 < present && rows[a + 1] != nullptr) {
                prefetchRow(rows[a + 1], samples);
            }
            writeCells(b, a, row, samples, results);
        }
    }
    // Reached only when the last B-scan is done. The flag and the timer are settled before the
    // count goes out, so whoever receives it finds the pass finished.
    m_isPending = false;
    listenWhileBusy();
    ++regateCount;
    postRegateCount();
}

void ZENTVQSoftwareGating::postRegateCount() const
{
    ZENTVQSettingPoster().post(
        ZENTVQSetting(std::int32_t(m_instanceIndex), regateCountIndex, unitCount, std::uint32_t(regateCount)));
}

// Reloads first, so that the pass uses the current settings. The wait cursor object lives until
// this call returns, which with slices may be before the pass is complete; finishPendingRegate
// does the rest at once.
void ZENTVQSoftwareGating::recomputeWithWaitCursor(bool force)
{
    ZENTSmartPointer2<ZENTWaitCursor> waitCursor(createFromClassFactory<ZENTWaitCursor>(globalClassFactory));
    reloadGateParameters();
    regate(force);
}

// Cells already written stay as they are and the count is not raised. The old resume position does
// no harm, because regate starts again at 0.
void ZENTVQSoftwareGating::cancelRegate()
{
    m_isReloadRequested = false;
    m_isPending = false;
    listenWhileBusy();
}

// Completes a pass that is under way before returning. A reload that is only requested is not
// carried out here.
void ZENTVQSoftwareGating::finishPendingRegate()
{
    if (!m_isPending) {
        return;
    }
    m_runToEnd = true;
    try {
        continueGating();
    } catch (...) {
        // Reset on failure as well, or later passes would run in one go and hold up the user
        // interface.
        m_runToEnd = false;
        throw;
    }
    m_runToEnd = false;
}

void ZENTVQSoftwareGating::timerFired(const ZENTTimerEvent&)
{
    if (m_isReloadRequested) {
        // Cleared before the work, so that a change arriving meanwhile can raise it again and a
        // failing reload is not repeated at every tick.
        m_isReloadRequested = false;
        try {
            reloadGateParameters();
            if (m_dataStore != nullptr) {
                regate(false);
            }
        } catch (...) {
            // The request is gone: a pass still pending keeps the timer.
            listenWhileBusy();
            throw;
        }
    }
    // Also true right after regate above has used up its slice, in which case this tick runs a
    // second one.
    if (m_isPending) {
        continueGating();
    }
    // A reload that started no pass (online, no store) ends the ticks.
    listenWhileBusy();
}
