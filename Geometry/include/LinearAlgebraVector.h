#pragma once

#include "ZENTGeometryExport.h"

#include <atomic>
#include <cstdint>

namespace ZENT::LinearAlgebra {

class RowVector;

// Dense column vector of doubles for the shape fits, the mesh flattening and
// the sparse solver.
//
// Every vector owns its array outright; arithmetic operators return new
// vectors by value, there is no sharing and no lazy evaluation. A vector is
// used by one thread at a time.
//
// Size mismatches in the two-operand operators are reported by throwing a
// pointer to a heap-allocated VectorInvalidDimensionsException: the catcher
// deletes it. An index out of range is not an error: get answers 0.0, set and
// acc do nothing.
class ZENT_GEOMETRY_API Vector {
public:
    class ZENT_GEOMETRY_API VectorInvalidDimensionsException { };

    // n values, all 0.0 (callers write every value before they read it).
    explicit Vector(std::uint32_t numberOfValues);
    Vector(const Vector& other);
    virtual ~Vector();

    Vector& operator=(const Vector& other);
    // Deep copy of *other; the array is replaced when the sizes differ.
    void set(const Vector* other);

    std::uint32_t getNumberOfValues() const { return numberOfValues; }

    double* begin() { return values; }
    const double* begin() const { return values; }
    double* end() { return values + numberOfValues; }
    const double* end() const { return values + numberOfValues; }

    double get(std::uint32_t i) const;
    void set(std::uint32_t i, double x);
    void acc(std::uint32_t i, double x);

    void zero();
    void allOnes();

    double normL2() const;
    double normL2Sqr() const;

    // Element-wise; the counts must be equal.
    Vector operator+(const Vector& other) const;
    Vector operator-(const Vector& other) const;
    Vector operator*(double s) const;
    Vector operator/(double s) const;
    Vector operator-() const;

    // In place over this vector's count. Values the operand does not have
    // count as 0.0, so a shorter operand changes only the leading values.
    Vector& operator+=(const Vector& other);
    Vector& operator-=(const Vector& other);

    RowVector transpose() const;

protected:
    double* getpValues() { return values; }
    const double* getpValues() const { return values; }
    bool getDoUseSSE2() const { return doUseSSE2.load(std::memory_order_relaxed); }

private:
    void assign(const Vector& other);
    static void checkSSE2();

    double* values = nullptr;
    // Used only by a vectorised variant, which this build does not provide:
    // both stay null.
    [[maybe_unused]] double* alignedValues = nullptr;
    [[maybe_unused]] void* alignedBlock = nullptr;
    std::uint32_t numberOfValues = 0;

    // Set once, by the first construction with a count. Atomic so that
    // vectors built on different threads at the same time do not race.
    static std::atomic<bool> doUseSSE2;
    static std::atomic<bool> isSSE2Checked;
};

// Scalar on the left: the same as v * s.
ZENT_GEOMETRY_API Vector operator*(double s, const Vector& v);

} // namespace ZENT::LinearAlgebra
