#pragma once

// The position map of the measuring arm (position-capture device 1). The
// board fires one B-scan per trigger pulse and sends the same pulse to the
// arm, which answers with one time-stamped coordinate; encoder counters 4
// and 5 count the pulses sent and the replies, and every B-scan carries
// both. For each raw scan record the map pairs every B-scan, in order, with
// the next coordinate of the arm queue, checks the pairing is in step
// (equal pulse counts, time-stamp spacing that fits the repetition rate),
// places each element's A-scan at the cell the arm-to-surface mapping gives
// it, and re-synchronises board and arm (`reset`) when the pairing falls out
// of step. It also steers the B-scan repetition rate so that a record is
// processed every 200 to 300 ms.
//
// ZENTVQFaroArmUVIndicesMap2 derives from it and, through the search flag,
// replaces the time-stamp checks and rate steering by a search for the
// highest frequency the arm keeps up with.
//
// Ownership: the map owns its element buffers, its frame stop-watch and its
// arm services (made through the class factory); the raw scan records and
// the arm-to-surface binding belong to others.
// Threads: no lock of its own; the board calls it under its own exclusion.
// The process-wide maximum trigger frequency and pulse totals are atomics.

#include "ZENTTimer.h"
#include "ZENTVQArmMapServices.h"
#include "ZENTVQBScanUVIndicesMap.h"
#include "ZENTVQConfigIniFile.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class ZENTString;

// The arm's time stamps drift from the board's B-scans on the first record.
class ZENTExceptionNoSyncWithArm : public ZENTException {
public:
    ZENTExceptionNoSyncWithArm();
};

class ZENTVQFaroArmUVIndicesMap : public ZENTVQBScanUVIndicesMap {
public:
    // The last arm time stamp after a re-synchronisation: unknown.
    static constexpr std::uint32_t unknownTimeStamp = 0xBADBAD;
    // The arm's time stamps count this many ticks a second.
    static constexpr std::int32_t ticksPerSecond = 100000;
    // Largest time-stamp error, and first-record spread, in ticks.
    static constexpr std::int32_t timeStampTolerance = 450;
    // Records of more B-scans are dropped and re-synchronise.
    static constexpr std::uint32_t maximumBScansPerRecord = 200;
    // Records flushRawScans takes at most before it gives up.
    static constexpr std::uint32_t maximumFlushedRecords = 64;
    // Forced-trigger rounds of checkArmIsResponding.
    static constexpr std::int32_t maximumResponseRounds = 7;
    // How long checkArmIsResponding waits for a forced trigger's B-scan.
    static constexpr std::chrono::milliseconds defaultSampledDataTimeout { 2000 };
    // Where the trace goes when the map ends with the trace switch on (the
    // per-user C: folder).
    static constexpr const char16_t* traceFileName = u"c:\\temp\\lsb.txt";

    ZENTVQFaroArmUVIndicesMap();
    ~ZENTVQFaroArmUVIndicesMap() override;

    // Virtual operations, in the order of the map family.
    void startScan() override;
    void stopScan() override;
    void init() override;
    void setRawScan(RawScan& record) override;
    void settingChanged(const ZENTVQSetting& setting) override;
    std::uint32_t getNumberOfElements() override { return m_elementCount; }
    double getBScanRate() override { return double(m_boardRepetitionRate); }
    virtual void beginRawScan() { }
    virtual void endRawScan(bool /*failed*/) { }
    virtual bool checkBScan(std::int32_t /*pulsesTo*/, std::int32_t /*pulsesFrom*/, std::uint32_t /*armTimeStamp*/)
    {
        return true;
    }
    virtual std::uint32_t getInitialBScanRate() { return 150; }
    virtual bool getIsLSBLogging() { return false; }
    // Re-selects the arm position and re-synchronises.
    virtual bool setArmPosition(std::int32_t index);
    // The board's B-scan rate whenever RepetitionRate changes.
    virtual void setMaximumBScanRate(std::int32_t rate) { m_maximumRepetitionRate = rate; }

    void setIsFrequencySearch(bool search) { m_frequencySearch = search; }
    void loadConfiguration(const ZENTString& configIniFile);
    // Re-synchronises board and arm: idle triggering, the board's records
    // and the arm queue flushed, one forced trigger answered.
    void reset();
    void flushRawScans();
    void checkArmIsResponding();
    void allocateElementBuffers();
    void zeroEncoder();
    void extractPulseCounts(RawScan& record, std::uint32_t bScan, std::int32_t& to, std::int32_t& from);
    void showPulseCounts();
    void setInitialBScanRepRate();
    // 0 after each record, 1 after a re-synchronisation, 2 at scan start.
    void tuneRepetitionRate(std::int32_t mode);
    bool setBScanRepetitionRate(std::uint32_t rate);

    // How long checkArmIsResponding polls for a forced trigger's B-scan.
    void setSampledDataTimeout(std::chrono::milliseconds timeout) { m_sampledDataTimeout = timeout; }

    std::int32_t getCurrentRepetitionRate() const { return m_currentRepetitionRate; }
    std::int32_t getPreviousRepetitionRate() const { return m_previousRepetitionRate; }
    std::int32_t getMaximumRepetitionRate() const { return m_maximumRepetitionRate; }
    std::int32_t getDownStep() const { return m_downStep; }
    std::int32_t getUpStep() const { return m_upStep; }
    std::uint32_t getBoardRepetitionRate() const { return m_boardRepetitionRate; }
    std::uint32_t getLastArmTimeStamp() const { return m_lastArmTimeStamp; }
    std::int32_t getBScansProcessed() const { return m_bScansProcessed; }
    std::int32_t getResynchronisationCount() const { return m_resynchronisationCount; }
    float getClockError() const { return m_clockError; }
    bool getIsFirstBlock() const { return m_firstBlock; }
    bool getIsScanning() const { return m_scanning; }
    bool getIsFrequencySearch() const { return m_frequencySearch; }
    bool getIsTracing() const { return m_trace; }
    ZENTVQArmMapServices& getServices() { return *m_services; }

    // Process-wide: the largest trigger frequency the arm takes.
    static std::int32_t getMaximumArmTriggerFrequency() { return s_maximumArmTriggerFrequency.load(); }
    static void setMaximumArmTriggerFrequency(std::int32_t frequency) { s_maximumArmTriggerFrequency.store(frequency); }

protected:
    // A trace line, when the trace switch is on.
    void trace(const ZENTString& line);
    // Elapsed frame time in milliseconds, restarting the stop-watch.
    std::int32_t takeFrameTime();

    // Per element, made for m_bufferElementCount elements.
    std::vector<std::int32_t> m_uBuffer;
    std::vector<std::int32_t> m_vBuffer;
    std::uint32_t m_bufferElementCount = 0;
    std::vector<double> m_distanceBuffer;
    std::vector<double> m_angleBuffer;
    std::vector<ProbeUnfoldIntersectionRecord> m_ellipseBuffer;
    std::uint32_t m_elementCount = 0;
    double m_elementPitch = 0.0; // millimetres
    double m_maximumDistance = 0.0;
    double m_minimumNormalAngle = 0.0; // radians
    bool m_flipU = false;
    bool m_flipV = false;
    std::int32_t m_uStart = 0;
    std::int32_t m_uSize = 0;
    std::int32_t m_uEnd = 0;
    std::int32_t m_vStart = 0;
    std::int32_t m_vSize = 0;
    std::int32_t m_vEnd = 0;
    ZENTVQConfigIniFile m_configIniFile;
    std::unique_ptr<ZENTVQArmMapServices> m_services;
    std::uint32_t m_lastArmTimeStamp = 0;
    bool m_scanning = false;
    std::int32_t m_currentRepetitionRate = 0;
    std::int32_t m_previousRepetitionRate = 0;
    std::int32_t m_maximumRepetitionRate = 0;
    std::int32_t m_downStep = 1;
    std::int32_t m_upStep = 1;
    std::unique_ptr<ZENTTimer> m_frameStopWatch;
    std::uint32_t m_boardRepetitionRate = 0;
    std::int32_t m_bScansProcessed = 0;
    bool m_frequencySearch = false;
    bool m_trace = false;
    std::int32_t m_resynchronisationCount = 0;
    float m_clockError = 0.0f;
    bool m_firstBlock = true;
    bool m_normalisationScan = false;
    std::chrono::milliseconds m_sampledDataTimeout = defaultSampledDataTimeout;

private:
    // The cell of element e of the current coordinate (normalisation scans
    // place by path length).
    void placeElements(std::uint32_t bScan, bool lastBScan, double pathLength, std::int32_t rectangle[4]);
    QuadIntersection makeQuadIntersection(std::uint32_t element, std::int32_t u, std::int32_t v) const;
    // Checks a driver result: 0 throws a ZENTException with text.
    static void require(std::int32_t result, const char* text);
    // The board's driver-call failure, with the card index.
    [[noreturn]] void throwDriverFailure();

    static inline std::atomic<std::int32_t> s_maximumArmTriggerFrequency { 300 };
    static inline std::atomic<std::int64_t> s_totalPulsesTo { 0 };
    static inline std::atomic<std::int64_t> s_totalPulsesFrom { 0 };
    static inline std::atomic<std::int32_t> s_lastCounter4 { 0 };
    static inline std::atomic<std::int32_t> s_lastCounter5 { 0 };
};
