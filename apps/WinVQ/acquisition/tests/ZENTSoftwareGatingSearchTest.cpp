// The evaluation of one gate's window against a sample-by-sample walk over
// the same A-scan: every peak followed in order through the class's own
// single-sample tests, as the peak records are defined. Random A-scans of
// lengths that are not multiples of a vector's width, echoes of every
// height up to the 16-bit limits (-32768 included), flat tops, and echoes
// on the window's last samples, where a peak may stay unclosed.
#include "ZENTSoftwareGating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Gives access to the gate copies and adds a slow reference for gateOne. Because walk uses the
// class's own isAboveThreshold and isMoreExtreme, a mistake in those two would affect both sides
// alike and has to be caught by tests with fixed expectations.
class WalkedGating : public ZENTSoftwareGating {
public:
    using Parameters = GateParameters;

    void gateStoredBScans() override { }
    // Returns the live copy, so changes apply to the next walk without a reload.
    Parameters& gate(std::uint32_t g) { return m_gates[g]; }
    void setSamplesPerAScan(std::uint16_t n) { m_samplesPerAScan = n; }

    // Gate g over samples, one peak after the other.
    void walk(std::uint32_t g, const std::vector<std::int16_t>& samples, std::int16_t& amplitude,
        std::uint16_t& detected) const
    {
        const Parameters& p = m_gates[g];
        amplitude = 0;
        detected = 0;
        const auto n = std::int32_t(samples.size());
        // The window excludes its start and its end, and both are clamped to the last sample. With
        // 64 samples and an end of 70, e is 63, so sample 63 itself is never examined; a start of
        // 62 then leaves nothing.
        std::int32_t s = std::min<std::int32_t>(p.start + 1, n - 1);
        const std::int32_t e = std::min<std::int32_t>(p.end, n - 1);
        if (s >= e) {
            return;
        }
        const auto above = [&](std::int32_t i) { return isAboveThreshold(samples[i], g); };
        // A run already up at the window's start is not an edge, so it is skipped. If it never
        // drops, s reaches e and no crossing is found.
        if (p.edgeLevel == 1) {
            while (s < e && above(s)) {
                ++s;
            }
        }
        std::int32_t c = s;
        while (c < e && !above(c)) {
            ++c;
        }
        if (c >= e) {
            return;
        }
        struct Peak {
            std::uint16_t leadingEdge = 0;
            std::uint16_t trailingEnd = 0;
            std::uint16_t peakPosition = 0;
            std::int16_t amplitude = 0;
        };
        // Slot 0 holds the largest peak, 1 to 10 the numbered peaks and 15 the last closed one.
        // Slots 11 to 14 stay zero.
        std::array<Peak, 16> records {};
        // The largest peak starts as the bare crossing sample, ending where it begins. It is
        // replaced only by a more extreme peak, so for 900, 500, 0 from sample 10 the end stays
        // 10, although the run closes at 12.
        Peak largest { std::uint16_t(c), std::uint16_t(c), std::uint16_t(c), samples[c] };
        Peak current = largest;
        std::uint32_t count = 0;
        records[1].leadingEdge = std::uint16_t(c);
        // The first peak is walked from its crossing itself, later ones from the sample after it.
        // That is why a first crossing on sample e - 1 still closes, while a later one there
        // leaves the loop unclosed.
        std::int32_t k = c;
        while (k < e) {
            // This test comes before the closing test: a run still rising at e - 1 moves k to e
            // and ends the loop without being counted.
            if (isMoreExtreme(g, samples[k], current.amplitude)) {
                current.peakPosition = std::uint16_t(k);
                current.amplitude = samples[k];
                ++k;
                continue;
            }
            // A run that is up but no longer rising is closed by force at the window's last
            // sample.
            if (above(k) && k != e - 1) {
                ++k;
                continue;
            }
            if (count < 10) {
                // A numbered peak ends at the sample before the closing one, whereas slot 15 below
                // takes the closing sample itself. For a lone first crossing at 13 in a window
                // ending at 14, the ends are 12 and 13.
                records[count + 1].trailingEnd = std::uint16_t(k - 1);
                records[count + 1].peakPosition = current.peakPosition;
                records[count + 1].amplitude = current.amplitude;
            }
            records[15] = { current.leadingEdge, std::uint16_t(k), current.peakPosition, current.amplitude };
            if (isMoreExtreme(g, current.amplitude, largest.amplitude)) {
                largest = records[15];
            }
            ++count;
            // The count is at least 1 here, so a limit of 0 never matches and means no limit.
            if (count == p.peakLimit) {
                break;
            }
            // The search resumes at the closing sample. After a forced close at e - 1 it finds
            // that sample again, but k then becomes e and the repeat is not counted.
            c = k;
            while (c < e && !above(c)) {
                ++c;
            }
            if (c >= e) {
                break;
            }
            if (count < 10) {
                records[count + 1].leadingEdge = std::uint16_t(c);
            }
            current = { std::uint16_t(c), 0, std::uint16_t(c), samples[c] };
            k = c + 1;
        }
        records[0] = largest;
        // The largest and the last peak need one closed peak; a numbered choice needs that many.
        // Without this, the largest peak's initial values would be reported for a run that never
        // closed.
        const auto needed = [](std::uint32_t code) { return code == 0 || code >= 15 ? 1u : code; };
        // Refuses codes 11 to 14 and those above 15, which also keeps the index within the 16
        // records.
        const auto selects = [](std::uint32_t code) { return code <= 10 || code == 15; };
        if (selects(p.depthPeak) && count >= needed(p.depthPeak)) {
            const Peak& r = records[p.depthPeak];
            detected = p.depthFeature == gateDistanceLeadingEdge ? r.leadingEdge
                : p.depthFeature == gateDistanceTrailingEnd      ? r.trailingEnd
                                                                 : r.peakPosition;
        }
        // Chosen independently of the depth, so one result can be found while the other stays 0.
        if (selects(p.amplitudePeak) && count >= needed(p.amplitudePeak)) {
            amplitude = records[p.amplitudePeak].amplitude;
        }
    }
};

// Noise, a few echoes (some with flat tops, some of the extreme values) and,
// often, an echo on the last samples of the window.
std::vector<std::int16_t> randomAScan(std::mt19937& random, std::uint32_t n, std::int32_t windowEnd)
{
    // There must be at least one sample, because n - 1 is unsigned and would wrap for 0.
    std::vector<std::int16_t> samples(n);
    std::uniform_int_distribution<int> noise(-20, 20);
    for (std::int16_t& s : samples) {
        s = std::int16_t(noise(random));
    }
    // 409 and 410 lie at and just above one of the tested thresholds; -32768 has no positive
    // counterpart in 16 bits.
    const std::int16_t heights[] = { 30, 409, 410, 1500, 2047, 32767, -32768, -32767, -409, -1500 };
    std::uniform_int_distribution<std::size_t> height(0, std::size(heights) - 1);
    std::uniform_int_distribution<std::uint32_t> at(0, n - 1);
    std::uniform_int_distribution<int> width(1, 6);
    const auto echo = [&](std::uint32_t first) {
        const std::int16_t top = heights[height(random)];
        const int w = width(random);
        for (int i = 0; i < w && first + std::uint32_t(i) < n; ++i) {
            // Rising to the top, sometimes held for two samples.
            const int rise = std::min(i, w - 1 - i) + 1;
            // The products are formed in 32 bits, since a height times the rise can exceed 16. A
            // height of 1500 over five samples gives 375, 750, 1125, 750, 375; about one sample in
            // three is lifted to the full 1500, which makes flat tops and jagged runs.
            samples[first + std::uint32_t(i)] = std::int16_t(std::int32_t(top) * rise / ((w + 1) / 2 + 1)
                + (random() % 3 == 0 ? top - std::int32_t(top) * rise / ((w + 1) / 2 + 1) : 0));
        }
    };
    const std::uint32_t echoes = random() % 12;
    for (std::uint32_t k = 0; k < echoes; ++k) {
        echo(at(random));
    }
    // The echo starts on one of the window's last three samples; an end of at least 3 keeps that
    // start from going negative.
    if (random() % 2 == 0 && windowEnd >= 3) {
        echo(std::uint32_t(windowEnd - 1 - std::int32_t(random() % 3)));
    }
    return samples;
}

TEST(ZENTSoftwareGatingSearch, EveryWindowGivesWhatFollowingEveryPeakGives)
{
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 random(20261214);
    const std::uint32_t lengths[] = { 5, 17, 37, 63, 64, 65, 100, 512, 1000, 4099 };
    // The low thresholds lie within the noise of -20 to 20 and give many short peaks; 32767 is
    // reached only by echoes of extreme height.
    const std::int16_t thresholds[] = { -5, 0, 1, 7, 409, 1500, 32767 };
    const std::uint32_t codes[] = { 0, 0, 0, 1, 2, 3, 10, 12, 15 };
    const std::uint16_t limits[] = { 0xFFFF, 0xFFFF, 0, 1, 2, 5 };
    WalkedGating gating;
    std::uint32_t compared = 0;
    std::uint32_t found = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const std::uint32_t n = lengths[random() % std::size(lengths)];
        gating.setSamplesPerAScan(std::uint16_t(n));
        WalkedGating::Parameters& p = gating.gate(1);
        // The same gate serves every trial, so it is reset to keep earlier values out.
        p = WalkedGating::Parameters {};
        p.active = true;
        p.triggerGate = ZENTSoftwareGating::noGate;
        p.endByGate = ZENTSoftwareGating::noGate;
        p.start = std::uint16_t(random() % n);
        // The end runs from the start itself up to n + 9, which covers empty windows and windows
        // reaching past the A-scan. The divisor is at least 11, so it is never zero.
        p.end = std::uint16_t(p.start + random() % (n + 10 - p.start));
        p.threshold = thresholds[random() % std::size(thresholds)];
        p.polarity = random() % 3;
        p.edgeLevel = random() % 4 == 0 ? 1 : 0;
        p.depthPeak = ZENTGateDistanceMetric(codes[random() % std::size(codes)]);
        // Half of the trials use the same peak for depth and amplitude, the rest draw them
        // separately.
        p.amplitudePeak = ZENTGateAmplitudeMetric(
            random() % 2 == 0 ? std::uint32_t(p.depthPeak) : codes[random() % std::size(codes)]);
        p.depthFeature = ZENTGateDistanceMetric2(random() % 3);
        // The limit is drawn apart from the choices, so it may stop the search before the wanted
        // peak: limit 1 with peak 3 must give nothing on both sides.
        p.peakLimit = limits[random() % std::size(limits)];
        const std::vector<std::int16_t> samples
            = randomAScan(random, n, std::min<std::int32_t>(p.end, std::int32_t(n) - 1));

        std::int16_t amplitude = 0;
        std::uint16_t detected = 0;
        gating.walk(1, samples, amplitude, detected);
        ZENTSoftwareGating::GateResults results;
        gating.gateOne(1, samples.data(), results, n);
        ASSERT_EQ(results.detectedPosition[1], detected)
            << "trial " << trial << " n " << n << " window " << p.start << ".." << p.end << " threshold " << p.threshold
            << " polarity " << p.polarity << " depth " << p.depthPeak << "/" << p.depthFeature;
        ASSERT_EQ(results.amplitude[1], amplitude) << "trial " << trial;
        ++compared;
        found += detected != 0 ? 1 : 0;
    }
    // The cases found echoes often enough to mean something.
    EXPECT_GT(found, compared / 4);
}

// The cases where the largest peak's points are not the plain run around
// the largest sample, each for every polarity's sign of echo.
TEST(ZENTSoftwareGatingSearch, TheLargestPeakAtTheWindowsEdges)
{
    struct Case {
        const char* what;
        std::vector<std::int16_t> echo; // from sample 10 on
        std::uint16_t end; // the window is 9 + 1 .. end - 1
        std::uint32_t feature;
        std::uint16_t detected;
        std::int16_t amplitude;
    };
    // All values are either 0 or above the threshold of 409. In 500, 0, 900, 600 with end 14, the
    // first peak closes at 11, the next crosses at 12, and 600 at 13 is no rise, so the run closes
    // on the last sample. With 600, 900 instead, 13 still rises, the run stays open and the peak
    // at 10 wins.
    const Case cases[] = {
        { "a first peak largest at its crossing keeps the crossing as its end", { 900, 500, 0 }, 40,
            gateDistanceTrailingEnd, 10, 900 },
        { "a later largest peak ends at the sample after it", { 500, 0, 900, 600, 0 }, 40, gateDistanceTrailingEnd, 14,
            900 },
        { "a run rising to the window's last sample stays unclosed", { 500, 0, 600, 900 }, 14, gateDistancePeakPosition,
            10, 500 },
        { "an unclosed run and no other peak give nothing", { 600, 900 }, 12, gateDistancePeakPosition, 0, 0 },
        { "a run falling at the window's last sample closes there", { 500, 0, 900, 600 }, 14, gateDistanceTrailingEnd,
            13, 900 },
        { "a single first crossing on the last sample closes", { 0, 0, 0, 700 }, 14, gateDistancePeakPosition, 13,
            700 },
        { "a single later crossing on the last sample does not", { 500, 0, 0, 700 }, 14, gateDistancePeakPosition, 10,
            500 },
        { "of two equal peaks the first", { 0, 800, 0, 800, 0 }, 40, gateDistanceLeadingEdge, 11, 800 },
    };
    WalkedGating gating;
    gating.setSamplesPerAScan(64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::uint32_t polarity : { 0u, 1u, 2u }) {
            SCOPED_TRACE(polarity);
            // Polarity 2 looks for negative echoes, so the shape is mirrored; the expected
            // positions stay the same and only the amplitude changes sign.
            const std::int16_t sign = polarity == 2 ? -1 : 1;
            std::vector<std::int16_t> samples(64, 0);
            for (std::size_t i = 0; i < c.echo.size(); ++i) {
                samples[10 + i] = std::int16_t(sign * c.echo[i]);
            }
            WalkedGating::Parameters& p = gating.gate(2);
            p = WalkedGating::Parameters {};
            p.active = true;
            p.triggerGate = ZENTSoftwareGating::noGate;
            p.endByGate = ZENTSoftwareGating::noGate;
            // The sample at the start is excluded, so the first one examined is 10, where the echo
            // begins.
            p.start = 9;
            p.end = c.end;
            p.threshold = 409;
            p.polarity = polarity;
            // High enough never to stop the search, so the largest peak is chosen from the whole
            // window.
            p.peakLimit = 0xFFFF;
            p.depthFeature = ZENTGateDistanceMetric2(c.feature);
            ZENTSoftwareGating::GateResults results;
            gating.gateOne(2, samples.data(), results, 64);
            EXPECT_EQ(results.detectedPosition[2], c.detected);
            EXPECT_EQ(results.amplitude[2], std::int16_t(sign * c.amplitude));
        }
    }
}

} // namespace
