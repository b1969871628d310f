// The firing tables built from the probe settings of a Shared state: the
// number of A-scans per B-scan, the linear and the interleaved order, the
// reads before the first build and rebuilding with other settings.
#include "ZENTVQPingPong.h"
#include "../../settings/tests/SettingsTestStates.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The Shared block of an instance with the probe settings the tables read,
// at the catalogue's defaults and bounds. The real Shared state is built
// with the sphere states; this one holds only what the tables need.
class SharedProbeState : public TestState {
public:
    static constexpr std::int32_t instance = 7;

    SharedProbeState()
        : TestState(instance, "Shared", 1, 2430)
    {
        init();
        setCount(9, 34, 64, 8, 128); // NumberArrayElementsAbsolute
        setFlag(16, true); // OptimiseExcitationPattern
        setCount(31, 32, 1, 1, 10); // ElPchRt
        setCount(32, 1, 0, 0, 15); // FirstTransducerLine
        setCount(786, 34, 4, 0, 64); // LeadInElements
        setCount(787, 34, 3, 0, 64); // LeadOutElements
    }

    void setCount(std::int32_t index, std::int32_t unit, std::uint32_t value, std::uint32_t minimum = 0,
        std::uint32_t maximum = 128)
    {
        store(ZENTVQSetting(instance, index, unit, value), ZENTVQSetting(instance, index, unit, minimum),
            ZENTVQSetting(instance, index, unit, maximum));
    }
    void setFlag(std::int32_t index, bool value)
    {
        store(ZENTVQSetting(instance, index, 1, value), ZENTVQSetting(instance, index, 1, false),
            ZENTVQSetting(instance, index, 1, true));
    }

    // The probe: total elements, lead-in, lead-out, pitch ratio, first
    // transducer line and interleaving.
    void setProbe(std::uint32_t total, std::uint32_t leadIn, std::uint32_t leadOut, std::uint32_t step = 1,
        std::uint32_t firstLine = 0, bool interleave = false)
    {
        setCount(9, 34, total);
        setCount(786, 34, leadIn);
        setCount(787, 34, leadOut);
        setCount(31, 32, step);
        setCount(32, 1, firstLine);
        setFlag(16, interleave);
    }
};

std::vector<std::int32_t> positionsFired(const ZENTVQPingPong& tables, std::int32_t slots)
{
    std::vector<std::int32_t> positions;
    for (std::int32_t s = 0; s < slots; ++s) {
        positions.push_back(tables.getAScanIndex(s));
    }
    return positions;
}

} // namespace

TEST(ZENTVQPingPong, LinearOrderOfTheDefaultProbe)
{
    SharedProbeState state;
    state.setFlag(16, false);
    ZENTVQPingPong tables;
    tables.buildTables(state);

    EXPECT_EQ(tables.getNumberOfAScansPerBScan(), 57);
    EXPECT_EQ(tables.getNumberOfElements(), 64);
    for (std::int32_t s = 0; s < 57; ++s) {
        EXPECT_EQ(tables.getSequenceElement(s), s + 4) << "slot " << s;
        EXPECT_EQ(tables.getAScanIndex(s), s) << "slot " << s;
    }
    for (std::int32_t s = 57; s < 128; ++s) {
        EXPECT_EQ(tables.getSequenceElement(s), 0) << "slot " << s;
        EXPECT_EQ(tables.getAScanIndex(s), 0) << "slot " << s;
    }
    EXPECT_EQ(tables.getFirstElementOfAScan(56), 60);
}

TEST(ZENTVQPingPong, InterleavedOrderOfTheDefaultProbe)
{
    // The catalogue's defaults: 64 elements, lead-in 4, lead-out 3, step 1,
    // interleaving on.
    SharedProbeState state;
    ZENTVQPingPong tables;
    tables.buildTables(state);
    ASSERT_EQ(tables.getNumberOfAScansPerBScan(), 57);

    const std::vector<std::int32_t> fired = positionsFired(tables, 57);
    const std::vector<std::int32_t> head { 0, 15, 30, 45, 1, 16, 31, 46 };
    EXPECT_EQ(std::vector<std::int32_t>(fired.begin(), fired.begin() + 8), head);
    const std::vector<std::int32_t> tail { 12, 27, 42, 13, 28, 43, 14, 29, 44 };
    EXPECT_EQ(std::vector<std::int32_t>(fired.end() - 9, fired.end()), tail);
    // Every position is fired exactly once, its aperture starting at the
    // element of that position.
    std::vector<std::int32_t> sorted = fired;
    std::sort(sorted.begin(), sorted.end());
    for (std::int32_t s = 0; s < 57; ++s) {
        EXPECT_EQ(sorted[std::size_t(s)], s);
        EXPECT_EQ(tables.getSequenceElement(s), fired[std::size_t(s)] + 4) << "slot " << s;
    }
    for (std::int32_t s = 57; s < 128; ++s) {
        EXPECT_EQ(tables.getSequenceElement(s), 0) << "slot " << s;
    }
}

TEST(ZENTVQPingPong, ProbeShapes)
{
    struct Case {
        std::uint32_t total, leadIn, leadOut, step, firstLine;
        bool interleave;
        std::int32_t aScans;
        std::vector<std::int32_t> positions;
        std::vector<std::int32_t> elements;
    };
    const Case cases[] = {
        // Four A-scans: one pass each, the same as the linear order.
        { 8, 4, 0, 1, 0, true, 4, { 0, 1, 2, 3 }, { 4, 5, 6, 7 } },
        { 9, 4, 0, 1, 0, true, 5, { 0, 2, 4, 1, 3 }, { 4, 6, 8, 5, 7 } },
        { 5, 4, 0, 1, 0, true, 1, { 0 }, { 4 } },
        // Step 2 with the second transducer line: the apertures start two
        // elements apart, shifted by one line of two elements.
        { 16, 2, 1, 2, 1, false, 7, { 0, 1, 2, 3, 4, 5, 6 }, { 4, 6, 8, 10, 12, 14, 16 } },
        { 16, 2, 1, 2, 1, true, 7, { 0, 2, 4, 6, 1, 3, 5 }, { 4, 8, 12, 16, 6, 10, 14 } },
    };
    for (const Case& c : cases) {
        SharedProbeState state;
        state.setProbe(c.total, c.leadIn, c.leadOut, c.step, c.firstLine, c.interleave);
        ZENTVQPingPong tables;
        tables.buildTables(state);
        ASSERT_EQ(tables.getNumberOfAScansPerBScan(), c.aScans) << "total " << c.total;
        std::vector<std::int32_t> elements;
        for (std::int32_t s = 0; s < c.aScans; ++s) {
            elements.push_back(tables.getSequenceElement(s));
        }
        EXPECT_EQ(positionsFired(tables, c.aScans), c.positions) << "total " << c.total;
        EXPECT_EQ(elements, c.elements) << "total " << c.total;
    }
}

TEST(ZENTVQPingPong, ReadsBeforeTheFirstBuildThrow)
{
    const ZENTVQPingPong tables;
    EXPECT_ZENT_THROW(tables.getSequenceElement(0), ZENTExceptionPingPongTablesNotBuilt);
    EXPECT_ZENT_THROW(tables.getAScanIndex(0), ZENTExceptionPingPongTablesNotBuilt);
    EXPECT_ZENT_THROW(tables.getNumberOfAScansPerBScan(), ZENTExceptionPingPongTablesNotBuilt);
    EXPECT_ZENT_THROW(tables.getNumberOfElements(), ZENTExceptionPingPongTablesNotBuilt);
    EXPECT_ZENT_THROW(tables.getFirstElementOfAScan(0), ZENTExceptionPingPongTablesNotBuilt);
    EXPECT_EQ(thrownText([&] { tables.getSequenceElement(0); }), u"ZENTExceptionPingPongTablesNotBuilt");
}

TEST(ZENTVQPingPong, SlotsOutsideTheTablesThrow)
{
    SharedProbeState state;
    ZENTVQPingPong tables;
    tables.buildTables(state);
    EXPECT_EQ(tables.getSequenceElement(127), 0);
    EXPECT_ZENT_THROW(tables.getSequenceElement(128), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(tables.getSequenceElement(-1), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(tables.getAScanIndex(128), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(tables.getAScanIndex(-1), ZENTExceptionSequenceInvalidIndex);
}

TEST(ZENTVQPingPong, RebuildingWithFewerElements)
{
    for (const bool interleave : { false, true }) {
        SharedProbeState state;
        state.setProbe(64, 4, 3, 1, 0, interleave);
        ZENTVQPingPong tables;
        tables.buildTables(state);
        const std::vector<std::int32_t> before = positionsFired(tables, 128);

        // 9 elements, lead-in 4, lead-out 0: five A-scans.
        state.setProbe(9, 4, 0, 1, 0, interleave);
        tables.buildTables(state);
        ASSERT_EQ(tables.getNumberOfAScansPerBScan(), 5);
        EXPECT_EQ(tables.getNumberOfElements(), 9);
        const std::vector<std::int32_t> after = positionsFired(tables, 128);
        EXPECT_EQ(std::vector<std::int32_t>(after.begin() + 5, after.end()),
            std::vector<std::int32_t>(before.begin() + 5, before.end()))
            << "interleave " << interleave;
        EXPECT_EQ(after[1], interleave ? 2 : 1);
        for (std::int32_t s = 0; s < 5; ++s) {
            EXPECT_EQ(tables.getSequenceElement(s), after[std::size_t(s)] + 4);
        }
        for (std::int32_t s = 5; s < 128; ++s) {
            EXPECT_EQ(tables.getSequenceElement(s), 0) << "slot " << s << ", interleave " << interleave;
        }
    }
}

TEST(ZENTVQPingPong, MoreThan128AScansDoNotFit)
{
    SharedProbeState state;
    state.setProbe(200, 0, 0);
    ZENTVQPingPong tables;
    EXPECT_ZENT_THROW(tables.buildTables(state), ZENTExceptionSequenceInvalidIndex);
}

TEST(ZENTVQPingPong, AStateWithoutTheProbeSettingsLeavesTheTables)
{
    SharedProbeState shared;
    ZENTVQPingPong tables;
    tables.buildTables(shared);

    // The A-scan block holds none of the Shared indices.
    TestState aScan(SharedProbeState::instance, "AScan", 2431, 2574);
    aScan.init();
    EXPECT_ZENT_THROW(tables.buildTables(aScan), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(tables.getNumberOfAScansPerBScan(), 57);
    EXPECT_EQ(tables.getAScanIndex(1), 15);

    // A setting of a unit that does not give elements is refused likewise.
    shared.store(ZENTVQSetting(SharedProbeState::instance, 786, 10, 3.0),
        ZENTVQSetting(SharedProbeState::instance, 786, 10, 0.0),
        ZENTVQSetting(SharedProbeState::instance, 786, 10, 6.0));
    EXPECT_ZENT_THROW(tables.buildTables(shared), ZENTExceptionVQSettingUnsupportedConversion);
    EXPECT_EQ(tables.getSequenceElement(0), 4);
}
