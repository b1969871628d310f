/*
 * Assigning one Utility to another copies nothing and returns the target.
 */
#include "TwoDimensionalUtility.h"

namespace ZENT::Geometry::TwoDimensional {

Utility& Utility::operator=(const Utility&)
{
    return *this;
}

} // namespace ZENT::Geometry::TwoDimensional
