// The first scan from end to end as the program runs it: the card's
// sampling status register, the data collection library's collection
// thread and the board's own clock thread, while the C-scan client's
// requests pull the records on this thread.
#include "FirstScanTestSupport.h"

#include "ZENTVQ1DTestBScanUVIndicesMap.h"

#include "ZENTMemoryFactory.h"

#include <gtest/gtest.h>

namespace {

using namespace FirstScanTest;

class FirstScanThreaded : public Fixture {
protected:
    FirstScanThreaded()
        : Fixture(true)
    {
    }
};

TEST_F(FirstScanThreaded, HundredBScansOfTheTestMapFillTheStoreWithTheCollectionThread)
{
    commitScanSettings();
    makeStore();
    // Bounded: the board fires about 15 B-scans a second; a request waits a
    // few milliseconds for new data, so a scan takes some 1300 requests.
    const int requests = runScan(20000);
    EXPECT_LT(requests, 20000);
    EXPECT_FALSE(board->getIsScanning()) << "the board stopped by itself";
    auto* map = dynamic_cast<ZENTVQ1DTestBScanUVIndicesMap*>(board->getPositionMap());
    ASSERT_NE(nullptr, map);
    EXPECT_TRUE(map->isScanFinished());
    EXPECT_EQ(std::uint64_t(length) * height, board->getFilledCellCount());

    // Every cell holds an A-scan of the board and the gates' values; the
    // flaw's strength rises by 8 from column to column (modulo 8 B-scans):
    // no B-scan was lost or placed twice.
    ASSERT_EQ(length, dataStore->getBScanCount());
    ASSERT_EQ(2 * enabledGates, dataStore->getNumberOfCScans());
    ZENTCScan* flaw = nullptr;
    dataStore->getCScanForWritingByIndex(2, &flaw);
    const std::int64_t first = firstPosition();
    for (std::uint32_t u = 0; u < length; ++u) {
        ZENTBScan* bScan = nullptr;
        dataStore->getBScanForWriting(u, &bScan);
        for (std::uint32_t v = 0; v < height; ++v) {
            std::int16_t* row = bScan->getSamples16()[v];
            ASSERT_NE(nullptr, row) << "cell " << u << ", " << v;
            ASSERT_NE(MemoryPoolHandle(0), MemoryFactory_FindPool(row)) << "a block of the card's pools";
            ASSERT_EQ(flawAmplitude(first + u, m_period), flaw->getSample(u, v)) << "cell " << u << ", " << v;
        }
    }
    const ZENTTarnelBoard::CRCStats& statistics = board->getScanningStatistics();
    for (const std::uint32_t unrecovered : { 3u, 7u, 11u, 15u }) {
        EXPECT_EQ(0u, statistics.getCounter(unrecovered)) << "counter " << unrecovered;
    }
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

} // namespace
