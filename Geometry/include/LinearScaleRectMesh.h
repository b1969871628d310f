#pragma once

#include "TransformedRectMesh.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

// A mesh whose points are the stored points scaled about the origin.
class ZENT_GEOMETRY_API LinearScaleRectMesh : public TransformedRectMesh {
public:
    LinearScaleRectMesh();
    LinearScaleRectMesh(const LinearScaleRectMesh& o);
    ~LinearScaleRectMesh() override;
    LinearScaleRectMesh& operator=(const LinearScaleRectMesh& o);

    void setScale(const double& newScale);
    Point getPoint(const GridIndex& ij) const override;

private:
    double scale = 1.0;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
