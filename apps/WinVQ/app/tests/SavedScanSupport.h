#pragma once

// What a scan file the program saved holds, read back by the program's own
// reader, and the size of its picture: for the tests that compare the files
// of one scan saved several times.

#include "CScanSetFileSupport.h"

#include "OutsidePath.h"
#include "ZENTCScan.h"
#include "ZENTVQGenericDataStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace SavedScan {

// The files hold the gain in steps of 90/255 dB.
inline constexpr double gainStep = 90.0 / 255.0;

// Its gain (shared 172, in dB) and the cells of every C-scan.
struct Contents {
    double gain = -1.0;
    std::vector<std::vector<std::int32_t>> cScans;
};

// A native path.
inline Contents read(const std::string& file)
{
    Contents saved;
    ZENTVQGenericDataStore store;
    const bool read = CScanSetFile::loadStore(95, store, ZENTString(outside::path::toDriveForm(file)),
        [&](const ZENTVQMasterState& master) { saved.gain = master.getSetting(172).convert(10, false).getDouble(); });
    EXPECT_TRUE(read) << file;
    for (std::uint32_t i = 0; i < store.getNumberOfCScans(); ++i) {
        ZENTCScan* cScan = nullptr;
        store.getCScanForWritingByIndex(i, &cScan);
        std::vector<std::int32_t> cells;
        for (std::uint32_t v = 0; cScan != nullptr && v < cScan->getNumberOfVSamples(); ++v) {
            for (std::uint32_t u = 0; u < cScan->getNumberOfUSamples(); ++u) {
                cells.push_back(cScan->getSample(u, v));
            }
        }
        saved.cScans.push_back(std::move(cells));
    }
    return saved;
}

// Width and height of a BMP file; zeros when it is none.
inline std::pair<std::int32_t, std::int32_t> bitmapSize(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    char header[26] = {};
    if (!in.read(header, sizeof header) || header[0] != 'B' || header[1] != 'M') {
        return { 0, 0 };
    }
    const auto word = [&](int at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | static_cast<unsigned char>(header[at + i]);
        }
        return static_cast<std::int32_t>(value);
    };
    return { word(18), word(22) < 0 ? -word(22) : word(22) };
}

} // namespace SavedScan
