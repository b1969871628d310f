#include "QuadSearchFailure.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

QuadSearchFailure::~QuadSearchFailure() = default;

const char* QuadSearchFailure::what() const noexcept
{
    return "QuadSearchFailure";
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
