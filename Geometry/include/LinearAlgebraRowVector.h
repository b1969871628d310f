#pragma once

#include "LinearAlgebraVector.h"

namespace ZENT::LinearAlgebra {

// Row vector: the transpose of a Vector. It holds the same data; what sets it
// apart is the products it takes part in (row times column is the dot
// product). Made by Vector::transpose or with a count.
class ZENT_GEOMETRY_API RowVector : public Vector {
public:
    class ZENT_GEOMETRY_API RowVectorInvalidDimensionsException { };

    explicit RowVector(std::uint32_t numberOfValues);
    RowVector(const RowVector& other);

    RowVector& operator=(const RowVector& other);

    // Dot product, summed in ascending position order; the counts must be
    // equal, else a heap-allocated RowVectorInvalidDimensionsException.
    double operator*(const Vector& v) const;
    RowVector operator*(const double& s) const;

protected:
    explicit RowVector(const Vector& v);

    friend class Vector;
};

ZENT_GEOMETRY_API RowVector operator*(double s, const RowVector& v);

} // namespace ZENT::LinearAlgebra
