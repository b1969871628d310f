#include "QuadFileHeader.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

QuadFileHeader::QuadFileHeader()
    : text {}
{
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
