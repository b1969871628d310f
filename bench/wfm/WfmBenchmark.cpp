// Waveform files (".wfm"): saving a store of 100 B-scans of 512 A-scans of
// 1000 samples as 100 8-bit pages through the program's codec, and loading
// them back into an empty store; beside them libtiff writes and reads the
// same 8-bit pages (512 rows of 1000 bytes, uncompressed, one strip each)
// in the same folder, in the same run, so the ratio holds on a noisy
// machine. The libtiff read leaves the bytes in its page buffer; the codec
// also widens them into the store's samples.
#include "../support/BenchRatios.h"
#include "ScanFuzzSetUp.h"
#include "ZENTBScan.h"
#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQQuenlarFileFormatCODEC.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Together these make 100 x 512 x 1000 = 51,200,000 samples, so 51.2 MB of page bytes in each file
// and twice that as 16-bit samples in a store.
constexpr std::uint32_t bScans = 100;
constexpr std::uint32_t aScans = 512;
constexpr std::uint32_t samples = 1000;

// Called at the start of both codec benchmarks, before they make a store. The function-local
// statics install the registry on the first call only and keep it alive until the process exits,
// since the global factory holds a pointer to it.
void setUp()
{
    static ScanFuzz::ScanFuzzRegistry registry;
    static const bool installed = [] {
        setGlobalClassFactory(&registry);
        return true;
    }();
    (void)installed;
}

// A folder of this run for the files, native and in the program's form.
struct Folder {
    std::filesystem::path native;
    std::string driveForm;

    Folder()
    {
        // The process id keeps two runs at the same time out of each other's files.
        native = std::filesystem::temp_directory_path() / ("winvq-wfm-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(native);
        // The program's form is the native path behind a drive letter with backslashes: /tmp/x
        // becomes Z:\tmp\x. Both forms must name the same folder, because the codec writes through
        // one and the sizes are read through the other.
        driveForm = "Z:" + native.string();
        for (char& c : driveForm) {
            c = c == '/' ? '\\' : c;
        }
    }
    ~Folder()
    {
        // The overload with an error code is used so that a failed removal is not thrown out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(native, ignored);
    }
};

// The folder is created on the first call and removed with the other statics at normal exit, so
// the files outlast each benchmark.
Folder& folder()
{
    static Folder made;
    return made;
}

// Values run from -2048 to 2047 and depend only on the three indices, so the store and the libtiff
// pages can be filled separately and still agree. For b = 1, a = 2, s = 3 the sum is 7 + 26 + 93 =
// 126, which gives -1922.
std::int16_t sampleAt(std::uint32_t b, std::uint32_t a, std::uint32_t s)
{
    return static_cast<std::int16_t>(std::int32_t((b * 7 + a * 13 + s * 31) % 4096) - 2048);
}

std::unique_ptr<ZENTVQGenericDataStore> makeStore()
{
    auto store = std::make_unique<ZENTVQGenericDataStore>();
    store->setNumberOfSamplesPerAScan(samples);
    store->setNumberOfAScansPerBScan(aScans);
    store->resizeBScans(bScans);
    for (std::uint32_t b = 0; b < bScans; ++b) {
        ZENTBScan* bScan = nullptr;
        store->getBScanForWriting(b, &bScan);
        for (std::uint32_t a = 0; a < aScans; ++a) {
            // The row is allocated before its pointer is fetched below and written through.
            store->allocateAScanRow(b, a);
            std::int16_t* row = bScan->getSamples16()[a];
            for (std::uint32_t s = 0; s < samples; ++s) {
                row[s] = sampleAt(b, a, s);
            }
        }
    }
    return store;
}

// The pages libtiff writes: each B-scan as the codec keeps it.
const std::vector<std::vector<std::uint8_t>>& pages()
{
    // Built by the first caller and then kept, so later writes take the 51.2 MB from memory.
    static const std::vector<std::vector<std::uint8_t>> made = [] {
        std::vector<std::vector<std::uint8_t>> out(bScans, std::vector<std::uint8_t>(std::size_t(aScans) * samples));
        for (std::uint32_t b = 0; b < bScans; ++b) {
            for (std::uint32_t a = 0; a < aScans; ++a) {
                for (std::uint32_t s = 0; s < samples; ++s) {
                    // The codec's own conversion gives both writers the same pixel values. Rows
                    // lie end to end: a = 2, s = 3 goes to byte 2003.
                    out[b][std::size_t(a) * samples + s] = ZENTVQQuenlarFileFormatCODEC::toByte(sampleAt(b, a, s));
                }
            }
        }
        return out;
    }();
    return made;
}

// A file that cannot be measured counts as 0 bytes, so a failed benchmark still reaches its end
// without a filesystem exception.
std::uint64_t sizeOf(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : std::uint64_t(size);
}

void BM_WfmCodecSave(benchmark::State& state)
{
    setUp();
    const auto store = makeStore();
    const ZENTString path((folder().driveForm + "\\codec.wfm").c_str());
    ZENTVQQuenlarFileFormatCODEC codec;
    try {
        for (auto _ : state) {
            if (!codec.save(*store, path)) {
                state.SkipWithError("the codec did not save");
                break;
            }
        }
    } catch (ZENTException* e) {
        // The exception arrives as a pointer and is not passed on, so it is deleted here.
        delete e;
        state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sizeOf(folder().native / "codec.wfm")));
}

void BM_WfmCodecLoad(benchmark::State& state)
{
    setUp();
    const ZENTString path((folder().driveForm + "\\codec.wfm").c_str());
    ZENTVQQuenlarFileFormatCODEC codec;
    try {
        {
            // The load writes its own file, so it also works when a filter runs it alone. The
            // block frees the source store before timing starts.
            const auto store = makeStore();
            if (!codec.save(*store, path)) {
                state.SkipWithError("the codec did not save");
                return;
            }
        }
        for (auto _ : state) {
            // Each iteration starts from an empty store, so its construction and destruction are
            // timed with the load.
            ZENTVQGenericDataStore store;
            if (!codec.load(store, path) || store.getBScanCount() != bScans) {
                state.SkipWithError("the file did not load back");
                break;
            }
        }
    } catch (ZENTException* e) {
        delete e;
        state.SkipWithError("the load failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sizeOf(folder().native / "codec.wfm")));
}

bool writeWithLibtiff(const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) {
        return false;
    }
    bool written = true;
    for (const std::vector<std::uint8_t>& page : pages()) {
        // The tags are set again for each page because TIFFWriteDirectory starts a new, empty
        // directory.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, samples);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, aScans);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // One strip holds all 512 rows, so strip 0 is the whole page of 512,000 bytes.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, aScans);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // After a first failure the short circuit skips all further writes, while the loop still
        // runs out and the file is closed.
        written = written
            && TIFFWriteEncodedStrip(tiff, 0, const_cast<std::uint8_t*>(page.data()), tmsize_t(page.size())) >= 0
            && TIFFWriteDirectory(tiff) != 0;
    }
    TIFFClose(tiff);
    return written;
}

void BM_LibtiffSave(benchmark::State& state)
{
    const std::string path = (folder().native / "libtiff.tif").string();
    pages(); // made once, outside the timed writes
    for (auto _ : state) {
        if (!writeWithLibtiff(path)) {
            state.SkipWithError("libtiff did not write");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sizeOf(path)));
}

void BM_LibtiffLoad(benchmark::State& state)
{
    const std::string path = (folder().native / "libtiff.tif").string();
    if (!writeWithLibtiff(path)) {
        state.SkipWithError("libtiff did not write");
        return;
    }
    std::vector<std::uint8_t> page(std::size_t(aScans) * samples);
    for (auto _ : state) {
        TIFF* tiff = TIFFOpen(path.c_str(), "r");
        if (tiff == nullptr) {
            state.SkipWithError("libtiff did not open");
            break;
        }
        std::uint32_t read = 0;
        // TIFFOpen has already read the first directory, so the strip is read before moving on.
        // After page 100 TIFFReadDirectory returns 0 and the count stands at 100.
        do {
            if (TIFFReadEncodedStrip(tiff, 0, page.data(), tmsize_t(page.size())) < 0) {
                // Leaves only the page loop: the file is still closed, and the short count is
                // reported below.
                break;
            }
            ++read;
            benchmark::DoNotOptimize(page.data());
        } while (TIFFReadDirectory(tiff) != 0);
        TIFFClose(tiff);
        if (read != bScans) {
            state.SkipWithError("libtiff did not read every page");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sizeOf(path)));
}

} // namespace

BENCHMARK(BM_WfmCodecSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WfmCodecLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffLoad)->Unit(benchmark::kMillisecond);

// Each pair names a codec benchmark and then its libtiff reference, spelled as registered above.
BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_WfmCodecSave", "BM_LibtiffSave" },
    { "BM_WfmCodecLoad", "BM_LibtiffLoad" },
});
