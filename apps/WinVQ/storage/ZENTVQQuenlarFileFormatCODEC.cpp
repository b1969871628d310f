/*
 * Writes the B-scans of a data store as 8-bit pages of one TIFF file and reads such a file back
 * into a store. Saving takes the page size from B-scan 0, fits each B-scan to it in one reused
 * pixel buffer and hands the pages to TiffPager in order. Loading works the other way: it reads
 * the file's records, sizes the store from them, checks the page count, and only then fills the
 * B-scans page by page. The helpers tie the B-scan client and the open file to scopes, so that
 * early returns and exceptions of the store release both.
 */
#include "ZENTVQQuenlarFileFormatCODEC.h"

#include "OutsidePath.h"
#include "TiffPager.h"
#include "ZENTBScan.h"
#include "ZENTString.h"
#include "ZENTVQGenericDataStore.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr std::uint32_t pathBufferSize = 512;
// The smallest a page can take in a file: one directory without entries.
constexpr std::uint64_t smallestPageBytes = 18;

// The path as UTF-8 into buffer; false when it is empty or does not fit.
bool pathBytes(const ZENTString& path, char (&buffer)[pathBufferSize])
{
    return path.toMultiByte(buffer, pathBufferSize) != 0;
}

// The store's name in the record's field: cut at a character boundary to
// what fits before the closing zero.
void copyName(const ZENTString& name, char (&field)[256])
{
    std::string text;
    name.toStdString(text);
    std::size_t n = std::min(text.size(), sizeof field - 1);
    // Steps back only when the name is really cut. With a two-byte character at bytes 254 and 255,
    // n starts at 255, finds a continuation byte there and drops to 254, so the whole character
    // goes.
    while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    std::memcpy(field, text.data(), n);
    // At least one zero is written, since n is at most 255.
    std::memset(field + n, 0, sizeof field - n);
}

TiffPagerPageRecord makePageRecord(std::uint32_t width, std::uint32_t height)
{
    // Value-initialised, so that fields not set below are zero.
    TiffPagerPageRecord page {};
    page.width = width;
    page.height = height;
    page.bitsPerSample = 8;
    page.samplesPerPixel = 1;
    page.planes = 1;
    page.xResolution = 1000.0;
    page.yResolution = 1000.0;
    page.resolutionUnit = 1;
    page.mode = 3;
    return page;
}

// A-scan r of the B-scan into row r of the pixels; what the B-scan lacks is
// written as sample 0.
void convertBScan(const ZENTBScan& bScan, std::uint8_t* pixels, std::uint32_t width, std::uint32_t height)
{
    // The row table is asked for only when there are A-scans; otherwise present is 0 and no row is
    // looked up.
    std::int16_t** rows = bScan.getNumberOfAScans() != 0 ? bScan.getSamples16() : nullptr;
    const std::uint32_t present = std::min(height, bScan.getNumberOfAScans());
    const std::uint32_t samples = std::min(width, bScan.getNumberOfSamples());
    for (std::uint32_t r = 0; r < height; ++r) {
        std::uint8_t* out = pixels + std::size_t(r) * width;
        const std::int16_t* in = r < present ? rows[r] : nullptr;
        std::uint32_t s = 0;
        for (; in != nullptr && s < samples; ++s) {
            out[s] = ZENTVQQuenlarFileFormatCODEC::toByte(in[s]);
        }
        // Sample 0 is byte 128, mid-grey, not byte 0. A missing A-scan leaves s at 0, so its whole
        // row is filled; a short one gets only its tail filled.
        std::memset(out + s, ZENTVQQuenlarFileFormatCODEC::toByte(0), width - s);
    }
}

// Removes the B-scan client however the save ends.
class BScanClient {
public:
    explicit BScanClient(ZENTVQGenericDataStore& store)
        : m_store(store)
        , m_handle(store.addBScanClient())
    {
    }
    ~BScanClient() { m_store.removeBScanClient(m_handle); }
    // A copy would remove the same client a second time.
    BScanClient(const BScanClient&) = delete;
    BScanClient& operator=(const BScanClient&) = delete;
    std::uint32_t get() const { return m_handle; }

private:
    ZENTVQGenericDataStore& m_store;
    std::uint32_t m_handle;
};

struct CloseFile {
    // The result of the close is dropped here, so a caller that must know whether the close
    // succeeded has to release the handle and close the file itself.
    void operator()(TiffPagerFile* file) const { CloseTiffFile(file); }
};
using FileHandle = std::unique_ptr<TiffPagerFile, CloseFile>;

template <typename T> std::unique_ptr<T[]> allocate(std::size_t n)
{
    // Gives null instead of throwing when memory is short, so callers must test the result. Bytes
    // come uninitialised.
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

// The file's length in bytes, nullopt when it cannot be told.
std::optional<std::uint64_t> fileLength(const char* path)
{
    const std::optional<std::string> native = outside::path::toNative(path);
    if (!native) {
        return std::nullopt;
    }
    std::error_code error;
    // The overload with an error code reports a missing or unreadable file without throwing.
    const std::uintmax_t length = std::filesystem::file_size(*native, error);
    if (error) {
        return std::nullopt;
    }
    return std::uint64_t(length);
}

} // namespace

// Shifts the signed range up to start at 0 and keeps the top 8 of 12 bits: sample 100 gives 2148
// >> 4 = 134, and 3000 gives 315, which ends at 255.
unsigned char ZENTVQQuenlarFileFormatCODEC::toByte(short sample)
{
    // Samples beyond the 12-bit range end at the nearest end, not wrapped.
    const int value = (int(sample) + 2048) >> 4;
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Gives the lowest sample of the byte's step of 16: 134 comes back as 96, and the full range is
// -2048 to 2032. Converting the result with toByte yields the same byte again, so repeated
// conversion loses nothing more.
short ZENTVQQuenlarFileFormatCODEC::toSample(unsigned char byte)
{
    return static_cast<short>(byte * 16 - 2048);
}

bool ZENTVQQuenlarFileFormatCODEC::save(ZENTVQGenericDataStore& store, const ZENTString& path)
{
    char pathBuffer[pathBufferSize];
    if (!pathBytes(path, pathBuffer)) {
        return false;
    }
    BScanClient client(store);
    ZENTBScan bScan(true);
    // Read before the file is created, because its sizes become those of every page; an exception
    // here leaves no new file behind.
    store.getBScan(client.get(), 0, &bScan, nullptr, nullptr);
    const std::uint32_t count = store.getBScanCount();
    const std::uint32_t height = bScan.getNumberOfAScans();
    const std::uint32_t width = bScan.getNumberOfSamples();

    FileHandle file(CreateAndGetHandleToNewTiffFile(pathBuffer));
    if (!file) {
        return false;
    }
    auto pixels = allocate<std::uint8_t>(std::size_t(height) * width);
    if (!pixels) {
        return false;
    }
    TiffPagerFileRecord fileRecord {};
    fileRecord.version = 1;
    std::strcpy(fileRecord.creator, "Vortaq 2");
    copyName(store.getName(), fileRecord.name);
    fileRecord.numberOfPages = count;
    const TiffPagerPageRecord page = makePageRecord(width, height);

    convertBScan(bScan, pixels.get(), width, height);
    // The returned value is passed on to the next page's call, and zero means failure and stops
    // the loop.
    std::uint32_t value = SaveFirst8bitPage(file.get(), fileRecord, 0, page, pixels.get(), 1, 0);
    for (std::uint32_t b = 1; value != 0 && b < count; ++b) {
        store.getBScan(client.get(), b, &bScan, nullptr, nullptr);
        convertBScan(bScan, pixels.get(), width, height);
        // The last argument is 1 for the final page only: with 3 pages, b = 1 passes 0 and b = 2
        // passes 1.
        value = SaveExtra8bitPage(file.get(), value, page, pixels.get(), 1, b + 1 == count ? 1 : 0);
    }
    // The file is finished by the close, which reports a failed write too.
    const bool closed = CloseTiffFile(file.release()) != 0;
    // Both are needed: a failed page still reaches the close, and a close can fail after every
    // page went well. The handle was released, so its deleter does not close the file again.
    return value != 0 && closed;
}

bool ZENTVQQuenlarFileFormatCODEC::load(ZENTVQGenericDataStore& store, const ZENTString& path)
{
    char pathBuffer[pathBufferSize];
    if (!pathBytes(path, pathBuffer)) {
        return false;
    }
    TiffPagerPageRecord first {};
    TiffPagerPageRecord second {};
    TiffPagerFileRecord fileRecord {};
    if (LoadTiffStructures(pathBuffer, &first, &second, &fileRecord, 0) == 0) {
        return false;
    }
    const std::uint32_t pages = fileRecord.numberOfPages;
    const std::uint32_t width = first.width;
    const std::uint32_t height = first.height;
    // These sizes are set before the checks below, so a load that returns false may already have
    // changed the store.
    store.setNumberOfSamplesPerAScan(width);
    store.setNumberOfAScansPerBScan(height);
    store.setNumberOfBScans(pages);
    store.setDataExtentU(pages);
    store.setDataExtentV(height);

    // The record's page count comes from the file: it cannot exceed what
    // the file's length holds.
    const std::optional<std::uint64_t> length = fileLength(pathBuffer);
    // A file of 1800 bytes can hold at most 100 pages, so a record claiming 101 is refused before
    // anything is allocated by that count.
    if (!length || pages == 0 || pages > *length / smallestPageBytes) {
        return false;
    }
    auto pixels = allocate<std::uint8_t>(std::size_t(height) * width);
    auto records = allocate<TiffPagerPageRecord>(pages);
    if (!pixels || !records) {
        return false;
    }
    std::uint32_t count = 0;
    // The loop below indexes the records by page, so there must be exactly one for each.
    if (LoadTiffPageInfoStructures(pathBuffer, records.get(), &count, pages) == 0 || count != pages) {
        return false;
    }
    FileHandle file(OpenTiffFileForReading(pathBuffer));
    if (!file) {
        return false;
    }
    // The store holds the file's B-scans only, at the file's sizes.
    store.prepareBScanTable(pages);
    for (std::uint32_t b = 0; b < pages; ++b) {
        if (LoadTiff8bitPage(file.get(), pixels.get(), width, height, &records[b]) == 0) {
            return false;
        }
        ZENTBScan* bScan = nullptr;
        store.getBScanForWriting(b, &bScan);
        for (std::uint32_t a = 0; a < height; ++a) {
            store.allocateAScanRow(b, a);
        }
        // Asked for once every row has been allocated, since the samples are written straight
        // through these pointers.
        std::int16_t** rows = bScan->getSamples16();
        for (std::uint32_t r = 0; r < height; ++r) {
            const std::uint8_t* in = pixels.get() + std::size_t(r) * width;
            std::int16_t* out = rows[height - 1 - r];
            for (std::uint32_t s = 0; s < width; ++s) {
                out[s] = toSample(in[s]);
            }
        }
    }
    return true;
}
