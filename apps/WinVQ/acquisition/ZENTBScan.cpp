/*
 * Manages a table of row pointers, one per A-scan, whose rows are either allocated here or
 * borrowed from another owner. The setters for counts, sample size and ownership all keep table,
 * rows and allocated counts in step, replacing the table through allocate where it no longer fits.
 * Copies go through copyAScanSamples or assignment, single samples through getRowForSample and a
 * conversion to the row's width. Counts in use may be smaller than the allocated ones, so a
 * smaller count alone costs no reallocation.
 */
#include "ZENTBScan.h"

#include "ZENTRowTableBuilder.h"

#include <cstring>
#include <utility>

namespace {

// 0 stands for a sample size that is neither 8 nor 16 bits; callers test for it before they
// allocate or copy.
std::uint32_t bytesOf(std::uint32_t sampleSize)
{
    return ZENTScanSamples::getBytesPerSample(sampleSize);
}

void freeRow(std::int16_t* row)
{
    ZENTScanSamples::freeSamples(row);
}

using RowTableBuilder = ZENTRowTableBuilder<std::int16_t, freeRow>;

// A new row of the given samples in every entry.
void allocateRows(
    RowTableBuilder& table, std::uint32_t numberOfRows, std::uint32_t numberOfSamples, std::uint32_t bytesPerSample)
{
    for (std::uint32_t i = 0; i < numberOfRows; ++i) {
        table[i] = static_cast<std::int16_t*>(ZENTScanSamples::allocateSamples(numberOfSamples, bytesPerSample));
    }
}

} // namespace

ZENTBScan::ZENTBScan(bool dataOwning)
    : m_isDataOwning(dataOwning)
{
}

ZENTBScan::ZENTBScan(std::uint32_t numberOfAScans, std::uint32_t numberOfSamples, bool dataOwning)
    : m_isDataOwning(dataOwning)
    , m_numberOfAScans(numberOfAScans)
    , m_numberOfSamples(numberOfSamples)
{
    allocate(numberOfAScans, numberOfSamples);
}

ZENTBScan::~ZENTBScan()
{
    // The rows go first, since they can be reached only through the table.
    freeRows();
    delete[] m_rows;
}

void ZENTBScan::freeRows()
{
    if (m_rows == nullptr) {
        return;
    }
    // Runs over the allocated rows, not those in use: after the count in use is lowered, the rows
    // above it are still owned.
    for (std::uint32_t i = 0; i < m_numberOfAllocatedAScans; ++i) {
        if (m_isDataOwning) {
            ZENTScanSamples::freeSamples(m_rows[i]);
        }
        // Cleared because setIsDataOwning keeps using the same table after the rows are gone.
        m_rows[i] = nullptr;
    }
}

void ZENTBScan::allocate(std::uint32_t numberOfAScans, std::uint32_t numberOfSamples)
{
    const std::uint32_t bytes = bytesOf(m_sampleSize);
    // The width matters only to a data-owning B-scan; a non-owning one has no rows of its own that
    // could be too narrow.
    if (numberOfAScans == m_numberOfAllocatedAScans && numberOfSamples == m_numberOfAllocatedSamples
        && (!m_isDataOwning || bytes == m_allocatedSampleBytes)) {
        return;
    }
    if (bytes == 0) {
        throw new ZENTExceptionBScanInvalidSampleSize;
    }
    // The new table is completed before the old rows are freed, so an exception up to here leaves
    // the old rows and counts in place.
    RowTableBuilder table(numberOfAScans);
    if (m_isDataOwning) {
        allocateRows(table, numberOfAScans, numberOfSamples, bytes);
    }
    freeRows();
    delete[] m_rows;
    m_rows = table.release();
    m_numberOfAllocatedAScans = numberOfAScans;
    m_numberOfAllocatedSamples = numberOfSamples;
    m_allocatedSampleBytes = bytes;
    if (m_numberOfAScans > numberOfAScans) {
        m_numberOfAScans = numberOfAScans;
    }
    if (m_numberOfSamples > numberOfSamples) {
        m_numberOfSamples = numberOfSamples;
    }
}

void ZENTBScan::setNumberOfAScans(std::uint32_t n)
{
    // Growing allocates only the samples in use: with 10 x 512 allocated and 300 samples in use,
    // asking for 20 A-scans leaves 20 x 300 allocated. A count within the allocation keeps all
    // rows and samples.
    if (n > m_numberOfAllocatedAScans) {
        allocate(n, m_numberOfSamples);
    }
    m_numberOfAScans = n;
}

void ZENTBScan::setNumberOfSamples(std::uint32_t n)
{
    if (n > m_numberOfAllocatedSamples) {
        allocate(m_numberOfAScans, n);
    }
    m_numberOfSamples = n;
}

void ZENTBScan::setSampleSize(std::uint32_t sampleSize)
{
    m_sampleSize = sampleSize;
    const std::uint32_t bytes = bytesOf(sampleSize);
    // An unknown sample size is stored without touching the rows; the methods that need a width
    // then throw until a known one is set.
    if (m_isDataOwning && m_rows != nullptr && bytes != 0 && bytes != m_allocatedSampleBytes) {
        const std::uint32_t numberOfAScans = m_numberOfAScans;
        const std::uint32_t numberOfSamples = m_numberOfSamples;
        // The counts are the allocated ones, so it is the changed width alone that gets this call
        // past the early return in allocate.
        allocate(m_numberOfAllocatedAScans, m_numberOfAllocatedSamples);
        m_numberOfAScans = numberOfAScans;
        m_numberOfSamples = numberOfSamples;
    }
}

void ZENTBScan::setIsDataOwning(bool dataOwning)
{
    if (dataOwning == m_isDataOwning) {
        return;
    }
    // Without a table there are no rows to free or replace; the next allocate follows the new
    // flag.
    if (m_rows == nullptr) {
        m_isDataOwning = dataOwning;
        return;
    }
    if (dataOwning) {
        const std::uint32_t bytes = bytesOf(m_sampleSize);
        if (bytes == 0) {
            throw new ZENTExceptionBScanInvalidSampleSize;
        }
        RowTableBuilder table(m_numberOfAllocatedAScans);
        allocateRows(table, m_numberOfAllocatedAScans, m_numberOfAllocatedSamples, bytes);
        delete[] m_rows; // the borrowed rows are not ours to free
        m_rows = table.release();
        m_allocatedSampleBytes = bytes;
    } else {
        // Must run while m_isDataOwning is still true, otherwise freeRows would only null the
        // pointers and leak the rows.
        freeRows();
    }
    m_isDataOwning = dataOwning;
}

// The table itself is null as long as nothing has been allocated.
std::int16_t** ZENTBScan::getSamples16() const
{
    if (m_sampleSize != ZENTScanSamples::sampleSize16) {
        throw new ZENTExceptionBScanInvalidSampleSize;
    }
    return m_rows;
}

std::int8_t** ZENTBScan::getSamples8() const
{
    if (m_sampleSize != ZENTScanSamples::sampleSize8) {
        throw new ZENTExceptionBScanInvalidSampleSize;
    }
    return reinterpret_cast<std::int8_t**>(m_rows);
}

ZENTBScan& ZENTBScan::operator=(const ZENTBScan& other)
{
    if (this == &other) {
        return *this;
    }
    const std::uint32_t bytes = bytesOf(other.m_sampleSize);
    if (bytes == 0) {
        throw new ZENTExceptionBScanInvalidSampleSize;
    }
    // Sharing the pointers would leave this B-scan with rows that the other one frees. The checks
    // up to here come before the first change, so a refused assignment alters nothing.
    if (!m_isDataOwning && other.m_isDataOwning) {
        throw new ZENTException("Cannot assign data-owning B-scan to a non-data-owning B-scan");
    }
    // The width is set first so that rows allocated by the two count setters already have it.
    // Assigning 10 x 500 to an empty B-scan allocates 10 x 0, then 10 x 500.
    setSampleSize(other.m_sampleSize);
    setNumberOfAScans(other.m_numberOfAScans);
    setNumberOfSamples(other.m_numberOfSamples);
    if (!m_isDataOwning) {
        for (std::uint32_t i = 0; i < m_numberOfAScans; ++i) {
            m_rows[i] = other.m_rows[i];
        }
        return *this;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(m_numberOfSamples) * bytes;
    for (std::uint32_t i = 0; i < m_numberOfAScans; ++i) {
        if (other.m_rows[i] != nullptr) {
            std::memcpy(m_rows[i], other.m_rows[i], rowBytes);
        } else {
            // Rows may be freshly allocated and uninitialised, so an absent source row has to be
            // written as zeros.
            std::memset(m_rows[i], 0, rowBytes);
        }
    }
    return *this;
}

void ZENTBScan::checkRowIndex(std::uint32_t index) const
{
    // The limit is the allocated count, so copies may also fill rows beyond those in use.
    if (index >= m_numberOfAllocatedAScans) {
        throw new ZENTException("Invalid a-scan index");
    }
    if (m_rows[index] == nullptr) {
        throw new ZENTExceptionBScanMissingAScanRow;
    }
}

void ZENTBScan::setAScan(std::uint32_t index, const std::int16_t* samples, bool copy)
{
    if (m_sampleSize != ZENTScanSamples::sampleSize16) {
        throw new ZENTExceptionBScanInvalidSampleSize;
    }
    if (index >= m_numberOfAScans) {
        throw new ZENTException("Invalid a-scan index");
    }
    if (!m_isDataOwning && !copy) {
        // Borrowed rows are written through by setSample, as the owner's own.
        m_rows[index] = const_cast<std::int16_t*>(samples);
        return;
    }
    // On a non-owning B-scan this writes into the borrowed row, and so into its owner's samples;
    // the row must have been set before.
    copyAScanSamples(index, samples, nullptr);
}

void ZENTBScan::copyAScan(std::uint32_t index, const ZENTBScan& source, std::uint32_t sourceIndex)
{
    // A longer source is accepted and cut to this B-scan's samples in use.
    if (source.m_numberOfSamples < m_numberOfSamples) {
        throw new ZENTExceptionBScanInvalidAScanLength;
    }
    if (source.m_sampleSize != m_sampleSize) {
        throw new ZENTExceptionBScanInvalidSampleSize;
    }
    if (sourceIndex >= source.m_numberOfAllocatedAScans) {
        throw new ZENTException("Invalid a-scan index");
    }
    const std::int16_t* row = source.m_rows[sourceIndex];
    // The same row is passed in both forms; copyAScanSamples picks the one that matches the sample
    // size.
    copyAScanSamples(index, row, reinterpret_cast<const unsigned char*>(row));
}

void ZENTBScan::copyAScanSamples(std::uint32_t index, const std::int16_t* samples16, const unsigned char* samples8)
{
    const std::uint32_t bytes = bytesOf(m_sampleSize);
    if (bytes == 0) {
        throw new ZENTExceptionBScanInvalidSampleSize;
    }
    checkRowIndex(index);
    const void* source = m_sampleSize == ZENTScanSamples::sampleSize16 ? static_cast<const void*>(samples16)
                                                                       : static_cast<const void*>(samples8);
    const std::size_t rowBytes = static_cast<std::size_t>(m_numberOfSamples) * bytes;
    if (source != nullptr) {
        std::memcpy(m_rows[index], source, rowBytes);
    } else {
        std::memset(m_rows[index], 0, rowBytes);
    }
}

void* ZENTBScan::getRowForSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex) const
{
    if (aScanIndex >= m_numberOfAScans || sampleIndex >= m_numberOfSamples) {
        throw new ZENTExceptionBScanInvalidSampleIndex;
    }
    // The store helpers treat every size other than 16-bit as 8-bit, so an unknown one has to be
    // stopped here.
    if (bytesOf(m_sampleSize) == 0) {
        throw new ZENTExceptionBScanInvalidSampleSize;
    }
    if (m_rows[aScanIndex] == nullptr) {
        throw new ZENTExceptionBScanMissingAScanRow;
    }
    return m_rows[aScanIndex];
}

namespace {

// A 16-bit amplitude into the B-scan's width: kept, or divided by 16 with an
// arithmetic shift.
void storeAmplitude(void* row, std::uint32_t sampleSize, std::uint32_t sampleIndex, std::int32_t amplitude16)
{
    if (sampleSize == ZENTScanSamples::sampleSize16) {
        static_cast<std::int16_t*>(row)[sampleIndex] = static_cast<std::int16_t>(amplitude16);
    } else {
        // The shift rounds towards minus infinity: 952 becomes 59 and -100 becomes -7. The 12-bit
        // range -2048 to 2047 maps onto -128 to 127.
        static_cast<std::int8_t*>(row)[sampleIndex] = static_cast<std::int8_t>(amplitude16 >> 4);
    }
}

// An 8-bit amplitude into the B-scan's width: times 16, or kept.
void storeAmplitude8(void* row, std::uint32_t sampleSize, std::uint32_t sampleIndex, std::int32_t amplitude8)
{
    if (sampleSize == ZENTScanSamples::sampleSize16) {
        static_cast<std::int16_t*>(row)[sampleIndex] = static_cast<std::int16_t>(amplitude8 * 16);
    } else {
        static_cast<std::int8_t*>(row)[sampleIndex] = static_cast<std::int8_t>(amplitude8);
    }
}

} // namespace

void ZENTBScan::setSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex, unsigned char value)
{
    // 128 is the zero line: 200 gives 72, stored as 72 in an 8-bit row and as 1152 in a 16-bit
    // one.
    storeAmplitude8(getRowForSample(aScanIndex, sampleIndex), m_sampleSize, sampleIndex, std::int32_t(value) - 128);
}

void ZENTBScan::setSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex, signed char value)
{
    storeAmplitude8(getRowForSample(aScanIndex, sampleIndex), m_sampleSize, sampleIndex, value);
}

void ZENTBScan::setSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex, std::uint16_t value)
{
    // 2048 is the zero line: 3000 gives 952, and 0 to 4095 covers -2048 to 2047.
    storeAmplitude(getRowForSample(aScanIndex, sampleIndex), m_sampleSize, sampleIndex, std::int32_t(value) - 2048);
}

void ZENTBScan::setSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex, std::int16_t value)
{
    storeAmplitude(getRowForSample(aScanIndex, sampleIndex), m_sampleSize, sampleIndex, value);
}

// On a non-owning B-scan this zeroes the owner's samples.
void ZENTBScan::clear()
{
    const std::size_t rowBytes = static_cast<std::size_t>(m_numberOfSamples) * bytesOf(m_sampleSize);
    for (std::uint32_t i = 0; i < m_numberOfAScans; ++i) {
        if (m_rows[i] != nullptr) {
            std::memset(m_rows[i], 0, rowBytes);
        }
    }
}

void ZENTBScan::reverseAScanOrder()
{
    const std::uint32_t n = m_numberOfAScans;
    // Only pointers move, so borrowed samples stay untouched. With 5 rows, 0 and 4 then 1 and 3
    // change places and row 2 stays.
    for (std::uint32_t i = 0; i < n / 2; ++i) {
        std::swap(m_rows[i], m_rows[n - 1 - i]);
    }
}

std::uint32_t ZENTBScan::getNumberOfPresentAScans() const
{
    std::uint32_t present = 0;
    for (std::uint32_t i = 0; i < m_numberOfAScans; ++i) {
        if (m_rows[i] != nullptr) {
            ++present;
        }
    }
    return present;
}
