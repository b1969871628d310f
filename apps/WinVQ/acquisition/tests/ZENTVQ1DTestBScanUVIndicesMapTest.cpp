// The 1-D test position map: B-scans in successive U cells until the length
// is full, the finish of the scan, its cell records and its driver calls.

#include "ZENTVQ1DTestBScanUVIndicesMap.h"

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
using Calls = std::vector<zenttn::TNCall>;

// Runs the 1-D test map against a simulated card and checks what it reports as records arrive. The
// fixture binds the map to an instance and a card and runs init; a test then sets the length,
// starts a scan and hands over records through setRawScan. Each B-scan takes the next U cell, its
// elements spread along V from 0, and the first cell outside the length finishes the scan. The
// cell counter runs on from record to record until startScan sets it back to 0, while the UV index
// list describes the latest record alone.
class ZENTVQ1DTestBScanUVIndicesMap : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        m_map.setInstanceIndex(instance);
        m_map.setCardIndex(card);
        m_map.init();
    }

    // Starts a scan of length cells and forgets its driver calls.
    void start(std::uint32_t length)
    {
        // The length has to be in place before startScan. Clearing the log last means a test sees
        // just the calls made after the start.
        setLength(length);
        m_map.startScan();
        zenttn::clearCallLog();
    }

    std::vector<UVIndex> uvIndices()
    {
        std::vector<UVIndex> list;
        for (std::uint32_t i = 0; i < m_map.getNumberOfUVIndices(); ++i) {
            list.push_back(m_map.getUVIndex(i));
        }
        return list;
    }

    // Origin u and v, size du and dv.
    std::vector<int> probeRectangle()
    {
        const ZENTRect2& r = m_map.getProbeRectangle();
        return { r.getPoint().getX(), r.getPoint().getY(), r.getdX(), r.getdY() };
    }

    static const Calls startCalls;

    ::ZENTVQ1DTestBScanUVIndicesMap m_map;
};

// The order counts: the refusal test below compares prefixes of this list with the log.
const Calls ZENTVQ1DTestBScanUVIndicesMap::startCalls { call("TN_AutoSetBScanRepetitionRate", { card }),
    call("TN_SetSyncPulseMode", { card, 1 }), call("TN_ConnectEncoderCounters4And5ToIO", { card, 1 }),
    call("TN_SetTriggerSelect", { card, 3 }) };

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, StartScanProgramsTheBoardInOrder)
{
    EXPECT_TRUE(m_map.isScanFinished()) << "finished until a scan starts";
    setLength(40);
    m_map.startScan();
    EXPECT_EQ(startCalls, zenttn::getCallLog());
    EXPECT_FALSE(m_map.isScanFinished());
    EXPECT_EQ(40, m_map.getNumberOfUCells());
    EXPECT_EQ(0, m_map.getNextUCell());
    const simboard::SimDriverState state = zenttn::getCard(card)->getState();
    EXPECT_EQ(3u, state.triggerSelect);
    EXPECT_EQ(1u, state.syncPulseMode);
    EXPECT_EQ(1u, state.encoders4And5ToIO);
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, ARefusedStartCallThrowsItsTextAndStopsThere)
{
    // Runs parallel to startCalls: the text at a given step belongs to the call at the same step.
    const std::vector<std::u16string> texts { u"TN_AutoSetBScanRepetitionRate fail", u"TN_SetSyncPulseMode fail",
        u"TN_ConnectEncoderCounters4And5ToIO fail", u"TN_SetTriggerSelect fail" };
    setLength(5);
    for (std::size_t step = 0; step < startCalls.size(); ++step) {
        SCOPED_TRACE(startCalls[step].function);
        // Without this the failure set for the previous step would stop startScan one call too
        // early.
        zenttn::clearFailures();
        zenttn::clearCallLog();
        zenttn::setFailure(startCalls[step].function, 0x10042, "refused");
        EXPECT_EQ(texts[step], thrownText([&] { m_map.startScan(); }));
        // The refused call is itself logged, hence the + 1: a refusal at step 1 leaves two calls
        // in the log and the last two are not made.
        EXPECT_EQ(Calls(startCalls.begin(), startCalls.begin() + std::ptrdiff_t(step) + 1), zenttn::getCallLog());
    }
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, StopScanSelectsSoftwareTriggeringWithoutALogLine)
{
    start(10);
    // Unlike setSoftwareTriggering of the base, which logs "Back in idle mode", this map's
    // stopScan selects mode 1 silently.
    ZENTLogEntryCapture capture;
    m_map.stopScan();
    EXPECT_EQ((Calls { call("TN_SetTriggerSelect", { card, 1 }) }), zenttn::getCallLog());
    EXPECT_TRUE(m_map.isScanFinished());
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, ARefusedStopThrows)
{
    start(10);
    // Set only after start, because startScan calls the same driver function and would be refused
    // first.
    zenttn::setFailure("TN_SetTriggerSelect", 0x10042, "refused");
    EXPECT_EQ(u"TN_SetTriggerSelect failed", thrownText([&] { m_map.stopScan(); }));
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, WithLengthThreeTheFourthOneBScanRecordFinishesTheScan)
{
    start(3);
    for (std::int32_t u = 0; u < 3; ++u) {
        SCOPED_TRACE(u);
        auto record = makeRecord(2, 1);
        m_map.setRawScan(record->record());
        // UVIndex holds B-scan, element, U and V. The B-scan number restarts at 0 with each
        // record, whereas U carries on.
        EXPECT_EQ((std::vector<UVIndex> { UVIndex(0, 0, u, 0), UVIndex(0, 1, u, 1) }), uvIndices());
        EXPECT_EQ((std::vector<int> { u, 0, 1, 2 }), probeRectangle());
        // Filling the last cell does not finish the scan: after the third record cell 2 is taken
        // and the map still waits for a B-scan outside the length.
        EXPECT_FALSE(m_map.isScanFinished());
    }
    auto fourth = makeRecord(2, 1);
    m_map.setRawScan(fourth->record());
    EXPECT_TRUE(uvIndices().empty());
    EXPECT_TRUE(m_map.isScanFinished());
    // The rectangle follows the probe even outside the length, and the B-scan that ended the scan
    // has used up cell 3, so the next one is 4.
    EXPECT_EQ((std::vector<int> { 3, 0, 1, 2 }), probeRectangle());
    EXPECT_EQ(4, m_map.getNextUCell());
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, FiveBScansWithLengthThreeFinishWithinTheCall)
{
    start(3);
    // The B-scans take cells 0 to 4. Cells 3 and 4 lie outside the length and give no entries, so
    // 3 cells of 2 elements leave 6, while the rectangle ends at cell 4.
    auto record = makeRecord(2, 5);
    m_map.setRawScan(record->record());
    EXPECT_EQ((std::vector<UVIndex> { UVIndex(0, 0, 0, 0), UVIndex(0, 1, 0, 1), UVIndex(1, 0, 1, 0),
                  UVIndex(1, 1, 1, 1), UVIndex(2, 0, 2, 0), UVIndex(2, 1, 2, 1) }),
        uvIndices());
    EXPECT_TRUE(m_map.isScanFinished());
    EXPECT_EQ((std::vector<int> { 4, 0, 1, 2 }), probeRectangle());
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, LengthZeroFinishesOnTheFirstRecord)
{
    // Cell 0 is already outside a length of 0.
    start(0);
    auto record = makeRecord(3, 1);
    m_map.setRawScan(record->record());
    EXPECT_TRUE(uvIndices().empty());
    EXPECT_TRUE(m_map.isScanFinished());
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, TheLastBScanGivesOneRecordPerElementValidInsideTheLength)
{
    start(2);
    struct Expected {
        std::int32_t u;
        bool valid;
    };
    // Records of two B-scans: the last B-scans lie in cells 1 (inside) and 3
    // (outside).
    for (const Expected& e : { Expected { 1, true }, Expected { 3, false } }) {
        SCOPED_TRACE(e.u);
        auto record = makeRecord(3, 2);
        m_map.setRawScan(record->record());
        ASSERT_EQ(3u, m_map.getNumberOfQuadIntersections());
        EXPECT_TRUE(m_map.getQuadIntersectionsFlag());
        // The sequence keeps a fixed size of 64 whatever the probe; getNumberOfQuadIntersections
        // tells how many records are filled, here 3.
        EXPECT_EQ(64u, m_map.getQuadIntersections().getSize());
        for (std::int32_t a = 0; a < 3; ++a) {
            const auto& quad = m_map.getQuadIntersections()[std::uint32_t(a)];
            EXPECT_EQ("1dtest", quad.first.getFileName());
            EXPECT_EQ(e.valid, quad.first.getIsValid());
            EXPECT_EQ(e.u, quad.first.getIndices().getU());
            EXPECT_EQ(a, quad.first.getIndices().getV());
            // Centres are in half cells, so cell 3 has its centre at U 6.
            EXPECT_EQ(2 * e.u, quad.second.getCentre().getU());
            EXPECT_EQ(2 * a, quad.second.getCentre().getV());
        }
    }
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, MoreThanSixtyFourElementsOverflowTheRecords)
{
    start(10);
    // The UV index list is sized by the record, 65 elements times 1 B-scan, and takes them all;
    // the 65th cell record is the one that does not fit.
    auto record = makeRecord(65, 1);
    EXPECT_ZENT_THROW(m_map.setRawScan(record->record()), ZENTExceptionSequenceInvalidIndex);
    // The entries appended before the throw stay.
    EXPECT_EQ(65u, m_map.getNumberOfUVIndices());
    EXPECT_EQ(64u, m_map.getNumberOfQuadIntersections());
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, EveryBScanTravelsOneCell)
{
    setPitchMillimetres(2.0);
    // SetUp has already run init with the earlier pitch, so it runs again to load the new one.
    m_map.init();
    start(100);
    auto record = makeRecord(1, 5);
    m_map.setRawScan(record->record());
    // From cell 0 to cell 4: four cells of 2 mm.
    EXPECT_DOUBLE_EQ(8.0, m_map.getTravelledDistance());
    // 80 ms is past the 50 ms in which an earlier speed stands, so the speed is worked out afresh:
    // 8 mm in 0.08 s is 100 mm/s. The maximum is 150 B-scans a second times 2 mm.
    WinVQTest::moveTestTime(80);
    double measured = 0.0;
    double maximum = 0.0;
    m_map.getSpeeds(measured, maximum);
    EXPECT_DOUBLE_EQ(100.0, measured);
    EXPECT_DOUBLE_EQ(300.0, maximum);
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, TheMaximumSpeedIs150TimesPitchU)
{
    setPitchMetres(0.0005);
    m_map.init();
    // Starts at -1 so that the 0 expected below shows that getSpeeds wrote it. The maximum needs
    // no scan: 150 times 0.5 mm is 75.
    double measured = -1.0;
    double maximum = 0.0;
    m_map.getSpeeds(measured, maximum);
    EXPECT_DOUBLE_EQ(75.0, maximum);
    EXPECT_EQ(0.0, measured);
}

TEST_F(ZENTVQ1DTestBScanUVIndicesMap, ANewScanStartsAgainAtCellZero)
{
    start(1);
    auto record = makeRecord(1, 3);
    m_map.setRawScan(record->record());
    ASSERT_TRUE(m_map.isScanFinished());

    // No init in between: startScan alone clears the finished state and the cell counter. The same
    // record then fills cells 0 to 2 of 5, so the scan goes on.
    start(5);
    EXPECT_FALSE(m_map.isScanFinished());
    m_map.setRawScan(record->record());
    EXPECT_EQ((std::vector<UVIndex> { UVIndex(0, 0, 0, 0), UVIndex(1, 0, 1, 0), UVIndex(2, 0, 2, 0) }), uvIndices());
    EXPECT_FALSE(m_map.isScanFinished());
}

} // namespace
