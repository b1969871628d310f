#pragma once

#include "LinearAlgebraVector.h"

namespace ZENT::Geometry::ThreeDimensional {

// A real function of a vector of doubles with its gradient: what the
// gradient descents of the shape fits minimise. Internal to the library.
class RealValuedVectorFunction {
public:
    virtual ~RealValuedVectorFunction() = default;
    virtual double getValue(const LinearAlgebra::Vector& x) const = 0;
    virtual LinearAlgebra::Vector getGradient(const LinearAlgebra::Vector& x) const = 0;
};

} // namespace ZENT::Geometry::ThreeDimensional
