// An encoder scan from end to end on the simulated board, downloads in the
// foreground and the board's test clock: Device 0 committed through the
// instance's negotiators, the card in encoder triggering (mode 2) while a
// scripted motion pushes the probe along at constant speed, 50 U cells of
// 64 A-scans into a generic data store; then the same scan ended by stop
// mode "length".
#include "FirstScanTestSupport.h"

#include "ZENTVQEncoderBScanUVIndicesMap.h"
#include "ZENTVQEncoderTriggering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace FirstScanTest;

constexpr std::uint32_t encoderCells = 50;
constexpr std::int32_t device0Encoder = 0;
constexpr std::uint32_t clicksPerMetre = 15778; // 15.778 clicks a 1 mm cell
constexpr std::int32_t calibrationIndex = 5; // EncoderCalibrationForward
constexpr std::int32_t pitchUIndex = 2973;
// Slower than a cell a request (20 ms), so that every cell gets a B-scan.
constexpr double clicksPerSecond = 700.0;

// The flaw's echo tells the encoder count the card fired at (above the
// gate's threshold of a tenth of full scale).
constexpr std::int32_t flawBase = 400;
simboard::SimEchoModel encoderTestPiece()
{
    return [](std::uint32_t element, std::int64_t count) {
        return std::vector<simboard::SimEcho> { { 40, 1800 },
            { std::int32_t(150 + element % 16), flawBase + std::int32_t(count) }, { 400, 1200 } };
    };
}

class EncoderScanFixture : public Fixture {
protected:
    EncoderScanFixture()
        : Fixture(false)
    {
    }

    void SetUp() override
    {
        Fixture::SetUp();
        acquisition().setEchoModel(encoderTestPiece());
        commitScanSettings();
        commit(Sphere::shared, calibrationIndex, 24, clicksPerMetre);
        commit(Sphere::cScan, pitchUIndex, 8, 1.0);
        commit(Sphere::cScan, lengthIndex, 26, encoderCells);
        commit(Sphere::shared, deviceIndex, 1, device0Encoder);
        map = dynamic_cast<ZENTVQEncoderBScanUVIndicesMap*>(board->getPositionMap());
        ASSERT_NE(nullptr, map);
        makeStore();
        ASSERT_EQ(encoderCells, dataStore->getBScanCount()) << "sized from the board";
        posted();
    }

    // CScanState 2; the probe, set down half a cell before the start, is
    // pushed along at constant speed.
    void startEncoderScan()
    {
        commit(Sphere::cScan, cScanStateIndex, 1, 2);
        ASSERT_TRUE(board->getIsScanning());
        ASSERT_EQ(2u, zenttn::getCard(card)->getState().triggerSelect) << "encoder triggering";
        acquisition().clickEncoder(0, -8);
        simboard::SimEncoderMotion motion;
        motion.kind = simboard::SimEncoderMotion::Kind::Constant;
        motion.clicksPerSecond[0] = clicksPerSecond;
        acquisition().setMotion(motion);
        client = addCScanClient();
    }

    void endEncoderScan()
    {
        acquisition().setMotion(simboard::SimEncoderMotion {});
        static_cast<ZENTCScanDataSource*>(board)->removeClient(client);
        commit(Sphere::cScan, cScanStateIndex, 1, 7);
        EXPECT_EQ(1u, zenttn::getCard(card)->getState().triggerSelect) << "back to idle";
        EXPECT_EQ(0u, lostBScans());
    }

    // Every cell of the image holds the A-scan of a B-scan whose encoder
    // count lies in its column, and its gate C-scans that B-scan's echoes;
    // the columns from `emptyFrom` below `emptyTo` hold nothing.
    void expectEveryColumnHoldsItsBScan(std::uint32_t emptyFrom = 0, std::uint32_t emptyTo = 0)
    {
        ZENTCScan* flaw = nullptr;
        dataStore->getCScanForWritingByIndex(2, &flaw);
        for (std::uint32_t u = 0; u < encoderCells; ++u) {
            if (u >= emptyFrom && u < emptyTo) {
                for (std::uint32_t v = 0; v < height; ++v) {
                    ASSERT_EQ(ZENTCScan::emptyValue, flaw->getSample(u, v)) << "cell " << u << ", " << v;
                }
                continue;
            }
            ZENTBScan* bScan = nullptr;
            dataStore->getBScanForWriting(u, &bScan);
            ASSERT_EQ(height, bScan->getNumberOfAScans());
            for (std::uint32_t v = 0; v < height; ++v) {
                const std::int32_t count = flaw->getSample(u, v) - flawBase;
                ASSERT_EQ(std::int32_t(u),
                    ZENTVQEncoderTriggering::cellOf(count, map->getClicksPerCell(), map->getFractionBits()))
                    << "cell " << u << ", " << v << " holds count " << count;
                const std::int16_t* row = bScan->getSamples16()[v];
                ASSERT_NE(nullptr, row) << "cell " << u << ", " << v;
                const simboard::SimBScan expected = boardBScan(count);
                const std::vector<std::int16_t>& made = expected.samples.at(slotOf(v));
                ASSERT_TRUE(std::equal(made.begin(), made.end(), row)) << "cell " << u << ", " << v;
            }
        }
    }

    ZENTVQEncoderBScanUVIndicesMap* map = nullptr;
    std::uint32_t client = 0;
    ZENTCScan cScan { ZENTCScanParameter(1, 0, 0, 0) };
};

class ZENTVQEncoderBScanUVIndicesMapScan : public EncoderScanFixture { };

TEST_F(ZENTVQEncoderBScanUVIndicesMapScan, FiftyCellsOfEncoderMotionFillFiftyColumns)
{
    EXPECT_EQ(1034027, map->getClicksPerCell()) << "15.778 clicks a cell, 16.16";
    startEncoderScan();
    EXPECT_EQ(std::int32_t(encoderCells), map->getNumberOfUCells());
    // The probe runs off the end of the image; the board keeps scanning
    // (no stop mode) and drops what lies beyond it.
    int requests = 0;
    while (map->getProbeRectangle().getPoint().getX() < std::int32_t(encoderCells) + 2 && requests < 500) {
        request(client, cScan);
        ++requests;
    }
    EXPECT_LT(requests, 500);
    EXPECT_TRUE(board->getIsScanning());
    endEncoderScan();

    EXPECT_EQ(std::uint64_t(encoderCells) * height, board->getFilledCellCount()) << "every cell once";
    expectEveryColumnHoldsItsBScan();
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

// A pause in the middle of the scan turns the card's triggers off and its
// end turns them on again. A probe held still while paused loses no
// column: the B-scans the card made just before the pause are placed,
// whenever they are downloaded. A probe moved while paused leaves empty
// only the columns it passed then.
TEST_F(ZENTVQEncoderBScanUVIndicesMapScan, APauseLosesNoColumnAndAProbeMovedMeanwhileOnlyThoseItPassed)
{
    const struct {
        const char* name;
        bool movesWhilePaused;
    } cases[] = { { "held still", false }, { "moved", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeStore();
        startEncoderScan();
        const auto probeAt = [&] { return map->getProbeRectangle().getPoint().getX(); };
        int requests = 0;
        while (probeAt() < 20 && requests < 500) {
            request(client, cScan);
            ++requests;
        }
        const auto cellOfCount = [&] {
            return ZENTVQEncoderTriggering::cellOf(
                zenttn::getCard(card)->getState().encoders[0], map->getClicksPerCell(), map->getFractionBits());
        };
        commit(Sphere::cScan, cScanStateIndex, 1, 5);
        const std::int32_t pausedAt = cellOfCount();
        EXPECT_TRUE(map->getIsHoldingTriggers());
        EXPECT_EQ(1u, zenttn::getCard(card)->getState().triggerSelect) << "no triggers while paused";
        if (!c.movesWhilePaused) {
            acquisition().setMotion(simboard::SimEncoderMotion {});
        }
        const std::uint64_t madeBefore = acquisition().getBScanCount();
        for (int i = 0; i < 12; ++i) {
            request(client, cScan);
        }
        EXPECT_EQ(madeBefore, acquisition().getBScanCount()) << "the card made nothing while paused";
        const std::int32_t resumedAt = cellOfCount();
        if (!c.movesWhilePaused) {
            simboard::SimEncoderMotion motion;
            motion.kind = simboard::SimEncoderMotion::Kind::Constant;
            motion.clicksPerSecond[0] = clicksPerSecond;
            acquisition().setMotion(motion);
        }
        commit(Sphere::cScan, cScanStateIndex, 1, 4);
        EXPECT_FALSE(map->getIsHoldingTriggers());
        EXPECT_EQ(2u, zenttn::getCard(card)->getState().triggerSelect) << "encoder triggering again";
        while (probeAt() < std::int32_t(encoderCells) + 2 && requests < 1000) {
            request(client, cScan);
            ++requests;
        }
        endEncoderScan();
        if (!c.movesWhilePaused) {
            EXPECT_EQ(pausedAt, resumedAt);
            EXPECT_EQ(std::uint64_t(encoderCells) * height, board->getFilledCellCount()) << "every cell once";
            expectEveryColumnHoldsItsBScan();
            continue;
        }
        // One run of empty columns: those the probe passed while paused.
        ZENTCScan* amplitude = nullptr;
        dataStore->getCScanForWritingByIndex(2, &amplitude);
        std::uint32_t from = 0;
        while (from < encoderCells && amplitude->getSample(from, 0) != ZENTCScan::emptyValue) {
            ++from;
        }
        std::uint32_t to = from;
        while (to < encoderCells && amplitude->getSample(to, 0) == ZENTCScan::emptyValue) {
            ++to;
        }
        EXPECT_NEAR(double(from), double(pausedAt + 1), 1.0);
        EXPECT_NEAR(double(to), double(resumedAt), 1.0);
        EXPECT_GT(to, from + 4) << "the probe moved on while paused";
        expectEveryColumnHoldsItsBScan(from, to);
    }
}

// The board reads its stop mode when it is set up.
class ZENTVQEncoderBScanUVIndicesMapLengthScan : public EncoderScanFixture {
protected:
    BoardTest::ScopedINIValue stopMode { "CScan", "StopMode", "length" };
};

TEST_F(ZENTVQEncoderBScanUVIndicesMapLengthScan, StopModeLengthEndsAtTheRequestThatReachesTheLastColumn)
{
    startEncoderScan();
    int requests = 0;
    std::optional<std::int32_t> stoppedAt;
    const ZENTCScan::QuadIntersectionSequence none(0);
    while (board->getIsScanning() && requests < 500) {
        const std::int32_t reached = map->getProbeRectangle().getPoint().getX();
        const std::uint64_t copiedBefore = filledCells;
        cScan.setQuadIntersections(none, 0, false);
        request(client, cScan);
        ++requests;
        if (board->getIsScanning()) {
            ASSERT_LT(reached, std::int32_t(encoderCells) - 1) << "went on past column U - 1";
            EXPECT_EQ(map->getNumberOfQuadIntersections(), cScan.getNumberOfQuadIntersections());
            continue;
        }
        stoppedAt = reached;
        // The request that ends the scan copies neither cells nor records.
        EXPECT_EQ(cScan.getProbeRectangle().getPoint().getX(), reached);
        EXPECT_EQ(copiedBefore, filledCells);
        EXPECT_EQ(0u, cScan.getNumberOfQuadIntersections());
        EXPECT_EQ(height, map->getNumberOfQuadIntersections()) << "the map has them";
    }
    ASSERT_TRUE(stoppedAt.has_value()) << "the board stopped by itself";
    EXPECT_EQ(std::int32_t(encoderCells) - 1, *stoppedAt);
    endEncoderScan();

    EXPECT_EQ(std::uint64_t(encoderCells) * height, board->getFilledCellCount());
    expectEveryColumnHoldsItsBScan();
}

} // namespace
