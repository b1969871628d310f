#pragma once

// A triangle of a mesh: three vertex indices, counter-clockwise seen from the
// side its normal points to, and the neighbour across each side (side i lies
// opposite vertex i). Triangles are made by their mesh and belong to it.
// Side and corner indices outside 0..2 are taken modulo 3.

#include "TriMeshEdge.h"
#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

class Mesh;

class ZENT_GEOMETRY_API Triangle {
public:
    static constexpr std::uint32_t invalidEdgeIndex = 0xFFFFFFFFu;

    // Copies the three arrays; the copy belongs to no mesh.
    Triangle(const Triangle& o);
    Triangle& operator=(const Triangle& o);
    virtual ~Triangle();

    Mesh* getMesh() const { return mesh; }
    void getVertexIndices(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const;
    std::uint32_t getAdjacentVertexIndex(std::uint32_t i) const { return vertexIndices[i % 3]; }
    void setAdjacentVertexIndex(std::uint32_t i, std::uint32_t v) { vertexIndices[i % 3] = v; }
    Triangle* getAdjacentTriangle(std::uint32_t i) const { return adjacentTriangles[i % 3]; }
    std::uint32_t getAdjacentTriangleEdgeIndex(std::uint32_t i) const { return adjacentEdgeIndices[i % 3]; }
    Edge getEdge(std::uint32_t i) const;

    // Writes the triangle's indices and links to standard output.
    void print() const;

private:
    friend class Mesh;
    friend class Edge;
    friend struct MeshInspector;

    Triangle(Mesh* mesh, const std::uint32_t (&vertices)[3], Triangle* const (&neighbours)[3],
        const std::uint32_t (&neighbourSides)[3]);

    // Links side i with side j of t2. Fails, changing nothing, when either side
    // already has another neighbour; re-linking the same pair succeeds.
    bool connect(std::uint32_t i, Triangle* t2, std::uint32_t j);
    // Side i gets no neighbour; the neighbour's side is not touched.
    void makeBoundary(std::uint32_t i);
    // The side whose origin is v; false when v is not a vertex here.
    bool getEdgeFromVertexIndex(std::uint32_t v, Edge& edge) const;
    // k := the side running b -> a (the reverse of a -> b), or -1. Always true.
    bool getDoesContainEdgeCompliment(std::uint32_t a, std::uint32_t b, int& k) const;
    TwoDimensional::BoundingBoxAA<double> getAABB2D() const;

    std::uint32_t vertexIndices[3] = { 0, 0, 0 };
    Triangle* adjacentTriangles[3] = { nullptr, nullptr, nullptr };
    std::uint32_t adjacentEdgeIndices[3] = { invalidEdgeIndex, invalidEdgeIndex, invalidEdgeIndex };
    Mesh* mesh = nullptr;
};

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
