#include "QuadMeshFileError.h"

namespace ZENT::Geometry {

QuadMeshFileError::QuadMeshFileError(const char* text)
    : std::ios_base::failure(text)
    , text(text)
{
}

QuadMeshFileError::~QuadMeshFileError() = default;

const char* QuadMeshFileError::what() const noexcept
{
    return text;
}

} // namespace ZENT::Geometry
