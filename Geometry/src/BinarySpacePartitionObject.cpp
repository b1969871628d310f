/*
 * Defines the destructor of the base class that stored points share.
 */
#include "BinarySpacePartitionObject.h"

namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition {

Object::~Object() = default;

} // namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition
