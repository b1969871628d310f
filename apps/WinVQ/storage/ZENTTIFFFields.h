#pragma once

// The numbers of the TIFF file layout that the container, the directory
// reader and writer and the directory factories share: header and entry
// sizes, field types and their sizes, the tags treated apart, and
// little-endian loads and stores of file fields.
//
// Also the guard every reader of file offsets and counts goes through
// before it allocates: a value that would reach past the end of the stream
// fails as a read past the end does.

#include <bit>
#include <cstdint>

class ZENTTiffTagStream;

namespace ZENTTIFFFields {

static_assert(std::endian::native == std::endian::little,
    "accessors hand values over in memory order, which must be the file's order");

constexpr std::uint32_t headerBytes = 8;
// Byte order "II" (little-endian), 42, and the first directory at 8, where
// the writer always puts it.
constexpr std::uint8_t fileHeader[headerBytes] = { 0x49, 0x49, 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00 };
// A reader accepts any header that begins with these.
constexpr std::uint32_t magicBytes = 4;
constexpr std::uint32_t entryBytes = 12;
// The value field of an entry holds values of at most this many bytes.
constexpr std::uint32_t valueFieldBytes = 4;

// Field types (TIFF 6.0 numbering).
constexpr std::uint32_t typeByte = 1;
constexpr std::uint32_t typeASCII = 2;
constexpr std::uint32_t typeShort = 3;
constexpr std::uint32_t typeLong = 4;
constexpr std::uint32_t typeRational = 5;
constexpr std::uint32_t typeSByte = 6;
constexpr std::uint32_t typeUndefined = 7;
constexpr std::uint32_t typeSShort = 8;
constexpr std::uint32_t typeSLong = 9;
constexpr std::uint32_t typeSRational = 10;
constexpr std::uint32_t typeFloat = 11;
constexpr std::uint32_t typeDouble = 12;

// Tags the writer, the reader or the factories treat apart.
constexpr std::uint16_t tagNewSubfileType = 254;
constexpr std::uint16_t tagImageWidth = 256;
constexpr std::uint16_t tagImageLength = 257;
constexpr std::uint16_t tagBitsPerSample = 258;
constexpr std::uint16_t tagCompression = 259;
constexpr std::uint16_t tagPhotometricInterpretation = 262;
constexpr std::uint16_t tagStripOffsets = 273;
constexpr std::uint16_t tagRowsPerStrip = 278;
constexpr std::uint16_t tagStripByteCounts = 279;
constexpr std::uint16_t tagXResolution = 282;
constexpr std::uint16_t tagYResolution = 283;
constexpr std::uint16_t tagPlanarConfiguration = 284;
constexpr std::uint16_t tagResolutionUnit = 296;
constexpr std::uint16_t tagRange = 65001;
constexpr std::uint16_t tagDirectoryKind = 65077;
constexpr std::uint16_t tagEncoderCalibrationForward = 65174;
constexpr std::uint16_t tagEncoderCalibrationReverse = 65175;
// Bulk tags: got and set with index 0 and one buffer of all their values.
constexpr std::uint16_t tagCellValues = 65502;
constexpr std::uint16_t tagSampleLowBits = 65504;
constexpr std::uint16_t tagCellGrid = 65529;

// The size of one value of a field type; 0 for type 0 and for types above
// 12, which have no size.
std::uint32_t getFieldSize(std::uint32_t type);

constexpr bool isBulkTag(std::uint16_t tag)
{
    return tag == tagCellValues || tag == tagSampleLowBits || tag == tagCellGrid;
}

inline std::uint16_t loadShort(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline std::uint32_t loadLong(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16)
        | (std::uint32_t(bytes[3]) << 24);
}
inline void storeShort(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void storeLong(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// a × b, or UINT64_MAX when the product does not fit in 64 bits.
inline std::uint64_t saturatedProduct(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// Throws the error a read past the end of the stream gives:
// ZENTExceptionFileError naming the stream, mode "Read", cause "Too few
// bytes read", code 4.
[[noreturn]] void throwTooFewBytes(ZENTTiffTagStream& stream);

// Throws as throwTooFewBytes unless bytes bytes from offset lie within a
// stream of length bytes.
void checkWithin(ZENTTiffTagStream& stream, std::uint32_t length, std::uint64_t offset, std::uint64_t bytes);

} // namespace ZENTTIFFFields
