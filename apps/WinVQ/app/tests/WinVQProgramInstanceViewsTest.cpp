// The views, window layouts and function keys of a scan instance in the
// whole program: the application started in-process as main() starts it,
// on the headless display and one simulated board, logged on
// automatically, with a New C-scan open. The views are switched as a
// playing macro switches them (the View and ViewBtn settings posted), the
// keys reach the instance through the application sphere, and display 0 is
// captured where the layouts place the scan windows.
#include "ScriptedUserSupport.h"

#include "ZENTButtonSelector.h"
#include "ZENTControl.h"
#include "ZENTPointRenderObject.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQInstanceTabDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSystemINIFile.h"

#include "Display.h"
#include "PointerInput.h"
#include "SimBoardRegistry.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;

// The units and setting numbers a test puts into a ZENTVQSetting must match the type of the value
// sent with it: view numbers go as unsigned values with unitPlain, gains as doubles with
// unitDecibel.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitDecibel = 10;
constexpr std::int32_t unitMessage = 28;
// Windows virtual-key codes, F1 being 0x70 and F12 0x7B. They are unsigned because
// handleFunctionKey() is called with them directly; injectKey() takes a signed code, so the tests
// that press keys on the display cast them.
constexpr std::uint32_t keyF1 = 0x70;
constexpr std::uint32_t keyF3 = 0x72;
constexpr std::uint32_t keyF4 = 0x73;
constexpr std::uint32_t keyF5 = 0x74;
constexpr std::uint32_t keyF6 = 0x75;
constexpr std::uint32_t keyF7 = 0x76;
constexpr std::uint32_t keyF9 = 0x78;
constexpr std::uint32_t keyF11 = 0x7A;
constexpr std::uint32_t keyF12 = 0x7B;
// Bits of the last argument of handleFunctionKey(), which can be combined: ctrl | shift is 3. A
// value of 0 is the plain key.
constexpr std::uint32_t ctrl = 1;
constexpr std::uint32_t shift = 2;
constexpr std::uint32_t repeat = 4;
// These two are read back after a key press and not sent by the tests: the gain mirror has to
// follow indexSharedGain after F11, the freeze mirror has to change with F9.
constexpr std::int32_t indexGainMirror = 69983;
constexpr std::int32_t indexFreezeMirror = 69984;
constexpr std::int32_t indexSharedGain = 172;
constexpr std::int32_t stateIdle = 0;
constexpr std::int32_t stateScanning = 4;
// A short scan on the timed 1-D test map (see the C-scan screen test).
constexpr std::int32_t indexSharedDevice = 33;
// From here on come the values setUpShortScan() sends; the F12 tests rely on them to have a scan
// that reaches stateScanning and goes back to idle within their time limits.
constexpr std::int32_t device1DTestMap = 4;
constexpr std::int32_t indexSharedRepetitionRate = 177;
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t indexSharedDitchAScanData = 23;
constexpr std::int32_t unitUPitches = 26;

// Turns the program's string into one that gtest can compare and print when an expectation fails.
std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// Base of the suites in this file. A test calls openNewCScan() first; it fills m_instance and
// m_index, on which the other helpers work. Before that m_instance is null and m_index is 0, so
// sendView() or windowOf() would not address an open instance.
class InstanceViewsFixture : public ScriptedStartFixture {
protected:
    // Runs before the program is started, which openNewCScan() does later, so a derived fixture
    // can still write its own INI files after calling this. The self-check switch is static and
    // outlives the test, hence its reset in TearDown().
    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        useDefaultSimulatedBoard();
        ZENTVQAppSphere::setShowSelfChecks(false);
    }
    // Removes the instance while the application still exists, then lets the base class end the
    // program. With a test that failed before a C-scan was open, m_instance is null and the
    // removal is skipped. The message boxes are emptied last, so that those raised during the
    // shutdown do not count in the next test.
    void TearDown() override
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        ScriptedStartFixture::TearDown();
        outside::win::headless::takeMessageBoxRecords();
        ZENTVQAppSphere::setShowSelfChecks(true);
    }

    // A setting sent as a playing macro sends it, then the messages it
    // brings delivered for a while.
    void send(const ZENTVQSetting& setting)
    {
        // Posting is followed by a fixed 200 ms of message delivery. That is enough for the views
        // and dials checked directly afterwards; a state that takes longer, such as a starting
        // scan, needs a pumpUntil() after this call.
        ZENTVQSettingPoster().post(setting);
        pumpFor(std::chrono::milliseconds(200));
    }
    // The number is the view itself, whatever is shown now. The ViewBtn setting differs: its
    // number is counted from the fixed layouts while one of them is shown.
    void sendView(std::uint32_t view) { send(ZENTVQSetting(m_index, Instance::indexView, unitPlain, view)); }
    // The setting made here carries just the instance index; getCurrentSetting() then looks up the
    // value that instance holds now under the given number.
    ZENTVQSetting stored(std::int32_t index) const { return ZENTVQSetting(m_index).getCurrentSetting(index); }

    // The program started and a new C-scan opened on the simulated board.
    Instance* openNewCScan()
    {
        // Gives null when the application dialog or the instance does not appear in time.
        // m_instance stays null then too, so the callers assert on the result before they use a
        // helper.
        ZENTVQApplicationMFC& application = startApplication();
        ZENTVQAppSphere& app = *application.getAppSphere();
        if (!pumpUntil([&] { return app.getAppDialog() != nullptr; })) {
            return nullptr;
        }
        // Boxes shown while the program started are dropped here, so that a test which fails on
        // any recorded box sees those that came after this point.
        outside::win::headless::takeMessageBoxRecords();
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, unitMessage, true));
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        m_instance = app.getInstance(0);
        // Must come before the instance is closed: otherwise the settings a test changed could be
        // saved as the defaults from which a later New C-scan starts.
        m_instance->suppressDefaultSettingsSave();
        m_index = m_instance->getInstanceSphereIndex();
        pumpFor(std::chrono::milliseconds(300));
        return m_instance;
    }

    // Looks at the first sphere of a kind. The view number tells apart the windows of one sphere:
    // the C-scan has windows 0 to 3 in the layout test, while the A-scan and B-scan are asked for
    // window 0. Null when the instance has no sphere of that kind.
    ZENTVQChildWindow* windowOf(std::uint32_t kind, std::uint32_t view = 0) const
    {
        ZENTVQSphere* sphere = m_instance->getSphere(kind, 0);
        return sphere != nullptr ? sphere->getChildWindow(view) : nullptr;
    }
    // In the order A-scan, B-scan, C-scan, which is also the order of getSavedScanViewTitle(0) to
    // (2), so the two can be compared index by index. Needs an open C-scan, as the three windows
    // are used without a check.
    std::array<ZENTString, 3> scanTitles() const
    {
        return { windowOf(Instance::kindAScan)->getTitle(), windowOf(Instance::kindBScan)->getTitle(),
            windowOf(Instance::kindCScan)->getTitle() };
    }
    // Same order as scanTitles(). Each control is reached through its own sphere class, so all
    // three spheres must exist; a New C-scan has them.
    std::array<std::int32_t, 3> displayModes() const
    {
        auto* a = dynamic_cast<ZENTVQAScanSphere*>(m_instance->getSphere(Instance::kindAScan, 0));
        auto* b = dynamic_cast<ZENTVQBScanSphere*>(m_instance->getSphere(Instance::kindBScan, 0));
        auto* c = dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(Instance::kindCScan, 0));
        return { a->getAScanControl()->getDisplayMode(), b->getBScanControl()->getDisplayMode(),
            c->getCScanControl()->getDisplayMode() };
    }
    // A dialog without a Close widget gives false as well. The test that expects false in view 25
    // therefore also expects true after leaving it, which proves that the widget was found.
    bool closeEnabled() const
    {
        ZENTVQAppDialog* dialog = m_application->getAppSphere()->getAppDialog();
        auto* close = dynamic_cast<ZENTControl*>(dialog->findWidget(ZENTVQAppSphere::indexClose));
        return close != nullptr && !close->getIsDisabled();
    }
    // The text of the one message box shown since the last call; empty when
    // none or several were.
    static std::string onlyBoxText()
    {
        // Taking the records also empties them, so a second call counts afresh. Callers empty them
        // once before the key press they want to measure; an older box would make the count two
        // and the result an empty string.
        const auto boxes = outside::win::headless::takeMessageBoxRecords();
        return boxes.size() == 1 ? boxes.front().text : std::string();
    }

    Instance* m_instance = nullptr;
    std::int32_t m_index = 0;
};

// -- Views -------------------------------------------------------------------

class ZENTVQInstanceViews : public InstanceViewsFixture { };

// Follows one button number through both ways of counting. Button 1 gives view 1 at first; with
// view 19 shown the same button gives 19 + 1 = 20.
TEST_F(ZENTVQInstanceViews, ButtonsCountFromTheFixedLayoutsWhileOneIsShownAndCloseFollowsTheCalibrationView)
{
    ASSERT_NE(nullptr, openNewCScan());
    send(ZENTVQSetting(m_index, Instance::indexViewBtn, unitPlain, 1u));
    EXPECT_EQ(1, m_instance->getCurrentView());
    EXPECT_EQ(1u, stored(Instance::indexView).getUnsignedLong());

    // The current view again: nothing moves, the previous view stays.
    const std::int32_t previous = m_instance->getPreviousView();
    // Called directly and not through a setting, so that the check concerns showView() itself. If
    // it took the repeated view as a change, the previous view would become 1 and the way back
    // would be lost.
    m_instance->showView(1);
    EXPECT_EQ(previous, m_instance->getPreviousView());
    EXPECT_EQ(1, m_instance->getCurrentView());

    // While a fixed layout (19) is shown, button 1 means view 20.
    sendView(19);
    ASSERT_EQ(19, m_instance->getCurrentView());
    // Button 0 goes first, so that the button 1 after it is a change of the selection, although
    // button 1 was already the last one sent before view 19.
    send(ZENTVQSetting(m_index, Instance::indexViewBtn, unitPlain, 0u));
    send(ZENTVQSetting(m_index, Instance::indexViewBtn, unitPlain, 1u));
    EXPECT_EQ(20, m_instance->getCurrentView());
    // The fixed layouts are not one unbroken range: 22 belongs to them and 21 does not, so a test
    // for "19 or above" would be wrong.
    EXPECT_TRUE(Instance::isFixedLayoutView(22));
    EXPECT_FALSE(Instance::isFixedLayoutView(21));

    // Close is disabled as long as the calibration view is shown and comes back with an ordinary
    // view.
    sendView(25);
    EXPECT_FALSE(closeEnabled());
    sendView(3);
    EXPECT_TRUE(closeEnabled());
    // No step above may raise a message box; one that did fails the test with its own text.
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << box.text;
    }
}

// The edit starts from view 3. View 0 sent meanwhile leaves both the view and the layout at the
// edit and goes into the previous view instead; ending the edit then shows 0 and not the 3 it was
// started from.
TEST_F(ZENTVQInstanceViews, AViewDuringAColourMapEditOnlyChangesTheViewToReturnTo)
{
    ASSERT_NE(nullptr, openNewCScan());
    sendView(3);
    // The editing starts from the colour-map sphere's dialog, which F6 opens.
    m_instance->handleFunctionKey(keyF6, 1, 0, 0);
    pumpFor(std::chrono::milliseconds(300));
    // Makes sure F6 took effect, since the edit switched on in the next step depends on the
    // colour-map sphere being selected.
    ASSERT_EQ(std::int32_t(Instance::kindColourMap), m_instance->getSelectedSphereKind());
    send(ZENTVQSetting(m_index, Instance::indexCmEdView, unitPlain, true));
    ASSERT_EQ(Instance::viewCScanColourMapEdit, m_instance->getCurrentView());
    EXPECT_EQ(Instance::viewCScanColourMapEdit, m_instance->getCurrentLayout());
    sendView(0);
    EXPECT_EQ(Instance::viewCScanColourMapEdit, m_instance->getCurrentView());
    EXPECT_EQ(Instance::viewCScanColourMapEdit, m_instance->getCurrentLayout());
    EXPECT_EQ(0, m_instance->getPreviousView());
    send(ZENTVQSetting(m_index, Instance::indexCmEdView, unitPlain, false));
    EXPECT_EQ(0, m_instance->getCurrentView());
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << box.text;
    }
}

// Children of the main window are drawn in the order of their index, so a higher index lies on
// top. The loop notes the last scan window and the first control dialog; if even that window comes
// before that dialog, no scan window covers a control dialog.
TEST_F(ZENTVQInstanceViews, TheControlDialogsLieAboveTheViewsAndTheChildrenAreNumberedForTheKeyboard)
{
    ASSERT_NE(nullptr, openNewCScan());
    sendView(0);
    ZENTVQMainWindow* main = m_application->getMainWindow();
    std::int32_t lastWindow = -1;
    std::int32_t firstDialog = -1;
    std::vector<std::int32_t> windowNumbers;
    for (std::uint32_t i = 0; i < main->getNumberOfChildren(); ++i) {
        ZENTGizmo* child = main->getChild(i);
        if (dynamic_cast<ZENTVQChildWindow*>(child) != nullptr) {
            lastWindow = std::int32_t(i);
            // Collected in child order, so the comparison at the end checks the sequence as well
            // as the values.
            windowNumbers.push_back(child->getTabOrder());
        } else if (dynamic_cast<ZENTVQControlDialog*>(child) != nullptr
            && dynamic_cast<ZENTVQAppDialog*>(child) == nullptr && firstDialog < 0 && child->getTabOrder() == 21) {
            firstDialog = std::int32_t(i);
        }
    }
    // With -1 for "none found", the order check below would pass without any scan window, so both
    // have to be found first.
    ASSERT_GE(lastWindow, 0);
    ASSERT_GE(firstDialog, 0);
    EXPECT_LT(lastWindow, firstDialog); // composed later: on top
    EXPECT_EQ(0, m_application->getAppSphere()->getAppDialog()->getTabOrder());
    std::vector<std::int32_t> expected;
    for (std::size_t i = 0; i < windowNumbers.size(); ++i) {
        // The scan windows count from 2 in child order, three of them being 2, 3, 4. The
        // application dialog has 0 and the control dialogs looked for above have 21, after the
        // windows.
        expected.push_back(std::int32_t(i) + 2);
    }
    EXPECT_EQ(expected, windowNumbers);
}

// -- Layouts -----------------------------------------------------------------

class ZENTVQInstanceLayouts : public InstanceViewsFixture { };

// Goes from one layout with special titles straight into another. The normal titles have to be
// kept when the first is entered and left alone at the second; if they were kept again there,
// "Part", "Scan" and "Tool" would come back in view 3 as the normal titles.
TEST_F(ZENTVQInstanceLayouts, WizardThenShapeLayoutsKeepTheNormalTitlesWhichComeBackAfterwards)
{
    ASSERT_NE(nullptr, openNewCScan());
    sendView(3);
    const auto normal = scanTitles();
    sendView(23);
    ASSERT_EQ(23, m_instance->getCurrentLayout());
    EXPECT_EQ(Instance::titleModeWizard, m_instance->getTitleMode());
    EXPECT_EQ("Part", toStd(scanTitles()[0]));
    EXPECT_EQ("Scan", toStd(scanTitles()[1]));
    EXPECT_EQ("Tool", toStd(scanTitles()[2]));
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas in the angle brackets and braces.
    EXPECT_EQ((std::array<std::int32_t, 3> { 1, 1, 1 }), displayModes());
    sendView(24);
    EXPECT_EQ(Instance::titleModeShapeCreate, m_instance->getTitleMode());
    EXPECT_EQ("Device", toStd(scanTitles()[0]));
    // While the second special layout is shown, the kept titles must still be those read in view
    // 3.
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(toStd(normal[i]), toStd(m_instance->getSavedScanViewTitle(i))) << i;
    }
    sendView(3);
    EXPECT_EQ(Instance::titleModeNormal, m_instance->getTitleMode());
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(toStd(normal[i]), toStd(scanTitles()[i])) << i;
    }
    EXPECT_EQ((std::array<std::int32_t, 3> { 0, 0, 0 }), displayModes());
}

// This layout changes the A-scan and the B-scan to display mode 2 and leaves the C-scan at 0, so
// leaving it must put back the modes as well as the titles. The B-scan's empty title is intended
// and does not mean that the window is missing.
TEST_F(ZENTVQInstanceLayouts, TheCalibrationLayoutShowsFeedbackAndLeavingItRestoresTitlesAndScanData)
{
    ASSERT_NE(nullptr, openNewCScan());
    sendView(3);
    const auto normal = scanTitles();
    sendView(25);
    EXPECT_EQ(Instance::titleModeThreeD, m_instance->getTitleMode());
    EXPECT_EQ((std::array<std::int32_t, 3> { 2, 2, 0 }), displayModes());
    EXPECT_EQ("Calibration feedback", toStd(scanTitles()[0]));
    EXPECT_EQ("", toStd(scanTitles()[1]));
    EXPECT_EQ("3D display", toStd(scanTitles()[2]));
    sendView(3);
    EXPECT_EQ((std::array<std::int32_t, 3> { 0, 0, 0 }), displayModes());
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(toStd(normal[i]), toStd(scanTitles()[i])) << i;
    }
    // A layout without special titles leaves the titles alone.
    sendView(0);
    EXPECT_EQ(toStd(normal[0]), toStd(scanTitles()[0]));
}

TEST_F(ZENTVQInstanceLayouts, TheSelectorOffersTheSpheresOfTheInstanceInTheirOrder)
{
    ASSERT_NE(nullptr, openNewCScan());
    // Starts below 0, so that a first tab at position 0 passes. Each further tab must lie strictly
    // to the right of the one before, which proves the order without fixing any pixel position.
    std::int32_t x = -1;
    std::uint32_t tabs = 0;
    for (std::uint32_t kind : Instance::tabOrder) {
        ZENTVQButtonSuggester* tab = m_instance->findSphereTab(kind);
        // A kind in the tab order that this instance has no sphere for must have no tab either, so
        // nothing can be selected that does not exist.
        if (m_instance->getSphere(kind, 0) == nullptr) {
            EXPECT_EQ(nullptr, tab) << kind;
            continue;
        }
        ASSERT_NE(nullptr, tab) << kind;
        EXPECT_GT(tab->getPosition().getX(), x) << kind;
        x = tab->getPosition().getX();
        ++tabs;
    }
    // Keeps the loop from passing with hardly any tabs to compare.
    EXPECT_GE(tabs, 3u);
}

// Tabs laid out again (as the T-scan's A/B view does when its tabs come and
// go) stay after the strip's spacer with their windows where they are
// drawn: a click on each drawn tab selects that tab's sphere.
TEST_F(ZENTVQInstanceLayouts, TabsLaidOutAgainAreClickedWhereTheyAreDrawn)
{
    ASSERT_NE(nullptr, openNewCScan());
    m_instance->arrangeSphereTabs();
    pumpFor(std::chrono::milliseconds(300));
    // The spacer's width is worked out from the screen size in the dialog's units and has to be
    // turned into pixels, as the tab positions it is compared with are pixels. Only the width
    // counts, so the height is 0.
    const std::int32_t spacer
        = ZENTGizmo::toPixels(ZENTSize2(ZENTVQInstanceTabDialog::getLeftSpacerWidthFor(ZENTGizmo::getScreenSize()), 0))
              .getdX();
    std::vector<std::uint32_t> kinds;
    std::int32_t right = spacer;
    for (std::uint32_t kind : Instance::tabOrder) {
        ZENTVQButtonSuggester* tab = m_instance->findSphereTab(kind);
        if (tab == nullptr) {
            continue;
        }
        // A tab may overlap the end of the one before by one pixel at most. A tab at 100 that is
        // 60 wide sets right to 160, and the next has to start at 159 or later.
        EXPECT_GE(tab->getPosition().getX(), right - 1) << kind;
        right = tab->getPosition().getX() + tab->getWindowSize().getdX();
        kinds.push_back(kind);
    }
    ASSERT_GE(kinds.size(), 3u);
    // From the last to the first, so that each click changes the selection.
    for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) {
        ZENTVQButtonSuggester* tab = m_instance->findSphereTab(*kind);
        ASSERT_NE(nullptr, tab);
        // The middle of the tab, taken in its own coordinates and turned into screen coordinates.
        // The click then has to find its way to the tab by position; a tab whose window was left
        // behind at its old place would not get it.
        const ZENTPoint2 centre
            = tab->getAbsolutePosition(ZENTPoint2(tab->getSize().getdX() / 2, tab->getSize().getdY() / 2));
        outside::display::headless::injectMove({ centre.getX(), centre.getY() });
        outside::display::headless::injectClick(outside::display::MouseButton::left);
        // The selection follows the click through the message loop, so it is waited for; the
        // message names the sphere that was selected instead.
        EXPECT_TRUE(pumpUntil([&] { return m_instance->getSelectedSphereKind() == std::int32_t(*kind); }))
            << *kind << " selected " << m_instance->getSelectedSphereKind();
    }
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << box.text;
    }
}

// -- Function keys -----------------------------------------------------------

class ZENTVQInstanceFunctionKeys : public InstanceViewsFixture { };

// First the keys with a modifier, which must change nothing, then the same keys without one, which
// must act. The second half proves that the modifiers held the keys back and not that F3 and F9
// had no effect here at all.
TEST_F(ZENTVQInstanceFunctionKeys, ModifiedKeysDoNothingButHelpShowsWithAnyModifier)
{
    ASSERT_NE(nullptr, openNewCScan());
    sendView(3);
    // Remembered instead of assumed, as the test is about F9 turning the state over and not about
    // the state a new C-scan starts in.
    const bool frozen = stored(indexFreezeMirror).getBool();
    m_instance->handleFunctionKey(keyF3, 1, 0, ctrl);
    m_instance->handleFunctionKey(keyF9, 1, 0, shift);
    m_instance->handleFunctionKey(keyF9, 1, 0, repeat);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(3, m_instance->getCurrentView());
    EXPECT_EQ(frozen, stored(indexFreezeMirror).getBool());
    m_instance->handleFunctionKey(keyF3, 1, 0, 0);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(0, m_instance->getCurrentView());
    m_instance->handleFunctionKey(keyF9, 1, 0, 0);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_NE(frozen, stored(indexFreezeMirror).getBool());
    m_instance->handleFunctionKey(keyF9, 1, 0, 0);

    outside::win::headless::takeMessageBoxRecords();
    m_instance->handleFunctionKey(keyF1, 1, 0, ctrl | shift);
    const std::string help = onlyBoxText();
    // Searching backwards from position 0 can match at the very start only, so this checks how the
    // text begins. What follows the "v" is left open.
    EXPECT_EQ(0u, help.rfind("Vortaq 2 v", 0)) << help;
    // A blank line parts the heading from the key list, and the list starts with F1 and F2 in this
    // order.
    EXPECT_NE(std::string::npos, help.find("\n\nF1  This help\nF2  Go online or offline\n")) << help;
    EXPECT_NE(std::string::npos, help.find("F6  Colour map\n")) << help;
}

// A new C-scan opens in the layout of its lit view button (3, "ABC-Scan");
// F3, F4 and F5 press the buttons of layouts 0, 2 and 3, so the layout
// shown, the button stored and the button lit go together, also when a key
// is pressed twice.
TEST_F(ZENTVQInstanceFunctionKeys, LayoutKeysPressTheViewButtonOfTheLayoutTheyShow)
{
    // Three things have to agree after each key: the view shown, the button number stored and the
    // button lit. A key that just called for the view would leave the other two behind.
    ASSERT_NE(nullptr, openNewCScan());
    ZENTVQControlDialog* dialog = m_instance->getControlDialog();
    ASSERT_NE(nullptr, dialog);
    auto* buttons = dynamic_cast<ZENTButtonSelector*>(dialog->findSuggester(Instance::indexViewBtn));
    ASSERT_NE(nullptr, buttons);
    EXPECT_EQ(3, m_instance->getCurrentView());
    EXPECT_EQ(3, buttons->getSelectedIndex());
    struct Press {
        std::uint32_t key;
        std::int32_t layout;
    };
    // From the opening layout 3 the keys go to 2, 0, 3, 2 and 2 again. The repeated F4 would show
    // a button that lets go when it is pressed while already lit.
    for (const Press& p :
        { Press { keyF4, 2 }, Press { keyF3, 0 }, Press { keyF5, 3 }, Press { keyF4, 2 }, Press { keyF4, 2 } }) {
        m_instance->handleFunctionKey(p.key, 1, 0, 0);
        pumpFor(std::chrono::milliseconds(200));
        EXPECT_EQ(p.layout, m_instance->getCurrentView()) << p.key;
        // Button and view number are the same here, as none of these layouts is a fixed one from
        // which the buttons would be counted.
        EXPECT_EQ(std::uint32_t(p.layout), stored(Instance::indexViewBtn).getUnsignedLong()) << p.key;
        EXPECT_EQ(p.layout, buttons->getSelectedIndex()) << p.key;
    }
    outside::win::headless::takeMessageBoxRecords();
    m_instance->handleFunctionKey(keyF1, 1, 0, 0);
    const std::string help = onlyBoxText();
    EXPECT_NE(std::string::npos, help.find("F5  ABC-Scan layout")) << help;
}

// F11 drops the fraction first and then steps by one: 12.7 becomes 12, then 13, or 11 with Shift.
// Rounding to 13 first would give 14 and 12. A whole 20.0 goes to 19 with Shift.
TEST_F(ZENTVQInstanceFunctionKeys, TheGainStepsFromItsWholeDecibelsAndF6F7SelectTheirSpheres)
{
    ASSERT_NE(nullptr, openNewCScan());
    struct Case {
        double gain;
        std::uint32_t modifiers;
        double expected;
    };
    for (const Case& c : { Case { 12.7, shift, 11.0 }, Case { 12.7, 0, 13.0 }, Case { 20.0, shift, 19.0 } }) {
        send(ZENTVQSetting(m_index, indexSharedGain, unitDecibel, c.gain));
        // Without this check a start value that was not taken could make the step look wrong for
        // another reason.
        ASSERT_DOUBLE_EQ(c.gain, stored(indexSharedGain).convert(unitDecibel, false).getDouble());
        m_instance->handleFunctionKey(keyF11, 1, 0, c.modifiers);
        pumpFor(std::chrono::milliseconds(200));
        EXPECT_DOUBLE_EQ(c.expected, stored(indexSharedGain).convert(unitDecibel, false).getDouble()) << c.gain;
        // The mirror has to show the new gain too, not just the shared setting.
        EXPECT_DOUBLE_EQ(c.expected, stored(indexGainMirror).convert(unitDecibel, false).getDouble()) << c.gain;
    }

    m_instance->handleFunctionKey(keyF6, 1, 0, 0);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(std::int32_t(Instance::kindColourMap), m_instance->getSelectedSphereKind());
    m_instance->handleFunctionKey(keyF7, 1, 0, 0);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(std::int32_t(Instance::kindGates), m_instance->getSelectedSphereKind());
    // The gates are selected at this point, so a Shift+F6 that wrongly acted would show as a
    // change to the colour map.
    m_instance->handleFunctionKey(keyF6, 1, 0, shift);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(std::int32_t(Instance::kindGates), m_instance->getSelectedSphereKind());
}

// F6 and F7 select what the sphere selector offers: nothing that is hidden
// from the logged-on group.
class ZENTVQInstanceFunctionKeysDenied : public InstanceViewsFixture {
protected:
    // The program's own logon file is stored scrambled, and scrambling it once more gives its
    // plain text. The section that hides both spheres is put in front of it. This has to be
    // written before openNewCScan() starts the program and logs on.
    void SetUp() override
    {
        InstanceViewsFixture::SetUp();
        writeLogonFile(
            "[DenyInstanceDialog]\r\nColMap = \"Operators-invisible\"\r\nGates = \"Operators-invisible\"\r\n\r\n"
            + scrambled(readBytes((builtProgramFolder() / "ini_files" / "WinVQLogons.eini").string())));
    }
};

TEST_F(ZENTVQInstanceFunctionKeysDenied, F6AndF7LeaveTheSpheresHiddenFromTheGroupUnselected)
{
    ASSERT_NE(nullptr, openNewCScan());
    // Both spheres exist although they are hidden. So it is the group's denial that holds the keys
    // back, and not a missing sphere.
    ASSERT_NE(nullptr, m_instance->getSphere(Instance::kindColourMap, 0));
    ASSERT_NE(nullptr, m_instance->getSphere(Instance::kindGates, 0));
    const std::int32_t selected = m_instance->getSelectedSphereKind();
    m_instance->handleFunctionKey(keyF6, 1, 0, 0);
    m_instance->handleFunctionKey(keyF7, 1, 0, 0);
    pumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(selected, m_instance->getSelectedSphereKind());
    // The selection alone does not prove it: the select settings must not be left on for spheres
    // that were not selected.
    EXPECT_FALSE(stored(ZENTVQInstanceSphere::sphereKinds[Instance::kindColourMap].selectSetting).getBool());
    EXPECT_FALSE(stored(ZENTVQInstanceSphere::sphereKinds[Instance::kindGates].selectSetting).getBool());
}

// A help section whose third line is empty ends there, whatever follows.
class ZENTVQInstanceFunctionKeysHelp : public InstanceViewsFixture {
protected:
    // The INI file written here needs the automatic logon keys as well, or the program would not
    // log on by itself. The entries after the empty Line3 are there to be left out: neither "four"
    // nor "pump" may reach the help text.
    void SetUp() override
    {
        InstanceViewsFixture::SetUp();
        writeSystemINI(std::string(automaticLogonKeys)
            + "\r\n[EnglishCScanRealtimeHelpText]\r\nLine1 = \"one\"\r\nLine2 = \"two F6\"\r\nLine3 = \"\"\r\n"
              "Line4 = \"four\"\r\nWaterPumpF6Override = \"pump\"\r\n");
    }
};

TEST_F(ZENTVQInstanceFunctionKeysHelp, AnEmptyLineEndsTheHelp)
{
    ASSERT_NE(nullptr, openNewCScan());
    outside::win::headless::takeMessageBoxRecords();
    m_instance->handleFunctionKey(keyF1, 1, 0, 0);
    const std::string help = onlyBoxText();
    // Has to be an assertion: with no blank line found, npos + 2 wraps round to 1 and the
    // comparison below would run on the wrong piece of text.
    ASSERT_NE(std::string::npos, help.find("\n\n")) << help;
    // The + 2 skips the two line ends, so just the section's own lines are compared, including the
    // line end after the last one.
    EXPECT_EQ("one\ntwo F6\n", help.substr(help.find("\n\n") + 2)) << help;
}

// -- The whole program -------------------------------------------------------

class ZENTVQInstanceViewsProgram : public InstanceViewsFixture {
protected:
    // A short scan on the timed 1-D test map.
    void setUpShortScan()
    {
        // Needs the open instance, to which all four settings go, and has to come before the F12
        // that starts the scan. Each is sent and delivered on its own, in this order.
        send(ZENTVQSetting(m_index, indexSharedDevice, unitPlain, device1DTestMap));
        send(ZENTVQSetting(m_index, indexSharedRepetitionRate, unitHertz, 500u));
        send(ZENTVQSetting(m_index, indexSharedDitchAScanData, unitPlain, true));
        send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexLength, unitUPitches, 300u));
    }
    // Narrowed to the type of stateIdle and stateScanning, so that they compare without a sign or
    // width mismatch.
    std::int32_t scanState() const { return std::int32_t(stored(Instance::indexCScanStateMirror).getAsLong()); }
    // The pixels of display 0 inside a rectangle that differ from another
    // capture's.
    static std::uint32_t changedPixels(const outside::display::Display::Picture& before,
        const outside::display::Display::Picture& after, const ZENTPoint2& origin, const ZENTSize2& size)
    {
        // Both captures must have the same size, as positions worked out from the second are used
        // to read the first. The rectangle is cut to the screen: with an origin of -5 and a width
        // of 100, columns 0 to 94 are counted.
        std::uint32_t changed = 0;
        for (std::int32_t y = std::max(0, origin.getY()); y < std::min(after.height, origin.getY() + size.getdY());
             ++y) {
            for (std::int32_t x = std::max(0, origin.getX()); x < std::min(after.width, origin.getX() + size.getdX());
                 ++x) {
                // The pixels lie row by row. Widening before the multiplication keeps the index
                // from overflowing 32 bits.
                const std::size_t at = std::size_t(y) * std::size_t(after.width) + std::size_t(x);
                // The mask leaves out the top byte, so just the 24 colour bits decide whether a
                // pixel changed.
                changed += (after.pixels[at] & 0xFFFFFFu) != (before.pixels[at] & 0xFFFFFFu) ? 1u : 0u;
            }
        }
        return changed;
    }
};

TEST_F(ZENTVQInstanceViewsProgram, EachLayoutShowsTheScanWindowsWhereItsKeysPlaceThem)
{
    ASSERT_NE(nullptr, openNewCScan());
    outside::display::Display* display = outside::display::getDisplay(0);
    ASSERT_NE(nullptr, display);
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section("VQ2ConfigurableWindowLayouts");
    struct Window {
        std::uint32_t kind;
        std::uint32_t view;
        const char* key;
    };
    const Window windows[] = { { Instance::kindAScan, 0, "AScan" }, { Instance::kindBScan, 0, "BScan" },
        { Instance::kindCScan, 0, "CScan0" }, { Instance::kindCScan, 1, "CScan1" },
        { Instance::kindCScan, 2, "CScan2" }, { Instance::kindCScan, 3, "CScan3" } };
    // Starts from a view that is none of the three measured, so that the first button pressed is a
    // change too.
    sendView(5);
    for (std::uint32_t layout : { 0u, 1u, 2u }) {
        // Each layout is measured against the screen without scan windows.
        for (const Window& w : windows) {
            // All six windows are hidden, including those the next layout does not use. The layout
            // must therefore show its windows itself, and the pixels counted later cannot come
            // from the layout before.
            windowOf(w.kind, w.view)->setIsVisible(false);
        }
        pumpFor(std::chrono::milliseconds(300));
        const auto before = display->capture();
        ASSERT_TRUE(before.has_value());
        send(ZENTVQSetting(m_index, Instance::indexViewBtn, unitPlain, layout));
        ASSERT_EQ(std::int32_t(layout), m_instance->getCurrentView());
        pumpFor(std::chrono::milliseconds(500));
        const auto after = display->capture();
        ASSERT_TRUE(after.has_value());
        // The picture is kept under the test's root folder and its path printed, so that a failed
        // layout can be looked at.
        const std::string image = m_root + "/layout" + std::to_string(layout) + ".bmp";
        ASSERT_TRUE(outside::display::saveSnapshot(0, image));
        std::cout << "display 0 in layout " << layout << ": " << image << std::endl;
        for (const Window& w : windows) {
            ZENTVQChildWindow* window = windowOf(w.kind, w.view);
            ZENTString value;
            // The key is put together from the layout and the window: layout 0 and "CScan1" read
            // "Layout0CScan1".
            ini->getString(
                section, ZENTString("Layout") + ZENTString(std::to_string(layout).c_str()) + ZENTString(w.key), value);
            // A window marked "none" must stay hidden; there is no place to check for it.
            if (value == ZENTString("none")) {
                EXPECT_FALSE(window->getIsVisible()) << layout << " " << w.key;
                continue;
            }
            ZENTPoint2 location;
            ZENTSize2 size;
            // The expected place comes from the same function and screen size the program has at
            // hand, so the test holds for any screen size and for changed INI values. It checks
            // that the window went where its key says, not how the key's text is read.
            ZENTVQChildWindow::computeLocation(
                value, ZENTGizmo::getScreenSize(), section, ZENTString(w.key), location, size);
            EXPECT_TRUE(window->getIsVisible()) << layout << " " << w.key;
            EXPECT_EQ(location, window->getLocation()) << layout << " " << w.key;
            EXPECT_EQ(size, window->getWindowSize()) << layout << " " << w.key;
            // The captures are in screen coordinates, so the window's corner is turned into them
            // before the pixels are counted.
            const ZENTPoint2 origin = window->getAbsolutePosition(ZENTPoint2(0, 0));
            const ZENTSize2 content = window->getSize();
            const std::uint32_t area = std::uint32_t(content.getdX()) * std::uint32_t(content.getdY());
            ASSERT_GT(area, 0u);
            // An empty A-scan or B-scan view is mostly black, as the screen
            // behind it; its frame, rulers and texts change over a hundredth
            // of the place once the view has been drawn. An empty C-scan
            // view may be drawn much like the screen behind it, and its
            // drawing is checked by the C-scan screen tests.
            if (w.kind == Instance::kindCScan) {
                continue;
            }
            // Declared outside the lambda so that the expectation after the wait can report the
            // last count.
            std::uint32_t changed = 0;
            pumpUntil(
                [&] {
                    const auto now = display->capture();
                    // A capture that failed counts as nothing changed, and the wait simply goes
                    // on.
                    changed = now.has_value() ? changedPixels(*before, *now, origin, content) : 0;
                    // For a view of 400 by 300 pixels the area is 120000, so more than 1200 pixels
                    // have to differ from the screen without scan windows.
                    return changed > area / 100;
                },
                std::chrono::seconds(20));
            EXPECT_GT(changed, area / 100) << layout << " " << w.key;
        }
    }
}

// The key goes in at the display and has to reach the instance through the main window, unlike in
// the tests that call handleFunctionKey() themselves.
TEST_F(ZENTVQInstanceViewsProgram, F12OnTheMainWindowStartsAndThenStopsTheScan)
{
    ASSERT_NE(nullptr, openNewCScan());
    setUpShortScan();
    ASSERT_EQ(stateIdle, scanState());
    outside::display::headless::injectKey(std::int32_t(keyF12));
    // The same key starts and stops, so the second press must wait until the scan really runs. The
    // 120 seconds are an upper limit, not a delay.
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateScanning; }, std::chrono::seconds(120))) << scanState();
    outside::display::headless::injectKey(std::int32_t(keyF12));
    EXPECT_TRUE(pumpUntil([&] { return scanState() == stateIdle; }, std::chrono::seconds(120))) << scanState();
}

// The C-scan dialog's start button shows its current text on the screen as
// the scan state changes it ("Stop" while the scan runs, "Go" once it has
// ended), also when it changed while another sphere's dialog stood in the
// C-scan dialog's place: the screen shows what a full repaint of the
// button would draw.
TEST_F(ZENTVQInstanceViewsProgram, TheStartButtonShowsItsTextAsTheScanStartsAndStops)
{
    ASSERT_NE(nullptr, openNewCScan());
    outside::display::Display* display = outside::display::getDisplay(0);
    ASSERT_NE(nullptr, display);
    setUpShortScan();
    // Selects a sphere through its own select setting, which also puts its dialog in the place of
    // the one shown before.
    const auto select = [&](std::uint32_t kind) {
        send(ZENTVQSetting(m_index, Instance::sphereKinds[kind].selectSetting, unitMessage, true));
    };
    select(Instance::kindCScan);
    // The sphere's dialog is made again each time the sphere is selected.
    ZENTVQSphere* cScan = m_instance->getSphere(Instance::kindCScan, 0);
    ASSERT_NE(nullptr, cScan);
    // Shared by the lambdas below and filled by findButton(). After each return to the C-scan
    // sphere the dialog is a new one, so the pointer must be fetched again before it is used.
    ZENTControl* button = nullptr;
    ZENTPoint2 origin;
    ZENTSize2 size;
    // Leaves out the top and bottom quarter: of a button 40 pixels high, rows 10 to 29 are
    // compared.
    const auto captionOrigin = [&] { return ZENTPoint2(origin.getX(), origin.getY() + size.getdY() / 4); };
    const auto captionSize = [&] { return ZENTSize2(size.getdX(), size.getdY() / 2); };
    const auto findButton = [&] {
        ZENTVQControlDialog* dialog = cScan->getControlDialog();
        button = dialog != nullptr
            ? dynamic_cast<ZENTControl*>(dialog->findSuggester(ZENTVQCScanSphere::indexStateButton))
            : nullptr;
        if (button != nullptr) {
            origin = button->getAbsolutePosition(ZENTPoint2(0, 0));
            size = button->getSize();
        }
        // A button that exists but is hidden or has no area is no use for comparing pixels, so it
        // counts as not found.
        return button != nullptr && button->getIsVisible() && size.getdX() * size.getdY() > 0;
    };
    ASSERT_TRUE(findButton());
    const auto capture = [&] {
        // Gives the drawing time to reach the screen; a capture taken at once could still show the
        // old caption.
        pumpFor(std::chrono::milliseconds(500));
        return display->capture();
    };
    // The button's pixels that a full repaint of it changes.
    // The button's pixels that a full repaint of it changes, in its middle
    // half, which holds the caption (the C-scan view's scan-position bar,
    // drawn by the render thread, may reach over its top rows).
    const auto stale = [&](const outside::display::Display::Picture& shown) {
        // Repaints the button in full and counts what that changes on the screen. 0 means the
        // screen was already up to date. A failed capture gives the largest number, so it cannot
        // pass for 0.
        button->repaint(ZENTPaintEvent(true, true, false));
        const auto repainted = capture();
        return repainted.has_value() ? changedPixels(shown, *repainted, captionOrigin(), captionSize()) : 0xFFFFFFFFu;
    };
    const auto idle = capture();
    ASSERT_TRUE(idle.has_value());
    const std::string idleText = toStd(button->getTitle());
    // Taken before any scan to show that repainting an unchanged button gives 0; a later count
    // above 0 then comes from an outdated caption.
    EXPECT_EQ(0u, stale(*idle));

    // Started and stopped while the C-scan dialog is shown.
    ASSERT_EQ(stateIdle, scanState());
    outside::display::headless::injectKey(std::int32_t(keyF12));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateScanning; }, std::chrono::seconds(120))) << scanState();
    // Both captions are read from the button and not spelled out here; they serve as the expected
    // texts of the second round.
    const std::string scanningText = toStd(button->getTitle());
    EXPECT_NE(idleText, scanningText);
    const auto scanning = capture();
    ASSERT_TRUE(scanning.has_value());
    const std::string image = m_root + "/scanning.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 while scanning: " << image << std::endl;
    // The title may change without being drawn, so the screen itself must differ. Together with
    // the next check this proves that the new caption was drawn, and drawn completely.
    EXPECT_GT(changedPixels(*idle, *scanning, captionOrigin(), captionSize()), 10u)
        << "the button still shows " << idleText;
    EXPECT_EQ(0u, stale(*scanning));
    outside::display::headless::injectKey(std::int32_t(keyF12));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateIdle; }, std::chrono::seconds(120))) << scanState();
    EXPECT_EQ(idleText, toStd(button->getTitle()));
    const auto stopped = capture();
    ASSERT_TRUE(stopped.has_value());
    EXPECT_GT(changedPixels(*scanning, *stopped, captionOrigin(), captionSize()), 10u)
        << "the button still shows its scanning text";
    EXPECT_EQ(0u, stale(*stopped));

    // Started and stopped while the gates dialog stands in its place; the
    // first scan, not saved, goes without saving.
    send(ZENTVQSetting(m_index, Instance::indexOnlineButton, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return stored(Instance::indexOnlineStateMirror).getBool(); }));
    pumpFor(std::chrono::milliseconds(500));
    // Starting over an unsaved scan asks whether to save it, so the answer must be waiting before
    // F12 is pressed. One answer is enough: the first step starts a scan, the second stops it.
    outside::win::headless::scriptMessageBoxAnswer(outside::win::idNo);
    struct Step {
        std::int32_t state;
        std::string text;
    };
    for (const Step& step : { Step { stateScanning, scanningText }, Step { stateIdle, idleText } }) {
        SCOPED_TRACE(step.state);
        // The gates dialog is in place while the state changes, so the C-scan button cannot be
        // redrawn by the change itself and must come up with the right caption when its sphere is
        // selected again.
        select(Instance::kindGates);
        ASSERT_EQ(std::int32_t(Instance::kindGates), m_instance->getSelectedSphereKind());
        outside::display::headless::injectKey(std::int32_t(keyF12));
        ASSERT_TRUE(pumpUntil([&] { return scanState() == step.state; }, std::chrono::seconds(120))) << scanState();
        select(Instance::kindCScan);
        // The select before made a new dialog; the button found in an earlier round must not be
        // used any more.
        ASSERT_TRUE(findButton());
        EXPECT_EQ(step.text, toStd(button->getTitle()));
        const auto shown = capture();
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(0u, stale(*shown)) << toStd(button->getTitle());
    }
}

// While a scan runs only the layouts that show a C-scan window can be
// chosen: layout 1's C-scan keys are all "none" here and layout 2 has none
// at all; once the scan has stopped every view button can be chosen again.
TEST_F(ZENTVQInstanceViewsProgram, WhileAScanRunsTheLayoutsWithoutACScanWindowCannotBeChosen)
{
    std::string product = productSystemINI();
    // Replaces a whole line, from the key to its line end, so the new text has to bring its own
    // "\r\n"; an empty text removes the line. A last line without a line end is replaced up to the
    // end of the text. When the key is missing, the assertion leaves just this lambda, with the
    // text unchanged and the test marked as failed.
    const auto replaceLine = [&product](const std::string& from, const std::string& to) {
        const std::size_t at = product.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        const std::size_t end = product.find('\n', at);
        product.replace(at, end == std::string::npos ? std::string::npos : end + 1 - at, to);
    };
    // The two layouts cover both ways of having no C-scan window: a key that says "none" and a key
    // that is not there.
    replaceLine("Layout1CScan0 =", "Layout1CScan0 = \"none\"\r\n");
    for (const char* key : { "Layout2CScan0 =", "Layout2CScan1 =", "Layout2CScan2 =", "Layout2CScan3 =" }) {
        replaceLine(key, "");
    }
    // The program reads its INI file in scrambled form, and it must be in place before
    // openNewCScan() starts the program. The logon keys go in front, so that the program still
    // logs on by itself.
    writeBytes(
        m_program + "/ini_files/WinVQSystem.eini", scrambled(std::string(automaticLogonKeys) + "\r\n" + product));
    ASSERT_NE(nullptr, openNewCScan());
    auto* buttons
        = dynamic_cast<ZENTButtonSelector*>(m_instance->getControlDialog()->findSuggester(Instance::indexViewBtn));
    ASSERT_NE(nullptr, buttons);
    // Button 3 has to exist, so that the list expected during the scan shows a layout that stays
    // enabled after the two disabled ones.
    ASSERT_GE(buttons->getNumberOfOptions(), 4u);
    // Gives the numbers of the disabled buttons in rising order. The option's number is used as
    // the child index, and it is also the layout the button stands for.
    const auto disabledButtons = [&] {
        std::vector<std::uint32_t> disabled;
        for (std::uint32_t i = 0; i < buttons->getNumberOfOptions(); ++i) {
            auto* button = dynamic_cast<ZENTControl*>(buttons->getChild(i));
            if (button != nullptr && button->getIsDisabled()) {
                disabled.push_back(i);
            }
        }
        return disabled;
    };
    // Nothing is disabled before the scan, so what is found while it runs comes from the scan.
    EXPECT_EQ(std::vector<std::uint32_t> {}, disabledButtons());

    setUpShortScan();
    ASSERT_EQ(stateIdle, scanState());
    outside::display::headless::injectKey(std::int32_t(keyF12));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateScanning; }, std::chrono::seconds(120))) << scanState();
    // Exactly layouts 1 and 2 are disabled; 0 and 3 have a C-scan window and stay available.
    EXPECT_EQ((std::vector<std::uint32_t> { 1u, 2u }), disabledButtons());

    outside::display::headless::injectKey(std::int32_t(keyF12));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateIdle; }, std::chrono::seconds(120))) << scanState();
    // The buttons may follow the state a little later, so they are waited for. The comparison
    // after it repeats the check to print which buttons are still disabled.
    EXPECT_TRUE(pumpUntil([&] { return disabledButtons().empty(); }));
    EXPECT_EQ(std::vector<std::uint32_t> {}, disabledButtons());
}

} // namespace

} // namespace WINVQ_TEST_FILE
