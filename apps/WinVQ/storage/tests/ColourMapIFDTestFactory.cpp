/*
 * Hands out colour-map serialisers one at a time, all built by make around the one store manager.
 * Reading picks the type from the probed kind, while writing walks the list of maps by m_next.
 * Both return true with the last directory and can leave out null.
 */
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

template <typename Directory> ZENTIFDSerialiser* ColourMapIFDTestFactory::make(bool forReading)
{
    auto directory = std::make_unique<Directory>();
    directory->setStoreManager(&m_manager);
    directory->setTagOption(forReading);
    directory->init();
    // Ownership passes to the caller only here, so a throw from the set-up calls above still frees
    // the directory.
    return directory.release();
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
        out = make<ZENTVQColourMapIFDInterface>(true);
        ++m_colourMapsRead;
    } else {
        m_manager.getArbitraryColourMapData()->setName(m_arbitraryName);
        out = make<ZENTVQCMapArbitaryIFDInterface>(true);
        ++m_arbitraryMapsRead;
    }
    return isLast;
}

bool ColourMapIFDTestFactory::nextForWriting(ZENTIFDSerialiser*& out)
{
    out = nullptr;
    if (m_next < m_toWrite.size()) {
        m_manager.setArbitraryColourMapData(m_toWrite[m_next++]);
        out = make<ZENTVQColourMapIFDInterface>(false);
    }
    // True comes with the last map, not after it: two maps give false, then true. An empty list
    // gives true and a null out.
    return m_next >= m_toWrite.size();
}
