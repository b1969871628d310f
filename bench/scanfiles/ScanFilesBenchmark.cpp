// Whole scan files: saving an ABC-scan file (settings, 3 C-scans of 100 x
// 512 cells, 100 B-scans of 512 A-scans of 1000 samples) through the
// program's factory of directories, and loading it into empty stores;
// beside them libtiff writes and reads the same strips (100 pictures of
// 512 x 1000 16-bit samples and 3 of 100 x 512 32-bit cells) uncompressed,
// writing over memory and reading from the page cache, in the same run, so
// the ratio holds on a noisy machine. The load's reference is libtiff's
// read with its bytes then copied into memory laid out like the stores
// (a block per A-scan row and per C-scan row), the placing a load must do.
//
// The automatic save at the end of a scan (100 B-scans of 64 A-scans of
// 512 samples, three gates: six C-scans) writes its ABC-scan and C-scan
// files to disk through the program's file stream, beside libtiff writing
// the same strips into two files of the same folder.
//
// The settings directory needs the colour-map library, which takes a name
// from the product system INI file in the program folder's ini_files
// (read once, as the program does).
#include "../support/BenchRatios.h"
#include "../support/BenchSystemINI.h"
#include "MemoryTiffTagStream.h"
#include "ScanFuzzSetUp.h"
#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTException.h"
#include "ZENTFileMFC.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The shape of a scan: B-scans (U), A-scans per B-scan (V), samples per
// A-scan and C-scans.
struct ScanSize {
    std::uint32_t bScans;
    std::uint32_t aScans;
    std::uint32_t samples;
    std::uint32_t cScans;
};

// The whole ABC-scan file of the save and load benchmarks.
constexpr ScanSize abcSize { 100, 512, 1000, 3 };
constexpr std::uint32_t bScans = abcSize.bScans;
constexpr std::uint32_t aScans = abcSize.aScans;
constexpr std::uint32_t samples = abcSize.samples;
constexpr std::uint32_t cScans = abcSize.cScans;
// A finished scan as the automatic save meets it: three gates, each with
// an amplitude and a time-of-flight C-scan.
constexpr ScanSize finishedScanSize { 100, 64, 512, 6 };

bool setUp()
{
    static ScanFuzz::ScanFuzzRegistry registry;
    static const bool loaded = [] {
        setGlobalClassFactory(&registry);
        return loadBenchSystemINI();
    }();
    return loaded;
}

ZENTVQMasterState& masterState()
{
    return ScanFuzz::masterState();
}

std::int16_t sampleAt(std::uint32_t b, std::uint32_t a, std::uint32_t s)
{
    return static_cast<std::int16_t>(std::int32_t((b * 7 + a * 13 + s * 31) % 4096) - 2048);
}

std::int32_t cellAt(std::uint32_t k, std::uint32_t u, std::uint32_t v)
{
    return std::int32_t((u * 3 + v * 5 + k) % 4096) << 8;
}

std::unique_ptr<ZENTVQGenericDataStore> scanStore(const ScanSize& size)
{
    auto store = std::make_unique<ZENTVQGenericDataStore>();
    store->setNumberOfSamplesPerAScan(size.samples);
    store->setNumberOfAScansPerBScan(size.aScans);
    store->resizeBScans(size.bScans);
    for (std::uint32_t b = 0; b < size.bScans; ++b) {
        ZENTBScan* bScan = nullptr;
        store->getBScanForWriting(b, &bScan);
        for (std::uint32_t a = 0; a < size.aScans; ++a) {
            store->allocateAScanRow(b, a);
            std::int16_t* row = bScan->getSamples16()[a];
            for (std::uint32_t s = 0; s < size.samples; ++s) {
                row[s] = sampleAt(b, a, s);
            }
        }
    }
    for (std::uint32_t k = 0; k < size.cScans; ++k) {
        ZENTCScan cScan(size.bScans, size.aScans, ZENTCScanParameter(std::int32_t(k / 2), std::int32_t(k % 2), 0, 0));
        cScan.setNumberOfUSamples(size.bScans);
        cScan.setNumberOfVSamples(size.aScans);
        cScan.setNumberOfFractionBits(k % 2 == 0 ? 11 : 19);
        for (std::uint32_t v = 0; v < size.aScans; ++v) {
            for (std::uint32_t u = 0; u < size.bScans; ++u) {
                cScan.getRow(v)[u] = cellAt(k, u, v);
            }
        }
        store->putCScan(k, cScan);
    }
    store->setDataExtentU(size.bScans);
    store->setDataExtentV(size.aScans);
    return store;
}

std::unique_ptr<ZENTVQGenericDataStore> abcStore()
{
    return scanStore(abcSize);
}

std::vector<std::uint8_t> save(ZENTVQGenericDataStore& store)
{
    ZENTVQStoreManager manager;
    manager.setGenericDataStore(&store);
    ZENTVQIFDSerialiserFactory::NegotiatorSequence negotiators;
    ZENTVQIFDSerialiserFactory factory;
    factory.setNegotiatorSequence(&negotiators);
    factory.setMasterState(&masterState());
    factory.setStoreManager(&manager);
    factory.setFileContentFlags(ZENTVQIFDSerialiserFactory::FileContentABCScan);
    MemoryTiffTagStream stream;
    stream.setIsFileStream(true);
    ZENTIFDSerialiser::save(stream, factory, 0);
    return std::move(stream.getBytes());
}

const std::vector<std::uint8_t>& abcFile()
{
    static const std::vector<std::uint8_t> file = [] {
        const auto store = abcStore();
        return save(*store);
    }();
    return file;
}

void BM_ScanFileSave(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no product system INI file");
        return;
    }
    const auto store = abcStore();
    std::size_t bytes = 0;
    try {
        for (auto _ : state) {
            const std::vector<std::uint8_t> file = save(*store);
            bytes = file.size();
            benchmark::DoNotOptimize(file.data());
        }
    } catch (ZENTException* e) {
        delete e;
        state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_ScanFileLoad(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no product system INI file");
        return;
    }
    const std::vector<std::uint8_t>& file = abcFile();
    // The stream over the file's bytes is made once: copying the whole file
    // into it is the in-memory stand-in's cost, not the load's (the
    // reference reads from the page cache). Each load opens it afresh.
    MemoryTiffTagStream stream(file.data(), file.size());
    stream.setIsFileStream(true);
    try {
        for (auto _ : state) {
            ZENTVQGenericDataStore store;
            ZENTVQStoreManager manager;
            manager.setGenericDataStore(&store);
            // The C-scan directories read their gates' settings from it.
            manager.setMasterState(&masterState());
            ZENTVQIFDSerialiserFactory factory;
            factory.setMasterState(&masterState());
            factory.setStoreManager(&manager);
            ZENTIFDSerialiser::load(stream, factory, ZENTVQIFDSerialiserFactory::FileContentABCScan);
            if (store.getBScanCount() != bScans || store.getNumberOfCScans() != cScans) {
                state.SkipWithError("the file did not load back");
                break;
            }
        }
    } catch (ZENTException* e) {
        delete e;
        state.SkipWithError("the load failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

// libtiff over a growing buffer in memory.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

tsize_t memoryRead(thandle_t handle, tdata_t data, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const std::size_t n
        = std::min<std::size_t>(std::size_t(size), file->bytes.size() - std::min(file->position, file->bytes.size()));
    std::memcpy(data, file->bytes.data() + file->position, n);
    file->position += n;
    return tsize_t(n);
}

tsize_t memoryWrite(thandle_t handle, tdata_t data, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (file->position + std::size_t(size) > file->bytes.size()) {
        file->bytes.resize(file->position + std::size_t(size));
    }
    std::memcpy(file->bytes.data() + file->position, data, std::size_t(size));
    file->position += std::size_t(size);
    return size;
}

toff_t memorySeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const std::size_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : file->bytes.size();
    file->position = base + std::size_t(offset);
    return toff_t(file->position);
}

int memoryClose(thandle_t)
{
    return 0;
}

toff_t memorySize(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile*>(handle)->bytes.size());
}

int memoryMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void memoryUnmap(thandle_t, tdata_t, toff_t) { }

TIFF* openMemory(MemoryFile& file, const char* mode)
{
    return TIFFClientOpen(
        "memory", mode, &file, memoryRead, memoryWrite, memorySeek, memoryClose, memorySize, memoryMap, memoryUnmap);
}

void writePicture(
    TIFF* tiff, std::uint32_t width, std::uint32_t length, std::uint16_t bits, std::uint16_t format, const void* strip)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, length);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, format);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, length);
    TIFFWriteEncodedStrip(tiff, 0, const_cast<void*>(strip), tmsize_t(width) * length * (bits / 8));
    TIFFWriteDirectory(tiff);
}

struct Strips {
    std::vector<std::vector<std::int16_t>> bScans;
    std::vector<std::vector<std::int32_t>> cScans;
};

Strips makeStrips(const ScanSize& size)
{
    Strips s;
    for (std::uint32_t k = 0; k < size.cScans; ++k) {
        std::vector<std::int32_t> cells(std::size_t(size.bScans) * size.aScans);
        for (std::uint32_t v = 0; v < size.aScans; ++v) {
            for (std::uint32_t u = 0; u < size.bScans; ++u) {
                cells[std::size_t(v) * size.bScans + u] = cellAt(k, u, v);
            }
        }
        s.cScans.push_back(std::move(cells));
    }
    for (std::uint32_t b = 0; b < size.bScans; ++b) {
        std::vector<std::int16_t> picture(std::size_t(size.aScans) * size.samples);
        for (std::uint32_t a = 0; a < size.aScans; ++a) {
            for (std::uint32_t i = 0; i < size.samples; ++i) {
                picture[std::size_t(a) * size.samples + i] = sampleAt(b, a, i);
            }
        }
        s.bScans.push_back(std::move(picture));
    }
    return s;
}

const Strips& strips()
{
    static const Strips made = makeStrips(abcSize);
    return made;
}

// The C-scan pictures, and with bScansToo the B-scan pictures after them,
// into an open libtiff file.
void writeStrips(TIFF* tiff, const ScanSize& size, const Strips& s, bool bScansToo)
{
    for (const std::vector<std::int32_t>& cells : s.cScans) {
        writePicture(tiff, size.bScans, size.aScans, 32, SAMPLEFORMAT_INT, cells.data());
    }
    for (std::size_t b = 0; bScansToo && b < s.bScans.size(); ++b) {
        writePicture(tiff, size.samples, size.aScans, 16, SAMPLEFORMAT_INT, s.bScans[b].data());
    }
}

MemoryFile libtiffWrite()
{
    MemoryFile file;
    TIFF* tiff = openMemory(file, "w");
    writeStrips(tiff, abcSize, strips(), true);
    TIFFClose(tiff);
    return file;
}

void BM_LibtiffWrite(benchmark::State& state)
{
    strips();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const MemoryFile file = libtiffWrite();
        bytes = file.bytes.size();
        benchmark::DoNotOptimize(file.bytes.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// Memory laid out like the stores a load fills: one block per A-scan row
// of every B-scan, one per row of every C-scan.
struct PlacedScan {
    std::vector<std::vector<std::int16_t>> aScanRows;
    std::vector<std::vector<std::int32_t>> cScanRows;

    PlacedScan()
        : aScanRows(std::size_t(bScans) * aScans, std::vector<std::int16_t>(samples))
        , cScanRows(std::size_t(cScans) * aScans, std::vector<std::int32_t>(bScans))
    {
    }

    // Row r of directory d (the C-scans first, as the file has them).
    void* row(int directory, std::size_t r)
    {
        if (directory < int(cScans)) {
            return cScanRows[std::size_t(directory) * aScans + r].data();
        }
        return aScanRows[std::size_t(directory - int(cScans)) * aScans + r].data();
    }
};

// libtiff reads the file it wrote from the temporary folder (kept in the
// page cache), every strip of every directory; with place, each strip's
// rows are then copied into memory laid out like the stores: made once
// before the timing, or, with freshMemory, made anew for every read as a
// load must (its pages first written by the copy).
void libtiffRead(benchmark::State& state, bool place, bool freshMemory = false)
{
    const MemoryFile file = libtiffWrite();
    char path[] = "/tmp/scanfiles-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0 || write(descriptor, file.bytes.data(), file.bytes.size()) != ssize_t(file.bytes.size())) {
        state.SkipWithError("the temporary file could not be written");
        return;
    }
    close(descriptor);
    std::vector<std::uint8_t> strip;
    std::unique_ptr<PlacedScan> placed = place ? std::make_unique<PlacedScan>() : nullptr;
    for (auto _ : state) {
        if (freshMemory) {
            placed = std::make_unique<PlacedScan>();
        }
        TIFF* tiff = TIFFOpen(path, "rm");
        int directories = 0;
        bool readWhole = tiff != nullptr;
        std::size_t bytes = 0;
        while (readWhole) {
            const auto rowBytes = std::size_t(TIFFScanlineSize(tiff));
            std::size_t rowsPlaced = 0;
            // Every strip (libtiff may cut a large uncompressed one into
            // several as it reads).
            for (tstrip_t k = 0; readWhole && k < TIFFNumberOfStrips(tiff); ++k) {
                strip.resize(std::size_t(TIFFStripSize(tiff)));
                const tmsize_t got = TIFFReadEncodedStrip(tiff, k, strip.data(), tmsize_t(strip.size()));
                readWhole = got > 0;
                bytes += std::size_t(got);
                if (placed != nullptr && readWhole && rowBytes > 0) {
                    for (std::size_t at = 0; at + rowBytes <= std::size_t(got) && rowsPlaced < aScans;
                         at += rowBytes, ++rowsPlaced) {
                        std::memcpy(placed->row(directories, rowsPlaced), strip.data() + at, rowBytes);
                    }
                }
            }
            benchmark::DoNotOptimize(strip.data());
            ++directories;
            if (TIFFReadDirectory(tiff) == 0) {
                break;
            }
        }
        if (tiff != nullptr) {
            TIFFClose(tiff);
        }
        if (!readWhole || directories != int(bScans + cScans) || bytes < file.bytes.size() * 9 / 10) {
            state.SkipWithError("libtiff did not read every directory");
            break;
        }
        if (placed != nullptr) {
            benchmark::DoNotOptimize(placed->aScanRows.back().data());
            benchmark::ClobberMemory();
        }
    }
    unlink(path);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.bytes.size()));
}

void BM_LibtiffRead(benchmark::State& state)
{
    libtiffRead(state, false);
}

// The load's reference: libtiff's read and the placing of its bytes.
void BM_LibtiffReadAndPlace(benchmark::State& state)
{
    libtiffRead(state, true);
}

// The same with the placing memory made for each read.
void BM_LibtiffReadAndPlaceFresh(benchmark::State& state)
{
    libtiffRead(state, true, true);
}

// The automatic save of a finished scan, as the instance runs it when a
// scan ends with AutoSave on: a probe file made and removed in the scan
// folder, then the ABC-scan file and the C-scan file of the scan written
// through the program's factory of directories and its file stream, on
// disk (the temporary folder). Beside it, libtiff writes the same strips
// into two files of the same folder.
class ScanFolder {
public:
    ScanFolder()
    {
        char pattern[] = "/tmp/scanfiles-autosave-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            m_path = pattern;
        }
    }
    ~ScanFolder()
    {
        for (const char* name :
            { "/scan001.abcscan.tif", "/scan001.cscan.tif", "/ref.abcscan.tif", "/ref.cscan.tif" }) {
            unlink((m_path + name).c_str());
        }
        if (!m_path.empty()) {
            rmdir(m_path.c_str());
        }
    }
    ScanFolder(const ScanFolder&) = delete;
    ScanFolder& operator=(const ScanFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void saveScanFile(ZENTVQGenericDataStore& store, const std::string& path, std::uint32_t contents)
{
    ZENTVQStoreManager manager;
    manager.setGenericDataStore(&store);
    manager.setMasterState(&masterState());
    ZENTVQIFDSerialiserFactory::NegotiatorSequence negotiators;
    ZENTVQIFDSerialiserFactory factory;
    factory.setNegotiatorSequence(&negotiators);
    factory.setMasterState(&masterState());
    factory.setStoreManager(&manager);
    factory.setFileContentFlags(contents);
    factory.resetIteration();
    ZENTFileTiffTagStream stream;
    stream.setFileName(ZENTString(path.c_str()));
    try {
        ZENTIFDSerialiser::save(stream, factory, 0);
    } catch (...) {
        manager.setGenericDataStore(nullptr);
        throw;
    }
    manager.setGenericDataStore(nullptr);
}

void BM_AutoSave(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no product system INI file");
        return;
    }
    const ScanFolder folder;
    if (folder.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const auto store = scanStore(finishedScanSize);
    store->setName(ZENTString("scan001"));
    const std::string base = folder.path() + "/scan001";
    std::size_t bytes = 0;
    try {
        for (auto _ : state) {
            {
                ZENTFileMFC probe;
                const ZENTString name((base + ".probe.tmp").c_str());
                if (probe.tryOpen(name, ZENTFileMode(true, false)) != ZENTFile::errorNone) {
                    state.SkipWithError("the probe file could not be made");
                    break;
                }
                probe.close();
                probe.remove(name);
            }
            saveScanFile(*store, base + ".abcscan.tif", ZENTVQIFDSerialiserFactory::FileContentABCScan);
            saveScanFile(*store, base + ".cscan.tif", ZENTVQIFDSerialiserFactory::FileContentCScan);
        }
        struct stat abc { };
        struct stat c { };
        if (stat((base + ".abcscan.tif").c_str(), &abc) == 0 && stat((base + ".cscan.tif").c_str(), &c) == 0) {
            bytes = std::size_t(abc.st_size) + std::size_t(c.st_size);
        }
    } catch (ZENTException* e) {
        delete e;
        state.SkipWithError("the automatic save failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_LibtiffWriteScanFiles(benchmark::State& state)
{
    const ScanFolder folder;
    if (folder.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const Strips s = makeStrips(finishedScanSize);
    const std::string abc = folder.path() + "/ref.abcscan.tif";
    const std::string c = folder.path() + "/ref.cscan.tif";
    for (auto _ : state) {
        TIFF* abcFile = TIFFOpen(abc.c_str(), "w");
        TIFF* cFile = TIFFOpen(c.c_str(), "w");
        if (abcFile == nullptr || cFile == nullptr) {
            state.SkipWithError("libtiff could not open its files");
            break;
        }
        writeStrips(abcFile, finishedScanSize, s, true);
        TIFFClose(abcFile);
        writeStrips(cFile, finishedScanSize, s, false);
        TIFFClose(cFile);
    }
    struct stat abcStat { };
    struct stat cStat { };
    std::size_t bytes = 0;
    if (stat(abc.c_str(), &abcStat) == 0 && stat(c.c_str(), &cStat) == 0) {
        bytes = std::size_t(abcStat.st_size) + std::size_t(cStat.st_size);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

} // namespace

BENCHMARK(BM_ScanFileSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffReadAndPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffReadAndPlaceFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffWriteScanFiles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_ScanFileSave", "BM_LibtiffWrite" },
    { "BM_ScanFileLoad", "BM_LibtiffRead" },
    { "BM_ScanFileLoad", "BM_LibtiffReadAndPlace" },
    { "BM_ScanFileLoad", "BM_LibtiffReadAndPlaceFresh" },
    { "BM_AutoSave", "BM_LibtiffWriteScanFiles" },
});
