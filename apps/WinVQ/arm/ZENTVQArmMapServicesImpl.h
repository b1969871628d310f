#pragma once

// The arm position maps' services (ZENTVQArmMapServices) over the program's
// arm-to-surface binding (ZENTVQProbeUnfoldSingleton), its 3-D intersection
// record and the in-memory trace. The class factory makes one per map; it
// holds nothing of its own.

#include "ZENTVQArmMapServices.h"

class ZENTVQArmMapServicesImpl : public ZENTVQArmMapServices {
public:
    void initialise() override;
    void load(const ZENTString& name) override;
    void resetSearch() override;
    void flushArmQueue() override;
    std::uint32_t getNumberOfCoordinatesInQueue() override;
    bool getNextCoordinate(std::int32_t* uIndices, std::int32_t* vIndices, double* distances, double* angles,
        ProbeUnfoldIntersectionRecord* records, std::int32_t capacity, std::uint32_t* timeStamp, bool* isNear,
        double* travelled) override;
    void resetConnectionToCom() override;
    void prepareForNewScan() override;
    bool setNewArmPosition(std::int32_t index) override;
    bool setNewProbePosition(std::int32_t index) override;
    bool setNewPartPosition(std::int32_t index) override;
    std::uint32_t getNumberOfCoordinatesTaken() override;
    void setIntersection(double distance, double angle) override;
    void setIntersectionInvalid() override;
    void appendToTrace(const ZENTString& line) override;
    void saveTrace(const ZENTString& fileName) override;
};
