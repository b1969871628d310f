#pragma once

// The meeting point between the objects that hold a scan's data and the
// serialiser factory that saves and loads them: for one save or load it
// carries the generic data store of a scan, the universal data store of
// several scans, the colour-map store and one arbitrary colour map, the
// master state whose settings go into the file, the program's version text
// and the version text read back from a file.
//
// A saver gives it the objects to write; the writer fetches what it writes
// through the get-or-create operations, which mark each object used. A
// loader starts empty and lets the readers create the objects on first use.
//
// Ownership: the colour-map store it holds and the arbitrary colour map it
// made are deleted with the manager. The generic and universal data stores
// are never deleted here: whoever obtains one through the manager takes it
// over. The master state is never owned.
//
// All operations run on the user-interface thread.

#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>
#include <string>

class ZENTCMapData;
class ZENTColourMapStore;
class ZENTVQGenericDataStore;
class ZENTVQMasterState;
class ZENTVQUniversalDataStore;

class ZENTVQStoreManager {
public:
    // The version settings of the master state.
    static constexpr std::int32_t versionMajorSetting = 70132;
    static constexpr std::int32_t versionBranchSetting = 70133;
    static constexpr std::int32_t versionMinorSetting = 70134;

    ZENTVQStoreManager();
    ZENTVQStoreManager(const ZENTVQStoreManager&) = delete;
    ZENTVQStoreManager& operator=(const ZENTVQStoreManager&) = delete;
    virtual ~ZENTVQStoreManager();

    // Get-or-create: made on first use, each marks its object used. The
    // class factory's failure passes through.
    ZENTVQGenericDataStore* getGenericDataStore();
    ZENTVQUniversalDataStore* getUniversalDataStore();
    ZENTColourMapStore* getColourMapStore();
    ZENTCMapData* getArbitraryColourMapData();

    bool hasGenericDataStore() const { return m_genericDataStore != nullptr; }
    bool hasUniversalDataStore() const { return m_universalDataStore != nullptr; }
    bool hasColourMapStore() const { return m_colourMapStore != nullptr; }
    bool hasArbitraryColourMapData() const { return m_arbitraryColourMapData != nullptr; }

    bool getIsGenericDataStoreUsed() const { return m_genericUsed; }
    bool getIsUniversalDataStoreUsed() const { return m_universalUsed; }
    bool getIsColourMapStoreUsed() const { return m_colourMapStoreUsed; }
    bool getIsArbitraryColourMapDataUsed() const { return m_arbitraryUsed; }

    // Store the pointer; no used flag changes.
    void setGenericDataStore(ZENTVQGenericDataStore* store) { m_genericDataStore = store; }
    void setUniversalDataStore(ZENTVQUniversalDataStore* store) { m_universalDataStore = store; }
    // The manager owns the colour-map store it holds: a replaced one is
    // deleted, so that none is lost.
    void setColourMapStore(ZENTColourMapStore* store);
    // Not owned from now on (an owned one it replaces is deleted).
    void setArbitraryColourMapData(ZENTCMapData* data);

    // Keeps the state (not owned) and formats the software version text
    // from its version settings; a state without them throws its own
    // exception. Null only clears the pointer.
    void setMasterState(ZENTVQMasterState* state);
    ZENTVQMasterState* getMasterState() const { return m_masterState; }

    void setVersionText(const ZENTString& text) { m_versionText = text; }
    const ZENTString& getVersionText() const { return m_versionText; }

    void clearLoadedVersionText();
    // The byte is taken as UTF-8; a zero byte appends nothing.
    void appendLoadedVersionCharacter(char c);
    const ZENTString& getLoadedVersionText() const { return m_loadedVersionText; }

    // Per-scan index lists. Setting entry i grows a list that is too short
    // once, by doubling it, before writing; an index still beyond it throws
    // ZENTExceptionSequenceInvalidIndex, as do the getters beyond a list.
    void setCScansPerScan(std::uint32_t scan, std::uint32_t count);
    std::uint32_t getCScansPerScan(std::uint32_t scan) const { return m_cScansPerScan.getAt(scan); }
    void setBScansPerScan(std::uint32_t scan, std::uint32_t count);
    std::uint32_t getBScansPerScan(std::uint32_t scan) const { return m_bScansPerScan.getAt(scan); }
    std::uint32_t getCScansPerScanLength() const { return m_cScansPerScan.getSize(); }
    std::uint32_t getBScansPerScanLength() const { return m_bScansPerScan.getSize(); }
    // With a universal data store held: the entry of the B-scans per scan of
    // the scan that is the generic store, or when the generic store is none
    // of its scans entry (its stores in use - 1) (fetching it marks it
    // used); otherwise nothing.
    void setBScansOfLastScan(std::uint32_t count);

    // The importer's loaded-settings flags (one byte per setting index, or
    // null), handed to each settings directory the factory makes.
    void setSettingsInterfaceParameter(std::uint8_t* flags) { m_settingsInterfaceParameter = flags; }
    std::uint8_t* getSettingsInterfaceParameter() const { return m_settingsInterfaceParameter; }

    // Given to a generic data store the manager makes.
    void setInstanceSpecifier(std::int32_t instance) { m_instanceSpecifier = instance; }

private:
    static void setGrowing(ZENTSequence<std::uint32_t>& list, std::uint32_t index, std::uint32_t value);

    ZENTVQGenericDataStore* m_genericDataStore = nullptr;
    ZENTVQUniversalDataStore* m_universalDataStore = nullptr;
    ZENTColourMapStore* m_colourMapStore = nullptr;
    ZENTCMapData* m_arbitraryColourMapData = nullptr;
    bool m_genericUsed = false;
    bool m_universalUsed = false;
    bool m_colourMapStoreUsed = false;
    bool m_arbitraryUsed = false;
    ZENTSequence<std::uint32_t> m_cScansPerScan;
    ZENTSequence<std::uint32_t> m_bScansPerScan;
    ZENTVQMasterState* m_masterState = nullptr;
    std::uint8_t* m_settingsInterfaceParameter = nullptr;
    ZENTString m_versionText;
    ZENTString m_loadedVersionText;
    // The loaded bytes, so that a character split over several appends
    // decodes as one.
    std::string m_loadedVersionBytes;
    bool m_ownsArbitraryColourMapData = false;
    std::int32_t m_instanceSpecifier = 0;
};
