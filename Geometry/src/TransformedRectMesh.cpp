#include "TransformedRectMesh.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

TransformedRectMesh::TransformedRectMesh() = default;

TransformedRectMesh::TransformedRectMesh(const TransformedRectMesh& o) = default;

TransformedRectMesh::~TransformedRectMesh() = default;

TransformedRectMesh& TransformedRectMesh::operator=(const TransformedRectMesh& o)
{
    RectMesh::operator=(o);
    return *this;
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
