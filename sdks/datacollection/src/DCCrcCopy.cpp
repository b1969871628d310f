#include "DCCrcCopy.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dc {

std::uint32_t copyWithCrcBytewise(const std::uint32_t* table, std::uint32_t crc, const std::uint8_t* source,
    std::uint8_t* destination, std::size_t count)
{
    if (destination != nullptr) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t b = source[i];
            destination[i] = b;
            crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
        }
    } else {
        for (std::size_t i = 0; i < count; ++i)
            crc = (crc << 8) ^ table[((crc >> 24) ^ source[i]) & 0xFF];
    }
    return crc;
}

#if defined(__x86_64__)

namespace {

// x^n modulo the polynomial x^32 + poly.
std::uint64_t powerModulo(unsigned n, std::uint32_t poly)
{
    std::uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x100000000ull)
            r ^= 0x100000000ull | poly;
    }
    return r;
}

struct FoldConstants {
    std::uint32_t poly = 0;
    std::uint64_t by128[2] = {}; // x^128, x^192 mod P: one block forward
    std::uint64_t by512[2] = {}; // x^512, x^576 mod P: four blocks forward
};

FoldConstants makeConstants(std::uint32_t poly)
{
    FoldConstants k;
    k.poly = poly;
    k.by128[0] = powerModulo(128, poly);
    k.by128[1] = powerModulo(192, poly);
    k.by512[0] = powerModulo(512, poly);
    k.by512[1] = powerModulo(576, poly);
    return k;
}

__attribute__((target("pclmul,ssse3"))) inline __m128i fold(__m128i x, __m128i k)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00));
}

// A 128-bit block holds the message's bytes with the first one highest, so
// that its integer bits are the polynomial's coefficients.
__attribute__((target("pclmul,ssse3"))) inline __m128i take(
    const std::uint8_t* source, std::uint8_t* destination, __m128i swap)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    if (destination != nullptr)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), bytes);
    return _mm_shuffle_epi8(bytes, swap);
}

__attribute__((target("pclmul,ssse3"))) std::uint32_t foldingCopy(const FoldConstants& k, const std::uint32_t* table,
    std::uint32_t crc, const std::uint8_t* source, std::uint8_t* destination, std::size_t count)
{
    const __m128i swap = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m128i by128 = _mm_set_epi64x(static_cast<long long>(k.by128[1]), static_cast<long long>(k.by128[0]));
    const __m128i by512 = _mm_set_epi64x(static_cast<long long>(k.by512[1]), static_cast<long long>(k.by512[0]));
    auto at = [&](std::size_t p) { return destination != nullptr ? destination + p : nullptr; };

    // The running value enters as an XOR on the first four bytes.
    __m128i x0 = _mm_xor_si128(take(source, at(0), swap), _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
    __m128i x1 = take(source + 16, at(16), swap);
    __m128i x2 = take(source + 32, at(32), swap);
    __m128i x3 = take(source + 48, at(48), swap);
    std::size_t p = 64;
    for (; count - p >= 64; p += 64) {
        x0 = _mm_xor_si128(fold(x0, by512), take(source + p, at(p), swap));
        x1 = _mm_xor_si128(fold(x1, by512), take(source + p + 16, at(p + 16), swap));
        x2 = _mm_xor_si128(fold(x2, by512), take(source + p + 32, at(p + 32), swap));
        x3 = _mm_xor_si128(fold(x3, by512), take(source + p + 48, at(p + 48), swap));
    }
    x1 = _mm_xor_si128(x1, fold(x0, by128));
    x2 = _mm_xor_si128(x2, fold(x1, by128));
    __m128i x = _mm_xor_si128(x3, fold(x2, by128));
    for (; count - p >= 16; p += 16)
        x = _mm_xor_si128(fold(x, by128), take(source + p, at(p), swap));

    // What is left is congruent to everything so far: run it through the
    // table from 0, then go on with the tail.
    alignas(16) std::uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(x, swap));
    const std::uint32_t folded = copyWithCrcBytewise(table, 0, rest, nullptr, 16);
    return copyWithCrcBytewise(table, folded, source + p, at(p), count - p);
}

bool hasCarrylessMultiply()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return has;
}

} // namespace

#endif

std::uint32_t copyWithCrc(const std::uint32_t* table, std::uint32_t crc, const std::uint8_t* source,
    std::uint8_t* destination, std::size_t count)
{
#if defined(__x86_64__)
    if (count >= 64 && hasCarrylessMultiply()) {
        // Constants for the table's polynomial; the board's never changes,
        // so one set is kept and remade only for another table.
        thread_local FoldConstants constants = makeConstants(table[1]);
        if (constants.poly != table[1])
            constants = makeConstants(table[1]);
        return foldingCopy(constants, table, crc, source, destination, count);
    }
#endif
    return copyWithCrcBytewise(table, crc, source, destination, count);
}

} // namespace dc
