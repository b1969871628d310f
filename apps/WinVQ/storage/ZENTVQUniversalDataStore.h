#pragma once

// A store of several scans, one ZENTVQGenericDataStore each, that composes
// T-scans from them. Every scan is placed on a common grid of T-scan cells
// at a position, optionally rotated (in 1/8192 of a turn) about a pivot
// given in cells of its C-scans, and its C-scan c is merged into T-scan c.
// T-scan k holds gate k / 2 and metric k mod 2 (amplitude, time of flight).
//
// Merge algorithm 0 (z order) keeps one composition map, shared by all
// T-scans; algorithm 1 (largest peak) keeps one per gate, so that a
// time-of-flight T-scan follows the source that won the amplitude of its
// gate. A map records for every T-scan cell the store and cell it came
// from. The store index reaches the T-scans as its low 8 bits only; the
// maps keep 16.
//
// The z order lists the store indices in use, the frontmost first.
// Every change of the T-scans clears the T-scan clients' served flags, so
// that views fetch them again.
//
// A T-scan the store makes gets its cells, at the store's T-scan size and
// empty, when it is first handed out or used, not when it is made: the one
// made beside a T-scan asked for costs nothing until it is reached, and one
// that fillTScan fills whole is never emptied at all. Whatever a caller can
// read holds the empty value until it is written.
//
// Ownership: the T-scans, the generic stores and the composition maps.
// All operations run on the user-interface thread and take no lock.

#include "ZENTCScanParameter.h"
#include "ZENTClassKey.h"
#include "ZENTClientHandler.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTPoint2.h"
#include "ZENTRect2.h"
#include "ZENTSequence.h"
#include "ZENTSize2.h"
#include "ZENTString.h"
#include "ZENTTScan.h"
#include "ZENTUniversalDataStore.h"
#include "ZENTVQGenericDataStore.h"

#include <cstdint>
#include <memory>
#include <vector>

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQUniversalDataStoreInvalidGenericDataStoreIndex, ZENTException,
    "ZENTExceptionVQUniversalDataStoreInvalidGenericDataStoreIndex")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQUniversalDataStoreUnsupportedMergeAlgorithm, ZENTException,
    "ZENTExceptionVQUniversalDataStoreUnsupportedMergeAlgorithm")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQUniversalDataStoreInternalDataError, ZENTException,
    "ZENTExceptionVQUniversalDataStoreInternalDataError")

class ZENTVQUniversalDataStore : public ZENTObject, public ZENTUniversalDataStore {
public:
    using Record = ZENTTScanSampleCScanSetIndices;
    static constexpr std::uint32_t notInZOrder = 0xFFFFFFFFu;

    ZENTVQUniversalDataStore();
    ZENTVQUniversalDataStore(const ZENTVQUniversalDataStore&) = delete;
    ZENTVQUniversalDataStore& operator=(const ZENTVQUniversalDataStore&) = delete;
    ~ZENTVQUniversalDataStore() override;

    // Resizes the generic stores to held - 1.
    virtual void removeLastGenericDataStore();
    // Releases everything, makes map 0 at the requested size and empty
    // T-scan and store tables.
    virtual void reset();
    // Deletes every T-scan, generic store and composition map.
    virtual void releaseAll();
    // The store at index (null when none is held there); an index at or
    // beyond the stores in use makes the count in use index + 1.
    virtual ZENTGenericDataStore* getGenericDataStore(std::uint32_t index);
    // Takes the store out of the T-scans, deletes it and moves the later
    // stores down by one (maps, z order and placements follow).
    virtual void removeGenericDataStore(std::uint32_t index);
    // The source store index of a cell of the map of gate; false without.
    virtual bool getSourceStore(const ZENTPoint2& cell, std::uint32_t gate, std::uint32_t* storeIndex);
    // Writes bits 0-15 of that map entry.
    virtual void setSourceStore(const ZENTPoint2& cell, std::uint32_t gate, std::uint32_t storeIndex);

    void setRequestedTScanWidth(std::uint32_t u) { m_requestedU = u; }
    void setRequestedTScanHeight(std::uint32_t v) { m_requestedV = v; }
    ZENTSize2 getRequestedTScanSize() const { return ZENTSize2(int(m_requestedU), int(m_requestedV)); }
    ZENTSize2 getTScanSize() const { return ZENTSize2(int(m_currentU), int(m_currentV)); }
    bool getIsTScansAllocated() const { return m_tScansReady; }
    void setTScanSize(std::uint32_t u, std::uint32_t v);
    // 0 or 1; another value throws
    // ZENTExceptionVQUniversalDataStoreUnsupportedMergeAlgorithm.
    void setMergeAlgorithm(std::uint32_t algorithm);
    std::uint32_t getMergeAlgorithm() const { return m_mergeAlgorithm; }

    void placeGenericDataStores(const ZENTSequence<ZENTPoint2>& positions,
        const ZENTSequence<std::uint32_t>& storeIndices, std::uint32_t count);
    void placeRotatedGenericDataStores(const ZENTSequence<ZENTPoint2>& positions,
        const ZENTSequence<std::uint32_t>& storeIndices, const ZENTSequence<std::uint32_t>& angles,
        const ZENTSequence<ZENTPoint2>& pivots, std::uint32_t count);
    // Takes those stores out of the T-scans and re-composes the others; the
    // stores themselves stay.
    void removeGenericDataStoresFromTScans(const ZENTSequence<std::uint32_t>& storeIndices, std::uint32_t count);
    // Clears and re-composes all T-scans from all stores, back to front.
    void recompose();
    // The T-scan cells a placed store can touch, within the T-scan.
    ZENTRect2 getPlacedRect(std::uint32_t storeIndex);

    void getPosition(std::uint32_t index, ZENTPoint2& out) const { out = m_positions.getAt(index); }
    void setPosition(std::uint32_t index, const ZENTPoint2& p) { m_positions[index] = p; }
    void getPivot(std::uint32_t index, ZENTPoint2& out) const { out = m_pivots.getAt(index); }
    void setPivot(std::uint32_t index, const ZENTPoint2& p) { m_pivots[index] = p; }
    std::uint32_t getAngle(std::uint32_t index) const { return m_angles.getAt(index); }
    void setAngle(std::uint32_t index, std::uint32_t angle) { m_angles[index] = angle; }

    // The whole map entry of a cell; false when it has no source.
    bool getSourceCell(const ZENTPoint2& cell, std::uint32_t gate, Record& out);
    // Map 0's rows (null before it is made).
    ZENTTScan::MapRows getCompositionMap() const;
    // The rows of map k (null when not made).
    ZENTTScan::MapRows getCompositionMap(std::uint32_t k) const;
    // 1 for algorithm 0; for algorithm 1 one per gate the T-scans in use
    // reach, (T-scans in use + 1) / 2, so that a lone C-scan has its map.
    std::uint32_t getNumberOfCompositionMaps() const;
    std::uint32_t getNumberOfCompositionMapsMade() const { return m_mapsMade; }
    std::uint32_t getStoreNumberOfCScans(std::uint32_t index);
    std::uint32_t getStoreNumberOfBScans(std::uint32_t index);

    bool searchTScan(const ZENTCScanParameter& parameter, std::uint32_t* index, bool ignoreReferenceGate) const;
    bool findInZOrder(std::uint32_t storeIndex, std::uint32_t* position) const;
    void setZOrderEntry(std::uint32_t storeIndex, std::uint32_t position) { m_zOrder[position] = storeIndex; }
    std::uint32_t getZOrderEntry(std::uint32_t position) const { return m_zOrder.getAt(position); }
    std::uint32_t getZOrderLength() const { return m_zOrder.getSize(); }
    void setName(const ZENTString& name) { m_name = name; }
    void notifyTScanClients() { m_tScanClients.clearServed(); }
    // Every T-scan deleted, every store held replaced by a new empty one.
    void renewTScansAndStores();
    // Every T-scan deleted and the requested size made current, the stores,
    // their placements and the z order kept: a loaded file's T-scans after
    // its settings directory placed the stores.
    void renewTScans() { newTScans(0); }
    void makeCompositionMap(std::uint32_t k);
    // The cells across and down of map k ((0, 0) when not made).
    ZENTSize2 getCompositionMapSize(std::uint32_t k) const;
    void resizeGenericDataStores(std::uint32_t n);

    std::uint32_t getNumberOfTScansHeld() const { return std::uint32_t(m_tScans.size()); }
    std::uint32_t getNumberOfGenericDataStoresHeld() const { return std::uint32_t(m_stores.size()); }
    bool getIsGenericDataStoresAllocated() const { return m_storesReady; }

    // ZENTDataSource.
    bool getIsLive() const override { return false; }
    const ZENTString& getName() const override { return m_name; }

    // Generic-store sink.
    void getGenericDataStoreForWriting(std::uint32_t index, ZENTGenericDataStore** out) override;
    void putGenericDataStore(std::uint32_t index, ZENTGenericDataStore& store) override;

    // T-scan sink.
    void getTScanForWriting(const ZENTCScanParameter& parameter, ZENTTScan** out) override;
    // The T-scan getTScanForWriting would give, handed to fill (a callable
    // taking ZENTTScan&), which sizes it (ZENTImageScan::allocate) and
    // writes every cell within its capacities. A T-scan made for it comes
    // without cells and is not emptied; should fill throw, such a T-scan is
    // given the store's size and emptied before the exception goes on.
    template <typename Fill> void fillTScan(const ZENTCScanParameter& parameter, Fill&& fill)
    {
        const std::uint32_t index = tScanIndexForWriting(parameter);
        try {
            fill(*m_tScans[index]);
        } catch (...) {
            emptied(index);
            throw;
        }
        m_unemptied[index] = false;
    }
    void getTScanForWritingByIndex(std::uint32_t index, ZENTTScan** out) override;
    void putTScan(std::uint32_t index, const ZENTTScan& tScan) override;

    // Generic-store source.
    void getGenericDataStore(std::uint32_t clientHandle, std::uint32_t index, ZENTGenericDataStore* target) override;
    std::uint32_t getNumberOfGenericDataStores() override { return m_storesInUse; }

    // T-scan source.
    void getTScan(std::uint32_t clientHandle, const ZENTCScanParameter& parameter, ZENTTScan* out) override;
    bool hasTScan(const ZENTCScanParameter& parameter) override;
    void getTScanByIndex(std::uint32_t clientHandle, std::uint32_t index, ZENTTScan* out) override;
    std::uint32_t getNumberOfTScans() override { return m_tScansInUse; }
    std::uint32_t addClient() override { return m_tScanClients.addClient(false); }
    void removeClient(std::uint32_t handle) override { m_tScanClients.removeClient(handle); }
    void setClientSuspended(std::uint32_t, bool) override { }

private:
    // A table of rows of records, every cell {0xFFFF, 0} when made.
    struct CompositionMap {
        CompositionMap(std::uint32_t u, std::uint32_t v);
        std::uint32_t width;
        std::vector<std::unique_ptr<Record[]>> storage;
        std::vector<Record*> rows;
    };

    void newTScans(std::uint32_t n);
    void resizeTScans(std::uint32_t n);
    // Appends T-scan k, without cells until it is emptied.
    void appendTScan(std::uint32_t k);
    // T-scan k, given the store's size and emptied first when that has not
    // been done yet.
    ZENTTScan& emptied(std::uint32_t k);
    // The index of the T-scan of parameter, made (with the one after it)
    // when none in use has it.
    std::uint32_t tScanIndexForWriting(const ZENTCScanParameter& parameter);
    void newGenericStores(std::uint32_t n);
    void resizePlacements(std::uint32_t n);
    void clearMapRect(const ZENTRect2& rect);
    void resizeMaps(std::uint32_t u, std::uint32_t v);
    void adjustMapsForRemoval(std::uint32_t s);
    void bringToFront(std::uint32_t s);
    void removeFromZOrder(std::uint32_t s);
    void checkAlgorithm() const;
    void checkStoreIndex(std::uint32_t s) const;
    // The map a C-scan of gate goes in with (made when missing).
    ZENTTScan::MapRows mapForCScan(std::uint32_t c, std::uint32_t gate);
    // The map a gate's cells are looked up in; throws for a bad algorithm.
    Record* mapCell(const ZENTPoint2& cell, std::uint32_t gate) const;
    void placeOne(
        std::uint32_t s, const ZENTPoint2& position, std::uint32_t angle, const ZENTPoint2& pivot, bool rotated);
    void placeAgain(std::uint32_t s);

    std::vector<std::unique_ptr<ZENTTScan>> m_tScans;
    // One flag a T-scan held: true until its cells are made and emptied (or
    // filled whole).
    std::vector<bool> m_unemptied;
    std::uint32_t m_tScansInUse = 0;
    std::uint32_t m_requestedU = 0;
    std::uint32_t m_requestedV = 0;
    std::uint32_t m_currentU = 0;
    std::uint32_t m_currentV = 0;
    bool m_tScansReady = false;
    ZENTClientHandler m_tScanClients;
    std::vector<std::unique_ptr<ZENTVQGenericDataStore>> m_stores;
    std::uint32_t m_storesInUse = 0;
    bool m_storesReady = false;
    ZENTSequence<ZENTPoint2> m_positions;
    ZENTSequence<ZENTPoint2> m_pivots;
    ZENTSequence<std::uint32_t> m_angles;
    std::vector<std::unique_ptr<CompositionMap>> m_maps;
    ZENTSequence<std::uint32_t> m_zOrder;
    ZENTString m_name;
    std::uint32_t m_mapsMade = 0;
    std::uint32_t m_mergeAlgorithm = ZENTTScan::mergeLargestPeak;
};

ZENT_CLASS_KEY(ZENTVQUniversalDataStore)
