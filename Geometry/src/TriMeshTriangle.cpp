/*
 * Holds one mesh triangle as three vertex indices plus, for each side, the neighbouring triangle
 * and the number of the side on which that neighbour meets it. Side i runs from vertex i + 1 to
 * vertex i + 2, modulo 3, so it lies opposite vertex i. connect writes a link into both triangles
 * at once, while makeBoundary clears one half. Positions are read through the mesh pointer, which
 * getAABB2D needs and the linking methods do not.
 */
#include "TriMeshTriangle.h"

#include "TriMeshMesh.h"

#include <cinttypes>
#include <cstdio>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

Triangle::Triangle(Mesh* mesh, const std::uint32_t (&vertices)[3], Triangle* const (&neighbours)[3],
    const std::uint32_t (&neighbourSides)[3])
    : mesh(mesh)
{
    for (int i = 0; i < 3; ++i) {
        vertexIndices[i] = vertices[i];
        adjacentTriangles[i] = neighbours[i];
        adjacentEdgeIndices[i] = neighbourSides[i];
    }
}

Triangle::Triangle(const Triangle& o)
{
    *this = o;
}

Triangle& Triangle::operator=(const Triangle& o)
{
    // The owning mesh is not part of what is copied.
    for (int i = 0; i < 3; ++i) {
        vertexIndices[i] = o.vertexIndices[i];
        adjacentTriangles[i] = o.adjacentTriangles[i];
        adjacentEdgeIndices[i] = o.adjacentEdgeIndices[i];
    }
    return *this;
}

Triangle::~Triangle() = default;

void Triangle::getVertexIndices(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const
{
    a = vertexIndices[0];
    b = vertexIndices[1];
    c = vertexIndices[2];
}

Edge Triangle::getEdge(std::uint32_t i) const
{
    // Edge is built from a non-const pointer, hence the cast. The side number wraps, so 4 names
    // side 1.
    return Edge(const_cast<Triangle*>(this), i % 3);
}

bool Triangle::connect(std::uint32_t i, Triangle* t2, std::uint32_t j)
{
    i %= 3;
    j %= 3;
    if (t2 == nullptr)
        return false;
    // A side already linked to a different triangle is refused. Both checks come before the first
    // write, so a failed call changes neither triangle, and linking the same pair again passes.
    if (adjacentTriangles[i] != nullptr && adjacentTriangles[i] != t2)
        return false;
    if (t2->adjacentTriangles[j] != nullptr && t2->adjacentTriangles[j] != this)
        return false;
    adjacentTriangles[i] = t2;
    adjacentEdgeIndices[i] = j;
    t2->adjacentTriangles[j] = this;
    t2->adjacentEdgeIndices[j] = i;
    return true;
}

void Triangle::makeBoundary(std::uint32_t i)
{
    // The former neighbour still points here until its own side is cleared as well.
    adjacentTriangles[i % 3] = nullptr;
    adjacentEdgeIndices[i % 3] = invalidEdgeIndex;
}

bool Triangle::getEdgeFromVertexIndex(std::uint32_t v, Edge& edge) const
{
    // Side i starts at vertex i + 1.
    for (std::uint32_t k = 0; k < 3; ++k)
        if (vertexIndices[k] == v) {
            // For k = 0 this gives side 2, which starts at vertex (2 + 1) % 3 = 0. When v is not
            // found, edge is left untouched.
            edge = Edge(const_cast<Triangle*>(this), (k + 2) % 3);
            return true;
        }
    return false;
}

bool Triangle::getDoesContainEdgeCompliment(std::uint32_t a, std::uint32_t b, int& k) const
{
    // k becomes the side that runs from b to a, or stays -1. With vertices 4, 5, 6, the pair a =
    // 6, b = 5 gives k = 0.
    k = -1;
    for (int i = 0; i < 3; ++i)
        if (vertexIndices[(i + 1) % 3] == b && vertexIndices[(i + 2) % 3] == a) {
            k = i;
            break;
        }
    return true;
}

TwoDimensional::BoundingBoxAA<double> Triangle::getAABB2D() const
{
    TwoDimensional::BoundingBoxAA<double> box = mesh->getVertex(vertexIndices[0]).getPoint2D().getBoundingBox();
    box.expand(mesh->getVertex(vertexIndices[1]).getPoint2D().getBoundingBox());
    box.expand(mesh->getVertex(vertexIndices[2]).getPoint2D().getBoundingBox());
    return box;
}

void Triangle::print() const
{
    // Addresses as 16 upper-case hex digits after a single "0x".
    const auto address = [](const void* p) { return static_cast<std::uintptr_t>(reinterpret_cast<std::uintptr_t>(p)); };
    const char* dashes = "------------------------------------------------------------------------";
    std::printf("%s\n", dashes);
    std::printf("Triangle: 0x%016" PRIXPTR ".\n", address(this));
    std::printf("Vertex indices: %d, %d, %d.\n", static_cast<int>(vertexIndices[0]), static_cast<int>(vertexIndices[1]),
        static_cast<int>(vertexIndices[2]));
    std::printf("Edge triangle pointers: 0x%016" PRIXPTR ", 0x%016" PRIXPTR ", 0x%016" PRIXPTR ".\n",
        address(adjacentTriangles[0]), address(adjacentTriangles[1]), address(adjacentTriangles[2]));
    std::printf("Edge triangle edge indices: %d, %d, %d.\n", static_cast<int>(adjacentEdgeIndices[0]),
        static_cast<int>(adjacentEdgeIndices[1]), static_cast<int>(adjacentEdgeIndices[2]));
    std::printf("%s\n", dashes);
}

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
