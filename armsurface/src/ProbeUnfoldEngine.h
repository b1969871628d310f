#pragma once

// The one engine behind the function interface: the loaded scan
// configuration (probe layout and mounting from the tool INI, the part's
// quad meshes and transforms from the part quad INI), the arm position device
// it pulls readings from, and the surface search state.
//
// A load, and each position change, builds its result aside and takes it
// over only when it succeeded, so a failure leaves the previous configuration
// in place. The queue lock (re-entrant) serialises the coordinate search,
// search resets and the hand-over of new meshes; the device is not owned.

#include "ProbeUnfold.h"
#include "ProbeUnfoldSearchState.h"
#include "RectMeshGroups.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "TwoDimensional.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class ZENTVQ3DPositionDevice;

namespace probeunfold {

// The probe facts of the tool INI.
struct ProbeLayout {
    // Element positions of the sliding aperture: NumberOfElements -
    // ApertureSize + 1.
    std::int32_t numberOfPositions = 0;
    double elementPitch = 0.0;
    double maximumDistance = 10.0;
};

// Where the probe's active centre sits relative to the arm tip.
struct ProbeMounting {
    ZENT::Geometry::ThreeDimensional::LinearMap tipRotation;
    ZENT::Geometry::ThreeDimensional::Vector tipTranslation;
};

// The part's meshes placed for one arm and part position.
struct PartMeshes {
    std::unique_ptr<ZENT::Geometry::ThreeDimensional::QuadMesh::RectMeshGroups> groups;
    ZENT::Geometry::TwoDimensional::Vector<std::uint32_t> extents;
};

// Reading the configuration (throw IniFileSection::IniFileException by
// pointer or standard exceptions; change nothing of the engine).
// [Probe]: the element positions and pitch.
ProbeLayout readProbeLayout(const std::string& toolIniName);
// [ProbeThresholds]: the maximum distance (MinimumAngle must be present).
void readProbeThresholds(const std::string& toolIniName, ProbeLayout& layout);
// The probe mounting section of probe position probePosition.
ProbeMounting readProbeMounting(const std::string& toolIniName, std::int32_t probePosition);
// The quad meshes of every quad-file section, placed for the arm and part
// positions.
PartMeshes loadPartMeshes(const std::string& partIniName, std::int32_t armPosition, std::int32_t partPosition);

class ProbeUnfoldEngine {
public:
    ProbeUnfoldEngine() = default;
    virtual ~ProbeUnfoldEngine();
    ProbeUnfoldEngine(const ProbeUnfoldEngine&) = delete;
    ProbeUnfoldEngine& operator=(const ProbeUnfoldEngine&) = delete;

    virtual int init(int operationMode, ZENTVQ3DPositionDevice* device);
    virtual int uninit();
    virtual int load(const char* path);
    virtual int getNextCoordinate(int* uIndices, int* vIndices, double* distances, double* angles,
        ProbeUnfoldIntersectionRecord* records, int capacity, std::uint32_t* packetId, int* isInRange,
        double* travelled);
    virtual int resetSearch();
    virtual int flushArmQueue();
    virtual int getMissingIniName(char* buffer, int length) const;
    virtual int getNumberOfCoordinatesInQueue(int* count);
    virtual int resetConnectionToCom() const;
    virtual int prepareForNewScan();
    virtual int setAScanAcceptMode(int mode);
    virtual int getAScanAcceptMode() const;
    virtual int setNewArmPosition(int index);
    virtual int setNewProbePosition(int index);
    virtual int setNewPartPosition(int index);
    virtual int getOperationMode() const;

    // For tests.
    std::int32_t getNumberOfPositions() const { return layout.numberOfPositions; }
    bool getIsLoaded() const { return isLoaded; }

    // Set while an engine has connected the arm (modes 0 and 1).
    static std::atomic<bool> isConnected;

private:
    bool getUsesArm() const { return operationMode == 0 || operationMode == 1; }
    // Runs a configuration step; a failure records its code (and the missing
    // name) and gives 0.
    template <class Step> int runRecordingFailure(Step step);
    void takeOverMeshes(PartMeshes meshes, std::int32_t armIndex, std::int32_t partIndex);

    ZENTVQ3DPositionDevice* device = nullptr;
    int operationMode = 0;
    bool isLoaded = false;
    std::string missingFileName;
    std::string partIniName;
    std::string toolIniName;
    std::int32_t armPosition = 0;
    std::int32_t probePosition = 0;
    std::int32_t partPosition = 0;
    int aScanAcceptMode = 2;
    double travelledTotal = 0.0;
    bool isFirstReading = true;
    ZENT::Geometry::ThreeDimensional::Point previousCentre;

    ProbeLayout layout;
    ProbeMounting mounting;
    PartMeshes meshes;
    SearchState search;

    std::recursive_mutex queueLock;
};

} // namespace probeunfold
