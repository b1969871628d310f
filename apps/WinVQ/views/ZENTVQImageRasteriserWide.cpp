// The rasteriser's row fills eight pixels at a time (AVX2), for processors
// that have it: the clamp, shift, reserved-value and threshold choices on
// eight samples at once, and one gather from the flat table. They give
// the colours of the flat look-up exactly; the last pixels of a row that
// do not fill eight go through it.
#include "ZENTVQImageRasteriserColour.h"

#include "ZENTVQImageRasteriser.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZENT_RASTER_WIDE 1
#define ZENT_RASTER_WIDE_TARGET __attribute__((target("avx2")))
#endif

namespace ZENTVQImageRasteriserColour {

#ifdef ZENT_RASTER_WIDE

namespace {

// In pixels.
constexpr std::int64_t prefetchDistance = 64;

// The flat look-up's constants, one per lane.
struct Lanes {
    __m256i low;
    __m256i high;
    __m128i shift;
    __m256i reservedFirst;
    __m256i reservedCount; // 16, biased for the unsigned compare
    __m256i reservedAt;
    __m256i two;
    __m256i keptLow;
    __m256i keptSpan; // biased
    __m256i rejectAt;
    __m256i bias;

    template <bool Threshold>
    ZENT_RASTER_WIDE_TARGET explicit Lanes(const FlatColour<Threshold>& c)
        : low(_mm256_set1_epi32(std::int32_t(c.low)))
        , high(_mm256_set1_epi32(std::int32_t(c.high)))
        , shift(_mm_cvtsi32_si128(c.shift))
        , reservedFirst(_mm256_set1_epi32(ZENTVQBoundedColourLUT::noCoverageValue))
        , reservedCount(_mm256_set1_epi32(std::int32_t(16u ^ 0x80000000u)))
        , reservedAt(_mm256_set1_epi32(std::int32_t(c.reservedAt)))
        , two(_mm256_set1_epi32(2))
        , keptLow(_mm256_set1_epi32(std::int32_t(c.keptLow)))
        , keptSpan(_mm256_set1_epi32(std::int32_t(c.keptSpan ^ 0x80000000u)))
        , rejectAt(_mm256_set1_epi32(std::int32_t(c.rejectAt)))
        , bias(_mm256_set1_epi32(std::int32_t(0x80000000u)))
    {
    }
};

// The table indices of eight samples (the scalar look-up's, lane by lane).
template <bool Threshold> ZENT_RASTER_WIDE_TARGET __m256i indicesOf(__m256i value, const Lanes& k)
{
    const __m256i clamped = _mm256_min_epi32(_mm256_max_epi32(value, k.low), k.high);
    __m256i index = _mm256_srl_epi32(_mm256_sub_epi32(clamped, k.low), k.shift);
    if constexpr (Threshold) {
        // offset <= span, unsigned: both biased, then compared signed.
        const __m256i offset = _mm256_xor_si256(_mm256_sub_epi32(value, k.keptLow), k.bias);
        const __m256i rejected = _mm256_cmpgt_epi32(offset, k.keptSpan);
        index = _mm256_blendv_epi8(index, k.rejectAt, rejected);
    }
    const __m256i reserved = _mm256_sub_epi32(value, k.reservedFirst);
    const __m256i isReserved = _mm256_cmpgt_epi32(k.reservedCount, _mm256_xor_si256(reserved, k.bias));
    const __m256i reservedIndex = _mm256_add_epi32(k.reservedAt, _mm256_min_epu32(reserved, k.two));
    return _mm256_blendv_epi8(index, reservedIndex, isReserved);
}

// The even mix of eight colours and the pixels below them.
ZENT_RASTER_WIDE_TARGET __m256i blendLanes(__m256i colour, __m256i below)
{
    const __m256i high = _mm256_set1_epi32(0xFEFEFE);
    const __m256i low = _mm256_set1_epi32(0x010101);
    const __m256i halves = _mm256_add_epi32(
        _mm256_srli_epi32(_mm256_and_si256(colour, high), 1), _mm256_srli_epi32(_mm256_and_si256(below, high), 1));
    const __m256i both = _mm256_and_si256(_mm256_and_si256(colour, below), low);
    return _mm256_or_si256(_mm256_set1_epi32(std::int32_t(0xFF000000u)), _mm256_add_epi32(halves, both));
}

ZENT_RASTER_WIDE_TARGET void store(std::uint32_t* pixels, __m256i colours, bool blend)
{
    auto* at = reinterpret_cast<__m256i*>(pixels);
    _mm256_storeu_si256(at, blend ? blendLanes(colours, _mm256_loadu_si256(at)) : colours);
}

template <bool Threshold>
ZENT_RASTER_WIDE_TARGET void contiguous(
    std::uint32_t* span, const std::int32_t* source, std::int64_t count, const FlatColour<Threshold>& c, bool blend)
{
    const Lanes k(c);
    const auto* table = reinterpret_cast<const int*>(c.table);
    std::int64_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m256i value = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + j));
        store(span + j, _mm256_i32gather_epi32(table, indicesOf<Threshold>(value, k), 4), blend);
    }
    for (; j < count; ++j) {
        const std::uint32_t colour = c(source[j]);
        span[j] = blend ? ZENTVQImageRasteriser::blendColours(colour, span[j]) : colour;
    }
}

// The samples of eight pixels whose columns lie within 16 from first (the
// map runs one way, so its ends bound it): two loads and two permutes
// instead of a gather.
ZENT_RASTER_WIDE_TARGET __m256i nearbySamples(const std::int32_t* row, std::int32_t first, __m256i columns)
{
    const __m256i offsets = _mm256_sub_epi32(columns, _mm256_set1_epi32(first));
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first + 8));
    const __m256i fromHigh = _mm256_cmpgt_epi32(offsets, _mm256_set1_epi32(7));
    return _mm256_blendv_epi8(
        _mm256_permutevar8x32_epi32(low, offsets), _mm256_permutevar8x32_epi32(high, offsets), fromHigh);
}

template <bool Threshold>
ZENT_RASTER_WIDE_TARGET void mapped(std::uint32_t* span, const std::int32_t* row, std::int64_t rowLength,
    const std::int32_t* map, std::int64_t count, const FlatColour<Threshold>& c, bool blend)
{
    const Lanes k(c);
    const auto* table = reinterpret_cast<const int*>(c.table);
    std::int64_t j = 0;
    for (; j + 8 <= count; j += 8) {
        // Gathers leave the hardware's stream prefetch idle: the samples a
        // few cache lines on are asked for ahead.
        _mm_prefetch(reinterpret_cast<const char*>(row + map[std::min(j + prefetchDistance, count - 1)]), _MM_HINT_T0);
        const __m256i columns = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + j));
        const std::int32_t first = std::min(map[j], map[j + 7]);
        const std::int32_t last = std::max(map[j], map[j + 7]);
        const __m256i value = last - first < 16 && first + 16 <= rowLength ? nearbySamples(row, first, columns)
                                                                           : _mm256_i32gather_epi32(row, columns, 4);
        store(span + j, _mm256_i32gather_epi32(table, indicesOf<Threshold>(value, k), 4), blend);
    }
    for (; j < count; ++j) {
        const std::uint32_t colour = c(row[map[j]]);
        span[j] = blend ? ZENTVQImageRasteriser::blendColours(colour, span[j]) : colour;
    }
}

} // namespace

bool hasWideFills()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

void wideContiguous(
    std::uint32_t* span, const std::int32_t* source, std::int64_t count, const FlatColour<false>& c, bool blend)
{
    contiguous(span, source, count, c, blend);
}

void wideContiguous(
    std::uint32_t* span, const std::int32_t* source, std::int64_t count, const FlatColour<true>& c, bool blend)
{
    contiguous(span, source, count, c, blend);
}

void wideMapped(std::uint32_t* span, const std::int32_t* row, std::int64_t rowLength, const std::int32_t* map,
    std::int64_t count, const FlatColour<false>& c, bool blend)
{
    mapped(span, row, rowLength, map, count, c, blend);
}

void wideMapped(std::uint32_t* span, const std::int32_t* row, std::int64_t rowLength, const std::int32_t* map,
    std::int64_t count, const FlatColour<true>& c, bool blend)
{
    mapped(span, row, rowLength, map, count, c, blend);
}

#else

bool hasWideFills()
{
    return false;
}

// Never called without the wide instructions.
void wideContiguous(std::uint32_t*, const std::int32_t*, std::int64_t, const FlatColour<false>&, bool) { }
void wideContiguous(std::uint32_t*, const std::int32_t*, std::int64_t, const FlatColour<true>&, bool) { }
void wideMapped(std::uint32_t*, const std::int32_t*, std::int64_t, const std::int32_t*, std::int64_t,
    const FlatColour<false>&, bool)
{
}
void wideMapped(
    std::uint32_t*, const std::int32_t*, std::int64_t, const std::int32_t*, std::int64_t, const FlatColour<true>&, bool)
{
}

#endif

} // namespace ZENTVQImageRasteriserColour
