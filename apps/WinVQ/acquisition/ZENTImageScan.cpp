/*
 * Keeps gate values in separately allocated rows behind one pointer table, with sizes in use that
 * can change below the capacities without touching memory. Resizing and clipping build a new table
 * on the side, do all their allocating first and only then move or copy rows and replace the old
 * table, so a failed allocation leaves the image as it was. Copying, clearing and resizing take a
 * null row as one without data. Both relative operations share one cell walk, which checks the
 * reference and settles zeros before their own arithmetic runs.
 */
#include "ZENTImageScan.h"

#include "ZENTClassFactory.h"
#include "ZENTRect2.h"
#include "ZENTRowTableBuilder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Must stay the counterpart of the new[] in makeRow; the row table builder takes it as its way to
// free a row.
void freeRow(std::int32_t* row)
{
    delete[] row;
}

using NewRows = ZENTRowTableBuilder<std::int32_t, freeRow>;

// The cells are uninitialised, so a caller that promises empty or copied cells must write every
// one of them.
std::int32_t* makeRow(std::uint32_t numberOfCells)
{
    return new std::int32_t[numberOfCells];
}

void fill(std::int32_t* row, std::uint32_t from, std::uint32_t to, std::int32_t value)
{
    // The range is half-open, and a null row or an empty range is skipped, so callers need not
    // test for absent rows or for a tail of no cells.
    if (row != nullptr && from < to) {
        std::fill(row + from, row + to, value);
    }
}

// The reserved values compare as signed 32-bit numbers: negative values are
// gate values like any other.
bool isReserved(std::int32_t value)
{
    return value >= ZENTImageScan::reservedValue;
}

// Arithmetic that may overflow is done unsigned, where wrapping is defined, and brought back here:
// 0xFFFFFFFF becomes -1.
std::int32_t wrapped(std::uint32_t bits)
{
    return static_cast<std::int32_t>(bits);
}

} // namespace

ZENTImageScan::ZENTImageScan(const ZENTCScanParameter& parameter)
    : m_parameter(parameter)
    , m_mutex(createFromClassFactory<ZENTMutex>(globalClassFactory))
{
}

ZENTImageScan::ZENTImageScan(std::uint32_t uCapacity, std::uint32_t vCapacity, const ZENTCScanParameter& parameter)
    : ZENTImageScan(parameter)
{
    // keepData has to be false: the other path calls getEmptyValue, which is still pure virtual
    // while this constructor runs.
    allocate(uCapacity, vCapacity, false);
    // Set after allocate, which resets both sizes in use to 0 when it makes new cells.
    m_numberOfUSamples = uCapacity;
    m_numberOfVSamples = vCapacity;
}

ZENTImageScan::ZENTImageScan(const ZENTImageScan& other)
    : ZENTImageScan(other.m_parameter)
{
    // This object's getEmptyValue cannot be called before its subclass is
    // built; the other's is the same class's.
    copyFrom(other, other.getEmptyValue());
}

ZENTImageScan::~ZENTImageScan()
{
    freeRows();
}

void ZENTImageScan::freeRows()
{
    if (m_rows == nullptr) {
        return;
    }
    // The V capacity must still describe the old table here, so allocate and clip change it only
    // after this call. Entries set to null because their row moved to a new table are harmless to
    // delete[].
    for (std::uint32_t v = 0; v < m_vCapacity; ++v) {
        delete[] m_rows[v];
    }
    delete[] m_rows;
    m_rows = nullptr;
}

void ZENTImageScan::throwInvalidSampleIndex()
{
    // Exceptions are thrown as pointers to heap objects, so a handler has to catch a pointer type.
    throw new ZENTExceptionImageScanInvalidSampleIndex;
}

void ZENTImageScan::allocate(std::uint32_t uCapacity, std::uint32_t vCapacity, bool keepData)
{
    if (uCapacity == m_uCapacity && vCapacity == m_vCapacity) {
        return;
    }
    NewRows rows(vCapacity);
    if (!keepData) {
        for (std::uint32_t v = 0; v < vCapacity; ++v) {
            rows[v] = makeRow(uCapacity);
        }
        // The old rows go only once every new one exists; a throw from makeRow above leaves the
        // image unchanged.
        freeRows();
        m_rows = rows.release();
        m_uCapacity = uCapacity;
        m_vCapacity = vCapacity;
        m_numberOfUSamples = 0;
        m_numberOfVSamples = 0;
        return;
    }

    // The rows in use that fit are kept; a kept row long enough for the new
    // width is reused as it is, any other gets a new array.
    const std::int32_t empty = getEmptyValue();
    // What is kept is bounded by the sizes in use, not the capacities: with 60 of 100 rows in use,
    // a resize to 80 keeps 60 rows and empties the other 20.
    const std::uint32_t keptRows = std::min(vCapacity, m_numberOfVSamples);
    const std::uint32_t keptCells = std::min(uCapacity, m_numberOfUSamples);
    const bool widthFits = uCapacity <= m_uCapacity;
    // Both loops below rely on the same answer for a row, so the second asks before it takes the
    // row out of the old table. A reused row may be longer than the new width: shrinking from 512
    // to 256 columns keeps the 512-cell arrays.
    auto reused = [&](std::uint32_t v) { return v < keptRows && widthFits && m_rows[v] != nullptr; };
    for (std::uint32_t v = 0; v < vCapacity; ++v) {
        if (!reused(v)) {
            rows[v] = makeRow(uCapacity);
        }
    }
    // From here on nothing allocates.
    for (std::uint32_t v = 0; v < vCapacity; ++v) {
        if (v < keptRows) {
            if (reused(v)) {
                // Nulling the old entry passes ownership to the new table; otherwise freeRows
                // would delete a row that is still in use.
                rows[v] = std::exchange(m_rows[v], nullptr);
            } else if (m_rows[v] != nullptr) {
                std::memcpy(rows[v], m_rows[v], keptCells * sizeof(std::int32_t));
            } else {
                fill(rows[v], 0, keptCells, empty);
            }
            // Also wipes what a reused row still holds beyond the old columns in use, since all
            // columns count as in use afterwards.
            fill(rows[v], keptCells, uCapacity, empty);
        } else {
            fill(rows[v], 0, uCapacity, empty);
        }
    }
    freeRows();
    m_rows = rows.release();
    m_uCapacity = uCapacity;
    m_vCapacity = vCapacity;
    m_numberOfUSamples = uCapacity;
    m_numberOfVSamples = vCapacity;
}

void ZENTImageScan::setNumberOfUSamples(std::uint32_t n)
{
    if (n > m_uCapacity) {
        throw new ZENTExceptionImageScanInvalidNumberOfUSamples;
    }
    // Only the count changes. Cells that come into use this way hold whatever was in memory, so
    // clear or write them before reading.
    m_numberOfUSamples = n;
}

void ZENTImageScan::setNumberOfVSamples(std::uint32_t n)
{
    if (n > m_vCapacity) {
        throw new ZENTExceptionImageScanInvalidNumberOfVSamples;
    }
    m_numberOfVSamples = n;
}

ZENTSize2 ZENTImageScan::getSize() const
{
    return ZENTSize2(static_cast<int>(m_numberOfUSamples), static_cast<int>(m_numberOfVSamples));
}

void ZENTImageScan::setRow(std::uint32_t v, std::int32_t* row)
{
    if (v >= m_numberOfVSamples) {
        throw new ZENTExceptionImageScanInvalidNumberOfVSamples;
    }
    m_rows[v] = row;
}

void ZENTImageScan::clear()
{
    const std::int32_t empty = getEmptyValue();
    // Covers the capacities rather than the sizes in use, so raising a size later uncovers empty
    // cells.
    for (std::uint32_t v = 0; v < m_vCapacity; ++v) {
        fill(m_rows[v], 0, m_uCapacity, empty);
    }
}

void ZENTImageScan::clearRect(const ZENTRect2& rect)
{
    // Sums and comparisons run in 64 bits, so a large corner plus size cannot wrap past the check.
    // With 100 columns in use, x = 90 and dX = 10 just fits and clears columns 90 to 99.
    const std::int64_t x = rect.getPoint().getX();
    const std::int64_t y = rect.getPoint().getY();
    const std::int64_t dX = rect.getdX();
    const std::int64_t dY = rect.getdY();
    // A corner or size below 0 would reach outside the rows as surely as one
    // beyond the cells in use.
    if (x < 0 || y < 0 || dX < 0 || dY < 0 || x + dX > m_numberOfUSamples || y + dY > m_numberOfVSamples) {
        throw new ZENTExceptionImageScanInvalidClearRect;
    }
    const std::int32_t empty = getEmptyValue();
    for (std::int64_t v = y; v < y + dY; ++v) {
        fill(m_rows[v], static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(x + dX), empty);
    }
}

ZENTImageScan& ZENTImageScan::operator=(const ZENTImageScan& other)
{
    // Copying an image onto itself would give memcpy overlapping ranges.
    if (this != &other) {
        copyFrom(other, getEmptyValue());
    }
    return *this;
}

void ZENTImageScan::copyFrom(const ZENTImageScan& other, std::int32_t empty)
{
    // If either size does not fit, both capacities become the other's sizes in use: a 100 x 10
    // image that takes a 50 x 20 one ends up 50 x 20, with less U capacity than before.
    if (other.m_numberOfUSamples > m_uCapacity || other.m_numberOfVSamples > m_vCapacity) {
        allocate(other.m_numberOfUSamples, other.m_numberOfVSamples, false);
    }
    m_numberOfUSamples = other.m_numberOfUSamples;
    m_numberOfVSamples = other.m_numberOfVSamples;
    for (std::uint32_t v = 0; v < m_numberOfVSamples; ++v) {
        if (other.m_rows[v] != nullptr) {
            std::memcpy(m_rows[v], other.m_rows[v], m_numberOfUSamples * sizeof(std::int32_t));
        } else {
            fill(m_rows[v], 0, m_numberOfUSamples, empty);
        }
    }
    m_numberOfFractionBits = other.m_numberOfFractionBits;
    m_parameter = other.m_parameter;
}

template <typename Combine> void ZENTImageScan::combineWithRelativeScan(const ZENTImageScan* reference, Combine combine)
{
    // The null test comes first because the size tests read through the pointer.
    if (reference == nullptr || reference->m_numberOfUSamples != m_numberOfUSamples
        || reference->m_numberOfVSamples != m_numberOfVSamples) {
        throw new ZENTExceptionImageScanInvalidRelativeScan;
    }
    for (std::uint32_t v = 0; v < m_numberOfVSamples; ++v) {
        std::int32_t* row = m_rows[v];
        const std::int32_t* referenceRow = reference->m_rows[v];
        for (std::uint32_t u = 0; u < m_numberOfUSamples; ++u) {
            const std::int32_t a = row[u];
            const std::int32_t r = referenceRow[u];
            // 0 is no usable value on either side.
            row[u] = (a == 0 || r == 0) ? 0 : combine(a, r);
        }
    }
}

void ZENTImageScan::subtractRelativeScan(const ZENTImageScan* reference)
{
    combineWithRelativeScan(reference, [](std::int32_t a, std::int32_t r) {
        if (isReserved(a)) {
            return a;
        }
        // 32-bit wrap-around, as the fixed-point values have always had.
        const std::int32_t difference = wrapped(std::uint32_t(a) - std::uint32_t(r));
        // Gives the magnitude: 5 - 8 is -3 and becomes 3. Negating as unsigned avoids signed
        // overflow for the lowest 32-bit value, which stays negative.
        return difference < 0 ? wrapped(0u - std::uint32_t(difference)) : difference;
    });
}

void ZENTImageScan::divideByRelativeScan(const ZENTImageScan* reference)
{
    // A null reference gets 0 bits only so that it is not read here; combineWithRelativeScan then
    // throws for it.
    const std::uint32_t bits = reference != nullptr ? reference->m_numberOfFractionBits : 0;
    combineWithRelativeScan(reference, [bits](std::int32_t a, std::int32_t r) {
        if (isReserved(r) || isReserved(a)) {
            return a;
        }
        // Shifting by 32 or more is undefined, hence the 0. With 8 fraction bits, a = 384 and r =
        // 512 give 98304 / 512 = 192, which is 1.5 / 2 = 0.75. The divisor cannot be 0, as the
        // shared walk has already dealt with zeros.
        const std::int32_t shifted = bits >= 32 ? 0 : wrapped(std::uint32_t(a) << bits);
        // The one quotient that does not fit 32 bits wraps.
        return r == -1 ? wrapped(0u - std::uint32_t(shifted)) : std::int32_t(shifted / r);
    });
}

bool ZENTImageScan::getDataExtent(
    std::uint32_t& uMin, std::uint32_t& uMax, std::uint32_t& vMin, std::uint32_t& vMax) const
{
    // The bounds are the least and greatest indices of the cells with data,
    // whatever the order of the walk; row by row reads the cells in memory
    // order.
    const std::int32_t empty = getEmptyValue();
    bool found = false;
    std::uint32_t lowU = 0, highU = 0, lowV = 0, highV = 0;
    for (std::uint32_t v = 0; v < m_numberOfVSamples; ++v) {
        const std::int32_t* row = m_rows[v];
        for (std::uint32_t u = 0; u < m_numberOfUSamples; ++u) {
            // Only this class's own empty value counts as no data; the other reserved value would
            // widen the bounds.
            if (row[u] == empty) {
                continue;
            }
            if (!found) {
                lowU = highU = u;
                lowV = highV = v;
                found = true;
                continue;
            }
            // Later rows can reach further to either side, so both column bounds are compared,
            // while v only grows and the first hit already fixed lowV. Data at (5, 2) and (3, 4)
            // gives columns 3 to 5 and rows 2 to 4.
            lowU = std::min(lowU, u);
            highU = std::max(highU, u);
            highV = v;
        }
    }
    if (found) {
        uMin = lowU;
        uMax = highU;
        vMin = lowV;
        vMax = highV;
    }
    return found;
}

bool ZENTImageScan::clip(std::uint32_t uFirst, std::uint32_t uLast, std::uint32_t vFirst, std::uint32_t vLast)
{
    // An image with a capacity of 0 always fails here, so the capacity - 1 below cannot wrap.
    if (uFirst > uLast || uLast >= m_uCapacity || vFirst > vLast || vLast >= m_vCapacity) {
        throw new ZENTException("Invalid clipping rectangle");
    }
    const bool columnsChange = !(uFirst == 0 && uLast == m_uCapacity - 1);
    const bool rowsChange = !(vFirst == 0 && vLast == m_vCapacity - 1);
    if (!columnsChange && !rowsChange) {
        return false;
    }
    // Both bounds are inclusive: columns 10 to 19 make a width of 10.
    const std::uint32_t uCapacity = uLast - uFirst + 1;
    const std::uint32_t vCapacity = vLast - vFirst + 1;
    NewRows rows(vCapacity);
    // When only rows are cut, the arrays are handed over as they are and just the pointer table is
    // new.
    if (columnsChange) {
        for (std::uint32_t v = 0; v < vCapacity; ++v) {
            rows[v] = makeRow(uCapacity);
        }
    }
    // From here on nothing allocates.
    for (std::uint32_t v = 0; v < vCapacity; ++v) {
        // A reference into the old table, so that the exchange below clears the entry there; rows
        // outside the kept range stay behind for freeRows.
        std::int32_t*& kept = m_rows[v + vFirst];
        if (!columnsChange) {
            rows[v] = std::exchange(kept, nullptr);
        } else if (kept != nullptr) {
            std::memcpy(rows[v], kept + uFirst, uCapacity * sizeof(std::int32_t));
        } else {
            fill(rows[v], 0, uCapacity, getEmptyValue());
        }
    }
    freeRows();
    m_rows = rows.release();
    m_uCapacity = uCapacity;
    m_vCapacity = vCapacity;
    m_numberOfUSamples = std::min(m_numberOfUSamples, uCapacity);
    m_numberOfVSamples = std::min(m_numberOfVSamples, vCapacity);
    return true;
}

bool ZENTImageScan::lock()
{
    m_mutex->lock(lockTimeoutMs);
    return true;
}

void ZENTImageScan::unlock()
{
    m_mutex->unlock();
}

void ZENTImageScan::reverseRowOrder()
{
    const std::uint32_t n = m_numberOfVSamples;
    // Only pointers move, so a row pointer fetched earlier now belongs to the mirrored index. With
    // 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays.
    for (std::uint32_t v = 0; v < n / 2; ++v) {
        std::swap(m_rows[v], m_rows[n - 1 - v]);
    }
}

void ZENTImageScan::reverseColumnOrder()
{
    for (std::uint32_t v = 0; v < m_numberOfVSamples; ++v) {
        if (m_rows[v] != nullptr) {
            // Here the values themselves move, within the columns in use; cells beyond them up to
            // the capacity keep their place.
            std::reverse(m_rows[v], m_rows[v] + m_numberOfUSamples);
        }
    }
}
