#pragma once

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

class RectMesh;

// A directed unit edge of a mesh's grid, for walking along the valid
// region. The mesh is borrowed. Orientations count counter-clockwise in the
// (u, v) plane, so adding 1 (mod 4) turns the edge left by a quarter turn.
class ZENT_GEOMETRY_API Edge {
public:
    enum Orientation { PositiveU = 0, PositiveV = 1, NegativeU = 2, NegativeV = 3 };

    Edge() = default;
    Edge(RectMesh* mesh, TwoDimensional::Point<int> origin, Orientation orientation);
    Edge(const Edge& o) = default;
    const Edge& operator=(const Edge& o);
    virtual ~Edge();
    void set(const Edge& o);

    TwoDimensional::Point<int> org() const { return origin; }
    TwoDimensional::Point<int> dest() const;
    // The next edge around the quad on the left.
    Edge rot() const;
    // The same edge reversed.
    Edge sym() const;
    // Turned left (right) about the origin.
    Edge onext() const;
    Edge oprev() const;
    Point vphiorg3() const;
    Point vphidest3() const;
    Vector vphi3() const;
    bool isValid() const;
    // The quad on the edge's left is valid.
    bool isQuadValid() const;
    // The quad on the left is valid and the one on the right is not.
    bool isBoundary() const;
    bool operator==(const Edge& o) const;
    bool operator!=(const Edge& o) const;

private:
    Edge turned(TwoDimensional::Point<int> from, int quarterTurns) const;

    RectMesh* mesh = nullptr;
    TwoDimensional::Point<int> origin;
    Orientation orientation = PositiveU;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
