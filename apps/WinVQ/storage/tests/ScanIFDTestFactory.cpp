/*
 * Turns the directories of a TIFF stream into serialisers on a load, and hands out those for a
 * save one call at a time. On a load the probed kind picks the interface, and running counters or
 * the store's size give its index. On a save one position moves through consecutive ranges, one
 * per kind, whose lengths are fixed by the setters or at the first request. Both paths return
 * whether the end was reached and pass ownership through a raw pointer, null when no directory was
 * made.
 */
#include "ScanIFDTestFactory.h"

#include "SettingsIFDTestFactory.h"
#include "ZENTVQBScanIFDInterface.h"
#include "ZENTVQCScanIFDInterface.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQTScanIFDInterface.h"
#include "ZENTVQUniversalDataStore.h"

#include <memory>

namespace {

// The manager, index and tag option are in place before init runs, and the caller must delete the
// result.
template <typename Directory> ZENTIFDSerialiser* make(ZENTVQStoreManager& manager, std::uint32_t index, bool forReading)
{
    auto directory = std::make_unique<Directory>();
    directory->setStoreManager(&manager, index);
    directory->setTagOption(forReading);
    directory->init();
    return directory.release();
}

} // namespace

ScanIFDTestFactory::ScanIFDTestFactory(ZENTVQStoreManager& manager)
    : m_manager(manager)
{
}

void ScanIFDTestFactory::setToWrite(std::uint32_t cScans, std::uint32_t bScans)
{
    m_countsGiven = true;
    m_cScansToWrite = cScans;
    m_bScansToWrite = bScans;
}

void ScanIFDTestFactory::setTScansToWrite(std::uint32_t tScans)
{
    m_tScanCountGiven = true;
    m_tScansToWrite = tScans;
}

void ScanIFDTestFactory::setSettings(std::uint32_t contentFlags)
{
    m_hasSettings = true;
    m_settingsFlags = contentFlags;
}

bool ScanIFDTestFactory::createForReading(ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask)
{
    out = nullptr;
    bool isLast = false;
    const Kind kind = probeDirectory(stream, isLast);
    const bool known
        = kind == kindCScan || kind == kindBScan || kind == kindTScan || (kind == kindSettings && m_hasSettings);
    // A skipped directory advances no counter, so the next one read of a kind still gets the next
    // index.
    if (!isKindWanted(kind, kindMask) || !known) {
        skipDirectory(stream);
        return isLast;
    }
    if (kind == kindSettings) {
        // The temporary factory has no colour-map store, flags or negotiators set, so the
        // directory gets null for all three.
        std::unique_ptr<ZENTVQSettingsIFDInterface> settings
            = SettingsIFDTestFactory(m_manager, m_settingsFlags).makeForReading();
        settings->init();
        out = settings.release();
    } else if (kind == kindTScan) {
        out = make<ZENTVQTScanIFDInterface>(m_manager, m_tScansRead++, true);
    } else if (kind == kindCScan) {
        out = make<ZENTVQCScanIFDInterface>(m_manager, m_cScansRead++, true);
    } else {
        // B-scans append to what the store already holds: with 3 held, the next gets index 3.
        // T-scan and C-scan indices start at 0 for each factory instead.
        out = make<ZENTVQBScanIFDInterface>(m_manager, m_manager.getGenericDataStore()->getBScanCount(), true);
        ++m_bScansRead;
    }
    return isLast;
}

bool ScanIFDTestFactory::nextForWriting(ZENTIFDSerialiser*& out)
{
    out = nullptr;
    // Counts are taken once, and resetIteration keeps them, so scans added to the store later are
    // not written by this factory.
    if (!m_countsGiven) {
        ZENTVQGenericDataStore* store = m_manager.getGenericDataStore();
        setToWrite(store->getNumberOfCScans(), store->getBScanCount());
    }
    if (!m_tScanCountGiven) {
        setTScansToWrite(
            m_manager.hasUniversalDataStore() ? m_manager.getUniversalDataStore()->getNumberOfTScans() : 0);
    }
    // With settings, 2 T-scans, 3 C-scans and 4 B-scans the bounds are 1, 3, 6 and 10, so position
    // 7 is B-scan 1.
    const std::uint32_t settings = m_hasSettings ? 1 : 0;
    const std::uint32_t cScansFrom = settings + m_tScansToWrite;
    const std::uint32_t bScansFrom = cScansFrom + m_cScansToWrite;
    const std::uint32_t total = bScansFrom + m_bScansToWrite;
    if (m_next < settings) {
        std::unique_ptr<ZENTVQSettingsIFDInterface> directory
            = SettingsIFDTestFactory(m_manager, m_settingsFlags).makeForWriting();
        directory->init();
        out = directory.release();
    } else if (m_next < cScansFrom) {
        out = make<ZENTVQTScanIFDInterface>(m_manager, m_next - settings, false);
    } else if (m_next < bScansFrom) {
        out = make<ZENTVQCScanIFDInterface>(m_manager, m_next - cScansFrom, false);
    } else if (m_next < total) {
        out = make<ZENTVQBScanIFDInterface>(m_manager, m_next - bScansFrom, false);
    }
    // The position stops at total, so the call that hands out the last directory returns true, and
    // later ones return true with null.
    if (m_next < total) {
        ++m_next;
    }
    return m_next >= total;
}
