/*
 * Hands out the stored text of the error without copying it.
 */
#include "GeometryError.h"

namespace ZENT::Geometry {

GeometryError::~GeometryError() = default;

const char* GeometryError::what() const noexcept
{
    return text;
}

} // namespace ZENT::Geometry
