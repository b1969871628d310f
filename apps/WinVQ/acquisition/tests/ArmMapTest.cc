// The measuring arm's position maps on the simulated board, with the
// simulated arm answering the board's pulses through the real
// arm-to-surface binding: a scan over a flat plate, the pairing checks and
// re-synchronisations, the rate steering and the frequency search.
#include "ArmMapTestSupport.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace ArmMapTest;
using UVIndex = ZENTVQBScanUVIndicesMap::UVIndex;

class ZENTVQFaroArmUVIndicesMap : public ArmFixture {
protected:
    ZENTVQFaroArmUVIndicesMap()
        : ArmFixture(false)
    {
    }
};

TEST_F(ZENTVQFaroArmUVIndicesMap, AnArmScanOfAFlatPlatePlacesEachElementUnderTheScriptedPath)
{
    commitArmScanSettings();
    ::ZENTVQFaroArmUVIndicesMap* map = armMap();
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(nullptr, dynamic_cast<ZENTVQFaroArmUVIndicesMap2*>(map)) << "the search is off";
    EXPECT_EQ(std::uint32_t(ZENTVQSetting(instance).getCurrentSetting(numberArrayElementsIndex).getAsLong()),
        map->getNumberOfElements());
    EXPECT_EQ(1, zenttn::getCard(card)->getState().syncPulseMode);
    EXPECT_EQ(1, zenttn::getCard(card)->getState().encoders4And5ToIO);
    makeStore();

    commit(Sphere::cScan, cScanStateIndex, 1, 2);
    ASSERT_TRUE(board->getIsScanning());
    EXPECT_EQ(3u, zenttn::getCard(card)->getState().triggerSelect) << "external sync";
    EXPECT_EQ(150u, map->getBoardRepetitionRate());
    const std::uint32_t client = addCScanClient();
    ZENTCScan cScan(ZENTCScanParameter(1, 0, 0, 0));
    std::set<std::int32_t> columns;
    for (int r = 0; r < 30; ++r) {
        request(client, cScan);
        // Each B-scan's elements lie side by side on the path's row.
        std::map<std::uint32_t, std::int32_t> firstColumn;
        for (const UVIndex& index : uvIndicesOf(*map)) {
            ASSERT_EQ(pathV, index.vIndex);
            const std::int32_t first = index.uIndex - std::int32_t(index.aScanIndex);
            ASSERT_GE(first, 0);
            ASSERT_LE(first, 6);
            const auto known = firstColumn.emplace(index.bScanIndex, first);
            ASSERT_EQ(known.first->second, first) << "B-scan " << index.bScanIndex;
            columns.insert(index.uIndex);
        }
        // Consecutive B-scans take consecutive readings of the path.
        std::int32_t previous = -1;
        for (const auto& [bScan, first] : firstColumn) {
            if (previous >= 0) {
                EXPECT_EQ((previous + 1) % 7, first) << "B-scan " << bScan;
            }
            previous = first;
        }
    }
    static_cast<ZENTCScanDataSource*>(board)->removeClient(client);
    commit(Sphere::cScan, cScanStateIndex, 1, 7);

    EXPECT_EQ(0, map->getResynchronisationCount()) << "every pulse answered in step";
    EXPECT_FALSE(map->getIsFirstBlock()) << "the arm's clock was measured";
    // The arm's ticks are the board's time: what is left is the first
    // record's spread across a change of rate (well inside 450 ticks).
    EXPECT_NEAR(0.0, map->getClockError(), 0.05);
    EXPECT_EQ(plateU, columns.size());
    EXPECT_EQ(std::uint64_t(plateU), board->getFilledCellCount()) << "the path's row, nothing else";
    EXPECT_EQ(counter(4), counter(5));
    EXPECT_GT(map->getBScansProcessed(), 50);
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

// --- pairing and re-synchronisation ---------------------------------------------

TEST_F(ZENTVQFaroArmUVIndicesMap, ARecordOfMoreThan200BScansMapsNothingAndResynchronises)
{
    ::ZENTVQFaroArmUVIndicesMap& map = startMapScan();
    feed(map, steady(1, 201, 666));
    EXPECT_EQ(0u, map.getNumberOfUVIndices());
    EXPECT_TRUE(resynchronised());
    EXPECT_EQ(2, map.getCurrentRepetitionRate());
    EXPECT_EQ(0, map.getPreviousRepetitionRate());
}

TEST_F(ZENTVQFaroArmUVIndicesMap, TheFirstRecordsSpreadOf450MeasuresTheClockAnd451Throws)
{
    ::ZENTVQFaroArmUVIndicesMap& map = startMapScan();
    ASSERT_EQ(150, map.getCurrentRepetitionRate());
    ASSERT_TRUE(map.getIsFirstBlock());
    // Pulses 1 to 5 are never measured; 6, 7 and 8 spread by 450 ticks
    // around 666 (100,000 / 150).
    std::vector<Pulse> pulses = steady(1, 8, 666);
    pulses[1].delta = 5000;
    pulses[5].delta = 666 - 150;
    pulses[6].delta = 666 + 300;
    feed(map, pulses);
    EXPECT_FALSE(resynchronised());
    EXPECT_FALSE(map.getIsFirstBlock());
    EXPECT_EQ(8u * armElements, map.getNumberOfUVIndices()) << "every element of every B-scan";
    // ((516 + 966) >> 1 - 666) / 666
    EXPECT_FLOAT_EQ(float(double(741 - 666) / 666.0), map.getClockError());

    // A fresh map (the scan settings pass through Device 4): the spread of
    // 451 ticks.
    ::ZENTVQFaroArmUVIndicesMap& fresh = startMapScan();
    ASSERT_TRUE(fresh.getIsFirstBlock());
    pulses[6].delta = 666 + 301;
    EXPECT_ZENT_THROW(feed(fresh, pulses), ZENTExceptionNoSyncWithArm);
    EXPECT_TRUE(fresh.getIsFirstBlock());
}

class ZENTVQFaroArmUVIndicesMapMeasured : public ZENTVQFaroArmUVIndicesMap {
protected:
    // The scan started and its first record measured the arm's clock as
    // exact; then pulses start again after each record's last.
    ::ZENTVQFaroArmUVIndicesMap& measuredMap()
    {
        ::ZENTVQFaroArmUVIndicesMap& map = startMapScan();
        feed(map, steady(1, 8, 666));
        EXPECT_FALSE(map.getIsFirstBlock());
        EXPECT_FLOAT_EQ(0.0f, map.getClockError());
        EXPECT_EQ(150, map.getCurrentRepetitionRate()) << "250 ms frames keep the rate";
        return map;
    }
};

TEST_F(ZENTVQFaroArmUVIndicesMapMeasured, AnErrorOf450TicksPassesAnd451Resynchronises)
{
    ::ZENTVQFaroArmUVIndicesMap& map = measuredMap();
    std::vector<Pulse> pulses = steady(9, 4, 666);
    pulses[2].delta = 666 + 450;
    feed(map, pulses);
    EXPECT_FALSE(resynchronised());
    EXPECT_EQ(4u * armElements, map.getNumberOfUVIndices());

    pulses = steady(13, 4, 666);
    pulses[2].delta = 666 - 451;
    feed(map, pulses);
    EXPECT_TRUE(resynchronised());
    EXPECT_EQ(2u * armElements, map.getNumberOfUVIndices()) << "the B-scans before it stay mapped";
    EXPECT_EQ(150 * 3 / 4, map.getCurrentRepetitionRate());
}

TEST_F(ZENTVQFaroArmUVIndicesMapMeasured, OnlyBScansPastTheFifthPulseAreChecked)
{
    ::ZENTVQFaroArmUVIndicesMap& map = measuredMap();
    struct Case {
        std::int32_t to;
        bool checked;
    };
    for (const Case& c : { Case { 5, false }, Case { 6, true } }) {
        SCOPED_TRACE(c.to);
        std::vector<Pulse> pulses { Pulse { c.to, c.to, 666 + 2000 } };
        feed(map, pulses);
        EXPECT_EQ(c.checked, resynchronised());
        EXPECT_EQ(c.checked ? 0u : armElements, map.getNumberOfUVIndices());
        if (!c.checked) {
            // Back in step for the next case.
            feed(map, { Pulse { 6, 6, 666 } });
            ASSERT_FALSE(resynchronised());
        }
    }
}

TEST_F(ZENTVQFaroArmUVIndicesMapMeasured, UnequalPulseCountsAbandonTheRecordAndCutTheRate)
{
    ::ZENTVQFaroArmUVIndicesMap& map = measuredMap();
    std::vector<Pulse> pulses = steady(9, 5, 666);
    pulses[3].from = pulses[3].to - 1;
    feed(map, pulses);
    EXPECT_TRUE(resynchronised());
    EXPECT_EQ(3u * armElements, map.getNumberOfUVIndices()) << "the earlier B-scans were appended";
    EXPECT_EQ(112, map.getCurrentRepetitionRate()) << "three quarters of 150";
}

TEST_F(ZENTVQFaroArmUVIndicesMapMeasured, AMissingCoordinateResynchronises)
{
    ::ZENTVQFaroArmUVIndicesMap& map = measuredMap();
    std::vector<Pulse> pulses = steady(9, 3, 666);
    pulses[2].coordinate = false;
    feed(map, pulses);
    EXPECT_TRUE(resynchronised());
    EXPECT_EQ(2u * armElements, map.getNumberOfUVIndices());
}

// --- placement -------------------------------------------------------------------

TEST_F(ZENTVQFaroArmUVIndicesMapMeasured, TheProbeRectangleWidensOnlyWhereItStaysInTheImage)
{
    ::ZENTVQFaroArmUVIndicesMap& map = measuredMap();
    // The readings go on round the path: the next is over U 1 .. 4 (the
    // measuring record took readings 0 .. 7 after the start's).
    const std::vector<UVIndex> before = uvIndicesOf(map);
    ASSERT_FALSE(before.empty());
    const std::int32_t next = (before.back().uIndex - std::int32_t(before.back().aScanIndex) + 1) % 7;
    feed(map, { Pulse { 9, 9, 666 } });
    ASSERT_EQ(armElements, map.getNumberOfUVIndices());
    // 28 mm over 10 mm quads: 3 cells each side. V 2 - 3 and 2 + 3 both
    // leave the image's 5 rows: the row stays 2.
    const ZENTRect2& rectangle = map.getProbeRectangle();
    EXPECT_EQ(next >= 3 ? next - 3 : 0, rectangle.getPoint().getX());
    EXPECT_EQ(std::min(next + 3 + 3, std::int32_t(plateU) - 1), rectangle.getPoint().getX() + rectangle.getdX() - 1);
    EXPECT_EQ(pathV, rectangle.getPoint().getY());
    EXPECT_EQ(1, rectangle.getdY());
    // The last B-scan's records: one per element hit, in the image's cells.
    ASSERT_EQ(armElements, map.getNumberOfQuadIntersections());
    for (std::uint32_t e = 0; e < armElements; ++e) {
        const auto& record = map.getQuadIntersections()[e];
        EXPECT_EQ(next + std::int32_t(e), record.first.getIndices().getU());
        EXPECT_EQ(pathV, record.first.getIndices().getV());
        EXPECT_EQ("dummy", record.first.getFileName());
        EXPECT_DOUBLE_EQ(20.0, record.first.getIntersectionData().getDistanceToObject());
    }
}

// --- the repetition rate ------------------------------------------------------------

TEST_F(ZENTVQFaroArmUVIndicesMapMeasured, SlowFramesLowerTheRateByGrowingStepsAndAMiddleFrameResetsThem)
{
    ::ZENTVQFaroArmUVIndicesMap& map = measuredMap();
    std::int32_t to = 9;
    for (const std::int32_t expected : { 149, 147, 144 }) {
        feed(map, steady(to, 2, 100000 / map.getCurrentRepetitionRate()), 350);
        to += 2;
        EXPECT_EQ(expected, map.getCurrentRepetitionRate());
        EXPECT_EQ(std::uint32_t(expected), map.getBoardRepetitionRate()) << "the card has it";
    }
    EXPECT_EQ(4, map.getDownStep());
    feed(map, steady(to, 2, 100000 / map.getCurrentRepetitionRate()), 250);
    EXPECT_EQ(144, map.getCurrentRepetitionRate());
    EXPECT_EQ(1, map.getDownStep());
    EXPECT_EQ(1, map.getUpStep());
    to += 2;
    // Quick frames raise it, never past the maximum.
    feed(map, steady(to, 2, 100000 / map.getCurrentRepetitionRate()), 150);
    EXPECT_EQ(145, map.getCurrentRepetitionRate());
    EXPECT_LE(map.getCurrentRepetitionRate(), map.getMaximumRepetitionRate());
}

TEST_F(ZENTVQFaroArmUVIndicesMap, TheSeventhUnansweredTriggerEndsTheCheckAndTheFourthResetsTheArm)
{
    ::ZENTVQFaroArmUVIndicesMap& map = startMapScan();
    m_answers.silent = true;
    zenttn::clearCallLog();
    const std::int32_t before = map.getResynchronisationCount();
    {
        ZENTLogEntryCapture capture;
        map.checkArmIsResponding();
        EXPECT_EQ(7u, forcedTriggers());
        EXPECT_EQ(before + 7, map.getResynchronisationCount()) << "every round after the first, and the end";
        // The arm's connection is reset once, before the fourth trigger.
        std::vector<std::u16string> resets;
        for (const auto& [level, text] : ZENTLogEntryCapture::entries()) {
            if (text.find(u"Full Reset") != std::u16string::npos) {
                resets.push_back(text);
                EXPECT_EQ(5u, level);
            }
        }
        ASSERT_EQ(1u, resets.size());
        EXPECT_EQ(u"ZENTVQFaroArmUVIndicesMap::checkArmIsResponding Full Reset of arm performed.  BScanRepRate was "
                  u"150\n",
            resets[0]);
    }

    // Answered again: one trigger, one coordinate.
    m_answers.silent = false;
    zenttn::clearCallLog();
    map.checkArmIsResponding();
    EXPECT_EQ(1u, forcedTriggers());
}

} // namespace
