// The wizard dialog over the real wizard state of an instance, the real
// negotiator, the headless display, the real entry lists and a wizard
// folder tree of the test's own: the two menus and what decides their
// controls, the Go and Pause buttons by the scan state, the views it posts
// to its own instance and posts back, the ranges it re-reads, the file
// stem; then the enabling table, the tool controls and the feedback text.
#include "WizardDialogTestSupport.h"

#include "ZENTEditBox.h"
#include "ZENTTestThrow.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQWizardSphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WizardDialogTest;

// The type of the argument picks the setting's type. These three helpers fix it in their
// signatures, so a plain literal such as 4 becomes the unsigned, signed or flag setting the dialog
// expects.
ZENTVQSetting plain(std::int32_t index, std::uint32_t value)
{
    return ZENTVQSetting(instance, index, 1, value);
}
// For settings read as signed numbers, such as the scan state, the application state and the
// device.
ZENTVQSetting signedValue(std::int32_t index, std::int32_t value)
{
    return ZENTVQSetting(instance, index, 1, value);
}
// For on and off settings in unit 1. Commands such as import or cancel are committed in unit 28
// instead and are written out where they are used.
ZENTVQSetting flag(std::int32_t index, bool value)
{
    return ZENTVQSetting(instance, index, 1, value);
}

using ZENTVQWizardDialog = WizardDialogFixture;

TEST_F(ZENTVQWizardDialog, MenuZeroHoldsItsControlsInOrderWithTheSelectionNames)
{
    Dialog& dialog = openWizard();
    EXPECT_EQ(utf8(dialog.getDialogName()), "WizardDialog");
    ASSERT_NE(dialog.getSideTabs(), nullptr);
    EXPECT_EQ(dialog.getSideTabs()->getSettingIndex(), Dialog::viewIndexSettingIndex);
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    // Compared as a sequence, so a control that changes its place in the menu fails here as well
    // as one that is missing or added.
    EXPECT_EQ(bindingsIn(70166, 70300),
        (std::vector<std::int32_t> { 70186, 70187, 70169, 70170, 70171, 70176, 70191, 70188, 70194, 70196, 70195,
            70182 }));
    EXPECT_EQ(utf8(control(Dialog::partNumberSettingIndex)->getTitle()), "Part");
    // The cast reaches the edit box of the dial, where the name is shown. "pipe" in place of 0
    // proves that the dial got its list of part names while the menu was built.
    auto* part = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(Dialog::partNumberSettingIndex));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(utf8(part->getEditBox()->getText()), "pipe");
    auto* tool = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(Dialog::toolNumberSettingIndex));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(utf8(tool->getEditBox()->getText()), "probeA");
    EXPECT_TRUE(ZENTVQSystemInfo::getIsWizardDialogOpen());
}

TEST_F(ZENTVQWizardDialog, GoAndPauseFollowTheScanStateWhenTheMenuIsBuilt)
{
    // Scan states 4 and 5 both offer Stop, and 5 also holds the Pause button down. 0 and 3 stand
    // for the states in which Go is offered.
    const struct {
        std::int32_t scanState;
        const char* goTitle;
        bool pauseDown;
    } cases[] = { { 4, "Stop", false }, { 5, "Stop", true }, { 0, "Go", false }, { 3, "Go", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scanState);
        // Stored before the dialog is opened, because the titles are decided while the menu is
        // built.
        store(signedValue(Dialog::cScanStateSettingIndex, c.scanState));
        openWizard();
        ASSERT_NE(control(Dialog::stateButtonSettingIndex), nullptr);
        EXPECT_EQ(utf8(control(Dialog::stateButtonSettingIndex)->getTitle()), c.goTitle);
        ASSERT_NE(button(Dialog::pauseButtonSettingIndex), nullptr);
        EXPECT_EQ(button(Dialog::pauseButtonSettingIndex)->getIsDown(), c.pauseDown);
        // Each state needs a menu built from the start, so the dialog is closed before the next
        // round.
        close();
    }
}

TEST_F(ZENTVQWizardDialog, APartNumberBeyondTheListsKeepsTheDialsName)
{
    openWizard();
    auto* part = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(Dialog::partNumberSettingIndex));
    ASSERT_NE(part, nullptr);
    // The block's bounds let 5 through; the tree names two parts.
    EXPECT_TRUE(commitPlain(Dialog::partNumberSettingIndex, 5));
    // The commit went through, so the state holds 5 while the dial still reads "pipe". A name is
    // shown only for a number the list has, and the next valid number, 1, brings the dial back in
    // step.
    EXPECT_EQ(utf8(part->getEditBox()->getText()), "pipe");
    EXPECT_TRUE(commitPlain(Dialog::partNumberSettingIndex, 1));
    EXPECT_EQ(utf8(part->getEditBox()->getText()), "plate");
}

TEST_F(ZENTVQWizardDialog, PositionDialsShowTheStoredIndexOneBased)
{
    // The stored values are zero-based, 0 and 2, and the dials have to read 1 and 3. The
    // conversion is in the display; what is stored stays zero-based.
    openWizard({ plain(Dialog::armPositionSettingIndex, 0), plain(Dialog::partPositionSettingIndex, 2) });
    auto* arm = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(Dialog::armPositionSettingIndex));
    auto* part = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(Dialog::partPositionSettingIndex));
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(utf8(arm->getEditBox()->getText()), "1");
    EXPECT_EQ(utf8(part->getEditBox()->getText()), "3");
}

TEST_F(ZENTVQWizardDialog, BuildingAMenuPostsTheWizardViewAndDestroyingPostsTheChosenOneBack)
{
    Dialog& dialog = openWizard({ plain(Dialog::viewButtonSettingIndex, 4), plain(Dialog::viewSettingIndex, 4) });
    // posted() hands out what was posted since it was last called, so each comparison covers one
    // phase of the dialog's life.
    EXPECT_EQ(posted(), (std::vector<Posted> { { instance, Dialog::viewSettingIndex, 23 } }));
    // The view to return to is remembered before the wizard's view 23 takes its place.
    EXPECT_EQ(dialog.getSavedView(), 4u);
    // The instance now shows the wizard's view; the operator's view returns.
    store(plain(Dialog::viewSettingIndex, 23));
    close();
    EXPECT_EQ(posted(), (std::vector<Posted> { { instance, Dialog::viewSettingIndex, 4 } }));
}

TEST_F(ZENTVQWizardDialog, WhileAScanRunsTheViewStaysAndNothingIsPostedBack)
{
    // Made and created as its sphere does, before any binding could bring a
    // committed ViewBtn.
    store(signedValue(Dialog::applicationStateSettingIndex, 2));
    // Button and view hold different numbers, 4 and 7, so a wrongly remembered or posted view
    // would also tell where it came from.
    store(plain(Dialog::viewButtonSettingIndex, 4));
    store(plain(Dialog::viewSettingIndex, 7));
    std::unique_ptr<Dialog> dialog(createFromClassFactory<Dialog>(globalClassFactory));
    // The dialog is registered with the negotiator by hand, through the suggester side of the
    // class, since openWizard is not used here.
    m_negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(dialog.get()));
    dialog->setParent(m_frame.get());
    dialog->setState(m_state.get());
    dialog->create();
    EXPECT_TRUE(posted().empty());
    // noView marks that there is nothing to restore, and destroy goes by it.
    EXPECT_EQ(dialog->getSavedView(), Dialog::noView) << "no view was remembered";
    // Destroyed explicitly before the object is deleted, so the last check covers posts from both
    // steps.
    dialog->destroy();
    dialog.reset();
    EXPECT_TRUE(posted().empty()) << "a view never remembered is not restored";
}

TEST_F(ZENTVQWizardDialog, ASecondDestroyPostsNothingMore)
{
    Dialog& dialog = openWizard({ plain(Dialog::viewButtonSettingIndex, 2), plain(Dialog::viewSettingIndex, 23) });
    // Throws away what opening posted, so that the next call returns the posts of destroy alone.
    posted();
    dialog.destroy();
    EXPECT_EQ(posted(), (std::vector<Posted> { { instance, Dialog::viewSettingIndex, 2 } }));
    // destroy resets the remembered view after posting it. That is what makes a second call
    // harmless; otherwise view 2 would be posted twice, the second time perhaps over a view chosen
    // since.
    EXPECT_EQ(dialog.getSavedView(), Dialog::noView);
    dialog.destroy();
    EXPECT_TRUE(posted().empty());
}

TEST_F(ZENTVQWizardDialog, ACommittedViewButtonIsWhatIsRestoredAndAnImportRestoresItAtOnce)
{
    Dialog& dialog = openWizard({ plain(Dialog::viewSettingIndex, 23) });
    posted();
    ASSERT_TRUE(commitPlain(Dialog::viewButtonSettingIndex, 6));
    // The committed button replaces whatever was remembered when the menu was built, so a choice
    // made while the wizard is open is the one that comes back.
    EXPECT_EQ(dialog.getSavedView(), 6u);
    ASSERT_TRUE(commit(ZENTVQSetting(instance, Dialog::importSettingIndex, 28, true)));
    // The import restores view 6 without waiting for the dialog to close, and uses up the
    // remembered view in doing so.
    EXPECT_EQ(posted(), (std::vector<Posted> { { instance, Dialog::viewSettingIndex, 6 } }));
    close();
    // Closing finds nothing left to restore, so the view is not posted a second time.
    EXPECT_TRUE(posted().empty());
}

TEST_F(ZENTVQWizardDialog, EveryDialogPostsToItsOwnInstance)
{
    // A second instance with its own wizard state, and its dialog made after
    // this one's.
    openWizard({ plain(Dialog::viewButtonSettingIndex, 1), plain(Dialog::viewSettingIndex, 23) });
    // A different index is enough to tell the two dialogs' posts apart, as each post carries the
    // instance it goes to.
    constexpr std::int32_t other = instance + 1;
    ZENTVQMasterState master;
    // The index is set before init, for the master as for the two states below, and the states are
    // given the master before their own init.
    master.setInstanceSphereIndex(other);
    master.init();
    ZENTVQWizardState state;
    state.setInstanceSphereIndex(other);
    state.setMasterState(&master);
    state.init();
    ZENTVQCScanState cscan;
    cscan.setInstanceSphereIndex(other);
    cscan.setMasterState(&master);
    cscan.init();
    // The button is set to 8 before the second dialog exists, so it is there when that dialog
    // remembers its view. The first dialog has 1.
    state.setSetting(ZENTVQSetting(other, Dialog::viewButtonSettingIndex, 1, std::uint32_t(8)));
    ZENTVQStateNegotiator negotiator;
    negotiator.setSphereInstanceIndex(other);
    negotiator.checkReady();
    // The negotiator is given its index and the wizard block's range before a suggester is added.
    // The state is added as a suggester and is also the recipient to which the negotiator turns
    // first.
    negotiator.setRange(ZENTVQWizardState::block.first, ZENTVQWizardState::block.last);
    negotiator.addSuggester(&state);
    negotiator.setAnteRecipient(&state);
    {
        // The inner block ends the second dialog's life before the posts are compared, while its
        // state and negotiator, declared outside, are still alive.
        std::unique_ptr<Dialog> second(createFromClassFactory<Dialog>(globalClassFactory));
        negotiator.addSuggester(static_cast<ZENTVQStateSuggester*>(second.get()));
        second->setParent(m_frame.get());
        second->setState(&state);
        second->create();
        state.setSetting(ZENTVQSetting(other, Dialog::viewSettingIndex, 1, std::uint32_t(23)));
        // The first dialog closes while the later one is still open. If both used a target shared
        // by the class, its view would go to the instance of the dialog made last.
        close();
        second->destroy();
    }
    // posted() has not been called before in this test, so this is the whole sequence: both
    // openings, then the two restores in the order of closing, 1 for the first instance and 8 for
    // the other.
    EXPECT_EQ(posted(),
        (std::vector<Posted> { { instance, Dialog::viewSettingIndex, 23 }, { other, Dialog::viewSettingIndex, 23 },
            { instance, Dialog::viewSettingIndex, 1 }, { other, Dialog::viewSettingIndex, 8 } }));
}

TEST_F(ZENTVQWizardDialog, MenuOneHasTheIniRowOnlyWithIniFilesAndTheLoadButtonByKeyOrCtrl)
{
    // The first case shows that neither the load key nor Ctrl brings anything without INI files.
    // The other three show that, with them, one of the two is enough for 70200.
    const struct {
        const char* iniFileEnable;
        const char* selectLoad;
        bool ctrl;
        std::vector<std::int32_t> row;
    } cases[] = {
        { "false", "true", true, {} },
        { "true", "false", false, { 70197, 70201 } },
        { "true", "false", true, { 70197, 70200, 70201 } },
        { "true", "true", false, { 70197, 70200, 70201 } },
    };
    // Filled by the first case, which has no INI row; the later cases measure against it, so that
    // case has to stay in front.
    std::int32_t quickNormXWithout = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.iniFileEnable) + " " + c.selectLoad + (c.ctrl ? " ctrl" : ""));
        setKey("CScan", "INIFileEnable", c.iniFileEnable);
        setKey("CScan", "INIFileSelectLoadEnable", c.selectLoad);
        // Set before the dialog opens, as the keys are looked at when the menu is built.
        outside::win::headless::setKeyDown(outside::win::vkControl, c.ctrl);
        openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
        ASSERT_EQ(m_dialog->getCurrentMenu(), 1);
        std::vector<std::int32_t> row;
        for (std::int32_t index : { 70197, 70200, 70201 }) {
            // A control left out of the menu has no suggester, so the row collects just those that
            // were built.
            if (suggester(index) != nullptr) {
                row.push_back(index);
            }
        }
        EXPECT_EQ(row, c.row);
        // The calibrate control stands to the right of the INI column, so its place shows whether
        // room was made for that column.
        const std::int32_t x = at(control(Dialog::calibrateSettingIndex)).getX();
        if (c.row.empty()) {
            quickNormXWithout = x;
        } else {
            // The INI column and its gap stand in front of quick
            // normalisation.
            // (Read back from the pixels: within a pixel.)
            EXPECT_NEAR(x, quickNormXWithout + Dialog::iniWidth + Dialog::columnGapWidth, 64);
        }
        close();
        // The simulated key state belongs to the display and not to the dialog. It would otherwise
        // outlive this test and hold Ctrl down in another.
        outside::win::headless::releaseAllKeys();
    }
}

TEST_F(ZENTVQWizardDialog, ExtendedSettingsHandlingMovesTheExportBehindTheSelector)
{
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    const std::vector<std::int32_t> without = bindingsIn(70176, 70300);
    // Gives the place of an index in the list, or the list's size when it is missing.
    const auto find = [](const std::vector<std::int32_t>& v, std::int32_t index) {
        return std::find(v.begin(), v.end(), index) - v.begin();
    };
    EXPECT_EQ(std::count(without.begin(), without.end(), Dialog::exportLocalSettingIndex), 1);
    // With the plain handling the export stands directly in front of the shape calibration. The
    // count above has already made sure that it is there exactly once.
    EXPECT_EQ(find(without, Dialog::exportLocalSettingIndex) + 1, find(without, Dialog::shapeCalibrateSettingIndex));
    for (std::int32_t absent : { Dialog::exportGlobalSettingIndex, Dialog::deleteLocalSettingIndex,
             Dialog::exportGainsSettingIndex, Dialog::localOrGlobalSettingIndex }) {
        EXPECT_EQ(suggester(absent), nullptr) << absent;
    }
    close();

    // Set between the two openings: the key decides which controls a build creates, and an open
    // menu is not rebuilt for it.
    setKey("Wizard", "IsExtendedSettingsHandlingEnabled", "true");
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    const std::vector<std::int32_t> with = bindingsIn(70176, 70300);
    // The extended controls stand at the end of the menu, so comparing the last seven bindings
    // fixes their order and leaves the part in front of them open.
    const std::vector<std::int32_t> tail(with.end() - 7, with.end());
    EXPECT_EQ(tail, (std::vector<std::int32_t> { 70216, 70217, 70218, 70178, 70179, 70180, 70177 }));
    // Still exactly one: the export is moved to its new place, not added a second time.
    EXPECT_EQ(std::count(with.begin(), with.end(), Dialog::exportLocalSettingIndex), 1);
}

TEST_F(ZENTVQWizardDialog, TheCrawlerRouteIsThereOnlyWhenTheCrawlerIsTheDeviceAtTheBuild)
{
    for (std::int32_t device : { 0, 1, 3, 4 }) {
        SCOPED_TRACE(device);
        store(signedValue(Dialog::cScanDeviceSettingIndex, device));
        openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
        // Device 3 is the crawler. The other three values must leave the route out, so the check
        // runs in both directions with one line.
        EXPECT_EQ(suggester(Dialog::crawlerRouteSettingIndex) != nullptr, device == 3);
        // A later change of the device changes nothing until the next build.
        store(signedValue(Dialog::cScanDeviceSettingIndex, device == 3 ? 0 : 3));
        EXPECT_EQ(suggester(Dialog::crawlerRouteSettingIndex) != nullptr, device == 3);
        // Closing ends the round with the device switched the other way; the next round stores its
        // own device before it builds.
        close();
    }
}

TEST_F(ZENTVQWizardDialog, ACommittedToolMaximumIsReadByTheToolDialButNotTheAllToolsMaximum)
{
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    ZENTVQStateGUISuggester* tool = suggester(Dialog::toolNumberSettingIndex);
    ZENTVQStateGUISuggester* allTools = suggester(Dialog::allToolsNumberSettingIndex);
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(allTools, nullptr);
    // Remembered from the built menu, because the value depends on the tools found and not on this
    // test.
    const std::uint32_t allToolsBefore = allTools->getMaximum().getUnsignedLong();
    // The limits of a setting are settings themselves, at a fixed offset from its index.
    // Committing one is how a range changes while the menu is open.
    ASSERT_TRUE(commitPlain(Dialog::toolNumberSettingIndex + Dialog::maximumOffset, 5));
    EXPECT_EQ(tool->getMaximum().getUnsignedLong(), 5u);
    ASSERT_TRUE(commitPlain(Dialog::allToolsNumberSettingIndex + Dialog::maximumOffset, 7));
    // The commit was accepted, yet the dial keeps the maximum it had when the menu was built. Only
    // the tool dial follows its maximum here.
    EXPECT_EQ(allTools->getMaximum().getUnsignedLong(), allToolsBefore);
}

TEST_F(ZENTVQWizardDialog, MenuOneSuggestsTheAllToolsRangeOfTheCompatibleTools)
{
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    const std::uint32_t compatible = static_cast<std::uint32_t>(m_select.getRegionCompatibleTools().strings.size());
    // With no compatible tools the subtraction below would wrap to 4294967295 and hide what went
    // wrong.
    ASSERT_GT(compatible, 0u);
    // The maximum is the last index, not the number of tools: with three tools it would be 2.
    EXPECT_EQ(stored(Dialog::allToolsNumberSettingIndex + Dialog::maximumOffset).getUnsignedLong(), compatible - 1);
    EXPECT_FALSE(enabled(Dialog::cancelAllSettingIndex)) << "disabled at the end of menu 1";
}

TEST_F(ZENTVQWizardDialog, ACommittedGoTextPassesOverAGoButtonLeftOut)
{
    // The rule is set before opening, since it decides whether the menu gets a Go button at all.
    setDeny("WizardDialog", "Go", "Operators-invisible Trainees-invisible");
    openWizard();
    ASSERT_EQ(suggester(Dialog::stateButtonSettingIndex), nullptr);
    const ZENTString text("Wait");
    // The new title has no button to go to. The dialog has to check for the button before it sets
    // a title, and must not fail on the commit.
    EXPECT_NO_THROW(commit(ZENTVQSetting(instance, Dialog::goButtonStringSettingIndex, 1, &text)));
    // The same path with no text at all: a null pointer is a possible value of a text setting.
    commit(ZENTVQSetting(instance, Dialog::goButtonStringSettingIndex, 1, static_cast<const ZENTString*>(nullptr)));
}

TEST_F(ZENTVQWizardDialog, TheFileStemIsTheNameCutBeforeItsLastDot)
{
    // The folder is removed first and then the part from the last dot on. So "t.a.vq2" keeps its
    // first dot, the dot in "folder.x" does not count, and a path that ends in a backslash has an
    // empty stem.
    const struct {
        const char* path;
        const char* stem;
    } cases[] = {
        { "tool", "tool" },
        { "t.a.vq2", "t.a" },
        { "C:\\wizard\\parts\\01_pipe\\t.a.vq2", "t.a" },
        { "C:\\folder.x\\name", "name" },
        { "C:\\folder\\", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dialog::getFileStem(c.path), c.stem) << c.path;
    }
}

// ---------------------------------------------------------------------------
// Control states and feedback.

using ZENTVQWizardDialogStates = WizardDialogFixture;

// The controls of the enabling table, both menus.
const std::int32_t menuZeroTable[] = { 70169, 70170, 70171, 70176, 70188, 70191, 70194, 70196, 70195, 70186, 70187 };
// The tests below walk these tables and collect what is enabled, so their expected lists follow
// the table's order and not the order of the controls on the screen. Some indices, 70169 for one,
// occur in both menus.
const std::int32_t menuOneTable[] = { 70191, 70207, 70190, 70193, 70208, 70169, 70170, 70171, 70178, 70211, 70184,
    70213, 70183, 70216, 70217 };

TEST_F(ZENTVQWizardDialogStates, TheTableDecidesTheMenuZeroControls)
{
    // a is the application state: 0 online, 1 offline, 2 scanning. The arm is not connected in
    // this test, which is why pausing adds nothing to the last row.
    const struct {
        const char* name;
        std::int32_t a;
        bool paused;
        bool busy;
        std::vector<std::int32_t> enabled;
    } cases[] = {
        // Not loaded: Go stays disabled although nothing runs.
        { "idle online", 0, false, false, { 70169, 70170, 70171, 70176, 70188, 70191 } },
        { "busy online", 0, false, true, {} },
        { "offline", 1, false, false, {} },
        { "scanning", 2, false, false, { 70186, 70187 } },
        { "paused without the arm", 2, true, false, { 70186, 70187 } },
    };
    // Opened once for the whole table. The rows differ in stored settings, and updateControlStates
    // has to apply them without a rebuild.
    openWizard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(flag(Dialog::pauseButtonSettingIndex, c.paused));
        store(flag(Dialog::isCalibSettingIndex, c.busy));
        store(signedValue(Dialog::applicationStateSettingIndex, c.a));
        // Called after the three settings are stored, so the table is worked out from a complete
        // row and not from a mix with the one before.
        m_dialog->updateControlStates();
        std::vector<std::int32_t> on;
        for (std::int32_t index : menuZeroTable) {
            if (enabled(index)) {
                on.push_back(index);
            }
        }
        EXPECT_EQ(on, c.enabled);
    }
}

TEST_F(ZENTVQWizardDialogStates, AnUnknownApplicationStateLeavesEveryControlAsItWas)
{
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    // Starts from a known state with nothing busy, so that there is a definite picture to be kept.
    store(signedValue(Dialog::applicationStateSettingIndex, 0));
    m_dialog->updateControlStates();
    std::vector<bool> before;
    for (std::int32_t index : menuOneTable) {
        before.push_back(enabled(index));
    }
    for (std::int32_t a : { 3, -1, 7 }) {
        SCOPED_TRACE(a);
        store(signedValue(Dialog::applicationStateSettingIndex, a));
        // In state 0 a running calibration disables controls, as the table test shows for menu 0.
        // An unchanged picture therefore means that an unknown state is passed over before busy is
        // taken into account.
        store(flag(Dialog::isCalibSettingIndex, true));
        m_dialog->updateControlStates();
        std::vector<bool> after;
        for (std::int32_t index : menuOneTable) {
            after.push_back(enabled(index));
        }
        EXPECT_EQ(after, before);
        // Back to not busy, so the next unknown state starts from the same settings.
        store(flag(Dialog::isCalibSettingIndex, false));
    }
}

TEST_F(ZENTVQWizardDialogStates, WhileAScanRunsThePositionDialsFollowPauseAndTheArm)
{
    openWizard();
    store(signedValue(Dialog::applicationStateSettingIndex, 2));
    store(signedValue(Dialog::deviceSettingIndex, 0));
    store(flag(Dialog::pauseButtonSettingIndex, false));
    m_dialog->updateControlStates();
    // Running and not paused: the dials are disabled before the arm comes into it.
    EXPECT_FALSE(enabled(Dialog::armPositionSettingIndex));

    store(flag(Dialog::pauseButtonSettingIndex, true));
    m_dialog->updateControlStates();
    EXPECT_FALSE(enabled(Dialog::armPositionSettingIndex)) << "the arm is closed";
    // A fatal failure inside a helper returns from the helper only. The wrapper ends the test as
    // well, so it does not go on without an arm.
    ASSERT_NO_FATAL_FAILURE(connectArm());
    m_dialog->updateControlStates();
    for (std::int32_t index : { 70194, 70195, 70196 }) {
        EXPECT_TRUE(enabled(index)) << index << ": paused with the arm open, whatever the device";
    }
    store(flag(Dialog::pauseButtonSettingIndex, false));
    m_dialog->updateControlStates();
    // The arm is still open here, so being paused is needed too; neither condition is enough by
    // itself.
    EXPECT_FALSE(enabled(Dialog::armPositionSettingIndex));
}

TEST_F(ZENTVQWizardDialogStates, MaxPeakFollowsPauseWhileAScanRuns)
{
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    store(signedValue(Dialog::applicationStateSettingIndex, 2));
    // Goes to paused and back, so a control that is enabled once and then left on would fail. No
    // arm is connected, since this control depends on the pause alone.
    for (bool paused : { false, true, false }) {
        store(flag(Dialog::pauseButtonSettingIndex, paused));
        m_dialog->updateControlStates();
        EXPECT_EQ(enabled(Dialog::maxPeakOverwriteSettingIndex), paused);
    }
}

TEST_F(ZENTVQWizardDialogStates, BusyWithTheArmOpenLeavesOnlyCancelAndThePositionDials)
{
    ASSERT_NO_FATAL_FAILURE(connectArm());
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    store(signedValue(Dialog::applicationStateSettingIndex, 0));
    store(signedValue(Dialog::deviceSettingIndex, 1));
    // A running part test is what makes the dialog busy here; in the table test it was a
    // calibration.
    store(flag(Dialog::isTestPartSettingIndex, true));
    // Enables the tool controls directly. The update that follows has to take them back, or they
    // would turn up in the list below.
    m_dialog->setCanAddTool(true);
    m_dialog->updateControlStates();
    std::vector<std::int32_t> on;
    for (std::int32_t index : menuOneTable) {
        if (enabled(index)) {
            on.push_back(index);
        }
    }
    EXPECT_EQ(on, (std::vector<std::int32_t> { 70213 }));
    close();
    // State, device and part test are kept in the wizard state, so the new dialog, now on menu 0,
    // is just as busy as the one before.
    openWizard({ plain(Dialog::viewIndexSettingIndex, 0) });
    m_dialog->updateControlStates();
    // The vector still holds the result for menu 1.
    on.clear();
    for (std::int32_t index : menuZeroTable) {
        if (enabled(index)) {
            on.push_back(index);
        }
    }
    // The open arm keeps the position dials usable although the dialog is busy; Go, Pause and the
    // selection stay disabled.
    EXPECT_EQ(on, (std::vector<std::int32_t> { 70194, 70196, 70195 }));
}

TEST_F(ZENTVQWizardDialogStates, NotLoadedKeepsGoCalibrateAndTestDisabled)
{
    ASSERT_NO_FATAL_FAILURE(connectArm());
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    store(signedValue(Dialog::applicationStateSettingIndex, 0));
    store(signedValue(Dialog::deviceSettingIndex, 1));
    // Takes away the other possible reasons: the arm is open, the device is set and calibration
    // points exist. What is left to keep the controls disabled is the selection that is not
    // loaded.
    store(flag(Dialog::calibrationPointsExistSettingIndex, true));
    ASSERT_FALSE(handler()->getIsSelectionLoaded());
    m_dialog->updateControlStates();
    EXPECT_FALSE(enabled(Dialog::shapeCalibrateSettingIndex));
    EXPECT_FALSE(enabled(Dialog::testPartSettingIndex));
    // The contrast to the two checks above: a control that needs no loaded selection is enabled in
    // the same update.
    EXPECT_TRUE(enabled(Dialog::exportLocalSettingIndex)) << "nothing is busy";
    close();
    openWizard({ plain(Dialog::viewIndexSettingIndex, 0) });
    m_dialog->updateControlStates();
    EXPECT_FALSE(enabled(Dialog::stateButtonSettingIndex));
    // Import must work without a loaded selection, whereas Go has to wait for one.
    EXPECT_TRUE(enabled(Dialog::importSettingIndex));
}

TEST_F(ZENTVQWizardDialogStates, CanAddToolEnablesTheToolControlsUntilTheNextUpdate)
{
    // Needed for the third control of the list, localOrGlobal, which is not built without the
    // extended handling.
    setKey("Wizard", "IsExtendedSettingsHandlingEnabled", "true");
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    store(signedValue(Dialog::applicationStateSettingIndex, 0));
    // The running calibration keeps the tool controls disabled, so what enables them below can
    // only be setCanAddTool.
    store(flag(Dialog::isCalibSettingIndex, true));
    m_dialog->updateControlStates();
    const std::int32_t tools[] = { Dialog::allToolsNumberSettingIndex, Dialog::addToolToPartSettingIndex,
        Dialog::localOrGlobalSettingIndex };
    for (std::int32_t index : tools) {
        EXPECT_FALSE(enabled(index)) << index;
    }
    // Takes effect at once, without a call of updateControlStates.
    m_dialog->setCanAddTool(true);
    EXPECT_TRUE(m_dialog->getCanAddTool());
    for (std::int32_t index : tools) {
        EXPECT_TRUE(enabled(index)) << index << " while the calibration runs";
    }
    // The update works the controls out from the settings again, and the calibration is still
    // running. A caller that wants them enabled has to call setCanAddTool after the update.
    m_dialog->updateControlStates();
    for (std::int32_t index : tools) {
        EXPECT_FALSE(enabled(index)) << index << " after the next update";
    }
}

TEST_F(ZENTVQWizardDialogStates, TestPartAndCancelAllSwitchTheCancelButton)
{
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1) });
    // The starting point is the disabled button that building the menu leaves behind.
    EXPECT_FALSE(enabled(Dialog::cancelAllSettingIndex));
    // The button is switched by the commit itself; the test makes no call of updateControlStates
    // in between.
    ASSERT_TRUE(commit(ZENTVQSetting(instance, Dialog::testPartSettingIndex, 28, true)));
    EXPECT_TRUE(enabled(Dialog::cancelAllSettingIndex));
    ASSERT_TRUE(commit(ZENTVQSetting(instance, Dialog::cancelAllSettingIndex, 28, true)));
    // The button's own command disables it again, so it cannot be given twice for one test.
    EXPECT_FALSE(enabled(Dialog::cancelAllSettingIndex));
}

TEST_F(ZENTVQWizardDialogStates, APermanentPartCannotBeDeleted)
{
    openWizard({ plain(Dialog::viewIndexSettingIndex, 1), plain(Dialog::partNumberSettingIndex, 1) });
    store(signedValue(Dialog::applicationStateSettingIndex, 0));
    // Like setCanAddTool, this acts on the control at once. It is set to true first, so the
    // disabled button below is the result of the second call and not of the build.
    m_dialog->setIsPartDeletable(true);
    EXPECT_TRUE(enabled(Dialog::deletePartSettingIndex));
    m_dialog->setIsPartDeletable(false);
    EXPECT_FALSE(m_dialog->getIsPartDeletable());
    EXPECT_FALSE(enabled(Dialog::deletePartSettingIndex));
}

TEST_F(ZENTVQWizardDialogStates, TheFeedbackNamesTheToolStemAndTheDomainOnlyWithExtendedHandling)
{
    // Receives the previous index from each of the three calls; the test has no use for it.
    std::uint32_t old = 0;
    // Part, scan and tool have to be chosen before a file name is asked for, since the name is
    // made from the selection.
    ASSERT_TRUE(m_select.setPartIndex(0, old));
    ASSERT_TRUE(m_select.setScanIndex(0, old));
    ASSERT_TRUE(m_select.setToolIndex(0, old));
    // The master settings file only.
    const auto master = outside::path::toNative(m_select.getMasterSettingsFileName());
    ASSERT_TRUE(master.has_value());
    std::filesystem::create_directories(std::filesystem::path(*master).parent_path());
    // The stream is a temporary, closed at the end of this line, so the file is complete before
    // the selection looks for it.
    std::ofstream(*master) << "x";
    bool usesMaster = false;
    const std::string file = m_select.getSettingsFileName(&usesMaster);
    // Confirms that the master file is the one found; the expected text below names "master" as
    // the domain.
    ASSERT_TRUE(usesMaster);
    const std::string stem = Dialog::getFileStem(file);
    ASSERT_FALSE(stem.empty());

    // Set before opening, because the first feedback is composed while the menu is built.
    handler()->setIsDomainShown(true);
    openWizard();
    // The sphere's resend once the dialog is bound shows the text composed
    // while the menu was built.
    m_dialog->resendFeedback();
    EXPECT_EQ(utf8(Dialog::getLastFeedbackText()),
        "Tool:\t\t" + stem + " (free)\nDomain:\tmaster.\ndBs:\t\tnone.\nCAD:\t\tnone.");
    EXPECT_EQ(feedbackText(), utf8(Dialog::getLastFeedbackText())) << "the box shows it";
    // The text goes to the box and to the class's own copy. The setting holds a pointer, and after
    // the resend it is null again.
    EXPECT_EQ(stored(Dialog::feedbackSettingIndex).getText(), nullptr) << "the state keeps no text";

    handler()->setIsDomainShown(false);
    // Composes the text anew with the domain switched off; the line with "Domain" is dropped as a
    // whole.
    m_dialog->refreshFeedback();
    EXPECT_EQ(utf8(Dialog::getLastFeedbackText()), "Tool:\t\t" + stem + " (free)\ndBs:\t\tnone.\nCAD:\t\tnone.");
    const std::string shown = feedbackText();
    // Lines are parted, not ended, by a line break, so three lines have two of them.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2) << "three lines";
}

TEST_F(ZENTVQWizardDialogStates, AMissingTextSectionLeavesThePreviousFeedback)
{
    openWizard();
    const std::string before = utf8(Dialog::getLastFeedbackText());
    // An empty text would make the comparison at the end worthless.
    ASSERT_FALSE(before.empty());
    // A language without the dialog's texts.
    setKey("Language", "Language", "Nolang");
    // The missing section has to be found before the stored text is touched, or a half-made or
    // empty feedback would remain.
    EXPECT_ZENT_THROW(m_dialog->refreshFeedback(), ZENTExceptionINIFileMissingSection);
    // Restored before anything else reads the language.
    setKey("Language", "Language", "English");
    EXPECT_EQ(utf8(Dialog::getLastFeedbackText()), before);
}

TEST_F(ZENTVQWizardDialogStates, ANewDialogShowsTheLastFeedbackOfAnyWizardDialog)
{
    openWizard();
    // The text is kept by the class, not by the dialog, so it outlives the close below.
    const std::string last = utf8(Dialog::getLastFeedbackText());
    ASSERT_FALSE(last.empty());
    close();
    // A dialog of another instance composed a text meanwhile.
    openWizard({ plain(Dialog::viewIndexSettingIndex, 0) });
    // Puts a text into the box without making it the last composed one, so the box and the kept
    // text now differ.
    m_dialog->suggestFeedback(ZENTString("other"));
    EXPECT_EQ(feedbackText(), "other");
    EXPECT_EQ(stored(Dialog::feedbackSettingIndex).getText(), nullptr) << "the state keeps no text";
    // As the sphere does once it has bound the dialog.
    m_dialog->resendFeedback();
    // The resend shows the kept text again and not "other".
    EXPECT_EQ(feedbackText(), last);
}

} // namespace

} // namespace WINVQ_TEST_FILE
