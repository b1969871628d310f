#pragma once

// The measuring arm's configuration jobs, one at a time: job 0 the part
// calibration, 1 the arm test, 2 the part test, 3 the psi zero-degree
// calibration (ZENTVQArmJob.h). The 3D sphere makes one object and starts
// each job with its request, normally on a thread of its own from the
// thread factory; a job never touches a window and reports only through the
// request's callbacks, on its own thread. The class also holds the readers
// of the calibration sections of part and tool files, which use no member.
//
// Stopping: killJob asks the job's thread to stop and waits a bounded time.
// A job looks at the stop where it looks at the operator's cancel (its abort
// query, which the device's button and point waits poll, and its pauses),
// then returns at once: it holds no lock afterwards and reports nothing
// more (no finished callback, no status).
//
// Threads: start operations and killJob from one controlling thread (the
// sphere's); a start while a job runs is refused (logged) and the running
// job's request stays as it is. The object must outlive its job: the
// destructor stops a running job first.

#include "ZENTThreadable.h"
#include "ZENTVQArmCalibrationRecords.h"
#include "ZENTVQArmJob.h"

#include "ThreeDimensionalLinearMap.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZENTMutex;
class ZENTThreadFactory;

class ZENTVQArmConfig : public ZENTThreadable {
public:
    ZENTVQArmConfig();
    ~ZENTVQArmConfig() override;

    ZENTVQArmConfig(const ZENTVQArmConfig&) = delete;
    ZENTVQArmConfig& operator=(const ZENTVQArmConfig&) = delete;

    // Has nothing to do; true.
    bool init();

    // Each copies its request, sets the job and runs it: on a new thread
    // when onOwnThread, else on the caller's thread before returning. True
    // in every case (also when refused because a job runs); a thread that
    // cannot be made raises ZENTExceptionThreadFactoryCannotCreateThread.
    bool startCalibration(const CalibrationRequest& request, bool onOwnThread);
    bool startArmTest(const ArmJobRequest& request, bool onOwnThread);
    bool startPartTest(const PartTestRequest& request, bool onOwnThread);
    bool startPsiCalibration(const ArmJobRequest& request, bool onOwnThread);

    // Runs the set job; another job code does nothing. An exception that
    // escapes the job is reported through its message callback and the
    // log, and ends it as failed (jobs 1 to 3 still call finished).
    void run() override;

    // Stops the job started last on its own thread (cooperatively, waiting
    // a bounded time); nothing when none was started.
    void killJob();

    // True from a start until the job's run has returned.
    bool getIsJobRunning() const { return m_running.load(); }

    // --- Calibration sections (file names 8-bit; indices from 0) ---------

    // One entry per collection (entry c - 1 for CollectionIndex c): "\n\t\t"
    // and the stem of each mesh of it, in section order. False when a
    // collection below the highest used has no mesh, when there is no mesh,
    // or when a QuadFile section has no Name or a CollectionIndex outside 1
    // to 99 (logged).
    static bool readCollections(const std::string& partFile, std::vector<std::string>& list);
    // [Region] NumberOfPartPositions, 1 without it (and for a value below 1).
    static bool readNumberOfPartPositions(const std::string& partFile, std::uint32_t& count);
    // The largest p2 of the PartCalibrationPoints sections, at least 1
    // (values below 1 do not count).
    static bool readNumberOfArmPositions(const std::string& partFile, std::uint32_t& count);
    // True unless [Collection<collection+1>] Moveable reads true.
    static bool readIsCollectionStatic(const std::string& partFile, std::uint32_t collection, bool& isStatic);
    // Consecutive placements of the collection at part position 1, from arm
    // position 1.
    static bool countCalibratedArmPositions(
        const std::string& partFile, std::uint32_t collection, std::uint32_t& count);
    // Reads the nine keys of one placement section; each key that cannot be
    // read is reported through sink and makes the result false, the others
    // are still read. A missing file raises IniFileSection's FileNotFound.
    static bool readPartToArmTransform(
        const std::string& partFile, const std::string& section, PartToArmTransform& transform, ArmMessageSink sink);
    // The k-th tip transform (from 0) as a rotation and a translation; count
    // receives the number of tip transforms found. True only when k exists
    // and every section up to it reads.
    static bool readArmTipTransform(const std::string& toolFile, std::uint32_t k, std::uint32_t& count,
        ZENT::Geometry::ThreeDimensional::LinearMap& rotation, ZENT::Geometry::ThreeDimensional::Vector& translation);
    // The six keys of one tip transform section, silently; false when any
    // key failed.
    static bool readArmTipTransformSection(
        const std::string& toolFile, const std::string& section, ArmTipTransform& tipTransform);

    // --- Jobs (on the job's thread) ----------------------------------------

    // Job 1: shows the arm tip's position and the probe's direction about
    // ten times a second until the first button or a cancel. The caller has
    // connected the device in machine mode 1. Always true.
    bool testArm(ZENTVQ3DPositionDevice* device);
    // Job 2: shows the part's figures and, while the probe's centre element
    // is over the part, its flattened-surface coordinate, distance and angle,
    // until the first button or a cancel. Runs in A-scan accept mode 2 and
    // puts the earlier mode back. Always true.
    bool testPart(ZENTVQ3DPositionDevice* device, std::uint32_t numberOfElements, const std::string& partFile);

    // Job 3: has the operator hold the calibration block, reads psi at the
    // green button and stores its negation under the arm's identifier in
    // [ArmPsiDeltas] of the arm configuration file. Always true.
    bool calibratePsiZero(ZENTVQ3DPositionDevice* device);

    // The label of key from the system INI file's instructions text section
    // (the language's "3DPointCalibrationInstructions" section).
    static ZENTString getInstructionText(const char* key);

protected:
    // Under the lock; the start operations set it, tests may set any code.
    void setJob(ArmJob job);

private:
    // Refuses while a job runs; else copies the request (copyRequest), sets
    // the job and runs it.
    template <typename Request> bool start(Request& member, const Request& request, ArmJob job, bool onOwnThread);
    void reportFailure(ArmJob job, const ZENTString& reason);
    // The abort query handed to the device: the operator's cancel or a stop.
    static bool getIsJobAborted();
    bool getIsStopped() const { return getIsStopRequested(); }
    // Sleeps in short slices; false (at once) when the job is asked to stop.
    bool pause(std::uint32_t milliseconds) const;

    CalibrationRequest m_calibrationRequest;
    ArmJobRequest m_armTestRequest;
    PartTestRequest m_partTestRequest;
    ArmJobRequest m_psiRequest;
    // The factory of the last job started on its own thread.
    std::unique_ptr<ZENTThreadFactory> m_threadFactory;
    ZENTMutex* m_lock; // owned; guards the job code, the factory and starts
    std::atomic<ArmJob> m_job { ArmJob::PartCalibration };
    std::atomic<bool> m_running { false };
};
