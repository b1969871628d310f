// The C-scan dialog over the real C-scan state of an instance (with its
// shared state beside it), the real negotiator wired as the C-scan sphere
// wires it, the headless display and the real entry lists over the test
// logon file in a program folder of the test's own: the two menus and their
// controls, the per-view controls following the current view and "RelTo"
// the view's metric, the Go and Pause buttons by the scan state, the pan
// limit, the defect file's dimension reset, the INI keys the constructor
// needs and a control the user may not see; then the enabling table.
#include "SphereDialogTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQCScanDialog.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQSystemInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Dialog = ::ZENTVQCScanDialog;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;

// The index of the setting that holds the upper limit of the pan dial 3004. The fixture's counter
// watches it.
constexpr std::int32_t panUMaximum = Dialog::panUSettingIndex + Dialog::maximumOffset;

// Index of one setting in a view's block. With the first block at 9939 and five settings to a
// view, view 2 and offset 3 give 9939 + 5 * 2 + 3 = 9952. Offset 0 is the metric, 1 the gate, 2
// and 3 the amplitude and time-of-flight references, 4 the dimension.
std::int32_t viewSetting(std::int32_t view, std::int32_t offset)
{
    return Dialog::firstViewSettingIndex + Dialog::viewStride * view + offset;
}

// Sizes read back from the pixels of a 1024 x 768 screen: within a pixel.
void expectNear(const ZENTSize2& actual, const ZENTSize2& expected)
{
    // A pixel of that screen is higher than it is wide in design units, hence the larger tolerance
    // for the height.
    EXPECT_NEAR(actual.getdX(), expected.getdX(), 64);
    EXPECT_NEAR(actual.getdY(), expected.getdY(), 86);
}

// Counts the commits of one setting.
class CommitCounter : public ZENTObject, public ZENTVQStateRecipient {
public:
    explicit CommitCounter(std::int32_t index)
        : m_index(index)
    {
    }
    void accept(const ZENTVQSetting& setting) override
    {
        // Counts every delivery with this index, also one that repeats the value already stored.
        if (setting.getSettingIndex() == m_index) {
            ++count;
        }
    }
    int count = 0;

private:
    std::int32_t m_index;
};

// Opens the dialog over a C-scan state and adds what these tests share: known system information,
// access rights and a counter on the pan limit. Tests pass settings that must be in place before
// the dialog is built to open(), then commit further ones and look at the controls. close() allows
// a second open() within one test.
class CScanDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQCScanState,
                               ZENTVQCScanState::block.first, ZENTVQCScanState::block.last> {
protected:
    void SetUp() override
    {
        // The system type and the defect file flag are static and outlive a test, so they are set
        // before the base class builds anything and reset in TearDown.
        ZENTVQSystemInfo::setSystemType(0);
        ZENTVQSystemInfo::setIsDefectFile(false);
        SphereDialogFixture::SetUp();
        // The test logon file denies these to the Operator's groups.
        setDeny("CScanDialog", "Go", "");
        setDeny("CScanDialog", "Menu2", "");
        // The negotiator is there only once the base SetUp has run.
        m_negotiator->addRecipient(&m_counter);
    }
    void TearDown() override
    {
        // The order undoes SetUp: the dialog goes first, then the counter leaves the negotiator,
        // and only then does the base class take its objects down.
        close();
        m_negotiator->removeRecipient(&m_counter);
        SphereDialogFixture::TearDown();
        ZENTVQSystemInfo::setSystemType(0);
        ZENTVQSystemInfo::setIsDefectFile(false);
    }

    Dialog& open(const std::vector<ZENTVQSetting>& before = {}, bool goDisabled = false)
    {
        // The flag is set while the dialog is being built, before its first menu is finished; the
        // enabling at the end of that menu may overrule it.
        return openWith(before, [goDisabled](Dialog& dialog) { dialog.setIsGoDisabled(goDisabled); });
    }
    // The indices of the per-view controls, in child order.
    std::vector<std::int32_t> perViewBindings() const
    {
        // Four blocks, one for each view. A test sees from the indices found which view the
        // controls are bound to and which reference "RelTo" uses.
        return bindingsIn(Dialog::firstViewSettingIndex, Dialog::firstViewSettingIndex + 4 * Dialog::viewStride);
    }

    CommitCounter m_counter { panUMaximum };
};

using ZENTVQCScanDialog = CScanDialogFixture;

TEST_F(ZENTVQCScanDialog, ShowsTwoMenusOnSideTabsBoundToViewIndex)
{
    Dialog& dialog = open();
    EXPECT_EQ(utf8(dialog.getDialogName()), "CScanDialog");
    ASSERT_NE(dialog.getSideTabs(), nullptr);
    EXPECT_EQ(dialog.getSideTabs()->getSettingIndex(), 3002);
    ASSERT_EQ(dialog.getSideTabs()->getNumberOfOptions(), 2u);
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(1)->getTitle()), "Orientation");
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    // The controls of menu 0, including the per-view ones of view 0, the current view at the
    // start. The flip buttons, from 3018 on, belong to menu 1 and must not exist yet.
    for (std::int32_t index : { 2966, 2967, 2971, 2974, 2973, 3003, 3004, 3005, 3006, 3013, 3014, 3016, 3017, 3009,
             3007, 9939, 9940, 9941, 9943 }) {
        EXPECT_NE(suggester(index), nullptr) << index;
    }
    EXPECT_EQ(utf8(control(2971)->getTitle()), "Length");
    EXPECT_EQ(suggester(2971)->getUnit(), 8);
    EXPECT_EQ(suggester(3003)->getUnit(), 18);
    EXPECT_EQ(suggester(2966)->getUnit(), 28);
    EXPECT_EQ(suggester(3009)->getUnit(), 1);
    EXPECT_EQ(suggester(3018), nullptr);

    // Committing the menu's setting is what changes the page: the controls of menu 1 are created
    // and those of menu 0 are gone, as the missing 2966 below shows.
    ASSERT_TRUE(commitPlain(3002, 1));
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    for (std::int32_t index : { 3018, 3019, 3020 }) {
        ASSERT_NE(button(index), nullptr) << index;
        EXPECT_EQ(suggester(index)->getUnit(), 28);
    }
    EXPECT_EQ(utf8(control(3020)->getTitle()), "Rotate 180");
    EXPECT_EQ(suggester(2966), nullptr);
    // The menu's suggest-all runs the enabling: no flips while live.
    EXPECT_TRUE(control(3018)->getIsDisabled());
}

TEST_F(ZENTVQCScanDialog, TheFlipButtonsShowTheStoredFlipsPressed)
{
    // The flip is stored before the dialog exists and its button is created later still, with menu
    // 1, so the button has to take its state from the stored value.
    open({ ZENTVQSetting(instance, 3019, 28, true) });
    ASSERT_TRUE(commitPlain(3002, 1));
    EXPECT_FALSE(button(3018)->getIsDown());
    EXPECT_TRUE(button(3019)->getIsDown());
    EXPECT_FALSE(button(3020)->getIsDown());
}

TEST_F(ZENTVQCScanDialog, ControlsHaveTheirDesignSizes)
{
    open();
    struct Size {
        std::int32_t index;
        std::int32_t width;
        std::int32_t height;
    };
    const Size menu0[] = { { 2966, 4096, 5698 }, { 2967, 4096, 2711 }, { 2971, 4840, 8960 }, { 3003, 4840, 8960 },
        { 3004, 4840, 8960 }, { 3013, 3226, 1628 }, { 3009, 3226, 1628 }, { 9940, 4840, 8960 } };
    for (const Size& size : menu0) {
        SCOPED_TRACE(size.index);
        ASSERT_NE(control(size.index), nullptr);
        expectNear(control(size.index)->getSizeInDesignUnits(), ZENTSize2(size.width, size.height));
    }
    // The Pause button stacks under Go, 275 below it.
    const ZENTPoint2 go = at(control(2966));
    const ZENTPoint2 pause = at(control(2967));
    EXPECT_EQ(pause.getX(), go.getX());
    // Go's height of 5698 plus the gap of 275 puts Pause 5973 below Go. The tolerance leaves room
    // for the rounding to pixels.
    EXPECT_NEAR(pause.getY() - go.getY(), 5698 + 275, 128);
    // The selectors' options.
    auto* views = dynamic_cast<ZENTVQRadioButtonsSuggester*>(suggester(3007));
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(views->getNumberOfOptions(), 4u);
    // For the radio buttons the design gives the size of one option, not of the whole selector.
    expectNear(views->getOption(0)->getSizeInDesignUnits(), ZENTSize2(2420, 1628));
    EXPECT_EQ(utf8(views->getOption(3)->getTitle()), "View 4");
    auto* metric = dynamic_cast<ZENTVQRadioButtonsSuggester*>(suggester(9939));
    ASSERT_NE(metric, nullptr);
    ASSERT_EQ(metric->getNumberOfOptions(), 2u);
    expectNear(metric->getOption(0)->getSizeInDesignUnits(), ZENTSize2(3630, 1628));
    EXPECT_EQ(utf8(metric->getOption(1)->getTitle()), "Time of flight");
    auto* dimension = dynamic_cast<ZENTVQRadioButtonsSuggester*>(suggester(9943));
    ASSERT_NE(dimension, nullptr);
    EXPECT_EQ(utf8(dimension->getOption(1)->getTitle()), "3D");
    // The dimension selector stacks under the metric selector.
    EXPECT_EQ(at(control(9943)).getX(), at(control(9939)).getX());
    EXPECT_GT(at(control(9943)).getY(), at(control(9939)).getY());

    // The flip buttons can be measured only after the change of menu, which creates them.
    ASSERT_TRUE(commitPlain(3002, 1));
    for (std::int32_t index : { 3018, 3019, 3020 }) {
        expectNear(control(index)->getSizeInDesignUnits(), ZENTSize2(5989, 1628));
    }
}

TEST_F(ZENTVQCScanDialog, TheElementPitchDialIsLeftOutWithTheArmOrTheINILoading)
{
    struct Case {
        bool arm;
        bool ini;
    };
    // Either flag is enough to leave the dial out. The remaining case, both flags off, is the next
    // test, where the dial must exist.
    for (const Case c : { Case { true, false }, Case { false, true }, Case { true, true } }) {
        SCOPED_TRACE(std::to_string(c.arm) + " " + std::to_string(c.ini));
        open({ ZENTVQSetting(instance, 2995, 1, c.arm), ZENTVQSetting(instance, 2994, 1, c.ini) });
        EXPECT_EQ(suggester(2974), nullptr);
        // The other pitch dial doesn't depend on these flags, so it shows that the page was built
        // and only 2974 was left out.
        EXPECT_NE(suggester(2973), nullptr);
        close();
    }
}

TEST_F(ZENTVQCScanDialog, TheElementPitchArrowsStepByTheSharedElementPitchInMillimetres)
{
    // The step comes from the shared state beside the C-scan state, so the pitch is stored before
    // the dialog is opened.
    store(ZENTVQSetting(instance, 10, 8, 1.25));
    open({ ZENTVQSetting(instance, 2995, 1, false), ZENTVQSetting(instance, 2994, 1, false) });
    ZENTVQStateGUISuggester* pitch = suggester(2974);
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->getUnit(), 8);
    EXPECT_DOUBLE_EQ(pitch->getStep().getDouble(), 1.25);
    // The other dials have fixed steps that don't follow the shared pitch.
    EXPECT_DOUBLE_EQ(suggester(2971)->getStep().getDouble(), 5.0);
    EXPECT_DOUBLE_EQ(suggester(2973)->getStep().getDouble(), 0.1);
    // The gate dial counts in whole gates, so its step must have the unsigned type of its setting.
    EXPECT_EQ(suggester(9940)->getStep().getType(), ZENTValue::typeUnsigned);
}

TEST_F(ZENTVQCScanDialog, TheCurrentViewMovesThePerViewControlsToItsBlock)
{
    // View 2 an amplitude view.
    open({ ZENTVQSetting(instance, viewSetting(2, 0), 1, 0u) });
    EXPECT_EQ(perViewBindings(), (std::vector<std::int32_t> { 9940, 9941, 9939, 9943 }));
    ASSERT_TRUE(commitPlain(3007, 2));
    // All four indices move by 10, two blocks of five: the gate from 9940 to 9950, "RelTo" from
    // 9941 to 9951, the metric from 9939 to 9949 and the dimension from 9943 to 9953.
    EXPECT_EQ(perViewBindings(), (std::vector<std::int32_t> { 9950, 9951, 9949, 9953 }));
    EXPECT_EQ(m_dialog->getRelativeIndexSetting(), 9951);
    EXPECT_EQ(m_dialog->getCurrentItem(), 2u);
    // The gate dial names its gates.
    EXPECT_EQ(suggester(9950)->getMaximum().getUnsignedLong(), stored(9950 + Dialog::maximumOffset).getUnsignedLong());
}

TEST_F(ZENTVQCScanDialog, ATimeOfFlightViewBindsRelToToItsTimeOfFlightReference)
{
    // The two references get different gates, 6 for time of flight and 3 for amplitude, so the
    // text "Gate 6" below can only come from the right one.
    open({ ZENTVQSetting(instance, viewSetting(2, 0), 1, 1u), ZENTVQSetting(instance, viewSetting(2, 3), 1, 6u),
        ZENTVQSetting(instance, viewSetting(2, 2), 1, 3u) });
    ASSERT_TRUE(commitPlain(3007, 2));
    // "RelTo" is bound to 9952, offset 3 of the block, where an amplitude view has 9951.
    EXPECT_EQ(perViewBindings(), (std::vector<std::int32_t> { 9950, 9952, 9949, 9953 }));
    ZENTVQStateGUISuggester* relTo = suggester(9952);
    ASSERT_NE(relTo, nullptr);
    auto* dial = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(relTo);
    ASSERT_NE(dial, nullptr);
    ASSERT_NE(dial->getEditBox(), nullptr);
    EXPECT_EQ(utf8(dial->getEditBox()->getText()), "Gate 6");
}

TEST_F(ZENTVQCScanDialog, TheCurrentViewsMetricMovesRelToAndAnotherViewsLeavesIt)
{
    open();
    ASSERT_TRUE(commitPlain(3007, 1));
    EXPECT_EQ(m_dialog->getRelativeIndexSetting(), viewSetting(1, 2));
    // The metric of the view on show changes, so "RelTo" has to be bound anew at once, without the
    // view being selected again.
    ASSERT_TRUE(commitPlain(viewSetting(1, 0), 1));
    EXPECT_EQ(m_dialog->getRelativeIndexSetting(), viewSetting(1, 3));
    EXPECT_NE(suggester(viewSetting(1, 3)), nullptr);
    EXPECT_EQ(suggester(viewSetting(1, 2)), nullptr);
    // Views 3 and 0 are not on show. Their metrics are stored but must not move the "RelTo" of
    // view 1, even though the second commit names amplitude.
    ASSERT_TRUE(commitPlain(viewSetting(3, 0), 1));
    ASSERT_TRUE(commitPlain(viewSetting(0, 0), 0));
    EXPECT_EQ(m_dialog->getRelativeIndexSetting(), viewSetting(1, 3));
    EXPECT_NE(suggester(viewSetting(1, 3)), nullptr);
    ASSERT_TRUE(commitPlain(viewSetting(1, 0), 0));
    EXPECT_EQ(m_dialog->getRelativeIndexSetting(), viewSetting(1, 2));
}

TEST_F(ZENTVQCScanDialog, ADialogBuiltDuringAScanShowsStopAndWhilePausedThePressedPause)
{
    // Scan state 4 is a running scan, 5 a paused one and 0 none. Each is in place before the
    // dialog is built, so the titles come from building it and not from a commit.
    open({ ZENTVQSetting(instance, 2965, 1, std::int32_t(4)) });
    EXPECT_EQ(utf8(control(2966)->getTitle()), "Stop");
    EXPECT_FALSE(button(2967)->getIsDown());
    close();
    open({ ZENTVQSetting(instance, 2965, 1, std::int32_t(5)) });
    EXPECT_EQ(utf8(control(2966)->getTitle()), "Stop");
    EXPECT_TRUE(button(2967)->getIsDown());
    close();
    open({ ZENTVQSetting(instance, 2965, 1, std::int32_t(0)) });
    EXPECT_EQ(utf8(control(2966)->getTitle()), "Go");
    EXPECT_FALSE(button(2967)->getIsDown());
}

TEST_F(ZENTVQCScanDialog, TheGoFlagDisablesGoUntilTheApplicationStateSetsIt)
{
    Dialog& dialog = open({}, true);
    // The enabling at the end of the menu's creation has set Go by A = 0.
    EXPECT_TRUE(enabled(2966));
    // Set again now that the menu is complete, the flag takes effect at once.
    dialog.setIsGoDisabled(true);
    EXPECT_FALSE(enabled(2966));
    EXPECT_TRUE(dialog.getIsLoadedScan());
    // The commit of the application state runs the enabling rules, and these overrule the flag: 0
    // enables Go, 1 disables it.
    ASSERT_TRUE(commitSigned(2970, 0));
    EXPECT_TRUE(enabled(2966));
    ASSERT_TRUE(commitSigned(2970, 1));
    EXPECT_FALSE(enabled(2966));
    // Clearing the flag enables Go directly, although the application state is still 1.
    dialog.setIsGoDisabled(false);
    EXPECT_TRUE(enabled(2966));
}

TEST_F(ZENTVQCScanDialog, TheWidePanLimitIsProposedAndPutBackEveryTimeMenu0IsBuilt)
{
    open();
    ASSERT_TRUE(commit(ZENTVQSetting(instance, panUMaximum, 7, 0.5)));
    // The setting is committed in unit 7 and the dial works in unit 8, so 0.5 reads as 500.0.
    EXPECT_DOUBLE_EQ(suggester(3004)->getMaximum().getDouble(), 500.0);
    // Each menu's suggest-all offers the maximum too; menu 0 proposes it
    // twice more.
    int before = m_counter.count;
    ASSERT_TRUE(commitPlain(3002, 1));
    // How often a menu's suggest-all commits the limit is measured on menu 1 rather than written
    // down here, so that the comparison below rests only on the two extra commits of menu 0.
    const int menu1Commits = m_counter.count - before;
    before = m_counter.count;
    ASSERT_TRUE(commitPlain(3002, 0));
    ASSERT_EQ(m_dialog->getCurrentMenu(), 0);
    // The two extra commits are the wide limit and the return to the earlier one. If the second
    // failed, the stored 0.5 checked next would be lost.
    EXPECT_EQ(m_counter.count - before, menu1Commits + 2);
    EXPECT_DOUBLE_EQ(stored(panUMaximum).convert(7, false).getDouble(), 0.5);
    EXPECT_DOUBLE_EQ(suggester(3004)->getMaximum().getDouble(), 500.0);
    // The minimum of the pan up-down makes its dial re-read its range.
    ASSERT_TRUE(commit(ZENTVQSetting(instance, Dialog::panVSettingIndex + Dialog::minimumOffset, 7, -0.25)));
    EXPECT_DOUBLE_EQ(suggester(3005)->getMinimum().getDouble(), -250.0);
}

TEST_F(ZENTVQCScanDialog, TheDeviceAloneLeavesTheLengthAndPitchUntilATriggerIsCommitted)
{
    open();
    EXPECT_TRUE(enabled(2971));
    // The rules read the device but don't run when it changes: device 2 disables the length and
    // pitch only once the next trigger is committed.
    ASSERT_TRUE(commitSigned(2993, 2));
    EXPECT_TRUE(enabled(2971));
    EXPECT_TRUE(enabled(2973));
    // The INI loading flag is one of the triggers. Its commit makes the rules run, and they now
    // find device 2.
    ASSERT_TRUE(commit(ZENTVQSetting(instance, 2994, 1, false)));
    EXPECT_FALSE(enabled(2971));
    EXPECT_FALSE(enabled(2973));
    // The same the other way round: device 4 allows the length again, but the dials stay disabled
    // until the application state is committed.
    ASSERT_TRUE(commitSigned(2993, 4));
    EXPECT_FALSE(enabled(2971));
    ASSERT_TRUE(commitSigned(2970, 0));
    EXPECT_TRUE(enabled(2971));
    EXPECT_TRUE(enabled(2973));
}

TEST_F(ZENTVQCScanDialog, A3DViewDisablesTheViewingControlsAndADefectFileSetsIt2DAgain)
{
    // Application state 1 is needed because the fit buttons are enabled only there; in another
    // state they would be disabled whatever the dimension.
    open({ ZENTVQSetting(instance, 2970, 1, std::int32_t(1)) });
    ASSERT_TRUE(commitPlain(viewSetting(0, 4), 1));
    for (std::int32_t index : { 3003, 3004, 3005, 3006, 3013, 3014, 3016, 3017 }) {
        EXPECT_FALSE(enabled(index)) << index;
    }
    ASSERT_TRUE(commitPlain(viewSetting(0, 4), 0));
    EXPECT_TRUE(enabled(3003));
    EXPECT_TRUE(enabled(3013));
    // Another view's dimension changes nothing.
    ASSERT_TRUE(commitPlain(viewSetting(2, 4), 1));
    EXPECT_TRUE(enabled(3003));

    ZENTVQSystemInfo::setIsDefectFile(true);
    // The commit itself is accepted. The dialog answers it by setting the dimension back, so 0 is
    // stored and the viewing controls stay enabled.
    ASSERT_TRUE(commitPlain(viewSetting(0, 4), 1));
    EXPECT_EQ(stored(viewSetting(0, 4)).getUnsignedLong(), 0u);
    EXPECT_TRUE(enabled(3003));
}

TEST_F(ZENTVQCScanDialog, TheDimensionSelectorNeedsTheVQ3DEditionDevice1AndNoDefectFile)
{
    struct Case {
        int systemType;
        std::int32_t device;
        bool defectFile;
        bool enabled;
    };
    // The first case meets all three conditions. Each of the others breaks exactly one of them:
    // the system type twice, the device twice, the defect file once.
    const Case cases[] = { { 1, 1, false, true }, { 0, 1, false, false }, { 2, 1, false, false },
        { 1, 0, false, false }, { 1, 4, false, false }, { 1, 1, true, false } };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.systemType) + " " + std::to_string(c.device) + " " + std::to_string(c.defectFile));
        ZENTVQSystemInfo::setSystemType(c.systemType);
        ZENTVQSystemInfo::setIsDefectFile(c.defectFile);
        ASSERT_TRUE(commitSigned(2993, c.device));
        // None of the values set above runs the rules, so the application state is committed as
        // the trigger.
        ASSERT_TRUE(commitSigned(2970, 0));
        EXPECT_EQ(enabled(9943), c.enabled);
    }
}

TEST_F(ZENTVQCScanDialog, TheConstructorNeedsArmEnableAndWithoutTheArmINIFileEnable)
{
    WinVQTest::removeSystemINI();
    // A file of no keys but the test's (never written: read-only).
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ini->setFileName(ZENTString((WinVQTest::testRoot() + "/none.ini").c_str()));
    ini->setIsReadOnly(true);
    // The section exists but lacks the keys asked for, so what is thrown is about a missing key.
    ini->setString(ZENTString("CScan"), ZENTString("Other"), ZENTString("x"));
    EXPECT_ZENT_THROW(Dialog(), ZENTExceptionINIFileMissingKey);
    ini->setString(ZENTString("CScan"), ZENTString("ArmEnable"), ZENTString("false"));
    // With the arm off the constructor goes on to ask for INIFileEnable, which is still missing.
    EXPECT_ZENT_THROW(Dialog(), ZENTExceptionINIFileMissingKey);
    // With the arm on INIFileEnable isn't needed: the dialog is built although the key is absent.
    ini->setString(ZENTString("CScan"), ZENTString("ArmEnable"), ZENTString("true"));
    try {
        Dialog made;
        // The exceptions are thrown as pointers, so the handler reports the text as a failure and
        // deletes the object.
        EXPECT_TRUE(made.getMenuSettingIndex() == 3002);
    } catch (ZENTException* e) {
        ADD_FAILURE() << utf8(ZENTString(e->getText()));
        delete e;
    }
    // The arm is off again, and now that the second key is present the constructor must get
    // through.
    ini->setString(ZENTString("CScan"), ZENTString("ArmEnable"), ZENTString("false"));
    ini->setString(ZENTString("CScan"), ZENTString("INIFileEnable"), ZENTString("false"));
    try {
        Dialog made;
    } catch (ZENTException* e) {
        ADD_FAILURE() << utf8(ZENTString(e->getText()));
        delete e;
    }
}

TEST_F(ZENTVQCScanDialog, AGateDialTheUserMayNotSeeIsLeftOutAndItsRulesDoNothing)
{
    // Denied to every group of the user: hidden, or shown locked.
    setDeny("CScanDialog", "GateNo", "Operators-invisible Trainees-invisible");
    // Without the suffix the control is created but locked, while the gate dial above is not
    // created at all.
    setDeny("CScanDialog", "Go", "Operators Trainees");
    open();
    EXPECT_EQ(suggester(9940), nullptr);
    // Go is denied to operators: locked, whatever the rules say.
    EXPECT_FALSE(enabled(2966));
    ASSERT_TRUE(commitPlain(3007, 3));
    // View 3 is a time-of-flight view.
    EXPECT_EQ(perViewBindings(), (std::vector<std::int32_t> { 9957, 9954, 9958 }));
    // State 2 disables the per-view controls. The rules also cover the gate dial that was left
    // out, and they must pass over it and still reach the others.
    ASSERT_TRUE(commitSigned(2970, 2));
    EXPECT_FALSE(enabled(9954));
    EXPECT_FALSE(enabled(9957));
}

// The enabling of the controls by the application state A, the scan state
// S, the view's dimension, the measurement shapes and the device.
class ZENTVQCScanDialogStates : public CScanDialogFixture { };

TEST_F(ZENTVQCScanDialogStates, EnableTheControlsAsTheTableSays)
{
    struct Case {
        std::int32_t a;
        std::int32_t s;
        std::uint32_t dim;
        std::uint32_t shapes;
        std::int32_t device;
        // Expected: length and pitch, element pitch, Go, Pause, zoom and
        // aspect, pan, fit, the view selector and per-view controls.
        bool length, bPitch, go, pause, zoom, pan, fit, views;
    };
    // Rows that differ in one value show its effect. From scan state 4 to 5 in application state 2
    // only the pan changes, to enabled; device 1 instead of 0 disables the length and pitch but
    // leaves the element pitch.
    const Case cases[] = {
        { 0, 0, 0, 0, 0, true, true, true, false, true, false, false, true },
        { 0, 0, 0, 0, 4, true, true, true, false, true, false, false, true },
        { 0, 0, 0, 0, 1, false, true, true, false, true, false, false, true },
        { 1, 0, 0, 0, 0, false, false, false, false, true, true, true, true },
        { 1, 0, 1, 0, 0, false, false, false, false, false, false, false, true },
        { 2, 4, 0, 0, 0, false, false, true, true, true, false, false, false },
        { 2, 5, 0, 0, 0, false, false, true, true, true, true, false, false },
        { 0, 5, 0, 0, 0, true, true, true, false, true, true, false, true },
        { 2, 5, 1, 0, 0, false, false, true, true, false, false, false, false },
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.s) + " " + std::to_string(c.dim) + " "
            + std::to_string(c.device));
        ASSERT_TRUE(commitSigned(2993, c.device));
        ASSERT_TRUE(commitPlain(viewSetting(0, 4), c.dim));
        ASSERT_TRUE(commitSigned(2965, c.s));
        // The application state comes last because its commit runs the rules, which then see the
        // device, dimension and scan state of this row together.
        ASSERT_TRUE(commitSigned(2970, c.a));
        EXPECT_EQ(enabled(2971), c.length);
        EXPECT_EQ(enabled(2973), c.length);
        // The element pitch has a column of its own because, unlike the length, it doesn't follow
        // the device: with device 1 it stays enabled.
        EXPECT_EQ(enabled(2974), c.bPitch);
        EXPECT_EQ(enabled(2966), c.go);
        EXPECT_EQ(enabled(2967), c.pause);
        EXPECT_EQ(enabled(3003), c.zoom);
        EXPECT_EQ(enabled(3006), c.zoom);
        EXPECT_EQ(enabled(3004), c.pan);
        EXPECT_EQ(enabled(3005), c.pan);
        for (std::int32_t index : { 3013, 3014, 3016, 3017 }) {
            EXPECT_EQ(enabled(index), c.fit) << index;
        }
        for (std::int32_t index : { 3007, 9939, 9940, 9941 }) {
            EXPECT_EQ(enabled(index), c.views) << index;
        }
    }
}

TEST_F(ZENTVQCScanDialogStates, TheFlipButtonsNeedAnOfflineScanWithoutMeasurementShapes)
{
    struct Case {
        std::int32_t a;
        std::uint32_t shapes;
        std::uint32_t dim;
        bool enabled;
    };
    // Only application state 1 with no shapes and a 2D view enables the flips. The other rows each
    // change one of these three values.
    const Case cases[]
        = { { 1, 0, 0, true }, { 1, 2, 0, false }, { 0, 0, 0, false }, { 2, 0, 0, false }, { 1, 0, 1, false } };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.shapes) + " " + std::to_string(c.dim));
        // The values are stored, not committed, while menu 0 is still on show; the dialog meets
        // them when menu 1 is built.
        store(ZENTVQSetting(instance, 3267, 1, c.shapes));
        store(ZENTVQSetting(instance, viewSetting(0, 4), 1, c.dim));
        store(ZENTVQSetting(instance, 2970, 1, c.a));
        ASSERT_TRUE(commitPlain(3002, 1));
        // Menu 1 sets no enabling of its own: the flips follow the next
        // trigger.
        ASSERT_TRUE(commitSigned(2970, c.a));
        for (std::int32_t index : { 3018, 3019, 3020 }) {
            EXPECT_EQ(enabled(index), c.enabled) << index;
        }
        // Back to menu 0, so that the next case builds menu 1 afresh from its own stored values.
        ASSERT_TRUE(commitPlain(3002, 0));
    }
}

TEST_F(ZENTVQCScanDialogStates, TheElementPitchKeepsItsStateWhileTheINILoadingIsOn)
{
    // The INI loading must be off at the start, or the dial would not be created at all.
    open({ ZENTVQSetting(instance, 2994, 1, false) });
    ASSERT_NE(suggester(2974), nullptr);
    ASSERT_TRUE(commit(ZENTVQSetting(instance, 2994, 1, true)));
    // Application state 1 would disable the element pitch, but with the INI loading on the rules
    // leave the dial as it was, which is enabled.
    ASSERT_TRUE(commitSigned(2970, 1));
    EXPECT_TRUE(enabled(2974));
    // Switching the loading off is itself a trigger. The rules apply to the dial again and disable
    // it, since the application state is still 1.
    ASSERT_TRUE(commit(ZENTVQSetting(instance, 2994, 1, false)));
    EXPECT_FALSE(enabled(2974));
}

// On the screens the program is run on, each page lies on the screen with
// every title and side tab drawn whole.
TEST_F(ZENTVQCScanDialog, EveryControlOfEveryPageIsOnEveryScreenWithItsTitlesWhole)
{
    // The helper gets the means to open and close the dialog rather than a finished one, so that
    // it can have the dialog built anew for a screen.
    expectEveryPageOnEveryScreen([this]() -> Dialog& { return open(); }, [this] { close(); });
}

} // namespace

} // namespace WINVQ_TEST_FILE
