#pragma once

// A registered master state of one instance with a store manager, and the
// bytes of settings directories written from it, for the settings
// directory's tests.

#include "MemoryTiffTagStream.h"
#include "SettingsIFDTestFactory.h"
#include "UniversalStoreTestSupport.h"
#include "ZENTColourMapStore.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct SettingsIFDRig {
    explicit SettingsIFDRig(std::int32_t instance = 5)
        : instance(instance)
    {
        master.setInstanceSphereIndex(instance);
        master.setVersion(5, 1, 34);
        master.init();
        // Conversions read their context from the instance's registered
        // states; without spheres the master is that state.
        master.registerInInstance();
        manager.setMasterState(&master);
        // The application state's copy of the running version, which files
        // record and readers choose their layouts by.
        set(70132, 1, 5u);
        set(70133, 1, 1u);
        set(70134, 1, 34u);
    }
    ~SettingsIFDRig()
    {
        // Whoever obtains the universal store through the manager owns it;
        // reading a T-scan option word obtains it.
        if (manager.hasUniversalDataStore()) {
            delete manager.getUniversalDataStore();
        }
        master.unregisterFromInstance();
    }
    SettingsIFDRig(const SettingsIFDRig&) = delete;
    SettingsIFDRig& operator=(const SettingsIFDRig&) = delete;

    template <typename V> void set(std::int32_t index, std::int32_t unit, V value)
    {
        master.setSetting(ZENTVQSetting(instance, index, unit, value));
    }
    const ZENTVQSetting& value(std::int32_t index) const { return master.getValueSetting(index); }
    // The stored value converted to unit, as a double.
    double number(std::int32_t index, std::int32_t unit) const
    {
        ZENTVQSetting s = value(index);
        if (s.getUnit() != unit) {
            s = s.convert(unit, false);
        }
        return s.getDouble();
    }

    std::vector<std::uint8_t> write(std::uint32_t contentFlags)
    {
        SettingsIFDTestFactory factory(manager, contentFlags);
        MemoryTiffTagStream stream;
        ZENTIFDSerialiser::save(stream, factory, 0);
        return stream.getBytes();
    }
    // Reads the file's settings directories with these flags; returns how
    // many were read.
    int read(std::vector<std::uint8_t> bytes, std::uint32_t contentFlags, ZENTColourMapStore* store = nullptr,
        ZENTVQSettingsIFDInterface::NegotiatorSequence* negotiators = nullptr)
    {
        SettingsIFDTestFactory factory(manager, contentFlags);
        factory.setColourMapStore(store);
        factory.setLoadedSettingsFlags(flags.data());
        factory.setNegotiators(negotiators);
        MemoryTiffTagStream stream(std::move(bytes));
        ZENTIFDSerialiser::load(stream, factory, contentFlags);
        return factory.getReadCount();
    }
    // An interface set up for reading, its list built.
    std::unique_ptr<ZENTVQSettingsIFDInterface> reader(std::uint32_t contentFlags = 0x2FF)
    {
        SettingsIFDTestFactory factory(manager, contentFlags);
        factory.setLoadedSettingsFlags(flags.data());
        auto directory = factory.makeForReading();
        directory->init();
        return directory;
    }

    // The T-scan option word gives the universal store its merge algorithm.
    UniversalStoreRegistry registry;
    std::int32_t instance;
    ZENTVQMasterState master;
    ZENTVQStoreManager manager;
    // Room for every index of the master, so that a flag set above the
    // flagged range would be seen.
    std::vector<std::uint8_t> flags = std::vector<std::uint8_t>(std::size_t(ZENTVQMasterState::lastIndex) + 1, 0);
};

// Entries of the first directory of a file.
namespace SettingsIFDBytes {

inline std::uint32_t u16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t(b.at(at) | (b.at(at + 1) << 8));
}
inline std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return u16(b, at) | (u16(b, at + 2) << 16);
}

struct Entry {
    std::uint32_t tag;
    std::uint32_t type;
    std::uint32_t count;
    std::size_t at; // of the entry
};

inline std::vector<Entry> entries(const std::vector<std::uint8_t>& b)
{
    const std::size_t ifd = u32(b, 4);
    const std::uint32_t n = u16(b, ifd);
    std::vector<Entry> list;
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::size_t at = ifd + 2 + 12 * std::size_t(k);
        list.push_back({ u16(b, at), u16(b, at + 2), u32(b, at + 4), at });
    }
    return list;
}

inline Entry entry(const std::vector<std::uint8_t>& b, std::uint32_t tag, int occurrence = 0)
{
    for (const Entry& e : entries(b)) {
        if (e.tag == tag && occurrence-- == 0) {
            return e;
        }
    }
    throw std::runtime_error("tag " + std::to_string(tag) + " is not in the directory");
}

// Where element i of a 4-byte tag lies.
inline std::size_t elementAt(const std::vector<std::uint8_t>& b, const Entry& e, std::uint32_t i)
{
    return e.count <= 1 ? e.at + 8 : u32(b, e.at + 8) + 4 * std::size_t(i);
}

inline std::uint32_t word(
    const std::vector<std::uint8_t>& b, std::uint32_t tag, std::uint32_t i = 0, int occurrence = 0)
{
    return u32(b, elementAt(b, entry(b, tag, occurrence), i));
}

inline float real(const std::vector<std::uint8_t>& b, std::uint32_t tag, std::uint32_t i = 0)
{
    const std::uint32_t w = word(b, tag, i);
    float f = 0;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

inline void patch(std::vector<std::uint8_t>& b, std::uint32_t tag, std::uint32_t i, std::uint32_t value)
{
    const std::size_t at = elementAt(b, entry(b, tag), i);
    for (int k = 0; k < 4; ++k) {
        b.at(at + k) = static_cast<std::uint8_t>(value >> (8 * k));
    }
}

inline void patchReal(std::vector<std::uint8_t>& b, std::uint32_t tag, std::uint32_t i, float value)
{
    std::uint32_t w = 0;
    std::memcpy(&w, &value, sizeof w);
    patch(b, tag, i, w);
}

} // namespace SettingsIFDBytes

// Makes the process-wide colour-map library hold exactly n maps (new default
// maps appended, the last ones deleted); gives back the default map alone
// when it goes.
class ColourMapLibraryScope {
public:
    explicit ColourMapLibraryScope(std::uint32_t n) { resize(n); }
    ~ColourMapLibraryScope() { resize(1); }
    ColourMapLibraryScope(const ColourMapLibraryScope&) = delete;
    ColourMapLibraryScope& operator=(const ColourMapLibraryScope&) = delete;

    static void resize(std::uint32_t n)
    {
        ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
        while (library->getNumberOfColourMaps() < n) {
            library->newColourMap();
        }
        while (library->getNumberOfColourMaps() > n) {
            library->deleteColourMap(library->getNumberOfColourMaps() - 1);
        }
        library->setIsChanged(false);
    }
};
