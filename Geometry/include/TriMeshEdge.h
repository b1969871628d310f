#pragma once

// A directed side of one triangle of a mesh: side edgeIndex of triangle runs
// from the triangle's vertex edgeIndex + 1 to its vertex edgeIndex + 2 (mod 3).
// Steps to the next side of the same triangle (rot), to the twin side in the
// neighbour (sym) or around the origin (onext, oprev). An edge whose triangle
// is null is "no edge" (stepping past the boundary gives one); only its
// triangle may be asked for. Light value; borrows the triangle.

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

class Triangle;
class Mesh;

class ZENT_GEOMETRY_API Edge {
public:
    Edge() = default;
    Edge(const Edge&) = default;
    Edge& operator=(const Edge&) = default;
    virtual ~Edge();

    Triangle* getTriangle() const { return triangle; }
    void set(const Edge& o) { *this = o; }
    bool operator==(const Edge& o) const { return triangle == o.triangle && edgeIndex == o.edgeIndex; }
    bool operator!=(const Edge& o) const { return !(*this == o); }

    std::uint32_t org() const;
    std::uint32_t dest() const;
    // The next side of the same triangle; it starts where this one ends.
    Edge rot() const;
    // The same side seen from the neighbour; (null, invalid) on the boundary.
    Edge sym() const;
    // No neighbour across this side.
    bool isBoundary() const;
    // The next edge leaving the origin counter-clockwise: sym(rot(rot(e))).
    Edge onext() const;
    // The next edge leaving the origin clockwise: rot(sym(e)).
    Edge oprev() const;

    Point vphiorg3() const;
    Point vphidest3() const;
    // Destination minus origin.
    Vector vphi3() const;
    TwoDimensional::Point<double> vphiorg2() const;
    TwoDimensional::Point<double> vphidest2() const;
    TwoDimensional::Vector<double> vphi2() const;
    // Unit normal of the triangle: vphi3(e) x vphi3(rot(e)), normalised.
    Vector N() const;
    // N x vphi3: in the triangle's plane, perpendicular to the edge, pointing
    // into the triangle, as long as the edge.
    Vector perp3() const;

private:
    friend class Triangle;
    friend class Mesh;
    friend struct MeshInspector;

    Edge(Triangle* triangle, std::uint32_t edgeIndex);
    std::uint32_t getTriangleEdgeIndex() const { return edgeIndex; }
    // Disconnects the two triangles across this side (it must have one).
    void makeBoundary() const;

    Triangle* triangle = nullptr;
    std::uint32_t edgeIndex = 0xFFFFFFFFu;
};

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
