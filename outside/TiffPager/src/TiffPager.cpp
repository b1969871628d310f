/*
 * Writes and reads grey page files through libtiff, carrying the callers' records as raw bytes in
 * private tags. Paths go through openPath, which registers those tags and translates the path
 * before libtiff opens the file. Writing runs create, first page, further pages, close, and the
 * handle counts finished pages so that saves out of that order are refused. Reading goes through
 * the tiffpager functions, which work on whichever directory libtiff currently has loaded. Once a
 * handle is marked failed it takes no more pages and its close returns 0.
 */
#include "TiffPager.h"

#include "OutsidePath.h"
#include "TiffPagerInternal.h"

#include <tiffio.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace {

// The tag numbers are part of the file format: with a changed number, records in existing files
// are no longer found and the readers fall back to made-up ones.
constexpr ttag_t fileRecordTag = 65400;
constexpr ttag_t pageRecordTag = 65401;
// Encoded sizes, the sums of the fields: 4 + 256 + 64 + 256 + 4 + 5 * 4 = 604 for the file record.
// The readers ignore a tag of any other length, so a new field means changing the size, the
// encoder and the decoder together.
constexpr std::uint32_t fileRecordSize = 604;
constexpr std::uint32_t pageRecordSize = 48;

// TIFF_VARIABLE2 with the last flag set makes libtiff pass a 32-bit count ahead of the data, hence
// the std::uint32_t counts in the get and set calls. TIFF_UNDEFINED data is not byte-swapped by
// libtiff, so byte order is left to Writer and Reader.
const TIFFFieldInfo privateFields[] = {
    { fileRecordTag, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_UNDEFINED, FIELD_CUSTOM, 1, 1,
        const_cast<char*>("WaveformFileRecord") },
    { pageRecordTag, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_UNDEFINED, FIELD_CUSTOM, 1, 1,
        const_cast<char*>("WaveformPageRecord") },
};

// The extender installed before ours, or null; calling it on keeps the tags of another libtiff
// user in the process working.
TIFFExtendProc parentExtender = nullptr;

// libtiff calls this while it sets up a directory, so the private tags are known both when a page
// is parsed and when a new one is filled.
void extendTags(TIFF* tiff)
{
    TIFFMergeFieldInfo(tiff, privateFields, sizeof(privateFields) / sizeof(privateFields[0]));
    if (parentExtender != nullptr) {
        parentExtender(tiff);
    }
}

// Little-endian field writers and readers over a byte cursor.
struct Writer {
    // Next byte to write. Nothing checks bounds, so the buffer must hold the whole encoded record.
    std::uint8_t* at;
    void u16(std::uint16_t v)
    {
        at[0] = std::uint8_t(v);
        at[1] = std::uint8_t(v >> 8);
        at += 2;
    }
    void u32(std::uint32_t v)
    {
        // Lowest byte first, whatever the host's order: 604 (0x25C) becomes 5C 02 00 00.
        for (int i = 0; i < 4; ++i) {
            at[i] = std::uint8_t(v >> (8 * i));
        }
        at += 4;
    }
    void f64(double d)
    {
        // The bits are copied into an integer that can be shifted out bytewise; reading the double
        // through an integer pointer would break the aliasing rules.
        std::uint64_t v = 0;
        std::memcpy(&v, &d, sizeof v);
        for (int i = 0; i < 8; ++i) {
            at[i] = std::uint8_t(v >> (8 * i));
        }
        at += 8;
    }
    void bytes(const char* text, std::size_t n)
    {
        std::memcpy(at, text, n);
        at += n;
    }
};

// Counterpart of Writer, equally unchecked: callers compare the tag's length with the record size
// before decoding.
struct Reader {
    const std::uint8_t* at;
    std::uint16_t u16()
    {
        const std::uint16_t v = std::uint16_t(at[0] | (at[1] << 8));
        at += 2;
        return v;
    }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // Widened before the shift, since a byte promotes to int and 0x80 or more moved up 24
            // bits would not fit there.
            v |= std::uint32_t(at[i]) << (8 * i);
        }
        at += 4;
        return v;
    }
    double f64()
    {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            v |= std::uint64_t(at[i]) << (8 * i);
        }
        at += 8;
        double d = 0;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    // A text field, always zero-terminated in the record.
    void text(char* out, std::size_t n)
    {
        // All n bytes are consumed before the last is overwritten, so a completely filled 256-byte
        // field comes back as 255 characters and the cursor still lands on the next field.
        std::memcpy(out, at, n);
        out[n - 1] = 0;
        at += n;
    }
};

// The order of these calls is the stored layout and must stay the same as in decodeFileRecord; out
// needs fileRecordSize bytes.
void encodeFileRecord(const TiffPagerFileRecord& r, std::uint8_t* out)
{
    Writer w { out };
    w.u32(r.version);
    w.bytes(r.creator, sizeof r.creator);
    w.bytes(r.comment, sizeof r.comment);
    w.bytes(r.name, sizeof r.name);
    w.u32(r.numberOfPages);
    for (std::uint32_t v : r.reserved) {
        w.u32(v);
    }
}

void decodeFileRecord(const std::uint8_t* in, TiffPagerFileRecord& r)
{
    Reader rd { in };
    r.version = rd.u32();
    rd.text(r.creator, sizeof r.creator);
    rd.text(r.comment, sizeof r.comment);
    rd.text(r.name, sizeof r.name);
    r.numberOfPages = rd.u32();
    for (std::uint32_t& v : r.reserved) {
        v = rd.u32();
    }
}

// Paired with decodePageRecord in the same way; out needs pageRecordSize bytes.
void encodePageRecord(const TiffPagerPageRecord& r, std::uint8_t* out)
{
    Writer w { out };
    w.u32(r.kind);
    w.u32(r.width);
    w.u32(r.height);
    w.u16(r.bitsPerSample);
    w.u16(r.samplesPerPixel);
    w.u32(r.compression);
    w.u16(r.planes);
    w.u16(0); // left unset by callers: always written as zero
    w.f64(r.xResolution);
    w.f64(r.yResolution);
    w.u16(r.resolutionUnit);
    w.u16(r.mode);
    w.u32(0); // likewise
}

void decodePageRecord(const std::uint8_t* in, TiffPagerPageRecord& r)
{
    Reader rd { in };
    r.kind = rd.u32();
    r.width = rd.u32();
    r.height = rd.u32();
    r.bitsPerSample = rd.u16();
    r.samplesPerPixel = rd.u16();
    r.compression = rd.u32();
    r.planes = rd.u16();
    r.spare0 = rd.u16();
    r.xResolution = rd.f64();
    r.yResolution = rd.f64();
    r.resolutionUnit = rd.u16();
    r.mode = rd.u16();
    r.spare1 = rd.u32();
}

// Set on entry to the save calls, before their checks, so a refused save is recorded too.
thread_local std::uint32_t latestWasExtra = 0;
thread_local std::uint32_t latestIsLast = 0;

std::optional<std::string> nativePath(const char* path, outside::path::PathUse use)
{
    if (path == nullptr) {
        return std::nullopt;
    }
    return outside::path::toNative(path, use);
}

TIFF* openPath(const char* path, const char* mode, outside::path::PathUse use)
{
    // Has to precede TIFFOpen, because opening for reading parses the first directory at once and
    // the private tags must be known by then.
    tiffpager::registerTags();
    const std::optional<std::string> native = nativePath(path, use);
    if (!native) {
        return nullptr;
    }
    return TIFFOpen(native->c_str(), mode);
}

} // namespace

// State behind a handle. pagesDone counts pages written, or directories used up when reading;
// failed is never cleared.
struct TiffPagerFile {
    TIFF* tiff = nullptr;
    bool writing = false;
    bool failed = false;
    std::uint32_t pagesDone = 0;
};

namespace tiffpager {

void registerTags()
{
    // Installing twice would be fatal: the second TIFFSetTagExtender would return extendTags
    // itself, and as parentExtender it would call itself without end.
    static std::once_flag once;
    std::call_once(once, [] { parentExtender = TIFFSetTagExtender(extendTags); });
}

bool readPageRecord(TIFF* tiff, TiffPagerPageRecord& out)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 0;
    std::uint16_t samples = 1;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1) {
        return false;
    }
    // The defaulted call yields the TIFF default of 1 bit when the tag is absent, so such a page
    // fails the 8-bit test below.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (bits != 8 || samples != 1 || width == 0 || height == 0 || width > TIFF_PAGER_MAX_WIDTH
        || height > TIFF_PAGER_MAX_HEIGHT) {
        return false;
    }
    std::uint32_t count = 0;
    const std::uint8_t* data = nullptr;
    // data points into memory libtiff owns, so it is decoded at once. A tag of the wrong length
    // counts as absent.
    if (TIFFGetField(tiff, pageRecordTag, &count, &data) == 1 && data != nullptr && count == pageRecordSize) {
        decodePageRecord(data, out);
        // A record that contradicts the image tags makes the page invalid; out has been filled by
        // then and must not be used when the result is false.
        return out.width == width && out.height == height && out.bitsPerSample == 8 && out.samplesPerPixel == 1;
    }
    // A page written elsewhere: its record from its tags.
    out = TiffPagerPageRecord {};
    out.width = width;
    out.height = height;
    out.bitsPerSample = 8;
    out.samplesPerPixel = 1;
    out.planes = 1;
    out.xResolution = 1000.0;
    out.yResolution = 1000.0;
    out.resolutionUnit = 1;
    out.mode = 3;
    return true;
}

void readFileRecord(TIFF* tiff, TiffPagerFileRecord& out)
{
    std::uint32_t count = 0;
    const std::uint8_t* data = nullptr;
    if (TIFFGetField(tiff, fileRecordTag, &count, &data) == 1 && data != nullptr && count == fileRecordSize) {
        decodeFileRecord(data, out);
        return;
    }
    out = TiffPagerFileRecord {};
    out.version = 1;
    // Without a stored record the page count comes from counting the file's directories.
    out.numberOfPages = TIFFNumberOfDirectories(tiff);
}

bool readPagePixels(TIFF* tiff, std::uint8_t* pixels, std::uint32_t width, std::uint32_t height)
{
    TiffPagerPageRecord record {};
    // The size must match exactly because the caller's buffer was sized from width and height. The
    // scanline check guarantees that libtiff writes just width bytes per row.
    if (!readPageRecord(tiff, record) || record.width != width || record.height != height || TIFFIsTiled(tiff)
        || TIFFScanlineSize64(tiff) != std::uint64_t(width)) {
        return false;
    }
    for (std::uint32_t r = 0; r < height; ++r) {
        // With height 3, file row 0 goes to buffer row 2 and file row 2 to buffer row 0.
        if (TIFFReadScanline(tiff, pixels + std::size_t(height - 1 - r) * width, r, 0) != 1) {
            return false;
        }
    }
    return true;
}

} // namespace tiffpager

namespace {

bool writePage(TiffPagerFile* file, const TiffPagerFileRecord* fileRecord, const TiffPagerPageRecord& page,
    const std::uint8_t* pixels)
{
    TIFF* tiff = file->tiff;
    // Refused before any tag is set, so the handle is not marked failed and the caller may try the
    // page again.
    if (page.width == 0 || page.height == 0 || pixels == nullptr) {
        return false;
    }
    std::uint8_t pageBytes[pageRecordSize];
    encodePageRecord(page, pageBytes);
    // TIFFDefaultStripSize works from the row size, so width, bits, samples and layout have to be
    // set before ROWSPERSTRIP.
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width) == 1
        && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height) == 1
        && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1 && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) == 1
        && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) == 1
        && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1
        && TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) == 1
        && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0)) == 1
        && TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE) == 1
        && TIFFSetField(tiff, pageRecordTag, pageRecordSize, pageBytes) == 1;
    if (ok && fileRecord != nullptr) {
        std::uint8_t fileBytes[fileRecordSize];
        encodeFileRecord(*fileRecord, fileBytes);
        // libtiff keeps its own copy of the bytes, so fileBytes may go out of scope before the
        // directory is written.
        ok = TIFFSetField(tiff, fileRecordTag, fileRecordSize, fileBytes) == 1;
    }
    for (std::uint32_t r = 0; ok && r < page.height; ++r) {
        // Widening r first keeps the offset from wrapping at 32 bits on very large pages.
        ok = TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(pixels) + std::size_t(r) * page.width, r, 0) == 1;
    }
    // Ends the page and leaves an empty directory, which is why the full set of tags is set again
    // for the next one.
    ok = ok && TIFFWriteDirectory(tiff) == 1;
    if (!ok) {
        file->failed = true;
        return false;
    }
    ++file->pagesDone;
    return true;
}

} // namespace

extern "C" {

TiffPagerHandle CreateAndGetHandleToNewTiffFile(const char* path)
{
    TIFF* tiff = openPath(path, "w", outside::path::PathUse::Create);
    if (tiff == nullptr) {
        return nullptr;
    }
    auto* file = new TiffPagerFile;
    file->tiff = tiff;
    file->writing = true;
    return file;
}

uint32_t SaveFirst8bitPage(TiffPagerHandle file, TiffPagerFileRecord fileRecord, uint32_t, TiffPagerPageRecord page,
    const uint8_t* pixels, uint32_t, uint32_t isLast)
{
    latestWasExtra = 0;
    latestIsLast = isLast;
    if (file == nullptr || !file->writing || file->failed || file->pagesDone != 0) {
        return 0;
    }
    return writePage(file, &fileRecord, page, pixels) ? file->pagesDone : 0;
}

uint32_t SaveExtra8bitPage(
    TiffPagerHandle file, uint32_t previous, TiffPagerPageRecord page, const uint8_t* pixels, uint32_t, uint32_t isLast)
{
    latestWasExtra = 1;
    latestIsLast = isLast;
    // previous has to equal the count so far: after two pages the caller passes 2 and gets 3 back.
    if (file == nullptr || !file->writing || file->failed || file->pagesDone == 0 || previous != file->pagesDone) {
        return 0;
    }
    return writePage(file, nullptr, page, pixels) ? file->pagesDone : 0;
}

int LoadTiffStructures(const char* path, TiffPagerPageRecord* firstPage, TiffPagerPageRecord* secondPage,
    TiffPagerFileRecord* fileRecord, uint32_t)
{
    if (firstPage == nullptr || fileRecord == nullptr) {
        return 0;
    }
    TIFF* tiff = openPath(path, "r", outside::path::PathUse::Existing);
    if (tiff == nullptr) {
        return 0;
    }
    bool ok = tiffpager::readPageRecord(tiff, *firstPage);
    if (ok) {
        // Read before moving to the second directory, since the file record is kept on the first
        // page.
        tiffpager::readFileRecord(tiff, *fileRecord);
    }
    if (ok && secondPage != nullptr) {
        *secondPage = TiffPagerPageRecord {};
        if (TIFFReadDirectory(tiff) == 1) {
            ok = tiffpager::readPageRecord(tiff, *secondPage);
        }
    }
    TIFFClose(tiff);
    return ok ? 1 : 0;
}

int LoadTiffPageInfoStructures(const char* path, TiffPagerPageRecord* records, uint32_t* count, uint32_t capacity)
{
    if (count == nullptr || (records == nullptr && capacity != 0)) {
        return 0;
    }
    *count = 0;
    TIFF* tiff = openPath(path, "r", outside::path::PathUse::Existing);
    if (tiff == nullptr) {
        return 0;
    }
    bool ok = true;
    std::uint32_t pages = 0;
    // Opening has already loaded the first directory, so it is examined before TIFFReadDirectory
    // moves on.
    do {
        TiffPagerPageRecord record {};
        ok = tiffpager::readPageRecord(tiff, record);
        // Pages beyond capacity are still checked and counted, just not stored: five pages with
        // capacity 2 fill two records and give a count of 5.
        if (ok && pages < capacity) {
            records[pages] = record;
        }
        // Counted even when refused, so after a failure count includes the page that stopped the
        // loop.
        ++pages;
    } while (ok && TIFFReadDirectory(tiff) == 1);
    TIFFClose(tiff);
    *count = pages;
    return ok ? 1 : 0;
}

TiffPagerHandle OpenTiffFileForReading(const char* path)
{
    TIFF* tiff = openPath(path, "r", outside::path::PathUse::Existing);
    if (tiff == nullptr) {
        return nullptr;
    }
    auto* file = new TiffPagerFile;
    file->tiff = tiff;
    return file;
}

int LoadTiff8bitPage(TiffPagerHandle file, uint8_t* pixels, uint32_t width, uint32_t height, const TiffPagerPageRecord*)
{
    if (file == nullptr || file->writing || file->failed || pixels == nullptr) {
        return 0;
    }
    // The first page's directory is loaded by the open; later calls step on first. Asking for a
    // page past the end marks the handle failed, so the close then returns 0.
    if (file->pagesDone != 0 && TIFFReadDirectory(file->tiff) != 1) {
        file->failed = true;
        return 0;
    }
    ++file->pagesDone;
    if (!tiffpager::readPagePixels(file->tiff, pixels, width, height)) {
        file->failed = true;
        return 0;
    }
    return 1;
}

int CloseTiffFile(TiffPagerHandle file)
{
    if (file == nullptr) {
        return 0;
    }
    bool ok = !file->failed;
    if (file->writing) {
        // TIFFClose returns nothing, so a final write error can only be noticed by flushing first.
        // The flush stands on the left of && so that it also runs on a failed handle.
        ok = TIFFFlush(file->tiff) == 1 && ok;
    }
    TIFFClose(file->tiff);
    delete file;
    return ok ? 1 : 0;
}

void TiffPagerGetLatestSave(uint32_t* wasExtraPage, uint32_t* isLastFlag)
{
    if (wasExtraPage != nullptr) {
        *wasExtraPage = latestWasExtra;
    }
    if (isLastFlag != nullptr) {
        *isLastFlag = latestIsLast;
    }
}

} // extern "C"
