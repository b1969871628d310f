/*
 * Stores a matrix as separately allocated rows, each with its values and their column indices in
 * two parallel arrays sorted by ascending column. An entry that isn't stored reads as zero, and a
 * row has no arrays until something is put into it. Single writes go through set, which keeps the
 * order, while copying and addition build whole rows and hand them to replaceRow. Addition and the
 * matrix product walk rows in step, so they depend on that order. A capacity of zero marks a row
 * without arrays, and the release code relies on it.
 */
#include "LinearAlgebraSparseMatrix.h"

#include "LinearAlgebraUtility.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace ZENT::LinearAlgebra {

std::atomic<bool> SparseMatrix::doUseSSE2 { false };
std::atomic<bool> SparseMatrix::isSSE2Checked { false };

SparseMatrix::SparseMatrix(std::uint32_t rows, std::uint32_t columns, std::uint32_t approx, Canonical canonical)
    : numberOfColumns(columns)
{
    setApproxNonZeroElementsPerRow(approx);
    initFundamentalHeapPointers(rows);
    if (canonical == canonicalIdentity) {
        if (rows != columns) {
            // A constructor that throws gets no destructor call, so the row tables are released by
            // hand first.
            uninitHeapPointers();
            throw new SparseMatrixInvalidDimensionsException;
        }
        for (std::uint32_t i = 0; i < rows; ++i) {
            set(i, i, 1.0);
        }
    }
}

SparseMatrix::SparseMatrix(const SparseMatrix& other)
    : numberOfColumns(other.numberOfColumns)
{
    setApproxNonZeroElementsPerRow(other.approxNonZeroElementsPerRow);
    // The row tables must exist with the source's row count before set runs; set then finds equal
    // dimensions and only fills in the rows.
    initFundamentalHeapPointers(other.numberOfRows);
    set(&other);
}

SparseMatrix::~SparseMatrix()
{
    uninitHeapPointers();
}

SparseMatrix& SparseMatrix::operator=(const SparseMatrix& other)
{
    set(&other);
    return *this;
}

// Makes a deep copy in which each row's arrays fit its count exactly, so the next element write to
// a filled row grows it first.
void SparseMatrix::set(const SparseMatrix* other)
{
    if (this == other) {
        return;
    }
    // Resizing drops every row, which loses nothing here because the loop below replaces them all.
    // With equal row counts the tables are reused, and replaceRow frees the old arrays.
    if (numberOfRows != other->numberOfRows) {
        setApproxNonZeroElementsPerRow(other->approxNonZeroElementsPerRow);
        setNumberOfRows(other->numberOfRows);
    }
    if (numberOfColumns != other->numberOfColumns) {
        setNumberOfColumns(other->numberOfColumns);
    }
    for (std::uint32_t i = 0; i < numberOfRows; ++i) {
        const std::uint32_t count = other->rowCounts[i];
        double* rowValues = nullptr;
        std::uint32_t* rowIndices = nullptr;
        if (count > 0) {
            rowValues = new double[count];
            rowIndices = new std::uint32_t[count];
            std::copy_n(other->rowValuePointers[i], count, rowValues);
            std::copy_n(other->rowIndexPointers[i], count, rowIndices);
        }
        replaceRow(i, rowValues, rowIndices, count, count);
    }
}

void SparseMatrix::setApproxNonZeroElementsPerRow(std::uint32_t n)
{
    // At least one, because set allocates this many slots and growRow doubles the capacity: zero
    // would stay zero and read as a row without arrays.
    approxNonZeroElementsPerRow = std::max(n, 1u);
}

// Discards all stored entries; the new rows start empty.
void SparseMatrix::setNumberOfRows(std::uint32_t n)
{
    uninitHeapPointers();
    initFundamentalHeapPointers(n);
}

std::uint32_t SparseMatrix::getNumberOfRowValues(std::uint32_t i) const
{
    return i < numberOfRows ? rowCounts[i] : 0;
}

// The pointer is null for a row without arrays and goes stale when set grows the row or replaceRow
// swaps its arrays.
double* SparseMatrix::getpRowValues(std::uint32_t i) const
{
    return i < numberOfRows ? rowValuePointers[i] : nullptr;
}

std::uint32_t* SparseMatrix::getpRowIndices(std::uint32_t i) const
{
    return i < numberOfRows ? rowIndexPointers[i] : nullptr;
}

// Takes ownership of both arrays, which must come from new[] since they are later freed with
// delete[]. Indices must ascend without duplicates and count must not exceed capacity; neither is
// checked.
void SparseMatrix::replaceRow(
    std::uint32_t i, double* rowValues, std::uint32_t* rowIndices, std::uint32_t count, std::uint32_t capacity)
{
    if (i >= numberOfRows) {
        return;
    }
    if (rowCapacities[i] != 0) {
        delete[] rowValuePointers[i];
        delete[] rowIndexPointers[i];
    }
    // A row without capacity has no arrays; an empty array handed over is
    // released here rather than kept where nothing would free it.
    if (capacity == 0) {
        delete[] rowValues;
        delete[] rowIndices;
        rowValues = nullptr;
        rowIndices = nullptr;
    }
    rowValuePointers[i] = rowValues;
    rowIndexPointers[i] = rowIndices;
    rowCounts[i] = count;
    rowCapacities[i] = capacity;
}

// Overwrites the table pointers without freeing them, so it is meant for a new object or one that
// has just been through uninitHeapPointers.
void SparseMatrix::initFundamentalHeapPointers(std::uint32_t rows)
{
    // The flag spares later matrices the probe; threads that race here merely repeat it and store
    // the same answer.
    if (!isSSE2Checked.load(std::memory_order_relaxed)) {
        doUseSSE2.store(Utility::isSSE2Present(), std::memory_order_relaxed);
        isSSE2Checked.store(true, std::memory_order_relaxed);
    }
    // The trailing parentheses zero the tables: null arrays, count 0 and capacity 0, the state
    // that set recognises as not yet allocated.
    rowValuePointers = new double*[rows]();
    rowIndexPointers = new std::uint32_t*[rows]();
    rowCounts = new std::uint32_t[rows]();
    rowCapacities = new std::uint32_t[rows]();
    numberOfRows = rows;
}

void SparseMatrix::uninitHeapPointers()
{
    if (rowCapacities != nullptr) {
        for (std::uint32_t i = 0; i < numberOfRows; ++i) {
            if (rowCapacities[i] != 0) {
                delete[] rowValuePointers[i];
                delete[] rowIndexPointers[i];
            }
        }
    }
    delete[] rowValuePointers;
    delete[] rowIndexPointers;
    delete[] rowCounts;
    delete[] rowCapacities;
    delete[] rowAlignedValuePointers;
    delete[] rowAlignedBlockPointers;
    // Null tables and zero rows make a second call do nothing and let the accessors treat every
    // row index as out of range.
    rowValuePointers = nullptr;
    rowAlignedValuePointers = nullptr;
    rowAlignedBlockPointers = nullptr;
    rowIndexPointers = nullptr;
    rowCounts = nullptr;
    rowCapacities = nullptr;
    numberOfRows = 0;
}

// Needs a row that already has arrays, as doubling a capacity of zero gives zero.
void SparseMatrix::growRow(std::uint32_t i)
{
    const std::uint32_t count = rowCounts[i];
    const std::uint32_t capacity = rowCapacities[i] * 2;
    double* rowValues = new double[capacity];
    std::uint32_t* rowIndices = new std::uint32_t[capacity];
    std::copy_n(rowValuePointers[i], count, rowValues);
    std::copy_n(rowIndexPointers[i], count, rowIndices);
    delete[] rowValuePointers[i];
    delete[] rowIndexPointers[i];
    rowValuePointers[i] = rowValues;
    rowIndexPointers[i] = rowIndices;
    rowCapacities[i] = capacity;
}

void SparseMatrix::set(std::uint32_t i, std::uint32_t j, double x)
{
    if (i >= numberOfRows || j >= numberOfColumns) {
        return;
    }
    // The first write allocates; later ones grow the row while one slot is still free, even if
    // they only overwrite. With capacity 4 and 3 entries, 3 + 1 >= 4 doubles it to 8.
    if (rowCapacities[i] == 0) {
        rowValuePointers[i] = new double[approxNonZeroElementsPerRow];
        rowIndexPointers[i] = new std::uint32_t[approxNonZeroElementsPerRow];
        rowCapacities[i] = approxNonZeroElementsPerRow;
    } else if (rowCounts[i] + 1 >= rowCapacities[i]) {
        growRow(i);
    }
    // Read only now, since growRow may have replaced both arrays.
    double* rowValues = rowValuePointers[i];
    std::uint32_t* rowIndices = rowIndexPointers[i];
    const std::uint32_t count = rowCounts[i];
    std::uint32_t p = 0;
    // Finds the position that keeps columns ascending. With columns {1, 4} and j = 3, p stops at
    // 1, the shift below moves 4 to slot 2, and 3 goes into slot 1.
    while (p < count && rowIndices[p] < j) {
        ++p;
    }
    if (p < count && rowIndices[p] == j) {
        rowValues[p] = x;
        return;
    }
    // Runs from the end downwards so that no entry is overwritten before it has moved.
    for (std::uint32_t q = count; q > p; --q) {
        rowValues[q] = rowValues[q - 1];
        rowIndices[q] = rowIndices[q - 1];
    }
    rowValues[p] = x;
    rowIndices[p] = j;
    rowCounts[i] = count + 1;
}

double SparseMatrix::get(std::uint32_t i, std::uint32_t j) const
{
    if (i >= numberOfRows) {
        return 0.0;
    }
    const std::uint32_t count = rowCounts[i];
    for (std::uint32_t p = 0; p < count; ++p) {
        if (rowIndexPointers[i][p] == j) {
            return rowValuePointers[i][p];
        }
    }
    return 0.0;
}

// An absent entry counts as zero, so accumulating into it inserts x; an index out of range leaves
// the matrix unchanged.
void SparseMatrix::acc(std::uint32_t i, std::uint32_t j, double x)
{
    set(i, j, get(i, j) + x);
}

SparseMatrix SparseMatrix::operator+(const SparseMatrix& other) const
{
    if (numberOfRows != other.numberOfRows || numberOfColumns != other.numberOfColumns) {
        // Thrown as a pointer, so a handler has to catch the pointer type.
        throw new SparseMatrixInvalidDimensionsException;
    }
    SparseMatrix result(
        numberOfRows, numberOfColumns, approxNonZeroElementsPerRow + other.approxNonZeroElementsPerRow, canonicalZero);
    for (std::uint32_t i = 0; i < numberOfRows; ++i) {
        const std::uint32_t countA = rowCounts[i];
        const std::uint32_t countB = other.rowCounts[i];
        // Upper bound, reached when the rows share no column. Columns {0, 2} and {2, 5} reserve 4
        // slots but merge into 3 entries, so n and capacity are passed on separately.
        const std::uint32_t capacity = countA + countB;
        if (capacity == 0) {
            continue;
        }
        const double* valuesA = rowValuePointers[i];
        const std::uint32_t* indicesA = rowIndexPointers[i];
        const double* valuesB = other.rowValuePointers[i];
        const std::uint32_t* indicesB = other.rowIndexPointers[i];
        double* rowValues = new double[capacity];
        std::uint32_t* rowIndices = new std::uint32_t[capacity];
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::uint32_t n = 0;
        while (a < countA && b < countB) {
            if (indicesA[a] == indicesB[b]) {
                rowIndices[n] = indicesA[a];
                rowValues[n++] = valuesA[a++] + valuesB[b++];
            } else if (indicesA[a] < indicesB[b]) {
                rowIndices[n] = indicesA[a];
                rowValues[n++] = valuesA[a++];
            } else {
                rowIndices[n] = indicesB[b];
                rowValues[n++] = valuesB[b++];
            }
        }
        for (; a < countA; ++a, ++n) {
            rowIndices[n] = indicesA[a];
            rowValues[n] = valuesA[a];
        }
        for (; b < countB; ++b, ++n) {
            rowIndices[n] = indicesB[b];
            rowValues[n] = valuesB[b];
        }
        result.replaceRow(i, rowValues, rowIndices, n, capacity);
    }
    return result;
}

SparseMatrix SparseMatrix::operator-(const SparseMatrix& other) const
{
    if (numberOfRows != other.numberOfRows || numberOfColumns != other.numberOfColumns) {
        throw new SparseMatrixInvalidDimensionsException;
    }
    // Scales a copy of other and merges it in; entries that cancel stay stored with the value 0.
    return *this + (-1.0 * other);
}

Vector SparseMatrix::operator*(const Vector& v) const
{
    if (v.getNumberOfValues() != numberOfColumns) {
        throw new SparseMatrixInvalidDimensionsException;
    }
    Vector result(numberOfRows);
    const double* x = v.begin();
    double* y = result.begin();
    for (std::uint32_t i = 0; i < numberOfRows; ++i) {
        const double* rowValues = rowValuePointers[i];
        const std::uint32_t* rowIndices = rowIndexPointers[i];
        double sum = 0.0;
        // x is indexed without a check: the test above ties its length to numberOfColumns, and set
        // admits only columns below that.
        for (std::uint32_t p = 0; p < rowCounts[i]; ++p) {
            sum += rowValues[p] * x[rowIndices[p]];
        }
        y[i] = sum;
    }
    return result;
}

// Builds each result row column by column. Because j only rises, a cursor per right-hand row can
// wait at its next unused entry instead of searching. For a right-hand row with columns {2, 5},
// cursorColumn is 2, becomes 5 once j = 2 is used, and then endMarker.
SparseMatrix SparseMatrix::operator*(const SparseMatrix& other) const
{
    if (numberOfColumns != other.numberOfRows) {
        throw new SparseMatrixInvalidDimensionsException;
    }
    // j stays below columns, so it can't equal this value and an exhausted row is skipped.
    constexpr std::uint32_t endMarker = std::numeric_limits<std::uint32_t>::max();
    const std::uint32_t columns = other.numberOfColumns;
    SparseMatrix result(
        numberOfRows, columns, std::max(approxNonZeroElementsPerRow, other.approxNonZeroElementsPerRow), canonicalZero);
    // Per row of the right operand: the next entry to use and its column.
    std::vector<std::uint32_t> cursor(other.numberOfRows);
    std::vector<std::uint32_t> cursorColumn(other.numberOfRows);
    for (std::uint32_t i = 0; i < numberOfRows; ++i) {
        // Rewinds the cursors, which the previous left-hand row may have advanced.
        for (std::uint32_t m = 0; m < other.numberOfRows; ++m) {
            cursor[m] = 0;
            cursorColumn[m] = other.rowCounts[m] > 0 ? other.rowIndexPointers[m][0] : endMarker;
        }
        const double* rowValues = rowValuePointers[i];
        const std::uint32_t* rowIndices = rowIndexPointers[i];
        for (std::uint32_t j = 0; j < columns; ++j) {
            double sum = 0.0;
            for (std::uint32_t p = 0; p < rowCounts[i]; ++p) {
                const std::uint32_t m = rowIndices[p];
                if (cursorColumn[m] != j) {
                    continue;
                }
                sum += rowValues[p] * other.rowValuePointers[m][cursor[m]];
                ++cursor[m];
                cursorColumn[m] = cursor[m] < other.rowCounts[m] ? other.rowIndexPointers[m][cursor[m]] : endMarker;
            }
            // Stores every column, zero sums included; ascending j puts each write at the end of
            // the row.
            result.set(i, j, sum);
        }
    }
    return result;
}

SparseMatrix SparseMatrix::transpose() const
{
    SparseMatrix result(numberOfColumns, numberOfRows, approxNonZeroElementsPerRow, canonicalZero);
    for (std::uint32_t i = 0; i < numberOfRows; ++i) {
        for (std::uint32_t p = 0; p < rowCounts[i]; ++p) {
            // Since i ascends, each write appends to its target row and nothing has to be shifted.
            result.set(rowIndexPointers[i][p], i, rowValuePointers[i][p]);
        }
    }
    return result;
}

SparseMatrix operator*(double s, const SparseMatrix& m)
{
    // Only the values of the copy change; the stored columns stay the same even when s is 0.
    SparseMatrix result(m);
    for (std::uint32_t i = 0; i < result.getNumberOfRows(); ++i) {
        double* rowValues = result.getpRowValues(i);
        for (std::uint32_t p = 0; p < result.getNumberOfRowValues(i); ++p) {
            rowValues[p] *= s;
        }
    }
    return result;
}

} // namespace ZENT::LinearAlgebra
