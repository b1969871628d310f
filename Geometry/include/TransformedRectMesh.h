#pragma once

#include "RectMesh.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

// Base of meshes that compute each point from the stored grid: a derived
// class implements getPoint, usually from RectMesh::getPoint (the stored
// point). Every operation that reads the grid then sees the computed points.
class ZENT_GEOMETRY_API TransformedRectMesh : public RectMesh {
public:
    TransformedRectMesh();
    TransformedRectMesh(const TransformedRectMesh& o);
    ~TransformedRectMesh() override;
    TransformedRectMesh& operator=(const TransformedRectMesh& o);

    Point getPoint(const GridIndex& ij) const override = 0;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
