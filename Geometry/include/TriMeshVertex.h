#pragma once

// A vertex of a triangle mesh: its place on the surface, its place in the
// flattened (u, v) copy of the surface, and its normal. Plain value.

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

class ZENT_GEOMETRY_API Vertex {
public:
    Vertex() = default;
    explicit Vertex(const Point& p);
    Vertex(const Vertex&) = default;
    Vertex& operator=(const Vertex&) = default;
    virtual ~Vertex();

    const Point& getPoint3D() const { return point3D; }
    void setPoint3D(const Point& p) { point3D = p; }
    const TwoDimensional::Point<double>& getPoint2D() const { return point2D; }
    void setPoint2D(const TwoDimensional::Point<double>& p) { point2D = p; }
    const Vector& getNormal3D() const { return normal3D; }
    void setNormal3D(const Vector& n) { normal3D = n; }

protected:
    Point* getpPoint3D() { return &point3D; }

private:
    Point point3D;
    TwoDimensional::Point<double> point2D;
    Vector normal3D;
};

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
