#pragma once

// A scan file read back into a store through the program's own serialiser,
// and a C-scan file as a scan of the simulated board's kind leaves it,
// written by the same serialiser: the settings of a scan of u x v positions
// pitch millimetres apart both ways (the C-scan pitch, and one element of
// that pitch across) with gate 1 switched on, and that gate's amplitude and
// time-of-flight C-scans, whose cells follow a ramp offset by seed. T-scan
// sets are made from such files. Files of such settings alone stand for the
// program's settings files. A file error is thrown as the writer throws it.

#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include <cstdint>
#include <vector>

namespace CScanSetFile {

inline constexpr std::int32_t writerInstance = 91;
inline constexpr std::int32_t activeGate = 1;

// Saves a master state's settings and a store's scans as one file, as the
// program saves a scan (path in the program's form).
inline void saveStore(ZENTVQMasterState& master, ZENTVQGenericDataStore& store, std::uint32_t contentFlags,
    const ZENTString& path)
{
    ZENTVQStoreManager manager;
    manager.setMasterState(&master);
    manager.setGenericDataStore(&store);
    ZENTVQIFDSerialiserFactory::NegotiatorSequence negotiators;
    negotiators.setSize(0);
    ZENTVQIFDSerialiserFactory factory;
    factory.setNegotiatorSequence(&negotiators);
    factory.setMasterState(&master);
    factory.setStoreManager(&manager);
    factory.setFileContentFlags(contentFlags);
    factory.resetIteration();
    ZENTFileTiffTagStream stream;
    stream.setFileName(path);
    ZENTIFDSerialiser::save(stream, factory, 0);
}

// Reads a scan file's settings and C-scans into store (path in the
// program's form) under a master state of instance's own, which inspect
// is given once the file is read; false when the reader found nothing to
// read. A file error is thrown as the reader throws it.
template <typename Inspect>
bool loadStore(std::int32_t instance, ZENTVQGenericDataStore& store, const ZENTString& path, Inspect inspect)
{
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(instance);
    master.setVersion(5, 1, 34);
    master.init();
    // Conversions read their context from the instance's registered states.
    master.registerInInstance();
    ZENTVQStoreManager manager;
    manager.setMasterState(&master);
    manager.setGenericDataStore(&store);
    std::vector<std::uint8_t> loaded(std::size_t(ZENTVQMasterState::lastIndex) + 1, 0);
    manager.setSettingsInterfaceParameter(loaded.data());
    constexpr std::uint32_t mask
        = ZENTVQIFDSerialiserFactory::FileContentSettings | ZENTVQIFDSerialiserFactory::FileContentCScan;
    bool read = false;
    try {
        ZENTVQIFDSerialiserFactory factory;
        factory.setMasterState(&master);
        factory.setStoreManager(&manager);
        factory.setFileContentFlags(mask);
        ZENTFileTiffTagStream stream;
        stream.setFileName(path);
        read = ZENTIFDSerialiser::load(stream, factory, mask);
    } catch (...) {
        master.unregisterFromInstance();
        throw;
    }
    // Whoever obtains the universal store through the manager owns it.
    if (manager.hasUniversalDataStore()) {
        delete manager.getUniversalDataStore();
    }
    try {
        inspect(const_cast<const ZENTVQMasterState&>(master));
    } catch (...) {
        master.unregisterFromInstance();
        throw;
    }
    master.unregisterFromInstance();
    return read;
}

// The settings of a scan of positions pitch millimetres apart (the C-scan
// pitch, and one element of that pitch across) with gate 1 switched on, in a
// master state of the writer's instance beside the states that convert its
// lengths.
class ScanSettings {
public:
    explicit ScanSettings(double pitchMillimetres)
    {
        constexpr std::int32_t instance = writerInstance;
        constexpr std::int32_t millimetres = 8;
        master.setInstanceSphereIndex(instance);
        master.setVersion(5, 1, 34);
        master.init();
        // Lengths are converted with the shared, C-scan and gates settings.
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&m_shared), static_cast<ZENTVQState*>(&m_cScan),
                 static_cast<ZENTVQState*>(&m_gates) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&master);
            state->init();
        }
        master.setSetting(ZENTVQSetting(instance, 2973, millimetres, pitchMillimetres)); // PitchU
        master.setSetting(ZENTVQSetting(instance, 31, 32, 1u)); // elements per position
        master.setSetting(ZENTVQSetting(instance, 10, millimetres, pitchMillimetres)); // element pitch
        for (std::int32_t gate = 0; gate < 8; ++gate) {
            master.setSetting(ZENTVQSetting(instance, 2613 + 13 * gate, 28, gate == activeGate)); // IsActive
        }
    }

    ZENTVQMasterState master;

private:
    ZENTVQSharedState m_shared;
    ZENTVQCScanState m_cScan;
    ZENTVQGatesState m_gates;
};

// A file of settings only, as the program saves settings (.vq2), gate
// (.gat) and TCG (.tcg) files: contentFlags chooses which.
inline void writeSettings(const ZENTString& path, std::uint32_t contentFlags)
{
    ScanSettings settings(1.0);
    ZENTVQGenericDataStore store;
    store.setInstanceSpecifier(writerInstance);
    saveStore(settings.master, store, contentFlags, path);
}

// path in the program's form.
inline void write(const ZENTString& path, std::uint32_t u, std::uint32_t v, double pitchMillimetres, std::uint32_t seed)
{
    constexpr std::int32_t instance = writerInstance;
    ScanSettings settings(pitchMillimetres);
    ZENTVQGenericDataStore store;
    store.setInstanceSpecifier(instance);
    for (std::int32_t metric = 0; metric < 2; ++metric) {
        ZENTCScan cScan(u, v, ZENTCScanParameter(activeGate, metric, 0, 0));
        cScan.setNumberOfUSamples(u);
        cScan.setNumberOfVSamples(v);
        cScan.setNumberOfFractionBits(metric == 0 ? 11 : 19);
        for (std::uint32_t y = 0; y < v; ++y) {
            std::int32_t* row = cScan.getRow(y);
            for (std::uint32_t x = 0; x < u; ++x) {
                row[x] = std::int32_t((x * 13 + y * 7 + seed * 101 + std::uint32_t(metric) * 17) % 4000);
            }
        }
        store.putCScan(std::uint32_t(metric), cScan);
    }
    store.setDataExtentU(u);
    store.setDataExtentV(v);
    saveStore(settings.master, store,
        ZENTVQIFDSerialiserFactory::FileContentSettings | ZENTVQIFDSerialiserFactory::FileContentCScan, path);
}

} // namespace CScanSetFile
