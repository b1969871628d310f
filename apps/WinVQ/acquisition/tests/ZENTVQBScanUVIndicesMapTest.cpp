// The position-map base: the UV index list, the quad-intersection records,
// travel and speed over the test stop-watch, and the switch back to software
// triggering.

#include "ZENTVQBScanUVIndicesMap.h"

#include "PositionMapTestSupport.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace PositionMapTest;
using UVIndex = ZENTVQBScanUVIndicesMap::UVIndex;

// The smallest concrete map: a B-scan rate and an element count the test
// sets; starting and stopping only switch the triggering.
class BaseMap : public ZENTVQBScanUVIndicesMap {
public:
    void startScan() override { resetTravel(); }
    void stopScan() override { setSoftwareTriggering(); }
    void init() override { resetTravel(); }
    void settingChanged(const ZENTVQSetting&) override { }
    std::uint32_t getNumberOfElements() override { return elements; }
    double getBScanRate() override { return rate; }

    using ZENTVQBScanUVIndicesMap::makeCellQuadIntersection;

    std::uint32_t elements = 4;
    double rate = 100.0;
};

class ZENTVQBScanUVIndicesMap : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        m_map.setInstanceIndex(instance);
        m_map.setCardIndex(card);
    }

    // Cells travelled since the distance was last restarted.
    double travelledCells() const { return m_map.getTravelledDistance() / m_map.getCellPitch(); }

    struct Speeds {
        double measured = -1.0;
        double maximum = -1.0;
    };
    Speeds speeds()
    {
        Speeds s;
        m_map.getSpeeds(s.measured, s.maximum);
        return s;
    }

    BaseMap m_map;
};

TEST_F(ZENTVQBScanUVIndicesMap, AFreshMapHoldsNothingAndNamesNoCard)
{
    BaseMap map;
    EXPECT_EQ(0, map.getInstanceIndex());
    EXPECT_EQ(-1, map.getCardIndex());
    EXPECT_EQ(0u, map.getNumberOfUVIndices());
    EXPECT_EQ(0u, map.getUVIndexCapacity());
    EXPECT_ZENT_THROW(map.getUVIndex(0), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(0u, map.getNumberOfQuadIntersections());
    EXPECT_TRUE(map.getQuadIntersectionsFlag());
    EXPECT_FALSE(map.isScanFinished());
}

TEST_F(ZENTVQBScanUVIndicesMap, EachRecordSizesTheListAndStartsItEmpty)
{
    auto record = makeRecord(4, 2);
    m_map.setRawScan(record->record());
    EXPECT_EQ(8u, m_map.getUVIndexCapacity());
    EXPECT_EQ(0u, m_map.getNumberOfUVIndices());
    m_map.appendUVIndex(UVIndex(1, 3, -5, 7));
    m_map.appendUVIndex(UVIndex(0, 2, 4, -1));
    ASSERT_EQ(2u, m_map.getNumberOfUVIndices());
    EXPECT_EQ(UVIndex(1, 3, -5, 7), m_map.getUVIndex(0));
    EXPECT_EQ(UVIndex(0, 2, 4, -1), m_map.getUVIndex(1));

    auto smaller = makeRecord(3, 1);
    m_map.setRawScan(smaller->record());
    EXPECT_EQ(3u, m_map.getUVIndexCapacity());
    EXPECT_EQ(0u, m_map.getNumberOfUVIndices());
}

TEST_F(ZENTVQBScanUVIndicesMap, ARecordWithNoBScansLeavesNoUVIndices)
{
    auto record = makeRecord(4, 2);
    m_map.setRawScan(record->record());
    m_map.appendUVIndex(UVIndex(0, 0, 0, 0));

    auto empty = makeRecord(4, 0);
    m_map.setRawScan(empty->record());
    EXPECT_EQ(0u, m_map.getNumberOfUVIndices());
    EXPECT_EQ(0u, m_map.getUVIndexCapacity());
    EXPECT_ZENT_THROW(m_map.getUVIndex(0), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(m_map.appendUVIndex(UVIndex(0, 0, 0, 0)), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(0u, m_map.getNumberOfUVIndices());
}

TEST_F(ZENTVQBScanUVIndicesMap, AppendingBeyondTheCapacityThrowsAndKeepsTheEntries)
{
    auto record = makeRecord(2, 1);
    m_map.setRawScan(record->record());
    m_map.appendUVIndex(UVIndex(0, 0, 10, 0));
    m_map.appendUVIndex(UVIndex(0, 1, 10, 1));
    EXPECT_ZENT_THROW(m_map.appendUVIndex(UVIndex(0, 2, 10, 2)), ZENTExceptionSequenceInvalidIndex);
    ASSERT_EQ(2u, m_map.getNumberOfUVIndices());
    EXPECT_EQ(UVIndex(0, 1, 10, 1), m_map.getUVIndex(1));
    EXPECT_ZENT_THROW(m_map.getUVIndex(2), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQBScanUVIndicesMap, QuadIntersectionsHoldOneRecordPerElement)
{
    m_map.prepareQuadIntersections(false);
    EXPECT_FALSE(m_map.getQuadIntersectionsFlag());
    EXPECT_EQ(4u, m_map.getQuadIntersections().getSize());
    for (std::int32_t u = 0; u < 4; ++u) {
        m_map.appendQuadIntersection(BaseMap::makeCellQuadIntersection(u, 9, true, "encoder"));
    }
    EXPECT_EQ(4u, m_map.getNumberOfQuadIntersections());
    EXPECT_ZENT_THROW(m_map.appendQuadIntersection(BaseMap::makeCellQuadIntersection(4, 9, true, "encoder")),
        ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(4u, m_map.getNumberOfQuadIntersections());
    EXPECT_EQ(3, m_map.getQuadIntersections()[3].first.getIndices().getU());

    // A probe of another size resizes the records; the count restarts.
    m_map.elements = 2;
    m_map.prepareQuadIntersections(true);
    EXPECT_TRUE(m_map.getQuadIntersectionsFlag());
    EXPECT_EQ(0u, m_map.getNumberOfQuadIntersections());
    EXPECT_EQ(2u, m_map.getQuadIntersections().getSize());
}

TEST_F(ZENTVQBScanUVIndicesMap, ACellRecordDescribesOneCellInHalfCells)
{
    const auto record = BaseMap::makeCellQuadIntersection(-3, 5, false, "1dtest");
    const auto& status = record.first;
    EXPECT_FALSE(status.getIsValid());
    EXPECT_EQ("1dtest", status.getFileName());
    EXPECT_EQ(-3, status.getIndices().getU());
    EXPECT_EQ(5, status.getIndices().getV());
    EXPECT_EQ(0.0, status.getQuadPoint().getX());
    EXPECT_EQ(0.0, status.getQuadPoint().getY());
    EXPECT_EQ(0.0, status.getQuadPoint().getZ());
    const auto& footprint = record.second;
    EXPECT_EQ(-6, footprint.getCentre().getU());
    EXPECT_EQ(10, footprint.getCentre().getV());
    EXPECT_EQ(2, footprint.getUnity());
    const std::vector<std::pair<int, int>> axes { { footprint.getAxisA1().getdU(), footprint.getAxisA1().getdV() },
        { footprint.getAxisB1().getdU(), footprint.getAxisB1().getdV() },
        { footprint.getAxisA2().getdU(), footprint.getAxisA2().getdV() },
        { footprint.getAxisB2().getdU(), footprint.getAxisB2().getdV() } };
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } }), axes);
}

TEST_F(ZENTVQBScanUVIndicesMap, ResetTravelLoadsPitchUInMillimetres)
{
    setPitchMetres(0.002);
    m_map.resetTravel();
    EXPECT_DOUBLE_EQ(2.0, m_map.getCellPitch());
    setPitchMillimetres(0.5);
    m_map.resetTravel();
    EXPECT_DOUBLE_EQ(0.5, m_map.getCellPitch());
}

TEST_F(ZENTVQBScanUVIndicesMap, TravelCountsWholeCellsPerStep)
{
    struct Case {
        std::int32_t x, y;
        double cells;
    };
    // Each step starts from (0, 0).
    const Case cases[] = {
        { 1, 1, 1.0 }, // trunc(1.414...)
        { 3, 4, 5.0 },
        { -3, -4, 5.0 },
        { 2, 3, 3.0 }, // trunc(3.605...)
        { 0, 0, 0.0 },
        { 0, 7, 7.0 },
        // The squared step is 32-bit: 65536^2 wraps to 0.
        { 65536, 0, 0.0 },
    };
    setPitchMillimetres(2.0);
    m_map.resetTravel();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        m_map.addTravel(0, 0);
        const double before = travelledCells();
        m_map.addTravel(c.x, c.y);
        EXPECT_DOUBLE_EQ(c.cells, travelledCells() - before);
    }
}

TEST_F(ZENTVQBScanUVIndicesMap, TravelStartsAtTheOriginAndResetKeepsTheLastX)
{
    setPitchMillimetres(1.0);
    m_map.resetTravel();
    m_map.addTravel(3, 4);
    EXPECT_DOUBLE_EQ(5.0, m_map.getTravelledDistance());

    m_map.addTravel(8, 6);
    m_map.resetTravel();
    EXPECT_DOUBLE_EQ(0.0, m_map.getTravelledDistance());
    // Only y goes back to 0: a step to (8, 0) is no step at all.
    m_map.addTravel(8, 0);
    EXPECT_DOUBLE_EQ(0.0, m_map.getTravelledDistance());
}

TEST_F(ZENTVQBScanUVIndicesMap, OneStepReportedEightyMillisecondsLaterIs125MillimetresPerSecond)
{
    setPitchMillimetres(2.0);
    m_map.resetTravel();
    m_map.addTravel(3, 4);
    WinVQTest::moveTestTime(80);
    const Speeds s = speeds();
    EXPECT_DOUBLE_EQ(125.0, s.measured);
    EXPECT_DOUBLE_EQ(200.0, s.maximum);
    EXPECT_DOUBLE_EQ(0.0, m_map.getTravelledDistance());
}

TEST_F(ZENTVQBScanUVIndicesMap, WithinFiftyMillisecondsOfAnUpdateTheSpeedStands)
{
    setPitchMillimetres(2.0);
    m_map.resetTravel();
    m_map.addTravel(3, 4);
    WinVQTest::moveTestTime(80);
    ASSERT_DOUBLE_EQ(125.0, speeds().measured);

    m_map.addTravel(3, 10); // 6 cells
    WinVQTest::moveTestTime(20);
    EXPECT_DOUBLE_EQ(125.0, speeds().measured);
    m_map.addTravel(3, 13); // 3 more
    WinVQTest::moveTestTime(30);
    // Exactly 50 ms after the update is still within the window.
    EXPECT_DOUBLE_EQ(125.0, speeds().measured);
    EXPECT_DOUBLE_EQ(18.0, m_map.getTravelledDistance());

    WinVQTest::setTestTimeMicroseconds(WinVQTest::getTestTimeMicroseconds() + 10);
    EXPECT_DOUBLE_EQ(18.0 / 0.05001, speeds().measured);
    EXPECT_DOUBLE_EQ(0.0, m_map.getTravelledDistance());
}

TEST_F(ZENTVQBScanUVIndicesMap, TheMaximumSpeedIsTheBScanRateTimesThePitch)
{
    m_map.rate = 150.0;
    setPitchMetres(0.0008);
    m_map.resetTravel();
    EXPECT_DOUBLE_EQ(120.0, speeds().maximum);
    m_map.addTravel(0, 40);
    WinVQTest::moveTestTime(100);
    const Speeds s = speeds();
    EXPECT_DOUBLE_EQ(320.0, s.measured);
    EXPECT_DOUBLE_EQ(120.0, s.maximum);
}

TEST_F(ZENTVQBScanUVIndicesMap, TheSpeedSurvivesTheStopWatchWrapping)
{
    setPitchMillimetres(2.0);
    m_map.resetTravel();
    // Thirty milliseconds before the 32-bit microsecond count wraps.
    WinVQTest::setTestTimeMicroseconds((std::int64_t(1) << 32) - 30000);
    ASSERT_DOUBLE_EQ(0.0, speeds().measured);
    m_map.addTravel(3, 4);
    WinVQTest::moveTestTime(80);
    EXPECT_DOUBLE_EQ(125.0, speeds().measured);
}

TEST_F(ZENTVQBScanUVIndicesMap, SoftwareTriggeringSelectsModeOneAndSaysSo)
{
    ZENTLogEntryCapture capture;
    m_map.setSoftwareTriggering();
    EXPECT_EQ((std::vector<zenttn::TNCall> { call("TN_SetTriggerSelect", { card, 1 }) }), zenttn::getCallLog());
    EXPECT_EQ(1u, zenttn::getCard(card)->getState().triggerSelect);
    EXPECT_EQ(
        (std::vector<ZENTLogEntryCapture::Entry> { { 8u, u"Back in idle mode\n" } }), ZENTLogEntryCapture::entries());
}

TEST_F(ZENTVQBScanUVIndicesMap, ARefusedSoftwareTriggerLogsThenThrows)
{
    zenttn::setFailure("TN_SetTriggerSelect", 0x10042, "trigger refused");
    ZENTLogEntryCapture capture;
    const std::u16string thrown = thrownText([&] { m_map.stopScan(); });
    EXPECT_EQ(u"ZENTVQBScanUVIndicesMap::setSoftwareTriggering() TN_SetTriggerSelect failed", thrown);
    ASSERT_FALSE(ZENTLogEntryCapture::entries().empty());
    EXPECT_EQ((ZENTLogEntryCapture::Entry { 8u, u"Back in idle mode\n" }), ZENTLogEntryCapture::entries().front());
}

} // namespace
