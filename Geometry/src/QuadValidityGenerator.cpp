#include "QuadValidityGenerator.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

QuadValidityGenerator::QuadValidityGenerator() = default;

QuadValidityGenerator::QuadValidityGenerator(const QuadValidityGenerator&) = default;

QuadValidityGenerator& QuadValidityGenerator::operator=(const QuadValidityGenerator&) = default;

QuadValidityGenerator::~QuadValidityGenerator() = default;

bool QuadValidityGenerator::getValidity(const TwoDimensional::Point<int>&)
{
    return false;
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
