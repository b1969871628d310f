#pragma once

#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT {
class ProgressListener;
class ProgressTerminator;
} // namespace ZENT

namespace ZENT::LinearAlgebra {

class SparseMatrix;
class Vector;

// Static helpers of the linear algebra: processor-feature queries and the
// iterative solver. No state; everything runs on the caller's thread.
class ZENT_GEOMETRY_API Utility {
public:
    Utility() = delete;

    // Whether the processor executes packed-double SSE2 instructions.
    // Nothing in the system relies on it.
    static bool isSSEPresent();
    // Selects the vectorised arithmetic; always false, so every operation
    // takes the plain path.
    static bool isSSE2Present();

    // Solves A x = b by conjugate gradients without preconditioning. A must
    // be symmetric positive definite (not checked) and n x n, with n the
    // number of values of b; x holds the starting iterate on entry and the
    // last iterate on return (also when the answer is false).
    //
    // Answers true when the residual norm reached the absolute tolerance
    // 1e-20, false at the iteration limit (262144) or for a residual that is
    // not a number. iterations (may be null) receives the number of
    // iterations. The listener (may be null) gets the status text "Solving
    // linear system..." and, once per iteration, the named value "Residual L2
    // norm". The terminator is accepted and never asked: a solve cannot be
    // interrupted. Size mismatches throw the dimension exception of the
    // failing operation as a heap pointer, leaving x unchanged.
    static bool solve(const SparseMatrix& A, Vector& x, const Vector& b, std::uint32_t* iterations,
        ProgressListener* progressListener, ProgressTerminator* progressTerminator);
};

} // namespace ZENT::LinearAlgebra
