// The instance's reactions to its own settings in a started program: the
// online button and going online and offline with the recording board, the
// application state and the application's Save and Close buttons, the
// sampling frequency, views and view buttons, the colour-map editing view,
// closing spheres, and the data source and data store handed to the
// spheres that take them.
#include "InstanceSphereTestSupport.h"

#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTControl.h"
#include "ZENTTestThrow.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceTabDialog.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQSystemInfo.h"

#include <gtest/gtest.h>

#include <functional>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

using Sphere = ZENTVQInstanceSphere;

class ZENTVQInstanceSphereOnline : public Fixture {
protected:
    std::int32_t stored(std::int32_t index) const { return ZENTVQSetting(2).getCurrentSetting(index).getAsLong(); }
    bool storedBool(std::int32_t index) const { return ZENTVQSetting(2).getCurrentSetting(index).getBool(); }

    static bool propose(Sphere& sphere, const ZENTVQSetting& setting)
    {
        return static_cast<ZENTVQStateProposer&>(sphere).propose(setting);
    }
    static void press(Sphere& sphere) { sphere.proposeMessage(Sphere::indexOnlineButton, true); }

    // A live C-scan instance whose data source is the recording board.
    SpyInstance& onBoard()
    {
        SpyInstance& sphere = make("", &m_enumerator.board, &m_enumerator);
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        return sphere;
    }
    // The store holds a C-scan, as after a scan.
    static void recordAScan(Sphere& sphere)
    {
        ZENTCScan* cScan = nullptr;
        sphere.getGenericDataStore()->getCScanForWriting(ZENTCScanParameter(0, 0, 0, 0), &cScan);
        ASSERT_NE(nullptr, cScan);
    }
    static ZENTString onlineButtonText(Sphere& sphere)
    {
        auto* button = dynamic_cast<ZENTControl*>(sphere.getControlDialog()->findSuggester(Sphere::indexOnlineButton));
        return button != nullptr ? button->getTitle() : ZENTString("no button");
    }
    bool appButtonDisabled(std::int32_t index)
    {
        auto* button = dynamic_cast<ZENTControl*>(m_application->getAppSphere()->getAppDialog()->findWidget(index));
        return button != nullptr && button->getIsDisabled();
    }
};

TEST_F(ZENTVQInstanceSphereOnline, LiveSetUpStartsOnlineOnItsBoardWithTheGoOfflineButton)
{
    start();
    SpyInstance& sphere = onBoard();
    EXPECT_TRUE(storedBool(Sphere::indexOnlineStateMirror));
    EXPECT_EQ(0, stored(Sphere::indexApplicationStateMirror));
    EXPECT_EQ(&m_enumerator.board, static_cast<ZENTGenericAcquisitionBoard*>(sphere.getDataSource()));
    EXPECT_EQ(ZENTString("Go Offline"), onlineButtonText(sphere));
    // A loaded file has no online button.
    close();
    SpyInstance& tScan = make();
    initOrFail(tScan);
    tScan.suppressDefaultSettingsSave();
    EXPECT_EQ(nullptr, tScan.getControlDialog()->findSuggester(Sphere::indexOnlineButton));
}

TEST_F(ZENTVQInstanceSphereOnline, OnlineButtonDoesNothingWhileAScanRuns)
{
    start();
    // An offline set-up that would go online on the board when idle.
    SpyInstance& sphere = make("", nullptr, &m_enumerator);
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, Sphere::unitPlain, std::int32_t(2))));
    press(sphere);
    EXPECT_FALSE(storedBool(Sphere::indexOnlineStateMirror));
    EXPECT_TRUE(m_enumerator.board.diStates.empty());
    EXPECT_EQ(nullptr, sphere.getDataSource());
    // With the scan over the same press goes online.
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, Sphere::unitPlain, std::int32_t(0))));
    press(sphere);
    EXPECT_TRUE(storedBool(Sphere::indexOnlineStateMirror));
    EXPECT_EQ(std::vector<bool> { true }, m_enumerator.board.diStates);
}

TEST_F(ZENTVQInstanceSphereOnline, GoingOnlineWithoutBoardKeepsTheSourceAndProposesOfflineAgain)
{
    start();
    // A set-up with an enumerator that finds no board.
    m_enumerator.withBoard = false;
    SpyInstance& sphere = make("", nullptr, &m_enumerator);
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    press(sphere);
    EXPECT_FALSE(storedBool(Sphere::indexOnlineStateMirror));
    EXPECT_EQ(nullptr, sphere.getDataSource());
    EXPECT_TRUE(m_enumerator.board.diStates.empty());
    EXPECT_EQ(1, stored(Sphere::indexApplicationStateMirror));
}

TEST_F(ZENTVQInstanceSphereOnline, GoingOnlineTakesTheBoardAndSwitchesItOn)
{
    start();
    // A live set-up fed by a recorded store starts offline.
    SpyInstance& sphere = makeLive();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    ASSERT_FALSE(storedBool(Sphere::indexOnlineStateMirror));
    press(sphere);
    EXPECT_TRUE(storedBool(Sphere::indexOnlineStateMirror));
    EXPECT_EQ(&m_enumerator.board, static_cast<ZENTGenericAcquisitionBoard*>(sphere.getDataSource()));
    EXPECT_EQ(std::vector<bool> { true }, m_enumerator.board.diStates);
    EXPECT_EQ(2, m_enumerator.board.instanceIndex);
    EXPECT_EQ(0, stored(Sphere::indexApplicationStateMirror));
}

TEST_F(ZENTVQInstanceSphereOnline, GoingOfflineNeedsARecordedScan)
{
    start();
    SpyInstance& sphere = onBoard();
    // Before any scan the button has nothing to go offline to, and a
    // proposal of offline keeps the board.
    press(sphere);
    EXPECT_TRUE(storedBool(Sphere::indexOnlineStateMirror));
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexOnlineStateMirror, Sphere::unitPlain, false)));
    EXPECT_EQ(&m_enumerator.board, static_cast<ZENTGenericAcquisitionBoard*>(sphere.getDataSource()));
    EXPECT_EQ(ZENTString("Go Offline"), onlineButtonText(sphere));
    // After a scan: offline shows the store, and online the board again.
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexOnlineStateMirror, Sphere::unitPlain, true)));
    recordAScan(sphere);
    press(sphere);
    EXPECT_FALSE(storedBool(Sphere::indexOnlineStateMirror));
    EXPECT_EQ(sphere.getGenericDataStore(), static_cast<ZENTVQGenericDataStore*>(sphere.getDataSource()));
    EXPECT_EQ(ZENTString("Go Online"), onlineButtonText(sphere));
    press(sphere);
    EXPECT_TRUE(storedBool(Sphere::indexOnlineStateMirror));
    EXPECT_EQ(&m_enumerator.board, static_cast<ZENTGenericAcquisitionBoard*>(sphere.getDataSource()));
    EXPECT_EQ(ZENTString("Go Offline"), onlineButtonText(sphere));
}

// The online button and F2 alike: a live set-up with a recorded scan goes
// offline onto the store and back online onto its board, the button's
// caption following; a modified F2 does nothing.
TEST_F(ZENTVQInstanceSphereOnline, TheButtonAndF2TakeALiveSetUpOfflineAndBackOnline)
{
    constexpr std::uint32_t keyF2 = 0x71;
    constexpr std::uint32_t shift = 2;
    start();
    SpyInstance& sphere = onBoard();
    recordAScan(sphere);
    struct Input {
        const char* what;
        std::function<void()> use;
    };
    for (const Input& input : { Input { "button", [&] { press(sphere); } },
             Input { "F2", [&] { sphere.handleFunctionKey(keyF2, 1, 0, 0); } } }) {
        SCOPED_TRACE(input.what);
        ASSERT_TRUE(storedBool(Sphere::indexOnlineStateMirror));
        input.use();
        EXPECT_FALSE(storedBool(Sphere::indexOnlineStateMirror));
        EXPECT_EQ(sphere.getGenericDataStore(), static_cast<ZENTVQGenericDataStore*>(sphere.getDataSource()));
        EXPECT_EQ(ZENTString("Go Online"), onlineButtonText(sphere));
        EXPECT_EQ(1, stored(Sphere::indexApplicationStateMirror));
        sphere.handleFunctionKey(keyF2, 1, 0, shift);
        EXPECT_FALSE(storedBool(Sphere::indexOnlineStateMirror));
        input.use();
        EXPECT_TRUE(storedBool(Sphere::indexOnlineStateMirror));
        EXPECT_EQ(&m_enumerator.board, static_cast<ZENTGenericAcquisitionBoard*>(sphere.getDataSource()));
        EXPECT_EQ(ZENTString("Go Offline"), onlineButtonText(sphere));
        EXPECT_EQ(0, stored(Sphere::indexApplicationStateMirror));
    }
}

TEST_F(ZENTVQInstanceSphereOnline, ScanStateDrivesApplicationStateAndTheSaveAndCloseButtons)
{
    start();
    // A live set-up (the one kind that takes scans) on its recorded store.
    SpyInstance& sphere = makeLiveWithScanState();
    // An offline set-up: idle it is offline (1), scanning 2.
    struct Step {
        std::int32_t cScanState;
        std::int32_t applicationState;
        bool buttonsDisabled;
    };
    const Step steps[] = { { 1, 2, true }, { 2, 2, true }, { 7, 2, false }, { 0, 1, false } };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.cScanState);
        ASSERT_TRUE(propose(
            sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, Sphere::unitPlain, std::int32_t(step.cScanState))));
        EXPECT_EQ(step.applicationState, stored(Sphere::indexApplicationStateMirror));
        EXPECT_EQ(step.buttonsDisabled, appButtonDisabled(ZENTVQAppSphere::indexSave));
        EXPECT_EQ(step.buttonsDisabled, appButtonDisabled(ZENTVQAppSphere::indexClose));
    }
}

TEST_F(ZENTVQInstanceSphereOnline, SampleFrequencyResuggestsOnlyOnAChangeBetweenTwoValues)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    auto commit = [&](double hertz) {
        ASSERT_TRUE(
            propose(sphere, ZENTVQSetting(2, Sphere::indexSampleFrequencyMirror, Sphere::unitFrequency, hertz)));
    };
    // Initialisation's own commit of the frequency re-suggested nothing:
    // each sphere suggested all once, when it was built.
    const int before = journal.suggestAlls[Sphere::kindShared];
    EXPECT_EQ(1, before);
    // Frequencies the shared limits (40 to 100) take, each unlike the one
    // before it.
    const double first = sphere.getLastSampleFrequency();
    const double next = first == 50.0 ? 60.0 : 50.0;
    const double third = next + 30.0;
    commit(next);
    const int afterFirst = journal.suggestAlls[Sphere::kindShared];
    EXPECT_EQ(first == 0.0 ? before : before + 1, afterFirst);
    EXPECT_EQ(next, sphere.getLastSampleFrequency());
    commit(next);
    EXPECT_EQ(afterFirst, journal.suggestAlls[Sphere::kindShared]); // the same again
    commit(third);
    EXPECT_EQ(afterFirst + 1, journal.suggestAlls[Sphere::kindShared]);
    EXPECT_EQ(afterFirst + 1, journal.suggestAlls[Sphere::kindTScan]);
    EXPECT_EQ(third, sphere.getLastSampleFrequency());
}

TEST_F(ZENTVQInstanceSphereOnline, TScanSelectViewABScansProposesTheViewButtonNeverZero)
{
    start();
    SpyInstance& sphere = onBoard();
    struct Case {
        std::uint32_t button;
        std::int32_t proposed;
    };
    for (const Case& c : { Case { 0, 1 }, Case { 4, 4 } }) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexViewBtn, Sphere::unitPlain, c.button)));
        sphere.proposeMessage(Sphere::indexTScanSelectViewABScans, true);
        EXPECT_EQ(c.proposed, stored(Sphere::indexViewBtn));
        EXPECT_EQ(c.proposed, sphere.getCurrentView());
    }
}

TEST_F(ZENTVQInstanceSphereOnline, ViewButtonsChooseViewsAndARefusedViewIsReported)
{
    start();
    SpyInstance& sphere = onBoard();
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexViewBtn, Sphere::unitPlain, std::uint32_t(1))));
    EXPECT_EQ(1, sphere.getCurrentView());
    EXPECT_EQ(1, ZENTVQSystemInfo::getLayoutNumber());
    // In a T-scan view the buttons choose among the T-scan views.
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexView, Sphere::unitPlain, std::uint32_t(19))));
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexViewBtn, Sphere::unitPlain, std::uint32_t(1))));
    EXPECT_EQ(Sphere::viewABT, sphere.getCurrentView());
    EXPECT_EQ(Sphere::viewTScan, sphere.getPreviousView());
    EXPECT_FALSE(appButtonDisabled(ZENTVQAppSphere::indexClose));
    // The 3D calibration view leaves the application no Close.
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexView, Sphere::unitPlain, std::uint32_t(25))));
    EXPECT_TRUE(appButtonDisabled(ZENTVQAppSphere::indexClose));
}

TEST_F(ZENTVQInstanceSphereOnline, ColourMapEditingViewComesAndGoesBackToTheViewBefore)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    auto edit = [&](bool on) {
        ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexCmEdView, Sphere::unitPlain, on)));
    };
    edit(true);
    EXPECT_EQ(Sphere::viewTScanColourMapEdit, sphere.getCurrentView());
    EXPECT_TRUE(sphere.getIsColourMapEditViewActive());
    // A view chosen meanwhile is only remembered.
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexView, Sphere::unitPlain, std::uint32_t(20))));
    EXPECT_EQ(Sphere::viewTScanColourMapEdit, sphere.getCurrentView());
    edit(false);
    EXPECT_EQ(Sphere::viewABT, sphere.getCurrentView());
    EXPECT_FALSE(sphere.getIsColourMapEditViewActive());
    // Off while not editing changes nothing.
    edit(false);
    EXPECT_EQ(Sphere::viewABT, sphere.getCurrentView());
}

TEST_F(ZENTVQInstanceSphereOnline, ClosingTheSelectedSphereLeavesNoneSelected)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    sphere.proposeMessage(Sphere::sphereKinds[Sphere::kindShared].selectSetting, true);
    ASSERT_NE(nullptr, sphere.findSphereTab(Sphere::kindEvaluation));
    // Closing another kind keeps the selection.
    sphere.closeSphere(Sphere::kindEvaluation, 0);
    EXPECT_EQ(1, journal.destroyed[Sphere::kindEvaluation]);
    EXPECT_EQ(0u, sphere.getNumberOfSpheres(Sphere::kindEvaluation));
    EXPECT_EQ(nullptr, sphere.findSphereTab(Sphere::kindEvaluation));
    EXPECT_EQ(std::int32_t(Sphere::kindShared), sphere.getSelectedSphereKind());
    sphere.closeSphere(Sphere::kindShared, 0);
    EXPECT_EQ(-1, sphere.getSelectedSphereKind());
    EXPECT_EQ(nullptr, sphere.getSphere(Sphere::kindShared, 0));
    EXPECT_ZENT_THROW(sphere.closeSphere(Sphere::kindShared, 0), ZENTExceptionVQInstanceSphereMissingSphereInstance);
    // The close messages: a gates sphere built late goes on true only.
    sphere.build(Sphere::kindGates, Sphere::BuildSteps());
    ASSERT_EQ(1u, sphere.getNumberOfSpheres(Sphere::kindGates));
    sphere.proposeMessage(Sphere::indexCloseGatesSphere, false);
    EXPECT_EQ(1u, sphere.getNumberOfSpheres(Sphere::kindGates));
    sphere.proposeMessage(Sphere::indexCloseGatesSphere, true);
    EXPECT_EQ(0u, sphere.getNumberOfSpheres(Sphere::kindGates));
    EXPECT_EQ(1, journal.destroyed[Sphere::kindGates]);
}

TEST_F(ZENTVQInstanceSphereOnline, DataSourceAndStoreReachTheSpheresThatTakeThem)
{
    start();
    SpyInstance& sphere = onBoard();
    std::vector<ZENTGenericDataSource*> sources;
    std::vector<ZENTVQGenericDataStore*> stores;
    Sphere::BuildSteps steps;
    steps.takeDataSource = [&](ZENTVQSphere&, ZENTGenericDataSource* source) { sources.push_back(source); };
    steps.takeGenericDataStore = [&](ZENTVQSphere&, ZENTVQGenericDataStore* store) { stores.push_back(store); };
    sphere.build(Sphere::kindGates, steps);
    sphere.build(Sphere::kindGates, steps);
    // The kind's hook reaches every gates sphere, the one built at
    // initialisation as well.
    const std::size_t gatesSpheres = sphere.getNumberOfSpheres(Sphere::kindGates);
    ASSERT_EQ(3u, gatesSpheres);
    ZENTVQGenericDataStore* store = sphere.getGenericDataStore();
    sphere.setDataSource(store);
    EXPECT_EQ(std::vector<ZENTGenericDataSource*>(gatesSpheres, store), sources);
    sphere.setGenericDataStore(store);
    EXPECT_EQ(std::vector<ZENTVQGenericDataStore*>(gatesSpheres, store), stores);
    // Kinds that take nothing are passed over: the shared test sphere has
    // no hook, and nothing failed.
    EXPECT_EQ(store, static_cast<ZENTVQGenericDataStore*>(sphere.getDataSource()));
}

} // namespace

} // namespace WINVQ_TEST_FILE
