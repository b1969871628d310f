// The first scan from end to end as the program runs it: the card's
// sampling status register, the data collection library's collection
// thread and the board's own clock thread, while the C-scan client's
// requests pull the records on this thread.
#include "FirstScanTestSupport.h"

#include "ZENTVQ1DTestBScanUVIndicesMap.h"

#include "ZENTLogEntryCapture.h"
#include "ZENTMemoryFactory.h"
#include "ZENTTN.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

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

// The program's default pulse rate, 10 kHz (156 B-scans a second with 64
// elements), on banks of 4 B-scans while the host is held back as a loaded
// machine holds it: a consumer that sleeps 100 ms with the card lock held,
// every 120 ms, so that neither the collection thread nor the board's clock
// gets on meanwhile and the clock then makes up for the time. A card that waits for the
// host gives a whole scan, every column in running order, and nothing to
// report; a card that cannot wait loses B-scans, and the end of the scan
// tells how many, once, in the log and in a warning box.
TEST_F(FirstScanThreaded, AHeldBackHostGivesAWholeScanOrTheLostBScansAreReported)
{
    for (const bool waits : { true, false }) {
        SCOPED_TRACE(waits);
        ASSERT_TRUE(zenttn::setBScansPerDownload(card, 4));
        zenttn::getCard(card)->modify([&](simboard::SimDriverState& s) { s.waitsForHost = waits; });
        commitScanSettings();
        commit(Sphere::shared, repetitionRateIndex, 2, 10000u);
        makeStore();
        std::uint32_t lostBefore = 0;
        ASSERT_EQ(1, TN_GetLostBScanCount(card, &lostBefore));
        const std::uint32_t bankLostBefore = lostBScans();
        ZENTLogEntryCapture log;
        commit(Sphere::cScan, cScanStateIndex, 1, 2);
        const std::uint32_t client = addCScanClient();
        ZENTCScan cScan(ZENTCScanParameter(1, 0, 0, 0));
        std::atomic<bool> scanning { true };
        std::thread host([&scanning] {
            while (scanning.load()) {
                zenttn::getCard(card)->lock();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                zenttn::getCard(card)->unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        for (int requests = 0; board->getIsScanning() && requests < 5000; ++requests) {
            request(client, cScan);
        }
        scanning.store(false);
        host.join();
        static_cast<ZENTCScanDataSource*>(board)->removeClient(client);
        ASSERT_FALSE(board->getIsScanning()) << "the board stopped by itself";
        commit(Sphere::cScan, cScanStateIndex, 1, 7);
        const std::uint32_t lost = lostBScans() - bankLostBefore;
        std::uint32_t counted = 0;
        ASSERT_EQ(1, TN_GetLostBScanCount(card, &counted));
        EXPECT_EQ(lost, counted - lostBefore);

        std::vector<std::u16string> reports;
        for (const auto& [level, entry] : ZENTLogEntryCapture::entries()) {
            if (entry.find(u"B-scans of this scan were lost") != std::u16string::npos) {
                EXPECT_EQ(4u, level);
                reports.push_back(entry);
            }
        }
        const auto boxes = outside::win::headless::takeMessageBoxRecords();
        if (waits) {
            EXPECT_EQ(0u, lost);
            EXPECT_TRUE(reports.empty());
            EXPECT_TRUE(boxes.empty());
            ZENTCScan* flaw = nullptr;
            dataStore->getCScanForWritingByIndex(2, &flaw);
            const std::int64_t first = firstPosition();
            for (std::uint32_t u = 0; u < length; ++u) {
                ASSERT_EQ(flawAmplitude(first + u, m_period), flaw->getSample(u, 0)) << "column " << u;
            }
        } else {
            ASSERT_GT(lost, 0u) << "the held-back host made the card lose B-scans";
            const std::string count = std::to_string(lost);
            ASSERT_EQ(1u, reports.size());
            EXPECT_EQ(u"ZENTTarnelBoard: " + std::u16string(count.begin(), count.end())
                    + u" B-scans of this scan were lost (the card's banks were full)\n",
                reports[0]);
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(0u, boxes[0].text.rfind(count + " B-scans of this scan were lost", 0)) << boxes[0].text;
        }
    }
}

} // namespace
