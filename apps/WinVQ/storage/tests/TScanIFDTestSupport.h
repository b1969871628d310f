#pragma once

// Universal data stores with T-scans and C-scan sets, for the T-scan
// directory's and the T-scan composition's tests: the store a rig's
// manager holds (the rig deletes it), T-scans filled with known cells, and
// files of T-scan directories (with a settings directory when asked for)
// written and read through the scan test factory.

#include "MemoryTiffTagStream.h"
#include "ScanIFDTestFactory.h"
#include "ScanIFDTestSupport.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTTScan.h"
#include "ZENTVQUniversalDataStore.h"

#include <cstdint>
#include <vector>

namespace TScanIFDTest {

inline ZENTVQUniversalDataStore& universalOf(ScanIFDTest::ScanRig& scans)
{
    return *scans.rig.manager.getUniversalDataStore();
}

// T-scan k of the store (gate k / 2, metric k mod 2), u x v cells in use,
// cell (x, y) value(x, y) + k, with fraction bits. A store without a size
// (as the store manager makes it) takes u x v.
template <typename F>
ZENTTScan& putTScan(ZENTVQUniversalDataStore& store, std::uint32_t k, std::uint32_t u, std::uint32_t v,
    std::uint32_t fractionBits, F value)
{
    if (store.getTScanSize() == ZENTSize2(0, 0)) {
        store.setRequestedTScanWidth(u);
        store.setRequestedTScanHeight(v);
        store.renewTScans();
    }
    ZENTTScan* tScan = nullptr;
    store.getTScanForWritingByIndex(k, &tScan);
    tScan->allocate(u, v, false);
    tScan->setNumberOfUSamples(u);
    tScan->setNumberOfVSamples(v);
    tScan->setNumberOfFractionBits(fractionBits);
    for (std::uint32_t y = 0; y < v; ++y) {
        for (std::uint32_t x = 0; x < u; ++x) {
            tScan->setSample(x, y, value(x, y) + std::int32_t(k));
        }
    }
    return *tScan;
}

// The store's T-scan of gate and metric; null when it has none.
inline ZENTTScan* tScanOf(ZENTVQUniversalDataStore& store, std::int32_t gate, std::int32_t metric)
{
    std::uint32_t index = 0;
    if (!store.searchTScan(ZENTCScanParameter(gate, metric, 0, 0), &index, false)) {
        return nullptr;
    }
    ZENTTScan* tScan = nullptr;
    store.getTScanForWritingByIndex(index, &tScan);
    return tScan;
}

// The rig's store written as a file: a settings directory with these
// content flags when settingsFlags is not 0, then its T-scans (and its
// C-scans and B-scans).
inline std::vector<std::uint8_t> writeFile(ScanIFDTest::ScanRig& scans, std::uint32_t settingsFlags = 0)
{
    ScanIFDTestFactory factory(scans.rig.manager);
    if (settingsFlags != 0) {
        factory.setSettings(settingsFlags);
    }
    MemoryTiffTagStream stream;
    ZENTIFDSerialiser::save(stream, factory, 0);
    return stream.getBytes();
}

// Loads a file's directories of kindMask into scans; returns the number of
// T-scan directories read.
inline std::uint32_t readFile(ScanIFDTest::ScanRig& scans, std::vector<std::uint8_t> bytes,
    std::uint32_t kindMask = 0x4, std::uint32_t settingsFlags = 0)
{
    ScanIFDTestFactory factory(scans.rig.manager);
    if (settingsFlags != 0) {
        factory.setSettings(settingsFlags);
    }
    MemoryTiffTagStream stream(std::move(bytes));
    ZENTIFDSerialiser::load(stream, factory, kindMask);
    return factory.getTScansRead();
}

} // namespace TScanIFDTest
