// The T-scan dialog over the real T-scan state of an instance, the real
// negotiator wired as the T-scan sphere wires it, a real T-scan sphere (not
// started: it only hears the position controls), the headless display and
// the real entry lists over the test logon file: the two menus and their
// layout, the position controls following the focused set, the operator's
// work on them told to the sphere, the gate-mode rule of "UseGates", the
// gate dial's names and a control the user may not see.
#include "SphereDialogTestSupport.h"

#include "ZENTDial.h"
#include "ZENTEditBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQTScanDialog.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQTScanState.h"

#include "MfcApp.h"
#include "OutsidePath.h"
#include "PointerInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Dialog = ::ZENTVQTScanDialog;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;
namespace headless = outside::display::headless;
using outside::display::MouseButton;

// The T-scan state's block holds its values, then as many minimums, then
// as many maximums.
constexpr std::int32_t maximumOffset = 2 * (38731 - 24091 + 1);

class TScanDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQTScanState,
                               ZENTVQTScanState::block.first, ZENTVQTScanState::block.last> {
protected:
    void SetUp() override
    {
        SphereDialogFixture::SetUp();
        m_sphere = std::make_unique<ZENTVQTScanSphere>();
    }
    void TearDown() override
    {
        close();
        SphereDialogFixture::TearDown();
        m_sphere.reset();
    }

    Dialog& open(const std::vector<ZENTVQSetting>& before = {})
    {
        Dialog& dialog = openWith(before, [this](Dialog& made) { made.setTScanSphere(m_sphere.get()); });
        dialog.setIsVisible(true);
        m_frame->repaint(ZENTPaintEvent(true, true, false));
        pumpUntilIdle();
        return dialog;
    }
    Dialog& openOnMenu1(const std::vector<ZENTVQSetting>& before = {})
    {
        Dialog& dialog = open(before);
        EXPECT_TRUE(commitPlain(Dialog::viewIndexSettingIndex, 1));
        EXPECT_EQ(dialog.getCurrentMenu(), 1);
        pumpUntilIdle();
        return dialog;
    }

    ZENTVQTextDialArrowsSuggester* textDial(std::int32_t index) const
    {
        return dynamic_cast<ZENTVQTextDialArrowsSuggester*>(suggester(index));
    }
    // The text a text dial shows.
    std::string shown(std::int32_t index) const
    {
        ZENTVQTextDialArrowsSuggester* dial = textDial(index);
        EXPECT_NE(dial, nullptr) << index;
        return dial == nullptr || dial->getEditBox() == nullptr ? "" : utf8(dial->getEditBox()->getText());
    }
    static std::string settingName(std::int32_t index)
    {
        ZENTString name;
        return utf8(ZENTVQSetting(instance).getSettingName(name, index));
    }
    // The bound indices of the three position controls, in child order.
    std::vector<std::int32_t> positionBindings() const
    {
        return bindingsIn(Dialog::firstSetSettingIndex, Dialog::firstSetSettingIndex + 8 * 1024);
    }

    // The left button pressed on, and released from, the gizmo's window.
    void press(ZENTGizmo& gizmo)
    {
        auto* window = dynamic_cast<outside::mfc::CWnd*>(gizmo.getMessageHandler());
        ASSERT_NE(window, nullptr);
        outside::mfc::POINT p { 3, 3 };
        window->ClientToScreen(&p);
        headless::injectMove({ p.x, p.y });
        headless::injectButton(MouseButton::left, true);
        pumpUntilIdle();
    }
    void release()
    {
        headless::injectButton(MouseButton::left, false);
        pumpUntilIdle();
    }

    // What a text dial of the shown menu is bound with.
    struct Expected {
        std::int32_t index;
        std::int32_t unit;
        double step;
        std::int32_t decimals;
        const char* title;
    };
    template <std::size_t n> void expectTextDials(const Expected (&dials)[n]) const
    {
        for (const Expected& e : dials) {
            SCOPED_TRACE(e.index);
            ASSERT_NE(textDial(e.index), nullptr);
            const ZENTValue step = suggester(e.index)->getStep();
            EXPECT_EQ(suggester(e.index)->getUnit(), e.unit);
            EXPECT_EQ(suggester(e.index)->getDecimals(), e.decimals);
            EXPECT_NEAR(step.getType() == ZENTValue::typeDouble ? step.getDouble() : double(step.getUnsignedLong()),
                e.step, 1e-12);
            EXPECT_EQ(utf8(control(e.index)->getTitle()), e.title);
        }
    }

    std::unique_ptr<ZENTVQTScanSphere> m_sphere;
};

using ZENTVQTScanDialog = TScanDialogFixture;

TEST_F(ZENTVQTScanDialog, ShowsTwoMenusOnSideTabsBoundToViewIndex)
{
    Dialog& dialog = open();
    EXPECT_EQ(utf8(dialog.getDialogName()), "TScanDialog");
    EXPECT_EQ(dialog.getTScanSphere(), m_sphere.get());
    ASSERT_NE(dialog.getSideTabs(), nullptr);
    EXPECT_EQ(dialog.getSideTabs()->getSettingIndex(), 24091);
    ASSERT_EQ(dialog.getSideTabs()->getNumberOfOptions(), 2u);
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(1)->getTitle()), "Placement");
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    // Menu 0 in child order: the set buttons, the gate, metric and
    // reference, zoom and pan, the fits, then the canvas boxes.
    EXPECT_EQ(bindingsIn(24092, 24340),
        (std::vector<std::int32_t> { 24110, 24109, 24112, 24113, 24111, 24099, 24100, 24101, 24102, 24103, 24104, 24105,
            24121, 24119, 24117, 24118, 24093, 24095, 24097, 24094, 24096, 24098 }));
    EXPECT_EQ(suggester(24106), nullptr);

    ASSERT_TRUE(commitPlain(24091, 1));
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    EXPECT_EQ(bindingsIn(24092, 40000),
        (std::vector<std::int32_t> {
            24110, 24109, 24112, 24113, 24111, 24106, 24345, 24346, 24347, 24331, 33569, 24122 }));
    EXPECT_EQ(suggester(24099), nullptr);
}

TEST_F(ZENTVQTScanDialog, ControlsCarryTheirUnitsStepsDecimalsAndTitles)
{
    open();
    const Expected menu0[]
        = { { 24099, 1, 1, 1, "Gate" }, { 24101, 1, 1, 1, "Relative to" }, { 24102, 18, 0.1, 2, "Zoom" },
              { 24103, 8, 1.0, 1, "Pan L/R" }, { 24104, 8, 1.0, 1, "Pan U/D" }, { 24105, 18, 0.02, 2, "Aspect" } };
    expectTextDials(menu0);
    EXPECT_EQ(suggester(24099)->getStep().getType(), ZENTValue::typeUnsigned);
    // Push buttons suggest in the switch unit, the latching set buttons in
    // unit 1.
    EXPECT_EQ(suggester(24110)->getUnit(), 28);
    EXPECT_EQ(suggester(24121)->getUnit(), 28);
    for (std::int32_t index : { 24109, 24112, 24113, 24111 }) {
        EXPECT_EQ(suggester(index)->getUnit(), 1) << index;
    }
    for (std::int32_t index : { 24093, 24095, 24097 }) {
        ASSERT_NE(dynamic_cast<ZENTVQEditBoxSuggester*>(suggester(index)), nullptr) << index;
        EXPECT_EQ(suggester(index)->getUnit(), 8) << index;
    }
    EXPECT_EQ(suggester(24093)->getDecimals(), 0);
    EXPECT_EQ(suggester(24095)->getDecimals(), 2);
    EXPECT_EQ(suggester(24097)->getDecimals(), 1);
    auto* metric = dynamic_cast<ZENTVQRadioButtonsSuggester*>(suggester(24100));
    ASSERT_NE(metric, nullptr);
    ASSERT_EQ(metric->getNumberOfOptions(), 2u);
    EXPECT_EQ(utf8(metric->getOption(0)->getTitle()), "Amp");
    EXPECT_EQ(utf8(metric->getOption(1)->getTitle()), "ToF");
    // The reference gate's names come from the dialog's texts, the first
    // one "Abs".
    ASSERT_TRUE(commitPlain(24101, 0));
    EXPECT_EQ(shown(24101), "Absolute");
    ASSERT_TRUE(commitPlain(24101, 3));
    EXPECT_EQ(shown(24101), "Gate 2");

    ASSERT_TRUE(commitPlain(24091, 1));
    const Expected menu1[] = { { 24106, 1, 1, 1, "C-scan" }, { 24345, 8, 1.0, 1, "Position X" },
        { 24346, 8, 1.0, 1, "Position Y" }, { 24347, 23, 0.5, 2, "Angle" } };
    expectTextDials(menu1);
    auto* merge = dynamic_cast<ZENTVQRadioButtonsSuggester*>(suggester(33569));
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(utf8(merge->getOption(0)->getTitle()), "Z Ord.");
    EXPECT_EQ(utf8(merge->getOption(1)->getTitle()), "L. Peak");
    ASSERT_NE(button(24122), nullptr);
    EXPECT_EQ(suggester(24122)->getUnit(), 28);
    EXPECT_TRUE(button(24122)->getIsLatching());
    EXPECT_FALSE(button(24331)->getIsLatching());
}

TEST_F(ZENTVQTScanDialog, ColumnsFollowTheLayoutHeight)
{
    open();
    // The set buttons share one column.
    for (std::int32_t index : { 24109, 24112, 24113, 24111 }) {
        EXPECT_EQ(at(control(index)).getX(), at(control(24110)).getX()) << index;
    }
    // Each dial starts a column; the metric buttons stand beside the gate.
    EXPECT_GT(at(control(24100)).getX(), at(control(24099)).getX());
    EXPECT_GT(at(control(24101)).getX(), at(control(24100)).getX());
    // The four fit buttons share a column.
    for (std::int32_t index : { 24119, 24117, 24118 }) {
        EXPECT_EQ(at(control(index)).getX(), at(control(24121)).getX()) << index;
    }
    // The three X boxes fill a column; the Y boxes form the next.
    EXPECT_EQ(at(control(24095)).getX(), at(control(24093)).getX());
    EXPECT_EQ(at(control(24097)).getX(), at(control(24093)).getX());
    EXPECT_GT(at(control(24094)).getX(), at(control(24093)).getX());
    EXPECT_EQ(at(control(24094)).getY(), at(control(24093)).getY());

    ASSERT_TRUE(commitPlain(24091, 1));
    // "UseGates" does not fit under the angle dial: it heads the next
    // column.
    EXPECT_GT(at(control(24331)).getX(), at(control(24347)).getX());
    EXPECT_EQ(at(control(24331)).getY(), at(control(24106)).getY());
}

TEST_F(ZENTVQTScanDialog, CommittingTheFocusedSetRebindsThePositionControlsAndShowsItsValues)
{
    Dialog& dialog = openOnMenu1({ ZENTVQSetting(instance, 24369, 7, 0.012), ZENTVQSetting(instance, 24370, 7, -0.0045),
        ZENTVQSetting(instance, 24371, 22, std::numbers::pi / 4) });
    EXPECT_EQ(positionBindings(), (std::vector<std::int32_t> { 24345, 24346, 24347 }));

    ASSERT_TRUE(commitPlain(24106, 3));
    EXPECT_EQ(dialog.getFocusedSet(), 3u);
    EXPECT_EQ(positionBindings(), (std::vector<std::int32_t> { 24369, 24370, 24371 }));
    EXPECT_EQ(settingName(24369), "PositionU03");
    EXPECT_EQ(settingName(24371), "Theta03");
    EXPECT_EQ(suggester(24369)->getUnit(), 8);
    EXPECT_EQ(suggester(24371)->getUnit(), 23);
    EXPECT_EQ(shown(24369), "12.0mm");
    EXPECT_EQ(shown(24370), "-4.5mm");
    EXPECT_EQ(shown(24371), "45.00deg");

    // The same set again leaves the controls as they are.
    store(ZENTVQSetting(instance, 24369, 7, 0.020));
    ASSERT_TRUE(commitPlain(24106, 3));
    EXPECT_EQ(shown(24369), "12.0mm");

    // During a suggest-all the same set rebinds and shows again.
    const std::int32_t flagUnit = stored(24340).getUnit();
    store(ZENTVQSetting(instance, 24340, flagUnit, true));
    ASSERT_TRUE(commitPlain(24106, 3));
    EXPECT_EQ(shown(24369), "20.0mm");
    EXPECT_EQ(positionBindings(), (std::vector<std::int32_t> { 24369, 24370, 24371 }));
    store(ZENTVQSetting(instance, 24340, flagUnit, false));

    // A suggest-all of the state keeps them on the focused set and shows
    // its values.
    store(ZENTVQSetting(instance, 24370, 7, 0.0015));
    m_state->suggestAll();
    pumpUntilIdle();
    EXPECT_EQ(positionBindings(), (std::vector<std::int32_t> { 24369, 24370, 24371 }));
    EXPECT_EQ(shown(24370), "1.5mm");
}

TEST_F(ZENTVQTScanDialog, AFocusCommittedOnMenu0OnlyChoosesTheSetMenu1IsMadeFor)
{
    Dialog& dialog = open({ ZENTVQSetting(instance, 24441, 7, -0.25) });
    ASSERT_TRUE(commitPlain(24106, 12));
    EXPECT_EQ(dialog.getFocusedSet(), 12u);
    EXPECT_TRUE(positionBindings().empty());

    ASSERT_TRUE(commitPlain(24091, 1));
    EXPECT_EQ(positionBindings(), (std::vector<std::int32_t> { 24441, 24442, 24443 }));
    EXPECT_EQ(settingName(24441), "PositionU12");
    EXPECT_EQ(settingName(24442), "PositionV12");
    EXPECT_EQ(settingName(24443), "Theta12");
    EXPECT_EQ(shown(24441), "-250.0mm");
    // The set dial shows the focused set.
    EXPECT_EQ(shown(24106), "12");
}

TEST_F(ZENTVQTScanDialog, TheLastSetsAndThreeDigitSetsPositionsAreBound)
{
    Dialog& dialog = openOnMenu1();
    ASSERT_TRUE(commitPlain(24106, 1023));
    EXPECT_EQ(dialog.getFocusedSet(), 1023u);
    EXPECT_EQ(Dialog::setSetting(1023, 0), 32525);
    EXPECT_EQ(positionBindings(), (std::vector<std::int32_t> { 32529, 32530, 32531 }));

    ASSERT_TRUE(commitPlain(24106, 100));
    const std::int32_t first = Dialog::setSetting(100, 4);
    EXPECT_EQ(positionBindings(), (std::vector<std::int32_t> { first, first + 1, first + 2 }));
    EXPECT_EQ(settingName(first), "PositionU100");
    EXPECT_EQ(settingName(first + 1), "PositionV100");
    EXPECT_EQ(settingName(first + 2), "Theta100");
}

TEST_F(ZENTVQTScanDialog, OnlyTheAnglesArrowsAreToldToTheSphere)
{
    openOnMenu1();
    ZENTVQTextDialArrowsSuggester* theta = textDial(24347);
    ASSERT_NE(theta, nullptr);
    for (ZENTButton* arrow : { theta->getUpperArrow(), theta->getLowerArrow() }) {
        ASSERT_NE(arrow, nullptr);
        press(*arrow);
        EXPECT_TRUE(m_sphere->getEditMode());
        EXPECT_FALSE(m_sphere->getGroupPivotsAssigned());
        release();
        EXPECT_FALSE(m_sphere->getEditMode());
    }
    for (std::int32_t index : { 24345, 24346 }) {
        SCOPED_TRACE(index);
        ZENTVQTextDialArrowsSuggester* position = textDial(index);
        ASSERT_NE(position, nullptr);
        press(*position->getUpperArrow());
        EXPECT_FALSE(m_sphere->getEditMode());
        release();
    }
}

TEST_F(ZENTVQTScanDialog, TurningAPositionDialIsToldToTheSphereFromPressToRelease)
{
    openOnMenu1();
    for (std::int32_t index : { 24345, 24346, 24347 }) {
        SCOPED_TRACE(index);
        ZENTVQTextDialArrowsSuggester* position = textDial(index);
        ASSERT_NE(position, nullptr);
        press(*position->getDial());
        EXPECT_TRUE(m_sphere->getEditMode());
        release();
        EXPECT_FALSE(m_sphere->getEditMode());
    }
    // Another dial is nobody's business but its own.
    press(*textDial(24106)->getDial());
    EXPECT_FALSE(m_sphere->getEditMode());
    release();
}

TEST_F(ZENTVQTScanDialog, ACommittedPositionEntryNamesTheEditedSettingToTheSphere)
{
    openOnMenu1();
    ASSERT_TRUE(commitPlain(24106, 5));
    ZENTVQTextDialArrowsSuggester* positionV = textDial(Dialog::setSetting(5, 5));
    ASSERT_NE(positionV, nullptr);
    EXPECT_FALSE(m_sphere->getEditedSettingPending());
    positionV->getEditBox()->setText(ZENTString("7.5"), true);
    pumpUntilIdle();
    EXPECT_TRUE(m_sphere->getEditedSettingPending());
    EXPECT_EQ(m_sphere->getEditedSettingIndex(), std::uint32_t(Dialog::setSetting(5, 5)));
    EXPECT_FALSE(m_sphere->getEditMode());
    EXPECT_NEAR(stored(Dialog::setSetting(5, 5)).getDouble(), 0.0075, 1e-12);
}

// The macro record while the operator clicks "PosX" of set 1 with no macro
// playing: the player records what the control proposes, as the setting's
// full name and its committed value in metres, a line a macro plays back.
class ZENTVQTScanDialogRecord : public TScanDialogFixture {
protected:
    void TearDown() override
    {
        if (ZENTVQMacroPlayerSingleton::getHasInstance()) {
            ZENTVQMacroPlayerSingleton::getInstance()->setRecording(false);
            delete ZENTVQMacroPlayerSingleton::releaseInstance();
        }
        TScanDialogFixture::TearDown();
    }
    static std::string logText()
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        const auto path = outside::path::toNative(utf8(info->getDataFolder()) + "\\syslog.txt");
        std::ifstream in(path.value_or(std::string()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(ZENTVQTScanDialogRecord, ASteppedPositionOfTheFocusedSetIsRecordedAsItsCommittedSetting)
{
    const std::int32_t positionU01 = Dialog::setSetting(1, Dialog::positionUOffset);
    openOnMenu1({ ZENTVQSetting(instance, positionU01, 7, 0.016) });
    ASSERT_TRUE(commitPlain(Dialog::focusCScanSetIndexSettingIndex, 1));
    ZENTVQTextDialArrowsSuggester* positionX = textDial(positionU01);
    ASSERT_NE(positionX, nullptr);
    ASSERT_EQ(settingName(positionU01), "PositionU01");
    ZENTString fullName;
    ZENTVQSetting(instance).getFullName(fullName, positionU01);
    ASSERT_EQ(utf8(fullName), "TScan.PositionU01");

    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    ASSERT_FALSE(player->isPlaying());
    player->setRecordLevel(ZENTSysLogSingleton::levelError);
    player->setRecording(true);
    const std::size_t logStart = logText().size();
    for (ZENTButton* arrow : { positionX->getUpperArrow(), positionX->getLowerArrow() }) {
        ASSERT_NE(arrow, nullptr);
        const double before = stored(positionU01).getDouble();
        press(*arrow);
        release();
        const double after = stored(positionU01).getDouble();
        // One step of the dial: a millimetre.
        EXPECT_NEAR(0.001, std::fabs(after - before), 1e-9);

        const std::string log = logText().substr(logStart);
        const std::string key
            = "MacroPlayer instance " + std::to_string(instance) + " setting \"TScan.PositionU01\" to \"";
        const std::size_t last = log.rfind(key);
        ASSERT_NE(last, std::string::npos) << log;
        const std::size_t value = last + key.size();
        EXPECT_NEAR(after, std::stod(log.substr(value, log.find('"', value) - value)), 1e-9) << log;
    }
    player->setRecording(false);
    // The steps name set 1's setting only.
    const std::string log = logText().substr(logStart);
    EXPECT_EQ(log.find("PositionU00"), std::string::npos) << log;
    EXPECT_EQ(log.find("PositionV01"), std::string::npos) << log;
}

TEST_F(ZENTVQTScanDialog, UseGatesFollowsTheGateModeOnlyAsMenu1IsMade)
{
    openOnMenu1({ ZENTVQSetting(instance, 24333, 28, false) });
    ASSERT_NE(control(24331), nullptr);
    EXPECT_TRUE(control(24331)->getIsDisabled());

    store(ZENTVQSetting(instance, 24333, 28, true));
    ASSERT_TRUE(commit(ZENTVQSetting(instance, 24333, 28, true)));
    EXPECT_TRUE(control(24331)->getIsDisabled());

    ASSERT_TRUE(commitPlain(24091, 0));
    ASSERT_TRUE(commitPlain(24091, 1));
    EXPECT_FALSE(control(24331)->getIsDisabled());
}

TEST_F(ZENTVQTScanDialog, WithoutUseGatesTheGateModeRuleFindsNothing)
{
    setDeny("TScanDialog", "UseGates", "Operators-invisible Trainees-invisible");
    openOnMenu1();
    EXPECT_EQ(control(24331), nullptr);
    EXPECT_NE(control(24122), nullptr);
    EXPECT_NE(suggester(33569), nullptr);
}

TEST_F(ZENTVQTScanDialog, SetGateNamesGivesTheGateDialItsTextsUntilMenu0IsMadeAgain)
{
    Dialog& dialog = open();
    ASSERT_TRUE(commitPlain(24099, 2));
    EXPECT_EQ(shown(24099), "Gate 2");

    // The sphere lowers the maximum first.
    store(ZENTVQSetting(instance, 24099 + maximumOffset, 1, 2u));
    ZENTSequence<ZENTString> names(3u);
    names[0] = ZENTString("Interface");
    names[1] = ZENTString("Gate 3");
    names[2] = ZENTString("Gate 6");
    dialog.setGateNames(3, names);
    EXPECT_EQ(shown(24099), "Gate 6");
    EXPECT_EQ(suggester(24099)->getMaximum().getUnsignedLong(), 2u);

    ASSERT_TRUE(commitPlain(24091, 1));
    // Nothing to name while menu 1 is shown.
    dialog.setGateNames(3, names);
    ASSERT_TRUE(commitPlain(24091, 0));
    EXPECT_EQ(shown(24099), "Gate 2");
}

TEST_F(ZENTVQTScanDialog, AControlTheUserMayNotSeeTakesNoRoom)
{
    open();
    const std::int32_t groupBelowDelete = at(control(24112)).getY() - at(control(24110)).getY();
    close();

    setDeny("TScanDialog", "DelC", "Operators-invisible Trainees-invisible");
    open();
    EXPECT_EQ(control(24109), nullptr);
    ASSERT_NE(control(24112), nullptr);
    EXPECT_EQ(at(control(24112)).getX(), at(control(24110)).getX());
    // Below "AddC" by its height and the group's spacer only.
    const std::int32_t groupBelowAdd = at(control(24112)).getY() - at(control(24110)).getY();
    EXPECT_NEAR(groupBelowAdd, 1536 + 550, 128);
    EXPECT_NEAR(groupBelowDelete - groupBelowAdd, 1536 + 137, 128);
}

TEST_F(ZENTVQTScanDialog, HiddenPositionControlsAreLeftOutWithoutTheirSignals)
{
    setDeny("TScanDialog", "Theta", "Operators-invisible Trainees-invisible");
    setDeny("TScanDialog", "PosX", "Operators-invisible Trainees-invisible");
    openOnMenu1();
    EXPECT_EQ(positionBindings(), (std::vector<std::int32_t> { 24346 }));
    ASSERT_TRUE(commitPlain(24106, 2));
    EXPECT_EQ(positionBindings(), (std::vector<std::int32_t> { 24362 }));
    press(*textDial(24362)->getDial());
    EXPECT_TRUE(m_sphere->getEditMode());
    release();
}

// On the screens the program is run on, each page lies on the screen with
// every title and side tab drawn whole.
TEST_F(ZENTVQTScanDialog, EveryControlOfEveryPageIsOnEveryScreenWithItsTitlesWhole)
{
    expectEveryPageOnEveryScreen([this]() -> Dialog& { return open(); }, [this] { close(); });
}

} // namespace

} // namespace WINVQ_TEST_FILE
