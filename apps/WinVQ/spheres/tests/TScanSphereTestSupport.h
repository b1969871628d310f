/*
 * Builds a T-scan sphere under test and hands it saved gate settings that the test keeps ownership
 * of. SetUp makes the main window, the master state and the universal store, and wireSphere passes
 * the sphere plain pointers to them. makeSphere goes on to initialise it and attach the recorder.
 * giveGateSettings then plants pointers to a scratch gates state and its presence flags in the
 * sphere's per-set records, so it needs a sphere that already exists. TearDown overwrites those
 * records before the sphere goes, and only afterwards frees what they pointed to.
 */
#pragma once

// The T-scan sphere's tests: the real sphere over its own master state of
// one instance, with its real window, T-scan view and T-scan dialog in a main
// window on the headless screen, and the real universal data store with
// generic stores made in it. Per-set states are real T-scan sub-states,
// each initialised in a scratch instance of its own so that two sets can
// hold different values.
//
// The instance's gate-mode flag is the test's (TestTScanSphere).

#include "TScanViewTestSupport.h"
#include "ZENTBindingTestSupport.h"
#include "ZENTFrameTestSupport.h"

#include "ZENTAutoRepeatMouseListener.h"
#include "ZENTDial.h"
#include "ZENTDialMessageHandler.h"
#include "ZENTDialMessageHandlerMFC.h"
#include "ZENTEditBox.h"
#include "ZENTEditBoxMessageHandler.h"
#include "ZENTEditBoxMessageHandlerMFC.h"
#include "ZENTINIFile.h"
#include "ZENTKeyModifierListener.h"
#include "ZENTKeyModifierListenerMFC.h"
#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTRadioButtonsMessageHandler.h"
#include "ZENTRadioButtonsMessageHandlerMFC.h"
#include "ZENTTextDialArrowsMessageHandler.h"
#include "ZENTTextDialArrowsMessageHandlerMFC.h"
#include "ZENTTitledEditBox.h"
#include "ZENTTitledEditBoxMessageHandler.h"
#include "ZENTTitledEditBoxMessageHandlerMFC.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantTScan.h"
#include "ZENTVQTScanAScanState.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTScanDialog.h"
#include "ZENTVQTScanGatesState.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQUniversalDataStore.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace TScanSphereTest {

// The master state, the sphere and stored() share this index, which is how a test reads back what
// the sphere committed. Scratch masters count upwards from their own first index and so never
// reach it.
inline constexpr std::int32_t sphereInstance = 86;
// Scratch instances of the per-set states, one per set.
inline constexpr std::int32_t firstScratchInstance = 91;

class TestTScanSphere : public ZENTVQTScanSphere {
public:
    bool gateMode = false;
    // Counts calls, not changes: expanding a group that is already expanded still adds one.
    int setExpandedCalls = 0;

protected:
    bool getIsGateModeActive() override { return gateMode; }
    // The base call is kept, so groups really expand and collapse while the test counts.
    void setGroupExpanded(std::uint32_t group, bool expanded) override
    {
        ++setExpandedCalls;
        ZENTVQTScanSphere::setGroupExpanded(group, expanded);
    }
};

// Records every committed setting of the block.
class CommitRecorder : public ZENTVQStateRecipient {
public:
    // Keeps a copy in order of arrival. Nothing here empties the list, so a test that wants only
    // later commits clears it first.
    void accept(const ZENTVQSetting& setting) override { commits.push_back(setting); }
    std::size_t countOf(std::int32_t index) const
    {
        std::size_t n = 0;
        for (const ZENTVQSetting& setting : commits) {
            // The comparison gives 1 or 0, so repeated commits of the same index are each counted.
            n += setting.getSettingIndex() == index ? 1 : 0;
        }
        return n;
    }
    std::vector<ZENTVQSetting> commits;
};

class Fixture : public WinVQViewsTest::TScanViewFixture {
protected:
    // Each row pairs the type that is asked for with the class made for it. The rows are in place
    // before SetUp creates the window, the master state and the store.
    Fixture()
    {
        WinVQBindingTest::addBindingRows(m_registry);
        m_registry.add<ZENTGizmoMessageHandler, ZENTGizmoMessageHandler>();
        m_registry.add<ZENTParentWindowMessageHandler, ZENTParentWindowMessageHandlerMFC>();
        m_registry.add<ZENTVQMainWindowMessageHandlerMFC, ZENTVQMainWindowMessageHandlerMFC>();
        m_registry.add<ZENTINIFile, ZENTINIFile>();
        m_registry.add<ZENTVQTScanState, ZENTVQTScanState>();
        m_registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
        m_registry.add<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>();
        m_registry.add<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>();
        m_registry.add<ZENTVQStateParticipantTScan, ZENTVQStateParticipantTScan>();
        m_registry.add<ZENTVQTScanControl, ZENTVQTScanControl>();
        m_registry.add<ZENTVQChildWindow, ZENTVQChildWindow>();
        m_registry.add<ZENTKeyModifierListener, ZENTKeyModifierListenerMFC>();
        m_registry.add<ZENTVQTScanDialog, ZENTVQTScanDialog>();
        m_registry.add<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>();
        // The dialog's controls.
        m_registry.add<ZENTDial, ZENTDial>();
        m_registry.add<ZENTDialMessageHandler, ZENTDialMessageHandlerMFC>();
        m_registry.add<ZENTEditBox, ZENTEditBox>();
        m_registry.add<ZENTEditBoxMessageHandler, ZENTEditBoxMessageHandlerMFC>();
        m_registry.add<ZENTButton, ZENTButton>();
        m_registry.add<ZENTAutoRepeatMouseListener, ZENTAutoRepeatMouseListener>();
        m_registry.add<ZENTRadioButtonsMessageHandler, ZENTRadioButtonsMessageHandlerMFC>();
        m_registry.add<ZENTTextDialArrowsMessageHandler, ZENTTextDialArrowsMessageHandlerMFC>();
        m_registry.add<ZENTTitledEditBox, ZENTTitledEditBox>();
        m_registry.add<ZENTTitledEditBoxMessageHandler, ZENTTitledEditBoxMessageHandlerMFC>();
        m_registry.add<ZENTVQButtonSuggester, ZENTVQButtonSuggester>();
        m_registry.add<ZENTVQEditBoxSuggester, ZENTVQEditBoxSuggester>();
        m_registry.add<ZENTVQTextDialArrowsSuggester, ZENTVQTextDialArrowsSuggester>();
        m_registry.add<ZENTVQRadioButtonsSuggester, ZENTVQRadioButtonsSuggester>();
    }

    void SetUp() override
    {
        TScanViewFixture::SetUp();
        outside::win::headless::setMessageBoxRecording(true);
        // The result is dropped on purpose: taking the records leaves the test with only the
        // message boxes it causes itself.
        outside::win::headless::takeMessageBoxRecords();
        // Gives the seven text keys, ending in 0 to 6, short distinct values: key 3 reads "L3". A
        // test can then tell from a box's text which lines it was built from, and in what order.
        for (int line = 0; line <= 6; ++line) {
            const std::string key = "TScanPreSaveRegateLine" + std::to_string(line);
            setINI("EnglishMessageBoxText", key.c_str(), ("L" + std::to_string(line)).c_str());
        }
        m_mainWindow = std::make_unique<ZENTVQMainWindow>();
        WinVQFrameTest::openParentWindow(*m_mainWindow, ZENTPoint2(0, 0), ZENTSize2(1024, 768));
        m_master = std::make_unique<ZENTVQMasterState>();
        // The instance index is set before init, and scratchMaster keeps the same order.
        m_master->setInstanceSphereIndex(sphereInstance);
        m_master->init();
        m_store = std::make_unique<ZENTVQUniversalDataStore>();
        m_store->setName(ZENTString("Wing panel"));
    }

    void TearDown() override
    {
        // Pending messages are handled while the sphere and its windows still exist.
        if (m_application) {
            m_application->processMessages();
        }
        if (m_sphere) {
            // The per-set states are the test's.
            for (std::uint32_t i = 0; i < m_sphere->getSetStates().getSize(); ++i) {
                // A fresh record replaces the pointers into m_gatesStates and m_presence, so the
                // sphere is destroyed without a reference to objects it does not own.
                m_sphere->getSetStates()[i] = ZENTVQTScanSphere::ZENTTSSStatePointers();
            }
        }
        // The order follows the plain pointers. The sphere goes before the store, master and main
        // window it was given, and the gates and shared states go before the scratch masters they
        // were given.
        m_sphere.reset();
        m_gatesStates.clear();
        m_sharedStates.clear();
        m_scratchMasters.clear();
        m_presence.clear();
        m_store.reset();
        m_master.reset();
        m_mainWindow.reset();
        outside::win::headless::resetMessageBoxes();
        TScanViewFixture::TearDown();
    }

    // The sphere wired as the instance's builder wires it, not initialised.
    TestTScanSphere& wireSphere(bool withStore = true)
    {
        m_sphere = std::make_unique<TestTScanSphere>();
        m_sphere->setMainWindow(m_mainWindow.get());
        m_sphere->setMasterState(m_master.get());
        m_sphere->setInstanceSphereIndex(sphereInstance);
        // Without the store the setter is not called at all, which lets a test look at a sphere
        // that never received one.
        if (withStore) {
            m_sphere->setUniversalDataStore(m_store.get());
        }
        return *m_sphere;
    }

    // The sphere initialised (init failures as a test failure).
    TestTScanSphere& makeSphere()
    {
        wireSphere();
        try {
            m_sphere->init();
        } catch (ZENTException* e) {
            // The exception arrives as a pointer that this handler must delete, so its text is
            // copied out first. The runtime_error carries that text to the test's failure report.
            std::string text;
            ZENTString(e->getText()).toStdString(text);
            delete e;
            throw std::runtime_error("init threw " + text);
        }
        // Attached after init, so the commits made while initialising are not in the recorder.
        m_sphere->getNegotiator()->addRecipient(&m_recorder);
        unlockRenderThread();
        return *m_sphere;
    }

    // A generic store of the universal store, named, with B-scans or none.
    ZENTVQGenericDataStore& addStore(const std::string& name, std::uint32_t bScans)
    {
        // The present count is the index one past the last store, so asking for it makes a new
        // one: with two stores, index 2 becomes the third.
        const std::uint32_t index = m_store->getNumberOfGenericDataStores();
        ZENTGenericDataStore* made = nullptr;
        m_store->getGenericDataStoreForWriting(index, &made);
        auto* store = dynamic_cast<ZENTVQGenericDataStore*>(made);
        EXPECT_NE(store, nullptr);
        store->setName(ZENTString(name));
        // With zero B-scans the table is neither prepared nor resized, and the store has only its
        // name.
        if (bScans != 0) {
            // One A-scan of one sample keeps the store as small as it can be. Both sizes are set
            // before the table is prepared.
            store->setNumberOfAScansPerBScan(1);
            store->setNumberOfSamplesPerAScan(1);
            store->prepareBScanTable(bScans);
            store->resizeBScans(bScans);
        }
        return *store;
    }

    ZENTVQMasterState& scratchMaster()
    {
        auto master = std::make_unique<ZENTVQMasterState>();
        // The index comes from the count before the new master is added: the first gets 91, the
        // second 92.
        master->setInstanceSphereIndex(firstScratchInstance + std::int32_t(m_scratchMasters.size()));
        master->init();
        m_scratchMasters.push_back(std::move(master));
        // The reference stays valid when more masters are added, because the vector moves the
        // owning pointers and not the masters.
        return *m_scratchMasters.back();
    }

    bool* presence(std::uint32_t count)
    {
        // make_unique clears the array, so a flag that is not set afterwards reads false.
        m_presence.push_back(std::make_unique<bool[]>(count));
        return m_presence.back().get();
    }

    // Set `set` carries saved gate settings: a gates state whose switch at
    // index holds value, with only that value flagged (or none).
    void giveGateSettings(std::uint32_t set, std::int32_t index, bool value, bool flagged = true)
    {
        ZENTVQMasterState& master = scratchMaster();
        // The gates take their sample frequency from the shared settings.
        auto shared = std::make_unique<ZENTVQSharedState>();
        // The shared settings use the same instance and master as the gates state below, and must
        // be initialised before it.
        shared->setInstanceSphereIndex(master.getInstanceSphereIndex());
        shared->setMasterState(&master);
        shared->init();
        m_sharedStates.push_back(std::move(shared));
        auto state = std::make_unique<ZENTVQTScanGatesState>();
        state->setInstanceSphereIndex(master.getInstanceSphereIndex());
        state->setMasterState(&master);
        state->init();
        state->setSetting(ZENTVQSetting(master.getInstanceSphereIndex(), index, 1, value));
        bool* present = presence(ZENTVQTScanSphere::ZENTTSSStatePointers::gatesValues);
        // Flags count from the gates state's first setting, so index must lie within the
        // gatesValues settings starting there. With flagged false the set has a gates state but no
        // value marked as present.
        present[index - state->getFirst()] = flagged;
        ZENTVQTScanSphere::ZENTTSSStatePointers& record = m_sphere->getSetStates()[set];
        record.gatesState = state.get();
        record.gatesPresent = present;
        m_sphere->getSetHasStates()[set] = true;
        // Moving the owner does not move the state, so the pointer already stored in the record
        // stays good.
        m_gatesStates.push_back(std::move(state));
    }

    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(sphereInstance).getCurrentSetting(index); }

    std::unique_ptr<ZENTVQMainWindow> m_mainWindow;
    std::unique_ptr<ZENTVQMasterState> m_master;
    std::unique_ptr<ZENTVQUniversalDataStore> m_store;
    std::vector<std::unique_ptr<ZENTVQMasterState>> m_scratchMasters;
    std::vector<std::unique_ptr<ZENTVQTScanGatesState>> m_gatesStates;
    std::vector<std::unique_ptr<ZENTVQSharedState>> m_sharedStates;
    std::vector<std::unique_ptr<bool[]>> m_presence;
    CommitRecorder m_recorder;
    // Declared last and so destroyed first, before the recorder and the objects it points to, even
    // if TearDown has not run.
    std::unique_ptr<TestTScanSphere> m_sphere;
};

} // namespace TScanSphereTest
