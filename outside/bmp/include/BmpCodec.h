#pragma once

// Uncompressed Windows bitmap files (BMP) in memory and on disk.
//
// Reading accepts a 14-byte file header and an information header of at
// least 40 bytes, 24 or 32 bits per pixel, no compression, rows bottom-up
// (positive height) or top-down (negative height). Every size and offset is
// checked against the data before a byte is read: a file that is short, that
// claims more than it holds, or that is too large is refused, never read
// beyond its end. Pixels come back as 0xFFRRGGBB words (the files' fourth
// byte carries no alpha), top row first.
//
// Writing produces a 14-byte file header, a 40-byte information header
// (1000 pixels per metre unless given, no palette) and the rows bottom-up: 32 bits as
// blue, green, red, 0; 24 bits as blue, green, red with each row padded to a
// multiple of 4 bytes.
//
// Stateless; every function may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#define OUTSIDE_BMP_API __attribute__((visibility("default")))

namespace outside::bmp {

inline constexpr std::size_t fileHeaderSize = 14;
inline constexpr std::size_t infoHeaderSize = 40;
inline constexpr std::size_t headerSize = fileHeaderSize + infoHeaderSize;

// The largest width or height read or written; beyond it a file is taken as
// damaged rather than as a picture.
inline constexpr std::int32_t maxExtent = 1 << 15;

// A picture of width x height pixels, 0xAARRGGBB words, top row first, rows
// packed (width words apart).
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Why a file was refused.
enum class ReadError {
    None,
    Truncated, // shorter than its headers
    NotBitmap, // no "BM" signature
    BadHeader, // information header too small or reaching past the data
    Unsupported, // compressed, or not 24 or 32 bits per pixel
    BadSize, // zero, negative or oversized width or height
    PixelsOutsideData, // the rows reach past the end of the data
    FileUnreadable,
};

OUTSIDE_BMP_API const char* describe(ReadError error);

// Decodes a whole file held in memory; nullopt with the reason in *error.
OUTSIDE_BMP_API std::optional<Image> decode(std::span<const std::uint8_t> data, ReadError* error = nullptr);

// Reads and decodes the file at a native path.
OUTSIDE_BMP_API std::optional<Image> readFile(const std::string& nativePath, ReadError* error = nullptr);

// Encodes width x height pixels read from rows `pitchBytes` apart, top row
// first (the pitch may exceed 4 x width). bitsPerPixel is 24 or 32; an empty
// result means the arguments were out of range (no pixels, a bad depth, an
// extent above maxExtent or a pitch smaller than a row).
// The header's resolution is pixelsPerMetreX x pixelsPerMetreY.
OUTSIDE_BMP_API std::vector<std::uint8_t> encode(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
    std::int32_t pitchBytes, int bitsPerPixel, std::int32_t pixelsPerMetreX = 1000,
    std::int32_t pixelsPerMetreY = 1000);

inline std::vector<std::uint8_t> encode(const Image& image, int bitsPerPixel)
{
    return encode(image.pixels.data(), image.width, image.height, image.width * 4, bitsPerPixel);
}

// Writes encoded bytes to a native path, replacing any file there; false when
// the file cannot be written whole.
OUTSIDE_BMP_API bool writeFile(const std::string& nativePath, std::span<const std::uint8_t> bytes);

} // namespace outside::bmp
