// The software gating's evaluation of one A-scan: threshold crossings, the
// peak search and the choice of amplitude and depth. The per-sample loops
// are instantiated per polarity, so that they make nothing but 16-bit
// comparisons.
#include "ZENTSoftwareGating.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define ZENT_GATING_X86 1
#include <immintrin.h>
#else
#define ZENT_GATING_X86 0
#endif

namespace {

// Peaks kept while one gate is evaluated: 0 the largest, 1 to 10 the first
// ten in order, 15 the last. 11 to 14 are never written.
constexpr std::uint32_t peakRecords = 16;
constexpr std::uint32_t numberedPeaks = 10;
constexpr std::uint32_t lastPeak = 15;

struct PeakRecord {
    std::uint16_t leadingEdge = 0;
    std::uint16_t trailingEnd = 0;
    std::uint16_t peakPosition = 0;
};

// Samples as a gate of that polarity sees them (16-bit arithmetic).
template <std::uint32_t polarity> inline std::int16_t rectified(std::int16_t sample)
{
    if constexpr (polarity == 0) {
        return std::int16_t(sample < 0 ? -sample : sample);
    } else if constexpr (polarity == 1) {
        return sample;
    } else {
        return std::int16_t(-sample);
    }
}

inline std::int16_t magnitude(std::int16_t value)
{
    return std::int16_t(value < 0 ? -value : value);
}

template <std::uint32_t polarity> inline bool moreExtreme(std::int16_t sample, std::int16_t peak)
{
    return rectified<polarity>(sample) > magnitude(peak);
}

// The first index from index up to end - 1 whose rectified sample
// reaches the threshold, or end, one sample at a time.
template <std::uint32_t polarity>
inline std::int32_t nextCrossingBySample(
    const std::int16_t* samples, std::int32_t index, std::int32_t end, std::int16_t threshold)
{
    while (index < end && rectified<polarity>(samples[index]) < threshold) {
        ++index;
    }
    return index;
}

#if ZENT_GATING_X86
// Most samples lie below the threshold: they are passed over a vector at a
// time. A group of four vectors is tested once through its largest
// rectified sample; in the group that holds the crossing, the masks of the
// samples still below the threshold are packed into one word whose first
// clear bit is the crossing, so the search ends with no branch per vector.
// The last samples of a window are read as one vector ending at its end,
// overlapping samples this search has already passed over. The vector
// forms wrap exactly as the 16-bit scalar form does (-32768 stays -32768
// rectified).
template <std::uint32_t polarity> inline __m128i rectified(__m128i x)
{
    if constexpr (polarity == 0) {
        return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
    } else if constexpr (polarity == 1) {
        return x;
    } else {
        return _mm_sub_epi16(_mm_setzero_si128(), x);
    }
}

template <std::uint32_t polarity>
std::int32_t nextCrossingSse2(const std::int16_t* samples, std::int32_t index, std::int32_t end, std::int16_t threshold)
{
    constexpr std::int32_t width = 8;
    const std::int32_t first = index;
    const __m128i limit = _mm_set1_epi16(threshold);
    const auto below = [samples, limit](std::int32_t i) {
        return _mm_cmpgt_epi16(
            limit, rectified<polarity>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i))));
    };
    while (end - index >= 4 * width) {
        const __m128i low = _mm_and_si128(below(index), below(index + width));
        const __m128i high = _mm_and_si128(below(index + 2 * width), below(index + 3 * width));
        if (_mm_movemask_epi8(_mm_and_si128(low, high)) != 0xFFFF) {
            const auto lowMask = std::uint32_t(_mm_movemask_epi8(_mm_packs_epi16(below(index), below(index + width))));
            const auto highMask
                = std::uint32_t(_mm_movemask_epi8(_mm_packs_epi16(below(index + 2 * width), below(index + 3 * width))));
            return index + std::countr_zero(~(lowMask | highMask << 16));
        }
        index += 4 * width;
    }
    while (end - index >= width) {
        const auto mask = std::uint32_t(_mm_movemask_epi8(below(index)));
        if (mask != 0xFFFFu) {
            return index + std::int32_t(std::countr_zero(~mask)) / 2;
        }
        index += width;
    }
    if (index < end && end - width >= first) {
        const auto mask = std::uint32_t(_mm_movemask_epi8(below(end - width)));
        if (mask == 0xFFFFu) {
            return end;
        }
        return end - width + std::int32_t(std::countr_zero(~mask)) / 2;
    }
    return nextCrossingBySample<polarity>(samples, index, end, threshold);
}

template <std::uint32_t polarity> __attribute__((target("avx2"))) inline __m256i rectified(__m256i x)
{
    if constexpr (polarity == 0) {
        return _mm256_abs_epi16(x);
    } else if constexpr (polarity == 1) {
        return x;
    } else {
        return _mm256_sub_epi16(_mm256_setzero_si256(), x);
    }
}

// One bit per sample, in order, of two vectors of 16-bit masks.
__attribute__((target("avx2"))) inline std::uint32_t packedMask(__m256i a, __m256i b)
{
    // The packing interleaves the halves of a and b; the permutation puts
    // them back in order.
    return std::uint32_t(_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8)));
}

template <std::uint32_t polarity>
__attribute__((target("avx2"))) std::int32_t nextCrossingAvx2(
    const std::int16_t* samples, std::int32_t index, std::int32_t end, std::int16_t threshold)
{
    constexpr std::int32_t width = 16;
    const std::int32_t first = index;
    const __m256i limit = _mm256_set1_epi16(threshold);
    const auto at = [samples](std::int32_t i) __attribute__((target("avx2")))
    {
        return rectified<polarity>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i)));
    };
    while (end - index >= 4 * width) {
        const __m256i r0 = at(index);
        const __m256i r1 = at(index + width);
        const __m256i r2 = at(index + 2 * width);
        const __m256i r3 = at(index + 3 * width);
        const __m256i largest = _mm256_max_epi16(_mm256_max_epi16(r0, r1), _mm256_max_epi16(r2, r3));
        if (std::uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi16(limit, largest))) != 0xFFFFFFFFu) {
            const std::uint64_t mask = packedMask(_mm256_cmpgt_epi16(limit, r0), _mm256_cmpgt_epi16(limit, r1))
                | std::uint64_t(packedMask(_mm256_cmpgt_epi16(limit, r2), _mm256_cmpgt_epi16(limit, r3))) << 32;
            return index + std::countr_zero(~mask);
        }
        index += 4 * width;
    }
    while (end - index >= width) {
        const auto mask = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi16(limit, at(index))));
        if (mask != 0xFFFFFFFFu) {
            return index + std::int32_t(std::countr_zero(~mask)) / 2;
        }
        index += width;
    }
    if (index < end && end - width >= first) {
        const auto mask = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi16(limit, at(end - width))));
        if (mask == 0xFFFFFFFFu) {
            return end;
        }
        return end - width + std::int32_t(std::countr_zero(~mask)) / 2;
    }
    return nextCrossingSse2<polarity>(samples, index, end, threshold);
}

// The largest rectified sample from from to to - 1 (to > from), and the
// first index from from whose rectified sample equals value (there is one).
template <std::uint32_t polarity>
std::int16_t largestRectifiedSse2(const std::int16_t* samples, std::int32_t from, std::int32_t to)
{
    constexpr std::int32_t width = 8;
    std::int16_t largest = rectified<polarity>(samples[from]);
    if (to - from >= width) {
        __m128i top = _mm_set1_epi16(largest);
        for (; to - from >= width; from += width) {
            top = _mm_max_epi16(
                top, rectified<polarity>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + from))));
        }
        alignas(16) std::int16_t lanes[width];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), top);
        largest = *std::max_element(lanes, lanes + width);
    }
    for (; from < to; ++from) {
        largest = std::max(largest, rectified<polarity>(samples[from]));
    }
    return largest;
}

template <std::uint32_t polarity>
std::int32_t firstEqualSse2(const std::int16_t* samples, std::int32_t from, std::int32_t to, std::int16_t value)
{
    constexpr std::int32_t width = 8;
    const __m128i wanted = _mm_set1_epi16(value);
    for (; to - from >= width; from += width) {
        const auto mask = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi16(
            wanted, rectified<polarity>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + from))))));
        if (mask != 0) {
            return from + std::int32_t(std::countr_zero(mask)) / 2;
        }
    }
    while (from < to && rectified<polarity>(samples[from]) != value) {
        ++from;
    }
    return from;
}

template <std::uint32_t polarity>
__attribute__((target("avx2"))) std::int16_t largestRectifiedAvx2(
    const std::int16_t* samples, std::int32_t from, std::int32_t to)
{
    constexpr std::int32_t width = 16;
    if (to - from < width) {
        return largestRectifiedSse2<polarity>(samples, from, to);
    }
    __m256i top = _mm256_set1_epi16(rectified<polarity>(samples[from]));
    for (; to - from >= width; from += width) {
        top = _mm256_max_epi16(
            top, rectified<polarity>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + from))));
    }
    const __m128i half = _mm_max_epi16(_mm256_castsi256_si128(top), _mm256_extracti128_si256(top, 1));
    alignas(16) std::int16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), half);
    std::int16_t largest = *std::max_element(lanes, lanes + 8);
    for (; from < to; ++from) {
        largest = std::max(largest, rectified<polarity>(samples[from]));
    }
    return largest;
}

template <std::uint32_t polarity>
__attribute__((target("avx2"))) std::int32_t firstEqualAvx2(
    const std::int16_t* samples, std::int32_t from, std::int32_t to, std::int16_t value)
{
    constexpr std::int32_t width = 16;
    const __m256i wanted = _mm256_set1_epi16(value);
    for (; to - from >= width; from += width) {
        const auto mask = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi16(
            wanted, rectified<polarity>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + from))))));
        if (mask != 0) {
            return from + std::int32_t(std::countr_zero(mask)) / 2;
        }
    }
    return firstEqualSse2<polarity>(samples, from, to, value);
}

// Whether the processor has the wider vectors, asked once.
const bool haveAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// The first index from index up to end - 1 whose rectified sample reaches
// the threshold, or end.
template <std::uint32_t polarity>
inline std::int32_t nextCrossing(
    const std::int16_t* samples, std::int32_t index, std::int32_t end, std::int16_t threshold)
{
#if ZENT_GATING_X86
    if (haveAvx2) {
        return nextCrossingAvx2<polarity>(samples, index, end, threshold);
    }
    return nextCrossingSse2<polarity>(samples, index, end, threshold);
#else
    return nextCrossingBySample<polarity>(samples, index, end, threshold);
#endif
}

template <std::uint32_t polarity>
inline std::int16_t largestRectified(const std::int16_t* samples, std::int32_t from, std::int32_t to)
{
#if ZENT_GATING_X86
    if (haveAvx2) {
        return largestRectifiedAvx2<polarity>(samples, from, to);
    }
    return largestRectifiedSse2<polarity>(samples, from, to);
#else
    std::int16_t largest = rectified<polarity>(samples[from]);
    for (++from; from < to; ++from) {
        largest = std::max(largest, rectified<polarity>(samples[from]));
    }
    return largest;
#endif
}

template <std::uint32_t polarity>
inline std::int32_t firstEqual(const std::int16_t* samples, std::int32_t from, std::int32_t to, std::int16_t value)
{
#if ZENT_GATING_X86
    if (haveAvx2) {
        return firstEqualAvx2<polarity>(samples, from, to, value);
    }
    return firstEqualSse2<polarity>(samples, from, to, value);
#else
    while (from < to && rectified<polarity>(samples[from]) != value) {
        ++from;
    }
    return from;
#endif
}

// The largest peak of a window from its first crossing c on, where it is
// the only peak asked for and every peak may be examined: with a positive
// threshold, the peaks are the runs of samples reaching it (each ending at
// the sample after it, or at the window's last sample), the largest is the
// first run holding the window's largest rectified sample, and only a run
// reaching the window's end may stay unclosed (when its last sample is its
// largest). So the window is searched a vector at a time for that sample,
// with the same results as following every peak: the first peak keeps its
// crossing as all three points when its largest sample is its first; no
// closed peak gives nothing.
template <std::uint32_t polarity>
void largestPeakOnly(const std::int16_t* samples, std::int32_t c, std::int32_t e, std::int16_t threshold,
    ZENTGateDistanceMetric2 feature, std::int16_t& amplitude, std::uint16_t& detected)
{
    const auto reaches = [samples, threshold](std::int32_t i) { return rectified<polarity>(samples[i]) >= threshold; };
    std::int32_t closedEnd = e;
    if (reaches(e - 1)) {
        std::int32_t last = e - 1;
        while (last > c && reaches(last - 1)) {
            --last;
        }
        // The first peak is followed from its crossing, a later one from
        // the sample after it.
        const bool closes = last == e - 1
            ? last == c
            : rectified<polarity>(samples[e - 1]) <= largestRectified<polarity>(samples, last, e - 1);
        if (!closes) {
            if (last == c) {
                return;
            }
            closedEnd = last;
        }
    }
    const std::int16_t top = largestRectified<polarity>(samples, c, closedEnd);
    const std::int32_t peak = firstEqual<polarity>(samples, c, closedEnd, top);
    std::int32_t leadingEdge = peak;
    while (leadingEdge > c && reaches(leadingEdge - 1)) {
        --leadingEdge;
    }
    std::int32_t closing = peak + 1;
    while (closing < e && reaches(closing)) {
        ++closing;
    }
    closing = std::min(closing, e - 1);
    if (peak == c) {
        closing = c;
    }
    switch (feature) {
    case gateDistanceLeadingEdge:
        detected = std::uint16_t(leadingEdge);
        break;
    case gateDistanceTrailingEnd:
        detected = std::uint16_t(closing);
        break;
    case gateDistancePeakPosition:
        detected = std::uint16_t(peak);
        break;
    }
    amplitude = samples[peak];
}

[[noreturn]] void throwBadGateParameter()
{
    throw new ZENTExceptionSoftwareGatingBadGateParameter;
}

// How many closed peaks a peak code needs (the largest and the last need
// one), and whether it selects a record at all.
std::uint32_t peaksNeeded(std::uint32_t code)
{
    return code == 0 || code >= lastPeak ? 1u : code;
}
bool selectsARecord(std::uint32_t code)
{
    return code <= numberedPeaks || code == lastPeak;
}

} // namespace

const ZENTSoftwareGating::GateParameters& ZENTSoftwareGating::parametersOf(std::uint32_t gate) const
{
    if (gate >= numberOfGates) {
        throwBadGateParameter();
    }
    return m_gates[gate];
}

std::int32_t ZENTSoftwareGating::usableSamples(std::uint32_t sampleCount) const
{
    return std::int32_t(std::min<std::uint32_t>(m_samplesPerAScan, sampleCount));
}

bool ZENTSoftwareGating::isAboveThreshold(std::int16_t sample, std::uint32_t gate) const
{
    const GateParameters& parameters = parametersOf(gate);
    switch (parameters.polarity) {
    case 0:
        return rectified<0>(sample) >= parameters.threshold;
    case 1:
        return rectified<1>(sample) >= parameters.threshold;
    case 2:
        return rectified<2>(sample) >= parameters.threshold;
    default:
        throwBadGateParameter();
    }
}

bool ZENTSoftwareGating::isMoreExtreme(std::uint32_t gate, std::int16_t sample, std::int16_t peak) const
{
    switch (parametersOf(gate).polarity) {
    case 0:
        return moreExtreme<0>(sample, peak);
    case 1:
        return moreExtreme<1>(sample, peak);
    case 2:
        return moreExtreme<2>(sample, peak);
    default:
        throwBadGateParameter();
    }
}

bool ZENTSoftwareGating::findNextCrossing(
    std::uint16_t& index, std::int16_t end, const std::int16_t* samples, std::uint32_t gate) const
{
    std::int32_t i = index;
    while (i < end) {
        if (isAboveThreshold(samples[i], gate)) {
            index = std::uint16_t(i);
            return true;
        }
        ++i;
    }
    index = std::uint16_t(end);
    return false;
}

void ZENTSoftwareGating::gateAScan(const std::int16_t* samples, GateResults& results, bool absolute,
    const ZENTSequence<std::uint32_t>& order, std::uint32_t sampleCount) const
{
    if (m_gates[0].active) {
        gateInterface(samples, results, sampleCount);
    }
    const std::uint32_t ordered = std::min<std::uint32_t>(order.getSize(), numberOfGates - 1);
    for (std::uint32_t k = 0; k < ordered; ++k) {
        const std::uint32_t gate = order.getAt(k);
        if (gate >= 1 && gate < numberOfGates && m_gates[gate].active) {
            gateOne(gate, samples, results, sampleCount);
        }
    }
    if (absolute) {
        for (std::int16_t& amplitude : results.amplitude) {
            amplitude = magnitude(amplitude);
        }
    }
}

void ZENTSoftwareGating::gateInterface(
    const std::int16_t* samples, GateResults& results, std::uint32_t sampleCount) const
{
    // Raw samples: the interface echo is positive by construction of the
    // probe; polarity, links and peak choices of gate 0 are not used. The
    // window includes its end, bounded by the samples there.
    const GateParameters& gate = m_gates[0];
    const std::int16_t threshold = gate.threshold;
    const std::int32_t end = std::min<std::int32_t>(gate.end, usableSamples(sampleCount) - 1);
    std::int32_t s = std::max<std::int32_t>(gate.start, 3);
    if (gate.edgeLevel == 1) {
        while (s <= end && samples[s] >= threshold) {
            ++s;
        }
    }
    // Raw samples reach the threshold as a positive gate's do.
    if (s <= end) {
        s = nextCrossing<1>(samples, s, end + 1, threshold);
    }
    if (s > end) {
        results.amplitude[0] = 0;
        results.position[0] = 0;
        results.detectedPosition[0] = 0;
        return;
    }
    results.position[0] = std::uint16_t(s);
    results.detectedPosition[0] = std::uint16_t(s);
    std::int16_t amplitude = samples[s];
    while (s <= end && samples[s] >= threshold) {
        amplitude = std::max(amplitude, samples[s]);
        ++s;
    }
    results.amplitude[0] = amplitude;
}

void ZENTSoftwareGating::gateOne(
    std::uint32_t gateIndex, const std::int16_t* samples, GateResults& results, std::uint32_t sampleCount) const
{
    const GateParameters& gate = parametersOf(gateIndex);
    results.amplitude[gateIndex] = 0;
    results.position[gateIndex] = 0;
    results.detectedPosition[gateIndex] = 0;

    std::int32_t s = std::int32_t(gate.start) + 1;
    std::int32_t e = gate.end;
    if (gate.triggerGate < noGate) {
        const std::int32_t p = results.detectedPosition[gate.triggerGate];
        if (p == 0) {
            return;
        }
        s += p;
        e += p;
    }
    if (gate.endByGate < noGate) {
        const std::int32_t q = results.detectedPosition[gate.endByGate];
        if (q == 0) {
            return;
        }
        e = q + gate.endOffset;
        if (e < s || e <= 0) {
            return;
        }
    }
    const std::int32_t n = usableSamples(sampleCount);
    if (n == 0) {
        return;
    }
    s = std::min(s, n - 1);
    e = std::min(e, n - 1);
    if (s >= e) {
        // An empty window examines no sample.
        return;
    }

    std::int16_t amplitude = 0;
    std::uint16_t detected = 0;
    switch (gate.polarity) {
    case 0:
        searchWindow<0>(gate, samples, s, e, amplitude, detected);
        break;
    case 1:
        searchWindow<1>(gate, samples, s, e, amplitude, detected);
        break;
    case 2:
        searchWindow<2>(gate, samples, s, e, amplitude, detected);
        break;
    default:
        throwBadGateParameter();
    }
    results.amplitude[gateIndex] = amplitude;
    results.position[gateIndex] = detected;
    results.detectedPosition[gateIndex] = detected;
}

template <std::uint32_t polarity>
void ZENTSoftwareGating::searchWindow(const GateParameters& gate, const std::int16_t* samples, std::int32_t s,
    std::int32_t e, std::int16_t& amplitude, std::uint16_t& detected) const
{
    const std::int16_t threshold = gate.threshold;
    if (gate.edgeLevel == 1) {
        while (s < e && rectified<polarity>(samples[s]) >= threshold) {
            ++s;
        }
    }
    std::int32_t c = nextCrossing<polarity>(samples, s, e, threshold);
    if (c >= e) {
        return;
    }
    // Fewer peaks than the limit fit in the window.
    const bool unlimited = gate.peakLimit == 0 || std::int32_t(gate.peakLimit) > (e - c + 1) / 2;
    if (threshold > 0 && unlimited && gate.depthPeak == gateDistanceLargestPeak
        && gate.amplitudePeak == gateAmplitudeLargestPeak) {
        largestPeakOnly<polarity>(samples, c, e, threshold, gate.depthFeature, amplitude, detected);
        return;
    }

    PeakRecord records[peakRecords] {};
    std::int16_t amplitudes[peakRecords] {};
    PeakRecord largest { std::uint16_t(c), std::uint16_t(c), std::uint16_t(c) };
    std::int16_t largestAmplitude = samples[c];
    std::uint32_t count = 0;
    std::uint16_t leadingEdge = std::uint16_t(c);
    std::uint16_t peakPosition = std::uint16_t(c);
    std::int16_t peakAmplitude = samples[c];
    records[1].leadingEdge = std::uint16_t(c);
    std::int32_t k = c;
    while (k < e) {
        const std::int16_t x = samples[k];
        if (moreExtreme<polarity>(x, peakAmplitude)) {
            peakPosition = std::uint16_t(k);
            peakAmplitude = x;
            ++k;
            continue;
        }
        if (rectified<polarity>(x) >= threshold && k != e - 1) {
            ++k;
            continue;
        }
        // The peak ends at k: its last sample is k - 1, and k the sample
        // that ended it.
        if (count < numberedPeaks) {
            records[count + 1].trailingEnd = std::uint16_t(k - 1);
            records[count + 1].peakPosition = peakPosition;
            amplitudes[count + 1] = peakAmplitude;
        }
        records[lastPeak] = { leadingEdge, std::uint16_t(k), peakPosition };
        amplitudes[lastPeak] = peakAmplitude;
        if (moreExtreme<polarity>(peakAmplitude, largestAmplitude)) {
            largest = { leadingEdge, std::uint16_t(k), peakPosition };
            largestAmplitude = peakAmplitude;
        }
        ++count;
        if (count == gate.peakLimit) {
            break;
        }
        c = nextCrossing<polarity>(samples, k, e, threshold);
        if (c >= e) {
            break;
        }
        if (count < numberedPeaks) {
            records[count + 1].leadingEdge = std::uint16_t(c);
        }
        leadingEdge = std::uint16_t(c);
        peakPosition = std::uint16_t(c);
        peakAmplitude = samples[c];
        k = c + 1;
    }
    records[0] = largest;
    amplitudes[0] = largestAmplitude;

    const std::uint32_t depthPeak = gate.depthPeak;
    if (selectsARecord(depthPeak) && count >= peaksNeeded(depthPeak)) {
        const PeakRecord& record = records[depthPeak];
        switch (gate.depthFeature) {
        case gateDistanceLeadingEdge:
            detected = record.leadingEdge;
            break;
        case gateDistanceTrailingEnd:
            detected = record.trailingEnd;
            break;
        case gateDistancePeakPosition:
            detected = record.peakPosition;
            break;
        }
    }
    const std::uint32_t amplitudePeak = gate.amplitudePeak;
    if (selectsARecord(amplitudePeak) && count >= peaksNeeded(amplitudePeak)) {
        amplitude = amplitudes[amplitudePeak];
    }
}
