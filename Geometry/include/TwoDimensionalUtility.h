#pragma once

#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::TwoDimensional {

// An empty class kept for the library's interface; its only operation is
// its copy assignment.
class ZENT_GEOMETRY_API Utility {
public:
    Utility& operator=(const Utility& o);
};

} // namespace ZENT::Geometry::TwoDimensional
