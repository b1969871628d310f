// The software gating's evaluation of one A-scan: threshold crossings, the
// peak search and the choice of amplitude and depth. The per-sample loops
// are instantiated per polarity, so that they make nothing but 16-bit
// comparisons.
#include "ZENTSoftwareGating.h"

#include <algorithm>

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

// Whether any of the block samples from samples on reaches the threshold
// once rectified: one test of their largest (the loop becomes vector
// maxima, reduced once).
template <std::uint32_t polarity, std::int32_t block>
inline bool blockReaches(const std::int16_t* samples, std::int16_t threshold)
{
    std::int16_t largest = rectified<polarity>(samples[0]);
    for (std::int32_t k = 1; k < block; ++k) {
        largest = std::max(largest, rectified<polarity>(samples[k]));
    }
    return largest >= threshold;
}

// The first index from index up to end - 1 whose rectified sample reaches
// the threshold, or end. Most samples lie below the threshold: long blocks
// of them are passed over with one test each, then short blocks, then
// single samples find the crossing.
template <std::uint32_t polarity>
inline std::int32_t nextCrossing(
    const std::int16_t* samples, std::int32_t index, std::int32_t end, std::int16_t threshold)
{
    constexpr std::int32_t longBlock = 64;
    constexpr std::int32_t shortBlock = 16;
    while (end - index >= longBlock && !blockReaches<polarity, longBlock>(samples + index, threshold)) {
        index += longBlock;
    }
    while (end - index >= shortBlock && !blockReaches<polarity, shortBlock>(samples + index, threshold)) {
        index += shortBlock;
    }
    while (index < end && rectified<polarity>(samples[index]) < threshold) {
        ++index;
    }
    return index;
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
    while (s <= end && samples[s] < threshold) {
        ++s;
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
