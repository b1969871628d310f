#pragma once

// The download's inner loop: copies a block out of the common buffer and
// runs the board's CRC over it in the same pass, so each byte is read once.
//
// The CRC is the table-driven, most-significant-bit-first one of the
// outside table generator: for each byte b the running value becomes
// (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF]. On processors with carry-less
// multiplication the same value is computed sixteen bytes at a time by
// polynomial folding, with constants derived from the table's own
// polynomial (table[1]); elsewhere, and for short blocks, byte by byte.
//
// Stateless apart from constants made on first use; any thread may call it.

#include <cstddef>
#include <cstdint>

namespace dc {

// Copies count bytes from source to destination (which must not overlap;
// destination may be null to only run the CRC) and returns the running CRC
// value continued from crc over them.
std::uint32_t copyWithCrc(const std::uint32_t* table, std::uint32_t crc, const std::uint8_t* source,
    std::uint8_t* destination, std::size_t count);

// The same, byte by byte (the reference for tests and benchmarks).
std::uint32_t copyWithCrcBytewise(const std::uint32_t* table, std::uint32_t crc, const std::uint8_t* source,
    std::uint8_t* destination, std::size_t count);

} // namespace dc
