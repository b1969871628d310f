#pragma once

// The measuring-arm position map with a trigger-frequency search, made
// instead of ZENTVQFaroArmUVIndicesMap when [VQ3D] DoUseNewTriggerOptimisation
// is on. It keeps the base's pairing and placement, and replaces its
// time-stamp tolerance and frame-time rate steering: it first measures the
// arm's time-stamp clock from the B-scans themselves, then raises the B-scan
// frequency step by step while records stay regular, and falls back to the
// last good frequency when a record goes bad; a frequency that fails twice
// on its first record caps the search.
//
// Limits come from the per-machine arm configuration file (section
// "FaroArmRFSetting" of WinVQArmConfig.ini in the program's data folder),
// with the system INI's [VQ3D] keys as fallback.
//
// Threads: as its base.

#include "ZENTVQFaroArmUVIndicesMap.h"

#include <cstdint>
#include <utility>
#include <vector>

class ZENTVQFaroArmUVIndicesMap2 : public ZENTVQFaroArmUVIndicesMap {
public:
    // (frequency, good records) of the search's history and failures.
    using FrequencyRecord = std::pair<std::uint32_t, std::uint32_t>;

    // Reads the limits; a key missing from both files throws
    // ZENTExceptionINIFileMissingKey.
    ZENTVQFaroArmUVIndicesMap2();
    ~ZENTVQFaroArmUVIndicesMap2() override = default;

    void startScan() override;
    void init() override;
    void beginRawScan() override;
    void endRawScan(bool failed) override;
    bool checkBScan(std::int32_t pulsesTo, std::int32_t pulsesFrom, std::uint32_t armTimeStamp) override;
    std::uint32_t getInitialBScanRate() override;
    bool getIsLSBLogging() override { return m_traceSource; }
    void setMaximumBScanRate(std::int32_t rate) override;
    virtual bool estimateTimeStampClock(
        std::int32_t pulsesTo, std::int32_t pulsesFrom, std::uint32_t armTimeStamp, std::uint32_t& clock);
    virtual bool checkTimeStamps(std::int32_t pulsesTo, std::int32_t pulsesFrom, std::uint32_t armTimeStamp);

    void resetSearchState();
    bool estimateClock(std::uint32_t timeStamp, std::uint32_t last, std::uint32_t& clock);
    void checkTimeStampDelta(std::uint32_t timeStamp, std::uint32_t last);
    void checkPulseCounts(std::int32_t pulsesTo, std::int32_t pulsesFrom);
    bool isDeltaAsExpected(std::uint32_t delta);
    std::uint32_t getExpectedDelta();
    bool isRecordGood();
    void searchStep();
    bool setFrequency(std::uint32_t frequency, std::uint32_t& old);

    std::uint32_t getArmClockFrequency() const { return m_armClockFrequency; }
    std::uint32_t getConsecutiveGoodRecords() const { return m_consecutiveGoodRecords; }
    std::uint32_t getMaximumTrustedFrequency() const { return m_maximumTrustedFrequency; }
    std::uint32_t getMinimumGoodCount() const { return m_minimumGoodCount; }
    std::uint32_t getNeededGoodRecords() const { return m_neededGoodRecords; }
    std::uint32_t getMaximumArmTriggerFrequency2() const { return m_maximumArmTriggerFrequency; }
    std::uint32_t getBoardMaximumFrequency() const { return m_boardMaximumFrequency; }
    std::uint32_t getInitialArmTriggerFrequency() const { return m_initialArmTriggerFrequency; }
    std::uint32_t getFrequencyIncrement() const { return m_frequencyIncrement; }
    bool getAreTimeStampsGood() const { return m_timeStampsGood; }
    bool getArePulseCountsGood() const { return m_pulseCountsGood; }
    bool getIsClockKnown() const { return m_clockKnown; }
    bool getAreChecksActive() const { return m_checksActive; }
    const std::vector<FrequencyRecord>& getGoodHistory() const { return m_goodHistory; }
    const std::vector<FrequencyRecord>& getFailedList() const { return m_failedList; }
    const std::vector<std::uint32_t>& getClockDeltas() const { return m_clockDeltas; }

    // For tests of the search: the state a scan would have reached.
    void setClockKnown(std::uint32_t clock)
    {
        m_armClockFrequency = clock;
        m_clockKnown = true;
    }

private:
    std::uint32_t m_armClockFrequency = 0;
    std::uint32_t m_lastCheckedTimeStamp = 0;
    std::uint32_t m_consecutiveGoodRecords = 0;
    std::uint32_t m_maximumTrustedFrequency = 0;
    std::uint32_t m_minimumGoodCount = 0;
    std::uint32_t m_neededGoodRecords = 0;
    std::uint32_t m_maximumArmTriggerFrequency = 0;
    std::uint32_t m_boardMaximumFrequency = 1024;
    std::uint32_t m_initialArmTriggerFrequency = 0;
    std::uint32_t m_frequencyIncrement = 0;
    bool m_timeStampsGood = true;
    bool m_pulseCountsGood = true;
    bool m_clockKnown = false;
    bool m_checksActive = true;
    bool m_traceSource = false;
    std::vector<FrequencyRecord> m_goodHistory;
    std::vector<FrequencyRecord> m_failedList;
    std::vector<std::uint32_t> m_clockDeltas;
};
