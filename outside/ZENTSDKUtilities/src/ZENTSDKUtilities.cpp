/*
 * Implements the C helpers; the caller owns the CRC table and must fill it before a calculation
 * reads it.
 */
#include "ZENTSDKUtilities.h"

#include <cstring>

extern "C" {

void SDKUtilities_ByteCopy(const void* source, void* destination, uint32_t count)
{
    // memcpy needs valid pointers even for zero bytes.
    if (count != 0)
        std::memcpy(destination, source, count);
}

void SDKUtilities_GenerateCRCTable(uint32_t* table)
{
    constexpr uint32_t polynomial = 0x04C11DB7u;
    for (uint32_t i = 0; i < 256; ++i) {
        // Entry 1 starts as 0x01000000; seven shifts bring its bit to the top and the eighth
        // leaves the polynomial.
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ polynomial : crc << 1;
        table[i] = crc;
    }
}

uint32_t SDKUtilities_CalculateCRC32(uint32_t crc, const uint32_t* table, const void* data, uint32_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (uint32_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFFu];
    return crc;
}

void SDKUtilities_SignAndMagToTwosComp(int16_t* samples, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const auto word = static_cast<uint16_t>(samples[i]);
        const auto magnitude = static_cast<int16_t>(word & 0x7FFF);
        // The magnitude is at most 32767, so negating it always fits.
        samples[i] = (word & 0x8000) ? static_cast<int16_t>(-magnitude) : magnitude;
    }
}

} // extern "C"
