// Fuzz harness for the page reader: the input is a whole file, opened over
// memory; every page's record and pixels are read as the loader would.
#include "TiffPagerInternal.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Bytes borrowed from the fuzzer with a read position. The position may lie beyond size after a
// seek, so readers must check it.
struct Buffer {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

tmsize_t readProc(thandle_t h, void* out, tmsize_t n)
{
    auto* b = static_cast<Buffer*>(h);
    // Checked before the subtraction below, which would wrap to a huge count if the position were
    // past the end.
    if (n < 0 || b->at > b->size) {
        return 0;
    }
    const std::size_t take = std::min(std::size_t(n), b->size - b->at);
    std::memcpy(out, b->data + b->at, take);
    b->at += take;
    return tmsize_t(take);
}
tmsize_t writeProc(thandle_t, void*, tmsize_t)
{
    return 0;
}
toff_t seekProc(thandle_t h, toff_t off, int whence)
{
    auto* b = static_cast<Buffer*>(h);
    // Any other whence counts from the end. A negative offset arrives as a large unsigned value
    // and the sum wraps back: position 10 with offset -4 gives 6.
    std::uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? b->at : b->size;
    b->at = std::size_t(base + off);
    return b->at;
}
int closeProc(thandle_t)
{
    return 0;
}
toff_t sizeProc(thandle_t h)
{
    return static_cast<Buffer*>(h)->size;
}
// Returning 0 reports that nothing was mapped, so the library fetches its data through readProc.
int mapProc(thandle_t, void**, toff_t*)
{
    return 0;
}
void unmapProc(thandle_t, void*, toff_t) { }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tiffpager::registerTags();
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    Buffer buffer { data, size, 0 };
    TIFF* tiff = TIFFClientOpen(
        "memory", "rm", &buffer, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc);
    if (tiff == nullptr) {
        return 0;
    }
    TiffPagerFileRecord file {};
    tiffpager::readFileRecord(tiff, file);
    std::vector<std::uint8_t> pixels;
    int pages = 0;
    // Opening has already loaded the first directory, so a page is read before advancing. The
    // count ends the loop after 64 pages.
    do {
        TiffPagerPageRecord record {};
        // Bounded so that a crafted file cannot ask for gigabytes.
        if (tiffpager::readPageRecord(tiff, record) && std::uint64_t(record.width) * record.height <= (1u << 22)) {
            // One byte per pixel; 2048 by 2048 just fits the limit.
            pixels.resize(std::size_t(record.width) * record.height);
            tiffpager::readPagePixels(tiff, pixels.data(), record.width, record.height);
        }
    } while (++pages < 64 && TIFFReadDirectory(tiff) == 1);
    TIFFClose(tiff);
    return 0;
}
