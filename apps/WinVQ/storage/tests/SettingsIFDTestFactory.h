#pragma once

// A serialiser factory that makes settings directories as the product's
// factory will: for writing, the negotiators, the content flags, the store
// manager and check; for reading, the content flags, the store manager, the
// colour-map store, the loaded-settings flags, check and the negotiators,
// in that order. Directories of other kinds are skipped on reading.

#include "ZENTIFDSerialiserFactory.h"
#include "ZENTVQSettingsIFDInterface.h"

#include <cstdint>
#include <memory>

class ZENTColourMapStore;
class ZENTVQStoreManager;

class SettingsIFDTestFactory : public ZENTIFDSerialiserFactory {
public:
    SettingsIFDTestFactory(ZENTVQStoreManager& manager, std::uint32_t contentFlags);

    void setColourMapStore(ZENTColourMapStore* store) { m_colourMapStore = store; }
    void setLoadedSettingsFlags(std::uint8_t* flags) { m_flags = flags; }
    void setNegotiators(ZENTVQSettingsIFDInterface::NegotiatorSequence* negotiators) { m_negotiators = negotiators; }

    // Made and checked as for a write (init not run).
    std::unique_ptr<ZENTVQSettingsIFDInterface> makeForWriting();
    // Made and checked as for a read (tag option set, init not run).
    std::unique_ptr<ZENTVQSettingsIFDInterface> makeForReading();

    int getReadCount() const { return m_readCount; }

    void checkReady() override { }
    bool createForReading(ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask) override;
    bool nextForWriting(ZENTIFDSerialiser*& out) override;
    void resetIteration() override { m_written = false; }

private:
    ZENTVQStoreManager& m_manager;
    std::uint32_t m_contentFlags;
    ZENTColourMapStore* m_colourMapStore = nullptr;
    std::uint8_t* m_flags = nullptr;
    ZENTVQSettingsIFDInterface::NegotiatorSequence* m_negotiators = nullptr;
    bool m_written = false;
    int m_readCount = 0;
};
