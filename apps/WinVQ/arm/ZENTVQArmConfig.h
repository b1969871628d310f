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

    // Job 0: for every collection of partFile, calibrates each part position
    // that needs measuring (part position 1 only for a static collection),
    // completes the unmeasured arm positions and copies a static
    // collection's placements to every part position. Lines go to message
    // (may be null); status gets progress, a reset before the closing green
    // button press, and exactly one finished report with the result (none
    // once the job is asked to stop). True only when every part position
    // succeeded.
    bool calibrateCollections(ZENTVQ3DPositionDevice* device, const double& pitch, const std::string& partFile,
        const std::string& toolFile, bool isUltrasonicProbe, std::uint32_t memoryAllowance, ArmMessageCallback message,
        ArmStatusCallback status);

    // --- Part calibration steps (on the job's thread) -----------------------

    // Has the operator touch the collection's known points (or a stock
    // shape's points, whose mesh it then writes beside the part file), fits
    // the part-local to arm transform and writes one placement section per
    // arm position. False when it stopped early (with its message), when
    // the recording was aborted, or when a placement could not be written;
    // an unacceptable fit is reported and still true.
    bool calibratePartPosition(const std::string& partFile, const std::string& toolFile, bool isUltrasonicProbe,
        ZENTVQ3DPositionDevice* device, const double* pitch, std::uint32_t collection, std::uint32_t partPosition,
        std::uint32_t memoryAllowance, ArmMessageSink sink, ArmStatusCallback status, ArmAbortQuery abortQuery);
    // The verdict on a fit's mean squared distance (square mm): below 1.
    static bool getIsUncertaintyAcceptable(double meanSquaredDistance);
    // Writes, for each collection measured at fewer arm positions than the
    // most measured one, its missing positions at part position 1, moved by
    // that collection's change of translation. False (reported) when a
    // needed placement cannot be read or written.
    static bool extendArmPositions(const std::string& partFile, ArmMessageSink sink);
    // Copies the collection's placements at sourcePartPosition to every
    // part position, for every arm position (indices from 0).
    static bool extendStaticPartPositions(
        const std::string& partFile, std::uint32_t collection, std::uint32_t sourcePartPosition, ArmMessageSink sink);

    // Records n points with the arm's green button, each as the reading's
    // position plus its orientation applied to probeOffset (mm, arm tip
    // frame), with the direction of the tip's z axis. Without
    // armPositionIndices every point is taken at one arm position; with
    // three non-decreasing 0-based positions (below 16, n = 3) the arm's
    // base is moved between points and each move is measured by touching a
    // reference point before and after it; armPositionOffsets (16 entries)
    // receives, for each position a reached, the translation from its
    // coordinates to those of the first position (entry 0 the origin).
    // Points come out in the first position's coordinates. Lines go to sink
    // (labels from the system INI file's text section textSection); status
    // (may be null) gets each point's progress before the point and its
    // moves. False, without a message, as soon as a button wait gives false
    // (red button, abortQuery, a disconnected arm).
    bool recordCalibrationPoints(ZENTVQ3DPositionDevice* device, ArmAbortQuery abortQuery, ArmMessageSink sink,
        std::uint32_t textSection, ArmStatusCallback status, std::uint32_t collectionIndex,
        std::uint32_t partPositionIndex, const ZENT::Geometry::ThreeDimensional::Vector& probeOffset, std::uint32_t n,
        const std::uint32_t* armPositionIndices, ZENT::Geometry::ThreeDimensional::Point* armPoints,
        ZENT::Geometry::ThreeDimensional::Vector* directions,
        ZENT::Geometry::ThreeDimensional::Point* armPositionOffsets);

    // Stock-shape meshes: each fits its shape to the recorded arm points
    // (mm, arm coordinates), finds the part file's QuadFile section whose
    // Name is quadFile's file name, builds the mesh in the part-local frame
    // with the section's size overrides, reports it through report, writes
    // arm points 0 to 2 in part-local coordinates into localPoints[0..2] and
    // saves the mesh to quadFile (".quads"). memoryAllowance is in units of
    // 4 MiB. False with the shape's failure line when the fit or the build
    // fails; false without a line when no section names the file or the save
    // fails. A section Name missing, a label missing, or (plane) a size key
    // that is not a number raise their exceptions.
    static bool generatePlanarQuadFile(const std::string& iniFile, const std::string& quadFile, const double& pitch,
        const ZENT::Geometry::ThreeDimensional::Point* armPoints, ZENT::Geometry::ThreeDimensional::Point* localPoints,
        std::uint32_t memoryAllowance, ArmMessageSink report);
    // n points and their probe directions; a full cylinder when !isArc.
    static bool generateCylinderQuadFile(const std::string& iniFile, const std::string& quadFile, const double& pitch,
        std::uint32_t n, const ZENT::Geometry::ThreeDimensional::Point* armPoints,
        const ZENT::Geometry::ThreeDimensional::Vector* directions,
        ZENT::Geometry::ThreeDimensional::Point* localPoints, bool isArc, std::uint32_t memoryAllowance,
        ArmMessageSink report);
    // n points; directions[0] seeds the fit's curvature.
    static bool generateDomeQuadFile(const std::string& iniFile, const std::string& quadFile, const double& pitch,
        std::uint32_t n, const ZENT::Geometry::ThreeDimensional::Point* armPoints,
        const ZENT::Geometry::ThreeDimensional::Vector* directions,
        ZENT::Geometry::ThreeDimensional::Point* localPoints, std::uint32_t memoryAllowance, ArmMessageSink report);
    // n points; a cap about p0 reaching p1 when isArc, else the largest cap
    // the allowance holds.
    static bool generateSphereQuadFile(const std::string& iniFile, const std::string& quadFile, const double& pitch,
        std::uint32_t n, const ZENT::Geometry::ThreeDimensional::Point* armPoints,
        ZENT::Geometry::ThreeDimensional::Point* localPoints, bool isArc, std::uint32_t memoryAllowance,
        ArmMessageSink report);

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
