// The gating scheme: made through the class factory as "ZENTVQGates", its
// owned gates, the baseline and the byte sample tests.
#include "ZENTVQGates.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQGate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The scheme's row over the default platform rows, for a test's scope.
class GatesRegistry {
public:
    // The body runs after both members are initialised, so the row goes into a registry that is
    // already installed.
    GatesRegistry() { m_registry.add<ZENTVQGates, ZENTVQGates>(); }

private:
    ZENTTestRegistry m_registry;
    // Must stay declared after m_registry: it takes that member's address, and reverse destruction
    // ends the installation while the registry still exists.
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

TEST(ZENTVQGates, TheFactoryMakesAnEmptyScheme)
{
    // Has to exist before the factory call, which looks up the scheme's row; declared first, it
    // also outlives the scheme.
    GatesRegistry rows;
    ZENTSmartPointer2<ZENTVQGates> gates(createFromClassFactory<ZENTVQGates>(globalClassFactory));
    EXPECT_EQ(gates->getNumberOfGates(), 0);
    ZENTVQGate outside;
    // Preset to a real gate, so that a failed getGate that wrote null would be noticed.
    ZENTGate* gate = &outside;
    for (int index : { 0, 1, -1 }) {
        EXPECT_FALSE(gates->getGate(index, gate));
        EXPECT_EQ(gate, &outside);
    }
    EXPECT_EQ(gates->getBaseline(), 0u);
    EXPECT_EQ(gates->getNegatedBaseline(), 0u);
    EXPECT_EQ(gates->getBaselineCopy(), 0u);
}

TEST(ZENTVQGates, HoldsTheGatesItMakes)
{
    GatesRegistry rows;
    ZENTSmartPointer2<ZENTGatingScheme> scheme(createFromClassFactory<ZENTVQGates>(globalClassFactory));
    scheme->setNumberOfGates(8);
    ASSERT_EQ(scheme->getNumberOfGates(), 8);

    std::set<ZENTGate*> distinct;
    for (int i = 0; i < 8; ++i) {
        ZENTGate* gate = nullptr;
        ASSERT_TRUE(scheme->getGate(i, gate));
        ASSERT_NE(dynamic_cast<ZENTVQGate*>(gate), nullptr);
        EXPECT_FALSE(gate->getIsValid());
        // The set drops duplicates, so a size of 8 afterwards proves that no two indices share a
        // gate.
        distinct.insert(gate);
    }
    EXPECT_EQ(distinct.size(), 8u);

    // Beyond the last gate, or before the first: false, output untouched.
    ZENTGate* kept = *distinct.begin();
    // With eight gates the valid indices are 0 to 7, so 8 is the first one past the end.
    for (int index : { 8, 9, 1000, -1 }) {
        SCOPED_TRACE(index);
        ZENTGate* gate = kept;
        EXPECT_FALSE(scheme->getGate(index, gate));
        EXPECT_EQ(gate, kept);
    }
}

TEST(ZENTVQGates, ResizingReplacesEveryGate)
{
    ZENTVQGates gates;
    gates.setNumberOfGates(3);
    ZENTGate* old = nullptr;
    ASSERT_TRUE(gates.getGate(0, old));
    // Marks gate 0 with values a new gate does not have. If shrinking from 3 to 2 kept the gate,
    // the velocity 5920 and the valid flag would show up below. The old pointer is not used after
    // the resize, because its gate has been replaced.
    old->setVelocity(5920.0f);
    old->setIsValid(true);

    gates.setNumberOfGates(2);
    EXPECT_EQ(gates.getNumberOfGates(), 2);
    ZENTGate* gate = nullptr;
    ASSERT_TRUE(gates.getGate(0, gate));
    EXPECT_EQ(gate->getVelocity(), 0.0f);
    EXPECT_FALSE(gate->getIsValid());
    // Index 2 was valid while there were three gates and is now just past the end.
    EXPECT_FALSE(gates.getGate(2, gate));

    gates.setNumberOfGates(0);
    EXPECT_EQ(gates.getNumberOfGates(), 0);
    EXPECT_FALSE(gates.getGate(0, gate));
    // A negative count is taken as zero, so the count reads back as 0 and not as -4.
    gates.setNumberOfGates(-4);
    EXPECT_EQ(gates.getNumberOfGates(), 0);
    EXPECT_FALSE(gates.getGate(0, gate));
}

TEST(ZENTVQGates, InvalidateAllClearsEveryGatesResult)
{
    ZENTVQGates gates;
    gates.invalidateAll(); // no gates yet
    gates.setNumberOfGates(8);
    for (int i = 0; i < 8; ++i) {
        ZENTGate* gate = nullptr;
        ASSERT_TRUE(gates.getGate(i, gate));
        gate->setIsValid(true);
        // A different position per gate, 100 to 107, shows in the second loop that invalidating
        // clears the flag alone and leaves each measured position in its own gate.
        gate->setDetectedPosition(100 + i);
    }
    gates.invalidateAll();
    for (int i = 0; i < 8; ++i) {
        ZENTGate* gate = nullptr;
        ASSERT_TRUE(gates.getGate(i, gate));
        EXPECT_FALSE(gate->getIsValid());
        EXPECT_EQ(gate->getDetectedPosition(), 100 + i);
    }
}

TEST(ZENTVQGates, BaselineIsKeptWithItsNegation)
{
    ZENTVQGates gates;
    struct Case {
        std::uint8_t baseline;
        std::uint8_t negated;
    };
    // The negation is 256 minus the baseline, kept in eight bits: 200 gives 56, 0 wraps back to 0,
    // and 128 is its own negation.
    for (const Case& c : std::vector<Case> { { 200, 56 }, { 0, 0 }, { 1, 255 }, { 128, 128 }, { 255, 1 } }) {
        SCOPED_TRACE(int(c.baseline));
        gates.setBaseline(c.baseline);
        EXPECT_EQ(gates.getBaseline(), c.baseline);
        EXPECT_EQ(gates.getNegatedBaseline(), c.negated);
        EXPECT_EQ(gates.getBaselineCopy(), c.baseline);
    }
}

TEST(ZENTVQGates, ThresholdTests)
{
    const ZENTVQGates gates;
    struct Case {
        int mode;
        std::uint8_t threshold;
        std::uint8_t sample;
        bool beyond;
    };
    // Mode 1 asks for a sample above the threshold, -1 for one below it, and 0 for either above
    // the threshold or below 256 minus it; other modes give false. Comparisons are strict. In mode
    // 0 the samples from 256 - threshold up to the threshold are not beyond: 56 to 200 for a
    // threshold of 200, but none for 10, where the two sides overlap.
    const std::vector<Case> cases {
        { 1, 10, 10, false },
        { 1, 10, 11, true },
        { 1, 10, 5, false },
        { -1, 10, 5, true },
        { -1, 10, 10, false },
        { -1, 10, 11, false },
        { 0, 10, 5, true }, // below 256 - 10
        { 0, 10, 250, true }, // above 10
        { 0, 200, 100, false }, // neither 200 < 100 nor 100 < 56
        { 0, 200, 50, true }, // 50 < 56
        { 0, 200, 56, false },
        { 0, 0, 0, true }, // every sample lies below 256
        { 2, 10, 200, false },
        { -2, 10, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + ", " + std::to_string(c.threshold) + ", " + std::to_string(c.sample));
        EXPECT_EQ(gates.isBeyondThreshold8(c.mode, c.threshold, c.sample), c.beyond);
        // The stub answers false even for the rows where the eight-bit test answers true.
        EXPECT_FALSE(gates.isBeyondThresholdStub(c.mode, c.threshold, c.sample));
    }
}

TEST(ZENTVQGates, BaselineTests)
{
    ZENTVQGates gates;
    struct Case {
        std::uint8_t baseline;
        int mode;
        float offset;
        std::uint8_t sample;
        bool beyond;
    };
    // The modes work as for the thresholds, with limits at baseline plus and minus the truncated
    // offset. Baseline 128 and offset 10 in mode 0 leave 118 to 138 as not beyond. The limits wrap
    // in eight bits, which decides the row with baseline 250: unwrapped, 5 would not be above 260.
    const std::vector<Case> cases {
        { 128, 1, 10.9f, 138, false }, // the offset is truncated: 138 is not above 128 + 10
        { 128, 1, 10.9f, 139, true },
        { 128, -1, 10.9f, 117, true },
        { 128, -1, 10.9f, 118, false },
        { 128, 0, 10.0f, 139, true },
        { 128, 0, 10.0f, 117, true },
        { 128, 0, 10.0f, 128, false },
        { 250, 1, 10.0f, 5, true }, // 250 + 10 wraps to 4
        { 5, -1, 10.0f, 200, true }, // 5 - 10 wraps to 251
        { 128, 1, -10.7f, 119, true }, // a negative offset: 128 - 10 = 118
        { 128, 3, 10.0f, 255, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baseline) + ", " + std::to_string(c.mode) + ", " + std::to_string(c.offset) + ", "
            + std::to_string(c.sample));
        // One scheme serves all rows, so the baseline must be set before each test that derives
        // its limits from it.
        gates.setBaseline(c.baseline);
        EXPECT_EQ(gates.isBeyondBaseline8(c.mode, c.offset, c.sample), c.beyond);
    }
}

} // namespace
