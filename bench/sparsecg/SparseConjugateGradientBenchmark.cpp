// Conjugate gradients on the 5-point Laplacian of a 100 x 100 grid with
// fixed boundary (10,000 unknowns, symmetric positive definite), the kind of
// system the mesh flattening hands to the solver. Our solver runs beside
// Eigen's ConjugateGradient on the same matrix and right-hand side, without
// preconditioning and with the same absolute stopping rule (residual norm
// 1e-20, at most 262144 iterations), so the ratio of the two times holds on
// a noisy machine. Each benchmark reports its iteration count and the true
// residual norm |b - A x| of its answer.

#include "LinearAlgebraSparseMatrix.h"
#include "LinearAlgebraUtility.h"
#include "LinearAlgebraVector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#if defined(WINVQ_HAVE_EIGEN)
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#endif

namespace {

using ZENT::LinearAlgebra::SparseMatrix;
using ZENT::LinearAlgebra::Utility;
using ZENT::LinearAlgebra::Vector;

constexpr std::uint32_t side = 100;
constexpr std::uint32_t unknowns = side * side;
constexpr double tolerance = 1e-20;
constexpr int maximumIterations = 0x40000;

struct Entry {
    std::uint32_t row;
    std::uint32_t column;
    double value;
};

std::vector<Entry> gridLaplacian()
{
    std::vector<Entry> entries;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const std::uint32_t i = y * side + x;
            entries.push_back({ i, i, 4.0 });
            if (x > 0) {
                entries.push_back({ i, i - 1, -1.0 });
            }
            if (x + 1 < side) {
                entries.push_back({ i, i + 1, -1.0 });
            }
            if (y > 0) {
                entries.push_back({ i, i - side, -1.0 });
            }
            if (y + 1 < side) {
                entries.push_back({ i, i + side, -1.0 });
            }
        }
    }
    return entries;
}

std::vector<double> rightHandSide()
{
    std::vector<double> b(unknowns);
    for (std::uint32_t i = 0; i < unknowns; ++i) {
        b[i] = 1.0 + 0.5 * std::sin(0.01 * i);
    }
    return b;
}

void BM_ZentConjugateGradients(benchmark::State& state)
{
    SparseMatrix A(unknowns, unknowns, 8, SparseMatrix::canonicalZero);
    for (const Entry& e : gridLaplacian()) {
        A.set(e.row, e.column, e.value);
    }
    const std::vector<double> rhs = rightHandSide();
    Vector b(unknowns);
    for (std::uint32_t i = 0; i < unknowns; ++i) {
        b.set(i, rhs[i]);
    }
    Vector x(unknowns);
    std::uint32_t iterations = 0;
    bool converged = false;
    for (auto _ : state) {
        x.zero();
        converged = Utility::solve(A, x, b, &iterations, nullptr, nullptr);
        benchmark::DoNotOptimize(x.begin());
    }
    state.counters["iterations"] = iterations;
    state.counters["converged"] = converged ? 1 : 0;
    state.counters["residual"] = (b - A * x).normL2();
}
BENCHMARK(BM_ZentConjugateGradients)->Unit(benchmark::kMillisecond);

#if defined(WINVQ_HAVE_EIGEN)
void BM_EigenConjugateGradient(benchmark::State& state)
{
    using Matrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;
    std::vector<Eigen::Triplet<double>> triplets;
    for (const Entry& e : gridLaplacian()) {
        triplets.emplace_back(static_cast<int>(e.row), static_cast<int>(e.column), e.value);
    }
    Matrix A(unknowns, unknowns);
    A.setFromTriplets(triplets.begin(), triplets.end());
    const std::vector<double> rhs = rightHandSide();
    const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(rhs.data(), unknowns);

    Eigen::ConjugateGradient<Matrix, Eigen::Lower | Eigen::Upper, Eigen::IdentityPreconditioner> cg;
    cg.compute(A);
    // Eigen's tolerance is relative to |b|: this makes it the same absolute 1e-20.
    cg.setTolerance(tolerance / b.norm());
    cg.setMaxIterations(maximumIterations);
    Eigen::VectorXd x(unknowns);
    for (auto _ : state) {
        x = cg.solveWithGuess(b, Eigen::VectorXd::Zero(unknowns));
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["iterations"] = static_cast<double>(cg.iterations());
    state.counters["converged"] = cg.info() == Eigen::Success ? 1 : 0;
    state.counters["residual"] = (b - A * x).norm();
}
BENCHMARK(BM_EigenConjugateGradient)->Unit(benchmark::kMillisecond);
#else
void BM_EigenConjugateGradient(benchmark::State& state)
{
    state.SkipWithError("Eigen 3 was not found at configure time (Debian: libeigen3-dev); comparison skipped");
    for (auto _ : state) { }
}
BENCHMARK(BM_EigenConjugateGradient);
#endif

} // namespace

BENCHMARK_MAIN();
