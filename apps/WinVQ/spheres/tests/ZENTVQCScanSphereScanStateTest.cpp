// The C-scan sphere's scan state machine with its real views and a pumped
// message queue: a whole scan behind the Go button, pause and resume, the
// stop question, Ready counting, beeps, titles, fitting and the memory and
// disk warnings.
#include "CScanSphereScanTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQChildWindow.h"

#include "WinShellFolders.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CScanSphereScanTest;
using CS = ::ZENTVQCScanSphere;

using ZENTVQCScanSphereScanState = Fixture;

std::vector<std::int32_t> states(std::initializer_list<std::int32_t> list)
{
    return list;
}

std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

TEST_F(ZENTVQCScanSphereScanState, AWholeScanRunsEveryStateInOrderAndLogsEachChange)
{
    CS& sphere = makeSphere(4);
    NoticesLogged log;
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    // Preparing is entered inside the Go button's mediation.
    EXPECT_EQ(state(), CS::statePreparing);
    EXPECT_TRUE(sphere.getHasWaitCursor());
    EXPECT_EQ(m_instance.scanViewRequests, 1);
    run();
    EXPECT_EQ(state(), CS::stateScanning);
    EXPECT_FALSE(sphere.getHasWaitCursor());
    EXPECT_EQ(m_instance.states, states({ 1, 2, 3, 4 }));
    EXPECT_FALSE(stored(CS::indexStateButton).getBool());

    // Pause, resume.
    ASSERT_TRUE(commit(CS::indexPauseButton, 28, true));
    EXPECT_EQ(state(), CS::statePaused);
    EXPECT_NE(toStd(sphere.getViewWindow(2)->getTitle()).find("ScriptedCScans [paused]"), std::string::npos);
    pump();
    ASSERT_EQ(m_otherPosts.size(), 1u);
    EXPECT_EQ(m_otherPosts[0].getSettingIndex(), CS::indexWaterPump);
    EXPECT_FALSE(m_otherPosts[0].getBool());
    ASSERT_TRUE(commit(CS::indexPauseButton, 28, false));
    EXPECT_EQ(state(), CS::stateScanning);
    const std::string title = toStd(sphere.getViewWindow(2)->getTitle());
    EXPECT_EQ(title.substr(title.size() - std::string("ScriptedCScans").size()), "ScriptedCScans");
    pump();
    ASSERT_EQ(m_otherPosts.size(), 2u);
    EXPECT_TRUE(m_otherPosts[1].getBool());

    // Stop: the request is set, a view finds it and posts 6, the views'
    // Ready give 7, the instance posts 0.
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    EXPECT_TRUE(stored(CS::indexButtonRequestsAbort).getBool());
    EXPECT_EQ(state(), CS::stateScanning);
    run();
    EXPECT_EQ(state(), CS::stateIdle);
    EXPECT_EQ(m_instance.states, states({ 1, 2, 3, 4, 5, 4, 6, 7, 0 }));
    EXPECT_FALSE(sphere.getHasWaitCursor());
    EXPECT_EQ(m_instance.viewButtons, states({ 0, 1 }));
    EXPECT_TRUE(boxTexts().empty());

    const std::string text = log.text();
    std::size_t at = 0;
    for (const auto& [from, to] : std::vector<std::pair<int, int>> {
             { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 }, { 5, 4 }, { 4, 6 }, { 6, 7 }, { 7, 0 } }) {
        const std::string line = "Changing C Scan state from " + std::to_string(from) + " to " + std::to_string(to);
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found + line.size();
    }
}

TEST_F(ZENTVQCScanSphereScanState, WithTheProductsTextsAPausedTitleReadsTheNameAndPausedInBrackets)
{
    // The product's system INI file beside the fixture's, for this test.
    WinVQTest::removeSystemINI();
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ini->setFileName(ZENTString(outside::win::getProgramFolder() + "\\ini_files\\WinVQSystem.eini"));
    ini->setIsReadOnly(true);
    const bool loaded = ini->load();
    CS* sphere = loaded ? &makeSphere(4) : nullptr;
    std::vector<std::string> titles;
    if (sphere != nullptr && commit(CS::indexStateButton, 28, true)) {
        run();
        commit(CS::indexPauseButton, 28, true);
        titles.push_back(toStd(sphere->getViewWindow(0)->getTitle()));
        commit(CS::indexPauseButton, 28, false);
        titles.push_back(toStd(sphere->getViewWindow(0)->getTitle()));
    }
    WinVQTest::removeSystemINI();
    WinVQTest::installFixtureSystemINI();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_TRUE(titles[0].ends_with(" ScriptedCScans [paused]")) << titles[0];
    EXPECT_TRUE(titles[1].ends_with(" ScriptedCScans")) << titles[1];
}

TEST_F(ZENTVQCScanSphereScanState, TheGoButtonShowsWaitStopAndGoAndEndsWithNoText)
{
    makeSphere(4);
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    run();
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    run();
    // Each text is committed and at once replaced by no text: Wait, Stop,
    // Wait, Go.
    EXPECT_EQ(m_recorder.valuesOf(CS::indexGoButtonString), (std::vector<double> { 1, 0, 1, 0, 1, 0, 1, 0 }));
    EXPECT_EQ(stored(CS::indexGoButtonString).getText(), nullptr);
}

TEST_F(ZENTVQCScanSphereScanState, GoDoesNothingInTheStatesBetweenStartAndScanning)
{
    makeSphere(4);
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    // A second press while preparing starts nothing.
    commit(CS::indexStateButton, 28, false);
    commit(CS::indexStateButton, 28, true);
    EXPECT_EQ(m_instance.states, states({ 1 }));
    for (std::int32_t s : { 1, 2, 3, 6, 7 }) {
        SCOPED_TRACE(s);
        m_sphere->getState()->setSetting(ZENTVQSetting(sphereInstance, CS::indexCScanState, 1, s));
        commit(CS::indexStateButton, 28, false);
        commit(CS::indexStateButton, 28, true);
        EXPECT_FALSE(stored(CS::indexButtonRequestsAbort).getBool());
        EXPECT_EQ(stored(CS::indexCScanState).getAsLong(), s);
    }
    EXPECT_TRUE(WinVQTest::getSleeps().empty());
}

// When the instance does not let a scan start (a loaded scan, or the
// operator keeps an unsaved one), Go leaves the machine idle, the image's
// orientation as it is and the button released for the next press.
TEST_F(ZENTVQCScanSphereScanState, GoStartsNothingWhenTheInstanceRefusesTheScan)
{
    makeSphere(4);
    m_instance.mayStartScan = false;
    commit(CS::indexStateButton, 28, true);
    run();
    EXPECT_EQ(state(), CS::stateIdle);
    EXPECT_TRUE(m_instance.states.empty());
    EXPECT_FALSE(stored(CS::indexStateButton).getBool());
    EXPECT_TRUE(m_recorder.valuesOf(CS::indexFlipU).empty());

    m_instance.mayStartScan = true;
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    EXPECT_EQ(state(), CS::statePreparing);
}

TEST_F(ZENTVQCScanSphereScanState, TheStopQuestionDecidesWhetherTheStopIsRequested)
{
    struct Case {
        bool query;
        int answer;
        bool requested;
    };
    for (const Case c : { Case { true, outside::win::idNo, false }, Case { true, outside::win::idYes, true },
             Case { false, 0, true } }) {
        SCOPED_TRACE(std::to_string(c.query) + " " + std::to_string(c.answer));
        CS::setQueryOnScanStop(c.query);
        makeSphere(4);
        ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
        run();
        ASSERT_EQ(state(), CS::stateScanning);
        if (c.query) {
            outside::win::headless::scriptMessageBoxAnswer(c.answer);
        }
        commit(CS::indexStateButton, 28, true);
        EXPECT_EQ(stored(CS::indexButtonRequestsAbort).getBool(), c.requested);
        EXPECT_EQ(boxTexts(), c.query ? std::vector<std::string> { "Stop the scan?" } : std::vector<std::string> {});
        run();
        EXPECT_EQ(state(), c.requested ? CS::stateIdle : CS::stateScanning);
        m_sphere.reset();
        m_instance = FakeInstance();
    }
}

TEST_F(ZENTVQCScanSphereScanState, StoppingAPausedScanResumesItAndWaitsASecondFirst)
{
    makeSphere(4);
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    run();
    ASSERT_TRUE(commit(CS::indexPauseButton, 28, true));
    ASSERT_EQ(state(), CS::statePaused);
    const std::size_t sleeps = WinVQTest::getSleeps().size();
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    EXPECT_EQ(state(), CS::stateScanning);
    EXPECT_FALSE(stored(CS::indexPauseButton).getBool());
    const std::vector<std::uint32_t> all = WinVQTest::getSleeps();
    EXPECT_EQ(std::vector<std::uint32_t>(all.begin() + std::ptrdiff_t(sleeps), all.end()),
        (std::vector<std::uint32_t> { 1000 }));
    EXPECT_TRUE(stored(CS::indexButtonRequestsAbort).getBool());
    run();
    EXPECT_EQ(state(), CS::stateIdle);
}

TEST_F(ZENTVQCScanSphereScanState, ReadyCountsTheShownViewsAndStartsANewCountBeyond)
{
    makeSphere(2);
    m_sphere->getState()->setSetting(ZENTVQSetting(sphereInstance, CS::indexCScanState, 1, 4));
    // Reaching the count outside 2 and 6 only resets it.
    commit(CS::indexReady, 28, true);
    EXPECT_EQ(m_sphere->getReadyCount(), 1u);
    commit(CS::indexReady, 28, true);
    EXPECT_EQ(m_sphere->getReadyCount(), 0u);
    EXPECT_EQ(pump(), 0u);
    // In 2: the second report of a count posts 3, a third starts anew.
    m_sphere->getState()->setSetting(ZENTVQSetting(sphereInstance, CS::indexCScanState, 1, 2));
    commit(CS::indexReady, 28, true);
    EXPECT_EQ(pump(), 0u);
    commit(CS::indexReady, 28, true);
    commit(CS::indexReady, 28, true);
    EXPECT_EQ(m_sphere->getReadyCount(), 1u);
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(stored(CS::indexCScanState).getAsLong(), 3);
}

// A layout chosen while the scan stops, before, between or after the
// shown views' Ready: views placed then never started a display of the
// scan, views hidden then draw no more. The scan ends all the same, with
// its data.
TEST_F(ZENTVQCScanSphereScanState, ALayoutChosenWhileTheScanStopsStillEndsIt)
{
    struct Case {
        std::uint32_t shown;
        std::uint32_t reportedBefore; // views that reported the stop before the layout
        std::uint32_t shownAfter;
    };
    for (const Case& c : { Case { 1, 0, 4 }, Case { 1, 1, 4 }, Case { 2, 1, 4 }, Case { 4, 1, 1 }, Case { 4, 3, 2 },
             Case { 4, 0, 1 }, Case { 2, 0, 0 }, Case { 2, 1, 0 } }) {
        SCOPED_TRACE(std::to_string(c.shown) + " views, " + std::to_string(c.reportedBefore) + " reported, then "
            + std::to_string(c.shownAfter));
        makeSphere(c.shown);
        ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
        run();
        ASSERT_EQ(state(), CS::stateScanning);
        ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
        // A view finds the request and posts 6.
        viewsFollow();
        pump();
        ASSERT_EQ(state(), CS::stateStopping);
        for (std::uint32_t i = 0; i < c.reportedBefore; ++i) {
            m_sphere->getCScanControl(i)->followScanState(CS::stateStopping);
        }
        pump();
        m_sphere->setNumberOfShownViews(c.shownAfter);
        run();
        EXPECT_EQ(state(), CS::stateIdle);
        EXPECT_EQ(m_instance.states, states({ 1, 2, 3, 4, 6, 7, 0 }));
        m_sphere.reset();
        m_instance = FakeInstance();
    }
}

// A layout with fewer views chosen while the scan waits for the views at
// its start goes on as soon as the views still shown have reported.
TEST_F(ZENTVQCScanSphereScanState, ALayoutWithFewerViewsChosenAtTheStartLetsTheScanStart)
{
    makeSphere(4);
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    pump(); // 2
    ASSERT_EQ(state(), CS::stateWaitingForViews);
    m_sphere->getCScanControl(0)->followScanState(CS::stateWaitingForViews);
    m_sphere->getCScanControl(1)->followScanState(CS::stateWaitingForViews);
    pump();
    EXPECT_EQ(m_sphere->getReadyCount(), 2u);
    EXPECT_EQ(state(), CS::stateWaitingForViews);
    m_sphere->setNumberOfShownViews(2);
    run();
    EXPECT_EQ(state(), CS::stateScanning);
    EXPECT_EQ(m_instance.states, states({ 1, 2, 3, 4 }));
}

// More reports than shown views (a report taken while the scan ran, then
// a layout with fewer views): the stop's report still reaches the count.
TEST_F(ZENTVQCScanSphereScanState, AReportBeyondTheShownViewsDoesNotHoldTheStop)
{
    makeSphere(2);
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    run();
    ASSERT_EQ(state(), CS::stateScanning);
    commit(CS::indexReady, 28, true);
    EXPECT_EQ(m_sphere->getReadyCount(), 1u);
    m_sphere->setNumberOfShownViews(1);
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    run();
    EXPECT_EQ(state(), CS::stateIdle);
    EXPECT_EQ(m_instance.states, states({ 1, 2, 3, 4, 6, 7, 0 }));
}

TEST_F(ZENTVQCScanSphereScanState, WithoutShownViewsReadyOnlyCountsAndTheSphereGoesOnByItself)
{
    makeSphere(0);
    commit(CS::indexReady, 28, true);
    commit(CS::indexReady, 28, true);
    EXPECT_EQ(m_sphere->getReadyCount(), 2u);
    EXPECT_EQ(pump(), 0u);
    // A scan of a sphere that shows no view still runs to its end.
    ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
    run();
    EXPECT_EQ(state(), CS::stateScanning);
    commit(CS::indexStateButton, 28, true);
    // No view finds the request: the instance's stop key proposes 6.
    commit(CS::indexCScanState, 1, std::int32_t(6));
    run();
    EXPECT_EQ(state(), CS::stateIdle);
    EXPECT_EQ(m_instance.states, states({ 1, 2, 3, 4, 6, 7, 0 }));
}

TEST_F(ZENTVQCScanSphereScanState, BeepsOnlyWhenAskedAndTheFitFollowsTheMonitors)
{
    struct Case {
        bool beep;
        int displays;
        std::int32_t device;
    };
    for (const Case c : { Case { false, 1, 0 }, Case { true, 2, 0 }, Case { false, 1, 2 } }) {
        SCOPED_TRACE(std::to_string(c.beep) + " " + std::to_string(c.displays) + " " + std::to_string(c.device));
        WinVQViewsTest::RecordingBeeper::beeps().clear();
        CountingBeeper::made = 0;
        StandInSystemInfo::displays = c.displays;
        makeSphere(4);
        put(CS::indexBeepAlways, 28, c.beep);
        put(CS::indexDevice, 1, c.device);
        m_recorder.commits.clear();
        ASSERT_TRUE(commit(CS::indexStateButton, 28, true));
        const bool fitted = c.device == 0;
        EXPECT_EQ(
            m_recorder.valuesOf(3017), fitted && c.displays == 1 ? std::vector<double> { 1 } : std::vector<double> {});
        EXPECT_EQ(
            m_recorder.valuesOf(3015), fitted && c.displays == 2 ? std::vector<double> { 1 } : std::vector<double> {});
        run();
        commit(CS::indexStateButton, 28, true);
        run();
        EXPECT_EQ(state(), CS::stateIdle);
        using Beeps = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
        EXPECT_EQ(WinVQViewsTest::RecordingBeeper::beeps(),
            (c.beep ? Beeps { { 300, 200 }, { 450, 200 }, { 450, 200 }, { 300, 200 } } : Beeps {}));
        // Without BeepAlways no beeper is made at all.
        EXPECT_EQ(CountingBeeper::made, c.beep ? 2 : 0);
        m_sphere.reset();
        m_instance = FakeInstance();
    }
}

TEST_F(ZENTVQCScanSphereScanState, BadStatesAreRefusedBeforeAnythingChanges)
{
    makeSphere(4);
    for (std::int32_t bad : { -1, 8 }) {
        EXPECT_ZENT_THROW(m_sphere->changeScanState(ZENTVQSetting(sphereInstance, CS::indexCScanState, 1, bad)),
            ZENTExceptionVQCScanSphereBadState);
        EXPECT_EQ(state(), CS::stateIdle);
        EXPECT_FALSE(m_sphere->getHasWaitCursor());
    }
    EXPECT_TRUE(m_instance.states.empty());
    // The same state again does nothing at all.
    m_sphere->changeScanState(ZENTVQSetting(sphereInstance, CS::indexCScanState, 1, std::int32_t(0)));
    EXPECT_TRUE(m_instance.states.empty());
}

// 512 lines of 100 A-scans of 1024 samples of 2 bytes are 100 MB.
class ZENTVQCScanSphereScanStateWarnings : public Fixture {
protected:
    void prepareScanOf(std::uint32_t megabytes)
    {
        m_source.fill(4, megabytes, 11, [](std::uint32_t, std::uint32_t) { return 0; });
        makeSphere(4);
        put(CS::indexRange, 6, std::uint32_t(1024));
        put(CS::indexLength, 26, std::uint32_t(512));
    }
};

TEST_F(ZENTVQCScanSphereScanStateWarnings, MemoryAndDiskWarnWhenTheMarginIsNotLeft)
{
    struct Case {
        std::uint64_t totalMB;
        std::uint64_t freeMB;
        std::vector<std::string> boxes;
    };
    const std::string memory = "Low memory.\n\nNeeds 100 MB + 400 MB of 499 MB.";
    for (const Case& c :
        { Case { 500, 400, {} }, Case { 499, 400, { memory } }, Case { 500, 399, { "Low disk space." } } }) {
        SCOPED_TRACE(c.totalMB * 1000 + c.freeMB);
        StandInSystemInfo::totalMemory = c.totalMB * megabyte;
        StandInSystemInfo::freeDisk = c.freeMB * megabyte;
        prepareScanOf(100);
        EXPECT_EQ(m_sphere->getRequiredScanMegabytes(), 100u);
        m_sphere->checkMemoryForScan();
        m_sphere->checkDiskSpaceForScan();
        EXPECT_EQ(boxTexts(), c.boxes);
        m_sphere.reset();
    }
}

TEST_F(ZENTVQCScanSphereScanStateWarnings, MemoryBeyondFourGigabytesCountsInFull)
{
    StandInSystemInfo::totalMemory = 8192 * megabyte;
    prepareScanOf(7000);
    EXPECT_EQ(m_sphere->getRequiredScanMegabytes(), 7000u);
    m_sphere->checkMemoryForScan();
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQCScanSphereScanStateWarnings, NoChecksWithoutAScansAndNoMemoryCheckWithoutTheKey)
{
    StandInSystemInfo::totalMemory = 10 * megabyte;
    StandInSystemInfo::freeDisk = 10 * megabyte;
    prepareScanOf(100);
    put(CS::indexDitchAScanData, 28, true);
    m_sphere->checkMemoryForScan();
    m_sphere->checkDiskSpaceForScan();
    EXPECT_TRUE(boxTexts().empty());

    put(CS::indexDitchAScanData, 28, false);
    // Another spelling than "true" leaves the check off; a missing key too,
    // and the log says so.
    setINI("CScan", "DoMemoryCheck", "TRUE");
    m_sphere->checkMemoryForScan();
    EXPECT_TRUE(boxTexts().empty());
    useSystemINI(systemINIWithout("CScan", "DoMemoryCheck"));
    {
        NoticesLogged log;
        m_sphere->checkMemoryForScan();
        EXPECT_NE(log.text().find("DoMemoryCheck is missing"), std::string::npos) << log.text();
    }
    EXPECT_TRUE(boxTexts().empty());
    restoreSystemINI();
}

// A volume that tells nothing of its room gives no warning before every
// scan, only the log line that names the folder; a full one warns.
TEST_F(ZENTVQCScanSphereScanStateWarnings, AnUnknownFreeSpaceLogsTheFolderWithoutAWarning)
{
    StandInSystemInfo::freeDisk = ZENTSystemInfo::diskFreeSpaceUnknown;
    prepareScanOf(100);
    {
        NoticesLogged log;
        m_sphere->checkDiskSpaceForScan();
        EXPECT_TRUE(boxTexts().empty());
        ASSERT_EQ(StandInSystemInfo::diskQueries.size(), 1u);
        EXPECT_NE(log.text().find("no free space known for " + StandInSystemInfo::diskQueries[0]), std::string::npos)
            << log.text();
    }
    StandInSystemInfo::freeDisk = 0;
    m_sphere->checkDiskSpaceForScan();
    EXPECT_EQ(boxTexts(), std::vector<std::string> { "Low disk space." });
}

} // namespace

} // namespace WINVQ_TEST_FILE
