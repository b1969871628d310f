#pragma once

// The product side of the C-scan directory: every accessor of
// ZENTCScanIFDInterface over the C-scans of the store manager's generic
// data store.
//
// Writing: directory k writes the store's C-scan number k, with that
// C-scan's own gate and metric in tags 65092 and 65087 (a store holds the
// C-scans of its enabled gates only, so k does not tell the gate), over
// the store's data extents U x V. Cells beyond the C-scan's sizes in use
// are written as the no-data value. The picture is drawn through a bounded
// colour table of the colour map the master state's C-scan colour-map
// block of that gate and metric names, its bounds the block's thresholds
// scaled to cell values (x 2^11 amplitude, x 2^19 time of flight, / 1000
// for millimetres, else / 100, truncated toward zero); each pixel's bytes
// are red, green, blue.
//
// Reading: the cells go to the store's C-scan of the gate and metric the
// directory's tags name (made if absent), so that C-scans come back to
// the gates they were saved from. Without tag 65092 the gate is k / 2;
// without 65087 the metric is time of flight for an even k and amplitude
// for an odd k, as older files expect. Value blocks (65502, or 65093 in
// older files) with fewer values than width x height refuse the directory
// (ZENTExceptionVQCScanIFDInterfaceInvalidDirectory) before anything is
// sized; older float values are truncated and taken row by row.
//
// Set-up: setStoreManager (not owned; takes its generic data store and
// master state), then setTagOption for reading, then init, which throws
// ZENTExceptionVQCScanIFDInterfaceMissingMasterState or
// ZENTExceptionVQCScanIFDInterfaceMissingDataStore. One directory, one
// thread (the user-interface thread).

#include "ZENTCScanIFDInterface.h"
#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQScanIFDPicture.h"

#include <cstdint>
#include <memory>
#include <string>

class ZENTCScan;
class ZENTVQBoundedColourLUT;
class ZENTVQGenericDataStore;
class ZENTVQMasterState;
class ZENTVQStoreManager;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQCScanIFDInterfaceMissingDataStore, ZENTException, "ZENTExceptionVQCScanIFDInterfaceMissingDataStore")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQCScanIFDInterfaceMissingMasterState, ZENTException,
    "ZENTExceptionVQCScanIFDInterfaceMissingMasterState")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQCScanIFDInterfaceUnsupportedGateMetric, ZENTException,
    "ZENTExceptionVQCScanIFDInterfaceUnsupportedGateMetric")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQCScanIFDInterfaceInvalidDirectory, ZENTException, "ZENTExceptionVQCScanIFDInterfaceInvalidDirectory")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQCScanIFDInterfaceTooLarge, ZENTException, "ZENTExceptionVQCScanIFDInterfaceTooLarge")

class ZENTVQCScanIFDInterface : public ZENTVQScanIFDPicture<ZENTCScanIFDInterface> {
public:
    static constexpr std::uint32_t amplitudeFractionBits = 11;
    static constexpr std::uint32_t timeOfFlightFractionBits = 19;
    // The unit code of millimetres.
    static constexpr std::int32_t millimetreUnit = 8;

    ZENTVQCScanIFDInterface();
    ~ZENTVQCScanIFDInterface() override;

    // index: the C-scan to write, or the number of C-scan directories read
    // so far.
    void setStoreManager(ZENTVQStoreManager* manager, std::uint32_t index);

    // Requires master state and data store, builds the list and, for
    // writing, takes the store's C-scan. Extents above 65535 throw
    // ZENTExceptionVQCScanIFDInterfaceTooLarge.
    void init() override;
    void read(ZENTTiffTagStream& stream) override;

    std::uint32_t getGateValue() const { return m_gate; }
    std::uint32_t getMetricValue() const { return m_metric; }
    // The table the picture was drawn through (null before).
    const ZENTVQBoundedColourLUT* getColourTable() const { return m_colourTable.get(); }

    void getNewSubfileType(std::uint32_t index, void* value) override;
    void setNewSubfileType(std::uint32_t index, const void* value) override;
    void setImageWidth(std::uint32_t index, const void* value) override;
    void setImageLength(std::uint32_t index, const void* value) override;
    void getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream) override;

    void setGateMetric(std::uint32_t index, const void* value) override;
    void setGate(std::uint32_t index, const void* value) override;
    void getScanName(std::uint32_t index, void* value) override;
    void setScanName(std::uint32_t index, const void* value) override;
    void getScanNameCount(std::uint32_t* count) override;
    void setFloatValues(std::uint32_t index, const void* value) override;
    void getFractionBits(std::uint32_t index, void* value) override;
    void setFractionBits(std::uint32_t index, const void* value) override;
    void getFixedPointValues(std::uint32_t index, void* value) override;
    void setFixedPointValues(std::uint32_t index, const void* value) override;

private:
    void prepareForWriting();
    // A new table for the picture, bounds and reversal from the master
    // state's colour-map block of this gate and metric.
    void makeColourTable();
    // The cell written at (u, v).
    std::int32_t cellAt(std::uint32_t u, std::uint32_t v) const;
    // Reading: the store's C-scan of the gate and metric read (made if
    // absent).
    ZENTCScan& readCScan();
    // Reading a value block: refuses one of fewer than width x height
    // values, gives the C-scan its fraction bits and sizes it. False when
    // there are no cells.
    bool prepareForValues(bool alwaysSize);
    [[noreturn]] static void refuse(const char16_t* reason);

    ZENTVQGenericDataStore* m_store = nullptr; // not owned
    ZENTVQMasterState* m_masterState = nullptr; // not owned
    ZENTCScan* m_cScan = nullptr; // the store's
    std::uint32_t m_index = 0;
    bool m_metricRead = false;
    std::uint32_t m_bScanCountRead = 0;
    bool m_hasBScanCount = false;
    // Older float values: the next cell and whether the block began.
    std::uint64_t m_floatCell = 0;
    bool m_floatsReady = false;
    float m_floatScale = 1.0f;
    std::unique_ptr<ZENTVQBoundedColourLUT> m_colourTable;
    std::u16string m_nameRead;
    bool m_hasNameRead = false;
};
