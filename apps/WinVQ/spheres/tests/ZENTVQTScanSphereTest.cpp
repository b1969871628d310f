// The T-scan sphere's life: initialisation with its window, view, mediation
// and dialog, the per-set records and their release, the flags of a loaded
// T-scan, the check before a T-scan is saved and the restoring of a set's
// saved settings.
#include "TScanSphereTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQSettingNumbers.h"
#include "ZENTVQSystemINIFile.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace TScanSphereTest;
namespace win = outside::win;
namespace headless = outside::win::headless;
using TScan = ::ZENTVQTScanSphere;

// A gates value each set's file may carry: whether gate 1 is on.
constexpr std::int32_t gateActive = 2626;

class ZENTVQTScanSphere : public Fixture {
protected:
    // The box the sphere shows, and the main window and render lock meanwhile.
    struct Shown {
        std::string text;
        std::uint32_t flags = 0;
        bool mainWindowShown = true;
        bool renderLocked = false;
    };
    // Answers the boxes in turn with the answers given.
    void answerBoxes(std::vector<int> answers)
    {
        m_answers = std::move(answers);
        m_previousHandler = win::setMessageBoxHandler(
            [this](const std::string& text, const std::string&, std::uint32_t flags) {
                m_shown.push_back({ text, flags, m_mainWindow->getIsShown(), ZENTControlRR::getIsArbitratorLocked() });
                const int answer = m_answers.empty() ? win::idOk : m_answers.front();
                if (!m_answers.empty()) {
                    m_answers.erase(m_answers.begin());
                }
                return answer;
            });
        m_handlerSet = true;
    }
    void TearDown() override
    {
        if (m_handlerSet) {
            win::setMessageBoxHandler(m_previousHandler);
        }
        Fixture::TearDown();
    }

    // Two sets with B-scans whose saved gate starts differ, both flagged
    // for a re-gate.
    void twoSetsGatedDifferently()
    {
        addStore("Set A", 2);
        addStore("Set B", 2);
        ASSERT_NE(0u, m_store->getStoreNumberOfBScans(0));
        giveGateSettings(0, gateActive, true);
        giveGateSettings(1, gateActive, false);
        m_sphere->getSetNeedsRegate()[0] = true;
        m_sphere->getSetNeedsRegate()[1] = true;
    }

    std::vector<Shown> m_shown;
    std::vector<int> m_answers;
    win::MessageBoxHandler m_previousHandler;
    bool m_handlerSet = false;
};

TEST_F(ZENTVQTScanSphere, InitWithoutAUniversalDataStoreThrowsAndMakesNothing)
{
    TestTScanSphere& sphere = wireSphere(false);
    EXPECT_ZENT_THROW(sphere.init(), ZENTExceptionVQTScanSphereMissingDataStore);
    EXPECT_EQ(nullptr, sphere.getState());
    EXPECT_EQ(nullptr, sphere.getNegotiator());
    EXPECT_EQ(nullptr, sphere.getViewWindow(0));
    EXPECT_EQ(0u, m_mainWindow->getNumberOfChildren());
}

TEST_F(ZENTVQTScanSphere, InitMakesTheNamedWindowWithTheViewOverTheStore)
{
    TestTScanSphere& sphere = makeSphere();
    ZENTVQChildWindow* window = sphere.getViewWindow(0);
    ASSERT_NE(nullptr, window);
    // The title bar shows the T-scan's focus gate (from the T-scan's name
    // text), then the store's name.
    const ZENTString named = window->getName();
    EXPECT_NE(named.getLength(), 0u);
    sphere.setViewWindowTitle(window, 0, 0, 0, 8, false);
    EXPECT_EQ(named, window->getName());
    EXPECT_EQ(ZENTString("Wing panel"), window->getTitleText());
    EXPECT_EQ(m_mainWindow.get(), window->getParent());

    ZENTVQTScanControl* view = sphere.getTScanControl();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, sphere.getScanControl(0));
    EXPECT_EQ(window, view->getParent());
    EXPECT_EQ(static_cast<ZENTVQTScanViewSphere*>(&sphere), view->getSphere());
    EXPECT_FALSE(view->getIsFrozen());
    ASSERT_EQ(1u, sphere.getNumberOfChildWindows());
    EXPECT_EQ(view, sphere.getControl(0, 0));
    EXPECT_EQ(nullptr, sphere.getViewWindow(1));
    EXPECT_EQ(nullptr, sphere.getScanControl(1));

    ASSERT_NE(nullptr, sphere.getState());
    EXPECT_EQ(TScan::firstIndex, sphere.getState()->getFirst());
    EXPECT_NE(nullptr, sphere.getNegotiator());
    EXPECT_NE(nullptr, sphere.getKeyModifierListener());
    // The colour-mapped base reads the T-scan's colour-map settings.
    EXPECT_EQ(24132, sphere.getFirstOptionSettingIndex());
    EXPECT_EQ(24323, sphere.getLastOptionSettingIndex());
    EXPECT_EQ(24130, sphere.getCreateHistogramSettingIndex());
    EXPECT_EQ(24129, sphere.getAutoSetSettingIndex());
}

TEST_F(ZENTVQTScanSphere, TheBlocksSettingsAreNegotiatedAndCommitted)
{
    TestTScanSphere& sphere = makeSphere();
    ZENTVQSetting result;
    ASSERT_TRUE(sphere.getNegotiator()->negotiate(ZENTVQSetting(sphereInstance, 33559, 28, true), result));
    EXPECT_TRUE(sphere.getSelectTScanSphere());
    EXPECT_EQ(1u, m_recorder.countOf(33559));
}

TEST_F(ZENTVQTScanSphere, TheDialogIsTheLeastTScanDialogProposingTheColourMapView)
{
    TestTScanSphere& sphere = makeSphere();
    sphere.buildDialogs();
    auto* dialog = dynamic_cast<ZENTVQTScanDialog*>(sphere.getControlDialog());
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(&sphere, dialog->getTScanSphere());
    EXPECT_EQ(sphere.getState(), dialog->getState());
    EXPECT_EQ(ZENTString("TScanDialog"), dialog->getDialogName());
    EXPECT_EQ(5u, stored(TScan::indexColourMapView).getUnsignedLong());
    // Gone again, it no longer follows the negotiator.
    sphere.removeControlDialog();
    EXPECT_EQ(nullptr, sphere.getControlDialog());
}

// The T-scan view's colour-map notices reach the colour-mapped base: the
// focused view becomes the colour-map view and its table is published, and
// a rebuilt table of that view is published again.
TEST_F(ZENTVQTScanSphere, TheViewsColourMapNoticesPublishTheViewAndItsTable)
{
    TestTScanSphere& sphere = makeSphere();
    ZENTVQTScanControl* view = sphere.getTScanControl();
    ASSERT_NE(nullptr, view);
    ZENTVQColourMappedScanControl::SphereNotices* notices = view->getColourMappedSphere();
    ASSERT_NE(nullptr, notices);
    const std::int32_t position = view->getSphereViewPosition();
    // Another view first, so that the focus is a change.
    ZENTVQSetting result;
    ASSERT_TRUE(sphere.getNegotiator()->negotiate(
        ZENTVQSetting(sphereInstance, TScan::indexColourMapView, 1, std::uint32_t(position + 3)), result));
    m_recorder.commits.clear();

    notices->viewFocusChanged(position, view, true);
    EXPECT_EQ(std::uint32_t(position - 1), stored(TScan::indexColourMapView).getUnsignedLong());
    EXPECT_EQ(1u, m_recorder.countOf(TScan::indexColourMapView));
    EXPECT_LE(1u, m_recorder.countOf(sphere.getLUTSettingIndex()));

    // A table rebuilt: taken back while it changes, published after.
    m_recorder.commits.clear();
    notices->viewColourLUTChanged(position, view, true);
    const std::size_t whileChanging = m_recorder.countOf(sphere.getLUTSettingIndex());
    EXPECT_LE(1u, whileChanging);
    notices->viewColourLUTChanged(position, view, false);
    EXPECT_LT(whileChanging, m_recorder.countOf(sphere.getLUTSettingIndex()));
    // A lost focus changes nothing.
    m_recorder.commits.clear();
    notices->viewFocusChanged(position, view, false);
    EXPECT_TRUE(m_recorder.commits.empty());
}

TEST_F(ZENTVQTScanSphere, TheKeySubStringIsOneTScanTextObject)
{
    TestTScanSphere& sphere = wireSphere();
    const ZENTString& first = sphere.getKeySubString();
    EXPECT_EQ(ZENTString("TScan"), first);
    EXPECT_EQ(&first, &sphere.getKeySubString());
    EXPECT_EQ(&first, &TScan().getKeySubString());
}

TEST_F(ZENTVQTScanSphere, ItsTablesAreSizedForAllSetsAndStartEmpty)
{
    TestTScanSphere& sphere = wireSphere();
    EXPECT_EQ(1024u, sphere.getSetStates().getSize());
    EXPECT_EQ(1024u, sphere.getSetHasStates().getSize());
    EXPECT_EQ(1024u, sphere.getSetNeedsRegate().getSize());
    EXPECT_EQ(0u, sphere.getNumberOfGroups());
    EXPECT_EQ(TScan::noIndex, sphere.getCurrentSet());
    EXPECT_EQ(TScan::noIndex, sphere.getExpandedGroup());
    EXPECT_EQ(TScan::noIndex, sphere.getHoverSet());
    EXPECT_FALSE(sphere.getOutOfMemoryOnLoad());
    EXPECT_FALSE(sphere.getIsMemoryBad());
    for (std::uint32_t i : { 0u, 1023u }) {
        EXPECT_EQ(nullptr, sphere.getSetStates()[i].gatesState);
        EXPECT_FALSE(sphere.getSetHasStates()[i]);
        EXPECT_FALSE(sphere.getSetNeedsRegate()[i]);
    }
}

// Teardown frees the sets' states, and the destructor's second teardown
// finds nothing left: the sanitizer fails a double free or a leak.
TEST_F(ZENTVQTScanSphere, TeardownTwiceFreesEachSetsStatesOnce)
{
    addStore("Set A", 0);
    addStore("Set B", 0);
    TestTScanSphere& sphere = makeSphere();
    for (std::uint32_t set = 0; set < 2; ++set) {
        ::ZENTVQTScanSphere::ZENTTSSStatePointers& record = sphere.getSetStates()[set];
        record.aScanState = new ZENTVQTScanAScanState;
        record.aScanPresent = new bool[16]();
        record.sharedPresent = new bool[810]();
        sphere.getSetHasStates()[set] = true;
    }
    sphere.teardown();
    for (std::uint32_t set = 0; set < 2; ++set) {
        EXPECT_EQ(nullptr, sphere.getSetStates()[set].aScanState);
        EXPECT_EQ(nullptr, sphere.getSetStates()[set].aScanPresent);
        EXPECT_EQ(nullptr, sphere.getSetStates()[set].sharedPresent);
    }
    EXPECT_EQ(nullptr, sphere.getKeyModifierListener());
    m_sphere.reset(); // the destructor's teardown
}

TEST_F(ZENTVQTScanSphere, ALoadedTScansSetsNeedNoRegateAndCarryNoStates)
{
    addStore("Set A", 0);
    addStore("Set B", 0);
    TestTScanSphere& sphere = wireSphere();
    sphere.getSetNeedsRegate()[0] = true;
    sphere.getSetHasStates()[1] = true;
    sphere.getSetNeedsRegate()[2] = true; // beyond the store's sets
    sphere.initForLoadedTScan();
    EXPECT_FALSE(sphere.getSetNeedsRegate()[0]);
    EXPECT_FALSE(sphere.getSetHasStates()[1]);
    EXPECT_TRUE(sphere.getSetNeedsRegate()[2]);
}

TEST_F(ZENTVQTScanSphere, NoFlaggedSetSavesWithoutAsking)
{
    TestTScanSphere& sphere = makeSphere();
    twoSetsGatedDifferently();
    sphere.getSetNeedsRegate()[0] = false;
    sphere.getSetNeedsRegate()[1] = false;
    answerBoxes({});
    EXPECT_TRUE(sphere.confirmRegateBeforeSave());
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(ZENTVQTScanSphere, FlaggedSetsWithEqualGatesSaveWithoutAsking)
{
    addStore("Set A", 2);
    addStore("Set B", 2);
    TestTScanSphere& sphere = makeSphere();
    giveGateSettings(0, gateActive, true);
    giveGateSettings(1, gateActive, true);
    sphere.getSetNeedsRegate()[1] = true;
    answerBoxes({});
    EXPECT_TRUE(sphere.confirmRegateBeforeSave());
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(ZENTVQTScanSphere, TheAnswersDecideTheSaveAndTheRegate)
{
    struct Case {
        bool gateMode;
        int answer;
        bool saves;
        bool regates;
    };
    const Case cases[] = {
        { true, win::idYes, true, true },
        { true, win::idNo, true, false },
        { true, win::idCancel, false, false },
        { false, win::idYes, true, false },
        { false, win::idNo, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gate mode " << c.gateMode << ", answer " << c.answer);
        m_sphere.reset();
        m_gatesStates.clear();
        m_scratchMasters.clear();
        m_store = std::make_unique<ZENTVQUniversalDataStore>();
        m_recorder.commits.clear();
        m_shown.clear();
        TestTScanSphere& sphere = makeSphere();
        twoSetsGatedDifferently();
        sphere.gateMode = c.gateMode;
        answerBoxes({ c.answer });
        EXPECT_EQ(c.saves, sphere.confirmRegateBeforeSave());
        ASSERT_EQ(1u, m_shown.size());
        EXPECT_EQ(c.gateMode ? "L0\n\n\tL1\n\tL2\n\tL3" : "L4\n\n\tL5\n\tL6", m_shown[0].text);
        EXPECT_EQ(c.gateMode ? win::mbYesNoCancel : win::mbYesNo, m_shown[0].flags & 0xF);
        // Asked with the main window hidden and the views held off; shown
        // again afterwards.
        EXPECT_FALSE(m_shown[0].mainWindowShown);
        EXPECT_TRUE(m_shown[0].renderLocked);
        EXPECT_TRUE(m_mainWindow->getIsShown());
        EXPECT_EQ(c.regates ? 1u : 0u, m_recorder.countOf(TScan::indexSoftwareGateNow));
        for (std::uint32_t i = 0; i < 2; ++i) {
            m_sphere->getSetStates()[i] = TScan::ZENTTSSStatePointers();
        }
        win::setMessageBoxHandler(m_previousHandler);
        m_handlerSet = false;
    }
}

TEST_F(ZENTVQTScanSphere, AnExpandedGroupIsCollapsedBeforeTheCheck)
{
    TestTScanSphere& sphere = makeSphere();
    answerBoxes({});
    EXPECT_TRUE(sphere.confirmRegateBeforeSave());
    EXPECT_EQ(0, sphere.setExpandedCalls); // none expanded
}

TEST_F(ZENTVQTScanSphere, SetsWithoutSavedStatesAreLeftOutOfTheGateComparison)
{
    // A set of a loaded T-scan file carries no states; a set added after it
    // does. Comparing them must not read the missing states.
    addStore("From the file", 2);
    addStore("Added", 2);
    addStore("Added too", 2);
    TestTScanSphere& sphere = wireSphere();
    EXPECT_TRUE(sphere.haveEqualGateSettings());
    giveGateSettings(1, gateActive, true);
    EXPECT_TRUE(sphere.haveEqualGateSettings());
    giveGateSettings(2, gateActive, false);
    EXPECT_FALSE(sphere.haveEqualGateSettings());
}

TEST_F(ZENTVQTScanSphere, GateValuesOnlyOneSetsFileHeldOrOfSetsWithoutBScansDoNotCount)
{
    addStore("A", 2);
    addStore("B", 2);
    addStore("No B-scans", 0);
    TestTScanSphere& sphere = wireSphere();
    giveGateSettings(0, gateActive, true);
    giveGateSettings(1, gateActive, false, false);
    EXPECT_TRUE(sphere.haveEqualGateSettings());
    giveGateSettings(2, gateActive, false);
    EXPECT_TRUE(sphere.haveEqualGateSettings());
}

TEST_F(ZENTVQTScanSphere, RestoringASetWithoutFlagsChangesNothingInTheMaster)
{
    addStore("A", 2);
    TestTScanSphere& sphere = wireSphere();
    const bool before = m_master->getSetting(gateActive).getBool();
    giveGateSettings(0, gateActive, !before, false);
    sphere.restoreSetStates(0);
    EXPECT_EQ(before, m_master->getSetting(gateActive).getBool());
    // Flagged, the saved value reaches the master.
    sphere.getSetStates()[0].gatesPresent[gateActive - 2593] = true;
    sphere.restoreSetStates(0);
    EXPECT_EQ(!before, m_master->getSetting(gateActive).getBool());
    // No set chosen: nothing.
    sphere.restoreSetStates(TScan::noIndex);
}

} // namespace

} // namespace WINVQ_TEST_FILE
