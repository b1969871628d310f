#pragma once

// Helpers of the waveform codec tests: a temporary folder, the registry
// rows of the store and the codec, and stores of known samples.

#include "DataStoreTestSupport.h"
#include "ZENTVQQuenlarFileFormatCODEC.h"

#include <filesystem>
#include <random>
#include <string>

class QuenlarCodecFolder {
public:
    QuenlarCodecFolder()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("wfm_" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~QuenlarCodecFolder() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The codec's row beside the store's, for a test's scope.
class QuenlarCodecRegistry {
public:
    QuenlarCodecRegistry()
    {
        m_registry.add<ZENTVQGenericDataStore, ZENTVQGenericDataStore>();
        m_registry.add<ZENTVQQuenlarFileFormatCODEC, ZENTVQQuenlarFileFormatCODEC>();
    }

private:
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

// A sample of the 12-bit range for (b, a, s), a multiple of 16 when exact
// so that it survives the file unchanged.
inline std::int16_t sampleOf(std::uint32_t b, std::uint32_t a, std::uint32_t s, bool exact)
{
    const int value = int((b * 131 + a * 17 + s * 7) % 4096) - 2048;
    return std::int16_t(exact ? value & ~15 : value);
}

// A store of bScans x aScans x samples, every row present with sampleOf.
inline void fillStore(
    ZENTVQGenericDataStore& store, std::uint32_t bScans, std::uint32_t aScans, std::uint32_t samples, bool exact)
{
    configureStore(store, bScans, aScans, samples);
    for (std::uint32_t b = 0; b < bScans; ++b) {
        ZENTBScan* bScan = nullptr;
        store.getBScanForWriting(b, &bScan);
        for (std::uint32_t a = 0; a < aScans; ++a) {
            store.allocateAScanRow(b, a);
            std::int16_t* row = bScan->getSamples16()[a];
            for (std::uint32_t s = 0; s < samples; ++s) {
                row[s] = sampleOf(b, a, s, exact);
            }
        }
    }
}
