#pragma once

// A stored T-scan set-up written as the program's storage writes one,
// without the program: a master state holding the T-scan block's settings
// (the composite's span and pitch, each set's record of span and origin in
// metres, the number of sets, the colour-map scheme of the T-scan's
// views), a universal data store whose C-scan sets the store
// itself composes into its T-scans at their cells, and the colour maps of
// the colour-map library, saved through the product's serialiser factory
// as one T-scan file. Every set has one gate's amplitude and time-of-flight
// C-scans, each amplitude cell at the set's own level.
//
// The colour-map library is the caller's (the scheme is written by the
// name of its map); the writer leaves it as it was. A file error is thrown
// as the writer throws it.

#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTPoint2.h"
#include "ZENTSequence.h"
#include "ZENTTScan.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSharedSettings.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQTScanSettings.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQUniversalDataStore.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace TScanSetUpFile {

inline constexpr std::int32_t writerInstance = 92;
inline constexpr std::int32_t activeGate = 1;
// The program version the file names as its writer's (5.1.34): a file of
// an older one holds its index table in another layout.
inline constexpr std::uint32_t writerVersion[3] = { 5, 1, 34 };
inline constexpr std::uint32_t amplitudeFractionBits = 11;
inline constexpr std::uint32_t timeOfFlightFractionBits = 19;

// One C-scan set: its name, u x v cells, its origin on the composite in metres, every
// amplitude cell at amplitude percent of full scale.
struct Set {
    const char* name = "";
    std::uint32_t u = 0;
    std::uint32_t v = 0;
    double originU = 0.0;
    double originV = 0.0;
    double amplitude = 0.0;
};

struct SetUp {
    // The composite's extent in metres and its cells' pitch in millimetres,
    // the same both ways.
    double spanU = 0.0;
    double spanV = 0.0;
    double pitch = 0.8;
    std::vector<Set> sets;
    // The library's map the T-scan's views draw with, by its index there.
    std::uint32_t colourMap = 0;
};

// A length in metres as whole cells of pitch millimetres, truncated as the
// program takes a length onto the T-scan's cells.
inline std::int32_t cellsOf(double metres, double pitchMillimetres)
{
    return std::int32_t(std::trunc(metres / (pitchMillimetres / 1000.0)));
}

// An amplitude in percent as a cell value of the amplitude fraction bits.
inline std::int32_t amplitudeCell(double percent)
{
    return std::int32_t(std::lround(percent / 100.0 * double(1u << amplitudeFractionBits)));
}

namespace detail {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t numberOfCScanSets = 24116;
constexpr std::int32_t firstVersionNumber = 70132;
constexpr std::int32_t pitchU = 24095;
constexpr std::int32_t pitchV = 24096;
// The T-scan's colour-map option slots: its copies of slots 64 to 95 of
// the shared block, whose schemes the file names. The map's own range
// is the one drawn (a map of a fixed range), whatever the thresholds.
constexpr std::int32_t tScanSlotsInShared = 64;
constexpr std::int32_t tScanSlots = 32;
constexpr std::int32_t optionScheme = 0;

inline void putSettings(ZENTVQMasterState& master, const SetUp& setUp)
{
    constexpr std::int32_t instance = writerInstance;
    using namespace ZENTVQTScanSettings;
    for (std::int32_t i = 0; i < 3; ++i) {
        master.setSetting(ZENTVQSetting(instance, firstVersionNumber + i, unitPlain, writerVersion[i]));
    }
    master.setSetting(ZENTVQSetting(instance, spanUIndex, unitMetres, setUp.spanU));
    master.setSetting(ZENTVQSetting(instance, spanVIndex, unitMetres, setUp.spanV));
    master.setSetting(ZENTVQSetting(instance, pitchU, unitMillimetres, setUp.pitch));
    master.setSetting(ZENTVQSetting(instance, pitchV, unitMillimetres, setUp.pitch));
    master.setSetting(ZENTVQSetting(instance, numberOfCScanSets, unitPlain, std::uint32_t(setUp.sets.size())));
    const double pitchMetres = setUp.pitch / 1000.0;
    for (std::size_t k = 0; k < setUp.sets.size(); ++k) {
        const Set& set = setUp.sets[k];
        const auto record = [k](RecordSetting setting) { return recordSettingIndex(std::int32_t(k), setting); };
        master.setSetting(ZENTVQSetting(instance, record(spanU), unitMetres, double(set.u) * pitchMetres));
        master.setSetting(ZENTVQSetting(instance, record(spanV), unitMetres, double(set.v) * pitchMetres));
        master.setSetting(ZENTVQSetting(instance, record(positionU), unitMetres, set.originU));
        master.setSetting(ZENTVQSetting(instance, record(positionV), unitMetres, set.originV));
    }
    for (std::int32_t slot = 0; slot < tScanSlots; ++slot) {
        const std::int32_t shared = ZENTVQSharedSettings::firstOptionSetIndex
            + ZENTVQSharedSettings::optionSetSize * (tScanSlotsInShared + slot);
        master.setSetting(ZENTVQSetting(instance, shared + optionScheme, unitPlain, setUp.colourMap));
    }
}

inline void putSet(ZENTVQGenericDataStore& store, const Set& set)
{
    store.setInstanceSpecifier(writerInstance);
    for (std::int32_t metric = 0; metric < 2; ++metric) {
        ZENTCScan cScan(set.u, set.v, ZENTCScanParameter(activeGate, metric, 0, 0));
        cScan.setNumberOfUSamples(set.u);
        cScan.setNumberOfVSamples(set.v);
        cScan.setNumberOfFractionBits(metric == 0 ? amplitudeFractionBits : timeOfFlightFractionBits);
        // The time of flight a tenth of full scale.
        const std::int32_t value
            = metric == 0 ? amplitudeCell(set.amplitude) : std::int32_t(1u << (timeOfFlightFractionBits - 4));
        for (std::uint32_t y = 0; y < set.v; ++y) {
            std::int32_t* row = cScan.getRow(y);
            for (std::uint32_t x = 0; x < set.u; ++x) {
                row[x] = value;
            }
        }
        store.putCScan(std::uint32_t(metric), cScan);
    }
    store.setDataExtentU(set.u);
    store.setDataExtentV(set.v);
    store.setName(ZENTString(set.name));
}

} // namespace detail

// path in the program's form.
inline void write(const ZENTString& path, const SetUp& setUp)
{
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(writerInstance);
    master.setVersion(writerVersion[0], writerVersion[1], writerVersion[2]);
    master.init();
    // Lengths and cells are converted with the shared, C-scan, gates and
    // T-scan settings.
    ZENTVQSharedState shared;
    ZENTVQCScanState cScanSettings;
    ZENTVQGatesState gates;
    ZENTVQTScanState tScanSettings;
    for (ZENTVQState* state : { static_cast<ZENTVQState*>(&shared), static_cast<ZENTVQState*>(&cScanSettings),
             static_cast<ZENTVQState*>(&gates), static_cast<ZENTVQState*>(&tScanSettings) }) {
        state->setInstanceSphereIndex(writerInstance);
        state->setMasterState(&master);
        state->init();
    }
    detail::putSettings(master, setUp);

    // The composite's cells, then each set with one T-scan for each of its
    // C-scans, placed at its origin's cell by the store.
    auto universal = std::make_unique<ZENTVQUniversalDataStore>();
    universal->setRequestedTScanWidth(std::uint32_t(cellsOf(setUp.spanU, setUp.pitch)));
    universal->setRequestedTScanHeight(std::uint32_t(cellsOf(setUp.spanV, setUp.pitch)));
    universal->reset();
    ZENTSequence<ZENTPoint2> origins(0u);
    ZENTSequence<std::uint32_t> placed(0u);
    for (std::size_t k = 0; k < setUp.sets.size(); ++k) {
        ZENTGenericDataStore* made = nullptr;
        universal->getGenericDataStoreForWriting(std::uint32_t(k), &made);
        auto& store = dynamic_cast<ZENTVQGenericDataStore&>(*made);
        detail::putSet(store, setUp.sets[k]);
        origins.append(
            ZENTPoint2(cellsOf(setUp.sets[k].originU, setUp.pitch), cellsOf(setUp.sets[k].originV, setUp.pitch)));
        placed.append(std::uint32_t(k));
    }
    for (std::uint32_t metric = 0; metric < 2; ++metric) {
        ZENTTScan* tScan = nullptr;
        universal->getTScanForWritingByIndex(metric, &tScan);
        tScan->setCScanParameter(ZENTCScanParameter(activeGate, std::int32_t(metric), 0, 0));
        tScan->setNumberOfFractionBits(metric == 0 ? amplitudeFractionBits : timeOfFlightFractionBits);
        tScan->clear();
    }
    universal->placeGenericDataStores(origins, placed, placed.getSize());

    ZENTVQStoreManager manager;
    manager.setMasterState(&master);
    manager.setUniversalDataStore(universal.get());
    ZENTVQIFDSerialiserFactory::NegotiatorSequence negotiators;
    negotiators.setSize(0);
    ZENTVQIFDSerialiserFactory factory;
    factory.setNegotiatorSequence(&negotiators);
    factory.setMasterState(&master);
    factory.setStoreManager(&manager);
    // What the program's Save writes for a T-scan file: its settings, its
    // T-scans, every set's C-scans and the library's colour maps.
    factory.setFileContentFlags(
        ZENTVQIFDSerialiserFactory::FileContentTScan | ZENTVQIFDSerialiserFactory::FileContentColourMap);
    factory.resetIteration();
    ZENTFileTiffTagStream stream;
    stream.setFileName(path);
    ZENTIFDSerialiser::save(stream, factory, 0);
}

} // namespace TScanSetUpFile
