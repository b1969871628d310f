#include "PointCloud.h"

#include "GeometryError.h"

namespace ZENT::Geometry::ThreeDimensional::PointCloud {

Cloud::Cloud() = default;

Cloud::Cloud(const Cloud& o) = default;

Cloud::~Cloud() = default;

void Cloud::addPoint(const Point& p)
{
    points.push_back(p);
}

const Point& Cloud::getPoint(std::uint32_t i) const
{
    if (points.empty())
        throw GeometryError("Empty point cloud.");
    return points[i % points.size()];
}

std::uint32_t Cloud::getNumberOfPoints() const
{
    return static_cast<std::uint32_t>(points.size());
}

const Cloud& Cloud::operator=(const Cloud& o)
{
    if (this != &o)
        points = o.points;
    return *this;
}

} // namespace ZENT::Geometry::ThreeDimensional::PointCloud
