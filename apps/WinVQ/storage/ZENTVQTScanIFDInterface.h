#pragma once

// The product side of the T-scan directory: every accessor of
// ZENTTScanIFDInterface over the T-scans of the store manager's universal
// data store. T-scan directory k holds the T-scan of gate k / 2 and metric
// k mod 2 (amplitude, time of flight).
//
// Writing: directory k writes the universal store's T-scan number k over
// its columns and rows in use, with a black picture (width x height x 3
// zero bytes), its gate and metric in tags 65092 and 65087, its fraction
// bits and its cells as fixed-point values, row by row.
//
// Reading: the gate and metric tags are ignored. The first value block of
// the directory (65093, older files' floats, or 65502) prepares the
// universal store when it has no size yet (not ready, or ready at no size
// as the store manager makes it): its size becomes this directory's width
// and height, and its stores, placements and z order, which the settings
// directory read, are kept. Then it fetches the store's T-scan of
// the directory's gate and metric and sizes it to width x height without
// keeping data. A block of fewer values than width x height refuses the
// directory (ZENTExceptionVQTScanIFDInterfaceInvalidDirectory) before
// anything is prepared or sized, so a file cannot make the store allocate
// cells it does not carry; a directory without values changes nothing.
// Floats become trunc(value x 4096) shifted left by the T-scan's fraction
// bits, row by row; the fraction bits of 65501 go to the T-scan (after it
// is fetched), and 65502 stores the raw words.
//
// Set-up: setStoreManager (not owned; takes, and so makes, its universal
// data store), then setTagOption for reading, then init, which throws
// ZENTVQTScanStoreMissingDataStore without a universal store. One
// directory, one thread (the user-interface thread).

#include "ZENTException.h"
#include "ZENTTScanIFDInterface.h"
#include "ZENTVQScanIFDPicture.h"

#include <cstdint>

class ZENTTScan;
class ZENTVQUniversalDataStore;

ZENT_DECLARE_EXCEPTION(ZENTVQTScanStoreMissingDataStore, ZENTException, "ZENTVQTScanStoreMissingDataStore")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanIFDInterfaceInvalidDirectory, ZENTException, "ZENTExceptionVQTScanIFDInterfaceInvalidDirectory")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanIFDInterfaceTooLarge, ZENTException, "ZENTExceptionVQTScanIFDInterfaceTooLarge")

class ZENTVQTScanIFDInterface : public ZENTVQScanIFDPicture<ZENTTScanIFDInterface> {
public:
    // Floats of older files are fractions of this.
    static constexpr double floatScale = 4096.0;

    ZENTVQTScanIFDInterface();
    ~ZENTVQTScanIFDInterface() override;

    // index: the T-scan to write, or the number of T-scan directories read
    // so far.
    void setStoreManager(ZENTVQStoreManager* manager, std::uint32_t index);

    // Requires the universal store, builds the list and, for writing, takes
    // T-scan index (beyond the T-scans in use throws
    // ZENTExceptionSequenceInvalidIndex; columns or rows above 65535 throw
    // ZENTExceptionVQTScanIFDInterfaceTooLarge).
    void init() override;

    std::uint32_t getGateValue() const { return m_gate; }
    std::uint32_t getMetricValue() const { return m_metric; }

    void getNewSubfileType(std::uint32_t index, void* value) override;
    void setNewSubfileType(std::uint32_t, const void*) override { }
    void setImageWidth(std::uint32_t index, const void* value) override;
    void setImageLength(std::uint32_t index, const void* value) override;
    void getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream) override;
    void setGateMetric(std::uint32_t, const void*) override { }
    void setGate(std::uint32_t, const void*) override { }
    void setFloatValues(std::uint32_t index, const void* value) override;
    void getFractionBits(std::uint32_t index, void* value) override;
    void setFractionBits(std::uint32_t index, const void* value) override;
    void getFixedPointValues(std::uint32_t index, void* value) override;
    void setFixedPointValues(std::uint32_t index, const void* value) override;

private:
    // Reading a value block: refuses one of fewer than width x height
    // values, prepares the store, fetches and sizes the T-scan and, given
    // cells (width x height words, row by row), stores them. False when
    // there are no cells.
    bool prepareForValues(const void* cells);
    [[noreturn]] static void refuse(const char16_t* reason);

    ZENTVQUniversalDataStore* m_store = nullptr; // not owned
    ZENTTScan* m_tScan = nullptr; // the store's
    std::uint32_t m_index = 0;
    // Reading: 65501 before the T-scan is fetched.
    std::uint32_t m_fractionBitsRead = 0;
    bool m_hasFractionBitsRead = false;
    // Older float values: the next cell and whether the block began.
    std::uint64_t m_floatCell = 0;
    bool m_floatsReady = false;
};
