// A bank that would take the collect record past its limit of 100,000
// B-scans is not dropped: it stays on the board, is reported, and arrives
// once the main program has taken the record over.

#include "DCTestDriver.h"

#include <gtest/gtest.h>

#include <string>

using namespace dctest;

TEST(DCCollectLimit, ABankRefusedAtTheLimitStaysOnTheBoardAndArrivesLater)
{
    DriverOptions options;
    options.slots = 1;
    options.samples = 2;
    options.gateWords = 1;
    options.trailerWords = 1;
    options.crcWords = false;
    options.bScansPerBank = 100001;
    setUpBoards(8u << 20); // two banks of about 2 MiB
    TestDriver driver(0, options);
    DCConfiguration configuration = makeConfiguration(1, true);
    ASSERT_EQ(1, DC_CollectInitialise(&configuration));
    ASSERT_EQ(1, DC_AllocCardMemoryPools(0, 0));
    DC_ClearErrorLog();

    driver.acquire(100001);
    ASSERT_TRUE(eventually([&] { return driver.banks().getCounts().acknowledgements == 1; }, 60000));
    driver.acquire(1);
    {
        OwnedRecord record;
        ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
        EXPECT_EQ(100001u, record->bScanCount) << "the refused bank was not appended";
        EXPECT_EQ(0, mismatches(record.get(), 0, 0, options));
        EXPECT_EQ(0, mismatches(record.get(), 100000, 100000, options));
    }
    bool reported = false;
    char line[512];
    for (int i = 0; i < DC_ReturnNumberOfErrorLogLines(); ++i)
        if (DC_GetErrorLogLine(i, line, sizeof line) && std::string(line).find("refused") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported);

    // The next round, the caller's or the thread's, takes it into the
    // emptied record.
    {
        OwnedRecord record;
        ASSERT_EQ(1, DC_GetRawScan(0, record.get())) << std::hex << DC_GetLastError();
        ASSERT_EQ(1u, record->bScanCount);
        EXPECT_EQ(0, mismatches(record.get(), 0, 100001, options));
    }
    EXPECT_EQ(2u, driver.banks().getCounts().acknowledgements);
    DC_CollectUninitialise();
}
