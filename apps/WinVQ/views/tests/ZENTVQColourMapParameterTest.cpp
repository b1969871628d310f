// The colour-map parameter: packing a scan type and a gate value into the
// index of a colour-map settings block, unpacking it, and the settings of
// that block in a view's state.
#include "ZENTVQColourMapParameter.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

namespace {

// (gate, metric, relative flag, scan type)
ZENTVQColourMapParameter makeParameter(
    std::int32_t gate, std::int32_t metric, std::int32_t relative, std::uint32_t scanType)
{
    ZENTVQColourMapParameter parameter;
    parameter.set(gate, metric, 0, relative);
    parameter.setScanType(scanType);
    return parameter;
}

} // namespace

// Gate 0 is a real gate, while -1 is neither of the two values that metric and relative flag take
// in the cases below. Scan type 4 is among those for which asking for a state setting throws.
TEST(ZENTVQColourMapParameter, NewParameterHasNoScanType)
{
    const ZENTVQColourMapParameter parameter;
    EXPECT_EQ(parameter.getScanType(), 4u);
    EXPECT_EQ(parameter.getGate(), 0);
    EXPECT_EQ(parameter.getReferenceGate(), 0);
    EXPECT_EQ(parameter.getMetric(), -1);
    EXPECT_EQ(parameter.getIsRelative(), -1);
}

// The index is 32 x scan type + 4 x gate + 2 x metric + relative flag. The first case gives 32 + 8
// + 2 + 0 = 42; leaving out the scan type drops the 32 and gives 10.
TEST(ZENTVQColourMapParameter, IndexPacksTheFieldsAndUnpacksBack)
{
    struct Case {
        std::int32_t gate;
        std::int32_t metric;
        std::int32_t relative;
        std::uint32_t scanType;
        std::uint32_t index;
        std::uint32_t indexWithoutScanType;
    };
    const Case cases[] = {
        { 2, 1, 0, 1, 42, 10 }, // gate 2, time of flight, not relative, C-scan
        { 3, 1, 1, 1, 47, 15 },
        { 0, 0, 0, 0, 0, 0 },
        { 7, 1, 1, 0, 31, 31 },
        { 7, 1, 1, 2, 95, 31 },
        { 5, 0, 1, 2, 85, 21 },
    };
    for (const Case& c : cases) {
        const ZENTVQColourMapParameter parameter = makeParameter(c.gate, c.metric, c.relative, c.scanType);
        EXPECT_EQ(parameter.getIndex(false), c.index);
        EXPECT_EQ(parameter.getIndex(true), c.indexWithoutScanType);

        ZENTVQColourMapParameter unpacked;
        unpacked.setFromIndex(c.index);
        EXPECT_EQ(unpacked.getGate(), c.gate) << c.index;
        EXPECT_EQ(unpacked.getMetric(), c.metric) << c.index;
        EXPECT_EQ(unpacked.getIsRelative(), c.relative) << c.index;
        EXPECT_EQ(unpacked.getScanType(), c.scanType) << c.index;
    }
    // Every block number of the shared colour-map settings packs back to itself.
    for (std::uint32_t index = 0; index < 99; ++index) {
        ZENTVQColourMapParameter parameter;
        parameter.setFromIndex(index);
        ASSERT_EQ(parameter.getIndex(false), index);
        ASSERT_EQ(parameter.getIndex(true), index % 32);
    }
}

// A state setting is the scan type's base, plus six settings for each block, plus the offset asked
// for. The block is the index without the scan type, here 10, so offset 0 of scan type 1 is 3024 +
// 60 = 3084.
TEST(ZENTVQColourMapParameter, StateSettingFollowsTheScanType)
{
    ZENTVQColourMapParameter parameter = makeParameter(2, 1, 0, 1);
    EXPECT_EQ(parameter.getStateSettingIndex(0), 3024u + 6u * 10u);
    // setScanType returns the parameter it changed, so the call can be chained. Only the base
    // moves to that of scan type 2; block 10 stays, giving 24132 + 60 + 5 = 24197.
    EXPECT_EQ(parameter.setScanType(2).getStateSettingIndex(5), 24132u + 6u * 10u + 5u);
    // Index 0 also sets the scan type back to 0, whose base is 2499.
    parameter.setFromIndex(0);
    EXPECT_EQ(parameter.getStateSettingIndex(4), 2499u + 4u);
    for (const std::uint32_t scanType : { 3u, 4u, 100u }) {
        parameter.setScanType(scanType);
        EXPECT_ZENT_THROW(parameter.getStateSettingIndex(0), ZENTExceptionColourMapParameterScanTypeNotSet);
    }
}

TEST(ZENTVQColourMapParameter, ComparesAndCopiesWithTheScanType)
{
    ZENTVQColourMapParameter a = makeParameter(3, 0, 1, 1);
    ZENTVQColourMapParameter b = makeParameter(3, 0, 1, 1);
    EXPECT_TRUE(a == b);
    b.setScanType(2);
    EXPECT_TRUE(a != b);
    // The scan types are made equal again so that the reference gate is the only difference left
    // to compare.
    b.setScanType(1);
    b.setReferenceGate(4);
    EXPECT_FALSE(a == b);

    // Taking a C-scan parameter keeps the scan type; assignment copies it.
    ZENTVQColourMapParameter target;
    target.setScanType(0);
    target.setCScanParameter(ZENTCScanParameter(6, 1, 2, 1));
    EXPECT_EQ(target.getScanType(), 0u);
    EXPECT_EQ(target.getGate(), 6);
    EXPECT_EQ(target.getMetric(), 1);
    EXPECT_EQ(target.getReferenceGate(), 2);
    EXPECT_EQ(target.getIsRelative(), 1);
    // Every field of the target differs from or is replaced by that of a, including the scan type
    // 0 that the C-scan parameter had left alone.
    target = a;
    EXPECT_TRUE(target == a);
    EXPECT_EQ(target.getScanType(), 1u);
}
