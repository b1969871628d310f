// The measuring arm's position maps on the simulated board, with the
// simulated arm answering the board's pulses through the real
// arm-to-surface binding: a scan over a flat plate, the pairing checks and
// re-synchronisations, the rate steering and the frequency search.
#include "ArmMapTestSupport.h"
#include "ZENTClassFactory.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTMemoryTrace.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTTestThrow.h"

#include "RawScan.h"
#include "WinDebugOutput.h"
#include "ZENTDataCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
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

TEST_F(ZENTVQFaroArmUVIndicesMap, ACellAtU2WithAReachOf5WidensTheRectangleToTheRightOnly)
{
    // Quads of 6 mm: the probe's 28 mm reach 4 whole cells, so r = 5. The
    // elements lie 1 mm apart around x = 15, y = 15: every one over cell
    // (2, 2) of the 10 x 5 image, where the mapping keeps one A-scan per
    // cell and reading (the centre element's).
    writeConfiguration(30.0, 45.0, 6.0, 1.0);
    std::vector<zentfaroarm::ArmReading> path(7);
    for (zentfaroarm::ArmReading& reading : path) {
        reading.position[0] = 15.0;
        reading.position[1] = 15.0;
        reading.position[2] = 20.0;
    }
    zentfaroarm::setScript(path, true);
    ::ZENTVQFaroArmUVIndicesMap& map = startMapScan();
    feed(map, steady(1, 3, 666));
    ASSERT_EQ(3u, map.getNumberOfUVIndices());
    for (const UVIndex& index : uvIndicesOf(map)) {
        EXPECT_EQ(armElements / 2, index.aScanIndex);
        EXPECT_EQ(2, index.uIndex);
        EXPECT_EQ(2, index.vIndex);
    }
    // 2 - 5 leaves the image, 2 + 5 stays in it; 2 - 5 and 2 + 5 both leave
    // the 5 rows.
    const ZENTRect2& rectangle = map.getProbeRectangle();
    EXPECT_EQ(2, rectangle.getPoint().getX());
    EXPECT_EQ(2 + 5, rectangle.getPoint().getX() + rectangle.getdX() - 1);
    EXPECT_EQ(2, rectangle.getPoint().getY());
    EXPECT_EQ(1, rectangle.getdY());
}

TEST_F(ZENTVQFaroArmUVIndicesMap, AnElementAtTheMaximumDistanceOrTheMinimumAngleIsNotPlaced)
{
    // The path runs 20 mm above the plate, the beam straight down (180
    // degrees to the surface normal): a minimum angle of 0 asks for more.
    struct Case {
        double maximumDistance;
        double minimumAngle;
        bool placed;
    };
    for (const Case& c : { Case { 20.0, 45.0, false }, Case { 30.0, 0.0, false }, Case { 20.5, 1.0, true } }) {
        SCOPED_TRACE(::testing::Message() << c.maximumDistance << " mm, " << c.minimumAngle << " degrees");
        writeConfiguration(c.maximumDistance, c.minimumAngle);
        ::ZENTVQFaroArmUVIndicesMap& map = startMapScan();
        const ZENTRect2 before = map.getProbeRectangle();
        feed(map, steady(1, 3, 666));
        EXPECT_EQ(c.placed ? 3u * armElements : 0u, map.getNumberOfUVIndices());
        if (!c.placed) {
            EXPECT_EQ(before.getPoint().getX(), map.getProbeRectangle().getPoint().getX()) << "not widened";
            EXPECT_EQ(before.getdX(), map.getProbeRectangle().getdX());
        }
        // The last B-scan's records are kept for every element hit.
        EXPECT_EQ(armElements, map.getNumberOfQuadIntersections());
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

TEST_F(ZENTVQFaroArmUVIndicesMapMeasured, ABoardSustaining100BScansASecondCapsTheMaximumAtNineTenthsPast16BScans)
{
    ::ZENTVQFaroArmUVIndicesMap& map = measuredMap();
    ASSERT_EQ(8, map.getBScansProcessed());
    const std::int32_t before = map.getMaximumRepetitionRate();
    ASSERT_GT(before, 90);
    // The board hands 50 B-scans over at 100 a second; the arm is not
    // asked (its replies are fed by hand below).
    simboard::SimDriverCard* driverCard = zenttn::getCard(card);
    ASSERT_TRUE(zenttn::setBScansPerDownload(card, 50));
    driverCard->modify([](simboard::SimDriverState& state) { state.transferBScansPerSecond = 100; });
    m_answers.silent = true;
    for (int k = 0; k < 50; ++k) {
        ASSERT_TRUE(driverCard->getAcquisition().forceTrigger());
    }
    RawScan record {};
    RawScan_InitialiseRawScan(&record);
    ASSERT_EQ(1, DC_GetRawScan(card, &record));
    EXPECT_EQ(50u, record.bScanCount);
    DC_FreeRawScanData(&record, 0);
    driverCard->modify([](simboard::SimDriverState& state) { state.transferBScansPerSecond = 0; });
    std::int32_t sustained = 0;
    ASSERT_EQ(1, DC_GetBScansPerSecond(card, &sustained));
    // The download took at least half a second; how much more depends on
    // the machine's load, so only the paced limit and a figure are checked.
    EXPECT_LE(sustained, 100);
    EXPECT_GT(sustained, 0);

    std::string debugger;
    const outside::win::DebugSink previous
        = outside::win::setDebugSink([&](std::string_view text) { debugger.append(text); });
    // 16 B-scans processed: the maximum stays.
    feed(map, steady(9, 8, 666));
    ASSERT_EQ(16, map.getBScansProcessed());
    EXPECT_EQ(before, map.getMaximumRepetitionRate());
    EXPECT_EQ("", debugger);
    // The 17th: nine tenths of what the board sustains, and the rate under it.
    feed(map, steady(17, 1, 666));
    outside::win::setDebugSink(previous);
    EXPECT_EQ("B-scan rep. rate clamped to " + std::to_string(sustained * 9 / 10) + ".\n", debugger);
    EXPECT_EQ(sustained * 9 / 10, map.getMaximumRepetitionRate());
    EXPECT_EQ(sustained * 9 / 10, map.getCurrentRepetitionRate());
    EXPECT_EQ(std::uint32_t(sustained * 9 / 10), map.getBoardRepetitionRate());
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

namespace {

// The board's statistics on screen, set up before the board is.
class ZENTVQFaroArmUVIndicesMapScreen : public ZENTVQFaroArmUVIndicesMap {
protected:
    BoardTest::ScopedINIValue m_screen { "Debug", "ScreenDebug", "all" };
};

TEST_F(ZENTVQFaroArmUVIndicesMapScreen, TheBoardLeavesTheScreenLinesToAnArmMap)
{
    commitScanSettings(armElements);
    makeStore();
    ZENTCScan cScan(ZENTCScanParameter(1, 0, 0, 0));
    const std::uint32_t client = addCScanClient();
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    request(client, cScan);
    EXPECT_NE(ZENTString(u" "), log->getScreenDebugLine(0)) << "the 1-D test map: the board's statistics";

    commit(Sphere::cScan, lengthIndex, 26, plateU);
    commit(Sphere::cScan, heightIndex, 27, plateV);
    commit(Sphere::shared, deviceIndex, 1, device1Arm);
    ASSERT_NE(nullptr, armMap());
    request(client, cScan);
    for (std::uint32_t line = 4; line < log->getNumberOfScreenDebugLines(); ++line) {
        EXPECT_EQ(ZENTString(u" "), log->getScreenDebugLine(line)) << line;
    }
    static_cast<ZENTCScanDataSource*>(board)->removeClient(client);
}

} // namespace

// --- the trigger-frequency search ----------------------------------------------------

namespace {

class ZENTVQFaroArmUVIndicesMap2 : public ArmFixture {
protected:
    ZENTVQFaroArmUVIndicesMap2()
        : ArmFixture(true)
    {
    }
    void TearDown() override
    {
        std::filesystem::remove(perMachineFile());
        ArmFixture::TearDown();
    }

    // A fresh searching map (the scan settings pass through Device 4).
    ::ZENTVQFaroArmUVIndicesMap2& searchMap()
    {
        commitArmScanSettings();
        auto* map = dynamic_cast<::ZENTVQFaroArmUVIndicesMap2*>(armMap());
        EXPECT_NE(nullptr, map);
        return *map;
    }

    // The per-machine arm configuration, native form.
    static std::string perMachineFile()
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        std::string folder;
        info->getDataFolder().toStdString(folder);
        return outside::path::toNative(folder, outside::path::PathUse::Existing).value_or(folder)
            + "/WinVQArmConfig.ini";
    }
    static void writePerMachine(const std::string& keys)
    {
        std::ofstream(perMachineFile()) << "[FaroArmRFSetting]\n" << keys;
    }

    // One record's verdict for the search: good, or bad by its pulse counts.
    static void record(::ZENTVQFaroArmUVIndicesMap2& map, bool good)
    {
        map.beginRawScan();
        if (!good) {
            map.checkPulseCounts(7, 6);
        }
        map.endRawScan(!good);
    }
    static void records(::ZENTVQFaroArmUVIndicesMap2& map, int count)
    {
        for (int k = 0; k < count; ++k) {
            record(map, true);
        }
    }
    // The map's search started with a known clock.
    ::ZENTVQFaroArmUVIndicesMap2& searchingMap()
    {
        ::ZENTVQFaroArmUVIndicesMap2& map = searchMap();
        map.startScan();
        map.setClockKnown(100000);
        EXPECT_EQ(150u, map.getBoardRepetitionRate());
        return map;
    }

    using History = std::vector<::ZENTVQFaroArmUVIndicesMap2::FrequencyRecord>;
};

TEST_F(ZENTVQFaroArmUVIndicesMap2, TheBoardChoosesTheSearchWhoseLimitsComeFromThePerMachineSectionFirst)
{
    ::ZENTVQFaroArmUVIndicesMap2& map = searchMap();
    EXPECT_TRUE(map.getIsFrequencySearch());
    EXPECT_EQ(16u, map.getMinimumGoodCount());
    EXPECT_EQ(300u, map.getMaximumArmTriggerFrequency2());
    EXPECT_EQ(150u, map.getInitialArmTriggerFrequency());
    EXPECT_EQ(10u, map.getFrequencyIncrement());
    EXPECT_EQ(board->getBScanRate(), map.getBoardMaximumFrequency()) << "the board's B-scan rate";
    // RepetitionRate reaches the map as the board's B-scan rate.
    commit(Sphere::shared, repetitionRateIndex, 2, 800u);
    EXPECT_EQ(board->getBScanRate(), map.getBoardMaximumFrequency());
    EXPECT_EQ(std::min(board->getBScanRate(), 150u), map.getInitialBScanRate());

    writePerMachine("InitialArmTriggerFrequency=40\nMinimumNumberOfBScansToTrustReqRate=6\n");
    ::ZENTVQFaroArmUVIndicesMap2& fresh = searchMap();
    EXPECT_EQ(40u, fresh.getInitialArmTriggerFrequency());
    EXPECT_EQ(6u, fresh.getMinimumGoodCount());
    EXPECT_EQ(300u, fresh.getMaximumArmTriggerFrequency2()) << "from [VQ3D]";
    EXPECT_EQ(40u, fresh.getInitialBScanRate());
}

TEST_F(ZENTVQFaroArmUVIndicesMap2, TheFirstEstimateFailsOnTheRawFirstStampAndStartsAgain)
{
    ::ZENTVQFaroArmUVIndicesMap2& map = searchMap();
    map.startScan();
    ASSERT_FALSE(map.getIsClockKnown());
    // Against a last stamp of 0 the first difference is the stamp itself.
    std::uint32_t stamp = 5000000;
    for (int k = 0; k < 16; ++k) {
        EXPECT_TRUE(map.checkBScan(k, k, stamp)) << "B-scans only feed the estimate";
        stamp += 666;
    }
    EXPECT_FALSE(map.getIsClockKnown());
    EXPECT_TRUE(map.getClockDeltas().empty()) << "the irregular estimate starts again";
    for (int k = 0; k < 15; ++k) {
        map.checkBScan(k, k, stamp);
        stamp += 666;
    }
    EXPECT_FALSE(map.getIsClockKnown());
    map.checkBScan(0, 0, stamp);
    EXPECT_TRUE(map.getIsClockKnown()) << "sixteen regular differences";
    EXPECT_EQ(666u * 150u, map.getArmClockFrequency());
}

TEST_F(ZENTVQFaroArmUVIndicesMap2, TheVarianceAgainstAHundredthOfTheMeanDecidesTheEstimate)
{
    struct Case {
        std::uint32_t last;
        bool accepted;
        std::uint32_t mean;
    };
    // Fifteen of 1000 and one more: mean 1001, variance 53, limit 100; mean
    // 1002, variance 119.
    for (const Case& c : { Case { 1030, true, 1001 }, Case { 1045, false, 1002 } }) {
        SCOPED_TRACE(c.last);
        ::ZENTVQFaroArmUVIndicesMap2& map = searchMap();
        map.startScan();
        std::uint32_t stamp = 100;
        std::uint32_t clock = 7;
        for (int k = 0; k < 15; ++k) {
            ASSERT_FALSE(map.estimateClock(stamp + 1000, stamp, clock));
            stamp += 1000;
        }
        EXPECT_EQ(c.accepted, map.estimateClock(stamp + c.last, stamp, clock));
        EXPECT_EQ(c.accepted ? c.mean * map.getBoardRepetitionRate() : 0u, clock);
        EXPECT_EQ(c.accepted ? 16u : 0u, map.getClockDeltas().size());
        // A stamp not after the last one adds nothing.
        EXPECT_FALSE(map.estimateClock(stamp, stamp, clock));
    }
}

TEST_F(ZENTVQFaroArmUVIndicesMap2, TheExpectedDeltaIsHeldToHalfItsWidthStrictly)
{
    ::ZENTVQFaroArmUVIndicesMap2& map = searchMap();
    map.setClockKnown(100000);
    ASSERT_TRUE(map.setBScanRepetitionRate(100));
    EXPECT_EQ(1000u, map.getExpectedDelta());
    for (const std::uint32_t delta : { 501u, 1000u, 1499u }) {
        EXPECT_TRUE(map.isDeltaAsExpected(delta)) << delta;
    }
    for (const std::uint32_t delta : { 500u, 1500u, 0u }) {
        EXPECT_FALSE(map.isDeltaAsExpected(delta)) << delta;
    }
    // Through the record's checks: a stamp not after the last is not
    // checked; unequal pulse counts spoil the record too.
    map.beginRawScan();
    map.checkTimeStampDelta(9000, 9000);
    EXPECT_TRUE(map.getAreTimeStampsGood());
    map.checkTimeStampDelta(10500, 9000);
    EXPECT_FALSE(map.getAreTimeStampsGood());
    map.beginRawScan();
    map.checkPulseCounts(9, 8);
    EXPECT_FALSE(map.isRecordGood());
}

TEST_F(ZENTVQFaroArmUVIndicesMap2, AFrequencyFailingTwiceOnItsFirstRecordCapsTheSearch)
{
    ::ZENTVQFaroArmUVIndicesMap2& map = searchingMap();
    EXPECT_EQ((History { { 150u, 0u } }), map.getGoodHistory());
    // More than 16 good records: up by 10.
    records(map, 16);
    EXPECT_EQ(150u, map.getBoardRepetitionRate());
    records(map, 1);
    EXPECT_EQ(160u, map.getBoardRepetitionRate());
    EXPECT_EQ((History { { 150u, 0u }, { 150u, 17u } }), map.getGoodHistory());

    // 160 fails on its first record: back to 150, which then needs more
    // than (17 / 2) x 3 = 24 good records.
    record(map, false);
    EXPECT_EQ(150u, map.getBoardRepetitionRate());
    EXPECT_EQ((History { { 160u, 0u } }), map.getFailedList());
    EXPECT_EQ(24u, map.getNeededGoodRecords());
    EXPECT_EQ(0u, map.getMaximumTrustedFrequency()) << "once is no cap";
    // The record after a bad one counts good, whatever its checks say.
    record(map, false);
    EXPECT_EQ(1u, map.getConsecutiveGoodRecords());
    EXPECT_EQ(150u, map.getBoardRepetitionRate());
    records(map, 24);
    EXPECT_EQ(160u, map.getBoardRepetitionRate());

    // Failing again on its first record caps the search at 150.
    record(map, false);
    EXPECT_EQ(150u, map.getBoardRepetitionRate());
    EXPECT_EQ(150u, map.getMaximumTrustedFrequency());
    records(map, 200);
    EXPECT_EQ(150u, map.getBoardRepetitionRate()) << "never past the cap";
}

TEST_F(ZENTVQFaroArmUVIndicesMap2, AFrequencyFailingAfterGoodRecordsIsKeptWithThemAndDoesNotCap)
{
    writePerMachine("MinimumNumberOfBScansToTrustReqRate=6\n");
    ::ZENTVQFaroArmUVIndicesMap2& map = searchingMap();
    records(map, 7);
    ASSERT_EQ(160u, map.getBoardRepetitionRate());
    // At 160 three good records, then a bad one.
    records(map, 3);
    record(map, false);
    EXPECT_EQ(150u, map.getBoardRepetitionRate());
    EXPECT_EQ((History { { 160u, 3u } }), map.getFailedList());
    // A fallback to the history's 7 good records needs more than 9.
    EXPECT_EQ(9u, map.getNeededGoodRecords());
    records(map, 9);
    EXPECT_EQ(150u, map.getBoardRepetitionRate());
    records(map, 1);
    EXPECT_EQ(160u, map.getBoardRepetitionRate());
    // 160 fails on its first record now: a first failure of (160, 0).
    record(map, false);
    EXPECT_EQ(0u, map.getMaximumTrustedFrequency());
    EXPECT_EQ((History { { 160u, 3u }, { 160u, 0u } }), map.getFailedList());
}

// With [VQ3D] DoUseLSBLogging the search traces its decisions, and the map
// writes the trace to c:\\temp\\lsb.txt (the per-user C: folder) when it goes.
class ZENTVQFaroArmUVIndicesMap2Trace : public ZENTVQFaroArmUVIndicesMap2 {
protected:
    BoardTest::ScopedINIValue m_trace { "VQ3D", "DoUseLSBLogging", "true" };

    static std::filesystem::path traceFolder() { return std::filesystem::path(outside::path::driveCFolder()) / "temp"; }
};

TEST_F(ZENTVQFaroArmUVIndicesMap2Trace, TheTraceGoesToTheCFolderWhenTheMapEnds)
{
    std::filesystem::remove_all(traceFolder());
    ::ZENTVQFaroArmUVIndicesMap2& map = searchingMap();
    ASSERT_TRUE(map.getIsTracing());
    record(map, false);
    map.stopScan();
    // Replacing the map ends it.
    commit(Sphere::shared, deviceIndex, 1, device1DTest);
    std::ifstream in(traceFolder() / "lsb.txt", std::ios::binary);
    ASSERT_TRUE(in) << "the folder was made";
    const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::size_t(memoryTraceSize), trace.size());
    const std::string text = trace.substr(0, trace.find('\0'));
    for (const char* line : { "Starting scan.\r\n", "  Send count: 7. Ack. count: 6.\r\n", "Timed out.\r\n",
             "Decreasing repetition frequency.\r\n", "Ending scan.\r\n", "* End *\r\n" }) {
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    }
}

TEST_F(ZENTVQFaroArmUVIndicesMap2Trace, ATraceThatCannotBeWrittenIsLoggedNotThrown)
{
    // A file where the folder should be.
    std::filesystem::remove_all(traceFolder());
    std::filesystem::create_directories(traceFolder().parent_path());
    std::ofstream(traceFolder()) << "in the way";
    searchingMap();
    ZENTLogEntryCapture capture;
    commit(Sphere::shared, deviceIndex, 1, device1DTest);
    bool logged = false;
    for (const auto& [level, text] : ZENTLogEntryCapture::entries()) {
        logged = logged
            || (level == ZENTSysLogSingleton::levelWarning
                && text.find(u"trace was not saved") != std::u16string::npos);
    }
    EXPECT_TRUE(logged);
    std::filesystem::remove(traceFolder());
}

TEST_F(ZENTVQFaroArmUVIndicesMap2, AScanOnTheBoardMeasuresTheArmsClockAndRaisesTheFrequency)
{
    ::ZENTVQFaroArmUVIndicesMap2& map = searchMap();
    makeStore();
    commit(Sphere::cScan, cScanStateIndex, 1, 2);
    ASSERT_TRUE(board->getIsScanning());
    EXPECT_EQ(150u, map.getBoardRepetitionRate());
    const std::uint32_t client = addCScanClient();
    ZENTCScan cScan(ZENTCScanParameter(1, 0, 0, 0));
    int requests = 0;
    while (map.getBoardRepetitionRate() < 170 && requests < 200) {
        request(client, cScan);
        ++requests;
        for (const UVIndex& index : uvIndicesOf(map)) {
            ASSERT_EQ(pathV, index.vIndex);
        }
    }
    static_cast<ZENTCScanDataSource*>(board)->removeClient(client);
    commit(Sphere::cScan, cScanStateIndex, 1, 7);
    EXPECT_TRUE(map.getIsClockKnown()) << map.getClockDeltas().size() << " differences held";
    // The board's time in the arm's ticks: 100,000 a second, to within the
    // rounding of the B-scan period.
    EXPECT_NEAR(100000.0, double(map.getArmClockFrequency()), 200.0);
    EXPECT_GE(map.getBoardRepetitionRate(), 170u) << requests << " requests";
    EXPECT_TRUE(map.getFailedList().empty());
    EXPECT_EQ(std::uint64_t(plateU), board->getFilledCellCount());
}

} // namespace
