/*
 * Turns arm positions into the surface quads that each element position of the probe points at.
 * After init has stored the mode and device, load reads both INI files and hands the result over;
 * from then on getNextCoordinate takes one arm position per call, intersects a beam per element
 * position with the meshes, and lets the search state decide which quads are reported. The
 * position setters reread only the part of the configuration that depends on them. Readings,
 * hand-overs and search resets share the queue lock, and calls that need a configuration raise
 * ProbeUnfold_NotInitialised until a load has succeeded.
 */
#include "ProbeUnfoldEngine.h"

#include "IniFileSection.h"
#include "ZENTError.h"
#include "ZENTVQ3DPositionDevice.h"
#include "ZENTVQWizardUtilities.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <utility>

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIndicesIntersectionStatus;

namespace probeunfold {

// One flag for all engine objects. It is atomic because it is read and written without the queue
// lock.
std::atomic<bool> ProbeUnfoldEngine::isConnected { false };

ProbeUnfoldEngine::~ProbeUnfoldEngine() = default;

// Modes 0 and 1 need a device that connects and accepts machine mode 2; in other modes the device
// may be null and is only stored.
int ProbeUnfoldEngine::init(int mode, ZENTVQ3DPositionDevice* newDevice)
{
    operationMode = mode;
    device = newDevice;
    if (getUsesArm()) {
        // Evaluated left to right: the mode is set only on a device that has connected, and the
        // first failure ends init before the flag is set.
        if (device == nullptr || !device->connect(nullptr) || !device->setMachineMode(2))
            return 0;
        isConnected = true;
    }
    layout.elementPitch = 0.0;
    layout.numberOfPositions = 0;
    return 1;
}

int ProbeUnfoldEngine::uninit()
{
    isConnected = false;
    return 1;
}

// Runs the step and turns whatever it throws into an error code and a 0, so no exception leaves
// through the exported C functions. The state stays consistent only if the step changes members
// after its last throwing read.
template <class Step> int ProbeUnfoldEngine::runRecordingFailure(Step step)
{
    try {
        step();
        return 1;
    } catch (IniFileSection::IniFileException* e) {
        // INI exceptions arrive as pointers to heap objects. Kind and message are copied out
        // first, because the object is deleted before the error is raised.
        const int kind = e->getKind();
        missingFileName = e->getMessage();
        delete e;
        ZENT_HandleError(kind == IniFileSection::IniFileException::FileNotFound ? ProbeUnfold_IniFileNotFound
                : kind == IniFileSection::IniFileException::KeyNotFound         ? ProbeUnfold_KeyNotFound
                                                                                : ProbeUnfold_QuadFileNotFound);
    } catch (const std::exception& e) {
        ZENT_LogLine(4, "ProbeUnfold: %s", e.what());
        // Failures without an INI kind of their own share this code; the actual reason goes to the
        // log line.
        ZENT_HandleError(ProbeUnfold_QuadFileNotFound);
    } catch (...) {
        ZENT_HandleError(ProbeUnfold_QuadFileNotFound);
    }
    return 0;
}

int ProbeUnfoldEngine::load(const char* path)
{
    return runRecordingFailure([&] {
        // All reading goes into locals before the lock is taken, so the slow file work does not
        // hold up a reading and a failure leaves the members alone.
        std::string newPartIniName;
        std::string newToolIniName;
        ZENTVQWizardUtilities::getINIFileNames(
            path == nullptr ? std::string() : std::string(path), newPartIniName, newToolIniName);
        ProbeLayout newLayout = readProbeLayout(newToolIniName);
        ProbeMounting newMounting = readProbeMounting(newToolIniName, 0);
        readProbeThresholds(newToolIniName, newLayout);
        // Loads for arm position 0 but for the part position already set, so a part position
        // chosen earlier survives a new load, while arm and probe go back to 0.
        PartMeshes newMeshes = loadPartMeshes(newPartIniName, 0, partPosition);

        const std::lock_guard<std::recursive_mutex> lock(queueLock);
        partIniName = std::move(newPartIniName);
        toolIniName = std::move(newToolIniName);
        layout = newLayout;
        mounting = std::move(newMounting);
        probePosition = 0;
        aScanAcceptMode = 0;
        // Must follow the assignment of the layout, since the search state is sized from its
        // position count. The lock is taken a second time inside, which is why it has to be
        // re-entrant.
        takeOverMeshes(std::move(newMeshes), 0, partPosition);
        isLoaded = true;
    });
}

// Swaps in meshes that are already complete and starts a new search state for them. The position
// indices change only here, so after a failed change the same index can be tried again.
void ProbeUnfoldEngine::takeOverMeshes(PartMeshes newMeshes, std::int32_t armIndex, std::int32_t partIndex)
{
    const std::lock_guard<std::recursive_mutex> lock(queueLock);
    meshes = std::move(newMeshes);
    // The clamp keeps a negative count from turning into a huge unsigned one: -1 would become
    // 4294967295.
    search.make(meshes.extents.getdU(), meshes.extents.getdV(),
        static_cast<std::uint32_t>(std::max<std::int32_t>(layout.numberOfPositions, 0)));
    armPosition = armIndex;
    partPosition = partIndex;
}

int ProbeUnfoldEngine::getMissingIniName(char* buffer, int length) const
{
    if (buffer == nullptr || length < 1)
        return 0;
    // One byte is kept for the terminator: with length 5 the name "probe.ini" comes back as
    // "prob".
    const std::size_t n = std::min(missingFileName.size(), std::size_t(length - 1));
    std::memcpy(buffer, missingFileName.data(), n);
    buffer[n] = '\0';
    return 1;
}

int ProbeUnfoldEngine::resetSearch()
{
    const std::lock_guard<std::recursive_mutex> lock(queueLock);
    if (!isLoaded) {
        ZENT_HandleError(ProbeUnfold_NotInitialised);
        return 0;
    }
    return 1;
}

int ProbeUnfoldEngine::flushArmQueue()
{
    if (!isLoaded) {
        ZENT_HandleError(ProbeUnfold_NotInitialised);
        return 0;
    }
    // Modes without the arm have no queue to empty and succeed.
    if (getUsesArm() && device != nullptr)
        device->flushQueue();
    return 1;
}

int ProbeUnfoldEngine::getNumberOfCoordinatesInQueue(int* count)
{
    if (!isLoaded) {
        ZENT_HandleError(ProbeUnfold_NotInitialised);
        return 0;
    }
    // Without the arm one coordinate is always reported as waiting.
    int n = 1;
    if (getUsesArm()) {
        if (device == nullptr)
            return 0;
        // The limit keeps a large unsigned count from becoming negative: 3000000000 is reported as
        // 2147483647.
        n = static_cast<int>(std::min<std::uint32_t>(device->getNumberOfQueuedPositions(), INT_MAX));
    }
    if (count != nullptr)
        *count = n;
    return 1;
}

// Makes no new connection; it tells whether the arm is connected, and gives 1 in modes that do not
// use it.
int ProbeUnfoldEngine::resetConnectionToCom() const
{
    return (!getUsesArm() || isConnected) ? 1 : 0;
}

int ProbeUnfoldEngine::prepareForNewScan()
{
    // Checked before anything is changed, so a refusal leaves the search and the travelled path as
    // they were.
    if (device == nullptr || !device->setMachineMode(2))
        return 0;
    const std::lock_guard<std::recursive_mutex> lock(queueLock);
    search.reset();
    travelledTotal = 0.0;
    // Makes the next reading its own predecessor, so the jump from the last scan is not counted as
    // path.
    isFirstReading = true;
    return 1;
}

int ProbeUnfoldEngine::setAScanAcceptMode(int mode)
{
    const std::lock_guard<std::recursive_mutex> lock(queueLock);
    aScanAcceptMode = mode;
    // The search starts over, so that one search is not made under two modes.
    search.reset();
    return 1;
}

int ProbeUnfoldEngine::getAScanAcceptMode() const
{
    return aScanAcceptMode;
}

int ProbeUnfoldEngine::setNewArmPosition(int index)
{
    // The position already in place is not read again, so edits to the INI do not take effect
    // through this call.
    if (index == armPosition)
        return 1;
    return runRecordingFailure(
        [&] { takeOverMeshes(loadPartMeshes(partIniName, index, partPosition), index, partPosition); });
}

int ProbeUnfoldEngine::setNewPartPosition(int index)
{
    if (index == partPosition)
        return 1;
    return runRecordingFailure(
        [&] { takeOverMeshes(loadPartMeshes(partIniName, armPosition, index), armPosition, index); });
}

// Only the mounting depends on the probe position, so meshes and search state are kept.
int ProbeUnfoldEngine::setNewProbePosition(int index)
{
    if (index == probePosition)
        return 1;
    return runRecordingFailure([&] {
        ProbeMounting newMounting = readProbeMounting(toolIniName, index);
        const std::lock_guard<std::recursive_mutex> lock(queueLock);
        mounting = std::move(newMounting);
        probePosition = index;
    });
}

int ProbeUnfoldEngine::getOperationMode() const
{
    return operationMode;
}

// Handles one arm position; the lock is held throughout, so the meshes cannot be exchanged between
// two elements. Gives 0 without a result if nothing is loaded, an array is too small, or the
// device has no position.
int ProbeUnfoldEngine::getNextCoordinate(int* uIndices, int* vIndices, double* distances, double* angles,
    ProbeUnfoldIntersectionRecord* records, int capacity, std::uint32_t* packetId, int* isInRange, double* travelled)
{
    const std::lock_guard<std::recursive_mutex> lock(queueLock);
    if (!isLoaded) {
        ZENT_HandleError(ProbeUnfold_NotInitialised);
        return 0;
    }
    const std::int32_t n = layout.numberOfPositions;
    const bool anyArray
        = uIndices != nullptr || vIndices != nullptr || distances != nullptr || angles != nullptr || records != nullptr;
    // Tested before the device is asked, so a call with arrays that are too small does not use up
    // a position. With all arrays null the capacity does not matter.
    if (anyArray && capacity < n)
        return 0;
    if (device == nullptr)
        return 0;

    Point tip;
    LinearMap orientation;
    ZENTVQ3DPositionDevicePacketID id(0);
    if (!device->getNextPosition(tip, orientation, id))
        return 0;
    if (packetId != nullptr)
        *packetId = id.getId();

    // The translation is given in the tip's own frame and has to be turned with the arm. With
    // identity orientation, tip (100, 0, 0) and translation (0, 0, 50) give centre (100, 0, 50).
    const Point centre = tip + orientation(mounting.tipTranslation);
    // The elements lie along the probe's X axis and the beam follows its Z axis. The mounting
    // rotation is applied first, then that of the arm.
    const Vector xAxis = orientation(mounting.tipRotation(Vector(1.0, 0.0, 0.0)));
    const Vector beam = orientation(mounting.tipRotation(Vector(0.0, 0.0, 1.0)));
    if (isFirstReading) {
        previousCentre = centre;
        isFirstReading = false;
    }

    // Element half sits on the centre. Five positions run from -2 to 2 pitches; four run from -2
    // to 1.
    const std::int32_t half = n / 2;
    bool anyValid = false;
    double smallestDistance = 1000000.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const Point element = centre + (double(i - half) * layout.elementPitch) * xAxis;
        const QuadIndicesIntersectionStatus s = meshes.groups != nullptr
            ? meshes.groups->getIntersectionStatus(element, beam, false)
            : QuadIndicesIntersectionStatus();
        // Stays -1 when the beam hits nothing, and also when the search rejects the quad.
        int u = -1;
        int v = -1;
        if (s.getIsValid()) {
            anyValid = true;
            const int hitU = s.getIndices().getU();
            const int hitV = s.getIndices().getV();
            const auto& data = s.getIntersectionData();
            if (search.accept(aScanAcceptMode, hitU, hitV, data.getDistanceSqrToQuadCentre())) {
                u = hitU;
                v = hitV;
            }
            // Distance, angle and record are filled for every hit, including one the search
            // rejected, so they can be valid beside indices of -1.
            if (distances != nullptr)
                distances[i] = data.getDistanceToObject();
            if (angles != nullptr)
                angles[i] = data.getAngleToObjectNormal();
            if (records != nullptr) {
                // Only these three words are written, and only for a hit; the rest of the record
                // stays as the caller passed it.
                records[i].words[0] = hitU;
                records[i].words[1] = hitV;
                records[i].words[10] = 1;
            }
            // The distance may be negative, so its size is compared.
            smallestDistance = std::min(smallestDistance, std::fabs(data.getDistanceToObject()));
        } else {
            if (distances != nullptr)
                distances[i] = -1.0;
            if (angles != nullptr)
                angles[i] = -1.0;
        }
        if (uIndices != nullptr)
            uIndices[i] = u;
        if (vIndices != nullptr)
            vIndices[i] = v;
    }
    // Called once per reading, after all elements have been offered to the search.
    search.endReading();

    // The nearest hit decides, and the limit itself is outside: with a maximum of 10, a distance
    // of 9.9 is in range and 10.0 is not.
    if (isInRange != nullptr)
        *isInRange = (anyValid && smallestDistance < layout.maximumDistance) ? 1 : 0;
    if (travelled != nullptr) {
        // Adds the straight distance between the two centres: from (0, 0, 0) to (3, 4, 0) it adds
        // 5.
        travelledTotal += std::sqrt((centre - previousCentre).lSqr());
        *travelled = travelledTotal;
    }
    previousCentre = centre;
    return 1;
}

} // namespace probeunfold
