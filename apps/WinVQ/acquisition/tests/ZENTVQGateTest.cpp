// Gates: their members, the low-byte writers, the detected distance with
// and without a trigger echo, the window in samples and the parameter
// comparison.
#include "ZENTVQGate.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// A gate of another implementation: everything answered by an inner
// ZENTVQGate, so that it can hold any parameters.
class ForeignGate : public ZENTGate {
public:
    // Holds all the state, so the overrides below only forward. A pure virtual member added to
    // ZENTGate needs a forwarder here as well, or this class becomes abstract and the last test
    // stops compiling.
    ZENTVQGate inner;

    void setWindowStartDistance(float d) override { inner.setWindowStartDistance(d); }
    void setWindowWidthDistance(float d) override { inner.setWindowWidthDistance(d); }
    void setThreshold(float t) override { inner.setThreshold(t); }
    void setVelocity(float v) override { inner.setVelocity(v); }
    void setPolarity(int p) override { inner.setPolarity(p); }
    void setEdgeLevel(int e) override { inner.setEdgeLevel(e); }
    void setDepthPeak(int p) override { inner.setDepthPeak(p); }
    void setDepthFeature(int f) override { inner.setDepthFeature(f); }
    void setAmplitudePeak(int p) override { inner.setAmplitudePeak(p); }
    void setIsValid(bool v) override { inner.setIsValid(v); }
    void setTriggerGate(ZENTGate* g) override { inner.setTriggerGate(g); }
    void setFeaturePosition8(std::uint8_t p) override { inner.setFeaturePosition8(p); }
    void setFeaturePosition(std::uint16_t p) override { inner.setFeaturePosition(p); }
    void setDetectedPosition(int p) override { inner.setDetectedPosition(p); }
    void setWindowStart(int p) override { inner.setWindowStart(p); }
    void setWindowEnd(int p) override { inner.setWindowEnd(p); }
    void setAmplitude8(std::int8_t a) override { inner.setAmplitude8(a); }
    void setAmplitude(std::int16_t a) override { inner.setAmplitude(a); }
    void setFeatureDistance(float d) override { inner.setFeatureDistance(d); }
    void setFoundFlags(bool a, bool d) override { inner.setFoundFlags(a, d); }
    void setSampleFrequency(std::uint32_t f) override { inner.setSampleFrequency(f); }
    void setEndByGate(ZENTGate* g) override { inner.setEndByGate(g); }
    void setAuxiliaryDistance(float d) override { inner.setAuxiliaryDistance(d); }
    float getWindowStartDistance() const override { return inner.getWindowStartDistance(); }
    float getWindowWidthDistance() const override { return inner.getWindowWidthDistance(); }
    float getThreshold() const override { return inner.getThreshold(); }
    float getVelocity() const override { return inner.getVelocity(); }
    int getPolarity() const override { return inner.getPolarity(); }
    int getEdgeLevel() const override { return inner.getEdgeLevel(); }
    int getDepthPeak() const override { return inner.getDepthPeak(); }
    int getDepthFeature() const override { return inner.getDepthFeature(); }
    int getAmplitudePeak() const override { return inner.getAmplitudePeak(); }
    ZENTGate* getTriggerGate() const override { return inner.getTriggerGate(); }
    std::uint8_t getFeaturePosition8() const override { return inner.getFeaturePosition8(); }
    std::uint16_t getFeaturePosition() const override { return inner.getFeaturePosition(); }
    int getDetectedPosition() const override { return inner.getDetectedPosition(); }
    int getWindowStart() const override { return inner.getWindowStart(); }
    int getWindowEnd() const override { return inner.getWindowEnd(); }
    std::int8_t getAmplitude8() const override { return inner.getAmplitude8(); }
    std::int16_t getAmplitude() const override { return inner.getAmplitude(); }
    float getFeatureDistance() const override { return inner.getFeatureDistance(); }
    // Worked out by the inner gate from its own position, velocity and trigger link, all of which
    // were forwarded to it, so the result equals that of a plain ZENTVQGate.
    float getDetectedDistance() const override { return inner.getDetectedDistance(); }
    bool getIsValid() const override { return inner.getIsValid(); }
    bool getAmplitudeFound() const override { return inner.getAmplitudeFound(); }
    bool getDepthFound() const override { return inner.getDepthFound(); }
    int getWindowStartSamples() const override { return inner.getWindowStartSamples(); }
    int getWindowWidthSamples() const override { return inner.getWindowWidthSamples(); }
    ZENTGate* getEndByGate() const override { return inner.getEndByGate(); }
    float getAuxiliaryDistance() const override { return inner.getAuxiliaryDistance(); }
    // The inner gate does the comparing, so what matters is the kind of the argument: a ZENTVQGate
    // is compared in earnest, although this class is not one itself.
    bool differs(const ZENTGate& other) const override { return inner.differs(other); }
};

// Sampling at 100 MHz, sound at 5000 m/s: one sample is 25 micrometres of
// one-way path.
void measure(ZENTGate& gate, int detectedPosition)
{
    // A sample lasts 10 ns, in which sound covers 50 micrometres; half of that counts, because the
    // echo travels there and back. Both values are needed, since a gate without them reports
    // distance 0.
    gate.setSampleFrequency(100000000);
    gate.setVelocity(5000.0f);
    gate.setDetectedPosition(detectedPosition);
}

TEST(ZENTVQGate, StartsEmpty)
{
    // Being const, the gate can only show what its construction left, and the getters must all be
    // const.
    const ZENTVQGate gate;
    EXPECT_EQ(gate.getWindowStartDistance(), 0.0f);
    EXPECT_EQ(gate.getWindowWidthDistance(), 0.0f);
    EXPECT_EQ(gate.getThreshold(), 0.0f);
    EXPECT_EQ(gate.getVelocity(), 0.0f);
    EXPECT_EQ(gate.getFeatureDistance(), 0.0f);
    EXPECT_EQ(gate.getAuxiliaryDistance(), 0.0f);
    EXPECT_EQ(gate.getDetectedPosition(), 0);
    EXPECT_EQ(gate.getWindowStart(), 0);
    EXPECT_EQ(gate.getWindowEnd(), 0);
    EXPECT_EQ(gate.getFeaturePosition(), 0u);
    EXPECT_EQ(gate.getAmplitude(), 0);
    EXPECT_EQ(gate.getPolarity(), 0);
    EXPECT_EQ(gate.getEdgeLevel(), 0);
    EXPECT_EQ(gate.getDepthPeak(), 0);
    EXPECT_EQ(gate.getDepthFeature(), 0);
    EXPECT_EQ(gate.getAmplitudePeak(), 0);
    EXPECT_FALSE(gate.getIsValid());
    EXPECT_FALSE(gate.getAmplitudeFound());
    EXPECT_FALSE(gate.getDepthFound());
    EXPECT_EQ(gate.getTriggerGate(), nullptr);
    EXPECT_EQ(gate.getEndByGate(), nullptr);
    // No sample frequency and no velocity: no distance and no window.
    EXPECT_EQ(gate.getDetectedDistance(), 0.0f);
    // Zero velocity would be the divisor of the conversion, so it has to be caught and answered
    // with 0.
    EXPECT_EQ(gate.getWindowStartSamples(), 0);
    EXPECT_EQ(gate.getWindowWidthSamples(), 0);
}

TEST(ZENTVQGate, KeepsWhatItIsGiven)
{
    // The linked gates are declared before the gate that points to them and so are destroyed after
    // it; the links are compared below by address.
    ZENTVQGate trigger;
    ZENTVQGate endBy;
    ZENTVQGate gate;
    // Everything goes through the interface, so the virtual overrides are what is tested.
    ZENTGate& g = gate;
    g.setWindowStartDistance(0.004f);
    g.setWindowWidthDistance(0.0032f);
    g.setThreshold(0.25f);
    g.setVelocity(5920.0f);
    g.setPolarity(2);
    g.setEdgeLevel(1);
    g.setDepthPeak(15);
    g.setDepthFeature(2);
    g.setAmplitudePeak(3);
    g.setIsValid(true);
    g.setTriggerGate(&trigger);
    // Above 32767, so the position would come back negative if it were held in a signed 16-bit
    // value.
    g.setFeaturePosition(40000);
    g.setDetectedPosition(-12);
    g.setWindowStart(136);
    g.setWindowEnd(264);
    g.setAmplitude(-2048);
    g.setFeatureDistance(0.0125f);
    // The first flag is for the amplitude and the second for the depth. They are set unequal here
    // and swapped further down, which shows that they are not mixed up and that a second call
    // replaces both.
    g.setFoundFlags(true, false);
    // Not read back in this test; the frequency shows only through the distances and sample counts
    // of the later tests.
    g.setSampleFrequency(80000000);
    g.setEndByGate(&endBy);
    g.setAuxiliaryDistance(-0.001f);

    // Exact comparison of floats is right here: each value is stored and returned without
    // arithmetic.
    EXPECT_EQ(g.getWindowStartDistance(), 0.004f);
    EXPECT_EQ(g.getWindowWidthDistance(), 0.0032f);
    EXPECT_EQ(g.getThreshold(), 0.25f);
    EXPECT_EQ(g.getVelocity(), 5920.0f);
    EXPECT_EQ(g.getPolarity(), 2);
    EXPECT_EQ(g.getEdgeLevel(), 1);
    EXPECT_EQ(g.getDepthPeak(), 15);
    EXPECT_EQ(g.getDepthFeature(), 2);
    EXPECT_EQ(g.getAmplitudePeak(), 3);
    EXPECT_TRUE(g.getIsValid());
    EXPECT_EQ(g.getTriggerGate(), &trigger);
    EXPECT_EQ(g.getFeaturePosition(), 40000u);
    EXPECT_EQ(g.getDetectedPosition(), -12);
    EXPECT_EQ(g.getWindowStart(), 136);
    EXPECT_EQ(g.getWindowEnd(), 264);
    EXPECT_EQ(g.getAmplitude(), -2048);
    EXPECT_EQ(g.getFeatureDistance(), 0.0125f);
    EXPECT_TRUE(g.getAmplitudeFound());
    EXPECT_FALSE(g.getDepthFound());
    EXPECT_EQ(g.getEndByGate(), &endBy);
    EXPECT_EQ(g.getAuxiliaryDistance(), -0.001f);
    g.setFoundFlags(false, true);
    EXPECT_FALSE(g.getAmplitudeFound());
    EXPECT_TRUE(g.getDepthFound());
}

TEST(ZENTVQGate, ByteWritersReplaceOnlyTheLowByte)
{
    ZENTVQGate gate;
    // The high byte 0x12 has to survive the byte write, which turns 0x1234 into 0x12AB.
    gate.setFeaturePosition(0x1234);
    gate.setFeaturePosition8(0xAB);
    EXPECT_EQ(gate.getFeaturePosition(), 0x12ABu);
    EXPECT_EQ(gate.getFeaturePosition8(), 0xABu);

    gate.setAmplitude(-300); // 0xFED4
    EXPECT_EQ(gate.getAmplitude8(), std::int8_t(-44)); // 0xD4
    // Only 0xD4 is replaced by 0x7F. The high byte 0xFE keeps the sign, so writing a positive byte
    // still leaves a negative amplitude, -385.
    gate.setAmplitude8(0x7F);
    EXPECT_EQ(gate.getAmplitude(), std::int16_t(-385)); // 0xFE7F
    // The byte -1 is 0xFF and must go in without sign extension: 0x0100 becomes 0x01FF, where an
    // extended value would have given 0xFFFF.
    gate.setAmplitude(0x0100);
    gate.setAmplitude8(-1);
    EXPECT_EQ(gate.getAmplitude(), 0x01FF);
}

TEST(ZENTVQGate, DetectedDistance)
{
    struct Case {
        const char* name;
        int position;
        bool triggered;
        int triggerPosition;
        bool triggerFoundDepth;
        double distance; // metres
    };
    // At 25 micrometres a sample, position 1000 lies at 0.025 m, and -200 at -0.005 m, as
    // positions before the start stay signed. With a trigger echo at 400 only the 600 samples
    // after it count, 0.015 m.
    const std::vector<Case> cases {
        { "from the A-scan start", 1000, false, 0, false, 0.025 },
        { "before the A-scan start", -200, false, 0, false, -0.005 },
        { "from the trigger echo", 1000, true, 400, true, 0.015 },
        // The trigger gate found no depth: measured from the A-scan start.
        { "trigger without a depth", 1000, true, 400, false, 0.025 },
        // A trigger echo after the gate's own wraps as an unsigned count.
        { "trigger echo after the gate's", 100, true, 200, true, 4294967196.0 * 0.5 / 1e8 * 5000.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the gate that links to it, so that the pointer stays valid for the
        // gate's whole life.
        ZENTVQGate trigger;
        trigger.setDetectedPosition(c.triggerPosition);
        // The amplitude counts as found in every case, so the depth flag alone decides whether the
        // trigger echo is used.
        trigger.setFoundFlags(true, c.triggerFoundDepth);
        ZENTVQGate gate;
        // Only the measured gate gets a frequency and a velocity. The trigger gate contributes
        // nothing but its position and its depth flag.
        measure(gate, c.position);
        // Untriggered cases keep the null link the gate starts with, which means measuring from
        // the A-scan start.
        if (c.triggered) {
            gate.setTriggerGate(&trigger);
        }
        // The expected values are computed in double and rounded to float, so a few units in the
        // last place are allowed.
        EXPECT_FLOAT_EQ(gate.getDetectedDistance(), float(c.distance));
    }
}

TEST(ZENTVQGate, WindowInSamples)
{
    struct Case {
        float distance;
        float velocity;
        std::uint32_t frequency;
        int samples;
    };
    // Samples are 2 * distance * frequency / velocity: 2 * 0.005 * 1e8 / 5000 = 200. Rounding
    // takes the floor after adding a half, so 2.5 gives 3 but -2.5 gives -2. The last two cases
    // come to 2e17 either way, far beyond an int, and are held at its limits instead of
    // overflowing.
    const std::vector<Case> cases {
        { 0.005f, 5000.0f, 100000000, 200 },
        { 0.0032f, 5000.0f, 100000000, 128 },
        { 0.0000499f, 5000.0f, 100000000, 2 }, // 1.996 rounds up
        { 0.0000124f, 5000.0f, 100000000, 0 }, // 0.496 rounds down
        { 5.0f, 4.0f, 1, 3 }, // 2.5: halves go up
        { -5.0f, 4.0f, 1, -2 }, // -2.5
        { 0.005f, 0.0f, 100000000, 0 }, // no velocity
        { 1.0e9f, 1.0f, 100000000, INT_MAX },
        { -1.0e9f, 1.0f, 100000000, INT_MIN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " m at " + std::to_string(c.velocity) + " m/s");
        ZENTVQGate gate;
        gate.setSampleFrequency(c.frequency);
        gate.setVelocity(c.velocity);
        // Start and width get the same distance because both must follow the same conversion,
        // including its rounding and its limits.
        gate.setWindowStartDistance(c.distance);
        gate.setWindowWidthDistance(c.distance);
        EXPECT_EQ(gate.getWindowStartSamples(), c.samples);
        EXPECT_EQ(gate.getWindowWidthSamples(), c.samples);
    }
}

TEST(ZENTVQGate, DiffersInParametersOnly)
{
    // Each change of a compared parameter, from equal gates.
    const std::vector<std::pair<const char*, std::function<void(ZENTGate&)>>> parameters {
        { "window start", [](ZENTGate& g) { g.setWindowStartDistance(0.001f); } },
        { "window width", [](ZENTGate& g) { g.setWindowWidthDistance(0.001f); } },
        { "threshold", [](ZENTGate& g) { g.setThreshold(0.5f); } },
        { "velocity", [](ZENTGate& g) { g.setVelocity(6000.0f); } },
        { "feature distance", [](ZENTGate& g) { g.setFeatureDistance(0.002f); } },
        { "auxiliary distance", [](ZENTGate& g) { g.setAuxiliaryDistance(0.003f); } },
        { "polarity", [](ZENTGate& g) { g.setPolarity(2); } },
        { "edge level", [](ZENTGate& g) { g.setEdgeLevel(1); } },
        { "depth peak", [](ZENTGate& g) { g.setDepthPeak(15); } },
        { "depth feature", [](ZENTGate& g) { g.setDepthFeature(1); } },
        { "amplitude peak", [](ZENTGate& g) { g.setAmplitudePeak(4); } },
    };
    // Both gates are new for each entry, so exactly one parameter differs at a time. The new
    // values are all nonzero, since a gate starts with zeros and a zero would change nothing.
    for (const auto& [name, change] : parameters) {
        SCOPED_TRACE(name);
        ZENTVQGate a;
        ZENTVQGate b;
        // Guards the check that follows: a gate that always reported a difference would fail here.
        EXPECT_FALSE(a.differs(b));
        change(b);
        EXPECT_TRUE(a.differs(b));
        // Between two gates of this kind the answer must not depend on which one is asked.
        EXPECT_TRUE(b.differs(a));
    }

    // What was detected, and the links, are not parameters.
    ZENTVQGate other;
    ZENTVQGate a;
    ZENTVQGate b;
    // All these changes pile up on one gate, so a single one of them counted as a parameter would
    // fail the two checks at the end.
    b.setAmplitude(1500);
    b.setAmplitude8(7);
    b.setDetectedPosition(812);
    b.setFeaturePosition(812);
    b.setWindowStart(10);
    b.setWindowEnd(90);
    b.setFoundFlags(true, true);
    b.setIsValid(true);
    // Gates with equal parameters can therefore still differ in their sample counts, which depend
    // on this frequency.
    b.setSampleFrequency(100000000);
    b.setTriggerGate(&other);
    b.setEndByGate(&other);
    EXPECT_FALSE(a.differs(b));
    EXPECT_FALSE(b.differs(a));
}

TEST(ZENTVQGate, GatesOfAnotherKindNeverDiffer)
{
    ZENTVQGate gate;
    ForeignGate foreign;
    // Velocity and polarity are both compared parameters, so between two ZENTVQGates either would
    // be enough for a difference.
    foreign.setVelocity(6000.0f);
    foreign.setPolarity(2);
    // False here means not comparable rather than equal. Across kinds the answer is not symmetric,
    // so a caller must not take it as proof that the parameters match.
    EXPECT_FALSE(gate.differs(foreign));
    // The foreign gate, answering through a ZENTVQGate, sees a difference.
    EXPECT_TRUE(foreign.differs(gate));
}

} // namespace
