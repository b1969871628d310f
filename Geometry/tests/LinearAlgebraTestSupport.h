#pragma once

#include "LinearAlgebraRowVector.h"
#include "LinearAlgebraSparseMatrix.h"
#include "LinearAlgebraVector.h"

#include <gtest/gtest.h>

#include <exception>
#include <initializer_list>
#include <string>

// Helpers of the linear algebra tests. The linear algebra reports size
// mismatches by throwing pointers to heap objects. These helpers catch every such pointer, check that it is the
// expected type and delete it, so that a failing test does not also leak.
namespace GeometryTest {

template <class Expected, class Thrown>::testing::AssertionResult judge(Thrown* thrown, const char* thrownName)
{
    const bool match = std::is_same_v<Expected, Thrown>;
    delete thrown;
    if (match) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "threw a pointer to " << thrownName;
}

template <class Expected, class Statement>::testing::AssertionResult throwsHeap(Statement statement)
{
    using namespace ZENT::LinearAlgebra;
    try {
        statement();
    } catch (Vector::VectorInvalidDimensionsException* e) {
        return judge<Expected>(e, "VectorInvalidDimensionsException");
    } catch (RowVector::RowVectorInvalidDimensionsException* e) {
        return judge<Expected>(e, "RowVectorInvalidDimensionsException");
    } catch (SparseMatrix::SparseMatrixInvalidDimensionsException* e) {
        return judge<Expected>(e, "SparseMatrixInvalidDimensionsException");
    } catch (SparseMatrix::SparseMatrixUnsupportedSSE2Function* e) {
        return judge<Expected>(e, "SparseMatrixUnsupportedSSE2Function");
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "threw std::exception: " << e.what();
    }
    return ::testing::AssertionFailure() << "threw nothing";
}

inline ZENT::LinearAlgebra::Vector makeVector(std::initializer_list<double> values)
{
    ZENT::LinearAlgebra::Vector v(static_cast<std::uint32_t>(values.size()));
    std::uint32_t i = 0;
    for (double x : values) {
        v.set(i++, x);
    }
    return v;
}

} // namespace GeometryTest

#define EXPECT_HEAP_THROW(statement, Type) EXPECT_TRUE(::GeometryTest::throwsHeap<Type>([&] { statement; }))
