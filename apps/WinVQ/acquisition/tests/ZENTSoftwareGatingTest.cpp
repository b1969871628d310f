// Software gate evaluation: the parameter copies taken from the gate
// settings, the gate order, the evaluation of A-scans (crossings, peaks,
// amplitude and depth choices, links) and the gating schemes it fills.
#include "ZENTSoftwareGating.h"

#include "SoftwareGatingTestSupport.h"
#include "ZENTSysLogTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQGate.h"
#include "ZENTVQGates.h"

#include "SimBoardAcquisition.h"
#include "SimDriverCard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using GS = ZENTVQGatesSettings::GateSetting;

// The evaluation with its copies open to the tests.
class Gating : public ZENTSoftwareGating {
public:
    using Parameters = GateParameters;

    void gateStoredBScans() override { }

    Parameters& gate(std::uint32_t g) { return m_gates[g]; }
    std::uint16_t samplesPerAScan() const { return m_samplesPerAScan; }
    void setSamplesPerAScan(std::uint16_t n) { m_samplesPerAScan = n; }
    std::uint32_t sampleFrequency() const { return m_sampleFrequency; }

    // An active gate 1 to 7 over [start + 1, end), positive polarity, the
    // largest peak for both choices, its depth at the leading edge.
    Parameters& window(std::uint32_t g, std::uint16_t start, std::uint16_t end, std::int16_t threshold = 409)
    {
        Parameters& p = m_gates[g];
        p = Parameters {};
        p.active = true;
        p.start = start;
        p.end = end;
        p.threshold = threshold;
        p.polarity = 1;
        p.triggerGate = noGate;
        p.endByGate = noGate;
        p.peakLimit = 0xFFFF;
        return p;
    }
    Parameters& peaks(std::uint32_t g, std::uint32_t depthPeak, std::uint32_t feature, std::uint32_t amplitudePeak)
    {
        Parameters& p = m_gates[g];
        p.depthPeak = ZENTGateDistanceMetric(depthPeak);
        p.depthFeature = ZENTGateDistanceMetric2(feature);
        p.amplitudePeak = ZENTGateAmplitudeMetric(amplitudePeak);
        const bool whole = depthPeak == 0 || depthPeak == 15 || amplitudePeak == 0 || amplitudePeak == 15;
        p.peakLimit = whole ? 0xFFFF : std::uint16_t(std::max(depthPeak, amplitudePeak));
        return p;
    }
};

// Evaluation over hand-set copies of 512-sample A-scans, and the copies,
// the order and the schemes taken from an instance's states.
class ZENTVQSoftwareGating : public ZENTSysLogTest {
protected:
    static constexpr std::int32_t instance = 41;

    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        m_states.setRange(512);
        m_gating.setInstanceIndex(instance);
        m_gating.setSamplesPerAScan(512);
        m_scheme.setNumberOfGates(8);
    }

    // The active gates over a, in index order.
    ZENTSoftwareGating::GateResults run(const TestAScan& a, bool absolute = false)
    {
        ZENTSoftwareGating::GateResults results;
        m_gating.gateAScan(a.data(), results, absolute, indexOrder(), a.size());
        return results;
    }

    std::vector<std::uint32_t> order()
    {
        ZENTSequence<std::uint32_t> sequence;
        EXPECT_TRUE(m_gating.computeGateOrder(&sequence, -1, -1, -1));
        return toVector(sequence);
    }

    ZENTGate& gate(int i)
    {
        ZENTGate* g = nullptr;
        EXPECT_TRUE(m_scheme.getGate(i, g));
        return *g;
    }

    GatesInstance m_states { instance };
    Gating m_gating;
    ZENTVQGates m_scheme;
};

TEST_F(ZENTVQSoftwareGating, PolarityDecidesWhichSamplesReachTheThreshold)
{
    // A negative echo at 120 and a positive one at 150, each one sample.
    const TestAScan a = TestAScan(512).echo(120, { -800 }).echo(150, { 600 });
    struct Case {
        std::uint32_t polarity;
        std::uint16_t position;
        std::int16_t amplitude;
    };
    for (const Case& c : { Case { 0, 120, -800 }, Case { 1, 150, 600 }, Case { 2, 120, -800 } }) {
        SCOPED_TRACE(c.polarity);
        m_gating.window(1, 99, 200).polarity = c.polarity;
        m_gating.peaks(1, 0, gateDistancePeakPosition, 0);
        const auto r = run(a);
        EXPECT_EQ(r.detectedPosition[1], c.position);
        EXPECT_EQ(r.position[1], c.position);
        EXPECT_EQ(r.amplitude[1], c.amplitude);
        // Absolute amplitudes on request.
        EXPECT_EQ(run(a, true).amplitude[1], std::abs(c.amplitude));
    }
}

TEST_F(ZENTVQSoftwareGating, LinksToAGateWithoutEchoFindNothing)
{
    // Gate 1 looks at [50, 70); gate 2 (triggered by 1) at [10, 40) after
    // gate 1's echo; gate 3 (ended by 1) from 20 up to 10 after it.
    m_gating.window(1, 49, 70);
    m_gating.window(2, 9, 40).triggerGate = 1;
    m_gating.window(3, 19, 0).endByGate = 1;
    m_gating.gate(3).endOffset = 10;
    TestAScan a(512);
    a.echo(30, { 1000 }).echo(80, { 900 });

    // No echo in gate 1's window: its dependants find nothing, though the
    // echo at 30 lies where their windows would start without links.
    auto r = run(a);
    EXPECT_EQ(r.detectedPosition[1], 0);
    EXPECT_EQ(r.detectedPosition[2], 0);
    EXPECT_EQ(r.amplitude[2], 0);
    EXPECT_EQ(r.detectedPosition[3], 0);

    // With gate 1's echo at 60: gate 2 looks at [70, 100) and finds 80,
    // gate 3 at [20, 70) and finds 30.
    a.echo(60, { 700 });
    r = run(a);
    EXPECT_EQ(r.detectedPosition[1], 60);
    EXPECT_EQ(r.detectedPosition[2], 80);
    EXPECT_EQ(r.amplitude[2], 900);
    EXPECT_EQ(r.detectedPosition[3], 30);
    EXPECT_EQ(r.amplitude[3], 1000);

    // An end offset that puts the end before the start, or before the
    // A-scan's first sample, gives no echo.
    for (std::int16_t offset : { -45, -70 }) {
        m_gating.gate(3).endOffset = offset;
        r = run(a);
        EXPECT_EQ(r.detectedPosition[3], 0) << offset;
        EXPECT_EQ(r.amplitude[3], 0) << offset;
    }
}

TEST_F(ZENTVQSoftwareGating, AStartAtTheLastSampleGivesNoEcho)
{
    const TestAScan a = TestAScan(512).echo(505, { 900, 900, 900, 900, 900, 900, 900 });
    m_gating.window(4, 511, 511);
    EXPECT_EQ(run(a).detectedPosition[4], 0);
    // Triggered past the end: clamped to the last sample, still nothing.
    m_gating.window(1, 9, 100);
    m_gating.window(4, 500, 511).triggerGate = 1;
    const TestAScan b = TestAScan(a).echo(20, { 900 });
    EXPECT_EQ(run(b).detectedPosition[1], 20);
    EXPECT_EQ(run(b).detectedPosition[4], 0);
}

TEST_F(ZENTVQSoftwareGating, WindowEdgesOfTheInterfaceGateAndTheOthers)
{
    Gating::Parameters& interface = m_gating.window(0, 0, 20, 307);
    (void)interface;
    // Gate 0 never looks before sample 3 and includes its end sample.
    auto r = run(TestAScan(512).echo(1, { 1000 }).echo(20, { 900 }));
    EXPECT_EQ(r.detectedPosition[0], 20);
    EXPECT_EQ(r.position[0], 20);
    EXPECT_EQ(r.amplitude[0], 900);
    r = run(TestAScan(512).echo(0, { 1000, 1000, 1000 }));
    EXPECT_EQ(r.detectedPosition[0], 0);
    EXPECT_EQ(r.amplitude[0], 0);
    // Its amplitude is the largest sample of the run that crosses first;
    // with the edge level set, a run already up at the start is skipped.
    const TestAScan edge = TestAScan(512).echo(3, { 1000, 1000 }).echo(10, { 400, 800, 600 });
    r = run(edge);
    EXPECT_EQ(r.detectedPosition[0], 3);
    EXPECT_EQ(r.amplitude[0], 1000);
    m_gating.gate(0).edgeLevel = 1;
    r = run(edge);
    EXPECT_EQ(r.detectedPosition[0], 10);
    EXPECT_EQ(r.amplitude[0], 800);

    // Gates 1 to 7 start one sample after their start and exclude their end.
    m_gating.gate(0).active = false;
    m_gating.window(1, 50, 60);
    struct Case {
        std::uint32_t at;
        std::uint16_t found;
    };
    for (const Case& c : { Case { 50, 0 }, Case { 51, 51 }, Case { 59, 59 }, Case { 60, 0 } }) {
        EXPECT_EQ(run(TestAScan(512).echo(c.at, { 900 })).detectedPosition[1], c.found) << c.at;
    }
    // The edge level skips a run already up at the window start.
    m_gating.gate(1).edgeLevel = 1;
    EXPECT_EQ(run(TestAScan(512).echo(51, { 900, 900 }).echo(55, { 900 })).detectedPosition[1], 55);
}

TEST_F(ZENTVQSoftwareGating, DepthAndAmplitudeNeedTheirPeakClosed)
{
    m_gating.window(1, 99, 200);
    // One closed peak: DepthPeak 2 finds nothing, AmplitudePeak 1 the peak.
    const TestAScan one = TestAScan(512).echo(100, { 500, 700, 500 });
    m_gating.peaks(1, 2, gateDistanceLeadingEdge, 1);
    auto r = run(one);
    EXPECT_EQ(r.detectedPosition[1], 0);
    EXPECT_EQ(r.amplitude[1], 700);

    // A peak still rising at the window's last sample is not closed: the
    // largest peak then gives no amplitude and no depth.
    m_gating.window(1, 99, 105);
    m_gating.peaks(1, 0, gateDistanceLeadingEdge, 0);
    r = run(TestAScan(512).echo(100, { 500, 600, 700, 800, 900 }));
    EXPECT_EQ(r.amplitude[1], 0);
    EXPECT_EQ(r.detectedPosition[1], 0);
}

TEST_F(ZENTVQSoftwareGating, ACrossingAtTheWindowsLastSample)
{
    // The window is [100, 200): the crossing at 199 is one peak, which ends
    // where it starts; a crossing found there again is not counted.
    m_gating.window(1, 99, 200);
    const TestAScan a = TestAScan(512).echo(199, { 800 });
    struct Case {
        std::uint32_t depthPeak;
        std::uint32_t feature;
        std::uint16_t position;
    };
    for (const Case& c : { Case { 1, gateDistanceTrailingEnd, 198 }, Case { 15, gateDistanceTrailingEnd, 199 },
             Case { 0, gateDistanceTrailingEnd, 199 }, Case { 1, gateDistanceLeadingEdge, 199 },
             Case { 2, gateDistanceLeadingEdge, 0 } }) {
        m_gating.peaks(1, c.depthPeak, c.feature, 0);
        EXPECT_EQ(run(a).detectedPosition[1], c.position) << c.depthPeak << " " << c.feature;
    }
}

TEST_F(ZENTVQSoftwareGating, PeakRecordsAndTheirEnds)
{
    m_gating.window(1, 99, 300);
    struct Case {
        const char* what;
        std::uint32_t depthPeak;
        std::uint32_t feature;
        std::uint32_t amplitudePeak;
        std::uint16_t position;
        std::int16_t amplitude;
    };
    // Peak 1 over 100-104 (maximum 900 at 101), peak 2 at 150 (700), peak 3
    // over 200-202 (maximum 900 at 200, equal to peak 1).
    const TestAScan a
        = TestAScan(512).echo(100, { 500, 900, 700, 600, 500 }).echo(150, { 700 }).echo(200, { 900, 800, 700 });
    const Case cases[] = {
        { "trailing end of a numbered peak is its last sample", 1, gateDistanceTrailingEnd, 1, 104, 900 },
        { "the largest peak's end is the sample that ended it", 0, gateDistanceTrailingEnd, 0, 105, 900 },
        { "an equal later peak does not replace the largest", 0, gateDistancePeakPosition, 0, 101, 900 },
        { "the second peak", 2, gateDistanceLeadingEdge, 2, 150, 700 },
        { "the last peak, ended by 203", 15, gateDistanceTrailingEnd, 15, 203, 900 },
        { "the last peak's maximum", 15, gateDistancePeakPosition, 3, 200, 900 },
        { "a fourth peak does not exist", 4, gateDistanceLeadingEdge, 4, 0, 0 },
    };
    for (const Case& c : cases) {
        m_gating.peaks(1, c.depthPeak, c.feature, c.amplitudePeak);
        const auto r = run(a);
        EXPECT_EQ(r.detectedPosition[1], c.position) << c.what;
        EXPECT_EQ(r.amplitude[1], c.amplitude) << c.what;
    }

    // A first peak whose maximum is its crossing sample stays the largest
    // with the crossing sample as its trailing end.
    const TestAScan falling = TestAScan(512).echo(100, { 900, 800, 700 }).echo(150, { 600 });
    m_gating.peaks(1, 0, gateDistanceTrailingEnd, 0);
    EXPECT_EQ(run(falling).detectedPosition[1], 100);
    m_gating.peaks(1, 1, gateDistanceTrailingEnd, 1);
    EXPECT_EQ(run(falling).detectedPosition[1], 102);
}

TEST_F(ZENTVQSoftwareGating, PeakCodesElevenToFourteenGiveNothing)
{
    TestAScan a(512);
    for (std::uint32_t i = 0; i < 14; ++i) {
        a.echo(100 + 10 * i, { std::int16_t(500 + 10 * i) });
    }
    m_gating.window(1, 99, 300);
    for (std::uint32_t code = 11; code <= 14; ++code) {
        m_gating.peaks(1, code, gateDistanceLeadingEdge, code);
        const auto r = run(a);
        EXPECT_EQ(r.detectedPosition[1], 0) << code;
        EXPECT_EQ(r.amplitude[1], 0) << code;
    }
    m_gating.peaks(1, 10, gateDistanceLeadingEdge, 10);
    EXPECT_EQ(run(a).detectedPosition[1], 190);
    EXPECT_EQ(run(a).amplitude[1], 590);
}

TEST_F(ZENTVQSoftwareGating, InactiveGatesKeepTheirResultsAndABadPolarityThrows)
{
    m_gating.window(0, 0, 50, 307);
    m_gating.window(1, 99, 200).polarity = 3;
    const TestAScan a = TestAScan(512).echo(10, { 900 }).echo(150, { 900 });
    ZENTSoftwareGating::GateResults results;
    results.amplitude[5] = 77;
    results.detectedPosition[5] = 88;
    EXPECT_ZENT_THROW(
        m_gating.gateAScan(a.data(), results, false, indexOrder()), ZENTExceptionSoftwareGatingBadGateParameter);
    // The gate evaluated before keeps what it found; an inactive one what it had.
    EXPECT_EQ(results.detectedPosition[0], 10);
    EXPECT_EQ(results.amplitude[0], 900);
    EXPECT_EQ(results.amplitude[5], 77);
    EXPECT_EQ(results.detectedPosition[5], 88);
    EXPECT_ZENT_THROW(m_gating.isAboveThreshold(900, 1), ZENTExceptionSoftwareGatingBadGateParameter);
    EXPECT_ZENT_THROW(m_gating.isMoreExtreme(1, 900, 0), ZENTExceptionSoftwareGatingBadGateParameter);
    std::uint16_t index = 100;
    EXPECT_ZENT_THROW(m_gating.findNextCrossing(index, 200, a.data(), 1), ZENTExceptionSoftwareGatingBadGateParameter);
}

TEST_F(ZENTVQSoftwareGating, SingleSampleTests)
{
    m_gating.window(1, 99, 200).polarity = 2;
    EXPECT_TRUE(m_gating.isAboveThreshold(-409, 1));
    EXPECT_FALSE(m_gating.isAboveThreshold(-408, 1));
    EXPECT_FALSE(m_gating.isAboveThreshold(900, 1));
    EXPECT_TRUE(m_gating.isMoreExtreme(1, -501, -500));
    EXPECT_FALSE(m_gating.isMoreExtreme(1, -500, 500));
    const TestAScan a = TestAScan(512).echo(120, { 900 }).echo(130, { -900 });
    std::uint16_t index = 100;
    EXPECT_TRUE(m_gating.findNextCrossing(index, 200, a.data(), 1));
    EXPECT_EQ(index, 130);
    index = 131;
    EXPECT_FALSE(m_gating.findNextCrossing(index, 200, a.data(), 1));
    EXPECT_EQ(index, 200);
}

TEST_F(ZENTVQSoftwareGating, AShortStoredAScanBoundsEveryWindow)
{
    // The copies know 512 samples but the A-scan has 100: nothing beyond
    // its last sample is read (the sanitizers see it otherwise).
    m_gating.window(0, 0, 300, 307);
    m_gating.window(1, 49, 300);
    const TestAScan a = TestAScan(100).echo(90, { 900 }).echo(99, { 800 });
    m_gating.peaks(1, 15, gateDistanceLeadingEdge, 15);
    ZENTSoftwareGating::GateResults results;
    m_gating.gateAScan(a.data(), results, false, indexOrder(), a.size());
    EXPECT_EQ(results.detectedPosition[0], 90);
    EXPECT_EQ(results.detectedPosition[1], 90);
    EXPECT_EQ(results.amplitude[1], 900);
}

TEST_F(ZENTVQSoftwareGating, NoSamplesPerAScanNoEvaluation)
{
    m_gating.setSamplesPerAScan(0);
    m_gating.window(0, 0, 0, 307);
    m_gating.window(1, 0, 0);
    const TestAScan a = TestAScan(16).echo(0, { 900, 900, 900, 900, 900 });
    const auto r = run(a);
    EXPECT_EQ(r.detectedPosition[0], 0);
    EXPECT_EQ(r.detectedPosition[1], 0);
}

TEST_F(ZENTVQSoftwareGating, ReloadCopiesTheGateSettings)
{
    m_states.setGate(2, GS::threshold, 0.2);
    m_states.setGate(1, GS::velocity, 5920.0);
    m_states.setGate(3, GS::width, std::uint32_t(200));
    m_states.setGate(4, GS::start, std::uint32_t(600));
    m_states.setGate(5, GS::end, std::int32_t(600));
    m_states.setGate(6, GS::end, std::int32_t(-40));
    m_states.setGate(6, GS::depthPeak, std::uint32_t(3));
    m_states.setGate(6, GS::amplitudePeak, std::uint32_t(2));
    m_states.setGate(7, GS::depthPeak, std::uint32_t(12));
    m_states.setGate(7, GS::amplitudePeak, std::uint32_t(2));
    m_states.setGate(5, GS::depthPeak, std::uint32_t(3));
    m_states.setGate(5, GS::amplitudePeak, std::uint32_t(15));
    m_states.setGate(2, GS::polarity, std::uint32_t(2));
    m_states.setGate(2, GS::depthFeature, std::uint32_t(1));
    m_states.setGate(2, GS::edgeLevel, std::uint32_t(1));
    m_states.setLinks(3, 1, 2);
    m_gating.reloadGateParameters();

    EXPECT_EQ(m_gating.samplesPerAScan(), 512);
    EXPECT_EQ(m_gating.sampleFrequency(), 100000000u);
    // Thresholds as fractions of 2047, truncated: the interface gate's 0.15
    // and 0.2.
    EXPECT_EQ(m_gating.gate(0).threshold, 307);
    EXPECT_EQ(m_gating.gate(2).threshold, 409);
    // 5920 m/s at 100 MHz: one-way metres per sample times 2^30; 1000
    // samples are then 15518 time-of-flight units.
    EXPECT_EQ(m_gating.gate(1).distanceFactor, 31782u);
    EXPECT_EQ((1000 * std::int32_t(m_gating.gate(1).distanceFactor)) >> 11, 15518);
    EXPECT_FLOAT_EQ(m_gating.gate(1).velocity, 5920.0f);
    // Windows: defaults (gate g from 8 + 128 g, 128 wide; gate 0 300 wide),
    // clamped to the last sample.
    EXPECT_EQ(m_gating.gate(0).start, 8);
    EXPECT_EQ(m_gating.gate(0).end, 308);
    EXPECT_EQ(m_gating.gate(1).start, 136);
    EXPECT_EQ(m_gating.gate(1).end, 264);
    EXPECT_EQ(m_gating.gate(3).start, 392);
    EXPECT_EQ(m_gating.gate(3).end, 511);
    EXPECT_EQ(m_gating.gate(4).start, 511);
    EXPECT_EQ(m_gating.gate(4).end, 511);
    EXPECT_EQ(m_gating.gate(5).endOffset, 511);
    EXPECT_EQ(m_gating.gate(6).endOffset, -40);
    // Peak limits: the larger choice, unless the largest or the last peak is
    // wanted.
    EXPECT_EQ(m_gating.gate(1).peakLimit, 0xFFFF);
    EXPECT_EQ(m_gating.gate(5).peakLimit, 0xFFFF);
    EXPECT_EQ(m_gating.gate(6).peakLimit, 3);
    EXPECT_EQ(m_gating.gate(7).peakLimit, 12);
    // The rest as set, and the catalogue's defaults.
    EXPECT_TRUE(m_gating.gate(0).active);
    EXPECT_TRUE(m_gating.gate(2).active);
    EXPECT_FALSE(m_gating.gate(3).active);
    EXPECT_EQ(m_gating.gate(2).polarity, 2u);
    EXPECT_EQ(m_gating.gate(1).polarity, 1u);
    EXPECT_EQ(m_gating.gate(2).depthFeature, gateDistanceTrailingEnd);
    EXPECT_EQ(m_gating.gate(2).edgeLevel, 1u);
    EXPECT_EQ(m_gating.gate(3).triggerGate, 1u);
    EXPECT_EQ(m_gating.gate(3).endByGate, 2u);
    EXPECT_EQ(m_gating.gate(4).triggerGate, 8u);
    EXPECT_EQ(m_gating.gate(6).depthPeak, 3u);
    EXPECT_EQ(m_gating.gate(6).amplitudePeak, 2u);
    // The public reader gives the stored value.
    EXPECT_DOUBLE_EQ(m_gating.readGateSetting(2, GS::threshold).getDouble(), 0.2);
}

TEST_F(ZENTVQSoftwareGating, GateOrderFollowsTheLinks)
{
    struct Link {
        std::int32_t gate;
        std::uint32_t triggeredBy;
        std::uint32_t endBy;
    };
    struct Case {
        const char* what;
        std::vector<Link> links;
        std::vector<std::uint32_t> order;
    };
    const Case cases[] = {
        { "no links", {}, { 1, 2, 3, 4, 5, 6, 7 } },
        { "gate 2 triggered by gate 1", { { 2, 1, 8 } }, { 1, 2, 3, 4, 5, 6, 7 } },
        { "gate 1 triggered by gate 2", { { 1, 2, 8 } }, { 2, 3, 4, 5, 6, 7, 1 } },
        { "gate 3 ended by gate 5", { { 3, 8, 5 } }, { 1, 2, 4, 5, 6, 7, 3 } },
        { "triggered by the interface gate", { { 1, 0, 8 }, { 2, 0, 0 } }, { 1, 2, 3, 4, 5, 6, 7 } },
        { "a chain that needs every pass",
            { { 1, 2, 8 }, { 2, 3, 8 }, { 3, 4, 8 }, { 4, 5, 8 }, { 5, 6, 8 }, { 6, 7, 8 } }, { 7, 6, 5, 4, 3, 2, 1 } },
    };
    for (const Case& c : cases) {
        for (std::int32_t g = 1; g < 8; ++g) {
            m_states.setLinks(g, 8, 8);
        }
        for (const Link& link : c.links) {
            m_states.setLinks(link.gate, link.triggeredBy, link.endBy);
        }
        EXPECT_EQ(order(), c.order) << c.what;
    }
}

TEST_F(ZENTVQSoftwareGating, OverridesAndValuesBeingMediatedTakePart)
{
    m_states.setLinks(2, 1, 8);
    // A proposal for gate 1: triggered by 2 closes a loop; by 3 does not.
    EXPECT_FALSE(m_gating.computeGateOrder(nullptr, 1, 2, -1));
    ZENTSequence<std::uint32_t> sequence;
    EXPECT_TRUE(m_gating.computeGateOrder(&sequence, 1, 3, -1));
    EXPECT_EQ(toVector(sequence), (std::vector<std::uint32_t> { 3, 4, 5, 6, 7, 1, 2 }));
    EXPECT_FALSE(m_gating.computeGateOrder(nullptr, 1, -1, 2));
    // Overrides for another gate, or none, change nothing.
    EXPECT_TRUE(m_gating.computeGateOrder(nullptr, 3, -1, -1));
    EXPECT_TRUE(m_gating.computeGateOrder(nullptr, -1, 2, 2));
    // A link to no gate at all never resolves.
    EXPECT_FALSE(m_gating.computeGateOrder(nullptr, 4, 9, -1));

    // A value being mediated counts; afterwards the stored value again.
    const std::int32_t index = ZENTVQGatesSettings::gateSettingIndex(1, GS::triggeredByIndex);
    m_states.gatesState().setTemporarySetting(ZENTVQSetting(instance, index, 1, std::uint32_t(2)));
    EXPECT_FALSE(m_gating.computeGateOrder(nullptr, -1, -1, -1));
    m_states.gatesState().clearTemporarySetting(index);
    EXPECT_TRUE(m_gating.computeGateOrder(nullptr, -1, -1, -1));
}

TEST_F(ZENTVQSoftwareGating, EvaluationFillsEveryGate)
{
    // Gate 0 from 8 to 100; gate 1 triggered by it, 20 after its echo and
    // 100 wide, at 5920 m/s; gate 2 ended by gate 1, 30 after its echo.
    m_states.setGate(0, GS::width, std::uint32_t(92));
    m_states.setLinks(1, 0, 8);
    m_states.setGate(1, GS::start, std::uint32_t(20));
    m_states.setGate(1, GS::width, std::uint32_t(100));
    m_states.setGate(1, GS::velocity, 5920.0);
    m_states.setGate(1, GS::threshold, 0.2);
    m_states.setLinks(2, 8, 1);
    m_states.setGate(2, GS::start, std::uint32_t(5));
    m_states.setGate(2, GS::end, std::int32_t(30));
    m_states.setGate(2, GS::polarity, std::uint32_t(2));
    m_gating.reloadGateParameters();
    const TestAScan a = TestAScan(512).echo(40, { 1200, 1500, 900 }).echo(100, { 700, 800 }).echo(20, { -700 });

    m_gating.gateAScanIntoScheme(a.data(), m_scheme, false);

    ZENTGate& g0 = gate(0);
    EXPECT_TRUE(g0.getIsValid());
    EXPECT_EQ(g0.getDetectedPosition(), 40);
    EXPECT_EQ(g0.getAmplitude(), 1500);
    EXPECT_TRUE(g0.getAmplitudeFound());
    EXPECT_TRUE(g0.getDepthFound());
    EXPECT_EQ(g0.getTriggerGate(), nullptr);
    EXPECT_EQ(g0.getWindowStart(), 8);
    EXPECT_EQ(g0.getWindowEnd(), 100);
    EXPECT_FLOAT_EQ(g0.getThreshold(), 0.15f);
    const double factor0 = std::trunc(2900.0 * 0.5 / 1e8 * 1073741824.0);
    EXPECT_NEAR(g0.getFeatureDistance(), factor0 * 40 / 1073741824.0, 1e-7);

    ZENTGate& g1 = gate(1);
    EXPECT_TRUE(g1.getIsValid());
    EXPECT_EQ(g1.getTriggerGate(), &g0);
    EXPECT_EQ(g1.getDetectedPosition(), 100);
    EXPECT_EQ(g1.getFeaturePosition(), 100);
    EXPECT_EQ(g1.getAmplitude(), 800);
    EXPECT_EQ(g1.getWindowStart(), 60);
    EXPECT_EQ(g1.getWindowEnd(), 160);
    EXPECT_FLOAT_EQ(g1.getVelocity(), 5920.0f);
    EXPECT_EQ(g1.getPolarity(), 1);
    EXPECT_FLOAT_EQ(g1.getThreshold(), 0.2f);
    const double base = g0.getFeatureDistance();
    EXPECT_NEAR(g1.getWindowStartDistance(), 20 * 31782 / 1073741824.0 + base, 1e-6);
    EXPECT_NEAR(g1.getWindowWidthDistance(), 100 * 31782 / 1073741824.0, 1e-6);
    EXPECT_NEAR(g1.getFeatureDistance(), 60 * 31782 / 1073741824.0 + base, 1e-6);

    // Gate 2 ends 30 after gate 1's echo: [6, 130), negative polarity.
    ZENTGate& g2 = gate(2);
    EXPECT_EQ(g2.getEndByGate(), &g1);
    EXPECT_EQ(g2.getWindowStart(), 5);
    EXPECT_EQ(g2.getWindowEnd(), 130);
    EXPECT_EQ(g2.getDetectedPosition(), 20);
    EXPECT_EQ(g2.getAmplitude(), -700);
    EXPECT_EQ(g2.getPolarity(), 2);

    // An inactive gate holds no results.
    ZENTGate& g3 = gate(3);
    EXPECT_FALSE(g3.getIsValid());
    EXPECT_EQ(g3.getDetectedPosition(), 0);
    EXPECT_FALSE(g3.getDepthFound());

    // Absolute amplitudes on request.
    m_gating.gateAScanIntoScheme(a.data(), m_scheme, true);
    EXPECT_EQ(gate(2).getAmplitude(), 700);
}

TEST_F(ZENTVQSoftwareGating, HardwareResultsGetLinksAndDistances)
{
    // Gate 2 triggered by gate 1; gate 3 far down at 15000 m/s and 40 MHz,
    // deeper than 2 m.
    m_states.setLinks(2, 1, 8);
    m_states.setLinks(4, 8, 2);
    m_states.setGate(3, GS::velocity, 15000.0);
    m_states.setSampleFrequency(40.0);
    m_gating.reloadGateParameters();
    gate(1).setDetectedPosition(200);
    gate(2).setDetectedPosition(600);
    gate(3).setDetectedPosition(30000);

    m_gating.configureGates(nullptr, m_scheme);

    const double factor2 = std::trunc(2900.0 * 0.5 / 4e7 * 1073741824.0);
    EXPECT_EQ(gate(2).getTriggerGate(), &gate(1));
    // Gate 1 is completed first: its own distance (200 samples) is the base.
    EXPECT_NEAR(gate(1).getFeatureDistance(), 200 * factor2 / 1073741824.0, 1e-6);
    EXPECT_NEAR(gate(2).getFeatureDistance(), 400 * factor2 / 1073741824.0 + gate(1).getFeatureDistance(), 1e-6);
    EXPECT_FLOAT_EQ(gate(3).getVelocity(), 15000.0f);
    // 30000 samples at 15000 m/s and 40 MHz: 5.625 m, whose product with
    // the factor needs more than 32 bits.
    EXPECT_NEAR(gate(3).getFeatureDistance(), 5.625, 1e-4);
    EXPECT_EQ(gate(3).getTriggerGate(), nullptr);
    EXPECT_EQ(gate(4).getEndByGate(), &gate(2));
    EXPECT_EQ(gate(1).getEndByGate(), nullptr);
}

TEST_F(ZENTVQSoftwareGating, ALoopOfLinksLeavesTheSchemeAsItWas)
{
    useSysLogSection("LogToFile = \"info\"\nLogToDebugger = \"none\"");
    m_states.setLinks(1, 2, 8);
    m_states.setLinks(2, 1, 8);
    m_gating.reloadGateParameters();
    ZENTGate& g1 = gate(1);
    g1.setDetectedPosition(77);
    g1.setIsValid(false);

    const TestAScan a = TestAScan(512).echo(150, { 900 });
    m_gating.gateAScanIntoScheme(a.data(), m_scheme, false);
    EXPECT_EQ(g1.getDetectedPosition(), 77);
    EXPECT_FALSE(g1.getIsValid());
    EXPECT_EQ(g1.getTriggerGate(), nullptr);
    EXPECT_FALSE(m_gating.computeGateOrder(nullptr, -1, -1, -1));

    deleteLog();
    const std::string log = readLog();
    EXPECT_NE(log.find("info Circular gate dependency detected\r\n"), std::string::npos) << log;
}

TEST_F(ZENTVQSoftwareGating, GatesASimulatedBoardAScanAsTheBoardDoes)
{
    // The interface gate over [8, 120], gate 1 from 20 to 120 after its
    // echo, gate 2 over (250, 350) on inverted samples: each the largest peak's
    // position.
    m_states.setGate(0, GS::width, std::uint32_t(112));
    m_states.setLinks(1, 0, 8);
    m_states.setGate(1, GS::start, std::uint32_t(20));
    m_states.setGate(1, GS::width, std::uint32_t(100));
    m_states.setGate(2, GS::start, std::uint32_t(250));
    m_states.setGate(2, GS::width, std::uint32_t(100));
    m_states.setGate(2, GS::polarity, std::uint32_t(2));
    for (std::int32_t g : { 1, 2 }) {
        m_states.setGate(g, GS::threshold, 0.2);
        m_states.setGate(g, GS::depthFeature, std::uint32_t(gateDistancePeakPosition));
    }
    m_gating.reloadGateParameters();

    // The same gates programmed into a simulated board (its peak code 15 is
    // the largest peak), which sees one echo in each window.
    simboard::SimBoard board(0, simboard::SimBoardConfig {}, 77);
    simboard::SimDriverCard card(board);
    simboard::SimDriverState state;
    state.samples = 512;
    state.aScansPerBScan = 1;
    for (std::uint32_t g = 0; g < 3; ++g) {
        const Gating::Parameters& p = m_gating.gate(g);
        simboard::SimGateRecord& words = state.gates[g];
        words[simboard::gateword::active] = 1;
        words[simboard::gateword::start] = p.start;
        words[simboard::gateword::end] = p.end;
        words[simboard::gateword::threshold] = std::uint32_t(p.threshold);
        words[simboard::gateword::trigger] = p.triggerGate == 8 ? simboard::kNoTriggerGate : p.triggerGate;
        words[simboard::gateword::polarity] = p.polarity;
        words[simboard::gateword::edgeLevel] = p.edgeLevel;
        words[simboard::gateword::depthFeature] = p.depthFeature;
        words[simboard::gateword::amplitudePeak] = 15;
        words[simboard::gateword::depthPeak] = 15;
    }
    ASSERT_TRUE(card.reset(state));
    simboard::SimBoardAcquisition& acquisition = card.getAcquisition();
    acquisition.setTestClock(true);
    acquisition.setEchoModel([](std::uint32_t, std::int64_t) {
        return std::vector<simboard::SimEcho> { { 50, 1200 }, { 150, 900 }, { 300, -800 } };
    });
    const simboard::SimBScan made = acquisition.makeBScan(card.getState(), 0);
    ASSERT_EQ(made.samples.size(), 1u);
    ASSERT_EQ(made.gateWords.size(), 1u);
    const std::vector<std::int16_t>& samples = made.samples[0];
    const std::vector<std::uint32_t>& words = made.gateWords[0];
    ASSERT_EQ(words.size(), 3u);

    ZENTSequence<std::uint32_t> sequence;
    ASSERT_TRUE(m_gating.computeGateOrder(&sequence, -1, -1, -1));
    ZENTSoftwareGating::GateResults results;
    m_gating.gateAScan(samples.data(), results, false, sequence, std::uint32_t(samples.size()));
    for (std::uint32_t g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        const std::uint32_t word = words[g];
        const std::int32_t time = std::int32_t(word & 0x7FFF);
        const std::int16_t amplitude = std::int16_t(std::int16_t((word >> 16) << 4) >> 4);
        EXPECT_NE(time, 0);
        EXPECT_EQ(results.detectedPosition[g], time);
        EXPECT_EQ(results.amplitude[g], amplitude);
    }
}

} // namespace
