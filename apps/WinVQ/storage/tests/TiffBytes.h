#pragma once

// Small readers of little-endian fields in test buffers, and the file that
// save writes for a test factory, held in memory.

#include "MemoryTiffTagStream.h"
#include "TestIFDSerialiserFactory.h"
#include "ZENTIFDSerialiser.h"

#include <cstdint>
#include <vector>

namespace TiffBytes {

inline std::uint16_t u16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

inline std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(u16(bytes, at)) | (std::uint32_t(u16(bytes, at + 2)) << 16);
}

inline std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t count)
{
    return std::vector<std::uint8_t>(bytes.begin() + at, bytes.begin() + at + count);
}

inline void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Saves the factory's directories into memory and returns the bytes.
inline std::vector<std::uint8_t> save(TestIFDSerialiserFactory& factory)
{
    MemoryTiffTagStream stream;
    ZENTIFDSerialiser::save(stream, factory, 0);
    return stream.getBytes();
}

// Writes one directory at the end of a stream that holds the header.
inline std::vector<std::uint8_t> writeOne(TestIFDInterface& directory, bool isLast, std::uint16_t tagFilter = 0)
{
    MemoryTiffTagStream stream;
    stream.openForWriting();
    directory.write(stream, isLast, tagFilter);
    return stream.getBytes();
}

// The pixels 0, 7, 14 ... of a test image.
inline std::vector<std::uint8_t> pattern(std::size_t count)
{
    std::vector<std::uint8_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    }
    return pixels;
}

} // namespace TiffBytes
