#pragma once

#include "ZENTGeometryExport.h"

#include <atomic>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

// The measures of one probe-ray hit on a quad. Plain value.
class ZENT_GEOMETRY_API QuadIntersectionData {
public:
    QuadIntersectionData() = default;
    // Stores the angle as pi minus angleToObjectNormal while isEnableFlipAngle
    // is set at construction time; the other two as given. Inline: the maps
    // make one for every A-scan of a record.
    QuadIntersectionData(double distanceToObject, double angleToObjectNormal, double distanceSqrToQuadCentre)
        : distanceToObject(distanceToObject)
        , angleToObjectNormal(isEnableFlipAngle.load(std::memory_order_relaxed)
                  ? 3.141592653589793 - angleToObjectNormal
                  : angleToObjectNormal)
        , distanceSqrToQuadCentre(distanceSqrToQuadCentre)
    {
    }
    QuadIntersectionData(const QuadIntersectionData& o) = default;
    QuadIntersectionData& operator=(const QuadIntersectionData& o) = default;
    virtual ~QuadIntersectionData() = default;

    // Probe to hit point; negative when the hit lies behind the probe.
    const double& getDistanceToObject() const { return distanceToObject; }
    // Radians, 0 to pi, between the beam and the oriented quad normal (about
    // pi for a head-on hit on the front).
    const double& getAngleToObjectNormal() const { return angleToObjectNormal; }
    const double& getDistanceSqrToQuadCentre() const { return distanceSqrToQuadCentre; }
    // pi - angleToObjectNormal: 0 head-on from the front, above pi/2 from behind.
    double getAngleError() const;

    // Process-wide; set from the configuration before any search.
    static std::atomic<bool> isEnableFlipAngle;

private:
    double distanceToObject = 0.0;
    double angleToObjectNormal = 0.0;
    double distanceSqrToQuadCentre = 0.0;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
