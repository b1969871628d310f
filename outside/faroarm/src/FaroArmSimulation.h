#pragma once

// The simulated arm behind CmmSpecific: its open state, the measurement
// record it keeps up to date, its thread, the scripted path and the test
// switches. One object per process, guarded by its own mutex.

#include "ZENTFaroArm.h"
#include "ZENTFaroArmTesting.h"

#include "WinEvent.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zentfaroarm {

class FaroArmSimulation {
public:
    static FaroArmSimulation& instance();

    FaroArmSimulation();
    ~FaroArmSimulation();
    FaroArmSimulation(const FaroArmSimulation&) = delete;
    FaroArmSimulation& operator=(const FaroArmSimulation&) = delete;

    std::int32_t command(void* record);

    void reset();
    void setScript(std::vector<ArmReading> readings, bool loop);
    void setInformationText(const std::string& text);
    void setReadingPeriod(std::chrono::microseconds period);
    void setRewritesContinuously(bool on);
    // With a time stamp, the published reading carries it.
    bool step(std::optional<std::uint32_t> timeStamp = std::nullopt);
    void setFailure(std::int32_t code, int count);
    void setDialogResults(std::vector<std::int32_t> results);
    std::vector<ArmCommand> getCommandLog();
    void clearCommandLog();
    bool getIsOpen();

private:
    using Lock = std::unique_lock<std::mutex>;

    std::int32_t run(std::int32_t code, void* record, Lock& lock);
    bool takeFailure(std::int32_t code);
    void stopUpdates();
    void closeArm(Lock& lock);
    void threadMain();
    bool canPublish() const;
    // Writes the next reading into the record, signals it and runs the
    // callback with the mutex released. False when nothing was published.
    bool publish(Lock& lock);
    std::uint32_t nextTimeStamp();

    std::mutex m_mutex;
    std::condition_variable m_wake; // for the arm's thread
    std::condition_variable m_stepped; // for step's callers

    // The arm.
    bool m_open = false;
    outside::win::EventHandle m_event;
    ZENTFaroArmRecord* m_record = nullptr; // while updating
    ZENTFaroArmReadingCallback m_callback = nullptr;
    std::int32_t m_mode = ZENTFaroArmPolledMode;
    std::thread m_thread;
    bool m_stop = false;
    std::chrono::steady_clock::time_point m_openedAt;
    std::uint32_t m_lastTimeStamp = 0;
    std::optional<std::uint32_t> m_givenTimeStamp; // for the next step

    // The script and the pace.
    std::vector<ArmReading> m_script;
    bool m_loop = true;
    std::size_t m_next = 0;
    std::chrono::microseconds m_period;
    bool m_rewritesContinuously = false;
    std::string m_information;
    std::uint64_t m_stepsWanted = 0;
    std::uint64_t m_stepsDone = 0;
    bool m_lastStepPublished = false;

    // Test switches.
    std::map<std::int32_t, int> m_failures;
    std::vector<std::int32_t> m_dialogResults;
    std::vector<ArmCommand> m_log;
};

} // namespace zentfaroarm
