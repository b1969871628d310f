// The C-scan sphere's limits after a change of the scan's size: pans beyond
// the scan go back to 0, cursors beyond the last line or element to 1, and
// the maxima follow the scan, also for a scan of no lines or elements.
#include "CScanSphereScanTestSupport.h"

#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CScanSphereScanTest;
using CS = ::ZENTVQCScanSphere;

// Setting indices, not positions: adding CS::maximumOffset or CS::minimumOffset to one gives the
// setting that holds that pan's limit.
constexpr std::int32_t panU = 3004;
constexpr std::int32_t panV = 3005;

class ZENTVQCScanSphereScanSize : public Fixture {
protected:
    // 1 mm lines and 0.5 mm A-scan steps; `lines` lines of `aScans`
    // A-scans.
    void scanOf(std::uint32_t lines, std::uint32_t aScans)
    {
        // Only the A-scan count goes into the source here; the line count reaches the sphere
        // through the indexLength setting below.
        m_source.fill(4, aScans, 11, [](std::uint32_t, std::uint32_t) { return 0; });
        // Later calls in a test keep the same sphere, so settings carry over from one case to the
        // next and each case must put its own pans or cursors again.
        if (!m_sphere) {
            makeSphere(4);
        }
        put(m_sphere->getPitchUSettingIndex(), 8, 1.0);
        put(m_sphere->getPitchVSettingIndex(), 8, 0.5);
        put(CS::indexLength, 26, lines);
    }
    static double maximumIn(std::int32_t index, std::int32_t unit) { return storedIn(index + CS::maximumOffset, unit); }
};

TEST_F(ZENTVQCScanSphereScanSize, PansBeyondTheScanGoBackToZeroAndTheMaximaFollowTheScan)
{
    // The first case lies beyond both limits and goes to 0, not to the nearest limit: 0.15 becomes
    // 0.0, not 0.1. The last case lies exactly on both limits and must stay.
    struct Case {
        double panU;
        double panV;
        double expectedU;
        double expectedV;
    };
    // 100 lines of 1 mm: 0.1 m long; 21 A-scans of 0.5 mm: 0.01 m high.
    for (const Case c :
        { Case { 0.15, 0.02, 0.0, 0.0 }, Case { 0.05, 0.005, 0.05, 0.005 }, Case { 0.1, 0.01, 0.1, 0.01 } }) {
        SCOPED_TRACE(c.panU);
        scanOf(100, 21);
        put(panU, 7, c.panU);
        put(panV, 7, c.panV);
        m_sphere->syncSettingsWithScanSize(1);
        EXPECT_DOUBLE_EQ(storedIn(panU, 7), c.expectedU);
        EXPECT_DOUBLE_EQ(storedIn(panV, 7), c.expectedV);
        EXPECT_DOUBLE_EQ(maximumIn(panU, 7), 0.1);
        // The height counts the steps between A-scans, (21 - 1) * 0.5 mm = 0.01 m, while the
        // length above counts all 100 lines.
        EXPECT_NEAR(maximumIn(panV, 7), 0.01, 1e-12);
        EXPECT_DOUBLE_EQ(storedIn(panU + CS::minimumOffset, 7), 0.0);
    }
}

TEST_F(ZENTVQCScanSphereScanSize, CursorsBeyondTheLastLineOrElementReturnToOne)
{
    // Indices start at 0, so 99 and 20 are the last valid ones for 100 lines of 21 A-scans and
    // stay as they are.
    struct Case {
        std::uint32_t bScan;
        std::uint32_t aScan;
        std::uint32_t expectedB;
        std::uint32_t expectedA;
    };
    for (const Case c : { Case { 150, 30, 1, 1 }, Case { 99, 20, 99, 20 }, Case { 50, 3, 50, 3 } }) {
        SCOPED_TRACE(c.bScan);
        scanOf(100, 21);
        put(CS::indexBScanIndex, 44, c.bScan);
        put(CS::indexAScanIndex, 1, c.aScan);
        m_sphere->syncSettingsWithScanSize(1);
        EXPECT_EQ(stored(CS::indexBScanIndex).getUnsignedLong(), c.expectedB);
        EXPECT_EQ(stored(CS::indexAScanIndex).getUnsignedLong(), c.expectedA);
        EXPECT_EQ(stored(CS::indexBScanIndex + CS::maximumOffset).getUnsignedLong(), 99u);
        EXPECT_EQ(stored(CS::indexAScanIndex + CS::maximumOffset).getUnsignedLong(), 20u);
    }
}

TEST_F(ZENTVQCScanSphereScanSize, AScanOfNoLinesOrElementsSetsTheMaximaToZero)
{
    scanOf(0, 0);
    put(CS::indexBScanIndex, 44, std::uint32_t(5));
    put(CS::indexAScanIndex, 1, std::uint32_t(5));
    m_sphere->syncSettingsWithScanSize(1);
    // The maximum is otherwise the count less one; for a count of 0 that would wrap around in
    // unsigned arithmetic, so 0 is expected.
    EXPECT_EQ(stored(CS::indexBScanIndex + CS::maximumOffset).getUnsignedLong(), 0u);
    EXPECT_EQ(stored(CS::indexAScanIndex + CS::maximumOffset).getUnsignedLong(), 0u);
    // The only index such a scan has.
    EXPECT_EQ(stored(CS::indexBScanIndex).getUnsignedLong(), 0u);
    EXPECT_EQ(stored(CS::indexAScanIndex).getUnsignedLong(), 0u);
    EXPECT_DOUBLE_EQ(maximumIn(panV, 7), 0.0);
}

TEST_F(ZENTVQCScanSphereScanSize, TheHeightComesFromTheElementsOrTheSourceAndNothingElse)
{
    scanOf(100, 21);
    // Differs from the source's 21 A-scans on purpose, so the maximum shows which count was used:
    // 8 gives 7 with argument 0, 21 gives 20 with argument 1.
    put(CS::indexNumberArrayElements, 34, std::uint32_t(8));
    m_sphere->syncSettingsWithScanSize(0);
    EXPECT_EQ(stored(CS::indexAScanIndex + CS::maximumOffset).getUnsignedLong(), 7u);
    m_sphere->syncSettingsWithScanSize(1);
    EXPECT_EQ(stored(CS::indexAScanIndex + CS::maximumOffset).getUnsignedLong(), 20u);
    EXPECT_ZENT_THROW(m_sphere->syncSettingsWithScanSize(2), ZENTException);
}

TEST_F(ZENTVQCScanSphereScanSize, PausingLimitsThePansToTheScanSoFar)
{
    scanOf(100, 21);
    put(panU, 7, 0.5);
    // Proposes the scanning state directly instead of going through the Go button, so that the
    // pause below has a scan to interrupt.
    commit(CS::indexCScanState, 1, std::int32_t(CS::stateScanning));
    ASSERT_TRUE(commit(CS::indexPauseButton, 28, true));
    EXPECT_EQ(m_sphere->getScanState(), CS::statePaused);
    // The test never calls syncSettingsWithScanSize itself: pausing alone must send the 0.5 m pan
    // back, as it exceeds the 0.1 m of 100 lines.
    EXPECT_DOUBLE_EQ(storedIn(panU, 7), 0.0);
    EXPECT_DOUBLE_EQ(maximumIn(panU, 7), 0.1);
}

} // namespace

} // namespace WINVQ_TEST_FILE
