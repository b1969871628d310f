#pragma once

// A serialiser factory that makes the scan directories as the product's
// factory will for a file of B-scans with C-scans: for writing, one C-scan
// directory per C-scan of the store manager's generic data store, then one
// B-scan directory per B-scan; for reading, a C-scan directory numbered by
// the C-scan directories read before it, and a B-scan directory numbered
// by the B-scans the store holds. Each interface gets the store manager,
// the tag option when reading, and init. Other directories are skipped.

#include "ZENTIFDSerialiserFactory.h"

#include <cstdint>

class ZENTVQStoreManager;

class ScanIFDTestFactory : public ZENTIFDSerialiserFactory {
public:
    explicit ScanIFDTestFactory(ZENTVQStoreManager& manager);

    // How many of each to write (the store's counts by default).
    void setToWrite(std::uint32_t cScans, std::uint32_t bScans);

    std::uint32_t getCScansRead() const { return m_cScansRead; }
    std::uint32_t getBScansRead() const { return m_bScansRead; }

    void checkReady() override { }
    bool createForReading(ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask) override;
    bool nextForWriting(ZENTIFDSerialiser*& out) override;
    void resetIteration() override { m_next = 0; }

private:
    ZENTVQStoreManager& m_manager;
    bool m_countsGiven = false;
    std::uint32_t m_cScansToWrite = 0;
    std::uint32_t m_bScansToWrite = 0;
    std::uint32_t m_next = 0;
    std::uint32_t m_cScansRead = 0;
    std::uint32_t m_bScansRead = 0;
};
