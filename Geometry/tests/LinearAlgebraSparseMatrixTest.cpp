/*
 * Tests a sparse matrix that keeps, for each row, a sorted list of stored columns with their
 * values. get returns 0 both for a stored zero and for an absent entry, so the tests also read the
 * column lists and row capacities through an inspector struct. They cover how rows grow, which
 * entries each operation stores, and what a copy takes from its source or keeps from its target.
 * Size mismatches must throw, while single positions out of range are ignored.
 */
#include "LinearAlgebraSparseMatrix.h"
#include "LinearAlgebraTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZENT::LinearAlgebra {

// Reads what the public interface hides: row capacities and the stored
// column order.
struct SparseMatrixInspector {
    // Reading members that are not public requires SparseMatrix to befriend this struct, so its
    // name and namespace cannot be changed here alone.
    static std::uint32_t capacity(const SparseMatrix& m, std::uint32_t i) { return m.rowCapacities[i]; }
    static std::uint32_t approx(const SparseMatrix& m) { return m.getApproxNonZeroElementsPerRow(); }
    static std::vector<std::uint32_t> columns(const SparseMatrix& m, std::uint32_t i)
    {
        const std::uint32_t* indices = m.getpRowIndices(i);
        // The indices are copied out, so a list taken earlier stays valid when the row changes. A
        // row without entries gives an empty list.
        return std::vector<std::uint32_t>(indices, indices + m.getNumberOfRowValues(i));
    }
};

} // namespace ZENT::LinearAlgebra

namespace {

using ZENT::LinearAlgebra::SparseMatrix;
using ZENT::LinearAlgebra::SparseMatrixInspector;
using ZENT::LinearAlgebra::Vector;
using Columns = std::vector<std::uint32_t>;
using DimensionsException = SparseMatrix::SparseMatrixInvalidDimensionsException;

// Zeros in the list are skipped and so are absent, not stored, which is what lets the tests
// predict the column lists. rowMajor must hold rows * columns values, because the iterator
// advances once per position.
SparseMatrix makeMatrix(std::uint32_t rows, std::uint32_t columns, std::initializer_list<double> rowMajor)
{
    SparseMatrix m(rows, columns, 8, SparseMatrix::canonicalZero);
    auto it = rowMajor.begin();
    for (std::uint32_t i = 0; i < rows; ++i) {
        for (std::uint32_t j = 0; j < columns; ++j, ++it) {
            if (*it != 0.0) {
                m.set(i, j, *it);
            }
        }
    }
    return m;
}

TEST(SparseMatrix, IdentityHoldsOnesOnTheDiagonalOnly)
{
    SparseMatrix m(3, 3, 8, SparseMatrix::canonicalIdentity);
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            EXPECT_EQ(m.get(i, j), i == j ? 1.0 : 0.0) << i << "," << j;
        }
        EXPECT_EQ(SparseMatrixInspector::columns(m, i), Columns { i });
    }
    // An identity must be square, so 3 x 4 is refused.
    EXPECT_HEAP_THROW(SparseMatrix(3, 4, 8, SparseMatrix::canonicalIdentity), DimensionsException);

    // Any kind other than the identity builds an empty matrix.
    SparseMatrix other(2, 2, 8, static_cast<SparseMatrix::Canonical>(7));
    EXPECT_TRUE(SparseMatrixInspector::columns(other, 0).empty());
}

TEST(SparseMatrix, SetKeepsRowsSortedAndEntriesOnceStored)
{
    SparseMatrix m(3, 6, 8, SparseMatrix::canonicalZero);
    // The columns arrive as 5, 1, 3 and must be listed in ascending order.
    m.set(0, 5, 5.0);
    m.set(0, 1, 1.0);
    m.set(0, 3, 3.0);
    EXPECT_EQ(SparseMatrixInspector::columns(m, 0), (Columns { 1, 3, 5 }));

    m.set(0, 3, 30.0);
    EXPECT_EQ(SparseMatrixInspector::columns(m, 0), (Columns { 1, 3, 5 }));
    EXPECT_EQ(m.get(0, 3), 30.0);

    // Setting zero overwrites the value but does not remove the entry.
    m.set(0, 3, 0.0);
    EXPECT_EQ(SparseMatrixInspector::columns(m, 0), (Columns { 1, 3, 5 }));
    EXPECT_EQ(m.get(0, 3), 0.0);

    // On a stored entry acc adds, 5 + 2.5 = 7.5. On an absent one it starts from zero and inserts
    // the column in its sorted place.
    m.acc(0, 5, 2.5);
    m.acc(0, 0, -1.0);
    EXPECT_EQ(m.get(0, 5), 7.5);
    EXPECT_EQ(SparseMatrixInspector::columns(m, 0), (Columns { 0, 1, 3, 5 }));
}

TEST(SparseMatrix, RowCapacityDoublesWhenCountPlusOneReachesIt)
{
    SparseMatrix m(1, 10, 2, SparseMatrix::canonicalZero);
    EXPECT_EQ(SparseMatrixInspector::capacity(m, 0), 0u);
    // The first set gives the row its approximate count, 2. Later sets double when count + 1
    // reaches the capacity: 1 + 1 reaches 2 at the second set, 3 + 1 reaches 4 at the fourth, and
    // 7 + 1 reaches 8 at the eighth.
    const std::uint32_t expected[] = { 2, 4, 4, 8, 8, 8, 8, 16 };
    for (std::uint32_t k = 0; k < 8; ++k) {
        m.set(0, k, k + 1.0);
        EXPECT_EQ(SparseMatrixInspector::capacity(m, 0), expected[k]) << "after set " << k + 1;
    }
    // Overwriting runs the check too.
    SparseMatrix n(1, 10, 2, SparseMatrix::canonicalZero);
    n.set(0, 0, 1.0);
    // The row holds one entry with room for two, so 1 + 1 triggers the doubling to 4 even though
    // nothing is added.
    n.set(0, 0, 2.0);
    EXPECT_EQ(SparseMatrixInspector::capacity(n, 0), 4u);
    EXPECT_EQ(SparseMatrixInspector::columns(n, 0), Columns { 0 });
}

TEST(SparseMatrix, ApproximateCountZeroStillStoresEntries)
{
    // Doubling alone would never leave a capacity of zero, so this case needs the row to get room
    // some other way.
    SparseMatrix m(2, 4, 0, SparseMatrix::canonicalZero);
    for (std::uint32_t j = 0; j < 4; ++j) {
        m.set(1, j, j + 0.5);
    }
    for (std::uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(m.get(1, j), j + 0.5);
    }
}

TEST(SparseMatrix, PositionsOutOfRangeAreIgnored)
{
    SparseMatrix m(3, 3, 8, SparseMatrix::canonicalIdentity);
    EXPECT_EQ(m.get(7, 0), 0.0);
    m.set(7, 0, 4.0);
    m.set(0, 7, 4.0);
    m.acc(3, 3, 4.0);
    EXPECT_EQ(m.get(7, 0), 0.0);
    EXPECT_EQ(m.get(0, 7), 0.0);
    // get returns 0 outside the matrix in any case, so the stored columns are checked too. An
    // entry wrongly kept at row 0, column 7 would show up here.
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(SparseMatrixInspector::columns(m, i), Columns { i });
    }
}

TEST(SparseMatrix, SumMergesRowsAndKeepsCancelledEntries)
{
    const SparseMatrix a = makeMatrix(2, 3, { 1, 0, 2, 0, 3, 0 });
    SparseMatrix b = makeMatrix(2, 3, { -1, 4, 0, 0, 0, 5 });
    const SparseMatrix sum = a + b;
    // Row 0 merges columns {0, 2} and {0, 1}. At column 0 the sum 1 + -1 is zero, yet the entry
    // remains stored.
    EXPECT_EQ(SparseMatrixInspector::columns(sum, 0), (Columns { 0, 1, 2 }));
    EXPECT_EQ(SparseMatrixInspector::columns(sum, 1), (Columns { 1, 2 }));
    EXPECT_EQ(sum.get(0, 0), 0.0);
    EXPECT_EQ(sum.get(0, 1), 4.0);
    EXPECT_EQ(sum.get(0, 2), 2.0);
    EXPECT_EQ(sum.get(1, 1), 3.0);
    EXPECT_EQ(sum.get(1, 2), 5.0);
    // Both operands were made with an approximate count of 8, and the sum adds them: 8 + 8 = 16.
    EXPECT_EQ(SparseMatrixInspector::approx(sum), 16u);

    const SparseMatrix difference = a - a;
    EXPECT_EQ(SparseMatrixInspector::columns(difference, 0), (Columns { 0, 2 }));
    EXPECT_EQ(difference.get(0, 2), 0.0);

    // The first mismatch is in the columns and the second in the rows.
    EXPECT_HEAP_THROW(a + SparseMatrix(2, 2, 8, SparseMatrix::canonicalZero), DimensionsException);
    EXPECT_HEAP_THROW(a - SparseMatrix(3, 3, 8, SparseMatrix::canonicalZero), DimensionsException);

    // A merged row grows like any other when set again.
    SparseMatrix grown = a + b;
    // The new column sorts before the two merged ones, so this insertion has to move both.
    grown.set(1, 0, 9.0);
    EXPECT_EQ(SparseMatrixInspector::columns(grown, 1), (Columns { 0, 1, 2 }));
    EXPECT_EQ(grown.get(1, 0), 9.0);
}

TEST(SparseMatrix, ScalarMultipleScalesStoredValues)
{
    const SparseMatrix a = makeMatrix(2, 2, { 1, 0, 0, -3 });
    const SparseMatrix twice = 2.0 * a;
    EXPECT_EQ(twice.get(0, 0), 2.0);
    EXPECT_EQ(twice.get(1, 1), -6.0);
    // The operand keeps its own value, so the product does not share storage with it.
    EXPECT_EQ(a.get(1, 1), -3.0);
    EXPECT_TRUE(SparseMatrixInspector::columns(twice, 0) == Columns { 0 });
}

TEST(SparseMatrix, ProductIsDenseWithExplicitZeros)
{
    // [1 0 2]   [0 1]   [0  1]
    // [0 3 0] x [4 0] = [12 0]
    //           [0 0]
    const SparseMatrix a = makeMatrix(2, 3, { 1, 0, 2, 0, 3, 0 });
    const SparseMatrix b = makeMatrix(3, 2, { 0, 1, 4, 0, 0, 0 });
    const SparseMatrix p = a * b;
    ASSERT_EQ(p.getNumberOfRows(), 2u);
    ASSERT_EQ(p.getNumberOfColumns(), 2u);
    // Row 0 has one nonzero value but lists both columns: the product stores every position, zeros
    // included.
    EXPECT_EQ(SparseMatrixInspector::columns(p, 0), (Columns { 0, 1 }));
    EXPECT_EQ(SparseMatrixInspector::columns(p, 1), (Columns { 0, 1 }));
    EXPECT_EQ(p.get(0, 0), 0.0);
    EXPECT_EQ(p.get(0, 1), 1.0);
    EXPECT_EQ(p.get(1, 0), 12.0);
    EXPECT_EQ(p.get(1, 1), 0.0);

    // A fuller product against the plain definition.
    const SparseMatrix c = makeMatrix(3, 3, { 2, -1, 0, -1, 2, -1, 0, -1, 2 });
    const SparseMatrix d = makeMatrix(3, 2, { 1, 2, 0, 3, 4, 0 });
    const SparseMatrix cd = c * d;
    // For example, row 1 of c is (-1, 2, -1) and column 0 of d is (1, 0, 4), which gives -1 + 0 -
    // 4 = -5.
    const double expected[3][2] = { { 2, 1 }, { -5, 4 }, { 8, -3 } };
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 2; ++j) {
            EXPECT_EQ(cd.get(i, j), expected[i][j]) << i << "," << j;
        }
    }

    // The left side has three columns and the right side two rows, so no product exists.
    EXPECT_HEAP_THROW(a * SparseMatrix(2, 2, 8, SparseMatrix::canonicalIdentity), DimensionsException);
}

TEST(SparseMatrix, TransposeExchangesSizesWithSortedRows)
{
    const SparseMatrix a = makeMatrix(2, 3, { 1, 0, 2, 5, 3, 0 });
    const SparseMatrix t = a.transpose();
    ASSERT_EQ(t.getNumberOfRows(), 3u);
    ASSERT_EQ(t.getNumberOfColumns(), 2u);
    // Column 0 of a holds 1 and 5, so row 0 of the transpose lists both columns, in ascending
    // order.
    EXPECT_EQ(SparseMatrixInspector::columns(t, 0), (Columns { 0, 1 }));
    EXPECT_EQ(SparseMatrixInspector::columns(t, 1), (Columns { 1 }));
    EXPECT_EQ(SparseMatrixInspector::columns(t, 2), (Columns { 0 }));
    EXPECT_EQ(t.get(0, 1), 5.0);
    EXPECT_EQ(t.get(2, 0), 2.0);
}

TEST(SparseMatrix, TimesVectorSumsEachRow)
{
    const SparseMatrix a = makeMatrix(2, 3, { 1, 0, 2, 0, 3, -1 });
    Vector v(3);
    v.set(0, 1.0);
    v.set(1, 2.0);
    v.set(2, 3.0);
    const Vector y = a * v;
    ASSERT_EQ(y.getNumberOfValues(), 2u);
    // Row 0 gives 1 * 1 + 2 * 3 = 7 and row 1 gives 3 * 2 - 1 * 3 = 3.
    EXPECT_EQ(y.get(0), 7.0);
    EXPECT_EQ(y.get(1), 3.0);
    EXPECT_HEAP_THROW(a * Vector(2), DimensionsException);
}

TEST(SparseMatrix, CopiesAreDeepAndKeepTheTargetsApproximateCount)
{
    const SparseMatrix source = makeMatrix(2, 3, { 1, 0, 2, 0, 0, 0 });
    SparseMatrix sameRows(2, 5, 3, SparseMatrix::canonicalZero);
    sameRows.set(1, 4, 1.0);
    // Both matrices have two rows. The target takes the source's column count and entries and
    // loses its own entry at (1, 4), but keeps its approximate count of 3.
    sameRows = source;
    EXPECT_EQ(SparseMatrixInspector::approx(sameRows), 3u);
    EXPECT_EQ(sameRows.getNumberOfColumns(), 3u);
    EXPECT_EQ(SparseMatrixInspector::columns(sameRows, 0), (Columns { 0, 2 }));
    EXPECT_TRUE(SparseMatrixInspector::columns(sameRows, 1).empty());
    // A copied row has exactly its count as capacity and doubles at the next set.
    EXPECT_EQ(SparseMatrixInspector::capacity(sameRows, 0), 2u);
    EXPECT_EQ(SparseMatrixInspector::capacity(sameRows, 1), 0u);
    sameRows.set(0, 1, 7.0);
    EXPECT_EQ(SparseMatrixInspector::capacity(sameRows, 0), 4u);
    // This row was copied empty with no capacity, so its first set uses the target's approximate
    // count, 3, and not the source's 8.
    sameRows.set(1, 1, 7.0);
    EXPECT_EQ(SparseMatrixInspector::capacity(sameRows, 1), 3u);
    // The writes above went to the copy alone, which shows that the rows are not shared.
    EXPECT_EQ(source.get(0, 1), 0.0);

    SparseMatrix otherRows(4, 3, 3, SparseMatrix::canonicalZero);
    // Here the row counts differ, 4 against 2, and the target takes over the source's approximate
    // count as well.
    otherRows.set(&source);
    EXPECT_EQ(otherRows.getNumberOfRows(), 2u);
    EXPECT_EQ(SparseMatrixInspector::approx(otherRows), 8u);
    EXPECT_EQ(otherRows.get(0, 2), 2.0);

    const SparseMatrix copied(source);
    EXPECT_EQ(SparseMatrixInspector::approx(copied), 8u);
    EXPECT_EQ(copied.get(0, 0), 1.0);

    SparseMatrix self = source;
    // Self-assignment must keep the entries. Releasing the target's rows before reading the source
    // would lose them.
    self = *&self;
    EXPECT_EQ(self.get(0, 2), 2.0);
}

} // namespace
