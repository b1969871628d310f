/*
 * Tests the iterative solver Utility::solve, which improves x in place and can report to a
 * listener, a terminator and an iteration counter, each of which may be null. The recording
 * listener fixes the expected protocol: one status text before anything else, even when the sizes
 * turn out wrong, then one residual per iteration. The cases run from immediate success through
 * size errors to a breakdown that returns false.
 */
#include "LinearAlgebraSparseMatrix.h"
#include "LinearAlgebraTestSupport.h"
#include "LinearAlgebraUtility.h"
#include "LinearAlgebraVector.h"
#include "ProgressListener.h"
#include "ProgressTerminator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ZENT::LinearAlgebra::SparseMatrix;
using ZENT::LinearAlgebra::Utility;
using ZENT::LinearAlgebra::Vector;

// Records every call in order, as "text:<status>" or "<label>=<value>".
class RecordingListener : public ZENT::ProgressListener {
public:
    void setStatusText(const char* text) override { calls.push_back(std::string("text:") + text); }
    void setPercentage(std::uint32_t percent) override { calls.push_back("percent:" + std::to_string(percent)); }
    void setNamedValue(const char* label, double value) override
    {
        // The number goes into values and not into the text, so call order can be compared as
        // exact strings. The residual of iteration k is values[k - 1].
        calls.push_back(std::string(label) + "=");
        values.push_back(value);
    }
    void setIterationCount(std::uint32_t count) override { calls.push_back("count:" + std::to_string(count)); }

    std::vector<std::string> calls;
    std::vector<double> values;
};

// Would stop a solve the first time it is consulted. The counter shows whether that ever happened.
class AlwaysTerminate : public ZENT::ProgressTerminator {
public:
    bool getDoTerminate() override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

using GeometryTest::makeVector;

const std::string statusText = "text:Solving linear system...";
const std::string residual = "Residual L2 norm=";

TEST(LinearAlgebraSolve, IdentityConvergesInOneIteration)
{
    const SparseMatrix A(2, 2, 8, SparseMatrix::canonicalIdentity);
    Vector x = makeVector({ 0, 0 });
    // Starts at a wrong value, so the check for 1 proves that the solver wrote the count.
    std::uint32_t iterations = 99;
    RecordingListener listener;
    AlwaysTerminate terminator;
    EXPECT_TRUE(Utility::solve(A, x, makeVector({ 1, 2 }), &iterations, &listener, &terminator));
    EXPECT_EQ(iterations, 1u);
    EXPECT_EQ(x.get(0), 1.0);
    EXPECT_EQ(x.get(1), 2.0);
    EXPECT_EQ(listener.calls, (std::vector<std::string> { statusText, residual }));
    EXPECT_EQ(listener.values, std::vector<double> { 0.0 });
    // The solve succeeds although this terminator would have stopped it: convergence is tested
    // before the terminator is asked.
    EXPECT_EQ(terminator.asked, 0);
}

TEST(LinearAlgebraSolve, StartAlreadySolvedPerformsNoIteration)
{
    SparseMatrix A(2, 2, 8, SparseMatrix::canonicalZero);
    A.set(0, 0, 2.0);
    A.set(1, 1, 4.0);
    // 2 * 3 = 6 and 4 * -1 = -4, so this start already solves the system. The count must be
    // overwritten with 0, and no residual is reported.
    Vector x = makeVector({ 3, -1 });
    std::uint32_t iterations = 99;
    RecordingListener listener;
    EXPECT_TRUE(Utility::solve(A, x, makeVector({ 6, -4 }), &iterations, &listener, nullptr));
    EXPECT_EQ(iterations, 0u);
    EXPECT_EQ(x.get(0), 3.0);
    EXPECT_EQ(x.get(1), -1.0);
    EXPECT_EQ(listener.calls, std::vector<std::string> { statusText });
}

TEST(LinearAlgebraSolve, SizeMismatchThrowsAfterTheStatusTextAndLeavesX)
{
    const SparseMatrix A(3, 3, 8, SparseMatrix::canonicalIdentity);
    Vector x = makeVector({ 5, 6 });
    RecordingListener listener;
    // A needs three values and x has two. The status text has already gone out when this is found,
    // but x has not been touched.
    EXPECT_HEAP_THROW(Utility::solve(A, x, makeVector({ 1, 2 }), nullptr, &listener, nullptr),
        SparseMatrix::SparseMatrixInvalidDimensionsException);
    EXPECT_EQ(listener.calls, std::vector<std::string> { statusText });
    EXPECT_EQ(x.get(0), 5.0);
    EXPECT_EQ(x.get(1), 6.0);

    // x fits A, b does not: the residual b - A x fails.
    Vector y(3);
    EXPECT_HEAP_THROW(Utility::solve(A, y, makeVector({ 1, 2 }), nullptr, nullptr, nullptr),
        Vector::VectorInvalidDimensionsException);
    // A is not square: the first product with the direction fails.
    const SparseMatrix wide(2, 3, 8, SparseMatrix::canonicalZero);
    // A times y has two entries, as b has, so the residual can be formed. The direction then has
    // two entries where A needs three.
    EXPECT_HEAP_THROW(Utility::solve(wide, y, makeVector({ 1, 2 }), nullptr, nullptr, nullptr),
        SparseMatrix::SparseMatrixInvalidDimensionsException);
}

// The 1D Laplacian with fixed ends: symmetric positive definite.
TEST(LinearAlgebraSolve, SolvesASymmetricPositiveDefiniteSystem)
{
    const std::uint32_t n = 20;
    // Three is the most that a row holds here: the diagonal and its two neighbours.
    SparseMatrix A(n, n, 3, SparseMatrix::canonicalZero);
    Vector b(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        A.set(i, i, 2.0);
        if (i > 0) {
            A.set(i, i - 1, -1.0);
        }
        if (i + 1 < n) {
            A.set(i, i + 1, -1.0);
        }
        b.set(i, std::sin(0.3 * i) + 1.0);
    }
    Vector x(n);
    std::uint32_t iterations = 0;
    RecordingListener listener;
    ASSERT_TRUE(Utility::solve(A, x, b, &iterations, &listener, nullptr));
    EXPECT_GE(iterations, 1u);
    EXPECT_LT(iterations, 1000u);
    // The residual is computed afresh from x, so the test does not depend on what the solver
    // reports about itself.
    EXPECT_LE((A * x - b).normL2(), 1e-10);
    // One status text, then exactly one residual per iteration.
    ASSERT_EQ(listener.calls.size(), iterations + 1u);
    for (std::uint32_t k = 1; k <= iterations; ++k) {
        EXPECT_EQ(listener.calls[k], residual);
    }
    EXPECT_LE(listener.values.back(), 1e-20);
}

TEST(LinearAlgebraSolve, ZeroCurvatureEndsWithFalse)
{
    // p . A p = 0 on the first step: the step is infinite and the residual
    // becomes not a number, which ends the loop.
    const SparseMatrix A(2, 2, 8, SparseMatrix::canonicalZero);
    Vector x = makeVector({ 0, 0 });
    std::uint32_t iterations = 0;
    RecordingListener listener;
    EXPECT_FALSE(Utility::solve(A, x, makeVector({ 1, 1 }), &iterations, &listener, nullptr));
    EXPECT_EQ(iterations, 1u);
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_TRUE(std::isnan(listener.values[0]));
    // The caller still gets the last iterate.
    EXPECT_TRUE(std::isinf(x.get(0)));
}

TEST(LinearAlgebraSolve, NullCountListenerAndTerminatorAreAccepted)
{
    const SparseMatrix A(3, 3, 8, SparseMatrix::canonicalIdentity);
    Vector x(3);
    // With the identity as A, x must end equal to b.
    EXPECT_TRUE(Utility::solve(A, x, makeVector({ 1, 2, 3 }), nullptr, nullptr, nullptr));
    EXPECT_EQ(x.get(2), 3.0);
}

} // namespace
