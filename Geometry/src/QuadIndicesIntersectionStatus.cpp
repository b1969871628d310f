#include "QuadIndicesIntersectionStatus.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

namespace {
const double halfPi = 6.283185307179586 / 4.0;
}

std::atomic<QuadIndicesIntersectionStatus::IntersectionQualityMode>
    QuadIndicesIntersectionStatus::intersectionQualityMode { QualityAngleAndDistance };

QuadIndicesIntersectionStatus::QuadIndicesIntersectionStatus() = default;

void QuadIndicesIntersectionStatus::setQuadIntersectionData(const QuadIntersectionData& data)
{
    intersectionData = data;
}

void QuadIndicesIntersectionStatus::setIntersectionQualityMode(IntersectionQualityMode mode)
{
    intersectionQualityMode.store(mode);
}

QuadIndicesIntersectionStatus::IntersectionQualityMode QuadIndicesIntersectionStatus::getIntersectionQualityMode()
{
    return intersectionQualityMode.load();
}

bool QuadIndicesIntersectionStatus::getIsBetterIntersection(const QuadIndicesIntersectionStatus& other) const
{
    if (!other.isValid)
        return false;
    if (!isValid)
        return true;
    const QuadIntersectionData& mine = intersectionData;
    const QuadIntersectionData& theirs = other.intersectionData;
    switch (intersectionQualityMode.load(std::memory_order_relaxed)) {
    case QualityAngleAndDistance:
        // A nearer candidate wins even with a worse angle.
        return (theirs.getAngleError() < halfPi && mine.getAngleError() > halfPi)
            || theirs.getDistanceToObject() < mine.getDistanceToObject();
    case QualityDistance:
        return theirs.getDistanceToObject() < mine.getDistanceToObject();
    case QualityAngle:
        return theirs.getAngleError() < mine.getAngleError();
    default:
        return false;
    }
}

bool QuadIndicesIntersectionStatus::getIsGoodIntersection() const
{
    if (!isValid)
        return false;
    if (intersectionQualityMode.load(std::memory_order_relaxed) == QualityAngleAndDistance)
        return intersectionData.getAngleError() < halfPi;
    return true;
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
