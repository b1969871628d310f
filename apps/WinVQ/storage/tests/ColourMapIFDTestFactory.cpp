#include "ColourMapIFDTestFactory.h"

#include "ZENTCMapData.h"
#include "ZENTVQCMapArbitaryIFDInterface.h"
#include "ZENTVQColourMapIFDInterface.h"
#include "ZENTVQStoreManager.h"

#include <memory>

ColourMapIFDTestFactory::ColourMapIFDTestFactory(ZENTVQStoreManager& manager)
    : m_manager(manager)
{
}

bool ColourMapIFDTestFactory::createForReading(
    ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask)
{
    out = nullptr;
    bool isLast = false;
    const Kind kind = probeDirectory(stream, isLast);
    if (!isKindWanted(kind, kindMask) || (kind != kindColourMap && kind != kindArbitraryColourMap)) {
        skipDirectory(stream);
        return isLast;
    }
    if (kind == kindColourMap) {
        auto directory = std::make_unique<ZENTVQColourMapIFDInterface>();
        directory->setStoreManager(&m_manager);
        directory->setTagOption(true);
        directory->init();
        out = directory.release();
        ++m_colourMapsRead;
    } else {
        m_manager.getArbitraryColourMapData()->setName(m_arbitraryName);
        auto directory = std::make_unique<ZENTVQCMapArbitaryIFDInterface>();
        directory->setStoreManager(&m_manager);
        directory->setTagOption(true);
        directory->init();
        out = directory.release();
        ++m_arbitraryMapsRead;
    }
    return isLast;
}

bool ColourMapIFDTestFactory::nextForWriting(ZENTIFDSerialiser*& out)
{
    out = nullptr;
    if (m_next < m_toWrite.size()) {
        m_manager.setArbitraryColourMapData(m_toWrite[m_next++]);
        auto directory = std::make_unique<ZENTVQColourMapIFDInterface>();
        directory->setStoreManager(&m_manager);
        directory->init();
        out = directory.release();
    }
    return m_next >= m_toWrite.size();
}
