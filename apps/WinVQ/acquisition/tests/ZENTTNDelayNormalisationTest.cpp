// The delayed TCG load: a burst of changes gives one load 200 to 300 ms
// after the last, nothing loads while the board scans, and the object
// leaves the timer when stopped or when the board stops monitoring.
#include "BoardInstanceTestSupport.h"
#include "BoardTestSupport.h"

#include "ZENTTNDelayNormalisation.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

constexpr std::int32_t card = 1;
constexpr std::int32_t instance = 43;

// A board whose scan is running or not as the test says (the scan itself is
// started by the data path).
class ScanningBoard : public ::ZENTTarnelBoard {
public:
    bool getIsScanning() override { return scanning; }
    bool scanning = false;
};

class ZENTTNDelayNormalisation : public BoardTest::Fixture {
protected:
    void SetUp() override
    {
        BoardTest::Fixture::SetUp();
        settings.set(23954, 1, 2u); // flat
        board.setCardIndex(card);
        board.setInstanceIndex(instance);
        board.setUp();
        board.startMonitoring();
        delay = board.getDelayNormalisation();
        ASSERT_NE(nullptr, delay);
        zenttn::clearCallLog();
    }

    void TearDown() override
    {
        board.stopMonitoring();
        BoardTest::Fixture::TearDown();
    }

    static std::size_t loads() { return BoardTest::countCalls("TN_SetTCGNormalisedFinish"); }

    BoardInstance settings { instance };
    ScanningBoard board;
    ::ZENTTNDelayNormalisation* delay = nullptr;
};

TEST_F(ZENTTNDelayNormalisation, ABurstOfChangesGivesOneLoadAfterTheLast)
{
    EXPECT_EQ(100u, WinVQTest::getTimerListenerPeriod(delay));
    for (int i = 0; i < 10; ++i) {
        delay->arm();
        WinVQTest::advanceTimers(50);
    }
    EXPECT_EQ(0u, loads());
    EXPECT_TRUE(delay->getIsArmed());

    // The last change came 50 ms ago.
    std::int64_t sinceLast = 50;
    while (loads() == 0 && sinceLast < 1000) {
        WinVQTest::advanceTimers(10);
        sinceLast += 10;
    }
    EXPECT_EQ(1u, loads());
    EXPECT_GE(sinceLast, 200);
    EXPECT_LE(sinceLast, 300);
    EXPECT_FALSE(delay->getIsArmed());

    WinVQTest::advanceTimers(1000);
    EXPECT_EQ(1u, loads());
    EXPECT_EQ(1u, loadedTCG(card).enable);
}

TEST_F(ZENTTNDelayNormalisation, NothingLoadsWhileTheBoardScans)
{
    board.scanning = true;
    delay->arm();
    WinVQTest::advanceTimers(500);
    EXPECT_EQ(0u, loads());
    EXPECT_FALSE(delay->getIsArmed());

    // The change is not kept for after the scan.
    board.scanning = false;
    WinVQTest::advanceTimers(500);
    EXPECT_EQ(0u, loads());

    delay->arm();
    WinVQTest::advanceTimers(300);
    EXPECT_EQ(1u, loads());
}

TEST_F(ZENTTNDelayNormalisation, AfterStopNoTickReachesTheObject)
{
    delay->arm();
    delay->stop();
    EXPECT_FALSE(WinVQTest::getIsTimerListenerRegistered(delay));
    WinVQTest::tickTimers();
    EXPECT_EQ(0u, loads());
    WinVQTest::advanceTimers(1000);
    EXPECT_EQ(0u, loads());
    EXPECT_TRUE(delay->getIsArmed());

    // Started again, it loads as before.
    delay->start();
    WinVQTest::advanceTimers(300);
    EXPECT_EQ(1u, loads());
}

TEST_F(ZENTTNDelayNormalisation, TheBoardMakesOneWhileMonitoring)
{
    EXPECT_TRUE(WinVQTest::getIsTimerListenerRegistered(delay));
    board.stopMonitoring();
    EXPECT_EQ(nullptr, board.getDelayNormalisation());
    EXPECT_FALSE(WinVQTest::getIsTimerListenerRegistered(delay));
    WinVQTest::advanceTimers(1000);
    EXPECT_EQ(0u, loads());

    // Monitoring again makes a fresh one, not armed.
    board.startMonitoring();
    ASSERT_NE(nullptr, board.getDelayNormalisation());
    EXPECT_FALSE(board.getDelayNormalisation()->getIsArmed());
    EXPECT_TRUE(WinVQTest::getIsTimerListenerRegistered(board.getDelayNormalisation()));
}

} // namespace

} // namespace WINVQ_TEST_FILE
