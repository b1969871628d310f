#pragma once

// What the measuring-arm position maps need from the subsystems that lie
// above acquisition: the arm-to-surface mapping binding and its coordinate
// queue, the 3-D intersection record the C-scan view marks, and the
// in-memory diagnostic trace. The arm subsystem provides the one
// implementation (ZENTVQArmMapServicesImpl), which the maps make through the
// class factory, so that acquisition never includes the arm's headers.
//
// Owned by the map that made it. Threads: those of its map (the board's
// calling thread, under the board's exclusion).

#include "ProbeUnfold.h"
#include "ZENTClassKey.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTString;

class ZENTVQArmMapServices : public ZENTObject {
public:
    ~ZENTVQArmMapServices() override = default;

    // The arm-to-surface binding (one per process), as its singleton gives
    // it; failures throw as the binding throws them.
    virtual void initialise() = 0;
    virtual void load(const ZENTString& name) = 0;
    virtual void resetSearch() = 0;
    virtual void flushArmQueue() = 0;
    virtual std::uint32_t getNumberOfCoordinatesInQueue() = 0;
    // The next coordinate's element intersections, the arm's time stamp,
    // whether any element is within the probe's distance and the path
    // length so far; false when none is queued.
    virtual bool getNextCoordinate(std::int32_t* uIndices, std::int32_t* vIndices, double* distances, double* angles,
        ProbeUnfoldIntersectionRecord* records, std::int32_t capacity, std::uint32_t* timeStamp, bool* isNear,
        double* travelled)
        = 0;
    virtual void resetConnectionToCom() = 0;
    virtual void prepareForNewScan() = 0;
    virtual bool setNewArmPosition(std::int32_t index) = 0;
    virtual bool setNewProbePosition(std::int32_t index) = 0;
    virtual bool setNewPartPosition(std::int32_t index) = 0;
    virtual std::uint32_t getNumberOfCoordinatesTaken() = 0;

    // The centre element's distance and angle to the surface into the 3-D
    // intersection record, or the record marked invalid.
    virtual void setIntersection(double distance, double angle) = 0;
    virtual void setIntersectionInvalid() = 0;

    // The in-memory trace: a line (with its own line end) appended; the
    // whole trace written to a file (its folder made when missing). A save
    // that fails throws a ZENTException.
    virtual void appendToTrace(const ZENTString& line) = 0;
    virtual void saveTrace(const ZENTString& fileName) = 0;
};
ZENT_CLASS_KEY(ZENTVQArmMapServices)
