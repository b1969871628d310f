// The first scan from end to end on the simulated board, downloads in the
// foreground and the board's test clock: 100 B-scans of 64 A-scans on the
// 1-D test map into a generic data store, the gate C-scans at the end, the
// transfer statistics, a driver failure in the middle of a scan, and the
// normalisation calculator on the live board.
#include "FirstScanTestSupport.h"

#include "ZENTSequence.h"
#include "ZENTVQ1DTestBScanUVIndicesMap.h"
#include "ZENTVQNormalisationCalculator.h"

#include "ZENTMemoryFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace FirstScanTest;

class FirstScan : public Fixture {
protected:
    FirstScan()
        : Fixture(false)
    {
    }

    // Every B-scan of the store holds the board's A-scans of its running
    // number, and every gate C-scan the gate words of that B-scan.
    void expectStoreHoldsTheScan(std::uint32_t columns)
    {
        ASSERT_EQ(columns, dataStore->getBScanCount());
        ASSERT_EQ(2 * enabledGates, dataStore->getNumberOfCScans());
        const std::int64_t first = firstPosition();
        const std::uint32_t multiplier[enabledGates] = { board->getTimeOfFlightMultiplier(0),
            board->getTimeOfFlightMultiplier(1), board->getTimeOfFlightMultiplier(2) };
        const std::uint32_t shift = board->getTimeOfFlightShift(0);
        for (std::uint32_t u = 0; u < columns; ++u) {
            const std::int64_t position = first + u;
            const simboard::SimBScan made = boardBScan(position);
            ZENTBScan* bScan = nullptr;
            dataStore->getBScanForWriting(u, &bScan);
            ASSERT_EQ(height, bScan->getNumberOfAScans());
            for (std::uint32_t v = 0; v < height; ++v) {
                const std::int16_t* row = bScan->getSamples16()[v];
                ASSERT_NE(nullptr, row) << "cell " << u << ", " << v;
                // Taken over, not copied: the row is a block of the card's
                // pools, which the store gives back to the board's memory
                // manager.
                ASSERT_NE(MemoryPoolHandle(0), MemoryFactory_FindPool(const_cast<std::int16_t*>(row)))
                    << "cell " << u << ", " << v;
                const std::vector<std::int16_t>& expected = made.samples.at(slotOf(v));
                const std::vector<std::int16_t> held(row, row + samples);
                if (expected != held) {
                    std::size_t k = 0;
                    while (k < samples && expected[k] == held[k]) {
                        ++k;
                    }
                    FAIL() << "cell " << u << ", " << v << " first differs at sample " << k << ": " << expected.at(k)
                           << " made, " << held.at(k) << " held; first " << first;
                }
                const std::vector<std::uint32_t>& words
                    = made.gateWords.at(slotOf(v) * zenttn::getCard(card)->getState().setsPerSlot);
                ASSERT_EQ(enabledGates, words.size());
                for (std::uint32_t g = 0; g < enabledGates; ++g) {
                    ZENTCScan* amplitude = nullptr;
                    ZENTCScan* time = nullptr;
                    dataStore->getCScanForWritingByIndex(2 * g, &amplitude);
                    dataStore->getCScanForWritingByIndex(2 * g + 1, &time);
                    ASSERT_EQ(amplitudeMagnitude(words[g]), amplitude->getSample(u, v))
                        << "gate " << g << " cell " << u << ", " << v;
                    ASSERT_EQ(std::int32_t((std::int64_t(timeField(words[g])) * multiplier[g]) >> shift),
                        time->getSample(u, v))
                        << "gate " << g << " cell " << u << ", " << v;
                }
                // The echoes themselves: the gates found them.
                ZENTCScan* flaw = nullptr;
                dataStore->getCScanForWritingByIndex(2, &flaw);
                ASSERT_EQ(flawAmplitude(position, m_period), flaw->getSample(u, v)) << "cell " << u << ", " << v;
            }
        }
    }
};

TEST_F(FirstScan, HundredBScansOfTheTestMapFillTheStoreAndTheBoardStopsByItself)
{
    commitScanSettings();
    ASSERT_NE(nullptr, dynamic_cast<ZENTVQ1DTestBScanUVIndicesMap*>(board->getPositionMap()));
    ASSERT_EQ(samples, board->getNumberOfSamples());
    ASSERT_EQ(enabledGates, board->getEnabledGateCount());
    makeStore();
    ASSERT_EQ(length, dataStore->getBScanCount()) << "sized from the board";
    ASSERT_EQ(height, dataStore->getAScansPerBScan());
    ASSERT_EQ(samples, dataStore->getNumberOfSamplesPerAScan());
    posted();

    const int requests = runScan();
    EXPECT_LT(requests, 2000);
    EXPECT_FALSE(board->getIsScanning()) << "the board stopped by itself";
    auto* map = dynamic_cast<ZENTVQ1DTestBScanUVIndicesMap*>(board->getPositionMap());
    ASSERT_NE(nullptr, map);
    EXPECT_TRUE(map->isScanFinished());
    EXPECT_EQ(std::int32_t(length), map->getNumberOfUCells());
    EXPECT_GE(map->getNextUCell(), std::int32_t(length));
    EXPECT_EQ(std::uint64_t(length) * height, board->getFilledCellCount());

    expectStoreHoldsTheScan(length);

    // No transfer went wrong.
    const ZENTTarnelBoard::CRCStats& statistics = board->getScanningStatistics();
    EXPECT_LT(0u, statistics.getCounter(0)) << "good A-scan blocks";
    for (const std::uint32_t unrecovered : { 3u, 7u, 11u, 15u }) {
        EXPECT_EQ(0u, statistics.getCounter(unrecovered)) << "counter " << unrecovered;
    }
    // The water pump ran for the scan.
    const auto pump = posted(waterPumpIndex);
    ASSERT_EQ(2u, pump.size());
    EXPECT_TRUE(pump[0].getBool());
    EXPECT_FALSE(pump[1].getBool());
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

TEST_F(FirstScan, ADriverFailureInTheMiddleAbandonsTheScanOnceAndTheNextScanRunsNormally)
{
    commitScanSettings();
    makeStore();
    commit(Sphere::cScan, cScanStateIndex, 1, 2);
    const std::uint32_t client = addCScanClient();
    ZENTCScan cScan(ZENTCScanParameter(1, 0, 0, 0));
    while (board->getFilledCellCount() < 40u * height) {
        request(client, cScan);
    }
    ASSERT_TRUE(board->getIsScanning());

    // The card stops answering: ending the scan fails too. The C-scan
    // sphere reports the driver's failure to the board.
    zenttn::setFailure("TN_SetTriggerSelect", 0x10005, "no answer from the card", -1);
    EXPECT_EQ(0, TN_SetTriggerSelect(card, 3));
    board->reportSDKErrorCode(std::uint32_t(TN_GetLastError()), false);
    EXPECT_FALSE(board->getIsScanning());
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("The scan was abandoned because of an internal Tarnel problem:\nno answer from the card.", boxes[0].text);
    // Further requests and the sphere's end change nothing.
    request(client, cScan);
    static_cast<ZENTCScanDataSource*>(board)->removeClient(client);
    commit(Sphere::cScan, cScanStateIndex, 1, 7);
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    const auto pump = posted(waterPumpIndex);
    ASSERT_EQ(2u, pump.size());
    EXPECT_FALSE(pump[1].getBool()) << "the pump stops all the same";
    // What the store took before the failure is kept.
    ZENTBScan* bScan = nullptr;
    dataStore->getBScanForWriting(0, &bScan);
    EXPECT_NE(nullptr, bScan->getSamples16()[0]);

    // The card answers again: a new store and a whole scan.
    zenttn::clearFailures();
    makeStore();
    runScan();
    EXPECT_FALSE(board->getIsScanning());
    EXPECT_EQ(std::uint64_t(length) * height, board->getFilledCellCount());
    expectStoreHoldsTheScan(length);
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

TEST_F(FirstScan, TheCalculatorOnTheLiveBoardEqualisesTheElements)
{
    // The smallest probe: eight elements. The first four are equalised,
    // their gate 1 echoes 512, 512, 1024 and 1024; the others get 0 dB.
    commitScanSettings(8);
    acquisition().setEchoModel([](std::uint32_t element, std::int64_t) {
        const std::int32_t flaw = element < 2 ? 512 : element < 4 ? 1024 : 700;
        return std::vector<simboard::SimEcho> { { 40, 1800 }, { 180, flaw }, { 400, 1200 } };
    });
    ASSERT_FALSE(board->getIsScanning());

    ZENTVQNormalisationCalculator calculator;
    calculator.setDataSource(board);
    calculator.setElementRange(0, 3);
    ZENTSequence<double> gains;
    calculator.calculate(1, gains, 10.0);
    const std::vector<double> expected { 2.5, 2.5, -3.5, -3.5, 0.0, 0.0, 0.0, 0.0 };
    ASSERT_EQ(expected.size(), gains.getSize());
    for (std::uint32_t e = 0; e < expected.size(); ++e) {
        EXPECT_NEAR(expected[e], gains.getAt(e), 0.05) << "element " << e;
    }
}

} // namespace
