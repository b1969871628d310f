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

// floor(x^64 / (x^32 + poly)), the Barrett multiplier (33 bits).
std::uint64_t barrettQuotient(std::uint32_t poly)
{
    const std::uint64_t divisor = 0x100000000ull | poly;
    std::uint64_t remainder = 0;
    std::uint64_t quotient = 0;
    // Long division of x^64, one bit of the dividend at a time.
    for (int bit = 64; bit >= 0; --bit) {
        remainder = (remainder << 1) | (bit == 64 ? 1u : 0u);
        quotient <<= 1;
        if (remainder & 0x100000000ull) {
            remainder ^= divisor;
            quotient |= 1;
        }
    }
    return quotient;
}

struct FoldConstants {
    std::uint32_t poly = 0;
    std::uint64_t by0[2] = {}; // 1, x^64 mod P: a block left in place
    std::uint64_t by128[2] = {}; // x^128, x^192 mod P: one block forward
    std::uint64_t by256[2] = {}; // x^256, x^320 mod P: two blocks forward
    std::uint64_t by384[2] = {}; // x^384, x^448 mod P: three blocks forward
    std::uint64_t by512[2] = {}; // x^512, x^576 mod P: four blocks forward
    std::uint64_t by768[2] = {}; // x^768, x^832 mod P: six blocks forward
    std::uint64_t by1024[2] = {}; // x^1024, x^1088 mod P: eight blocks forward
    std::uint64_t by1536[2] = {}; // x^1536, x^1600 mod P: twelve blocks forward
    std::uint64_t by2048[2] = {}; // x^2048, x^2112 mod P: sixteen blocks forward
    std::uint64_t x96 = 0; // x^96 mod P
    std::uint64_t x64 = 0; // x^64 mod P
    std::uint64_t mu = 0; // floor(x^64 / P)
};

FoldConstants makeConstants(std::uint32_t poly)
{
    FoldConstants k;
    k.poly = poly;
    k.by0[0] = 1;
    k.by0[1] = powerModulo(64, poly);
    k.by128[0] = powerModulo(128, poly);
    k.by128[1] = powerModulo(192, poly);
    k.by256[0] = powerModulo(256, poly);
    k.by256[1] = powerModulo(320, poly);
    k.by384[0] = powerModulo(384, poly);
    k.by384[1] = powerModulo(448, poly);
    k.by512[0] = powerModulo(512, poly);
    k.by512[1] = powerModulo(576, poly);
    k.by768[0] = powerModulo(768, poly);
    k.by768[1] = powerModulo(832, poly);
    k.by1024[0] = powerModulo(1024, poly);
    k.by1024[1] = powerModulo(1088, poly);
    k.by1536[0] = powerModulo(1536, poly);
    k.by1536[1] = powerModulo(1600, poly);
    k.by2048[0] = powerModulo(2048, poly);
    k.by2048[1] = powerModulo(2112, poly);
    k.x96 = powerModulo(96, poly);
    k.x64 = powerModulo(64, poly);
    k.mu = barrettQuotient(poly);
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

// The low 64 bits of a carry-less product.
__attribute__((target("pclmul,ssse3"))) inline std::uint64_t multiplyLow(std::uint64_t a, std::uint64_t b)
{
    const __m128i product = _mm_clmulepi64_si128(
        _mm_cvtsi64_si128(static_cast<long long>(a)), _mm_cvtsi64_si128(static_cast<long long>(b)), 0x00);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}

// The running value left by a folded 128-bit block X: X x^32 mod P, what
// the table gives for X's sixteen bytes from 0. X x^32 is brought below
// x^64 by two multiplications by x^96 and x^64 mod P, then reduced by
// Barrett's method (exact for a dividend below x^64).
__attribute__((target("pclmul,ssse3"))) inline std::uint32_t reduceBlock(const FoldConstants& k, __m128i x)
{
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x)));
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(x));
    // Y = high * (x^96 mod P) + low * x^32: below x^96.
    const __m128i shifted = _mm_slli_si128(_mm_cvtsi64_si128(static_cast<long long>(low)), 4);
    const __m128i y = _mm_xor_si128(_mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(high)),
                                        _mm_cvtsi64_si128(static_cast<long long>(k.x96)), 0x00),
        shifted);
    const auto yHigh = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(y, y)));
    const auto yLow = static_cast<std::uint64_t>(_mm_cvtsi128_si64(y));
    // Z = (Y / x^64) * (x^64 mod P) + Y mod x^64: below x^64.
    const std::uint64_t z = multiplyLow(yHigh, k.x64) ^ yLow;
    // (Z / x^32) * mu is below x^64: its quotient by x^32 is below x^32.
    const std::uint64_t quotient = multiplyLow(z >> 32, k.mu) >> 32;
    return static_cast<std::uint32_t>(z ^ multiplyLow(quotient, k.poly));
}

// The last whole blocks folded into x one at a time from p on, then the
// running value of everything so far carried through the bytes left over.
// Always built into its caller: a call from the wide loops ran this 128-bit
// code in its legacy encoding with their upper register halves still in
// use, a switch that cost more than folding a whole kilobyte.
__attribute__((target("pclmul,ssse3"), always_inline)) inline std::uint32_t finishFolding(const FoldConstants& k,
    const std::uint32_t* table, __m128i x, const std::uint8_t* source, std::uint8_t* destination, std::size_t p,
    std::size_t count)
{
    const __m128i swap = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m128i by128 = _mm_set_epi64x(static_cast<long long>(k.by128[1]), static_cast<long long>(k.by128[0]));
    auto at = [&](std::size_t q) { return destination != nullptr ? destination + q : nullptr; };
    for (; count - p >= 16; p += 16)
        x = _mm_xor_si128(fold(x, by128), take(source + p, at(p), swap));
    return copyWithCrcBytewise(table, reduceBlock(k, x), source + p, at(p), count - p);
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
    return finishFolding(k, table, _mm_xor_si128(x3, fold(x2, by128)), source, destination, p, count);
}

#define DC_WIDE_TARGET __attribute__((target("avx2,vpclmulqdq,pclmul,ssse3")))

DC_WIDE_TARGET inline __m256i takeWide(
    const std::uint8_t* source, std::uint8_t* destination, std::size_t p, __m256i swap)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + p));
    if (destination != nullptr)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + p), bytes);
    return _mm256_shuffle_epi8(bytes, swap);
}

DC_WIDE_TARGET inline __m256i foldWide(__m256i y, __m256i k)
{
    return _mm256_xor_si256(_mm256_clmulepi64_epi128(y, k, 0x11), _mm256_clmulepi64_epi128(y, k, 0x00));
}

// A pair of fold constants in both halves of a register.
DC_WIDE_TARGET inline __m256i wide(const std::uint64_t* by)
{
    const auto high = static_cast<long long>(by[1]);
    const auto low = static_cast<long long>(by[0]);
    return _mm256_set_epi64x(high, low, high, low);
}

// The same with two blocks per register (256-bit carry-less multiply),
// eight blocks in flight; for count of at least 128.
DC_WIDE_TARGET std::uint32_t wideFoldingCopy(const FoldConstants& k, const std::uint32_t* table, std::uint32_t crc,
    const std::uint8_t* source, std::uint8_t* destination, std::size_t count)
{
    const __m256i swap = _mm256_setr_epi8(
        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i by1024 = wide(k.by1024);

    __m256i y0 = _mm256_xor_si256(
        takeWide(source, destination, 0, swap), _mm256_set_epi32(0, 0, 0, 0, static_cast<int>(crc), 0, 0, 0));
    __m256i y1 = takeWide(source, destination, 32, swap);
    __m256i y2 = takeWide(source, destination, 64, swap);
    __m256i y3 = takeWide(source, destination, 96, swap);
    std::size_t p = 128;
    for (; count - p >= 128; p += 128) {
        y0 = _mm256_xor_si256(foldWide(y0, by1024), takeWide(source, destination, p, swap));
        y1 = _mm256_xor_si256(foldWide(y1, by1024), takeWide(source, destination, p + 32, swap));
        y2 = _mm256_xor_si256(foldWide(y2, by1024), takeWide(source, destination, p + 64, swap));
        y3 = _mm256_xor_si256(foldWide(y3, by1024), takeWide(source, destination, p + 96, swap));
    }
    // The eight blocks, in message order two to a register, brought to the
    // last register's place side by side rather than one after another.
    const __m256i y = _mm256_xor_si256(_mm256_xor_si256(foldWide(y0, wide(k.by768)), foldWide(y1, wide(k.by512))),
        _mm256_xor_si256(foldWide(y2, wide(k.by256)), y3));
    const __m128i by128 = _mm_set_epi64x(static_cast<long long>(k.by128[1]), static_cast<long long>(k.by128[0]));
    const __m128i x = _mm_xor_si128(fold(_mm256_castsi256_si128(y), by128), _mm256_extracti128_si256(y, 1));
    return finishFolding(k, table, x, source, destination, p, count);
}

#define DC_WIDEST_TARGET __attribute__((target("avx512f,avx512bw,avx2,vpclmulqdq,pclmul,ssse3")))

DC_WIDEST_TARGET inline __m512i takeWidest(
    const std::uint8_t* source, std::uint8_t* destination, std::size_t p, __m512i swap)
{
    const __m512i bytes = _mm512_loadu_si512(source + p);
    if (destination != nullptr)
        _mm512_storeu_si512(destination + p, bytes);
    return _mm512_shuffle_epi8(bytes, swap);
}

DC_WIDEST_TARGET inline __m512i foldWidest(__m512i z, __m512i k)
{
    return _mm512_xor_si512(_mm512_clmulepi64_epi128(z, k, 0x11), _mm512_clmulepi64_epi128(z, k, 0x00));
}

// A pair of fold constants in all four quarters of a register.
DC_WIDEST_TARGET inline __m512i widest(const std::uint64_t* by)
{
    const auto high = static_cast<long long>(by[1]);
    const auto low = static_cast<long long>(by[0]);
    return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

// The same with four blocks per register (512-bit carry-less multiply),
// sixteen blocks in flight; for count of at least 256.
DC_WIDEST_TARGET std::uint32_t widestFoldingCopy(const FoldConstants& k, const std::uint32_t* table, std::uint32_t crc,
    const std::uint8_t* source, std::uint8_t* destination, std::size_t count)
{
    const __m512i swap = _mm512_set_epi64(0x0001020304050607ll, 0x08090A0B0C0D0E0Fll, 0x0001020304050607ll,
        0x08090A0B0C0D0E0Fll, 0x0001020304050607ll, 0x08090A0B0C0D0E0Fll, 0x0001020304050607ll, 0x08090A0B0C0D0E0Fll);
    const __m512i by2048 = widest(k.by2048);
    // The running value enters as an XOR on the first four bytes.
    __m512i z0 = _mm512_xor_si512(takeWidest(source, destination, 0, swap),
        _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<int>(crc), 0, 0, 0));
    __m512i z1 = takeWidest(source, destination, 64, swap);
    __m512i z2 = takeWidest(source, destination, 128, swap);
    __m512i z3 = takeWidest(source, destination, 192, swap);
    std::size_t p = 256;
    for (; count - p >= 256; p += 256) {
        z0 = _mm512_xor_si512(foldWidest(z0, by2048), takeWidest(source, destination, p, swap));
        z1 = _mm512_xor_si512(foldWidest(z1, by2048), takeWidest(source, destination, p + 64, swap));
        z2 = _mm512_xor_si512(foldWidest(z2, by2048), takeWidest(source, destination, p + 128, swap));
        z3 = _mm512_xor_si512(foldWidest(z3, by2048), takeWidest(source, destination, p + 192, swap));
    }
    // The four registers brought to the last one's place side by side.
    __m512i z = _mm512_xor_si512(_mm512_xor_si512(foldWidest(z0, widest(k.by1536)), foldWidest(z1, widest(k.by1024))),
        _mm512_xor_si512(foldWidest(z2, widest(k.by512)), z3));
    for (; count - p >= 64; p += 64)
        z = _mm512_xor_si512(foldWidest(z, widest(k.by512)), takeWidest(source, destination, p, swap));
    // Its four blocks, in message order, each brought to the last one's place.
    const __m512i lanes = _mm512_set_epi64(static_cast<long long>(k.by0[1]), static_cast<long long>(k.by0[0]),
        static_cast<long long>(k.by128[1]), static_cast<long long>(k.by128[0]), static_cast<long long>(k.by256[1]),
        static_cast<long long>(k.by256[0]), static_cast<long long>(k.by384[1]), static_cast<long long>(k.by384[0]));
    z = foldWidest(z, lanes);
    // Through memory: this compiler's 512-bit extracts read an undefined
    // operand that its own warnings then report.
    alignas(64) __m128i quarters[4];
    _mm512_store_si512(quarters, z);
    const __m128i x = _mm_xor_si128(_mm_xor_si128(quarters[0], quarters[1]), _mm_xor_si128(quarters[2], quarters[3]));
    return finishFolding(k, table, x, source, destination, p, count);
}

bool hasCarrylessMultiply()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return has;
}

bool hasWideCarrylessMultiply()
{
    static const bool has
        = hasCarrylessMultiply() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
    return has;
}

bool hasWidestCarrylessMultiply()
{
    static const bool has
        = hasWideCarrylessMultiply() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

// The widest folding loop the processor has for count bytes.
std::uint32_t foldingCopyFor(const FoldConstants& k, const std::uint32_t* table, std::uint32_t crc,
    const std::uint8_t* source, std::uint8_t* destination, std::size_t count)
{
    if (count >= 256 && hasWidestCarrylessMultiply())
        return widestFoldingCopy(k, table, crc, source, destination, count);
    if (count >= 128 && hasWideCarrylessMultiply())
        return wideFoldingCopy(k, table, crc, source, destination, count);
    return foldingCopy(k, table, crc, source, destination, count);
}

} // namespace

#endif

std::uint32_t copyWithCrc(const std::uint32_t* table, std::uint32_t crc, const std::uint8_t* source,
    std::uint8_t* destination, std::size_t count)
{
#if defined(__x86_64__)
    if (count >= 64 && hasCarrylessMultiply()) {
        // Constants for the table's polynomial (table[1] is the polynomial):
        // those of the board's are made once, any other's for each call.
        static const FoldConstants board = makeConstants(0x04C11DB7u);
        if (table[1] != board.poly)
            return foldingCopyFor(makeConstants(table[1]), table, crc, source, destination, count);
        return foldingCopyFor(board, table, crc, source, destination, count);
    }
#endif
    return copyWithCrcBytewise(table, crc, source, destination, count);
}

} // namespace dc
