#pragma once

// The data store of a loaded ABC-scan for the A-scan and B-scan views'
// tests: every A-scan row present, sample s of A-scan a of B-scan b holding
// b x 100 + a x 10 + s, so that a view's fetch names the point it came from.

#include "ZENTBScan.h"
#include "ZENTVQGenericDataStore.h"

#include <cstdint>

namespace WinVQViewsTest {

inline std::int16_t loadedScanSample(std::uint32_t b, std::uint32_t a, std::uint32_t s)
{
    return static_cast<std::int16_t>(b * 100 + a * 10 + s);
}

// False when a B-scan could not be had for writing.
inline bool fillLoadedScanStore(
    ZENTVQGenericDataStore& store, std::uint32_t bScans, std::uint32_t aScans, std::uint32_t samples)
{
    store.setNumberOfSamplesPerAScan(samples);
    store.setNumberOfAScansPerBScan(aScans);
    store.resizeBScans(bScans);
    for (std::uint32_t b = 0; b < bScans; ++b) {
        ZENTBScan* bScan = nullptr;
        store.getBScanForWriting(b, &bScan);
        if (bScan == nullptr) {
            return false;
        }
        for (std::uint32_t a = 0; a < aScans; ++a) {
            store.allocateAScanRow(b, a);
            for (std::uint32_t s = 0; s < samples; ++s) {
                bScan->getSamples16()[a][s] = loadedScanSample(b, a, s);
            }
        }
    }
    return true;
}

} // namespace WinVQViewsTest
