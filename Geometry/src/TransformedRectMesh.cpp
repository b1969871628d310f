/*
 * Implements the copy operations of a mesh layer and of a derived mesh that scales points as they
 * are read. The scale is applied in getPoint, so the stored grid stays unscaled and a new scale
 * replaces the former one instead of compounding.
 */
#include "TransformedRectMesh.h"
#include "LinearScaleRectMesh.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

TransformedRectMesh::TransformedRectMesh() = default;

TransformedRectMesh::TransformedRectMesh(const TransformedRectMesh& o) = default;

TransformedRectMesh::~TransformedRectMesh() = default;

TransformedRectMesh& TransformedRectMesh::operator=(const TransformedRectMesh& o)
{
    RectMesh::operator=(o);
    return *this;
}

LinearScaleRectMesh::LinearScaleRectMesh() = default;

LinearScaleRectMesh::LinearScaleRectMesh(const LinearScaleRectMesh& o) = default;

LinearScaleRectMesh::~LinearScaleRectMesh() = default;

LinearScaleRectMesh& LinearScaleRectMesh::operator=(const LinearScaleRectMesh& o)
{
    TransformedRectMesh::operator=(o);
    scale = o.scale;
    return *this;
}

void LinearScaleRectMesh::setScale(const double& newScale)
{
    scale = newScale;
}

Point LinearScaleRectMesh::getPoint(const GridIndex& ij) const
{
    const Point o;
    // The qualified call fetches the unscaled point, where a virtual one would come back to this
    // method. Scale 0 collapses the mesh onto o.
    return o + scale * (RectMesh::getPoint(ij) - o);
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
