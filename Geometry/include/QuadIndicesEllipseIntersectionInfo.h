#pragma once

#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

// A beam footprint ellipse in index units (unity units per quad): a centre
// and four half-axes. Opposite half-axes are kept apart because the
// footprint on a tilted surface is not symmetric about its centre.
class ZENT_GEOMETRY_API QuadIndicesEllipseIntersectionInfo {
public:
    // unity is 0 here; only infos built with the full constructor or filled
    // by a cone intersection carry a meaningful unity.
    QuadIndicesEllipseIntersectionInfo() = default;
    QuadIndicesEllipseIntersectionInfo(const TwoDimensional::Point<int>& centre,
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
    // Inline, as the constructor: the maps make and copy one for every
    // A-scan of a record.
    QuadIndicesEllipseIntersectionInfo(const QuadIndicesEllipseIntersectionInfo& o) = default;
    QuadIndicesEllipseIntersectionInfo& operator=(const QuadIndicesEllipseIntersectionInfo& o) = default;
    ~QuadIndicesEllipseIntersectionInfo() = default;

    const TwoDimensional::Point<int>& getCentre() const { return centre; }
    const TwoDimensional::Vector<int>& getAxisA1() const { return axisA1; }
    const TwoDimensional::Vector<int>& getAxisB1() const { return axisB1; }
    const TwoDimensional::Vector<int>& getAxisA2() const { return axisA2; }
    const TwoDimensional::Vector<int>& getAxisB2() const { return axisB2; }
    int getUnity() const { return unity; }

private:
    TwoDimensional::Point<int> centre;
    TwoDimensional::Vector<int> axisA1;
    TwoDimensional::Vector<int> axisB1;
    TwoDimensional::Vector<int> axisA2;
    TwoDimensional::Vector<int> axisB2;
    int unity = 0;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
