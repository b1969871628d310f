#include "QuadIntersectionData.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

std::atomic<bool> QuadIntersectionData::isEnableFlipAngle { false };

double QuadIntersectionData::getAngleError() const
{
    return 6.283185307179586 / 2.0 - angleToObjectNormal;
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
