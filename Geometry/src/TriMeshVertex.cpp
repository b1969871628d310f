/*
 * Constructs a mesh vertex from the 3D point it represents.
 */
#include "TriMeshVertex.h"

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

Vertex::Vertex(const Point& p)
    : point3D(p)
{
}

Vertex::~Vertex() = default;

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
