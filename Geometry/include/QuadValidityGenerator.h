#pragma once

#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

// Chooses which quads of a plate exist (RectMesh::setAsPlane with a size in
// quads). Callers derive from it; the base accepts no quad. Called on the
// thread that builds the plate, once per quad, v outer and u inner.
class ZENT_GEOMETRY_API QuadValidityGenerator {
public:
    QuadValidityGenerator();
    QuadValidityGenerator(const QuadValidityGenerator&);
    QuadValidityGenerator& operator=(const QuadValidityGenerator&);
    virtual ~QuadValidityGenerator();

    virtual bool getValidity(const TwoDimensional::Point<int>& quad);
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
