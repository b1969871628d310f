#include "ZENTVQStoreManager.h"

#include "ZENTCMapData.h"
#include "ZENTClassFactory.h"
#include "ZENTColourMapStore.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTValue.h"

ZENTVQStoreManager::ZENTVQStoreManager() = default;

ZENTVQStoreManager::~ZENTVQStoreManager()
{
    if (m_ownsArbitraryColourMapData) {
        delete m_arbitraryColourMapData;
    }
    delete m_colourMapStore;
}

ZENTVQGenericDataStore* ZENTVQStoreManager::getGenericDataStore()
{
    if (m_genericDataStore == nullptr) {
        m_genericDataStore = createFromClassFactory<ZENTVQGenericDataStore>(globalClassFactory);
        m_genericDataStore->setInstanceSpecifier(m_instanceSpecifier);
    }
    m_genericUsed = true;
    return m_genericDataStore;
}

ZENTVQUniversalDataStore* ZENTVQStoreManager::getUniversalDataStore()
{
    if (m_universalDataStore == nullptr) {
        ZENTVQUniversalDataStore* store = createFromClassFactory<ZENTVQUniversalDataStore>(globalClassFactory);
        try {
            store->reset();
        } catch (...) {
            delete store;
            throw;
        }
        m_universalDataStore = store;
    }
    m_universalUsed = true;
    return m_universalDataStore;
}

ZENTColourMapStore* ZENTVQStoreManager::getColourMapStore()
{
    if (m_colourMapStore == nullptr) {
        m_colourMapStore = new ZENTColourMapStore;
    }
    m_colourMapStoreUsed = true;
    return m_colourMapStore;
}

ZENTCMapData* ZENTVQStoreManager::getArbitraryColourMapData()
{
    if (m_arbitraryColourMapData == nullptr) {
        m_arbitraryColourMapData = new ZENTCMapData;
        m_ownsArbitraryColourMapData = true;
    }
    m_arbitraryUsed = true;
    return m_arbitraryColourMapData;
}

void ZENTVQStoreManager::setColourMapStore(ZENTColourMapStore* store)
{
    if (store != m_colourMapStore) {
        delete m_colourMapStore;
        m_colourMapStore = store;
    }
}

void ZENTVQStoreManager::setArbitraryColourMapData(ZENTCMapData* data)
{
    if (m_ownsArbitraryColourMapData && data != m_arbitraryColourMapData) {
        delete m_arbitraryColourMapData;
    }
    m_arbitraryColourMapData = data;
    m_ownsArbitraryColourMapData = false;
}

void ZENTVQStoreManager::setMasterState(ZENTVQMasterState* state)
{
    m_masterState = state;
    if (state == nullptr) {
        return;
    }
    const std::uint32_t major = state->getSetting(versionMajorSetting).getUnsignedLong();
    const std::uint32_t branch = state->getSetting(versionBranchSetting).getUnsignedLong();
    const std::uint32_t minor = state->getSetting(versionMinorSetting).getUnsignedLong();
    m_versionText.format(u"[?] Vortaq 2 %02d.%02d.%02d", int(major), int(branch), int(minor));
}

void ZENTVQStoreManager::clearLoadedVersionText()
{
    m_loadedVersionBytes.clear();
    m_loadedVersionText = ZENTString("");
}

void ZENTVQStoreManager::appendLoadedVersionCharacter(char c)
{
    if (c == '\0') {
        return;
    }
    m_loadedVersionBytes.push_back(c);
    m_loadedVersionText = ZENTString(m_loadedVersionBytes);
}

void ZENTVQStoreManager::setGrowing(ZENTSequence<std::uint32_t>& list, std::uint32_t index, std::uint32_t value)
{
    if (list.getSize() <= index) {
        list.setSize(ZENTSequence<std::uint32_t>::doubleSize);
    }
    list[index] = value;
}

void ZENTVQStoreManager::setCScansPerScan(std::uint32_t scan, std::uint32_t count)
{
    setGrowing(m_cScansPerScan, scan, count);
}

void ZENTVQStoreManager::setBScansPerScan(std::uint32_t scan, std::uint32_t count)
{
    setGrowing(m_bScansPerScan, scan, count);
}

void ZENTVQStoreManager::setBScansOfLastScan(std::uint32_t count)
{
    if (m_universalDataStore == nullptr) {
        return;
    }
    ZENTVQUniversalDataStore* store = getUniversalDataStore();
    // A T-scan file's C-scans are read into the scan whose store the loader
    // made the generic one; once the settings placed every scan, the last
    // store in use is not that scan.
    for (std::uint32_t scan = 0; m_genericDataStore != nullptr && scan < store->getNumberOfGenericDataStores();
         ++scan) {
        if (store->getGenericDataStore(scan) == m_genericDataStore) {
            setBScansPerScan(scan, count);
            return;
        }
    }
    setBScansPerScan(store->getNumberOfGenericDataStores() - 1, count);
}
