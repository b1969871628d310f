#pragma once

#include "LinearAlgebraVector.h"
#include "ZENTGeometryExport.h"

#include <atomic>
#include <cstdint>

namespace ZENT::LinearAlgebra {

// Sparse matrix of doubles stored row by row, for assembling and solving the
// linear systems of the mesh flattening.
//
// Each row keeps its entries sorted by strictly ascending column, each column
// at most once. An entry once stored is never removed, so an explicit 0.0 is
// a legal entry. A row gets arrays of the approximate count per row at its
// first entry and doubles its capacity as soon as count + 1 reaches it.
//
// The matrix owns all its row arrays and tables; arithmetic operators return
// new matrices. Used by one thread at a time. Size mismatches throw a pointer
// to a heap-allocated SparseMatrixInvalidDimensionsException that the catcher
// deletes; positions out of range are ignored by set and read as 0.0 by get.
class ZENT_GEOMETRY_API SparseMatrix {
public:
    class ZENT_GEOMETRY_API SparseMatrixInvalidDimensionsException { };
    // Belongs to a vectorised variant that this build does not provide;
    // nothing here throws it.
    class ZENT_GEOMETRY_API SparseMatrixUnsupportedSSE2Function { };

    // Fixed underlying type: any number a caller passes is then a value of the
    // type, so the checks that refuse unknown ones are well defined.
    enum Canonical : int {
        canonicalZero = 0,
        canonicalIdentity = 1,
    };

    // Empty rows; canonicalIdentity then stores 1.0 on the diagonal and needs
    // rows == columns. An approximate count of 0 is taken as 1, since a row's
    // first entry needs room.
    SparseMatrix(
        std::uint32_t rows, std::uint32_t columns, std::uint32_t approxNonZeroElementsPerRow, Canonical canonical);
    SparseMatrix(const SparseMatrix& other);
    virtual ~SparseMatrix();

    SparseMatrix& operator=(const SparseMatrix& other);
    void set(const SparseMatrix* other);

    void set(std::uint32_t i, std::uint32_t j, double x);
    void acc(std::uint32_t i, std::uint32_t j, double x);
    double get(std::uint32_t i, std::uint32_t j) const;

    std::uint32_t getNumberOfRows() const { return numberOfRows; }
    std::uint32_t getNumberOfColumns() const { return numberOfColumns; }

    SparseMatrix operator+(const SparseMatrix& other) const;
    SparseMatrix operator-(const SparseMatrix& other) const;
    // One value per row; v must have as many values as this has columns.
    Vector operator*(const Vector& v) const;
    // Dense product (every column of every result row is stored, zeros
    // included): meant for normal equations of modest size.
    SparseMatrix operator*(const SparseMatrix& other) const;
    SparseMatrix transpose() const;

private:
    // Lets the tests look at row capacities and the stored column order.
    friend struct SparseMatrixInspector;
    friend ZENT_GEOMETRY_API SparseMatrix operator*(double s, const SparseMatrix& m);

    std::uint32_t getApproxNonZeroElementsPerRow() const { return approxNonZeroElementsPerRow; }
    void setApproxNonZeroElementsPerRow(std::uint32_t n);
    void setNumberOfColumns(std::uint32_t n) { numberOfColumns = n; }
    void setNumberOfRows(std::uint32_t n);
    std::uint32_t getNumberOfRowValues(std::uint32_t i) const;
    double* getpRowValues(std::uint32_t i) const;
    std::uint32_t* getpRowIndices(std::uint32_t i) const;
    void replaceRow(
        std::uint32_t i, double* rowValues, std::uint32_t* rowIndices, std::uint32_t count, std::uint32_t capacity);
    void initFundamentalHeapPointers(std::uint32_t rows);
    void uninitHeapPointers();
    void growRow(std::uint32_t i);

    double** rowValuePointers = nullptr;
    // Used only by a vectorised variant, which this build does not provide.
    double** rowAlignedValuePointers = nullptr;
    void** rowAlignedBlockPointers = nullptr;
    std::uint32_t** rowIndexPointers = nullptr;
    std::uint32_t* rowCounts = nullptr;
    // 0: the row has no arrays yet (its pointers are null).
    std::uint32_t* rowCapacities = nullptr;
    std::uint32_t numberOfRows = 0;
    std::uint32_t numberOfColumns = 0;
    std::uint32_t approxNonZeroElementsPerRow = 1;

    // Set once, by the first set-up of a matrix's row tables.
    static std::atomic<bool> doUseSSE2;
    static std::atomic<bool> isSSE2Checked;
};

// Every stored value multiplied by s.
ZENT_GEOMETRY_API SparseMatrix operator*(double s, const SparseMatrix& m);

} // namespace ZENT::LinearAlgebra
