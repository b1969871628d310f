/*
 * Pins down the arithmetic of the linear algebra's column and row vectors: what happens at and
 * past the ends, which operations demand equal lengths, and that results and copies own their
 * elements. Each test builds its operands with makeVector and compares whole results through
 * valuesOf, so a wrong length fails as well as a wrong element. Length mismatches go through
 * EXPECT_HEAP_THROW, which also frees the thrown object.
 */
#include "LinearAlgebraVector.h"
#include "LinearAlgebraRowVector.h"
#include "LinearAlgebraTestSupport.h"
#include "LinearAlgebraUtility.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ZENT::LinearAlgebra::RowVector;
using ZENT::LinearAlgebra::Vector;

using GeometryTest::makeVector;

std::vector<double> valuesOf(const Vector& v)
{
    return std::vector<double>(v.begin(), v.end());
}

TEST(LinearAlgebraVector, IndexOutOfRangeReadsZeroAndWritesNothing)
{
    Vector v = makeVector({ 1, 2, 3 });
    EXPECT_EQ(v.get(3), 0.0);
    v.set(3, 9.0);
    // acc adds to an element: index 1 becomes 2 + 0.5 = 2.5, while index 5 is dropped like the
    // write to 3.
    v.acc(5, 9.0);
    v.acc(1, 0.5);
    EXPECT_EQ(valuesOf(v), (std::vector<double> { 1, 2.5, 3 }));
    EXPECT_EQ(valuesOf(Vector(2)), (std::vector<double> { 0, 0 }));
}

TEST(LinearAlgebraVector, Norms)
{
    const Vector v = makeVector({ 3, 4 });
    EXPECT_EQ(v.normL2(), 5.0);
    EXPECT_EQ(v.normL2Sqr(), 25.0);
    Vector w(4);
    w.allOnes();
    EXPECT_EQ(w.normL2Sqr(), 4.0);
    w.zero();
    EXPECT_EQ(w.normL2(), 0.0);
}

TEST(LinearAlgebraVector, ArithmeticMakesNewVectors)
{
    const Vector a = makeVector({ 1, 2, 3 });
    const Vector b = makeVector({ 4, 6, 8 });
    EXPECT_EQ(valuesOf(a + b), (std::vector<double> { 5, 8, 11 }));
    EXPECT_EQ(valuesOf(b - a), (std::vector<double> { 3, 4, 5 }));
    EXPECT_EQ(valuesOf(a * 2.0), (std::vector<double> { 2, 4, 6 }));
    EXPECT_EQ(valuesOf(2.0 * a), (std::vector<double> { 2, 4, 6 }));
    EXPECT_EQ(valuesOf(b / 2.0), (std::vector<double> { 2, 3, 4 }));
    EXPECT_EQ(valuesOf(-a), (std::vector<double> { -1, -2, -3 }));
    EXPECT_EQ(valuesOf(a), (std::vector<double> { 1, 2, 3 }));

    // Unlike += and -=, the binary operators refuse unequal lengths, whichever operand is longer.
    EXPECT_HEAP_THROW(a + Vector(4), Vector::VectorInvalidDimensionsException);
    EXPECT_HEAP_THROW(a - Vector(2), Vector::VectorInvalidDimensionsException);
}

TEST(LinearAlgebraVector, InPlaceSumsUseTheCommonLength)
{
    Vector a = makeVector({ 1, 2, 3 });
    a += makeVector({ 1, 1, 1, 1 });
    EXPECT_EQ(valuesOf(a), (std::vector<double> { 2, 3, 4 }));
    // Only the first two elements change; the third keeps its 4. In the sum before, the operand's
    // fourth element was ignored.
    a -= makeVector({ 2, 2 });
    EXPECT_EQ(valuesOf(a), (std::vector<double> { 0, 1, 4 }));
}

TEST(LinearAlgebraVector, CopiesAreDeepAndTakeTheSourceSize)
{
    const Vector source = makeVector({ 1, 2, 3 });
    // Starts longer than the source, so the assignment has to shrink it from 5 to 3.
    Vector target(5);
    target = source;
    EXPECT_EQ(valuesOf(target), valuesOf(source));
    target.set(0, 9.0);
    EXPECT_EQ(source.get(0), 1.0);

    Vector other(1);
    other.set(&source);
    EXPECT_EQ(valuesOf(other), valuesOf(source));
    // Self-assignment: releasing the old elements before copying would lose them.
    other = *&other;
    EXPECT_EQ(valuesOf(other), valuesOf(source));

    const Vector copy(source);
    EXPECT_EQ(valuesOf(copy), valuesOf(source));
}

TEST(LinearAlgebraRowVector, DotProductAndScaling)
{
    const Vector a = makeVector({ 1, 2, 3 });
    const RowVector r = a.transpose();
    EXPECT_EQ(valuesOf(r), valuesOf(a));
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_EQ(r * makeVector({ 4, 5, 6 }), 32.0);
    EXPECT_EQ(valuesOf(r * 2.0), (std::vector<double> { 2, 4, 6 }));
    EXPECT_EQ(valuesOf(3.0 * r), (std::vector<double> { 3, 6, 9 }));

    RowVector s(1);
    s = r;
    EXPECT_EQ(s * a, 14.0);
    EXPECT_HEAP_THROW(r * Vector(4), ZENT::LinearAlgebra::RowVector::RowVectorInvalidDimensionsException);
}

TEST(LinearAlgebraUtility, VectorisedArithmeticIsNeverSelected)
{
    // Expected even on x86-64, where SSE2 belongs to the base instruction set.
    EXPECT_FALSE(ZENT::LinearAlgebra::Utility::isSSE2Present());
#if defined(__x86_64__)
    EXPECT_TRUE(ZENT::LinearAlgebra::Utility::isSSEPresent());
#endif
}

} // namespace
