#include "QuadIndicesEllipseIntersectionInfo.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

QuadIndicesEllipseIntersectionInfo::QuadIndicesEllipseIntersectionInfo(const TwoDimensional::Point<int>& centre,
    const TwoDimensional::Vector<int>& axisA1, const TwoDimensional::Vector<int>& axisB1,
    const TwoDimensional::Vector<int>& axisA2, const TwoDimensional::Vector<int>& axisB2, int unity)
    : centre(centre)
    , axisA1(axisA1)
    , axisB1(axisB1)
    , axisA2(axisA2)
    , axisB2(axisB2)
    , unity(unity)
{
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
