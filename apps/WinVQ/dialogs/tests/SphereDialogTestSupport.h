#pragma once

// What the tests of the spheres' control dialogs share: a shown frame on a
// headless 1024 x 768 screen; the real entry lists over the test logon file
// in a program folder of the test's own (nobody logged on unless a test
// logs on, so every entry is usable); an instance with its master state,
// its shared state and the sphere's real state, mediated by the real
// negotiator wired as the spheres wire theirs (bounds check, state as ante
// recipient); and the dialog made, created, put in the frame, connected as
// a proposer and bound as its sphere does.

#include "StartDialogTestSupport.h"

#include "DialogOnScreenSupport.h"

#include "LogonTestSupport.h"
#include "WinVQProgramFolderSupport.h"
#include "ZENTApplicationMessageHandler.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTButton.h"
#include "ZENTRadioButtonsMessageHandler.h"
#include "ZENTRadioButtonsMessageHandlerMFC.h"
#include "ZENTSwitchMessageHandler.h"
#include "ZENTSwitchMessageHandlerMFC.h"
#include "ZENTTextDialArrowsMessageHandler.h"
#include "ZENTTextDialArrowsMessageHandlerMFC.h"
#include "ZENTTextDialMessageHandler.h"
#include "ZENTTextDialMessageHandlerMFC.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQGates.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQSwitchSuggester.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"

#include "OutsidePath.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SphereDialogTest {

using StartDialogTest::utf8;

constexpr std::int32_t instance = 5;
// Numbers the tests' program folders across every fixture of the process.
inline std::atomic<int> folderCount { 0 };

// Dialog: the dialog class; State: the sphere's state, over the block
// [first, last].
template <typename Dialog, typename State, std::int32_t first, std::int32_t last>
class SphereDialogFixture : public StartDialogTest::StartDialogFixture<Dialog> {
protected:
    using Base = StartDialogTest::StartDialogFixture<Dialog>;

    // The fixture's rows in a registry of the test's own installed over
    // its own, so that the program folder is the test's.
    SphereDialogFixture()
        : m_ownRegistry(ZENTTestRegistry::Rows::None)
        , m_ownScope(&m_ownRegistry)
    {
        m_ownRegistry.add<ZENTSystemInfo, WinVQProgramFolderTest::ProgramFolderSystemInfo>();
        WinVQFrameTest::addFrameRows(m_ownRegistry);
        WinVQBindingTest::addBindingRows(m_ownRegistry);
        StartDialogTest::addStartDialogRows(m_ownRegistry);
        LogonTest::addLogonRows(m_ownRegistry);
        m_ownRegistry.add<ZENTSwitchMessageHandler, ZENTSwitchMessageHandlerMFC>();
        m_ownRegistry.add<ZENTRadioButtonsMessageHandler, ZENTRadioButtonsMessageHandlerMFC>();
        m_ownRegistry.add<ZENTTextDialMessageHandler, ZENTTextDialMessageHandlerMFC>();
        m_ownRegistry.add<ZENTTextDialArrowsMessageHandler, ZENTTextDialArrowsMessageHandlerMFC>();
        m_ownRegistry.add<ZENTVQButtonSuggester, ZENTVQButtonSuggester>();
        m_ownRegistry.add<ZENTVQSwitchSuggester, ZENTVQSwitchSuggester>();
        m_ownRegistry.add<ZENTVQEditBoxSuggester, ZENTVQEditBoxSuggester>();
        m_ownRegistry.add<ZENTVQTextDialSuggester, ZENTVQTextDialSuggester>();
        m_ownRegistry.add<ZENTVQTextDialArrowsSuggester, ZENTVQTextDialArrowsSuggester>();
        m_ownRegistry.add<ZENTVQRadioButtonsSuggester, ZENTVQRadioButtonsSuggester>();
        m_ownRegistry.add<ZENTVQRotatingButtonSelectorSuggester, ZENTVQRotatingButtonSelectorSuggester>();
        m_ownRegistry.add<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>();
        m_ownRegistry.add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
        // Every Gates state makes its gating scheme when it initialises.
        m_ownRegistry.add<ZENTVQGates, ZENTVQGates>();
        m_ownRegistry.add<Dialog, Dialog>();
    }

    void SetUp() override
    {
        Base::SetUp();
        const std::string folder = WinVQTest::testRoot() + "/sphere-dialog-" + std::to_string(++folderCount);
        std::filesystem::create_directories(folder + "/program");
        // The program's fonts and skins, from the build's program folder.
        const auto builtIni = outside::path::toNative(LogonTest::builtINIFile("WinVQSystem.eini"));
        ASSERT_TRUE(builtIni.has_value());
        const std::filesystem::path built = std::filesystem::path(*builtIni).parent_path().parent_path();
        for (const char* name : { "fonts", "skins" }) {
            std::filesystem::create_directory_symlink(built / name, folder + "/program/" + name);
        }
        ASSERT_NO_FATAL_FAILURE(
            LogonTest::useTestLogonFile(folder + "/program", outside::path::toDriveForm(folder + "/program")));
        ZENTVQLogonSingleton::setHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        ZENTVQSystemINIFile::getInstance()->setString(ZENTString("Logon"), ZENTString("AutoLogon"), ZENTString(""));
        // The test logon file's Operator (in the groups Operators and
        // Trainees); a test gives rights of its own with setDeny.
        releaseLogonSingleton();
        ASSERT_TRUE(logOn("Operator", "operator pass"));
        ZENTControlRR::ensureArbitrator();
        makeStates();
        this->openFrameOn(1024, 768);
    }

    void TearDown() override
    {
        close();
        Base::TearDown();
        // As a sphere ends: the state, then its mediation.
        m_state.reset();
        m_shared.reset();
        m_master.reset();
        m_negotiator.reset();
        m_bounds.reset();
        m_boundsArbiter.reset();
        releaseLogonSingleton();
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        ZENTVQLogonSingleton::resetHashLimits();
    }

    // The dialog as its sphere makes it: parent, state, what prepare sets,
    // create, into the frame, then the proposer part (if any) connected and
    // the controls bound. Settings the test gives are stored first.
    template <typename Prepare> Dialog& openWith(const std::vector<ZENTVQSetting>& before, Prepare prepare)
    {
        for (const ZENTVQSetting& setting : before) {
            store(setting);
        }
        std::unique_ptr<Dialog> made;
        try {
            made.reset(createFromClassFactory<Dialog>(globalClassFactory));
            made->setParent(this->m_frame.get());
            made->setState(m_state.get());
            prepare(*made);
            made->create();
        } catch (ZENTException* e) {
            ADD_FAILURE() << utf8(ZENTString(e->getText()));
            delete e;
        }
        this->m_dialog = made.release();
        this->m_frame->addChild(this->m_dialog);
        if (auto* proposer = dynamic_cast<ZENTVQStateProposer*>(this->m_dialog)) {
            m_negotiator->addProposer(proposer);
        }
        this->m_dialog->setNegotiator(m_negotiator.get());
        m_negotiator->addRecipient(this->m_dialog);
        try {
            this->m_dialog->bindControls();
        } catch (ZENTException* e) {
            ADD_FAILURE() << utf8(ZENTString(e->getText()));
            delete e;
        }
        this->pumpUntilIdle();
        return *this->m_dialog;
    }
    Dialog& open(const std::vector<ZENTVQSetting>& before = {})
    {
        return openWith(before, [](Dialog&) {});
    }

    // With the program's own texts, the dialog opened (by open) on each
    // common screen, and each page the user may see shown as its side tab
    // shows it: every control lies on the screen and inside the dialog,
    // clear of the others, and every title, caption and side tab is drawn
    // whole.
    template <typename Open, typename Close> void expectEveryPageOnEveryScreen(Open open, Close close)
    {
        DialogOnScreen::useProductTexts();
        // Each page's controls by title, on the first screen: every other
        // screen offers the same ones.
        std::vector<std::vector<std::string>> controlsOfPage;
        for (const DialogOnScreen::Screen& screen : DialogOnScreen::screens()) {
            SCOPED_TRACE(DialogOnScreen::name(screen));
            close();
            this->useScreen(screen.width, screen.height);
            auto& dialog = open();
            ASSERT_EQ(dialog.getScreenSize(), ZENTSize2(screen.width, screen.height));
            const bool paged = dialog.getMenuSettingIndex() >= 0;
            const std::uint32_t pages = paged ? dialog.getAccessibleMenuCount() : 1;
            for (std::uint32_t page = 0; page < pages; ++page) {
                SCOPED_TRACE("page " + std::to_string(page));
                if (paged) {
                    ZENTVQSetting result;
                    ASSERT_TRUE(dialog.getState()->suggest(
                        ZENTVQSetting(instance, dialog.getMenuSettingIndex(), 1, page), result));
                }
                dialog.repaint(ZENTPaintEvent(true, true, false));
                this->pumpUntilIdle();
                ASSERT_GT(dialog.getNumberOfChildren(), 0u);
                const std::vector<std::string> off = DialogOnScreen::offScreen(dialog);
                EXPECT_TRUE(off.empty()) << ::testing::PrintToString(off);
                const std::vector<std::string> cut = DialogOnScreen::cutTexts(dialog);
                EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
                const std::vector<std::string> over = DialogOnScreen::overlapping(dialog);
                EXPECT_TRUE(over.empty()) << ::testing::PrintToString(over);
                const std::vector<std::string> titles = DialogOnScreen::controlTitles(dialog);
                if (controlsOfPage.size() <= page) {
                    controlsOfPage.push_back(titles);
                } else {
                    EXPECT_EQ(controlsOfPage[page], titles);
                }
            }
            close();
        }
    }

    // Takes the dialog off the negotiator and out of the frame, which
    // destroys it.
    void close()
    {
        if (this->m_dialog == nullptr) {
            return;
        }
        m_negotiator->removeRecipient(this->m_dialog);
        if (auto* proposer = dynamic_cast<ZENTVQStateProposer*>(this->m_dialog)) {
            m_negotiator->removeProposer(proposer);
        }
        this->m_frame->removeChild(this->m_dialog);
        this->m_dialog = nullptr;
        this->pumpUntilIdle();
    }

    // Stores a setting in its state without mediation.
    static void store(const ZENTVQSetting& setting)
    {
        ZENTVQSetting(instance).findState(setting.getSettingIndex())->setSetting(setting);
    }
    // Suggests a setting through the state; true when it was committed.
    bool commit(const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return m_state->suggest(setting, result);
    }
    bool commitPlain(std::int32_t index, std::uint32_t value)
    {
        return commit(ZENTVQSetting(instance, index, 1, value));
    }
    bool commitSigned(std::int32_t index, std::int32_t value)
    {
        return commit(ZENTVQSetting(instance, index, 1, value));
    }
    bool commitBool(std::int32_t index, bool value) { return commit(ZENTVQSetting(instance, index, 1, value)); }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instance).getCurrentSetting(index); }

    ZENTVQStateGUISuggester* suggester(std::int32_t index) const { return this->m_dialog->findSuggester(index); }
    ZENTControl* control(std::int32_t index) const
    {
        return dynamic_cast<ZENTControl*>(this->m_dialog->findWidget(index));
    }
    // Whether the control of the setting is usable; a failure when there is
    // none.
    bool enabled(std::int32_t index) const
    {
        ZENTControl* found = control(index);
        EXPECT_NE(found, nullptr) << index;
        return found != nullptr && !found->getIsDisabled();
    }
    ZENTVQButtonSuggester* button(std::int32_t index) const
    {
        return dynamic_cast<ZENTVQButtonSuggester*>(this->m_dialog->findSuggester(index));
    }
    // The setting indices of the bound controls in [from, to), in child
    // order.
    std::vector<std::int32_t> bindingsIn(std::int32_t from, std::int32_t to) const
    {
        std::vector<std::int32_t> indices;
        for (std::uint32_t i = 0; i < this->m_dialog->getNumberOfChildren(); ++i) {
            ZENTVQStateGUISuggester* bound = this->m_dialog->getSuggester(i);
            if (bound != nullptr && bound->getSettingIndex() >= from && bound->getSettingIndex() < to) {
                indices.push_back(bound->getSettingIndex());
            }
        }
        return indices;
    }
    // The deny value of an entry of a dialog for this test (the logon
    // file is changed in memory only).
    static void setDeny(const char* dialogName, const char* key, const char* groups)
    {
        getLogonSingleton()->getLogonFile()->setString(
            ZENTString((std::string("Deny") + dialogName).c_str()), ZENTString(key), ZENTString(groups));
    }
    static ZENTPoint2 at(ZENTGizmo* child) { return ZENTGizmo::toDesignUnits(child->getLocation()); }
    static bool logOn(const char* user, const char* password)
    {
        ZENTVQLogonSingleton* logon = getLogonSingleton();
        logon->setUserName(ZENTString(user));
        logon->setPassword(ZENTString(password));
        return logon->checkLogon();
    }

    ZENTTestRegistry m_ownRegistry;
    WinVQTest::ScopedRegistry m_ownScope;
    std::unique_ptr<ZENTVQMasterState> m_master;
    std::unique_ptr<ZENTVQSharedState> m_shared;
    std::unique_ptr<State> m_state;
    // Made with the states, once the rows are there.
    std::unique_ptr<ZENTVQStateNegotiator> m_negotiator;
    std::unique_ptr<ZENTVQStateParticipantBoundsCheck> m_bounds;
    std::unique_ptr<ZENTVQStateArbitratorBoundsCheck> m_boundsArbiter;

private:
    void makeStates()
    {
        m_master = std::make_unique<ZENTVQMasterState>();
        m_master->setInstanceSphereIndex(instance);
        m_master->init();
        m_shared = std::make_unique<ZENTVQSharedState>();
        m_shared->setInstanceSphereIndex(instance);
        m_shared->setMasterState(m_master.get());
        m_shared->init();
        m_state = std::make_unique<State>();
        m_state->setInstanceSphereIndex(instance);
        m_state->setMasterState(m_master.get());
        m_state->init();

        m_negotiator = std::make_unique<ZENTVQStateNegotiator>();
        m_bounds = std::make_unique<ZENTVQStateParticipantBoundsCheck>();
        m_boundsArbiter = std::make_unique<ZENTVQStateArbitratorBoundsCheck>();
        m_negotiator->setSphereInstanceIndex(instance);
        m_negotiator->checkReady();
        m_negotiator->setRange(first, last);
        m_negotiator->addSuggester(m_state.get());
        m_bounds->addIndexRange(first, last);
        m_negotiator->addParticipant(m_bounds.get());
        m_boundsArbiter->addIndexRange(first, last);
        m_negotiator->addArbitrator(m_boundsArbiter.get());
        m_negotiator->setAnteRecipient(m_state.get());
    }
};

} // namespace SphereDialogTest
