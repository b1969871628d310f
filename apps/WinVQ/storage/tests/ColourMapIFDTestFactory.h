#pragma once

// A serialiser factory that makes colour-map directories as the product's
// factory will: for writing, one colour-map directory per map given, the
// store manager pointed at that map first; for reading, a colour-map
// directory for each directory of kind 5 and an arbitrary colour-map
// directory for each directory that is none of the system's, the store
// manager's map named first (as the factory names it after the file).
// Each interface gets the store manager, the tag option when reading, and
// init. Directories of other kinds are skipped.

#include "ZENTIFDSerialiserFactory.h"
#include "ZENTString.h"

#include <cstdint>
#include <vector>

class ZENTCMapData;
class ZENTVQStoreManager;

class ColourMapIFDTestFactory : public ZENTIFDSerialiserFactory {
public:
    explicit ColourMapIFDTestFactory(ZENTVQStoreManager& manager);

    // Maps to write, in order (not owned).
    void addForWriting(ZENTCMapData* map) { m_toWrite.push_back(map); }
    // The name an arbitrary map read gets.
    void setArbitraryName(const ZENTString& name) { m_arbitraryName = name; }

    int getColourMapsRead() const { return m_colourMapsRead; }
    int getArbitraryMapsRead() const { return m_arbitraryMapsRead; }

    void checkReady() override { }
    bool createForReading(ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask) override;
    bool nextForWriting(ZENTIFDSerialiser*& out) override;
    void resetIteration() override { m_next = 0; }

private:
    // Made with the store manager, the tag option and init, as the
    // product's factory makes it.
    template <typename Directory> ZENTIFDSerialiser* make(bool forReading);

    ZENTVQStoreManager& m_manager;
    std::vector<ZENTCMapData*> m_toWrite;
    std::size_t m_next = 0;
    ZENTString m_arbitraryName { "arbitrary" };
    int m_colourMapsRead = 0;
    int m_arbitraryMapsRead = 0;
};
