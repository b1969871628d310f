// The A-scan dialog over the A-scan sphere of a started program: its
// controls and their states by the application state, its single page, the
// unit domain, the A-scan number's step, the rectification options; and the
// application bar's buttons from their entry list.
#include "AScanGatesTestSupport.h"

#include "ZENTButton.h"
#include "ZENTControl.h"
#include "ZENTVQAScanDialog.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQTextDialArrowsSuggester.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace AScanGatesTest;
namespace headless = outside::win::headless;

// Runs the dialog in a started program and finds its controls by setting index. Tests either
// commit a setting and look at the widgets, or work a widget and read the store. The fixture's
// open() has to come first, because it starts the program, makes the sphere and keeps the dialog
// pointer that the other helpers use. Commits go through the negotiator of the first A-scan
// sphere, so its rules apply to them. The five indices listed here are controls that the
// application state enables and disables together.
constexpr std::int32_t dials[] = { 2433, 2434, 2436, 2438, 2435 };

// The dialog pointer is null until open() has run, and control() and children() use it without a
// check.
class DialogFixture : public SphereFixture {
protected:
    ::ZENTVQAScanDialog& open(const std::string& deniedEntries = "")
    {
        startProgram();
        // Denied entries have to be in force before the sphere builds its dialog, since the
        // controls are made from the entry list at that moment.
        if (!deniedEntries.empty()) {
            restartWithDeniedEntries("AScanDialog", deniedEntries);
        }
        ::ZENTVQAScanSphere& sphere = makeAScan(nullptr);
        try {
            sphere.buildDialogs();
        } catch (ZENTException* e) {
            // The exception is thrown as a pointer, so the handler has to delete it. Reporting its
            // text as a failure tells why no dialog was built.
            ADD_FAILURE() << "buildDialogs threw " << toStd(ZENTString(e->getText()));
            delete e;
        }
        m_dialog = dynamic_cast<::ZENTVQAScanDialog*>(sphere.getControlDialog());
        EXPECT_NE(nullptr, m_dialog);
        return *m_dialog;
    }
    // The result is null both for a missing widget and for one that is not a control, so a single
    // null check covers both.
    ZENTControl* control(std::int32_t index) { return dynamic_cast<ZENTControl*>(m_dialog->findWidget(index)); }
    bool commit(const ZENTVQSetting& setting) { return negotiateIn(*m_aScans.front(), setting); }
    // Collects the child pointers in order. Two such lists differ when a page was rebuilt, even if
    // the new page holds the same kinds of controls.
    std::vector<ZENTGizmo*> children()
    {
        std::vector<ZENTGizmo*> list;
        for (std::uint32_t i = 0; i < m_dialog->getNumberOfChildren(); ++i) {
            list.push_back(m_dialog->getChild(i));
        }
        return list;
    }

    ::ZENTVQAScanDialog* m_dialog = nullptr;
};

using ZENTVQAScanDialog = DialogFixture;

TEST_F(ZENTVQAScanDialog, HasItsEightControlsTitledFromTheEntryList)
{
    ::ZENTVQAScanDialog& dialog = open();
    for (std::int32_t index : { 2433, 2434, 2436, 2438, 2435, 2443, 2437, 2445 }) {
        SCOPED_TRACE(index);
        EXPECT_NE(nullptr, control(index));
    }
    EXPECT_EQ(ZENTString("Gain"), control(2433)->getTitle());
    EXPECT_EQ(ZENTString("Rep. rate"), control(2438)->getTitle());
    // The same name is the section in which open() denies entries.
    EXPECT_EQ(ZENTString("AScanDialog"), dialog.getDialogName());
    // The sphere connected the dialog's proposer part.
    EXPECT_FALSE(static_cast<ZENTVQStateProposer&>(dialog).getMediatorSignal().getIsEmpty());
}

TEST_F(ZENTVQAScanDialog, TheApplicationStateDisablesEveryControlButTheAScanNumber)
{
    open();
    control(2445)->setIsDisabled(true); // the extrema toggle keeps whatever it has
    // The order matters: state 0 after three non-zero states shows the controls coming back, and
    // the final 2 shows that they can be disabled again.
    for (std::int32_t state : { 1, 2, 3, 0, 2 }) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(commit(ZENTVQSetting(sphereInstance, 2432, unitPlain, state)));
        for (std::int32_t index : dials) {
            EXPECT_EQ(state != 0, control(index)->getIsDisabled()) << index;
        }
        EXPECT_EQ(state != 0, control(2437)->getIsDisabled());
        EXPECT_FALSE(control(2443)->getIsDisabled());
        // This holds in state 0 as well, where the other controls are enabled, so the state
        // neither disables nor enables the toggle.
        EXPECT_TRUE(control(2445)->getIsDisabled());
    }
}

TEST_F(ZENTVQAScanDialog, ItsOnePageIsNeitherRebuiltNorLeftByACommittedViewIndex)
{
    open();
    const std::vector<ZENTGizmo*> before = children();
    ASSERT_TRUE(commit(ZENTVQSetting(sphereInstance, 2441, unitPlain, 0u)));
    EXPECT_EQ(before, children());
    EXPECT_EQ(0, m_dialog->getCurrentMenu());
    // The dialog has no second page for index 1. The commit still succeeds, but the menu stays at
    // 0 with the same child objects.
    ASSERT_TRUE(commit(ZENTVQSetting(sphereInstance, 2441, unitPlain, 1u)));
    EXPECT_EQ(before, children());
    EXPECT_EQ(0, m_dialog->getCurrentMenu());
}

TEST_F(ZENTVQAScanDialog, TheImperialDomainShowsInchesForTheLengthsAndBackAgain)
{
    open();
    auto unit = [this](std::int32_t index) { return m_dialog->findSuggester(index)->getUnit(); };
    // Read before the switch, so that it can be compared with the step in the other domain.
    const double rangeStep = m_dialog->findSuggester(2434)->getStep().getDouble();
    // Domain 1 is the imperial one. Settings 2434 and 2436 go from unit 8 to 41 and 2435 from 9 to
    // 46, while the gain keeps unit 10 in both domains.
    m_dialog->setUnitDomain(1);
    EXPECT_EQ(41, unit(2434));
    EXPECT_EQ(41, unit(2436));
    EXPECT_EQ(46, unit(2435));
    EXPECT_EQ(10, unit(2433));
    EXPECT_EQ(3, unit(2438));
    EXPECT_EQ(42, unit(2443));
    // The step has to change with the unit: the same number in inches would move the range by a
    // different length.
    EXPECT_NE(rangeStep, m_dialog->findSuggester(2434)->getStep().getDouble());
    m_dialog->setUnitDomain(0);
    EXPECT_EQ(8, unit(2434));
    EXPECT_EQ(8, unit(2436));
    EXPECT_EQ(9, unit(2435));
    EXPECT_EQ(10, unit(2433));
}

TEST_F(ZENTVQAScanDialog, TheAScanNumberStepsTheStoredValueByOne)
{
    open();
    // A scan in progress lets any A-scan number through the A-scan rule.
    ASSERT_TRUE(commit(ZENTVQSetting(sphereInstance, 2432, unitPlain, 1)));
    ASSERT_TRUE(commit(ZENTVQSetting(sphereInstance, 2443, unitPlain, 5u)));
    auto* number = dynamic_cast<::ZENTVQTextDialArrowsSuggester*>(m_dialog->findSuggester(2443));
    ASSERT_NE(nullptr, number);
    // The step has the same unsigned type as the stored number, so 5 plus one step is read back as
    // an unsigned 6.
    EXPECT_EQ(ZENTValue::typeUnsigned, number->getStep().getType());
    // Firing the arrow's own signal stands in for a click, and the new value has to be committed
    // before the store can show it.
    number->getUpperArrow()->getButtonSignal().fire(ZENTButtonEvent(0, 1));
    EXPECT_EQ(6u, storedSetting(2443).getUnsignedLong());
}

TEST_F(ZENTVQAScanDialog, TheSelectedRectificationShowsItsOnSkinAndTheOthersTheirOffSkins)
{
    open();
    ASSERT_TRUE(commit(ZENTVQSetting(sphereInstance, 2437, unitPlain, 2u)));
    auto* options = dynamic_cast<::ZENTVQRadioButtonsSuggester*>(m_dialog->findSuggester(2437));
    ASSERT_NE(nullptr, options);
    ASSERT_EQ(4u, options->getNumberOfOptions());
    std::vector<ZENTRenderSurface*> skins;
    for (std::uint32_t i = 0; i < 4; ++i) {
        ZENTButton* option = options->getOption(i);
        // The committed value is the option's position, so 2 presses the third button and leaves
        // 0, 1 and 3 up.
        EXPECT_EQ(i == 2, option->getIsDown()) << i;
        ASSERT_NE(nullptr, option->getUpSkin());
        ASSERT_NE(nullptr, option->getDownSkin());
        skins.push_back(option->getUpSkin());
        skins.push_back(option->getDownSkin());
    }
    // Eight skins of their own.
    for (std::size_t a = 0; a < skins.size(); ++a) {
        // Starting b after a compares each of the 28 pairs once. A shared surface would make two
        // options or two states look alike.
        for (std::size_t b = a + 1; b < skins.size(); ++b) {
            EXPECT_NE(skins[a], skins[b]) << a << " " << b;
        }
    }
}

TEST_F(ZENTVQAScanDialog, ADeniedRectificationEntryLeavesOutTheWholeGroup)
{
    open("RectificationRadioButtons = \"Operators-invisible\"");
    ASSERT_NE(nullptr, m_dialog);
    // This only shows that nothing answers to index 2437. A group left in the dialog without that
    // index would be missed, so the children are searched as well.
    EXPECT_EQ(nullptr, m_dialog->findWidget(2437));
    // No group of the four rectification options is left, and every other
    // control is.
    for (ZENTGizmo* child : children()) {
        auto* options = dynamic_cast<::ZENTVQRadioButtonsSuggester*>(child);
        // Other radio groups are allowed. The rectification group is recognised by its four
        // options.
        EXPECT_TRUE(options == nullptr || options->getNumberOfOptions() != 4u);
    }
    for (std::int32_t index : { 2433, 2434, 2436, 2438, 2435, 2443, 2445 }) {
        SCOPED_TRACE(index);
        EXPECT_NE(nullptr, control(index));
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
