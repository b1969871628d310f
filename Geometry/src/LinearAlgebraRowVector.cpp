/*
 * Builds the row-times-column product and scaling on the storage inherited from Vector; scaling
 * works on a copy, and the scalar-first form forwards to the member operator.
 */
#include "LinearAlgebraRowVector.h"

namespace ZENT::LinearAlgebra {

RowVector::RowVector(std::uint32_t n)
    : Vector(n)
{
}

RowVector::RowVector(const RowVector& other) = default;

RowVector::RowVector(const Vector& v)
    : Vector(v)
{
}

RowVector& RowVector::operator=(const RowVector& other)
{
    Vector::operator=(other);
    return *this;
}

double RowVector::operator*(const Vector& v) const
{
    // Both operands must match in length, since the loop below indexes both arrays by this one's
    // count.
    if (getNumberOfValues() != v.getNumberOfValues()) {
        throw new RowVectorInvalidDimensionsException;
    }
    const double* a = begin();
    const double* b = v.begin();
    double sum = 0.0;
    for (std::uint32_t i = 0; i < getNumberOfValues(); ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

RowVector RowVector::operator*(const double& s) const
{
    RowVector result(*this);
    for (double& x : result) {
        x *= s;
    }
    return result;
}

RowVector operator*(double s, const RowVector& v)
{
    return v * s;
}

} // namespace ZENT::LinearAlgebra
