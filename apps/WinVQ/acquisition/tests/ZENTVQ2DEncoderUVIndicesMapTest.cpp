// The two-encoder position map: the first encoder's count to the V cell,
// the second's to the U cell, elements spread along U, directions, the
// image's edges and the driver programming.

#include "ZENTVQ2DEncoderUVIndicesMap.h"

#include "EncoderMapTestSupport.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace EncoderMapTest;
using UVIndex = ZENTVQBScanUVIndicesMap::UVIndex;
using Calls = std::vector<zenttn::TNCall>;

class ZENTVQ2DEncoderUVIndicesMap : public EncoderFixture {
protected:
    void SetUp() override
    {
        EncoderFixture::SetUp();
        m_map.setInstanceIndex(instance);
        m_map.setCardIndex(card);
        m_map.init();
        // Element pitch 1.6 mm over PitchU 0.8 mm: two U cells per element.
        m_map.settingChanged(ZENTVQSetting(instance, 10, unitMillimetres, 1.6));
    }

    void start(std::uint32_t length) { startScanOf(m_map, length); }
    std::vector<UVIndex> uvIndices() { return uvIndicesOf(m_map); }

    ::ZENTVQ2DEncoderUVIndicesMap m_map;
};

TEST_F(ZENTVQ2DEncoderUVIndicesMap, BothEncodersConvertTheirCountsToCells)
{
    // PitchV 1 mm at 15778 clicks per metre; PitchU 0.8 mm at 1000 clicks
    // per metre, 0.8 clicks.
    EXPECT_EQ(1034027, m_map.getClicksPerVCell());
    EXPECT_FLOAT_EQ(0.8F, m_map.getClicksPerUCell());
    EXPECT_DOUBLE_EQ(2.0, m_map.getUCellsPerElement());
    EXPECT_EQ(0, m_map.getFirstEncoderNumber());
    EXPECT_EQ(1, m_map.getSecondEncoderNumber());
}

TEST_F(ZENTVQ2DEncoderUVIndicesMap, ElementsLieTwoCellsApartFromTheSecondEncodersPosition)
{
    start(100);
    // First encoder 158 clicks: V cell 10; second 6 clicks: U cell 7.
    auto record = makeCountRecord(3, { { 158, 6 } });
    m_map.setRawScan(record->record());
    EXPECT_EQ(
        (std::vector<UVIndex> { UVIndex(0, 0, 7, 10), UVIndex(0, 1, 9, 10), UVIndex(0, 2, 11, 10) }), uvIndices());
    const ZENTRect2& probe = m_map.getProbeRectangle();
    EXPECT_EQ(7, probe.getPoint().getX());
    EXPECT_EQ(10, probe.getPoint().getY());
    EXPECT_EQ(6, probe.getdX());
    EXPECT_EQ(1, probe.getdY());
    ASSERT_EQ(3u, m_map.getNumberOfQuadIntersections());
    EXPECT_EQ(11, m_map.getQuadIntersections()[2].first.getIndices().getU());
    EXPECT_EQ(10, m_map.getQuadIntersections()[2].first.getIndices().getV());
}

TEST_F(ZENTVQ2DEncoderUVIndicesMap, DirectionsFlipAndTheImageEdgesDrop)
{
    m_map.settingChanged(ZENTVQSetting(instance, 12, unitPlain, true));
    m_map.settingChanged(ZENTVQSetting(instance, 13, unitPlain, true));
    start(10);
    // V -10 and U -(-6 / 0.8) = 7: every A-scan outside the 20 rows.
    auto below = makeCountRecord(3, { { 158, -6 } });
    m_map.setRawScan(below->record());
    EXPECT_TRUE(uvIndices().empty());
    EXPECT_EQ(-10, m_map.getQuadIntersections()[0].first.getIndices().getV());
    // V 10, U 7: the third element at U 11 is past the 10 columns.
    auto inside = makeCountRecord(3, { { -166, -6 } });
    m_map.setRawScan(inside->record());
    EXPECT_EQ((std::vector<UVIndex> { UVIndex(0, 0, 7, 10), UVIndex(0, 1, 9, 10) }), uvIndices());
}

TEST_F(ZENTVQ2DEncoderUVIndicesMap, StartScanProgramsTheFirstEncoderAndRefusalsThrow)
{
    zenttn::clearCallLog();
    m_map.startScan();
    const Calls expected { call("TN_SetResetEncoderOutput", { card, 0 }), call("TN_SetResetEncoderOutput", { card, 1 }),
        call("TN_SetNumberOfEncoderClicksPerBScan", { card, 15 }),
        call("TN_SetFractionalNumberOfEncoderClicksPerBScan", { card, 1034027 - 15 * 65536, 16 }),
        call("TN_GetFractionalNumberOfEncoderClicksPerBScan", { card }), call("TN_SetEncoderSelect", { card, 0 }),
        call("TN_SetTriggerSelect", { card, 2 }), call("TN_SetResetEncoderOutput", { card, 0 }),
        call("TN_SetResetEncoderOutput", { card, 1 }) };
    EXPECT_EQ(expected, zenttn::getCallLog());
    EXPECT_TRUE(m_map.getIsScanning());

    zenttn::setFailure("TN_SetEncoderSelect", 0x10042, "refused");
    EXPECT_EQ(
        u"ZENTVQ2DEncoderUVIndicesMap::startScan TN_SetEncoderSelect fail", thrownText([&] { m_map.startScan(); }));
    zenttn::clearFailures();
    zenttn::setFailure("TN_SetResetEncoderOutput", 0x10042, "refused", 1);
    EXPECT_EQ(u"ZENTVQ2DEncoderUVIndicesMap::zeroEncoder() TN_SetResetEncoderOutput call failed",
        thrownText([&] { m_map.zeroEncoder(); }));
}

TEST_F(ZENTVQ2DEncoderUVIndicesMap, TheBScanRateIsTheRepetitionRateOverTheElements)
{
    m_map.settingChanged(ZENTVQSetting(instance, 41, unitPlain, std::int32_t(64)));
    EXPECT_DOUBLE_EQ(156.25, m_map.getBScanRate());
}

} // namespace
