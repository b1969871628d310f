#include "QuadIntersectionData.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

namespace {
const double pi = 3.141592653589793;
}

std::atomic<bool> QuadIntersectionData::isEnableFlipAngle { false };

QuadIntersectionData::QuadIntersectionData(
    double distanceToObject, double angleToObjectNormal, double distanceSqrToQuadCentre)
    : distanceToObject(distanceToObject)
    , angleToObjectNormal(
          isEnableFlipAngle.load(std::memory_order_relaxed) ? pi - angleToObjectNormal : angleToObjectNormal)
    , distanceSqrToQuadCentre(distanceSqrToQuadCentre)
{
}

QuadIntersectionData::~QuadIntersectionData() = default;

double QuadIntersectionData::getAngleError() const
{
    return 6.283185307179586 / 2.0 - angleToObjectNormal;
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
