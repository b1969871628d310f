#pragma once

#include "ThreeDimensionalPoint.h"
#include "ZENTGeometryExport.h"

#include <cstdint>
#include <vector>

namespace ZENT::Geometry::ThreeDimensional::PointCloud {

// An unordered, growing list of 3D points (the input of triangulation). The
// cloud owns copies of its points. One thread at a time.
class ZENT_GEOMETRY_API Cloud {
public:
    Cloud();
    Cloud(const Cloud& o);
    virtual ~Cloud();

    void addPoint(const Point& p);
    // Point i modulo the count (index 3 of three points is point 0). An empty
    // cloud has no point to return: throws GeometryError("Empty point cloud.").
    const Point& getPoint(std::uint32_t i) const;
    std::uint32_t getNumberOfPoints() const;
    const Cloud& operator=(const Cloud& o);

private:
    std::vector<Point> points;
};

} // namespace ZENT::Geometry::ThreeDimensional::PointCloud
