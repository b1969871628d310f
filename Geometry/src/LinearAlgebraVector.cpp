#include "LinearAlgebraVector.h"

#include "LinearAlgebraRowVector.h"
#include "LinearAlgebraUtility.h"

#include <algorithm>
#include <cmath>

namespace ZENT::LinearAlgebra {

std::atomic<bool> Vector::doUseSSE2 { false };
std::atomic<bool> Vector::isSSE2Checked { false };

void Vector::checkSSE2()
{
    if (!isSSE2Checked.load(std::memory_order_relaxed)) {
        doUseSSE2.store(Utility::isSSE2Present(), std::memory_order_relaxed);
        isSSE2Checked.store(true, std::memory_order_relaxed);
    }
}

Vector::Vector(std::uint32_t n)
    : values(new double[n]())
    , numberOfValues(n)
{
    checkSSE2();
}

Vector::Vector(const Vector& other)
    : values(new double[other.numberOfValues])
    , numberOfValues(other.numberOfValues)
{
    std::copy(other.begin(), other.end(), values);
}

Vector::~Vector()
{
    delete[] values;
}

void Vector::assign(const Vector& other)
{
    if (this == &other) {
        return;
    }
    if (numberOfValues != other.numberOfValues) {
        double* fresh = new double[other.numberOfValues];
        delete[] values;
        values = fresh;
        numberOfValues = other.numberOfValues;
    }
    std::copy(other.begin(), other.end(), values);
}

Vector& Vector::operator=(const Vector& other)
{
    assign(other);
    return *this;
}

void Vector::set(const Vector* other)
{
    assign(*other);
}

double Vector::get(std::uint32_t i) const
{
    return i < numberOfValues ? values[i] : 0.0;
}

void Vector::set(std::uint32_t i, double x)
{
    if (i < numberOfValues) {
        values[i] = x;
    }
}

void Vector::acc(std::uint32_t i, double x)
{
    set(i, get(i) + x);
}

void Vector::zero()
{
    std::fill(begin(), end(), 0.0);
}

void Vector::allOnes()
{
    std::fill(begin(), end(), 1.0);
}

double Vector::normL2Sqr() const
{
    double sum = 0.0;
    for (std::uint32_t i = 0; i < numberOfValues; ++i) {
        sum += values[i] * values[i];
    }
    return sum;
}

double Vector::normL2() const
{
    return std::sqrt(normL2Sqr());
}

Vector Vector::operator+(const Vector& other) const
{
    if (numberOfValues != other.numberOfValues) {
        throw new VectorInvalidDimensionsException;
    }
    Vector result(numberOfValues);
    for (std::uint32_t i = 0; i < numberOfValues; ++i) {
        result.values[i] = values[i] + other.values[i];
    }
    return result;
}

Vector Vector::operator-(const Vector& other) const
{
    if (numberOfValues != other.numberOfValues) {
        throw new VectorInvalidDimensionsException;
    }
    Vector result(numberOfValues);
    for (std::uint32_t i = 0; i < numberOfValues; ++i) {
        result.values[i] = values[i] - other.values[i];
    }
    return result;
}

Vector Vector::operator*(double s) const
{
    Vector result(*this);
    for (double& x : result) {
        x *= s;
    }
    return result;
}

Vector Vector::operator/(double s) const
{
    Vector result(*this);
    for (double& x : result) {
        x /= s;
    }
    return result;
}

Vector Vector::operator-() const
{
    Vector result(*this);
    for (double& x : result) {
        x = -x;
    }
    return result;
}

Vector& Vector::operator+=(const Vector& other)
{
    const std::uint32_t n = std::min(numberOfValues, other.numberOfValues);
    for (std::uint32_t i = 0; i < n; ++i) {
        values[i] += other.values[i];
    }
    return *this;
}

Vector& Vector::operator-=(const Vector& other)
{
    const std::uint32_t n = std::min(numberOfValues, other.numberOfValues);
    for (std::uint32_t i = 0; i < n; ++i) {
        values[i] -= other.values[i];
    }
    return *this;
}

RowVector Vector::transpose() const
{
    return RowVector(*this);
}

Vector operator*(double s, const Vector& v)
{
    return v * s;
}

} // namespace ZENT::LinearAlgebra
