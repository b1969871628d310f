// The evaluation dialog over the real Evaluation state of an instance, the
// real negotiator and entry lists and the headless screen: its pages, the
// defect tools page of a C-scan and a T-scan instance, the controls a user
// may not see and keys without texts, the enabling rules, draw and delete
// excluding each other, the defect-scan button by the active shape, and
// the shape dropped when the dialog goes.
#include "EvaluationDialogTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTEditBox.h"

#include "ZENTReferenceHandles.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfo.h"
#include "ZENTTestThrow.h"
#include "ZENTVQCircleDefectPrimitive.h"
#include "ZENTVQEllipseDefectPrimitive.h"
#include "ZENTVQLineDefectPrimitive.h"
#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQPolygonDefectPrimitive.h"
#include "ZENTVQRectangleDefectPrimitive.h"
#include "ZENTVQTScanState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace EvaluationDialogTest;

using ZENTVQEvaluationDialog = EvaluationDialogFixture;

// Page 0's bound settings in creation order, C-scan instance.
const std::vector<std::int32_t> cScanPage0 = { Dialog::toolTypeIndex, Dialog::drawingEnabledIndex,
    Dialog::deletePrimitiveEnabledIndex, Dialog::deleteAllPrimitivesIndex, Dialog::generatePresetSizeIndex,
    Dialog::presetSizeWIndex, Dialog::presetSizeHIndex, Dialog::annotationStringIndex, Dialog::saveDefectScanIndex,
    Dialog::areaCalcTypeIndex, Dialog::toolTipEnabledIndex, Dialog::toolTipFloatingIndex,
    Dialog::referenceAmplitudeIndex, Dialog::crossHairEnabledIndex, Dialog::verboseEnabledIndex, Dialog::snapIndex,
    Dialog::saveDefPsIndex, Dialog::defectPrimitiveColourIndex, Dialog::crossHairColourIndex,
    Dialog::toolTipColourIndex, Dialog::labelColourIndex };

// The parameter gives a plain nullptr from a caller the shape pointer's type, so a shape and the
// null that ends a pulse are built by the same setting constructor.
ZENTVQSetting shapeSetting(ZENTVQDefectPrimitive* shape)
{
    return ZENTVQSetting(instance, Dialog::activeDefectDropIndex, 1, shape);
}

// Makes a setting that carries a bare handle, for the cases no pointer can express: -1 for no
// active shape, or a number that names nothing.
ZENTVQSetting handleSetting(std::uint32_t handle)
{
    // The typed null gives the value the kind of a shape setting; the next line then replaces only
    // the handle inside it. Both steps are needed, in this order.
    ZENTVQValue value(static_cast<ZENTVQDefectPrimitive*>(nullptr));
    value.setKind6Value(handle);
    return ZENTVQSetting(instance, Dialog::activeDefectDropIndex, 1, value);
}

// Parent and state are set and only the sphere is left out, so the sphere is the one thing
// create() can miss. Zero controls afterwards means that the check comes before even the side tabs
// are made.
TEST_F(ZENTVQEvaluationDialog, CreateWithoutItsSphereThrowsBeforeMakingAnything)
{
    std::unique_ptr<Dialog> dialog(createFromClassFactory<Dialog>(globalClassFactory));
    dialog->setParent(m_frame.get());
    dialog->setState(m_state.get());
    EXPECT_ZENT_THROW(dialog->create(), ZENTExceptionVQEvaluationDialogMissingSphere);
    EXPECT_EQ(dialog->getNumberOfControls(), 0u);
}

// A newly opened dialog starts on page 0. The count of four is asserted before the titles, because
// option 3 is read through the pointer getOption returns.
TEST_F(ZENTVQEvaluationDialog, ShowsFourPagesOnSideTabsBoundToViewIndex)
{
    Dialog& dialog = open();
    EXPECT_EQ(utf8(dialog.getDialogName()), "EvaluationDialog");
    ASSERT_NE(dialog.getSideTabs(), nullptr);
    EXPECT_EQ(dialog.getSideTabs()->getSettingIndex(), Dialog::viewIndexIndex);
    ASSERT_EQ(dialog.getSideTabs()->getNumberOfOptions(), 4u);
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(0)->getTitle()), "Tools");
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(3)->getTitle()), "Detection");
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
}

TEST_F(ZENTVQEvaluationDialog, ACScanInstanceShowsTheSaveButtonsAndNoNamePosition)
{
    // The expectations below are for a monitor 1024 pixels wide. On another width the test stops
    // here with a clear reason instead of failing later on a list of settings.
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    ASSERT_EQ(info->getMonitorSize(0).getdX(), 1024);
    open();
    // The end is saveDefPsIndex + 1 so that saveDefPsIndex itself is looked at. The result is in
    // creation order, not index order, which is why it can be compared with cScanPage0 as a whole.
    std::vector<std::int32_t> page0 = bindingsIn(Dialog::drawingEnabledIndex, Dialog::saveDefPsIndex + 1);
    // The side tabs come first.
    ASSERT_FALSE(page0.empty());
    EXPECT_EQ(page0.front(), Dialog::viewIndexIndex);
    // The side tabs' setting lies in the searched range but belongs to the dialog, not to page 0,
    // so it is taken out before the lists are compared.
    page0.erase(page0.begin());
    EXPECT_EQ(page0, cScanPage0);
    EXPECT_EQ(suggester(Dialog::cScanNamePositionIndex), nullptr);
    EXPECT_EQ(utf8(control(Dialog::saveDefectScanIndex)->getTitle()), "Save defect scan");
    EXPECT_EQ(suggester(Dialog::saveDefectScanIndex)->getUnit(), 28);
    EXPECT_EQ(suggester(Dialog::drawingEnabledIndex)->getUnit(), 1);
    EXPECT_EQ(suggester(Dialog::presetSizeWIndex)->getUnit(), 8);
    EXPECT_EQ(suggester(Dialog::referenceAmplitudeIndex)->getUnit(), 20);
    EXPECT_EQ(suggester(Dialog::referenceAmplitudeIndex)->getDecimals(), 2);
    // The lookup returns the common suggester type; the options can be counted only on the radio
    // buttons type. An option's position is the tool number stored in the setting, so 0 is the
    // line and 5 the polygon.
    auto* tools = dynamic_cast<ZENTVQRadioButtonsSuggester*>(suggester(Dialog::toolTypeIndex));
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->getNumberOfOptions(), 6u);
    EXPECT_EQ(utf8(tools->getOption(0)->getTitle()), "Line");
    EXPECT_EQ(utf8(tools->getOption(5)->getTitle()), "Polygon");
}

TEST_F(ZENTVQEvaluationDialog, ATScanInstanceShowsTheNamePositionAndNeitherSaveButton)
{
    // This state makes the fixture's instance a T-scan one. It is initialised before open(), so
    // that page 0 is built for a T-scan from the start.
    ZENTVQTScanState tScan;
    tScan.setInstanceSphereIndex(instance);
    tScan.setMasterState(m_master.get());
    tScan.init();
    open();
    EXPECT_NE(suggester(Dialog::cScanNamePositionIndex), nullptr);
    EXPECT_EQ(suggester(Dialog::saveDefectScanIndex), nullptr);
    EXPECT_EQ(suggester(Dialog::saveDefPsIndex), nullptr);
    // The active shape changes nothing in a T-scan instance.
    ZENTVQRectangleDefectPrimitive rectangle;
    // There is no save button on this page to enable or disable, so both halves of the pulse, the
    // shape and the null, have to be accepted without one.
    EXPECT_TRUE(commit(shapeSetting(&rectangle)));
    EXPECT_TRUE(commit(shapeSetting(nullptr)));
    // The T-scan state and the rectangle are locals and go at the end of this body, before the
    // fixture is torn down. Closing here ends the dialog while both still exist.
    close();
}

// The narrowest screen the program takes has the cross-hair colour dial as
// a wide one has it, beside the other three colour dials.
TEST_F(ZENTVQEvaluationDialog, EveryScreenHasTheCrossHairColourDial)
{
    for (const auto& screen : DialogOnScreen::screens()) {
        SCOPED_TRACE(DialogOnScreen::name(screen));
        // The screen is set before open(), because the dialog is laid out for it when it is built;
        // close() at the end of each pass lets the next screen start with a new dialog.
        useScreen(screen.width, screen.height);
        open();
        ASSERT_NE(suggester(Dialog::crossHairColourIndex), nullptr);
        EXPECT_EQ(utf8(control(Dialog::crossHairColourIndex)->getTitle()), "Cross hair colour");
        close();
    }
    open();
    ASSERT_NE(suggester(Dialog::crossHairColourIndex), nullptr);
    // Its own list, starting with white; the shapes' starts with red.
    auto* crossHair = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(Dialog::crossHairColourIndex));
    auto* shapes = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(Dialog::defectPrimitiveColourIndex));
    ASSERT_NE(crossHair, nullptr);
    ASSERT_NE(shapes, nullptr);
    // Both dials get the same number, 0, so the different texts read below can come only from
    // different lists.
    ASSERT_TRUE(commitPlain(Dialog::crossHairColourIndex, 0));
    ASSERT_TRUE(commitPlain(Dialog::defectPrimitiveColourIndex, 0));
    EXPECT_EQ(utf8(crossHair->getEditBox()->getText()), "White");
    EXPECT_EQ(utf8(shapes->getEditBox()->getText()), "Red");
}

// The system log file the test main set up.
struct EvaluationLog : ZENTSysLogTest {
    using ZENTSysLogTest::readLog;
};

// Each page on the screens the program is run on, for a C-scan and a
// T-scan instance: every control, and every part of a control, lies on the
// screen, every title and side tab is drawn whole, and drawing the page
// logs no blit outside a surface.
TEST_F(ZENTVQEvaluationDialog, EveryControlOfEveryPageIsOnTheScreenWithItsTitleWhole)
{
    // The C-scan pass runs first, while no T-scan state has been made by this test; the second
    // pass adds one to the same instance.
    for (const bool tScanInstance : { false, true }) {
        SCOPED_TRACE(tScanInstance ? "T-scan" : "C-scan");
        // Declared outside the if so that the state lasts for the whole pass and outlives the
        // dialogs opened and closed in it.
        std::unique_ptr<ZENTVQTScanState> tScan;
        if (tScanInstance) {
            tScan = std::make_unique<ZENTVQTScanState>();
            tScan->setInstanceSphereIndex(instance);
            tScan->setMasterState(m_master.get());
            tScan->init();
        }
        // The log is shared with whatever ran earlier, so its length is kept and only the text
        // added after this point is searched. This relies on the log only growing: substr would
        // throw if it had become shorter.
        const std::size_t logBefore = EvaluationLog::readLog().size();
        // The return type is written out because a lambda would otherwise return the dialog by
        // value instead of a reference to the open one.
        expectEveryPageOnEveryScreen([this]() -> Dialog& { return open(); }, [this] { close(); });
        EXPECT_EQ(EvaluationLog::readLog().substr(logBefore).find("ZENTExceptionRenderSurfaceBlit"), std::string::npos)
            << EvaluationLog::readLog().substr(logBefore);
    }
}

TEST_F(ZENTVQEvaluationDialog, AnInvisibleEntryIsSkippedWithItsSpacerAndTheColumnBreaksStay)
{
    Dialog& dialog = open();
    // The positions are copied as values while the first dialog is open; its controls are gone
    // after close(), and the second dialog is compared with these numbers.
    const ZENTPoint2 deleteAt = at(control(Dialog::deletePrimitiveEnabledIndex));
    const ZENTPoint2 presetAt = at(control(Dialog::generatePresetSizeIndex));
    const ZENTPoint2 noteAt = at(control(Dialog::annotationStringIndex));
    (void)dialog;
    close();

    // The Operator is in the groups Operators and Trainees.
    setDeny("EvaluationDialog", "Delete", "Operators-invisible Trainees-invisible");
    // Without the "-invisible" ending the groups are refused the button but still see it: it is
    // created and stays locked. With the ending, as for Delete above, it is not created at all.
    setDeny("EvaluationDialog", "DeleteAll", "Operators Trainees");
    open();
    // In application state 1 with both modes off the rules would enable Draw and DeleteAll alike.
    // DeleteAll being locked below is therefore due to the denial alone, and Draw being enabled
    // shows that the rules did run.
    ASSERT_TRUE(commitSigned(Dialog::applicationStateIndex, 1));
    EXPECT_EQ(suggester(Dialog::deletePrimitiveEnabledIndex), nullptr);
    // DeleteAll takes Delete's place: its own spacer stays, Delete's goes.
    ASSERT_NE(control(Dialog::deleteAllPrimitivesIndex), nullptr);
    EXPECT_EQ(at(control(Dialog::deleteAllPrimitivesIndex)).getX(), deleteAt.getX());
    // Positions read back from pixels: within a pixel.
    EXPECT_NEAR(at(control(Dialog::deleteAllPrimitivesIndex)).getY(), deleteAt.getY() + Dialog::buttonSpacer, 86);
    // Denied but seen: created locked, whatever the rules say.
    EXPECT_FALSE(enabled(Dialog::deleteAllPrimitivesIndex));
    EXPECT_TRUE(enabled(Dialog::drawingEnabledIndex));
    // These two start after column breaks, so the entry missing above them must not move them up:
    // they keep the heights read from the first dialog.
    EXPECT_EQ(at(control(Dialog::generatePresetSizeIndex)).getY(), presetAt.getY());
    EXPECT_EQ(at(control(Dialog::annotationStringIndex)).getY(), noteAt.getY());

    // An invisible selector is left out too.
    close();
    setDeny("EvaluationDialog", "ToolTypeRadioButtons", "Operators-invisible Trainees-invisible");
    open();
    // A right can remove a selector, whereas a missing text cannot, as the next test shows.
    EXPECT_EQ(suggester(Dialog::toolTypeIndex), nullptr);
}

TEST_F(ZENTVQEvaluationDialog, KeysWithoutTextsLeaveOutButtonsEditBoxesAndDialsButNotSelectors)
{
    // The keys are taken away before open(), since the texts decide which controls are made. One
    // key is chosen for each kind: a button, an edit box and a dial.
    useTextsWithout({ "Draw", "PresetSizeW", "Colour" });
    open();
    EXPECT_EQ(suggester(Dialog::drawingEnabledIndex), nullptr);
    EXPECT_EQ(suggester(Dialog::presetSizeWIndex), nullptr);
    EXPECT_EQ(suggester(Dialog::defectPrimitiveColourIndex), nullptr);
    // The height box keeps its text and its place: a missing key costs only its own control, not
    // its neighbour.
    EXPECT_NE(suggester(Dialog::presetSizeHIndex), nullptr);
    // Neither selector's key has a text.
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    // Checked first, because finding the selectors below proves something only if their keys
    // really have no text.
    ASSERT_FALSE(ini->getIsKeyPresent(ZENTString("TrimmedEvaluationDialogText"), ZENTString("ToolTypeRadioButtons")));
    ASSERT_FALSE(ini->getIsKeyPresent(ZENTString("TrimmedEvaluationDialogText"), ZENTString("AreaType")));
    EXPECT_NE(suggester(Dialog::toolTypeIndex), nullptr);
    EXPECT_NE(suggester(Dialog::areaCalcTypeIndex), nullptr);
}

// A control's own missing text just leaves the control out, but a missing text for one of the
// values it offers is an error that create() passes on to the caller.
TEST_F(ZENTVQEvaluationDialog, AMissingValueTextEndsThePageBuild)
{
    useTextsWithout({ "Geometric" });
    // Built by hand with parent, state and sphere all set, so that the missing text is the only
    // thing left for create() to fail on.
    std::unique_ptr<Dialog> dialog(createFromClassFactory<Dialog>(globalClassFactory));
    dialog->setParent(m_frame.get());
    dialog->setState(m_state.get());
    dialog->setEvaluationSphere(&m_sphere);
    EXPECT_ZENT_THROW(dialog->create(), ZENTExceptionINIFileMissingKey);
    // Not even the tool selector, the first of page 0's controls, can be found after the failed
    // create().
    EXPECT_EQ(dialog->findSuggester(Dialog::toolTypeIndex), nullptr);
}

// Whether each tool-page control is usable, for the application state and
// the draw and delete modes.
TEST_F(ZENTVQEvaluationDialog, TheDrawingToolsNeedTheInstanceOfflineAndIdle)
{
    open();
    // The first three fields are the input, the others the expected result. One field, preset,
    // stands for both the preset size button and the width box.
    struct Case {
        std::int32_t application;
        bool draw;
        bool erase;
        bool tools, drawButton, deleteButton, deleteAll, note, preset;
    };
    // Preset sizes follow the draw mode alone, so they are usable in states 0 and 2 as well. The
    // rest needs state 1: with draw on, the tools are usable and Delete is not; with delete on,
    // Draw is not. For example { 1, true, false } allows everything but Delete.
    const Case cases[] = {
        { 0, false, false, false, false, false, false, false, false },
        { 2, true, false, false, false, false, false, false, true },
        { 1, false, false, false, true, true, true, true, false },
        { 1, true, false, true, true, false, true, true, true },
        { 1, false, true, false, false, true, true, true, false },
        { 0, true, false, false, false, false, false, false, true },
    };
    for (const Case& c : cases) {
        // The modes are stored, not committed, because a committed mode would make the dialog
        // switch the other one off. The commit of the application state then makes it apply the
        // rules to what is stored, even in the rows where the state stays 1.
        store(ZENTVQSetting(instance, Dialog::drawingEnabledIndex, 1, c.draw));
        store(ZENTVQSetting(instance, Dialog::deletePrimitiveEnabledIndex, 1, c.erase));
        ASSERT_TRUE(commitSigned(Dialog::applicationStateIndex, c.application));
        // Inside the loop this name hides the fixture's at(), which reads a control's position.
        const std::string at = "application " + std::to_string(c.application) + " draw " + std::to_string(c.draw)
            + " delete " + std::to_string(c.erase);
        EXPECT_EQ(enabled(Dialog::toolTypeIndex), c.tools) << at;
        EXPECT_EQ(enabled(Dialog::drawingEnabledIndex), c.drawButton) << at;
        EXPECT_EQ(enabled(Dialog::deletePrimitiveEnabledIndex), c.deleteButton) << at;
        EXPECT_EQ(enabled(Dialog::deleteAllPrimitivesIndex), c.deleteAll) << at;
        EXPECT_EQ(enabled(Dialog::annotationStringIndex), c.note) << at;
        EXPECT_EQ(enabled(Dialog::generatePresetSizeIndex), c.preset) << at;
        EXPECT_EQ(enabled(Dialog::presetSizeWIndex), c.preset) << at;
        // Never disabled by the rules.
        for (std::int32_t always : { Dialog::toolTipEnabledIndex, Dialog::snapIndex, Dialog::labelColourIndex,
                 Dialog::areaCalcTypeIndex, Dialog::referenceAmplitudeIndex }) {
            EXPECT_TRUE(enabled(always)) << at << " setting " << always;
        }
    }
}

TEST_F(ZENTVQEvaluationDialog, LinesAndCirclesHaveOnePresetSize)
{
    open();
    // State 1 with draw on is where the preset sizes are usable. Otherwise both boxes would be
    // locked and the tool would make no difference.
    ASSERT_TRUE(commitSigned(Dialog::applicationStateIndex, 1));
    ASSERT_TRUE(commitBool(Dialog::drawingEnabledIndex, true));
    for (std::uint32_t tool : { 0u, 1u, 2u, 3u, 5u }) {
        ASSERT_TRUE(commitPlain(Dialog::toolTypeIndex, tool));
        EXPECT_TRUE(enabled(Dialog::presetSizeWIndex)) << tool;
        // Tools 0 and 2 are described by the width alone, so the height box is locked for them;
        // with tool 1, 3 or 5 both boxes are usable.
        EXPECT_EQ(enabled(Dialog::presetSizeHIndex), tool != 0 && tool != 2) << tool;
    }
}

TEST_F(ZENTVQEvaluationDialog, DrawAndDeleteExcludeEachOther)
{
    open();
    ASSERT_TRUE(commitSigned(Dialog::applicationStateIndex, 1));
    // Both watchers write to this one list, so it shows the order of commits across the two
    // settings and also any commit too many.
    std::vector<std::pair<std::int32_t, bool>> commits;
    CommitWatcher drawWatcher(Dialog::drawingEnabledIndex,
        [&](const ZENTVQSetting& s) { commits.emplace_back(s.getSettingIndex(), s.getBool()); });
    CommitWatcher deleteWatcher(Dialog::deletePrimitiveEnabledIndex,
        [&](const ZENTVQSetting& s) { commits.emplace_back(s.getSettingIndex(), s.getBool()); });
    // The negotiator is given the addresses of locals, so both watchers have to be removed again
    // before the test ends.
    m_negotiator->addRecipient(&drawWatcher);
    m_negotiator->addRecipient(&deleteWatcher);
    const std::int32_t draw = Dialog::drawingEnabledIndex;
    const std::int32_t erase = Dialog::deletePrimitiveEnabledIndex;

    // Draw on while delete is stored on: delete is proposed off, and draw
    // stays on.
    store(ZENTVQSetting(instance, erase, 1, true));
    // The stored delete mode did not pass the watchers, so the list holds just this commit and the
    // dialog's answer to it.
    ASSERT_TRUE(commitBool(draw, true));
    const std::vector<std::pair<std::int32_t, bool>> drawOn = { { draw, true }, { erase, false } };
    EXPECT_EQ(commits, drawOn);
    EXPECT_TRUE(stored(draw).getBool());
    EXPECT_FALSE(stored(erase).getBool());
    // Delete on while draw is stored on: draw is proposed off.
    commits.clear();
    ASSERT_TRUE(commitBool(erase, true));
    // The list has to end with draw's off. That commit also arrives while delete is on, as in the
    // next step, but here it is the dialog's own answer and must not switch off the delete mode
    // just chosen.
    const std::vector<std::pair<std::int32_t, bool>> deleteOn = { { erase, true }, { draw, false } };
    EXPECT_EQ(commits, deleteOn);
    EXPECT_TRUE(stored(erase).getBool());
    EXPECT_FALSE(stored(draw).getBool());
    // Draw committed off while delete is on: delete goes off too.
    commits.clear();
    // Draw is already off after the step before; committing the same value again still reaches the
    // dialog and ends the delete mode.
    ASSERT_TRUE(commitBool(draw, false));
    const std::vector<std::pair<std::int32_t, bool>> drawOff = { { draw, false }, { erase, false } };
    EXPECT_EQ(commits, drawOff);
    EXPECT_FALSE(stored(erase).getBool());
    // Neither on: nothing more is proposed.
    commits.clear();
    ASSERT_TRUE(commitBool(draw, true));
    // With delete already off the dialog has nothing to correct, so the only commit is the test's
    // own.
    EXPECT_EQ(commits.size(), 1u);
    EXPECT_TRUE(stored(draw).getBool());
    EXPECT_FALSE(enabled(erase));
    m_negotiator->removeRecipient(&drawWatcher);
    m_negotiator->removeRecipient(&deleteWatcher);
}

TEST_F(ZENTVQEvaluationDialog, OtherPagesEndDrawAndDeleteAndPageZeroDoesNotRestoreThem)
{
    open();
    ASSERT_TRUE(commitSigned(Dialog::applicationStateIndex, 1));
    for (std::uint32_t page : { 1u, 2u, 3u }) {
        // Each pass starts from page 0, since the pass before has to leave both modes off and they
        // are switched on anew for the next page.
        ASSERT_TRUE(showPage(0));
        ASSERT_TRUE(commitBool(Dialog::drawingEnabledIndex, true));
        // Stored directly, because a commit of delete would end the draw mode set one line above.
        // This way both modes are on when the page is left.
        store(ZENTVQSetting(instance, Dialog::deletePrimitiveEnabledIndex, 1, true));
        ASSERT_TRUE(showPage(page));
        EXPECT_FALSE(stored(Dialog::drawingEnabledIndex).getBool()) << page;
        EXPECT_FALSE(stored(Dialog::deletePrimitiveEnabledIndex).getBool()) << page;
        ASSERT_TRUE(showPage(0));
        EXPECT_FALSE(stored(Dialog::drawingEnabledIndex).getBool()) << page;
        EXPECT_FALSE(stored(Dialog::deletePrimitiveEnabledIndex).getBool()) << page;
        // Looked up after the return, so it is the button of the page now shown. It has to look
        // released as well, not just have its setting off.
        ZENTVQButtonSuggester* draw = button(Dialog::drawingEnabledIndex);
        ASSERT_NE(draw, nullptr);
        EXPECT_FALSE(draw->getIsDown()) << page;
    }
}

TEST_F(ZENTVQEvaluationDialog, TheDefectScanButtonNeedsAnActiveShapeWithAnArea)
{
    open();
    // One shape of each class; the line and the point are the two without an area.
    ZENTVQRectangleDefectPrimitive rectangle;
    ZENTVQEllipseDefectPrimitive ellipse;
    ZENTVQCircleDefectPrimitive circle;
    ZENTVQPolygonDefectPrimitive polygon;
    ZENTVQPointDefectPrimitive point;
    ZENTVQLineDefectPrimitive line;
    struct Case {
        ZENTVQDefectPrimitive* shape;
        bool enabled;
        const char* name;
    };
    // Shapes with and without an area take turns at first, so the button has to go on and off and
    // cannot pass by keeping an earlier state.
    const Case cases[] = { { &rectangle, true, "rectangle" }, { &point, false, "point" }, { &ellipse, true, "ellipse" },
        { &line, false, "line" }, { &circle, true, "circle" }, { &polygon, true, "polygon" } };
    for (const Case& c : cases) {
        ASSERT_TRUE(commit(shapeSetting(c.shape))) << c.name;
        EXPECT_EQ(enabled(Dialog::saveDefectScanIndex), c.enabled) << c.name;
        // The pulse's second half, no shape, leaves the button as it is.
        ASSERT_TRUE(commit(shapeSetting(nullptr))) << c.name;
        EXPECT_EQ(enabled(Dialog::saveDefectScanIndex), c.enabled) << c.name;
    }
    // -1: no active shape.
    ASSERT_TRUE(commit(shapeSetting(&rectangle)));
    // The rectangle has just enabled the button, so it is this handle that disables it. Unlike
    // null, which only ends a pulse, -1 says that no shape is active.
    ASSERT_TRUE(commit(handleSetting(ZENTReferenceHandles::allOnesHandle)));
    EXPECT_FALSE(enabled(Dialog::saveDefectScanIndex));
    ASSERT_TRUE(commit(shapeSetting(nullptr)));
    // Null leaves a disabled button disabled, just as it left an enabled one enabled in the loop.
    EXPECT_FALSE(enabled(Dialog::saveDefectScanIndex));
}

TEST_F(ZENTVQEvaluationDialog, AHandleThatNamesNoShapeCountsAsNone)
{
    open();
    ZENTVQRectangleDefectPrimitive rectangle;
    ASSERT_TRUE(commit(shapeSetting(&rectangle)));
    // The button must be on first, or its being off at the end would prove nothing.
    ASSERT_TRUE(enabled(Dialog::saveDefectScanIndex));
    // A handle the table never gave out.
    ASSERT_EQ(ZENTReferenceHandles::resolve(0x7FFFFF00u), nullptr);
    // This handle is neither null nor -1, so the dialog can tell that there is no shape only by
    // looking it up. The result is the same as for -1: the button goes off, where null would have
    // left it on.
    ASSERT_TRUE(commit(handleSetting(0x7FFFFF00u)));
    EXPECT_FALSE(enabled(Dialog::saveDefectScanIndex));
}

TEST_F(ZENTVQEvaluationDialog, DestroyingTheDialogDropsTheActiveShape)
{
    Dialog& dialog = open();
    // No shape active: the pulse's null.
    ASSERT_TRUE(commit(shapeSetting(nullptr)));
    // Starting from null, which differs from -1, makes sure that the value found at the end was
    // put there by destroy().
    ASSERT_EQ(stored(Dialog::activeDefectDropIndex).getKind6Value(), ZENTReferenceHandles::nullHandle);
    dialog.destroy();
    // The setting belongs to the state, which outlives the destroyed dialog, so it can still be
    // read. It has to be -1, as null would not tell others that the shape is gone.
    EXPECT_EQ(stored(Dialog::activeDefectDropIndex).getKind6Value(), ZENTReferenceHandles::allOnesHandle);
}

} // namespace

} // namespace WINVQ_TEST_FILE
