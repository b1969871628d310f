/*
 * Moves over a triangle mesh, where an edge is one side of one triangle, directed from org to
 * dest. rot stays inside the triangle, sym crosses to the neighbour, and onext and oprev combine
 * them to turn around org. Leaving the mesh gives an edge without a triangle; the moves pass it
 * on, but org, dest and the geometry read through the pointer, so test getTriangle first.
 */
#include "TriMeshEdge.h"

#include "TriMeshMesh.h"
#include "TriMeshTriangle.h"

#include <cmath>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

Edge::Edge(Triangle* triangle, std::uint32_t edgeIndex)
    : triangle(triangle)
    , edgeIndex(edgeIndex)
{
}

Edge::~Edge() = default;

std::uint32_t Edge::org() const
{
    // Side i lies opposite corner i, so side 0 runs from corner 1 to corner 2.
    return triangle->vertexIndices[(edgeIndex + 1) % 3];
}

std::uint32_t Edge::dest() const
{
    return triangle->vertexIndices[(edgeIndex + 2) % 3];
}

Edge Edge::rot() const
{
    if (triangle == nullptr)
        return Edge();
    return Edge(triangle, (edgeIndex + 1) % 3);
}

Edge Edge::sym() const
{
    if (triangle == nullptr)
        return Edge();
    const std::uint32_t i = edgeIndex % 3;
    if (triangle->adjacentTriangles[i] == nullptr)
        return Edge();
    return Edge(triangle->adjacentTriangles[i], triangle->adjacentEdgeIndices[i]);
}

bool Edge::isBoundary() const
{
    return triangle == nullptr || triangle->adjacentTriangles[edgeIndex % 3] == nullptr;
}

Edge Edge::onext() const
{
    // Two rots give the side that ends at org; its sym, in the neighbour, leaves org again.
    return rot().rot().sym();
}

Edge Edge::oprev() const
{
    return sym().rot();
}

Point Edge::vphiorg3() const
{
    return triangle->mesh->getVertex(org()).getPoint3D();
}

Point Edge::vphidest3() const
{
    return triangle->mesh->getVertex(dest()).getPoint3D();
}

Vector Edge::vphi3() const
{
    return vphidest3() - vphiorg3();
}

TwoDimensional::Point<double> Edge::vphiorg2() const
{
    return triangle->mesh->getVertex(org()).getPoint2D();
}

TwoDimensional::Point<double> Edge::vphidest2() const
{
    return triangle->mesh->getVertex(dest()).getPoint2D();
}

TwoDimensional::Vector<double> Edge::vphi2() const
{
    return vphidest2() - vphiorg2();
}

Vector Edge::N() const
{
    const Vector n = vphi3().cross(rot().vphi3());
    return n / std::sqrt(n.lSqr());
}

Vector Edge::perp3() const
{
    // Lies in the triangle's plane, points inwards and is as long as the side: N (0,0,1) and side
    // (1,0,0) give (0,1,0).
    return N().cross(vphi3());
}

void Edge::makeBoundary() const
{
    const std::uint32_t i = edgeIndex % 3;
    Triangle* other = triangle->adjacentTriangles[i];
    const std::uint32_t j = triangle->adjacentEdgeIndices[i];
    triangle->makeBoundary(i);
    if (other != nullptr && other->adjacentTriangles[j % 3] == triangle)
        other->makeBoundary(j);
}

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
