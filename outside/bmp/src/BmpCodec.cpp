/*
 * Converts between the bytes of an uncompressed bitmap file and 32-bit pixel words. Reading goes
 * from readFile to decode, which checks signature, headers, extents and pixel range in that order
 * and allocates the image only when all of them hold. Writing goes from encode, which builds the
 * complete file in memory, to writeFile, which stores any bytes it is given. The small helpers
 * keep the little-endian byte order and the row padding the same in both directions.
 */
#include "BmpCodec.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace outside::bmp {
namespace {

// Puts the value together byte by byte, so neither the host's byte order nor alignment matters:
// 0x36, 0x00 gives 54. The caller must have checked that at + 1 lies inside the data.
std::uint32_t read16(std::span<const std::uint8_t> d, std::size_t at)
{
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8;
}

std::uint32_t read32(std::span<const std::uint8_t> d, std::size_t at)
{
    return read16(d, at) | read16(d, at + 2) << 16;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // The low half goes first, matching read32.
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Bytes per stored row: whole pixels, padded to a multiple of 4.
std::uint64_t strideOf(std::int64_t width, int bitsPerPixel)
{
    // Adding 3 and clearing the two lowest bits rounds up: 5 pixels of 24 bits are 15 bytes, 15 +
    // 3 = 18, stored as 16. Rows of 32 bits are already multiples of 4.
    return (static_cast<std::uint64_t>(width) * (bitsPerPixel / 8) + 3) & ~std::uint64_t { 3 };
}

// Lets each failed check in the readers report its reason and return in one statement; error may
// be null.
std::optional<Image> refuse(ReadError reason, ReadError* error)
{
    if (error != nullptr) {
        *error = reason;
    }
    return std::nullopt;
}

} // namespace

const char* describe(ReadError error)
{
    // The switch has no default, so a compiler can warn when a new reason lacks a text. The return
    // after it serves values outside the enumeration.
    switch (error) {
    case ReadError::None:
        return "no error";
    case ReadError::Truncated:
        return "the file is shorter than its headers";
    case ReadError::NotBitmap:
        return "the file is not a bitmap file";
    case ReadError::BadHeader:
        return "the information header is damaged";
    case ReadError::Unsupported:
        return "only uncompressed 24- and 32-bit bitmaps are read";
    case ReadError::BadSize:
        return "the picture's width or height is out of range";
    case ReadError::PixelsOutsideData:
        return "the pixel rows reach past the end of the file";
    case ReadError::FileUnreadable:
        return "the file cannot be read";
    }
    return "unknown error";
}

std::optional<Image> decode(std::span<const std::uint8_t> data, ReadError* error)
{
    // From here on 54 bytes are present, which covers all the fixed offsets read below, the last
    // of them ending at byte 33.
    if (data.size() < headerSize) {
        return refuse(ReadError::Truncated, error);
    }
    if (data[0] != 'B' || data[1] != 'M') {
        return refuse(ReadError::NotBitmap, error);
    }
    // Held in 64 bits so that adding the file header's size to a value near the 32-bit limit
    // cannot wrap past the checks.
    const std::uint64_t pixelOffset = read32(data, 10);
    const std::uint64_t infoSize = read32(data, 14);
    if (infoSize < infoHeaderSize || fileHeaderSize + infoSize > data.size()) {
        return refuse(ReadError::BadHeader, error);
    }
    const auto width = static_cast<std::int32_t>(read32(data, 18));
    // The sign carries the row order: a negative height means that the top row is stored first.
    const auto height = static_cast<std::int32_t>(read32(data, 22));
    const std::uint32_t planes = read16(data, 26);
    const int bits = static_cast<int>(read16(data, 28));
    const std::uint32_t compression = read32(data, 30);
    if (planes != 1 || compression != 0 || (bits != 24 && bits != 32)) {
        return refuse(ReadError::Unsupported, error);
    }
    // The magnitude in 64 bits: the height may be the most negative value.
    const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    if (width <= 0 || width > maxExtent || rows == 0 || rows > maxExtent) {
        return refuse(ReadError::BadSize, error);
    }
    const std::uint64_t stride = strideOf(width, bits);
    // The last row needs only its pixels, not its padding.
    const std::uint64_t lastRow = static_cast<std::uint64_t>(width) * (bits / 8);
    // The offset is compared with the size before the subtraction, which would otherwise wrap. For
    // 3 x 2 pixels of 24 bits the stride is 12 and the last row 9, so 12 + 9 = 21 bytes must
    // follow the offset.
    if (pixelOffset < fileHeaderSize + infoSize || pixelOffset > data.size()
        || (rows - 1) * stride + lastRow > data.size() - pixelOffset) {
        return refuse(ReadError::PixelsOutsideData, error);
    }

    Image image;
    image.width = width;
    image.height = static_cast<std::int32_t>(rows);
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bits / 8);
    const bool bottomUp = height > 0;
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::uint8_t* in = data.data() + pixelOffset + static_cast<std::uint64_t>(r) * stride;
        // With three rows stored bottom-up, stored row 0 becomes picture row 2.
        const std::int64_t y = bottomUp ? rows - 1 - r : r;
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int32_t x = 0; x < width; ++x, in += bytesPerPixel) {
            // The file holds blue, green, red. The step of bytesPerPixel passes over the fourth
            // byte of 32-bit pixels, and the alpha is always set to opaque.
            out[x] = 0xFF000000u | static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[1]) << 8
                | in[0];
        }
    }
    if (error != nullptr) {
        *error = ReadError::None;
    }
    return image;
}

std::optional<Image> readFile(const std::string& nativePath, ReadError* error)
{
    std::ifstream in(nativePath, std::ios::binary);
    if (!in) {
        return refuse(ReadError::FileUnreadable, error);
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set this flag; only a real read error does. An empty
    // file therefore goes on to decode and is refused as truncated.
    if (in.bad()) {
        return refuse(ReadError::FileUnreadable, error);
    }
    return decode(bytes, error);
}

std::vector<std::uint8_t> encode(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
    std::int32_t pitchBytes, int bitsPerPixel, std::int32_t pixelsPerMetreX, std::int32_t pixelsPerMetreY)
{
    // The pitch is in bytes and is compared in 64 bits with the 4 bytes each source pixel takes,
    // whatever depth is written.
    if (pixels == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || height <= 0
        || width > maxExtent || height > maxExtent || static_cast<std::int64_t>(pitchBytes) < 4LL * width) {
        return {};
    }
    const std::uint64_t stride = strideOf(width, bitsPerPixel);
    // Extents within the limit can still be too much: 32768 x 32768 pixels of 32 bits need 2^32
    // bytes.
    if (stride * static_cast<std::uint64_t>(height) > 0xFFFFFFFFu - headerSize) {
        return {}; // the headers hold sizes in 32 bits
    }
    const auto dataSize = static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(height));
    std::vector<std::uint8_t> out;
    out.reserve(headerSize + dataSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(headerSize) + dataSize);
    // Two reserved fields, which put the pixel offset at byte 10, where decode reads it.
    put16(out, 0);
    put16(out, 0);
    put32(out, static_cast<std::uint32_t>(headerSize));
    put32(out, static_cast<std::uint32_t>(infoHeaderSize));
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height)); // positive: rows stored bottom-up
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    put32(out, 0); // no compression
    put32(out, dataSize);
    put32(out, static_cast<std::uint32_t>(pixelsPerMetreX));
    put32(out, static_cast<std::uint32_t>(pixelsPerMetreY));
    put32(out, 0); // colours used
    put32(out, 0); // important colours

    // The rows written in place (the padding and the fourth bytes stay 0):
    // a screen is millions of bytes.
    const std::size_t dataStart = out.size();
    // The new bytes are zero, so the loop below has to write only the colours.
    out.resize(dataStart + dataSize);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
    const std::size_t pixelBytes = static_cast<std::size_t>(bitsPerPixel / 8);
    std::uint8_t* rowOut = out.data() + dataStart;
    // The source runs from its last row upwards while the output runs forwards, which gives the
    // bottom-up order announced by the positive height.
    for (std::int32_t y = height - 1; y >= 0; --y, rowOut += stride) {
        // The row is found by bytes because the pitch may include unused space after the pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + static_cast<std::size_t>(y) * pitchBytes);
        std::uint8_t* at = rowOut;
        for (std::int32_t x = 0; x < width; ++x, at += pixelBytes) {
            const std::uint32_t p = row[x];
            at[0] = static_cast<std::uint8_t>(p);
            at[1] = static_cast<std::uint8_t>(p >> 8);
            at[2] = static_cast<std::uint8_t>(p >> 16);
        }
    }
    return out;
}

bool writeFile(const std::string& nativePath, std::span<const std::uint8_t> bytes)
{
    std::FILE* file = std::fopen(nativePath.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write. Closing flushes the buffered bytes, so a
    // failure there also means that the file is not whole.
    return std::fclose(file) == 0 && written;
}

} // namespace outside::bmp
