/*
 * Manages the sample array of one waveform, which is either owned or borrowed. All new arrays come
 * from allocate, which takes the element width from the current sample-size code, so the code has
 * to be set before it is called. Errors are thrown as pointers to new exception objects, so
 * handlers must catch a pointer type.
 */
#include "ZENTAScan.h"

#include "ZENTBScan.h"

#include <cstring>

ZENTAScan::ZENTAScan(bool dataOwning)
    : m_isDataOwning(dataOwning)
{
    if (m_isDataOwning) {
        allocate(initialNumberOfSamples);
    }
}

ZENTAScan::~ZENTAScan()
{
    freeSamples();
}

void ZENTAScan::freeSamples()
{
    // Borrowed samples are merely forgotten; both kinds end with a null pointer.
    if (m_isDataOwning) {
        ZENTScanSamples::freeSamples(m_samples);
    }
    m_samples = nullptr;
}

void ZENTAScan::setNumberOfSamples(std::uint32_t n)
{
    // A borrowed array cannot grow, so there the count is stored as given and the caller must keep
    // it within the real length.
    if (m_isDataOwning && n > m_numberOfAllocatedSamples) {
        allocate(n);
    }
    m_numberOfSamples = n;
}

void ZENTAScan::allocate(std::uint32_t n)
{
    if (!m_isDataOwning) {
        return;
    }
    const std::uint32_t bytes = ZENTScanSamples::getBytesPerSample(m_sampleSize);
    if (bytes == 0) {
        throw new ZENTExceptionAScanInvalidSampleSize;
    }
    // The new array is obtained before the old one is released, so a throw up to this point leaves
    // the scan unchanged.
    void* samples = ZENTScanSamples::allocateSamples(n, bytes);
    freeSamples();
    m_samples = samples;
    m_numberOfAllocatedSamples = n;
    m_allocatedSampleBytes = bytes;
    // Keeps the count in use within the new array: 500 in use with n = 100 becomes 100.
    if (m_numberOfSamples > n) {
        m_numberOfSamples = n;
    }
}

std::int16_t* ZENTAScan::getSamples16() const
{
    if (m_sampleSize != sampleSize16) {
        throw new ZENTExceptionAScanInvalidSampleSize;
    }
    return static_cast<std::int16_t*>(m_samples);
}

std::int8_t* ZENTAScan::getSamples8() const
{
    if (m_sampleSize != sampleSize8) {
        throw new ZENTExceptionAScanInvalidSampleSize;
    }
    return static_cast<std::int8_t*>(m_samples);
}

void ZENTAScan::setSamples16(std::int16_t* samples)
{
    if (m_sampleSize != sampleSize16) {
        throw new ZENTExceptionAScanInvalidSampleSize;
    }
    if (m_isDataOwning) {
        throw new ZENTException("Cannot assign to a data-owning A-scan");
    }
    // The sample count is not touched; the caller sets it with setNumberOfSamples.
    m_samples = samples;
}

void ZENTAScan::setFromBScan(const ZENTBScan& bScan, std::uint32_t aScanIndex)
{
    // Fetching the rows first lets a wrong sample size throw before this scan has changed.
    std::int16_t* const* rows = bScan.getSamples16();
    if (aScanIndex >= bScan.getNumberOfAllocatedAScans()) {
        throw new ZENTException("Invalid a-scan index");
    }
    const std::uint32_t n = bScan.getNumberOfSamples();
    const std::int16_t* row = rows[aScanIndex];
    if (!m_isDataOwning) {
        if (bScan.getIsDataOwning()) {
            throw new ZENTException("Cannot assign data-owning B-scan to a non-data-owning A-scan");
        }
        m_sampleSize = bScan.getSampleSize();
        m_samples = rows[aScanIndex];
        m_numberOfSamples = n;
        return;
    }
    m_sampleSize = bScan.getSampleSize();
    // The width of the array is tested, not the previous code, since setSampleSize can store an
    // unsupported code without replacing the array. The new code is already set, as allocate reads
    // it.
    if (m_allocatedSampleBytes != sizeof(std::int16_t)) {
        allocate(m_numberOfAllocatedSamples);
    }
    // Must precede the copy, as it may replace the array with a larger one.
    setNumberOfSamples(n);
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(std::int16_t);
    if (row != nullptr) {
        std::memcpy(m_samples, row, bytes);
    } else {
        std::memset(m_samples, 0, bytes);
    }
}

void ZENTAScan::setSampleSize(std::uint32_t sampleSize)
{
    m_sampleSize = sampleSize;
    // Zero means an unsupported code. It is stored but the array stays, and getSamples16 and
    // getSamples8 then throw. Going from 16 to 8 bits with 32000 allocated samples gives a new
    // array of 32000 narrower ones.
    const std::uint32_t bytes = ZENTScanSamples::getBytesPerSample(sampleSize);
    if (m_isDataOwning && bytes != 0 && bytes != m_allocatedSampleBytes) {
        allocate(m_numberOfAllocatedSamples);
    }
}
