#pragma once

// Gates evaluated in software over 16-bit A-scan samples: the frozen or
// stored A-scan the A-scan view shows, and every stored A-scan when a scan's
// C-scans are computed again with new gate settings (ZENTVQSoftwareGating,
// in storage, adds that re-gating and the object's timer).
//
// The object keeps a copy of the gate settings of one instance's Gates state
// in the form the evaluation needs (samples, thresholds in sample units,
// fixed-point distance factors), taken by reloadGateParameters, so that
// evaluating an A-scan reads no setting. The gate order and the scheme
// operations read the trigger and end-by links from the state itself.
//
// Gates: 0 is the interface gate, evaluated on raw samples from its start
// (never before sample 3) to its end inclusive; 1 to 7 are evaluated in an
// order where every gate comes after the gates that trigger or end it, on
// samples rectified by the gate's polarity, from one sample after the start
// up to the end exclusive. A detected position of 0 means "no echo"; a gate
// triggered or ended by a gate without echo finds nothing.
//
// Fixed point: a gate's distance factor is the one-way distance per sample
// in metres times 2^30; (samples x factor) >> 11 is a distance in metres
// times 2^19, the time-of-flight unit of the C-scans.
//
// User-interface thread only (the A-scan view, the Gates arbitration and the
// re-gating timer); nothing is locked.

#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTVQValue.h"

#include <array>
#include <cstdint>

class ZENTGate;
class ZENTGatingScheme;
class ZENTVQSetting;

// A gate's polarity code is not 0, 1 or 2.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionSoftwareGatingBadGateParameter, ZENTException, "ZENTExceptionSoftwareGatingBadGateParameter")

// Which peak gives a gate's amplitude or depth: 0 the largest, 1 to 10 the
// n-th, 15 the last. The codes 11 to 14 select nothing and give 0.
enum ZENTGateAmplitudeMetric : std::uint32_t {
    gateAmplitudeLargestPeak = 0,
    gateAmplitudeLastPeak = 15,
};
enum ZENTGateDistanceMetric : std::uint32_t {
    gateDistanceLargestPeak = 0,
    gateDistanceLastPeak = 15,
};
// Which point of the chosen peak gives the depth.
enum ZENTGateDistanceMetric2 : std::uint32_t {
    gateDistanceLeadingEdge = 0, // first sample at or above the threshold
    gateDistanceTrailingEnd = 1,
    gateDistancePeakPosition = 2,
};

class ZENTSoftwareGating {
public:
    static constexpr std::uint32_t numberOfGates = 8;
    // A trigger or end-by link to no gate.
    static constexpr std::uint32_t noGate = 8;
    // The samples handed to an evaluation reach at least the samples per
    // A-scan.
    static constexpr std::uint32_t allSamples = 0xFFFFFFFFu;

    // The result of evaluating one A-scan, by gate. Entry 8 of the detected
    // positions stands for "no gate" and stays 0.
    struct GateResults {
        std::array<std::int16_t, numberOfGates> amplitude {};
        std::array<std::uint16_t, numberOfGates> position {};
        std::array<std::uint16_t, numberOfGates + 1> detectedPosition {};
    };

    virtual ~ZENTSoftwareGating() = default;

    // Re-gates the stored B-scans from the point a pass had reached.
    virtual void gateStoredBScans() = 0;

    // The instance whose states are read.
    void setInstanceIndex(std::uint32_t instance) { m_instanceIndex = instance; }
    std::uint32_t getInstanceIndex() const { return m_instanceIndex; }

    // Copies the gate settings of the instance (Gates state, and Shared
    // SampleFrequency) into the parameter copies: windows clamped to the
    // samples per A-scan (the Gates state's mirror of Shared Range),
    // thresholds as fractions of 2047, distance factors, peak limits. Throws
    // what the settings' lookups throw when a state is missing.
    void reloadGateParameters();
    // The current value of setting k (0 to 12) of gate of the Gates state.
    ZENTVQValue readGateSetting(std::uint32_t gate, std::uint32_t k) const;

    // The evaluation order of gates 1 to 7: a gate can be evaluated once its
    // trigger and end-by gates have been (0 and none count from the start).
    // The links are read from the state with any value being mediated; for
    // gate (unless -1) triggerOverride and endByOverride (unless -1) replace
    // its links. order (may be null) is sized to 7 and receives the order.
    // A cycle, or a link to a gate that does not exist, gives false and logs
    // "Circular gate dependency detected" at level 7.
    bool computeGateOrder(ZENTSequence<std::uint32_t>* order, std::int32_t gate, std::int32_t triggerOverride,
        std::int32_t endByOverride) const;

    // Evaluates every active gate over one A-scan: gate 0, then gates 1 to 7
    // in order. With absolute, all eight amplitudes become absolute values.
    // The entries of an inactive gate are left as they were. sampleCount
    // bounds every window to the samples actually there (a stored A-scan may
    // be shorter than the current range). Throws
    // ZENTExceptionSoftwareGatingBadGateParameter for a bad polarity, the
    // gates before keeping their results.
    void gateAScan(const std::int16_t* samples, GateResults& results, bool absolute,
        const ZENTSequence<std::uint32_t>& order, std::uint32_t sampleCount = allSamples) const;
    void gateInterface(const std::int16_t* samples, GateResults& results, std::uint32_t sampleCount = allSamples) const;
    void gateOne(std::uint32_t gate, const std::int16_t* samples, GateResults& results,
        std::uint32_t sampleCount = allSamples) const;

    // The first index from index up to end - 1 whose rectified sample
    // reaches the gate's threshold: index = it and true; none: index = end
    // and false.
    bool findNextCrossing(
        std::uint16_t& index, std::int16_t end, const std::int16_t* samples, std::uint32_t gate) const;
    // The rectified sample is at or above the gate's threshold.
    bool isAboveThreshold(std::int16_t sample, std::uint32_t gate) const;
    // The rectified sample is above the absolute value of peak.
    bool isMoreExtreme(std::uint32_t gate, std::int16_t sample, std::int16_t peak) const;

    // Completes a scheme that holds the board's gate results of a live
    // A-scan: velocities, sample frequency, links and feature distances.
    // samples is not used. Gates the scheme does not have are skipped.
    void configureGates(const std::int16_t* samples, ZENTGatingScheme& scheme) const;
    // Evaluates the A-scan and writes every gate of the scheme (parameters,
    // links, window, detection and distances). Links in a cycle leave the
    // scheme as it was.
    void gateAScanIntoScheme(const std::int16_t* samples, ZENTGatingScheme& scheme, bool absolute) const;

    // Any numeric setting value as a double (settings keep their own value
    // types), and truncated toward zero within 32 bits.
    static double numberOf(const ZENTValue& value);
    static std::int64_t wholeNumberOf(const ZENTValue& value);

protected:
    ZENTSoftwareGating() = default;
    ZENTSoftwareGating(const ZENTSoftwareGating&) = delete;
    ZENTSoftwareGating& operator=(const ZENTSoftwareGating&) = delete;

    // The copy of one gate's settings.
    struct GateParameters {
        bool active = false;
        float velocity = 0.0f; // metres per second
        std::uint32_t triggerGate = 0; // 8 none
        std::uint16_t start = 0; // samples
        std::uint16_t end = 0; // samples: start + width
        std::int16_t threshold = 0; // sample units
        std::uint32_t polarity = 0; // 0 absolute, 1 positive, 2 negative
        std::uint32_t edgeLevel = 0;
        ZENTGateAmplitudeMetric amplitudePeak = gateAmplitudeLargestPeak;
        ZENTGateDistanceMetric depthPeak = gateDistanceLargestPeak;
        ZENTGateDistanceMetric2 depthFeature = gateDistanceLeadingEdge;
        std::uint32_t distanceFactor = 0; // metres per sample x 2^30
        std::uint16_t peakLimit = 0; // peaks after which the search stops
        std::uint32_t endByGate = 0; // 8 none
        std::int16_t endOffset = 0; // samples after the end-by gate's echo
    };

    // The Gates state's mirror of Shared Range.
    static constexpr std::int32_t rangeMirrorIndex = 2604;
    // Units the copies are taken in: a count, hertz, samples, a signed
    // sample offset.
    static constexpr std::int32_t unitCount = 1;
    static constexpr std::int32_t unitHertz = 2;
    static constexpr std::int32_t unitSamples = 6;
    static constexpr std::int32_t unitSignedSamples = 39;
    // A threshold's stored unit: a fraction of full scale.
    static constexpr std::int32_t unitFullScaleFraction = 21;
    // Full scale of a 12-bit sample: a threshold's fraction times this.
    static constexpr double thresholdFullScale = 2047.0;

    // The setting k of gate, with its unit, and any setting of the instance.
    ZENTVQSetting gateSetting(std::uint32_t gate, std::uint32_t k) const;
    ZENTVQSetting instanceSetting(std::int32_t index) const;
    // The distance factor of a velocity at a sample frequency.
    static std::uint32_t distanceFactorOf(float velocity, std::uint32_t sampleFrequency);
    // The clamps of the reload for one gate's window and end offset.
    void clampWindow(GateParameters& gate, std::uint32_t start, std::uint32_t width) const;
    std::int16_t clampEndOffset(std::int32_t offset) const;

    std::array<GateParameters, numberOfGates> m_gates {};
    ZENTSequence<std::uint32_t> m_gateOrder;
    std::uint32_t m_instanceIndex = 0;
    std::uint32_t m_sampleFrequency = 0; // Hz
    std::uint16_t m_samplesPerAScan = 0;

private:
    template <std::uint32_t polarity>
    void searchWindow(const GateParameters& gate, const std::int16_t* samples, std::int32_t start, std::int32_t end,
        std::int16_t& amplitude, std::uint16_t& detected) const;
    // The copy of a gate; an index beyond gate 7 is a bad gate parameter.
    const GateParameters& parametersOf(std::uint32_t gate) const;
    // The samples an evaluation may read.
    std::int32_t usableSamples(std::uint32_t sampleCount) const;
    // The link gates of gate g, pending values included.
    std::uint32_t readLink(std::uint32_t gate, std::uint32_t k) const;
};
