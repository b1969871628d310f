#pragma once

// A table of A-scans: row i holds the samples of A-scan i, sample j at
// index j, all rows of one sample size (16-bit, the default, or 8-bit;
// codes as ZENTAScan's).
//
// The row table is always owned. A data-owning B-scan owns every row of it
// and frees them; a non-owning B-scan's rows are null until they are set to
// samples that belong to someone else (setAScan without copy, operator= from
// another non-owning B-scan), and it never frees a row; the owner of those
// samples must outlive every use of this B-scan.
//
// Counts in use never exceed the allocated counts. Growing through
// allocate, setNumberOfAScans or setNumberOfSamples discards the samples.
// Used by one thread at a time.

#include "ZENTException.h"
#include "ZENTScanSamples.h"

#include <cstdint>

ZENT_DECLARE_EXCEPTION(ZENTExceptionBScanInvalidSampleSize, ZENTException, "ZENTExceptionBScanInvalidSampleSize")
ZENT_DECLARE_EXCEPTION(ZENTExceptionBScanInvalidAScanLength, ZENTException, "ZENTExceptionBScanInvalidAScanLength")
ZENT_DECLARE_EXCEPTION(ZENTExceptionBScanInvalidSampleIndex, ZENTException, "ZENTExceptionBScanInvalidSampleIndex")
// Samples were to be copied into a row that a non-owning B-scan has not
// been given.
ZENT_DECLARE_EXCEPTION(ZENTExceptionBScanMissingAScanRow, ZENTException, "ZENTExceptionBScanMissingAScanRow")

class ZENTBScan {
public:
    // 16-bit, no A-scans, no row table.
    explicit ZENTBScan(bool dataOwning);
    // 16-bit, both counts in use set, then allocated.
    ZENTBScan(std::uint32_t numberOfAScans, std::uint32_t numberOfSamples, bool dataOwning);
    virtual ~ZENTBScan();

    ZENTBScan(const ZENTBScan&) = delete;
    ZENTBScan& operator=(const ZENTBScan& other);

    // Nothing happens when both counts (and the sample width) are already
    // allocated. Otherwise a new row table of numberOfAScans null rows and,
    // when data-owning, a new uninitialised row of numberOfSamples samples
    // for each; no sample is kept. The counts in use stay, lowered to the
    // new allocation where larger. A sample size other than 8 or 16 bits
    // throws ZENTExceptionBScanInvalidSampleSize.
    void allocate(std::uint32_t numberOfAScans, std::uint32_t numberOfSamples);

    std::uint32_t getNumberOfAScans() const { return m_numberOfAScans; }
    // Beyond the allocated A-scans: allocate (n, samples in use) first.
    void setNumberOfAScans(std::uint32_t n);
    std::uint32_t getNumberOfSamples() const { return m_numberOfSamples; }
    // Beyond the allocated samples: allocate (A-scans in use, n) first.
    void setNumberOfSamples(std::uint32_t n);
    std::uint32_t getNumberOfAllocatedAScans() const { return m_numberOfAllocatedAScans; }
    std::uint32_t getNumberOfAllocatedSamples() const { return m_numberOfAllocatedSamples; }

    std::uint32_t getSampleSize() const { return m_sampleSize; }
    // Changes the code; a data-owning B-scan whose sample width changes gets
    // new rows of the same counts (the samples are not kept).
    void setSampleSize(std::uint32_t sampleSize);
    bool getIsDataOwning() const { return m_isDataOwning; }
    // Giving up ownership frees the owned rows (the rows become null);
    // taking it forgets the borrowed rows and allocates an own row for every
    // entry of the row table.
    void setIsDataOwning(bool dataOwning);

    // The row table (rows by A-scan index, a null row is an absent A-scan);
    // the other sample size throws ZENTExceptionBScanInvalidSampleSize.
    std::int16_t** getSamples16() const;
    std::int8_t** getSamples8() const;

    // 16-bit only (else ZENTExceptionBScanInvalidSampleSize); an index at or
    // beyond the A-scans in use throws ZENTException "Invalid a-scan index".
    // A non-owning B-scan without copy keeps the pointer as row index;
    // otherwise the samples in use are copied into the row.
    void setAScan(std::uint32_t index, const std::int16_t* samples, bool copy);
    // Row sourceIndex of source into row index: the source's samples per
    // A-scan below this B-scan's throw ZENTExceptionBScanInvalidAScanLength,
    // different sample sizes ZENTExceptionBScanInvalidSampleSize. An absent
    // source row gives zeros.
    void copyAScan(std::uint32_t index, const ZENTBScan& source, std::uint32_t sourceIndex);
    // The samples in use from samples16 (16-bit) or samples8 (8-bit) into
    // row index; a null source gives zeros.
    void copyAScanSamples(std::uint32_t index, const std::int16_t* samples16, const unsigned char* samples8);

    // One sample, converted to the sample size (16-bit amplitudes are 12-bit
    // signed, 8-bit ones the same divided by 16): an unsigned char is offset
    // by 128, an unsigned short by 2048. An index outside the counts in use
    // throws ZENTExceptionBScanInvalidSampleIndex.
    void setSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex, unsigned char value);
    void setSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex, signed char value);
    void setSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex, std::uint16_t value);
    void setSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex, std::int16_t value);

    // Every sample in use of every present row in use becomes 0.
    void clear();
    // Swaps rows i and n-1-i (n = A-scans in use).
    void reverseAScanOrder();
    // How many A-scans in use have a row.
    std::uint32_t getNumberOfPresentAScans() const;

private:
    // The row of a sample write, checked against the counts in use.
    void* getRowForSample(std::uint32_t aScanIndex, std::uint32_t sampleIndex) const;
    void checkRowIndex(std::uint32_t index) const;
    void freeRows();

    std::uint32_t m_sampleSize = ZENTScanSamples::sampleSize16;
    bool m_isDataOwning;
    // The owned table; rows owned when m_isDataOwning. Kept as 16-bit rows
    // (the usual width); an 8-bit row is the same pointer read as bytes.
    std::int16_t** m_rows = nullptr;
    std::uint32_t m_numberOfAScans = 0;
    std::uint32_t m_numberOfSamples = 0;
    std::uint32_t m_numberOfAllocatedAScans = 0;
    std::uint32_t m_numberOfAllocatedSamples = 0;
    std::uint32_t m_allocatedSampleBytes = 0; // width of the owned rows' samples
};
