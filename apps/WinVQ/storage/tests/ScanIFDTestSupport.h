#pragma once

// A store manager with a master state and a generic data store the test
// owns, stores filled with B-scans and C-scans, files of scan directories
// written and read through the scan test factory, and the entries of each
// directory of such a file, for the scan directories' tests.

#include "MemoryTiffTagStream.h"
#include "PictureTiff.h"
#include "ScanIFDTestFactory.h"
#include "SettingsIFDTestSupport.h"
#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryHook.h"
#include "ZENTVQFileVersion.h"
#include "ZENTVQGenericDataStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ScanIFDTest {

// The log entries (level, text) written while it lives.
class LogCapture {
public:
    using Entries = std::vector<std::pair<std::uint32_t, std::u16string>>;

    LogCapture()
        : m_previous(ZENTLogEntryHook::getHook())
    {
        logged().clear();
        ZENTLogEntryHook::setHook(
            [](std::uint32_t level, const char16_t* entry) { logged().emplace_back(level, entry); });
    }
    ~LogCapture() { ZENTLogEntryHook::setHook(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The entries of the last capture.
    static Entries& logged()
    {
        static Entries entries;
        return entries;
    }

private:
    ZENTLogEntryHook::Hook m_previous;
};

// Cell values that differ from cell to cell and reach negative numbers.
inline std::int32_t cellValue(std::uint32_t u, std::uint32_t v)
{
    return std::int32_t(u * 7919u + v * 104729u) - 1000000;
}

// Every cell of the image in use is value(u, v) + offset.
inline void expectCells(const ZENTImageScan& image, std::uint32_t u, std::uint32_t v,
    std::int32_t (*value)(std::uint32_t, std::uint32_t), std::int32_t offset = 0)
{
    ASSERT_EQ(image.getNumberOfUSamples(), u);
    ASSERT_EQ(image.getNumberOfVSamples(), v);
    for (std::uint32_t y = 0; y < v; ++y) {
        for (std::uint32_t x = 0; x < u; ++x) {
            ASSERT_EQ(image.getSample(x, y), value(x, y) + offset) << x << ", " << y;
        }
    }
}

// An older scan directory of kind (65077) whose cells are floats in tag
// 65093, over a black RGB picture of width x height.
inline PictureTiff floatCellsPicture(
    std::uint32_t kind, const std::vector<float>& cells, std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint32_t> words;
    for (const float f : cells) {
        std::uint32_t w = 0;
        std::memcpy(&w, &f, sizeof w);
        words.push_back(w);
    }
    PictureTiff tiff = PictureTiff::picture(width, height, 3, std::vector<std::uint8_t>(width * height * 3, 0));
    tiff.set(ZENTTIFFFields::tagDirectoryKind, ZENTTIFFFields::typeLong, { kind });
    tiff.set(65093, ZENTTIFFFields::typeFloat, words);
    return tiff;
}

// Sets loadedFileVersion for the scope and puts the previous one back.
class LoadedVersionScope {
public:
    LoadedVersionScope(std::uint32_t major, std::uint32_t branch, std::uint32_t minor)
        : m_saved(getLoadedFileVersion())
    {
        set(major, branch, minor);
    }
    ~LoadedVersionScope() { set(m_saved.major, m_saved.branch, m_saved.minor); }
    LoadedVersionScope(const LoadedVersionScope&) = delete;
    LoadedVersionScope& operator=(const LoadedVersionScope&) = delete;

    static void set(std::uint32_t major, std::uint32_t branch, std::uint32_t minor)
    {
        setLoadedFileVersionNumber(0, major);
        setLoadedFileVersionNumber(1, branch);
        setLoadedFileVersionNumber(2, minor);
    }

private:
    ZENTVQFileVersion m_saved;
};

constexpr std::uint32_t unset = ZENTVQFileVersion::unset;

// A master state and store manager (SettingsIFDRig) whose generic data
// store belongs to the rig.
struct ScanRig {
    explicit ScanRig(std::int32_t instance = 5)
        : rig(instance)
    {
        rig.manager.setGenericDataStore(store.get());
    }

    // B-scan b of the store, made with positions x samples when the store
    // holds none yet.
    ZENTBScan& bScan(std::uint32_t b)
    {
        ZENTBScan* made = nullptr;
        store->getBScanForWriting(b, &made);
        return *made;
    }
    void sizeBScans(std::uint32_t count, std::uint32_t positions, std::uint32_t samples)
    {
        store->setNumberOfSamplesPerAScan(samples);
        store->setNumberOfAScansPerBScan(positions);
        store->resizeBScans(count);
    }
    // Gives A-scan a of B-scan b samples sample(s).
    template <typename F> void fillAScan(std::uint32_t b, std::uint32_t a, F sample)
    {
        store->allocateAScanRow(b, a);
        std::int16_t* row = bScan(b).getSamples16()[a];
        for (std::uint32_t s = 0; s < store->getNumberOfSamplesPerAScan(); ++s) {
            row[s] = static_cast<std::int16_t>(sample(s));
        }
    }
    // C-scan index of u x v cells of gate and metric, cell (u, v) value(u, v).
    template <typename F>
    ZENTCScan& putCScan(
        std::uint32_t index, std::int32_t gate, std::int32_t metric, std::uint32_t u, std::uint32_t v, F value)
    {
        ZENTCScan cScan(u, v, ZENTCScanParameter(gate, metric, 0, 0));
        cScan.setNumberOfUSamples(u);
        cScan.setNumberOfVSamples(v);
        cScan.setNumberOfFractionBits(metric == 0 ? 11 : 19);
        for (std::uint32_t y = 0; y < v; ++y) {
            for (std::uint32_t x = 0; x < u; ++x) {
                cScan.setSample(x, y, value(x, y));
            }
        }
        store->putCScan(index, cScan);
        store->setDataExtentU(u);
        store->setDataExtentV(v);
        ZENTCScan* held = nullptr;
        store->getCScanForWritingByIndex(index, &held);
        return *held;
    }

    std::vector<std::uint8_t> write()
    {
        ScanIFDTestFactory factory(rig.manager);
        MemoryTiffTagStream stream;
        ZENTIFDSerialiser::save(stream, factory, 0);
        return stream.getBytes();
    }

    SettingsIFDRig rig;
    std::unique_ptr<ZENTVQGenericDataStore> store = std::make_unique<ZENTVQGenericDataStore>();
};

// A fresh manager and store that read a file's scan directories.
struct ScanReader {
    // Its own instance, so that it may live beside the writer's rig.
    explicit ScanReader(std::vector<std::uint8_t> bytes, std::uint32_t kindMask = 0x3)
        : scans(6)
    {
        ScanIFDTestFactory factory(scans.rig.manager);
        MemoryTiffTagStream stream(std::move(bytes));
        ZENTIFDSerialiser::load(stream, factory, kindMask);
        cScansRead = factory.getCScansRead();
        bScansRead = factory.getBScansRead();
    }
    ZENTVQGenericDataStore& store() { return *scans.store; }

    ScanRig scans;
    std::uint32_t cScansRead = 0;
    std::uint32_t bScansRead = 0;
};

// The entries of every directory of a file, by tag.
struct Entry {
    std::uint32_t type = 0;
    std::uint32_t count = 0;
    std::size_t at = 0; // of the entry
    std::size_t order = 0; // in the directory
};
using Directory = std::map<std::uint32_t, Entry>;

inline std::vector<Directory> directories(const std::vector<std::uint8_t>& b)
{
    using SettingsIFDBytes::u16;
    using SettingsIFDBytes::u32;
    std::vector<Directory> list;
    for (std::size_t ifd = u32(b, 4); ifd != 0 && list.size() < 1000; ifd = u32(b, ifd + 2 + 12 * u16(b, ifd))) {
        Directory directory;
        const std::uint32_t n = u16(b, ifd);
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::size_t at = ifd + 2 + 12 * std::size_t(k);
            directory[u16(b, at)] = { u16(b, at + 2), u32(b, at + 4), at, k };
        }
        list.push_back(directory);
    }
    return list;
}

// The tags of a directory, expecting its entries in ascending tag order.
inline std::vector<std::uint32_t> tagsInOrder(const Directory& d)
{
    std::vector<std::uint32_t> tags;
    for (const auto& [tag, entry] : d) {
        EXPECT_EQ(entry.order, tags.size()) << "tag " << tag;
        tags.push_back(tag);
    }
    return tags;
}

// Where the values of an entry lie (in the entry when they fit).
inline std::size_t valuesAt(const std::vector<std::uint8_t>& b, const Entry& e)
{
    const std::uint32_t size = ZENTTIFFFields::getFieldSize(e.type);
    return std::uint64_t(size) * e.count <= 4 ? e.at + 8 : SettingsIFDBytes::u32(b, e.at + 8);
}

// The single value of a SHORT or LONG entry.
inline std::uint32_t value(const std::vector<std::uint8_t>& b, const Entry& e)
{
    return e.type == ZENTTIFFFields::typeShort ? SettingsIFDBytes::u16(b, e.at + 8)
                                               : SettingsIFDBytes::u32(b, e.at + 8);
}

// The bytes of a directory's strip.
inline const std::uint8_t* strip(const std::vector<std::uint8_t>& b, const Directory& d)
{
    return &b.at(SettingsIFDBytes::u32(b, d.at(ZENTTIFFFields::tagStripOffsets).at + 8));
}

} // namespace ScanIFDTest
