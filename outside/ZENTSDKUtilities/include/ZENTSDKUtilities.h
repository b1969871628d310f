#pragma once

// Small helpers of the board support libraries: byte copy, the CRC-32 that
// guards the board's data blocks, and sample conversion. Stateless; any
// thread may call them.

#include <stdint.h>

#include "ZENTSDKUtilitiesExport.h"

#ifdef __cplusplus
extern "C" {
#endif

// Copies count bytes from source to destination (source first); the two must
// not overlap.
ZENT_SDK_UTILITIES_API void SDKUtilities_ByteCopy(const void* source, void* destination, uint32_t count);

// Fills table (256 words, 1024 bytes) for the board's CRC-32: polynomial
// 0x04C11DB7, most significant bit first.
ZENT_SDK_UTILITIES_API void SDKUtilities_GenerateCRCTable(uint32_t* table);

// Runs the CRC over size bytes of data from the running value crc: for each
// byte b, crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF]. Returns the new
// running value, so that a block can be done in pieces. A block's check word
// is the one's complement of the value run from 0xFFFFFFFF (CRC-32/BZIP2:
// 0xFC891918 for "123456789").
ZENT_SDK_UTILITIES_API uint32_t SDKUtilities_CalculateCRC32(
    uint32_t crc, const uint32_t* table, const void* data, uint32_t size);

// Converts count 16-bit samples in place from sign and magnitude (bit 15 the
// sign, bits 0 to 14 the magnitude) to two's complement; a negative zero
// becomes 0.
ZENT_SDK_UTILITIES_API void SDKUtilities_SignAndMagToTwosComp(int16_t* samples, uint32_t count);

#ifdef __cplusplus
}
#endif
