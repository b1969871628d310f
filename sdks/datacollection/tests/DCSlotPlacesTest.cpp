// Banks downloaded one after another while the driver's settings change in
// between: each bank's header words are checked at the places of its own
// layout, whether the driver reported the change or the bank's shape
// differs, and the data arrive whole.

#include "DCTestDriver.h"

#include "RawScanExtract.h"
#include "ZENTError.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dctest;

namespace {

class DCSlotPlaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = std::make_unique<TestDriver>(0, first);
        driver->setRegisterPresent(false);
        configuration = makeConfiguration(1, false, true, false);
        ASSERT_EQ(1, DC_CollectInitialise(&configuration)) << std::hex << DC_GetLastError();
        ASSERT_EQ(1, DC_AllocCardMemoryPools(0, 0));
    }
    void TearDown() override
    {
        DC_CollectUninitialise();
        driver.reset();
    }

    // Downloads the board's bank of count B-scans, numbered from n on, and
    // checks every word of it and that every header read right.
    void downloadAndCheck(std::uint32_t count, std::uint32_t n)
    {
        ASSERT_EQ(1, DC_ResetCRCStatistics(0));
        OwnedRecord record;
        ASSERT_EQ(1, DC_GetRawScan(0, record.get())) << std::hex << DC_GetLastError();
        ASSERT_EQ(count, record->bScanCount);
        for (std::uint32_t b = 0; b < count; ++b)
            EXPECT_EQ(0, mismatches(record.get(), b, n + b, driver->options())) << "B-scan " << b;
        DCCRCStatistics statistics {};
        ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
        const DriverOptions& options = driver->options();
        EXPECT_EQ(count * options.slots, statistics.counters[DC_CRC_ASCAN_HEADERS_RIGHT]);
        EXPECT_EQ(count * options.slots * options.sets, statistics.counters[DC_CRC_GATE_HEADERS_RIGHT]);
        EXPECT_EQ(
            0u, statistics.counters[DC_CRC_ASCAN_HEADERS_CORRUPT] + statistics.counters[DC_CRC_GATE_HEADERS_CORRUPT]);
    }

    // The driver set up again with other settings on the same card, while
    // the library keeps running; notify: it reports the change as the
    // driver does for a layout change.
    void changeDriver(const DriverOptions& options, bool notify)
    {
        const DCSettingsChangedFunction notification = driver->notification();
        ASSERT_NE(nullptr, notification);
        driver.reset();
        driver = std::make_unique<TestDriver>(0, options);
        driver->setRegisterPresent(false);
        ASSERT_EQ(1, configuration.registerSettingsChanged(0, notification));
        if (notify)
            notification(0);
    }

    DriverOptions first;
    std::unique_ptr<TestDriver> driver;
    DCConfiguration configuration {};
};

TEST_F(DCSlotPlaces, BanksOfOneLayoutAreCheckedAlikeRoundAfterRound)
{
    for (std::uint32_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        driver->acquire(2);
        downloadAndCheck(2, 2 * round);
    }
}

TEST_F(DCSlotPlaces, AChangedLayoutIsCheckedAtItsOwnPlaces)
{
    struct Case {
        const char* what;
        std::uint32_t samples;
        std::uint32_t gateWords;
        std::uint32_t sets;
        bool notify;
    };
    const Case cases[] = {
        { "more samples, reported", 40, 2, 1, true },
        { "more gates and sets, reported", 16, 4, 2, true },
        { "more samples and gates, not reported", 24, 3, 1, false },
        { "back to the first layout, reported", 16, 2, 1, true },
    };
    driver->acquire(2);
    downloadAndCheck(2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriverOptions options = first;
        options.samples = c.samples;
        options.gateWords = c.gateWords;
        options.sets = c.sets;
        changeDriver(options, c.notify);
        // Pools for the new sizes (a reported change in collect mode makes
        // them itself).
        ASSERT_EQ(1, DC_AllocCardMemoryPools(0, 0));
        driver->acquire(3);
        downloadAndCheck(3, 0);
    }
}

} // namespace
