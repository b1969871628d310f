#include "LinearAlgebraUtility.h"

#include "LinearAlgebraRowVector.h"
#include "LinearAlgebraSparseMatrix.h"
#include "LinearAlgebraVector.h"
#include "ProgressListener.h"

#include <cmath>

namespace ZENT::LinearAlgebra {

namespace {

constexpr double residualTolerance = 1e-20;
constexpr std::uint32_t maximumIterations = 0x40000;

// Dot product in ascending position order, as RowVector * Vector.
double dot(const Vector& a, const Vector& b)
{
    const double* x = a.begin();
    const double* y = b.begin();
    double sum = 0.0;
    for (std::uint32_t i = 0; i < a.getNumberOfValues(); ++i) {
        sum += x[i] * y[i];
    }
    return sum;
}

} // namespace

bool Utility::isSSEPresent()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") != 0;
#else
    return false;
#endif
}

bool Utility::isSSE2Present()
{
    return false;
}

// Conjugate gradients. The textbook recurrences are kept value for value
// (iterate, residual, direction; beta from the ratio of successive squared
// residual norms), but updated in place: the previous iterate, residual and
// direction are only ever read at the same position they are written, and
// A * P is formed once per iteration rather than twice.
bool Utility::solve(const SparseMatrix& A, Vector& x, const Vector& b, std::uint32_t* iterations,
    ProgressListener* progressListener, ProgressTerminator* /*progressTerminator: never consulted*/)
{
    if (progressListener != nullptr) {
        progressListener->setStatusText("Solving linear system...");
    }
    const std::uint32_t n = b.getNumberOfValues();
    Vector X(x);
    // Raises the dimension exceptions of A * X and of the difference.
    Vector R = b - A * X;
    double rho = R.normL2();
    std::uint32_t k = 0;
    if (rho > residualTolerance) {
        // A * P below needs a square matrix.
        if (A.getNumberOfColumns() != n) {
            throw new SparseMatrix::SparseMatrixInvalidDimensionsException;
        }
        Vector P(n);
        double* xs = X.begin();
        double* r = R.begin();
        double* p = P.begin();
        // R . R, carried from one iteration to the next: it is the same sum,
        // in the same order, as the square of the residual norm.
        double zz = R.normL2Sqr();
        double zzPrevious = 0.0;
        while (rho > residualTolerance && k < maximumIterations) {
            ++k;
            if (k == 1) {
                P = R;
            } else {
                const double beta = zz / zzPrevious;
                for (std::uint32_t i = 0; i < n; ++i) {
                    p[i] = r[i] + p[i] * beta;
                }
            }
            const Vector AP = A * P;
            const double* ap = AP.begin();
            const double alpha = zz / dot(P, AP);
            double rr = 0.0;
            for (std::uint32_t i = 0; i < n; ++i) {
                xs[i] = xs[i] + p[i] * alpha;
                r[i] = r[i] - ap[i] * alpha;
                rr += r[i] * r[i];
            }
            rho = std::sqrt(rr);
            zzPrevious = zz;
            zz = rr;
            if (progressListener != nullptr) {
                progressListener->setNamedValue("Residual L2 norm", rho);
            }
        }
    }
    x = X;
    if (iterations != nullptr) {
        *iterations = k;
    }
    return rho <= residualTolerance;
}

} // namespace ZENT::LinearAlgebra
