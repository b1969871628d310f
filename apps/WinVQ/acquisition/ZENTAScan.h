#pragma once

// One ultrasonic waveform: a run of samples, 16-bit (a 12-bit signed
// amplitude, -2048..2047; the default) or 8-bit (the amplitude divided by
// 16), chosen by the sample-size code (ZENTAScan::sampleSize16 or
// sampleSize8).
//
// A data-owning A-scan owns its sample array (32000 samples from the start)
// and grows it only when more samples are put in use than are allocated;
// growing discards the samples. A non-owning A-scan points at samples that
// belong to someone else (a row of a B-scan, a buffer of the data
// collection library) and never frees them; their owner must outlive every
// use of it. Used by one thread at a time.

#include "ZENTException.h"
#include "ZENTScanSamples.h"

#include <cstdint>

class ZENTBScan;

ZENT_DECLARE_EXCEPTION(ZENTExceptionAScanInvalidSampleSize, ZENTException, "ZENTExceptionAScanInvalidSampleSize")

class ZENTAScan {
public:
    // Sample-size codes, shared with ZENTBScan.
    static constexpr std::uint32_t sampleSize8 = ZENTScanSamples::sampleSize8;
    static constexpr std::uint32_t sampleSize16 = ZENTScanSamples::sampleSize16;
    // What a new data-owning A-scan allocates.
    static constexpr std::uint32_t initialNumberOfSamples = 32000;

    explicit ZENTAScan(bool dataOwning);
    virtual ~ZENTAScan();

    ZENTAScan(const ZENTAScan&) = delete;
    ZENTAScan& operator=(const ZENTAScan&) = delete;

    std::uint32_t getNumberOfSamples() const { return m_numberOfSamples; }
    // More samples than are allocated make a data-owning A-scan allocate n
    // first (the samples are not kept).
    void setNumberOfSamples(std::uint32_t n);
    // Data-owning only (no effect otherwise): a new array of n samples of the
    // current size, not initialised. The samples in use are lowered to n
    // where larger. A sample size other than 8 or 16 bits throws
    // ZENTExceptionAScanInvalidSampleSize.
    void allocate(std::uint32_t n);

    // The samples; the other sample size throws ZENTExceptionAScanInvalidSampleSize.
    std::int16_t* getSamples16() const;
    std::int8_t* getSamples8() const;
    // A non-owning 16-bit A-scan points at the given samples. 8-bit samples
    // throw ZENTExceptionAScanInvalidSampleSize, a data-owning A-scan throws
    // ZENTException "Cannot assign to a data-owning A-scan".
    void setSamples16(std::int16_t* samples);
    // Takes the B-scan's samples per A-scan and its sample size. A
    // data-owning A-scan copies row aScanIndex (an absent row gives zeros); a
    // non-owning one points at it, and refuses a data-owning B-scan
    // ("Cannot assign data-owning B-scan to a non-data-owning A-scan"). An
    // 8-bit B-scan throws ZENTExceptionBScanInvalidSampleSize; an index
    // beyond the B-scan's row table throws ZENTException "Invalid a-scan index".
    void setFromBScan(const ZENTBScan& bScan, std::uint32_t aScanIndex);

    std::uint32_t getSampleSize() const { return m_sampleSize; }
    // Changes the code; a data-owning A-scan whose sample width changes gets
    // a new array of the same count (the samples are not kept).
    void setSampleSize(std::uint32_t sampleSize);
    bool getIsDataOwning() const { return m_isDataOwning; }
    std::uint32_t getNumberOfAllocatedSamples() const { return m_numberOfAllocatedSamples; }

private:
    void freeSamples();

    std::uint32_t m_sampleSize = sampleSize16;
    bool m_isDataOwning;
    void* m_samples = nullptr; // owned only when m_isDataOwning
    std::uint32_t m_numberOfSamples = 0;
    std::uint32_t m_numberOfAllocatedSamples = 0;
    std::uint32_t m_allocatedSampleBytes = 0; // width of the owned array's samples
};
