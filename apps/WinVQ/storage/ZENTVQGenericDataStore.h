#pragma once

// The data of one scan: one B-scan per scan line (U), whose rows are the
// A-scans recorded along it (V), and one C-scan per gate value (a
// ZENTCScanParameter). The acquisition board puts A-scans in through the
// A-scan sink, taking over the board's sample blocks without copying them;
// the file readers fill it through the same sinks; views, writers and the
// T-scan composition read it through the sources. The reshaping operations
// (resampling into another store, cropping, mirroring, data bounds, missing
// A-scans) work on the same rows.
//
// Ownership: the store owns its B-scan and C-scan objects and every A-scan
// row they hold. Its B-scans are non-owning: a row is null (no A-scan
// there) or a block of samples-per-A-scan 16-bit samples. A row the store
// allocated itself is freed with free; any other row (handed in by the
// acquisition side) goes back to the memory manager when one is set, else
// it is freed with free. Every row is released exactly once.
//
// Threads: the store locks nothing itself. Whoever reads or writes it from
// more than one thread holds the lock getLock hands out (the acquisition
// side on the board's data path, the readers on the user-interface thread).

#include "ZENTCScanParameter.h"
#include "ZENTClassKey.h"
#include "ZENTClientHandler.h"
#include "ZENTCriticalSection.h"
#include "ZENTException.h"
#include "ZENTGenericDataStore.h"
#include "ZENTObject.h"
#include "ZENTPtrSequence.h"
#include "ZENTSequence.h"
#include "ZENTString.h"
#include "ZENTVQRowPool.h"

#include <cstdint>
#include <memory>

class ZENTAScan;
class ZENTBScan;
class ZENTCScan;
class ZENTMemoryManager;
class ZENTVQAcquisitionSettings;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionGenericDataStoreOutOfMemory, ZENTException, "ZENTExceptionGenericDataStoreOutOfMemory")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQGenericDataStoreMissingCScanParameters, ZENTException,
    "ZENTExceptionVQGenericDataStoreMissingCScanParameters")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQGenericDataStoreInvalidNewScanSize, ZENTException,
    "ZENTExceptionVQGenericDataStoreInvalidNewScanSize")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQGenericDataStoreInvalidExistingSize, ZENTException,
    "ZENTExceptionVQGenericDataStoreInvalidExistingSize")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQGenericDataStoreInvalidDataExtents, ZENTException,
    "ZENTExceptionVQGenericDataStoreInvalidDataExtents")

class ZENTVQGenericDataStore : public ZENTObject, public ZENTGenericDataStore {
public:
    // The C-scan cell value of a cell without data.
    static constexpr std::int32_t noData = 0x7FFFFFF1;

    ZENTVQGenericDataStore();
    ~ZENTVQGenericDataStore() override;

    // Prepares the tables for a new scan from the configuration: the first
    // time an empty B-scan table of the configured size and the configured
    // number of empty C-scans; later only shrinks the B-scans held and drops
    // the C-scans, which are then made anew on first use.
    virtual void allocate();
    // Releases every B-scan and deletes every C-scan. The lock stays: a
    // caller on another thread may still be holding it or about to take it.
    virtual void releaseAll();
    // The name after its last backslash (the whole name without one).
    virtual void getDisplayName(ZENTString& out);
    // Copies this store into destination at the destination's sizes; with
    // releaseSource this store's B-scans are released as the copy passes
    // them. Throws the three size exceptions before anything changes.
    virtual void resampleInto(ZENTVQGenericDataStore& destination, bool releaseSource);
    // Fills the B-scans up to data extent U with empty ones (when at least
    // one is held).
    virtual void completeBScans();
    // Whether a C-scan of exactly that parameter is held (asking for C-scan
    // 0 first, which an empty store creates).
    virtual bool hasCScan(const ZENTCScanParameter& parameter);

    // Configuration; each stores its value.
    void setNumberOfSamplesPerAScan(std::uint32_t n) { m_samplesPerAScan = n; }
    void setNumberOfAScansPerBScan(std::uint32_t n) { m_aScansPerBScan = n; }
    void setNumberOfBScans(std::uint32_t n) { m_configuredBScans = n; }
    void setNumberOfCScans(std::uint32_t n) { m_configuredCScans = n; }
    void setDataExtentU(std::uint32_t u) { m_dataExtentU = u; }
    void setDataExtentV(std::uint32_t v) { m_dataExtentV = v; }
    void setName(const ZENTString& name) { m_name = name; }
    void setInstanceSpecifier(std::int32_t instance) { m_instance = instance; }
    // Not owned; null for none.
    void setMemoryManager(ZENTMemoryManager* manager) { m_memoryManager = manager; }
    ZENTMemoryManager* getMemoryManager() const { return m_memoryManager; }
    bool getIsBScansAllocated() const { return m_bScanTableReady; }
    bool getIsCScansAllocated() const { return m_cScansReady; }
    // Setting it prepares an empty B-scan table of the configured size;
    // clearing it releases every B-scan held.
    void setKeepBScans(bool keep);
    bool getKeepBScans() const { return m_keepBScans; }
    // The settings a live scan was taken with (see
    // ZENTVQAcquisitionSettings); null for a store not filled by the card
    // (a loaded scan, a part of one).
    void setAcquisitionSettings(std::unique_ptr<ZENTVQAcquisitionSettings> settings);
    ZENTVQAcquisitionSettings* getAcquisitionSettings() const { return m_acquisitionSettings.get(); }

    // Releases every B-scan and makes an empty table of n entries.
    void prepareBScanTable(std::uint32_t n);
    void prepareConfiguredBScanTable() { prepareBScanTable(m_configuredBScans); }
    // Grows (new empty B-scans) or shrinks (releasing) to n B-scans.
    void resizeBScans(std::uint32_t n);
    // A new, uninitialised row of samples-per-A-scan samples at that place.
    // Out of memory releases the data and throws
    // ZENTExceptionGenericDataStoreOutOfMemory.
    void allocateAScanRow(std::uint32_t bScanIndex, std::uint32_t aScanIndex);

    // Reshaping.
    // Keeps B-scans uFirst..uLast and A-scans vFirst..vLast (inclusive);
    // whether anything changed.
    bool crop(std::uint32_t uFirst, std::uint32_t uLast, std::uint32_t vFirst, std::uint32_t vLast, bool cropBScans);
    // Bounding box of the present rows; false (outputs untouched) for none.
    bool getBScanDataExtent(std::uint32_t* uMin, std::uint32_t* uMax, std::uint32_t* vMin, std::uint32_t* vMax);
    // Union of the C-scans' data boxes; false (outputs untouched) for none.
    bool getCScanDataExtent(std::uint32_t* uMin, std::uint32_t* uMax, std::uint32_t* vMin, std::uint32_t* vMax);
    void mirrorU();
    void mirrorV();
    void mirror();
    // Every C-scan cell whose A-scan row is missing becomes noData.
    void markMissingAScans();

    // ZENTGenericDataStore.
    std::uint32_t getNumberOfSamplesPerAScan() override { return m_samplesPerAScan; }
    std::uint32_t getConfiguredNumberOfBScans() override { return m_configuredBScans; }
    std::uint32_t getAScansPerBScan() override { return m_aScansPerBScan; }
    std::uint32_t getBScanHeight() override { return m_aScansPerBScan; }
    void copyPointersTo(ZENTGenericDataStore& other) override;

    // ZENTDataSource.
    const ZENTString& getName() const override { return m_name; }

    // A-scan source.
    void getAScan(std::uint32_t client, std::uint32_t bScanIndex, std::uint32_t aScanIndex, ZENTAScan* aScan,
        ZENTGatingScheme* gates, std::int32_t* triggerShift, std::int32_t* averageShift) override;
    void getAScanCounts(std::uint32_t* numberOfBScans, std::uint32_t* numberOfAScans) override;
    std::uint32_t addAScanClient() override { return m_aScanClients.addClient(false); }
    void removeAScanClient(std::uint32_t handle) override { m_aScanClients.removeClient(handle); }
    void setAScanClientSuspended(std::uint32_t, bool) override { }

    // B-scan source.
    void getBScanAlongLine(std::uint32_t client, const ZENTPoint2& from, const ZENTPoint2& to, ZENTBScan* bScan,
        ZENTSequence<std::int32_t>* profile, std::int32_t* average) override;
    void getBScan(std::uint32_t client, std::uint32_t index, ZENTBScan* bScan, ZENTSequence<std::int32_t>* profile,
        std::int32_t* average) override;
    // The B-scans held (the B-scan source's and sink's count).
    std::uint32_t getBScanCount() override { return m_bScanCount; }
    std::uint32_t addBScanClient() override { return m_bScanClients.addClient(false); }
    void removeBScanClient(std::uint32_t handle) override { m_bScanClients.removeClient(handle); }
    void setBScanClientSuspended(std::uint32_t, bool) override { }

    // C-scan source.
    void getCScan(std::uint32_t client, const ZENTCScanParameter& parameter, ZENTCScan* cScan, std::uint32_t flag,
        ZENTSequence<CoordinateSamplePair>* changes, std::uint32_t* changeCount) override;
    // An index at or beyond the C-scans held throws
    // ZENTExceptionSequenceInvalidIndex.
    void getCScanByIndex(std::uint32_t client, std::uint32_t index, ZENTCScan* cScan, bool flag) override;
    bool getIsScanning() override { return false; }
    std::uint32_t getNumberOfCScans() override { return m_cScanCount; }
    // Source and sink alike: the U samples in use of C-scan index, 0 beyond
    // the C-scans held.
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t index) override;
    std::uint32_t getCScanNumberOfBScans(std::uint32_t index) override { return getCScanNumberOfUSamples(index); }
    std::uint32_t addCScanClient() override { return m_cScanClients.addClient(false); }
    void removeCScanClient(std::uint32_t handle) override { m_cScanClients.removeClient(handle); }
    void setCScanClientSuspended(std::uint32_t, bool) override { }
    // Source and sink alike: data extent V.
    std::uint32_t getNumberOfAScansPerBScan() override { return m_dataExtentV; }
    ZENTCriticalSectionLock getLock() override;

    // A-scan sink.
    void getAScanForWriting(std::uint32_t, std::uint32_t, ZENTAScan**) override { }
    // Takes the A-scan's samples as the row at that place, without copying;
    // the row it replaces is released. "Index out of range" outside the
    // B-scans held or that B-scan's A-scans.
    void putAScan(std::uint32_t bScanIndex, std::uint32_t aScanIndex, const ZENTAScan* aScan) override;
    ZENTAScanDataSink::Requirements getAScanRequirements() const override;

    // B-scan sink.
    void getBScanForWriting(std::uint32_t index, ZENTBScan** bScan) override;
    // Keeps a copy of bScan's rows in rows of the store's own; the caller
    // keeps its rows.
    void putBScan(std::uint32_t index, const ZENTBScan& bScan) override;
    ZENTBScanDataSink::Requirements getBScanRequirements() const override;

    // C-scan sink.
    void getCScanForWriting(const ZENTCScanParameter& parameter, ZENTCScan** cScan) override;
    void getCScanForWritingByIndex(std::uint32_t index, ZENTCScan** cScan) override;
    // C-scan index becomes a copy of cScan and the count held index + 1.
    void putCScan(std::uint32_t index, const ZENTCScan& cScan) override;
    void putSampleOfAllCScans(std::uint32_t u, std::uint32_t v, const std::int32_t* values) override;
    void allocateCScan(std::uint32_t index, std::uint32_t uCapacity, std::uint32_t vCapacity) override;
    ZENTCScanDataSink::Requirements getCScanRequirements() const override;
    // Data extent U.
    std::uint32_t getExpectedCScanNumberOfBScans() override { return m_dataExtentU; }

private:
    // Rows.
    std::int16_t* allocateRow(std::uint32_t numberOfSamples);
    void releaseRow(std::int16_t* row);
    void releaseBScan(std::uint32_t index);
    void releaseAllBScans();
    void releaseData();

    // Tables.
    void growBScanCapacity(std::uint32_t n);
    void resizeCScans(std::uint32_t n);
    // Deletes every C-scan object from index first to the end of the table.
    void deleteCScansFrom(std::uint32_t first);
    ZENTCScan* makeEmptyCScan() const;
    ZENTBScan* bScanAt(std::uint32_t index);

    // Trigger shifts of B-scan bScanIndex brought up to date.
    void updateTriggerShifts(std::uint32_t bScanIndex);
    std::uint32_t getShiftCount() const { return m_aScansPerBScan != 0 ? m_aScansPerBScan : m_dataExtentV; }

    ZENTPtrSequence<ZENTBScan> m_bScans;
    std::uint32_t m_bScanCount = 0;
    std::uint32_t m_samplesPerAScan = 0;
    std::uint32_t m_aScansPerBScan = 0;
    ZENTPtrSequence<ZENTCScan> m_cScans;
    std::uint32_t m_cScanCount = 0;
    std::uint32_t m_dataExtentU = 0;
    std::uint32_t m_dataExtentV = 0;
    std::uint32_t m_configuredBScans = 0;
    std::uint32_t m_configuredCScans = 0;
    bool m_bScanTableReady = false;
    bool m_cScansReady = false;
    bool m_keepBScans = false;
    ZENTSequence<ZENTCScanParameter> m_cScanParameters;
    ZENTClientHandler m_aScanClients;
    ZENTClientHandler m_bScanClients;
    ZENTClientHandler m_cScanClients;

    // Trigger-shift cache.
    std::int32_t m_shiftBScan = -1;
    ZENTSequence<std::int32_t> m_shifts;
    std::int32_t m_averageShift = 0;
    std::int32_t m_shiftGate = -1;

    std::unique_ptr<ZENTCriticalSection> m_lock;
    ZENTString m_name;
    ZENTMemoryManager* m_memoryManager = nullptr; // not owned
    std::int32_t m_instance = 0;
    // Rows the store allocated itself come from its row pool, which knows
    // which of them are given out: they go back to the pool even when a
    // memory manager is set, since the manager takes back only its own
    // blocks; rows put into the store from elsewhere go to the manager or,
    // without one, to the heap.
    ZENTVQRowPool m_rowPool;
    std::unique_ptr<ZENTVQAcquisitionSettings> m_acquisitionSettings;
};
ZENT_CLASS_KEY(ZENTVQGenericDataStore)
