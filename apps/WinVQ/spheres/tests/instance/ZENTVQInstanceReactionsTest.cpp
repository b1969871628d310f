// The instance's reactions in a started program: the application state and
// the application's Save and Close around a scan, the view proposed again
// when a scan starts in a special layout, the settings a T-scan set
// publishes (TScanStateUpdateParameters), re-gating one set after another
// (Regate), the re-gate question before a T-scan is saved and the memory
// question of the application's exit.
#include "InstanceSphereTestSupport.h"

#include "ZENTControl.h"
#include "ZENTTestThrow.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceDialog.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQSoftwareGating.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateUpdateParameters.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQUniversalDataStore.h"

#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace win = outside::win;
namespace headless = outside::win::headless;

using Sphere = ZENTVQInstanceSphere;

constexpr std::int32_t sharedGain = 172;
constexpr std::int32_t sharedProbeDelay = 1;
constexpr std::int32_t sharedCScanHeight = 24;
constexpr std::int32_t sharedAScanIndex = 28;
constexpr std::int32_t sharedAScanIndexMaximum = 1648;
constexpr std::int32_t sharedTarnelevent = 30;
constexpr std::int32_t sharedUnitDomain = 791;
constexpr std::int32_t bScanPanU = 2486;
constexpr std::int32_t bScanPanV = 2487;
// Gate 1's IsActive: what the two sets of a T-scan were gated with.
constexpr std::int32_t gateOneActive = 2626;
// Where the T-scan view is placed: the test's own, so that the program's
// T-scan sphere does not depend on the product's layout keys.
constexpr const char* tScanLayoutKeys = "[FixedWindowLayouts]\r\nTScanLayoutTScan = \"0,90,1024,560\"\r\n";
// States that hold a set's file settings belong to instances of their own.
constexpr std::int32_t firstScratchInstance = 40;

// The program's T-scan sphere, in gate mode or not as the test says.
inline bool tScanGateMode = false;
class GateModeTScanSphere : public ::ZENTVQTScanSphere {
protected:
    bool getIsGateModeActive() override { return tScanGateMode; }
};

// The program's T-scan sphere, whose last load ran out of memory.
class OutOfMemoryTScanSphere : public ::ZENTVQTScanSphere {
public:
    void init() override
    {
        ::ZENTVQTScanSphere::init();
        setOutOfMemoryOnLoad(true);
    }
};

class ZENTVQInstanceReactions : public Fixture {
protected:
    void TearDown() override
    {
        m_instance.reset(); // before the scratch states its T-scan sphere read
        m_records.clear();
        m_recordStates.clear();
        m_scratchMasters.clear();
        ZENTVQSystemInfo::setLayoutName(ZENTString());
        ZENTVQSetting::setDeferredUnitDomain(-1);
        headless::resetMessageBoxes();
        win::headless::resetFileDialogs();
        tScanGateMode = false;
        Fixture::TearDown();
    }

    // A failure of a reaction is the test's failure, with its text.
    static bool propose(Sphere& sphere, const ZENTVQSetting& setting)
    {
        try {
            return static_cast<ZENTVQStateProposer&>(sphere).propose(setting);
        } catch (ZENTException* e) {
            ADD_FAILURE() << "the commit of " << setting.getSettingIndex() << " threw "
                          << toStd(ZENTString(e->getText()));
            delete e;
            return false;
        }
    }
    SpyInstance& onBoard() { return initialised(make("", &m_enumerator.board, &m_enumerator)); }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(2).getCurrentSetting(index); }
    bool appButtonDisabled(std::int32_t index)
    {
        auto* button = dynamic_cast<ZENTControl*>(m_application->getAppSphere()->getAppDialog()->findWidget(index));
        return button != nullptr && button->getIsDisabled();
    }
    static bool viewButtonsDisabled(Sphere& sphere)
    {
        auto* button = dynamic_cast<ZENTControl*>(sphere.getControlDialog()->findSuggester(Sphere::indexViewBtn));
        EXPECT_NE(nullptr, button);
        return button != nullptr && button->getIsDisabled();
    }
    SpyInstance& initialised(SpyInstance& sphere)
    {
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        return sphere;
    }

    ZENTVQMasterState& scratchMaster()
    {
        auto master = std::make_unique<ZENTVQMasterState>();
        master->setInstanceSphereIndex(firstScratchInstance + std::int32_t(m_scratchMasters.size()));
        master->init();
        m_scratchMasters.push_back(std::move(master));
        return *m_scratchMasters.back();
    }
    // A state of the kind's block in an instance of its own, as a T-scan
    // set keeps its file's settings, with one flag per value.
    template <typename State> State& recordState()
    {
        ZENTVQMasterState& master = scratchMaster();
        auto state = std::make_unique<State>();
        state->setInstanceSphereIndex(master.getInstanceSphereIndex());
        state->setMasterState(&master);
        state->init();
        State& made = *state;
        m_flags.push_back(std::make_unique<bool[]>(std::size_t(made.getValueCount())));
        m_recordStates.push_back(std::move(state));
        return made;
    }
    // Stores value at index in the state and flags it (or not).
    void give(ZENTVQState& state, std::int32_t index, std::int32_t unit, const ZENTVQValue& value, bool flagged = true)
    {
        state.setSetting(ZENTVQSetting(state.getInstanceSphereIndex(), index, unit, value));
        flagsOf(state)[index - state.getFirst()] = flagged;
    }
    bool* flagsOf(const ZENTVQState& state)
    {
        for (std::size_t i = 0; i < m_recordStates.size(); ++i) {
            if (m_recordStates[i].get() == &state) {
                return m_flags[i].get();
            }
        }
        return nullptr;
    }
    // The setting the T-scan sphere publishes for a state of a kind.
    ZENTVQSetting published(ZENTVQState* state, std::int32_t kind)
    {
        auto record = std::make_unique<ZENTVQStateUpdateParameters>();
        record->state = state;
        record->presentFlags = state != nullptr ? flagsOf(*state) : nullptr;
        record->updateKind = kind;
        m_records.push_back(std::move(record));
        return ZENTVQSetting(2, Sphere::indexTScanStateUpdateParameters, Sphere::unitPlain, m_records.back().get());
    }

    // Sets of the instance's universal store, each with B-scans.
    static void addSets(Sphere& sphere, std::uint32_t sets)
    {
        ZENTVQUniversalDataStore* universal = sphere.getUniversalDataStore();
        ASSERT_NE(nullptr, universal);
        for (std::uint32_t i = 0; i < sets; ++i) {
            ZENTGenericDataStore* made = nullptr;
            universal->getGenericDataStoreForWriting(universal->getNumberOfGenericDataStores(), &made);
            auto* store = dynamic_cast<ZENTVQGenericDataStore*>(made);
            ASSERT_NE(nullptr, store);
            store->setNumberOfAScansPerBScan(1);
            store->setNumberOfSamplesPerAScan(1);
            store->prepareBScanTable(2);
            store->resizeBScans(2);
        }
    }
    // Two sets whose files were gated differently, both still to re-gate.
    void twoSetsGatedDifferently(::ZENTVQTScanSphere& tScan)
    {
        addSets(instance(), 2);
        std::vector<std::uint8_t> present(std::size_t(ZENTVQMasterState::lastIndex / 3 + 1), 0);
        present[gateOneActive] = 1;
        for (std::uint32_t set = 0; set < 2; ++set) {
            ZENTVQMasterState& file = scratchMaster();
            file.setSetting(ZENTVQSetting(file.getInstanceSphereIndex(), gateOneActive, 1, set == 0));
            // The gates read their sample frequency from the file's shared
            // settings, as they do when a file is loaded.
            auto shared = std::make_unique<ZENTVQSharedState>();
            shared->setInstanceSphereIndex(file.getInstanceSphereIndex());
            shared->setMasterState(&file);
            shared->init();
            m_recordStates.push_back(std::move(shared));
            m_flags.push_back(nullptr);
            tScan.createSetStates(file, present.data(), set);
            tScan.getSetNeedsRegate()[set] = true;
        }
    }

    std::vector<std::unique_ptr<ZENTVQMasterState>> m_scratchMasters;
    std::vector<std::unique_ptr<ZENTVQState>> m_recordStates;
    std::vector<std::unique_ptr<bool[]>> m_flags;
    std::vector<std::unique_ptr<ZENTVQStateUpdateParameters>> m_records;
};

TEST_F(ZENTVQInstanceReactions, ApplicationStateAndTheSaveAndCloseButtonsFollowOnlineAndScanStates)
{
    start();
    // A live set-up fed by a recorded store starts offline and idle.
    SpyInstance& sphere = initialised(makeLive());
    // The scan machine of the C-scan sphere is not part of this: without
    // the sphere the instance's CScanState stands alone.
    sphere.closeSphere(Kind::kindCScan, 0);
    ASSERT_EQ(1, stored(Sphere::indexApplicationStateMirror).getAsLong());
    struct Step {
        std::int32_t index;
        std::int32_t value;
        std::int32_t applicationState;
        std::optional<bool> buttonsDisabled; // not looked at when empty
    };
    const Step steps[] = {
        { Sphere::indexOnlineStateMirror, 1, 0, std::nullopt }, // online while idle
        { Sphere::indexCScanStateMirror, 1, 2, true }, // preparing a scan
        { Sphere::indexCScanStateMirror, 7, 2, false }, // finished
        { Sphere::indexCScanStateMirror, 0, 0, false },
        { Sphere::indexOnlineStateMirror, 0, 1, false }, // offline while idle
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.index << " = " << step.value);
        const ZENTVQSetting setting = step.index == Sphere::indexOnlineStateMirror
            ? ZENTVQSetting(2, step.index, Sphere::unitPlain, step.value != 0)
            : ZENTVQSetting(2, step.index, Sphere::unitPlain, step.value);
        ASSERT_TRUE(propose(sphere, setting));
        EXPECT_EQ(step.applicationState, stored(Sphere::indexApplicationStateMirror).getAsLong());
        if (step.buttonsDisabled) {
            EXPECT_EQ(*step.buttonsDisabled, appButtonDisabled(ZENTVQAppSphere::indexSave));
            EXPECT_EQ(*step.buttonsDisabled, appButtonDisabled(ZENTVQAppSphere::indexClose));
        }
    }
}

TEST_F(ZENTVQInstanceReactions, AScanStartingInASpecialLayoutProposesTheViewOfTheViewButtons)
{
    start();
    SpyInstance& sphere = onBoard();
    sphere.closeSphere(Kind::kindCScan, 0);
    const std::uint32_t buttons = stored(Sphere::indexViewBtn).getUnsignedLong();
    const std::uint32_t other = buttons == 2 ? 3 : 2;
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexView, Sphere::unitPlain, other)));
    ASSERT_EQ(other, stored(Sphere::indexView).getUnsignedLong());

    // In the normal title mode the view stays.
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, Sphere::unitPlain, std::int32_t(1))));
    EXPECT_EQ(other, stored(Sphere::indexView).getUnsignedLong());
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, Sphere::unitPlain, std::int32_t(0))));

    // While the wizard's pictures are shown, a scan brings the view of the
    // view buttons back.
    sphere.setTitleMode(Sphere::titleModeWizard);
    ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, Sphere::unitPlain, std::int32_t(1))));
    EXPECT_EQ(buttons, stored(Sphere::indexView).getUnsignedLong());
}

TEST_F(ZENTVQInstanceReactions, OnlyAFrequencyChangeBetweenTwoValuesLetsEverySphereSuggestAgain)
{
    start();
    SpyInstance& sphere = onBoard();
    // The instance's own settings, suggested again, reach no C-scan test
    // sphere without a state.
    sphere.closeSphere(Kind::kindCScan, 0);
    auto commit = [&](double megahertz) {
        ASSERT_TRUE(
            propose(sphere, ZENTVQSetting(2, Sphere::indexSampleFrequencyMirror, Sphere::unitFrequency, megahertz)));
    };
    // The first frequency came with the default settings, after the shared
    // sphere was built; following none, it let no sphere suggest again: the
    // shared sphere suggested all once, when it was built.
    ASSERT_EQ(100.0, sphere.getLastSampleFrequency());
    EXPECT_EQ(1, journal.suggestAlls[Kind::kindShared]);
    const SphereJournal before = journal;
    commit(100.0);
    EXPECT_EQ(before.suggestAlls, journal.suggestAlls);
    commit(60.0);
    EXPECT_EQ(60.0, sphere.getLastSampleFrequency());
    for (std::uint32_t kind : { Kind::kindShared, Kind::kindAScan, Kind::kindBScan, Kind::kindGates, Kind::kindTCG }) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(before.suggestAlls[kind] + 1, journal.suggestAlls[kind]);
    }
}

TEST_F(ZENTVQInstanceReactions, ASharedRecordReappliesFlaggedRangedSettingsThenResetsTheAScanIndex)
{
    start();
    SpyInstance& sphere = onBoard();
    ASSERT_NE(nullptr, sphere.getSphere(Sphere::kindShared, 0));
    const std::uint32_t probeDelay = stored(sharedProbeDelay).getUnsignedLong();
    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, sharedAScanIndex, Sphere::unitPlain, std::uint32_t(10))));

    ZENTVQSharedState& file = recordState<ZENTVQSharedState>();
    give(file, sharedGain, 10, 61.5);
    give(file, sharedCScanHeight, 27, std::uint32_t(40));
    give(file, sharedAScanIndex, 1, std::uint32_t(20));
    give(file, sharedProbeDelay, 6, std::uint32_t(probeDelay + 100), false); // not flagged
    give(file, sharedTarnelevent, 36, std::uint32_t(7)); // not a ranged unit
    ASSERT_TRUE(propose(sphere, published(&file, Sphere::kindShared)));

    EXPECT_EQ(61.5, stored(sharedGain).getDouble());
    EXPECT_EQ(40u, stored(sharedCScanHeight).getUnsignedLong());
    EXPECT_EQ(probeDelay, stored(sharedProbeDelay).getUnsignedLong());
    EXPECT_EQ(0u, stored(sharedTarnelevent).getUnsignedLong());
    // The A-scan index starts again at the first line of the set's height.
    EXPECT_EQ(0u, stored(sharedAScanIndex).getUnsignedLong());
    EXPECT_EQ(39u, stored(sharedAScanIndexMaximum).getUnsignedLong());
}

TEST_F(ZENTVQInstanceReactions, ADeferredUnitDomainIsKeptWhileATScanLayoutIsShown)
{
    start();
    SpyInstance& sphere = onBoard();
    ZENTVQSharedState& file = recordState<ZENTVQSharedState>();
    give(file, sharedUnitDomain, 1, std::uint32_t(1));
    ZENTVQSetting::setDeferredUnitDomain(0);
    ZENTVQSystemInfo::setLayoutName(ZENTString("TScanLayout"));
    ASSERT_TRUE(propose(sphere, published(&file, Sphere::kindShared)));
    EXPECT_EQ(0u, stored(sharedUnitDomain).getUnsignedLong());
    // With no domain waiting the file's domain is taken.
    ZENTVQSetting::setDeferredUnitDomain(-1);
    ASSERT_TRUE(propose(sphere, published(&file, Sphere::kindShared)));
    EXPECT_EQ(1u, stored(sharedUnitDomain).getUnsignedLong());
}

TEST_F(ZENTVQInstanceReactions, ABScanRecordReappliesItsSettingsAndResetsTheVerticalPan)
{
    start();
    SpyInstance& sphere = onBoard();
    ASSERT_NE(nullptr, sphere.getSphere(Sphere::kindBScan, 0));
    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, bScanPanV, 45, std::uint32_t(500))));
    ASSERT_EQ(500u, stored(bScanPanV).getUnsignedLong());
    ZENTVQBScanState& file = recordState<ZENTVQBScanState>();
    give(file, bScanPanU, 6, std::uint32_t(123));
    ASSERT_TRUE(propose(sphere, published(&file, Sphere::kindBScan)));
    EXPECT_EQ(123u, stored(bScanPanU).getUnsignedLong());
    EXPECT_EQ(0u, stored(bScanPanV).getUnsignedLong());
}

TEST_F(ZENTVQInstanceReactions, RecordsOfOtherKindsAndValuesOfOtherKindsAreTurnedAway)
{
    start();
    // A live C-scan set-up has no T-scan sphere.
    SpyInstance& sphere = onBoard();
    ASSERT_EQ(nullptr, sphere.getSphere(Sphere::kindTScan, 0));
    ZENTVQSharedState& file = recordState<ZENTVQSharedState>();
    give(file, sharedGain, 10, 33.0);
    const double gain = stored(sharedGain).getDouble();
    ASSERT_NE(33.0, gain);

    // No record, no state, or a kind without a sphere: nothing happens.
    sphere.updateTScanParameters(ZENTVQSetting(2, Sphere::indexTScanStateUpdateParameters, Sphere::unitPlain,
        static_cast<ZENTVQStateUpdateParameters*>(nullptr)));
    sphere.updateTScanParameters(published(nullptr, Sphere::kindShared));
    sphere.updateTScanParameters(published(&file, Sphere::kindTScan));
    EXPECT_EQ(gain, stored(sharedGain).getDouble());

    // A kind that has a sphere but takes no record.
    EXPECT_ZENT_THROW(sphere.updateTScanParameters(published(&file, Sphere::kindCScan)),
        ZENTExceptionVQInstanceSphereUnsupportedTScanSubState);
    // A plain number is no record.
    EXPECT_ZENT_THROW(sphere.updateTScanParameters(ZENTVQSetting(
                          2, Sphere::indexTScanStateUpdateParameters, Sphere::unitPlain, std::uint32_t(5))),
        ZENTExceptionValueInvalidType);
    EXPECT_EQ(gain, stored(sharedGain).getDouble());
}

TEST_F(ZENTVQInstanceReactions, RegateTargetsTheNumberedSetAndTheEndOfAPassClearsTheTarget)
{
    // The program's instance dialog, whose view buttons commit ViewBtn.
    m_registry->addName<ZENTVQInstanceDialog>("ZENTVQInstanceDialog");
    moveLastRowToFront(*m_registry);
    start(tScanLayoutKeys, { Kind::kindGates, Kind::kindTScan });
    SpyInstance& sphere = initialised(make());
    sphere.proposeMessage(Sphere::sphereKinds[Kind::kindGates].addSetting, true);
    auto* gates = dynamic_cast<ZENTVQGatesSphere*>(sphere.getSphere(Kind::kindGates, 0));
    for (const auto& box : headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << "the gates sphere was not built: " << box.text;
    }
    ASSERT_NE(nullptr, gates);
    addSets(sphere, 3);
    ZENTVQUniversalDataStore& universal = *sphere.getUniversalDataStore();
    ZENTGenericDataStore* third = universal.getGenericDataStore(2);
    auto regate = [&](std::uint32_t value) {
        ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexRegate, Sphere::unitPlain, value)));
    };

    // The end of a pass leaves the view buttons as they are.
    regate(1025);
    EXPECT_EQ(nullptr, gates->getGenericDataStore());
    EXPECT_FALSE(viewButtonsDisabled(sphere));

    regate(3);
    EXPECT_EQ(third, gates->getGenericDataStore());
    ASSERT_NE(nullptr, gates->getOwnSoftwareGating());
    EXPECT_EQ(third, gates->getOwnSoftwareGating()->getDataStore());
    EXPECT_TRUE(viewButtonsDisabled(sphere));

    // 0 does nothing; a set the store does not hold neither re-gates nor
    // adds a set.
    const std::uint32_t sets = universal.getNumberOfGenericDataStores();
    regate(0);
    regate(sets + 1);
    EXPECT_EQ(third, gates->getGenericDataStore());
    EXPECT_EQ(sets, universal.getNumberOfGenericDataStores());

    regate(1025);
    EXPECT_EQ(nullptr, gates->getGenericDataStore());
    EXPECT_EQ(nullptr, gates->getOwnSoftwareGating()->getDataStore());
    EXPECT_TRUE(viewButtonsDisabled(sphere));
}

TEST_F(ZENTVQInstanceReactions, WithoutATScanSphereEverySaveIsConfirmedAndNoMemoryWentBad)
{
    start();
    // A live C-scan, and a new T-scan whose T-scan kind is a test sphere.
    SpyInstance& cScan = initialised(make("", &m_enumerator.board, &m_enumerator));
    EXPECT_TRUE(cScan.confirmTScanRegateBeforeSave());
    EXPECT_FALSE(cScan.getTScanOutOfMemoryOnLoad());
    close();
    SpyInstance& tScan = initialised(make());
    ASSERT_NE(nullptr, tScan.getSphere(Kind::kindTScan, 0));
    EXPECT_TRUE(tScan.confirmTScanRegateBeforeSave());
    EXPECT_FALSE(tScan.getTScanOutOfMemoryOnLoad());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQInstanceReactions, TheMemoryQuestionIsTheTScanSpheres)
{
    m_registry->addName<OutOfMemoryTScanSphere>("ZENTVQTScanSphere");
    moveLastRowToFront(*m_registry);
    start(tScanLayoutKeys, { Kind::kindTScan });
    SpyInstance& sphere = initialised(make());
    EXPECT_TRUE(sphere.getTScanOutOfMemoryOnLoad());
}

TEST_F(ZENTVQInstanceReactions, ATScanWhoseSphereRefusesTheRegateQuestionSavesNothing)
{
    m_registry->addName<GateModeTScanSphere>("ZENTVQTScanSphere");
    moveLastRowToFront(*m_registry);
    start(tScanLayoutKeys, { Kind::kindTScan });
    SpyInstance& sphere = initialised(make());
    auto* tScan = dynamic_cast<::ZENTVQTScanSphere*>(sphere.getSphere(Kind::kindTScan, 0));
    ASSERT_NE(nullptr, tScan);
    try {
        twoSetsGatedDifferently(*tScan);
    } catch (ZENTException* e) {
        ADD_FAILURE() << toStd(ZENTString(e->getText()));
        delete e;
        return;
    }
    auto* shared = dynamic_cast<::ZENTVQSharedSphere*>(sphere.getSphere(Kind::kindShared, 0));
    ASSERT_NE(nullptr, shared);
    headless::takeMessageBoxRecords();
    win::headless::takeFileDialogRecords();

    // Answered No, the save goes no further than the question.
    headless::scriptMessageBoxAnswer(win::idNo);
    EXPECT_FALSE(sphere.confirmTScanRegateBeforeSave());
    EXPECT_EQ(1u, headless::takeMessageBoxRecords().size());
    headless::scriptMessageBoxAnswer(win::idNo);
    shared->saveFile(true);
    EXPECT_EQ(1u, headless::takeMessageBoxRecords().size());
    EXPECT_TRUE(win::headless::takeFileDialogRecords().empty());

    // Answered Yes, the operator chooses a file (and cancels here).
    headless::scriptMessageBoxAnswer(win::idYes);
    win::headless::scriptFileDialogAnswer({ win::idCancel, "", {}, 0 });
    shared->saveFile(true);
    EXPECT_EQ(1u, headless::takeMessageBoxRecords().size());
    EXPECT_EQ(1u, win::headless::takeFileDialogRecords().size());
}

} // namespace

} // namespace WINVQ_TEST_FILE
