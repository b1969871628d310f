#include "ScanIFDTestFactory.h"

#include "ZENTVQBScanIFDInterface.h"
#include "ZENTVQCScanIFDInterface.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQStoreManager.h"

#include <memory>

namespace {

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

bool ScanIFDTestFactory::createForReading(ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask)
{
    out = nullptr;
    bool isLast = false;
    const Kind kind = probeDirectory(stream, isLast);
    if (!isKindWanted(kind, kindMask) || (kind != kindCScan && kind != kindBScan)) {
        skipDirectory(stream);
        return isLast;
    }
    if (kind == kindCScan) {
        out = make<ZENTVQCScanIFDInterface>(m_manager, m_cScansRead++, true);
    } else {
        out = make<ZENTVQBScanIFDInterface>(m_manager, m_manager.getGenericDataStore()->getBScanCount(), true);
        ++m_bScansRead;
    }
    return isLast;
}

bool ScanIFDTestFactory::nextForWriting(ZENTIFDSerialiser*& out)
{
    out = nullptr;
    if (!m_countsGiven) {
        ZENTVQGenericDataStore* store = m_manager.getGenericDataStore();
        setToWrite(store->getNumberOfCScans(), store->getBScanCount());
    }
    const std::uint32_t total = m_cScansToWrite + m_bScansToWrite;
    if (m_next < m_cScansToWrite) {
        out = make<ZENTVQCScanIFDInterface>(m_manager, m_next, false);
    } else if (m_next < total) {
        out = make<ZENTVQBScanIFDInterface>(m_manager, m_next - m_cScansToWrite, false);
    }
    if (m_next < total) {
        ++m_next;
    }
    return m_next >= total;
}
