// The scan directories on a scan of 100 B-scans of 512 A-scans of 1000
// samples (every A-scan present), one C-scan of 2000 x 2000 cells and one
// T-scan of 2000 x 2000 cells: writing the B-scan directories (image bytes
// and low nibbles), reading them back into an empty store, writing the
// C-scan directory (the picture through a bounded colour table and the
// exact cells), writing and reading the T-scan directory (its black picture
// and exact cells) and the T-scan's composition index table of 2000 x 2000
// cells (tag 65529 of the settings directory, alone). Each has memcpy of
// the file's bytes beside it in the same run, so the ratio holds on a noisy
// machine.
//
// The directories as the program writes and reads them, through a file
// stream to a file in the temporary folder, have beside them a plain write
// and a plain read of the same bytes to and from a file of the same folder
// (one system call, the page cache warm), in the same run.
//
// The C-scan picture and the settings directory need the colour-map
// library, which takes a name from the product system INI file in the
// program folder's ini_files (read once, as the program does); without it
// those benchmarks say so and skip.
#include "../support/BenchRatios.h"
#include "../support/BenchSystemINI.h"
#include "MemoryTiffTagStream.h"
#include "ScanIFDTestFactory.h"
#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTException.h"
#include "ZENTFileMFC.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryHook.h"
#include "ZENTMutexMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSettingsIFDInterface.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQTScanSettings.h"
#include "ZENTVQUniversalDataStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Times saving and loading of scan directories and sets each figure beside a bare copy, write or
// read of a comparable number of bytes. Stores are filled with computed patterns, a store manager
// hands them to a test factory, and the serialiser moves the directories between that factory and
// a memory or file stream. Finished files are built once in function-local statics and shared by
// the benchmarks that need the bytes or their size. The master state and three byte counts are
// shared too, so the order in which benchmarks run matters to the memcpy references. The B-scan
// sizes give 100 * 512 * 1000 = 51.2 million samples, and each cell grid has 4 million cells.
constexpr std::uint32_t bScans = 100;
constexpr std::uint32_t aScans = 512;
constexpr std::uint32_t samples = 1000;
constexpr std::uint32_t cells = 2000;

// Pairs each class asked for with the class to create for it. It has to be the global factory
// before the first store is built or the system INI file is read.
class BenchRegistry : public ZENTGlobalClassFactory {
public:
    BenchRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // the critical section's
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTFile, ZENTFileMFC>(); // the system INI file's
        registerClass<ZENTVQUniversalDataStore, ZENTVQUniversalDataStore>();
    }
};

// Can be called from every store builder, as only the first call does the work. The factory is set
// before the INI file is loaded, because reading that file needs the ZENTFile row. The registry is
// static since the global factory keeps a pointer to it.
void installRegistry()
{
    static BenchRegistry registry;
    static bool installed = false;
    if (!installed) {
        // Set before the work below, so a later call does not repeat it even if loading the INI
        // file throws.
        installed = true;
        setGlobalClassFactory(&registry);
        loadBenchSystemINI();
    }
}

// One master state for the whole process, built on first use and never deleted. The callers here
// have run installRegistry by then, directly or by building a store, a rig or a cached file.
ZENTVQMasterState& masterState()
{
    static ZENTVQMasterState* state = [] {
        auto* made = new ZENTVQMasterState;
        made->setInstanceSphereIndex(5);
        // The index table read benchmark gives its reader this same version, 5.1.34, as the file
        // version; change both together.
        made->setVersion(5, 1, 34);
        made->init();
        // Settings conversions read the instance's registered state.
        made->registerInInstance();
        return made;
    }();
    return *state;
}

// A file in the temporary folder, removed at the end.
class TempFile {
public:
    // mkstemp replaces the six X in place and creates the file, so the name is unique to this
    // object. The descriptor is closed at once because the users open the file again by its path.
    // If creation fails, m_path stays empty and isMade() returns false.
    TempFile()
    {
        const char* folder = std::getenv("TMPDIR");
        // An unset TMPDIR and an empty one both fall back to /tmp.
        std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/scandirs-XXXXXX";
        const int descriptor = mkstemp(pattern.data());
        if (descriptor >= 0) {
            close(descriptor);
            m_path = pattern;
        }
    }
    ~TempFile()
    {
        // An empty path means that no file was created, so there is nothing to remove.
        if (!m_path.empty()) {
            unlink(m_path.c_str());
        }
    }
    // A copy would hold the same path, and the first of the two to be destroyed would remove the
    // file under the other.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool isMade() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The directories a factory makes, through the program's file stream.
void saveToFile(ZENTIFDSerialiserFactory& factory, const std::string& path)
{
    // The stream lives for this one call, so a timed save includes making the stream and
    // destroying it.
    ZENTFileTiffTagStream stream;
    stream.setFileName(ZENTString(path.c_str()));
    ZENTIFDSerialiser::save(stream, factory, 0);
}

// The mask selects the directories to load: the callers pass 0x1 for C-scans, 0x2 for B-scans and
// 0x4 for T-scans.
void loadFromFile(ZENTIFDSerialiserFactory& factory, const std::string& path, std::uint32_t kindMask)
{
    ZENTFileTiffTagStream stream;
    stream.setFileName(ZENTString(path.c_str()));
    ZENTIFDSerialiser::load(stream, factory, kindMask);
}

// Replaces the file's content with a single write call. A short write counts as failure and is not
// continued, which keeps the reference to one system call for the data.
bool writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0) {
        return false;
    }
    const bool written = write(descriptor, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    // close stands first in the condition, so the descriptor is released even when the write
    // failed. An error reported by close also makes the result false.
    return close(descriptor) == 0 && written;
}

// Reads as many bytes as the vector already holds, so the caller must size it first. A file
// shorter than that gives false.
bool readWhole(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    const int descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor < 0) {
        return false;
    }
    // The :: is needed because the bool declared on this line is also named read and would hide
    // the system call.
    const bool read = ::read(descriptor, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return close(descriptor) == 0 && read;
}

// A store of the benchmark's B-scans, every sample set.
std::unique_ptr<ZENTVQGenericDataStore> bScanStore()
{
    installRegistry();
    auto store = std::make_unique<ZENTVQGenericDataStore>();
    // The dimensions are set before resizeBScans, and each A-scan row is allocated before its
    // pointer is fetched and written through.
    store->setNumberOfSamplesPerAScan(samples);
    store->setNumberOfAScansPerBScan(aScans);
    store->resizeBScans(bScans);
    for (std::uint32_t b = 0; b < bScans; ++b) {
        ZENTBScan* bScan = nullptr;
        store->getBScanForWriting(b, &bScan);
        for (std::uint32_t a = 0; a < aScans; ++a) {
            store->allocateAScanRow(b, a);
            std::int16_t* row = bScan->getSamples16()[a];
            for (std::uint32_t s = 0; s < samples; ++s) {
                // The remainder is 0 to 4095, so samples run from -2048 to 2047. For b = 1, a = 2,
                // s = 200 the sum is 7 + 26 + 6200 = 6233, the remainder 2137 and the sample 89.
                // The cast to a signed type comes before the subtraction, so small remainders turn
                // negative.
                row[s] = static_cast<std::int16_t>(std::int32_t((b * 7 + a * 13 + s * 31) % 4096) - 2048);
            }
        }
    }
    return store;
}

// Saves the first cScans C-scans and bScanCount B-scans of the store into memory and returns the
// file's bytes; a count of 0 leaves that kind out. The manager only borrows the store, which stays
// with the caller and can be written again in the next iteration.
std::vector<std::uint8_t> write(ZENTVQGenericDataStore& store, std::uint32_t cScans, std::uint32_t bScanCount)
{
    ZENTVQStoreManager manager;
    manager.setGenericDataStore(&store);
    manager.setMasterState(&masterState());
    ScanIFDTestFactory factory(manager);
    factory.setToWrite(cScans, bScanCount);
    MemoryTiffTagStream stream;
    ZENTIFDSerialiser::save(stream, factory, 0);
    return stream.getBytes();
}

// The same set-up as write(), but ending in a file. Manager and factory are made anew on each call
// in both, so the memory and file timings carry the same overhead.
void writeToFile(ZENTVQGenericDataStore& store, std::uint32_t cScans, std::uint32_t bScanCount, const std::string& path)
{
    ZENTVQStoreManager manager;
    manager.setGenericDataStore(&store);
    manager.setMasterState(&masterState());
    ScanIFDTestFactory factory(manager);
    factory.setToWrite(cScans, bScanCount);
    saveToFile(factory, path);
}

// Built on the first call and kept to the end of the process. That first call fills and saves a
// whole store, so benchmarks call it outside their timed loop.
const std::vector<std::uint8_t>& bScanFile()
{
    static const std::vector<std::uint8_t> file = [] {
        // The store is freed when the lambda returns; only the serialised bytes stay in memory.
        const auto store = bScanStore();
        return write(*store, 0, bScans);
    }();
    return file;
}

// Both buffers are filled before the loop, so their pages have been touched and the timing holds
// no first-access faults. DoNotOptimize and ClobberMemory keep the compiler from dropping copies
// whose result is never read.
void memcpyOf(benchmark::State& state, std::size_t bytes)
{
    std::vector<std::uint8_t> from(bytes, 0x5A);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// A plain write of bytes to a file of the temporary folder, and a plain
// read of them back into memory.
void plainWrite(benchmark::State& state, const std::vector<std::uint8_t>& bytes)
{
    TempFile file;
    // Each pass truncates the same file and writes it again, so creating the temporary file is not
    // timed.
    for (auto _ : state) {
        if (!file.isMade() || !writeWhole(file.path(), bytes)) {
            state.SkipWithError("the temporary file could not be written");
            // SkipWithError does not leave a range-for loop by itself, so a break or return has to
            // follow it.
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void plainRead(benchmark::State& state, const std::vector<std::uint8_t>& bytes)
{
    TempFile file;
    // The file is filled before the loop, so only opening, reading and closing are timed.
    if (!file.isMade() || !writeWhole(file.path(), bytes)) {
        state.SkipWithError("the temporary file could not be written");
        return;
    }
    std::vector<std::uint8_t> into(bytes.size());
    // One read before the timing: a first read into pages the process has
    // not yet touched costs a fault per page, and when that one slow read
    // alone filled the minimum time it was the figure reported (the
    // reference swung between 6 and 600 ms on a loaded machine). The reads
    // under test run many times, their first one not what is reported.
    if (!readWhole(file.path(), into)) {
        state.SkipWithError("the temporary file could not be read");
        return;
    }
    for (auto _ : state) {
        if (!readWhole(file.path(), into)) {
            state.SkipWithError("the temporary file could not be read");
            break;
        }
        benchmark::DoNotOptimize(into.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_BScanDirectoriesWrite(benchmark::State& state)
{
    // The store is filled once, outside the timing. Each pass then serialises all 100 B-scans into
    // a new memory stream.
    const auto store = bScanStore();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = write(*store, 0, bScans);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_BScanDirectoriesRead(benchmark::State& state)
{
    const std::vector<std::uint8_t>& file = bScanFile();
    masterState();
    for (auto _ : state) {
        // A new store for every pass, so loading starts from empty each time; making and
        // destroying it is part of the figure. It is declared before the manager and so outlives
        // it.
        ZENTVQGenericDataStore store;
        ZENTVQStoreManager manager;
        manager.setGenericDataStore(&store);
        manager.setMasterState(&masterState());
        ScanIFDTestFactory factory(manager);
        MemoryTiffTagStream stream(file.data(), file.size());
        ZENTIFDSerialiser::load(stream, factory, 0x2);
        // Catches a load that returns normally but brings in too few or too many B-scans, which
        // would otherwise give a misleading time.
        if (store.getBScanCount() != bScans) {
            state.SkipWithError("the B-scans did not read back");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void BM_BScanDirectoriesMemcpy(benchmark::State& state)
{
    memcpyOf(state, bScanFile().size());
}

// Size of the last C-scan file that BM_CScanDirectoryWrite made, handed on to
// BM_CScanDirectoryMemcpy. It stays 0 when the write benchmark was filtered out or threw.
std::size_t g_cScanFileBytes = 0;

// A store of the benchmark's C-scan.
std::unique_ptr<ZENTVQGenericDataStore> cScanStore()
{
    installRegistry();
    auto store = std::make_unique<ZENTVQGenericDataStore>();
    ZENTCScan cScan(cells, cells, ZENTCScanParameter(1, 0, 0, 0));
    cScan.setNumberOfUSamples(cells);
    cScan.setNumberOfVSamples(cells);
    cScan.setNumberOfFractionBits(11);
    for (std::uint32_t v = 0; v < cells; ++v) {
        for (std::uint32_t u = 0; u < cells; ++u) {
            // The pattern repeats within 0 to 4095 and is shifted up by 8 bits, so the largest
            // cell is 4095 * 256 = 1,048,320. For u = 1000, v = 500 the sum 5500 leaves 1404,
            // stored as 359,424.
            cScan.getRow(v)[u] = std::int32_t((u * 3 + v * 5) % 4096) << 8;
        }
    }
    store->putCScan(0, cScan);
    store->setDataExtentU(cells);
    store->setDataExtentV(cells);
    return store;
}

// The C-scan file (empty when the colour-map library cannot be made).
const std::vector<std::uint8_t>& cScanFile()
{
    // The return type is spelled out because the {} in the catch branch gives the compiler nothing
    // to deduce from. An empty result is cached like a full one, so a failure is not tried again
    // and callers test empty().
    static const std::vector<std::uint8_t> file = []() -> std::vector<std::uint8_t> {
        const auto store = cScanStore();
        try {
            return write(*store, 1, 0);
        } catch (ZENTException* e) {
            // These exceptions are thrown as pointers, so whoever catches one has to delete it.
            delete e;
            return {};
        }
    }();
    return file;
}

void BM_CScanDirectoryWrite(benchmark::State& state)
{
    const auto made = cScanStore();
    ZENTVQGenericDataStore& store = *made;
    // The try encloses the loop, so an exception ends the benchmark at once, and the return in the
    // handler keeps a byte rate from being reported for it.
    try {
        for (auto _ : state) {
            const std::vector<std::uint8_t> file = write(store, 1, 0);
            g_cScanFileBytes = file.size();
            benchmark::DoNotOptimize(file.data());
        }
    } catch (ZENTException* e) {
        state.SkipWithError("the colour-map library could not be made (no system INI file in ini_files?)");
        delete e;
        return;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(g_cScanFileBytes));
}

// Copies as many bytes as the write benchmark produced, if that ran earlier in the process.
// Otherwise it assumes 7 bytes a cell, 2000 * 2000 * 7 = 28,000,000, without the directory itself.
void BM_CScanDirectoryMemcpy(benchmark::State& state)
{
    // The file's bytes: the directory, the picture and the cells.
    const std::size_t bytes = g_cScanFileBytes != 0 ? g_cScanFileBytes : std::size_t(cells) * cells * 7;
    memcpyOf(state, bytes);
}

// A universal store (the manager's, which it deletes) with T-scan 0 of
// cells x cells.
struct TScanRig {
    // The manager member already exists when this body starts, but its universal store is first
    // asked for after the registry and the master state are in place. The requested width and
    // height are set before renewTScans, which then applies them.
    TScanRig()
    {
        installRegistry();
        manager.setMasterState(&masterState());
        ZENTVQUniversalDataStore& store = *manager.getUniversalDataStore();
        store.setRequestedTScanWidth(cells);
        store.setRequestedTScanHeight(cells);
        store.renewTScans();
    }
    // Runs before the manager member is destroyed, so the manager can still be asked for its
    // store. The code that uses a manager without this rig has to delete the store itself.
    ~TScanRig() { delete manager.getUniversalDataStore(); }
    // A copied rig would delete the same universal store a second time.
    TScanRig(const TScanRig&) = delete;
    TScanRig& operator=(const TScanRig&) = delete;

    ZENTVQStoreManager manager;
};

// Saves T-scan 0 alone: both counts in setToWrite are 0, so no C-scan or B-scan directory goes
// into the file.
std::vector<std::uint8_t> tScanFile(ZENTVQStoreManager& manager)
{
    ScanIFDTestFactory factory(manager);
    factory.setToWrite(0, 0);
    factory.setTScansToWrite(1);
    MemoryTiffTagStream stream;
    ZENTIFDSerialiser::save(stream, factory, 0);
    return stream.getBytes();
}

// Size of the last file BM_TScanDirectoryWrite made, read by BM_TScanDirectoryMemcpy; 0 until that
// benchmark has run.
std::size_t g_tScanFileBytes = 0;

// The T-scan file of the read benchmarks: an empty T-scan of cells x cells.
const std::vector<std::uint8_t>& tScanReadFile()
{
    static const std::vector<std::uint8_t> file = [] {
        TScanRig rig;
        ZENTTScan* tScan = nullptr;
        rig.manager.getUniversalDataStore()->getTScanForWritingByIndex(0, &tScan);
        // Only the sample counts are set and no cell is written, which sets this file apart from
        // the one tScanWriteFile returns.
        tScan->setNumberOfUSamples(cells);
        tScan->setNumberOfVSamples(cells);
        return tScanFile(rig.manager);
    }();
    return file;
}

// The T-scan of the write benchmarks, every cell set.
void fillTScan(TScanRig& rig)
{
    ZENTTScan* tScan = nullptr;
    rig.manager.getUniversalDataStore()->getTScanForWritingByIndex(0, &tScan);
    tScan->setNumberOfUSamples(cells);
    tScan->setNumberOfVSamples(cells);
    tScan->setNumberOfFractionBits(11);
    for (std::uint32_t v = 0; v < cells; ++v) {
        for (std::uint32_t u = 0; u < cells; ++u) {
            // The same pattern as in cScanStore, so the C-scan and T-scan write benchmarks
            // serialise equal cell values.
            tScan->getRow(v)[u] = std::int32_t((u * 3 + v * 5) % 4096) << 8;
        }
    }
}

// There is no handler for a missing colour-map library as in the C-scan benchmark, because the
// T-scan's picture is plain black and needs no colour map.
void BM_TScanDirectoryWrite(benchmark::State& state)
{
    TScanRig rig;
    fillTScan(rig);
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = tScanFile(rig.manager);
        g_tScanFileBytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(g_tScanFileBytes));
}

void BM_TScanDirectoryRead(benchmark::State& state)
{
    const std::vector<std::uint8_t>& file = tScanReadFile();
    for (auto _ : state) {
        ZENTVQStoreManager manager;
        manager.setMasterState(&masterState());
        ScanIFDTestFactory factory(manager);
        MemoryTiffTagStream stream(file.data(), file.size());
        ZENTIFDSerialiser::load(stream, factory, 0x4);
        // The result is taken first and the universal store deleted before the check, so the store
        // is freed on the failure path as well.
        const bool read = factory.getTScansRead() == 1;
        delete manager.getUniversalDataStore();
        if (!read) {
            state.SkipWithError("the T-scan did not read back");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void BM_TScanDirectoryMemcpy(benchmark::State& state)
{
    // Without a recorded size it falls back to 7 bytes a cell, 28,000,000 bytes, as the C-scan
    // reference does.
    const std::size_t bytes = g_tScanFileBytes != 0 ? g_tScanFileBytes : std::size_t(cells) * cells * 7;
    memcpyOf(state, bytes);
}

// A settings interface over the rig's manager, content flags 0x004 (a
// T-scan file's data), set up and its list built.
std::unique_ptr<ZENTVQSettingsIFDInterface> tScanSettings(ZENTVQStoreManager& manager, bool reading)
{
    // The flags, the manager and the direction are all given before init. A directory made with
    // reading = false is used for write, one made with true for read. The caller owns the result,
    // and the manager has to outlive it.
    auto directory = std::make_unique<ZENTVQSettingsIFDInterface>();
    directory->setContentFlags(0x004);
    directory->setStoreManager(&manager);
    directory->check();
    directory->setTagOption(reading);
    directory->init();
    return directory;
}

// The T-scan cells the settings give: 2000 x 2000 of 2^-10 m.
void setTScanCells()
{
    // Changes the shared master state, so the values stay in force after the calling benchmark
    // ends. Both index table benchmarks call it before makeCompositionMap.
    ZENTVQMasterState& master = masterState();
    const std::int32_t instance = master.getInstanceSphereIndex();
    // 2000 / 1024 = 1.953125 m. Dividing by a power of two is exact in a double, so span over cell
    // size gives 2000 cells with no rounding error; 1000 / 1024 = 0.9765625 below is exact too.
    const double span = cells / 1024.0;
    master.setSetting(ZENTVQSetting(instance, ZENTVQTScanSettings::spanUIndex, 7, span));
    master.setSetting(ZENTVQSetting(instance, ZENTVQTScanSettings::spanVIndex, 7, span));
    master.setSetting(ZENTVQSetting(instance, 24095, 8, 1000.0 / 1024.0));
    master.setSetting(ZENTVQSetting(instance, 24096, 8, 1000.0 / 1024.0));
}

// Bytes of the last index table written by BM_TScanIndexTableWrite, for the memcpy reference; 0
// until then.
std::size_t g_indexTableBytes = 0;

void BM_TScanIndexTableWrite(benchmark::State& state)
{
    TScanRig rig;
    setTScanCells();
    ZENTVQUniversalDataStore& store = *rig.manager.getUniversalDataStore();
    store.makeCompositionMap(0);
    try {
        // Built once and reused, so the loop times only the writing of the one tag. It is inside
        // the try because building the directory can already fail without the colour-map library.
        const auto directory = tScanSettings(rig.manager, false);
        for (auto _ : state) {
            MemoryTiffTagStream stream;
            stream.openForWriting();
            directory->write(stream, true, 65529);
            g_indexTableBytes = stream.getBytes().size();
            benchmark::DoNotOptimize(stream.getBytes().data());
        }
    } catch (ZENTException* e) {
        state.SkipWithError("the colour-map library could not be made (no system INI file in ini_files?)");
        delete e;
        return;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(g_indexTableBytes));
}

void BM_TScanIndexTableRead(benchmark::State& state)
{
    TScanRig rig;
    setTScanCells();
    rig.manager.getUniversalDataStore()->makeCompositionMap(0);
    std::vector<std::uint8_t> file;
    try {
        // The input is written once, with the writer and its stream set up outside the loop. Each
        // pass then builds a new reader, so the read figure includes setting up the settings
        // directory.
        const auto writer = tScanSettings(rig.manager, false);
        MemoryTiffTagStream stream;
        stream.openForWriting();
        writer->write(stream, true, 65529);
        file = stream.getBytes();
        for (auto _ : state) {
            const auto reader = tScanSettings(rig.manager, true);
            // Version and cell counts are handed to the reader by hand before it reads, because
            // this stream holds nothing but the index table's tag.
            const std::uint32_t version[] = { 5, 1, 34 };
            for (std::uint32_t i = 0; i < 3; ++i) {
                reader->setFileVersion(i, &version[i]);
            }
            reader->setTScanCellsU(0, &cells);
            reader->setTScanCellsV(0, &cells);
            MemoryTiffTagStream in(file.data(), file.size());
            std::uint8_t header[8] = {};
            in.openForReading(header, sizeof header);
            // Moves to offset 8, just behind the header, where the reader starts on the directory.
            in.seek(sizeof header, 0);
            reader->read(in);
        }
    } catch (ZENTException* e) {
        state.SkipWithError("the settings directory could not be made or read (no system INI file in ini_files?)");
        delete e;
        return;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void BM_TScanIndexTableMemcpy(benchmark::State& state)
{
    // The fallback assumes 8 bytes a cell, 2000 * 2000 * 8 = 32,000,000 bytes, when the write
    // benchmark has not recorded a size.
    memcpyOf(state, g_indexTableBytes != 0 ? g_indexTableBytes : std::size_t(cells) * cells * 8);
}

// Through files ------------------------------------------------------------

void BM_BScanDirectoriesWriteFile(benchmark::State& state)
{
    const auto store = bScanStore();
    TempFile file;
    for (auto _ : state) {
        if (!file.isMade()) {
            state.SkipWithError("no temporary file");
            break;
        }
        writeToFile(*store, 0, bScans, file.path());
    }
    // Only the size is wanted here. If this is the first call of bScanFile(), the file is built
    // now, after the loop, and does not disturb the timing.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bScanFile().size()));
}

void BM_BScanDirectoriesReadFile(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = bScanFile();
    TempFile file;
    // The file receives the same bytes the memory benchmark reads, so the two read figures differ
    // by the stream and not by the data.
    if (!file.isMade() || !writeWhole(file.path(), bytes)) {
        state.SkipWithError("the temporary file could not be written");
        return;
    }
    for (auto _ : state) {
        ZENTVQGenericDataStore store;
        ZENTVQStoreManager manager;
        manager.setGenericDataStore(&store);
        manager.setMasterState(&masterState());
        ScanIFDTestFactory factory(manager);
        loadFromFile(factory, file.path(), 0x2);
        if (store.getBScanCount() != bScans) {
            state.SkipWithError("the B-scans did not read back");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_BScanDirectoriesPlainWrite(benchmark::State& state)
{
    plainWrite(state, bScanFile());
}

void BM_BScanDirectoriesPlainRead(benchmark::State& state)
{
    plainRead(state, bScanFile());
}

void BM_CScanDirectoryWriteFile(benchmark::State& state)
{
    const auto store = cScanStore();
    TempFile file;
    try {
        for (auto _ : state) {
            if (!file.isMade()) {
                state.SkipWithError("no temporary file");
                break;
            }
            writeToFile(*store, 1, 0, file.path());
        }
    } catch (ZENTException* e) {
        state.SkipWithError("the colour-map library could not be made (no system INI file in ini_files?)");
        delete e;
        return;
    }
    // Reached only when every save succeeded; the handler above returns before it.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(cScanFile().size()));
}

// Reading the C-scan directory into an empty store: from memory, and
// through a file.
void readCScan(benchmark::State& state, bool throughFile)
{
    const std::vector<std::uint8_t>& bytes = cScanFile();
    TempFile file;
    // The empty test comes first, so nothing is written when the C-scan file could not be made.
    // The temporary file is required for the memory variant as well, which is skipped too if it
    // cannot be written.
    if (bytes.empty() || !file.isMade() || !writeWhole(file.path(), bytes)) {
        state.SkipWithError("no C-scan file (no system INI file in ini_files?)");
        return;
    }
    for (auto _ : state) {
        ZENTVQGenericDataStore store;
        ZENTVQStoreManager manager;
        manager.setGenericDataStore(&store);
        manager.setMasterState(&masterState());
        ScanIFDTestFactory factory(manager);
        // Only the stream differs between the two variants; the store, manager, factory and mask
        // are the same.
        if (throughFile) {
            loadFromFile(factory, file.path(), 0x1);
        } else {
            MemoryTiffTagStream stream(bytes.data(), bytes.size());
            ZENTIFDSerialiser::load(stream, factory, 0x1);
        }
        if (store.getNumberOfCScans() != 1) {
            state.SkipWithError("the C-scan did not read back");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_CScanDirectoryRead(benchmark::State& state)
{
    readCScan(state, false);
}

void BM_CScanDirectoryReadFile(benchmark::State& state)
{
    readCScan(state, true);
}

void BM_CScanDirectoryPlainWrite(benchmark::State& state)
{
    // An empty vector would pass through plainWrite without an error, as writing 0 of 0 bytes
    // succeeds, and leave a meaningless reference. The same holds for the plain read.
    if (cScanFile().empty()) {
        state.SkipWithError("no C-scan file (no system INI file in ini_files?)");
        return;
    }
    plainWrite(state, cScanFile());
}

void BM_CScanDirectoryPlainRead(benchmark::State& state)
{
    if (cScanFile().empty()) {
        state.SkipWithError("no C-scan file (no system INI file in ini_files?)");
        return;
    }
    plainRead(state, cScanFile());
}

// The T-scan file with every cell set, as the write benchmarks make it.
const std::vector<std::uint8_t>& tScanWriteFile()
{
    static const std::vector<std::uint8_t> file = [] {
        // Uses a rig of its own, freed when the lambda returns, so it shares no store with the
        // benchmarks.
        TScanRig rig;
        fillTScan(rig);
        return tScanFile(rig.manager);
    }();
    return file;
}

void BM_TScanDirectoryWriteFile(benchmark::State& state)
{
    // Building the filled file happens here, before the loop; only its size is used.
    const std::size_t bytes = tScanWriteFile().size();
    TScanRig rig;
    fillTScan(rig);
    TempFile file;
    for (auto _ : state) {
        if (!file.isMade()) {
            state.SkipWithError("no temporary file");
            break;
        }
        // Repeats the set-up of tScanFile, which can save to memory only. The factory is made anew
        // in each pass, as it is there.
        ScanIFDTestFactory factory(rig.manager);
        factory.setToWrite(0, 0);
        factory.setTScansToWrite(1);
        saveToFile(factory, file.path());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_TScanDirectoryReadFile(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = tScanReadFile();
    TempFile file;
    if (!file.isMade() || !writeWhole(file.path(), bytes)) {
        state.SkipWithError("the temporary file could not be written");
        return;
    }
    for (auto _ : state) {
        ZENTVQStoreManager manager;
        manager.setMasterState(&masterState());
        ScanIFDTestFactory factory(manager);
        loadFromFile(factory, file.path(), 0x4);
        const bool read = factory.getTScansRead() == 1;
        delete manager.getUniversalDataStore();
        if (!read) {
            state.SkipWithError("the T-scan did not read back");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_TScanDirectoryPlainWrite(benchmark::State& state)
{
    // Uses the filled T-scan, as BM_TScanDirectoryWriteFile does, while the plain read below uses
    // the empty one that BM_TScanDirectoryReadFile loads. Each reference must keep the same bytes
    // as its partner.
    plainWrite(state, tScanWriteFile());
}

void BM_TScanDirectoryPlainRead(benchmark::State& state)
{
    plainRead(state, tScanReadFile());
}

} // namespace

BENCHMARK(BM_BScanDirectoriesWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BScanDirectoriesRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BScanDirectoriesMemcpy)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered. The C-scan, T-scan and index table writes have
// to stay ahead of their Memcpy partners, which take the byte count the write left behind.
BENCHMARK(BM_CScanDirectoryWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScanDirectoryMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanDirectoryWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanDirectoryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanDirectoryMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanIndexTableWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanIndexTableRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanIndexTableMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScanDirectoryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BScanDirectoriesWriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BScanDirectoriesPlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BScanDirectoriesReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BScanDirectoriesPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScanDirectoryWriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScanDirectoryPlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScanDirectoryReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CScanDirectoryPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanDirectoryWriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanDirectoryPlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanDirectoryReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TScanDirectoryPlainRead)->Unit(benchmark::kMillisecond);

// Each pair names the measured benchmark first and its reference second. The strings must match
// the registered function names, so renaming a function means changing it here too. In memory,
// reading and writing share one memcpy reference; through files each has its own plain read or
// write.
BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_BScanDirectoriesWrite", "BM_BScanDirectoriesMemcpy" },
    { "BM_BScanDirectoriesRead", "BM_BScanDirectoriesMemcpy" },
    { "BM_CScanDirectoryWrite", "BM_CScanDirectoryMemcpy" },
    { "BM_CScanDirectoryRead", "BM_CScanDirectoryMemcpy" },
    { "BM_TScanDirectoryWrite", "BM_TScanDirectoryMemcpy" },
    { "BM_TScanDirectoryRead", "BM_TScanDirectoryMemcpy" },
    { "BM_TScanIndexTableWrite", "BM_TScanIndexTableMemcpy" },
    { "BM_TScanIndexTableRead", "BM_TScanIndexTableMemcpy" },
    { "BM_BScanDirectoriesWriteFile", "BM_BScanDirectoriesPlainWrite" },
    { "BM_BScanDirectoriesReadFile", "BM_BScanDirectoriesPlainRead" },
    { "BM_CScanDirectoryWriteFile", "BM_CScanDirectoryPlainWrite" },
    { "BM_CScanDirectoryReadFile", "BM_CScanDirectoryPlainRead" },
    { "BM_TScanDirectoryWriteFile", "BM_TScanDirectoryPlainWrite" },
    { "BM_TScanDirectoryReadFile", "BM_TScanDirectoryPlainRead" },
});
