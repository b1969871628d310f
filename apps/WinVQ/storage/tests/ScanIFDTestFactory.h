#pragma once

// A serialiser factory that makes the scan directories as the product's
// factory will for a file of B-scans with C-scans, or a T-scan file: for
// writing, a settings directory when one is asked for, then one T-scan
// directory per T-scan of the store manager's universal data store (when
// it has one), one C-scan directory per C-scan of its generic data store,
// then one B-scan directory per B-scan; for reading, a settings directory
// when one is asked for, a T-scan or C-scan directory numbered by the
// directories of its kind read before it, and a B-scan directory numbered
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
    void setTScansToWrite(std::uint32_t tScans);
    // A settings directory with these content flags is written first and
    // read when the load's kind mask wants settings.
    void setSettings(std::uint32_t contentFlags);

    std::uint32_t getTScansRead() const { return m_tScansRead; }
    std::uint32_t getCScansRead() const { return m_cScansRead; }
    std::uint32_t getBScansRead() const { return m_bScansRead; }

    void checkReady() override { }
    bool createForReading(ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask) override;
    bool nextForWriting(ZENTIFDSerialiser*& out) override;
    void resetIteration() override { m_next = 0; }

private:
    ZENTVQStoreManager& m_manager;
    bool m_countsGiven = false;
    bool m_tScanCountGiven = false;
    bool m_hasSettings = false;
    std::uint32_t m_settingsFlags = 0;
    std::uint32_t m_tScansToWrite = 0;
    std::uint32_t m_tScansRead = 0;
    std::uint32_t m_cScansToWrite = 0;
    std::uint32_t m_bScansToWrite = 0;
    std::uint32_t m_next = 0;
    std::uint32_t m_cScansRead = 0;
    std::uint32_t m_bScansRead = 0;
};
