// The control dialog base on a test dialog of two menus over the small test
// state, with the real negotiator: controls that follow committed settings
// only once the negotiator is handed over, the refresh of the first control
// of a setting, disabling, text lists, the unit domain and item switches,
// the menu switch by the committed menu setting; and the column layout with
// the creation operations and their access entries.
#include "ZENTVQSuggesterTestSupport.h"

#include "ZENTEditBox.h"
#include "ZENTRadioButtons.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTestThrow.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQSwitchSuggester.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"

#include <functional>
#include <memory>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQSuggesterTest;

// Two menus whose controls the test declares; the menu setting is the
// state's option index.
class TwoMenuDialog : public ::ZENTVQControlDialog {
public:
    using Menu = std::function<void(TwoMenuDialog&)>;
    std::int32_t getMenuSettingIndex() const override { return choiceIndex; }
    std::uint32_t getNumberOfMenus() const override { return 2; }
    // The menus' own tests are about the side tabs.
    bool getHasSideTabs() const override { return false; }

    // Both menus have to be set before create(), because creating the dialog already builds menu
    // 0. An empty function is allowed and gives a menu without controls.
    Menu menu0;
    Menu menu1;
    int menu0Made = 0;
    // Counts releases over the dialog's whole life, so a test compares it with a value taken just
    // before the switch it looks at.
    int menu0Released = 0;

protected:
    void createMenu0Controls() override
    {
        ++menu0Made;
        if (menu0) {
            menu0(*this);
        }
    }
    void createMenu1Controls() override
    {
        if (menu1) {
            menu1(*this);
        }
    }
    void releaseMenu0Controls() override { ++menu0Released; }
};

// An entry as the creation operations take it. Access 0 gives a usable control, 1 a locked one,
// and 2 leaves the control out, so that the creation operation yields null.
ZENTVQCustomerDialogEntry entryOf(std::uint32_t access, const char* text = "Title")
{
    ZENTVQCustomerDialogEntry entry;
    entry.access = access;
    entry.text = ZENTString(text);
    return entry;
}

class ControlDialogFixture : public SuggesterFixture {
protected:
    // The rows go in while the fixture is constructed, which is before SetUp runs and before any
    // dialog is made.
    ControlDialogFixture() { addControlDialogRows(m_registry); }
    void SetUp() override
    {
        SuggesterFixture::SetUp();
        defineSuggestAllSettings();
    }
    void TearDown() override
    {
        // The panel is null in tests that build their own dialog. Otherwise it leaves the
        // negotiator first, while both still exist, then its window is destroyed, and only then is
        // the object freed. The base fixture, which owns the state and the negotiator the panel
        // points to, is torn down last. Layout tests come here too without ever having called
        // bind().
        if (m_panel) {
            m_negotiator.removeRecipient(m_panel.get());
            m_panel->destroy();
            m_panel.reset();
        }
        SuggesterFixture::TearDown();
    }

    // A created test dialog in the frame, its menus as given.
    TwoMenuDialog& open(TwoMenuDialog::Menu menu0, TwoMenuDialog::Menu menu1 = {})
    {
        // The order matters: create() throws without a state and builds menu 0 at once, so place,
        // state and menus all come before it. Call this once per test, as TearDown destroys just
        // the panel held at the end.
        m_panel = std::make_unique<TwoMenuDialog>();
        WinVQBindingTest::placeIn(*m_panel, *m_frame, 0, 0, 1000, 160);
        m_panel->setState(&m_state);
        m_panel->menu0 = std::move(menu0);
        m_panel->menu1 = std::move(menu1);
        expectNoException([this] { m_panel->create(); });
        return *m_panel;
    }
    // Kept apart from open() so that a test can look at the controls before the negotiator is
    // handed over. Layout tests do without it.
    void bind() { bindDialog(*m_panel); }
    static std::string shown(::ZENTVQEditBoxSuggester* box) { return utf8(box->getEditBox()->getText()); }
    static void enter(::ZENTVQEditBoxSuggester* box, const char* text)
    {
        // Stands for an entry by the user: on a bound dialog the box suggests the new text to the
        // negotiator, on an unbound one the stored setting stays as it was.
        box->getEditBox()->setText(ZENTString(text), true);
    }
    static ::ZENTVQEditBoxSuggester* editBox(
        TwoMenuDialog& d, std::int32_t index, std::int32_t unit, bool newColumn = true, std::uint32_t access = 0)
    {
        // Returns null when the access is 2. The tests pass unit 8 for lengths shown in
        // millimetres and unit 1 for plain numbers.
        return d.createEditBox(index, entryOf(access), unit, ZENTSize2(6000, 3263), newColumn, 0, 0, 0, 1, true, 1, 2);
    }
    static ::ZENTVQEditBoxSuggester* editBoxAt(TwoMenuDialog& d, std::uint32_t child)
    {
        // Children count from 0 in the order of creation. The result is null if that child is
        // another kind of control.
        return dynamic_cast<::ZENTVQEditBoxSuggester*>(d.getChild(child));
    }

    std::unique_ptr<TwoMenuDialog> m_panel;
};

// The fixture carries the name of the class under test, as TEST_F takes its suite name from the
// fixture. Inside this namespace it hides the global class, which therefore has to be written with
// a leading ::.
class ZENTVQControlDialog : public ControlDialogFixture { };
class ZENTVQControlDialogLayout : public ControlDialogFixture {
protected:
    // The location a child was given, in design units.
    static ZENTPoint2 at(ZENTGizmo* child) { return ZENTGizmo::toDesignUnits(child->getLocation()); }
};

TEST_F(ZENTVQControlDialog, CreateWithoutAStateThrowsAfterTheWindowAndBeforeAnyControl)
{
    // A local dialog instead of open(), which would supply a state and expects create() to
    // succeed.
    TwoMenuDialog dialog;
    WinVQBindingTest::placeIn(dialog, *m_frame, 0, 0, 1000, 160);
    // The menu would make one control, so the counts of 0 below show that the exception came
    // before the menu was built.
    dialog.menu0 = [](TwoMenuDialog& d) { editBox(d, lengthIndex, 8); };
    EXPECT_ZENT_THROW(dialog.create(), ZENTExceptionVQControlDialogMissingVQState);
    EXPECT_EQ(dialog.getNumberOfControls(), 0u);
    EXPECT_EQ(dialog.menu0Made, 0);
    EXPECT_EQ(dialog.getCurrentMenu(), -1);
    EXPECT_EQ(dialog.getMessageHandler(), nullptr); // the base never got to its handler
    // The window was already there when create() threw, so it has to be destroyed by hand;
    // TearDown knows nothing of this dialog.
    dialog.destroy();
}

TEST_F(ZENTVQControlDialog, ControlsFollowTheStateOnlyOnceTheNegotiatorIsHandedOver)
{
    TwoMenuDialog& dialog = open([](TwoMenuDialog& d) { editBox(d, lengthIndex, 8); });
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    ::ZENTVQEditBoxSuggester* box = editBoxAt(dialog, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMaximum().getDouble(), 254.0); // range read at creation
    EXPECT_EQ(shown(box), ""); // no value reached it yet
    // Without a negotiator the entry goes nowhere: nothing is asked and the stored length stays
    // 25.4.
    enter(box, "30");
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(stored(lengthIndex).getDouble(), 25.4);

    bind();
    EXPECT_EQ(shown(box), "25.4mm");
    // Emptied so that the single question expected below can come only from the entry of 30, not
    // from anything asked during binding.
    m_asked.clear();
    enter(box, "30");
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(stored(lengthIndex).getDouble(), 30.0);
    // This change comes from outside the dialog, and the box must follow it just as it followed
    // the handover.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, lengthIndex, 8, 12.5)));
    EXPECT_EQ(shown(box), "12.5mm");
}

TEST_F(ZENTVQControlDialog, ACommitRefreshesOnlyTheFirstControlOfItsSettingUnlessThatOneSuggests)
{
    // Two boxes on one setting. The refresh stops at the first match, so the second stays empty
    // both after the handover and after the commit of 40.
    TwoMenuDialog& dialog = open([](TwoMenuDialog& d) {
        editBox(d, lengthIndex, 8);
        editBox(d, lengthIndex, 8);
    });
    bind();
    ::ZENTVQEditBoxSuggester* first = editBoxAt(dialog, 0);
    ::ZENTVQEditBoxSuggester* second = editBoxAt(dialog, 1);
    EXPECT_EQ(shown(first), "25.4mm");
    EXPECT_EQ(shown(second), "");
    EXPECT_TRUE(commit(ZENTVQSetting(instance, lengthIndex, 8, 40.0)));
    EXPECT_EQ(shown(first), "40.0mm");
    EXPECT_EQ(shown(second), "");
    // Now the first box is the one suggesting, so the refresh passes it over and reaches the
    // second, which goes from empty to 50.0mm. A dialog with two controls for one setting can rely
    // on this only for changes made in the first.
    enter(first, "50");
    EXPECT_EQ(stored(lengthIndex).getDouble(), 50.0);
    EXPECT_EQ(shown(second), "50.0mm");
}

TEST_F(ZENTVQControlDialog, TheSettingIndexFollowsRemovedAndReboundControls)
{
    TwoMenuDialog& dialog = open([](TwoMenuDialog& d) {
        editBox(d, lengthIndex, 8);
        editBox(d, wideIndex, 1);
    });
    bind();
    ::ZENTVQEditBoxSuggester* box = editBoxAt(dialog, 0);
    // Rebound by the dialog itself, which then says so.
    box->bind(8, offsetIndex, true);
    // The lookup from setting to control is kept between calls, so after a rebind it is made anew
    // here. From then on the length has no control and the offset leads to the box.
    dialog.refreshControlIndex();
    EXPECT_EQ(dialog.findSuggester(lengthIndex), nullptr);
    EXPECT_EQ(dialog.findSuggester(offsetIndex), box);
    EXPECT_TRUE(commit(ZENTVQSetting(instance, offsetIndex, 8, 0.5)));
    EXPECT_EQ(shown(box), "0.5mm");
    // No control is bound to the length at this point. The commit must still succeed, and the box
    // must keep showing the offset.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, lengthIndex, 8, 40.0)));
    EXPECT_EQ(shown(box), "0.5mm");
    // Rebound back without a word: the index notices on the next lookup.
    box->bind(8, lengthIndex, true);
    // The kept lookup may still lead from the offset to this box, but the box itself is bound to
    // the length again. So 0.25 must not show, and the text stays 0.5mm until the length is
    // committed.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, offsetIndex, 8, 0.25)));
    EXPECT_EQ(shown(box), "0.5mm");
    EXPECT_TRUE(commit(ZENTVQSetting(instance, lengthIndex, 8, 41.0)));
    EXPECT_EQ(shown(box), "41.0mm");
    // A removed control must leave the lookup as well, or the commit of its setting below would
    // reach a control that is no longer in the dialog.
    dialog.removeControl(editBoxAt(dialog, 1));
    EXPECT_EQ(dialog.findSuggester(wideIndex), nullptr);
    EXPECT_TRUE(commit(ZENTVQSetting(instance, wideIndex, 1, std::uint32_t(5))));
}

TEST_F(ZENTVQControlDialog, DisablingReachesOnlyControlsBoundToTheIndices)
{
    TwoMenuDialog& dialog = open([](TwoMenuDialog& d) {
        editBox(d, lengthIndex, 8);
        d.createSwitch(toggleIndex, ZENTSize2(3000, 2000), entryOf(0));
    });
    EXPECT_EQ(dialog.findSuggester(countIndex), nullptr);
    EXPECT_EQ(dialog.findWidget(countIndex), nullptr);
    // The lookup does not return a ZENTControl, and the disabled state belongs to that class,
    // hence the cast.
    auto* box = dynamic_cast<ZENTControl*>(dialog.findWidget(lengthIndex));
    auto* sw = dynamic_cast<ZENTControl*>(dialog.findWidget(toggleIndex));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(sw, nullptr);
    // No control has the count setting, and -1 stands for no second index, so neither control may
    // change.
    dialog.setControlsDisabled(true, countIndex, -1);
    EXPECT_FALSE(box->getIsDisabled());
    EXPECT_FALSE(sw->getIsDisabled());
    // The two indices need not follow the order of the controls: here the switch is named first
    // although it was created second.
    dialog.setControlsDisabled(true, toggleIndex, lengthIndex);
    EXPECT_TRUE(box->getIsDisabled());
    EXPECT_TRUE(sw->getIsDisabled());
    dialog.setControlsEnabled(true, lengthIndex, -1);
    EXPECT_FALSE(box->getIsDisabled());
    EXPECT_TRUE(sw->getIsDisabled());
    // The dialog has two controls, 0 and 1, so 2 is the first index past the end and throws
    // instead of giving null.
    EXPECT_ZENT_THROW(dialog.getSuggester(2), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQControlDialog, TextListsReachOnlyATextDialWithArrows)
{
    TwoMenuDialog& dialog = open([](TwoMenuDialog& d) {
        // Both dials start with an empty text list, so neither maps values to texts until a list
        // is handed to it.
        d.createTextDial(lengthIndex, 8, ZENTSize2(4840, 8960), entryOf(0), ZENTSequence<ZENTString>(0u));
        d.createTextDialArrows(choiceIndex, entryOf(0, "Choice"), 1, ZENTValue(std::uint32_t(1)), ZENTSize2(4840, 8960),
            ZENTSequence<ZENTString>(0u), 0, nullptr);
        editBox(d, wideIndex, 1);
    });
    bind();
    string_vector names(4u);
    for (unsigned i = 0; i < 4; ++i) {
        names.strings[i] = "name" + std::to_string(i);
    }
    // Three calls that must have no effect: the length has a text dial without arrows, the wide
    // number an edit box, and the count no control at all.
    dialog.setTextDialStrings(lengthIndex, names);
    dialog.setTextDialStrings(wideIndex, names);
    dialog.setTextDialStrings(countIndex, names);
    auto* plain = dynamic_cast<::ZENTVQTextDialSuggester*>(dialog.findWidget(lengthIndex));
    auto* arrows = dynamic_cast<::ZENTVQTextDialArrowsSuggester*>(dialog.findWidget(choiceIndex));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(arrows, nullptr);
    EXPECT_FALSE(plain->getIsMapping());
    EXPECT_FALSE(arrows->getIsMapping());
    EXPECT_EQ(utf8(arrows->getTitleBox()->getText()), "Choice");
    dialog.setTextDialStrings(choiceIndex, names);
    EXPECT_TRUE(arrows->getIsMapping());
    // (The option index is also the test dialog's menu setting: 0 keeps
    // the menu.)
    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(0))));
    // The list replaces the number by the text at that position, so the committed 0 shows as the
    // first name.
    EXPECT_EQ(utf8(arrows->getEditBox()->getText()), "name0");
}

TEST_F(ZENTVQControlDialog, TheUnitDomainRebindsOnlyMeasuredControls)
{
    TwoMenuDialog& dialog = open([](TwoMenuDialog& d) {
        editBox(d, lengthIndex, 8);
        editBox(d, choiceIndex, 1);
        d.createButton(commandIndex, ZENTSize2(3630, 2171), entryOf(0), false, true, true, 1, 0, nullptr, true);
    });
    bind();
    const std::int32_t inches = ZENTVQSetting::getCounterpartUnit(1, 8);
    // If the counterpart were unit 8 itself, the checks on the unit below would pass without any
    // rebinding.
    ASSERT_NE(inches, 8);
    dialog.setUnitDomain(1);
    EXPECT_EQ(dialog.findSuggester(lengthIndex)->getUnit(), inches);
    // A tenth of a millimetre is told in thousandths of an inch.
    EXPECT_EQ(shown(editBoxAt(dialog, 0)), "1.000in");
    // The range is read again in the new unit: 254 mm divided by 25.4 gives 10 inches. The
    // tolerance is there because the conversion is done in floating point.
    EXPECT_NEAR(dialog.findSuggester(lengthIndex)->getMaximum().getDouble(), 10.0, 1e-9);
    // The plain number and the command button have no counterpart in the other domain and keep the
    // units they were created with.
    EXPECT_EQ(dialog.findSuggester(choiceIndex)->getUnit(), 1);
    EXPECT_EQ(dialog.findSuggester(commandIndex)->getUnit(), 28);
    // Going back gives the same text as before the switch, so changing the domain has not altered
    // the stored length.
    dialog.setUnitDomain(0);
    EXPECT_EQ(dialog.findSuggester(lengthIndex)->getUnit(), 8);
    EXPECT_EQ(shown(editBoxAt(dialog, 0)), "25.4mm");
}

TEST_F(ZENTVQControlDialog, AnItemSwitchRebindsTheBlocksControls)
{
    // Blocks of three settings from the option index: item 0 holds the
    // option, item 1 the wide number three indices on.
    TwoMenuDialog& dialog = open([](TwoMenuDialog& d) { editBox(d, choiceIndex, 1); });
    bind();
    // Gives the wide number a value unlike the option's 0, so that the text tells which of the two
    // settings the box shows.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, wideIndex, 1, std::uint32_t(77))));
    ::ZENTVQEditBoxSuggester* box = editBoxAt(dialog, 0);
    EXPECT_EQ(shown(box), "0");
    // Item 0 is already current, so the binding and the text stay as they are.
    dialog.setCurrentItem(0, choiceIndex, 3);
    EXPECT_EQ(box->getSettingIndex(), choiceIndex);
    EXPECT_EQ(shown(box), "0");
    // The box moves by the difference in items times the block size: from the option index by (1 -
    // 0) x 3, which is the index of the wide number. Its range is read anew too, so the maximum
    // becomes that of the wide number.
    dialog.setCurrentItem(1, choiceIndex, 3);
    EXPECT_EQ(dialog.getCurrentItem(), 1u);
    EXPECT_EQ(box->getSettingIndex(), wideIndex);
    EXPECT_EQ(box->getMaximum().getUnsignedLong(), 0xFFFFFFFFu);
    EXPECT_EQ(shown(box), "77");
    EXPECT_TRUE(commit(ZENTVQSetting(instance, wideIndex, 1, std::uint32_t(78))));
    EXPECT_EQ(shown(box), "78");
    // A menu switch starts again at item 0 without rebinding.
    dialog.showMenu(0, true);
    EXPECT_EQ(dialog.getCurrentItem(), 0u);
}

TEST_F(ZENTVQControlDialog, TheCommittedMenuSettingSwitchesMenusAndIgnoresPositionsBeyondThem)
{
    TwoMenuDialog& dialog = open([](TwoMenuDialog& d) { editBox(d, lengthIndex, 8); },
        [](TwoMenuDialog& d) {
            editBox(d, wideIndex, 1);
            editBox(d, toggleIndex, 1);
        });
    bind();
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    // Taken as a base because only the release made by the coming switch is to be counted.
    const int released = dialog.menu0Released;
    // The setting itself accepts 3 and the commit succeeds, but the dialog has only menus 0 and 1.
    // It keeps menu 0 with its one control and writes a line to the log.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(3))));
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    EXPECT_EQ(dialog.getNumberOfControls(), 1u);
    EXPECT_NE(newLog().find("menu position 3 is beyond the 2 menus in use"), std::string::npos) << newLog();

    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(1))));
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    EXPECT_EQ(dialog.menu0Released, released + 1);
    ASSERT_EQ(dialog.getNumberOfControls(), 2u);
    EXPECT_EQ(dialog.getSuggester(0)->getSettingIndex(), wideIndex);
    EXPECT_EQ(shown(editBoxAt(dialog, 0)), "0"); // bound and refreshed by the switch
    // The new menu's controls suggest; the old ones are gone.
    enter(editBoxAt(dialog, 0), "9");
    EXPECT_EQ(stored(wideIndex).getUnsignedLong(), 9u);
}

TEST_F(ZENTVQControlDialogLayout, ControlsStackInAColumnUntilTheNextNoLongerFits)
{
    TwoMenuDialog& dialog = open([](TwoMenuDialog& d) {
        // With this height two labels of 4000 fit in a column (8000), while a third would reach
        // 12000 and so opens the next column. That one starts at 5000, the width of the widest
        // label so far, not at the 3000 of the first.
        d.setLayoutHeight(10076);
        d.createLabel(entryOf(0), ZENTSize2(3000, 4000), true, 0, 0);
        d.createLabel(entryOf(0), ZENTSize2(5000, 4000), false, 0, 0);
        d.createLabel(entryOf(0), ZENTSize2(2000, 4000), false, 0, 0);
    });
    ASSERT_EQ(dialog.getNumberOfControls(), 3u);
    // Locations are held in whole pixels, so the expected point takes the same way to pixels and
    // back; comparing with the plain design units could fail by the rounding.
    EXPECT_EQ(at(dialog.getChild(0)), ZENTGizmo::toDesignUnits(ZENTGizmo::toPixels(ZENTPoint2(0, 0))));
    EXPECT_EQ(at(dialog.getChild(1)), ZENTGizmo::toDesignUnits(ZENTGizmo::toPixels(ZENTPoint2(0, 4000))));
    EXPECT_EQ(at(dialog.getChild(2)), ZENTGizmo::toDesignUnits(ZENTGizmo::toPixels(ZENTPoint2(5000, 0))));
    EXPECT_EQ(dialog.getColumnX(), 5000);
    EXPECT_EQ(dialog.getColumnY(), 4000);
}

TEST_F(ZENTVQControlDialogLayout, AControlTallerThanTheLayoutThrowsAndANewRowStartsAtTheLeft)
{
    TwoMenuDialog& dialog = open({});
    const ZENTSize2 size = dialog.getSizeInDesignUnits();
    dialog.setLayoutHeight(3000);
    // A control exactly as high as the layout still fits; the next call, one unit higher, throws.
    EXPECT_EQ(dialog.placeControl(ZENTSize2(1000, 3000), true), ZENTPoint2(0, 0));
    EXPECT_ZENT_THROW(
        dialog.placeControl(ZENTSize2(1000, 3001), false), ZENTExceptionVQControlDialogInsufficientSpaceForControl);
    // One unit wider than the dialog cannot fit in any row. The placement expected next shows that
    // the two refused calls have left the position unharmed.
    EXPECT_ZENT_THROW(dialog.placeControl(ZENTSize2(size.getdX() + 1, 10), false),
        ZENTExceptionVQControlDialogInsufficientSpaceForControl);

    // The next control fits in height but not to the right of the first.
    EXPECT_EQ(dialog.placeControl(ZENTSize2(size.getdX() - 500, 1000), false), ZENTPoint2(0, 3000));
    EXPECT_EQ(dialog.getRowIndex(), 1);
    // Further rows while (layoutHeight + 1) x rowIndex fits the height.
    std::int32_t rows = 1;
    // Each control is as wide as the dialog and so takes a row to itself. With a height of 10000,
    // for example, 3001 x 2 and 3001 x 3 fit but 3001 x 4 does not, so the loop ends with rows at
    // 3 and one more placement has to throw.
    while ((3000 + 1) * (rows + 1) <= size.getdY()) {
        dialog.placeControl(ZENTSize2(size.getdX(), 10), true);
        ++rows;
    }
    EXPECT_EQ(dialog.getRowIndex(), rows);
    EXPECT_ZENT_THROW(dialog.placeControl(ZENTSize2(size.getdX(), 10), true),
        ZENTExceptionVQControlDialogInsufficientSpaceForControl);
}

// The system log written from level 6 for the length of one test (the test
// system INI file logs from level 4).
class NoticesLogged {
public:
    NoticesLogged() { use("notice"); }
    // Going back in the destructor restores the level even when an assertion leaves the test
    // early.
    ~NoticesLogged() { use("err"); }

private:
    // The log keeps the level it was made with, so changing the INI value alone is not enough: the
    // present log is also released and deleted.
    static void use(const char* level)
    {
        ZENTVQSystemINIFile::getInstance()->setString(ZENTString("SysLog"), ZENTString("LogToFile"), ZENTString(level));
        delete ZENTSysLogSingleton::releaseInstance(); // the next entry makes it anew
    }
};

TEST_F(ZENTVQControlDialogLayout, TheTwoLayoutLinesAreLoggedAtLevelSix)
{
    TwoMenuDialog& dialog = open({});
    const ZENTSize2 size = dialog.getSizeInDesignUnits();
    dialog.setLayoutHeight(3000);
    // The dialog size in both messages pairs the dialog's real width with the layout height of
    // 3000, not with the dialog's own height. The width is put in at run time because it depends
    // on the conversion from pixels.
    const std::string tooHigh
        = "Insufficient Height: Item size (1000, 3001) Dialog Size (" + std::to_string(size.getdX()) + ", 3000)";
    const std::string newRow = "About to create a new row, probably not enough width, we don't have any multi-row "
                               "dialogs at the moment\n columnX 1000, Item size ("
        + std::to_string(size.getdX() - 500) + ", 1000) Dialog Size (" + std::to_string(size.getdX()) + ", 3000)";
    {
        // The block bounds the louder logging: its end runs the destructor, so the placement after
        // it is made at the usual level again.
        NoticesLogged notices;
        dialog.placeControl(ZENTSize2(1000, 3000), true);
        EXPECT_ZENT_THROW(
            dialog.placeControl(ZENTSize2(1000, 3001), false), ZENTExceptionVQControlDialogInsufficientSpaceForControl);
        EXPECT_EQ(dialog.placeControl(ZENTSize2(size.getdX() - 500, 1000), false), ZENTPoint2(0, 3000));
    }
    std::string log = newLog();
    // The second message holds a line break. Without this the carriage return in the file would
    // keep it from matching.
    std::erase(log, '\r'); // the file's line ends
    EXPECT_EQ(countOf(log, " notice " + tooHigh), 1) << log;
    EXPECT_EQ(countOf(log, " notice " + newRow), 1) << log;
    // Back at level 4: the lines are no longer written.
    EXPECT_ZENT_THROW(
        dialog.placeControl(ZENTSize2(1000, 3001), false), ZENTExceptionVQControlDialogInsufficientSpaceForControl);
    // The log text still includes the line written inside the block, so a count of 1 means that
    // the last refusal added none.
    EXPECT_EQ(countOf(newLog(), tooHigh), 1);
}

TEST_F(ZENTVQControlDialogLayout, AccessEntriesLeaveOutOrLockControls)
{
    ::ZENTVQButtonSuggester* hidden = reinterpret_cast<::ZENTVQButtonSuggester*>(this);
    ::ZENTVQButtonSuggester* locked = nullptr;
    TwoMenuDialog& dialog = open([&](TwoMenuDialog& d) {
        d.setLayoutHeight(10076);
        d.createLabel(entryOf(0), ZENTSize2(3000, 4000), true, 0, 0);
        d.createButton(toggleIndex, ZENTSize2(3000, 4000), entryOf(2), true, true, false, 1, 0, &hidden, false);
        EXPECT_EQ(editBox(d, lengthIndex, 8, true, 2), nullptr);
        EXPECT_EQ(d.createSwitch(toggleIndex, ZENTSize2(3000, 2000), entryOf(2)), nullptr);
        d.createButton(
            toggleIndex, ZENTSize2(3000, 4000), entryOf(1, "Lock"), true, false, false, 1, 0, &locked, false);
    });
    // The pointer was given a non-null value beforehand, so null here proves that createButton
    // wrote to it although it made no button.
    EXPECT_EQ(hidden, nullptr);
    ASSERT_NE(locked, nullptr);
    ASSERT_EQ(dialog.getNumberOfControls(), 2u);
    // Directly below the label of height 4000: the three controls left out took no space and
    // opened no column.
    EXPECT_EQ(at(locked), ZENTGizmo::toDesignUnits(ZENTGizmo::toPixels(ZENTPoint2(0, 4000))));
    EXPECT_EQ(utf8(locked->getTitle()), "Lock");
    locked->setIsDisabled(false);
    EXPECT_TRUE(locked->getIsDisabled()); // locked, not merely disabled
    EXPECT_EQ(locked->getUnit(), 1);
    EXPECT_TRUE(locked->getIsLatching());
}

TEST_F(ZENTVQControlDialogLayout, ButtonSkinsFollowTheStyle)
{
    struct Case {
        std::int32_t style;
        bool latching;
        const char* up;
        const char* down;
    };
    // Latching makes no difference for style 0, and style 7 stands for the styles without skins of
    // their own. Without latching, such a style pairs the up state with the file named on and the
    // down state with the one named off.
    const Case cases[] = {
        { 0, false, "tab_off.bmp", "tab_on.bmp" },
        { 0, true, "tab_off.bmp", "tab_on.bmp" },
        { 2, true, "go_off.bmp", "go_on.bmp" },
        { 1, true, "lower_button_off_led.bmp", "lower_button_on_led.bmp" },
        { 7, false, "lower_button_on.bmp", "lower_button_off.bmp" },
    };
    for (const Case& c : cases) {
        // Null at the start of each case, so an output that is not written fails the comparison
        // instead of keeping the previous skin.
        const char* up = nullptr;
        const char* down = nullptr;
        ::ZENTVQControlDialog::getButtonSkins(c.style, c.latching, up, down);
        EXPECT_STREQ(up, c.up);
        EXPECT_STREQ(down, c.down);
    }
}

TEST_F(ZENTVQControlDialogLayout, RadioButtonsShowTheFirstUsableOptionSelected)
{
    const ZENTString texts[] = { ZENTString("A"), ZENTString("B"), ZENTString("C") };
    const ZENTSize2 button(2150, 1536);
    // One flag for each option, where true makes that option unusable. Only the first is set, so
    // the selection has to move on to index 1.
    ZENTSequence<bool> firstOff(false, 3);
    firstOff[0] = true;
    TwoMenuDialog& dialog = open([&](TwoMenuDialog& d) {
        // Access 1 locks the whole group. With no usable option left, none is selected and the
        // index is -1.
        d.createRadioButtons(
            choiceIndex, 1, 3, texts, nullptr, nullptr, nullptr, &button, 0, 384, 1, nullptr, true, 0, false);
        d.createRadioButtons(
            choiceIndex, 0, 3, texts, nullptr, nullptr, nullptr, &button, 0, 384, 1, &firstOff, true, 0, false);
    });
    ASSERT_EQ(dialog.getNumberOfControls(), 2u);
    auto* lockedRadio = dynamic_cast<::ZENTVQRadioButtonsSuggester*>(dialog.getChild(0));
    auto* radio = dynamic_cast<::ZENTVQRadioButtonsSuggester*>(dialog.getChild(1));
    ASSERT_NE(lockedRadio, nullptr);
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(lockedRadio->getNumberOfOptions(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        ZENTButton* option = lockedRadio->getOption(i);
        option->setIsDisabled(false);
        EXPECT_TRUE(option->getIsDisabled()) << i; // locked
    }
    EXPECT_EQ(lockedRadio->getSelectedIndex(), -1);
    EXPECT_EQ(radio->getSelectedIndex(), 1);
    EXPECT_TRUE(radio->getOption(0)->getIsDisabled());
    EXPECT_FALSE(radio->getOption(1)->getIsDisabled());
    EXPECT_EQ(radio->getUnit(), 1);
}

TEST_F(ZENTVQControlDialogLayout, RemovingTheOnlyChildAndSwitchingMenusResetTheLayout)
{
    TwoMenuDialog& dialog = open(
        [](TwoMenuDialog& d) {
            d.setLayoutHeight(4000);
            const std::int32_t width = d.getSizeInDesignUnits().getdX();
            // Leaves 1000 units free to the right. The next label is 2000 wide and as high as the
            // layout, so it fits neither below nor beside this one and goes to a second row.
            d.createLabel(entryOf(0), ZENTSize2(width - 1000, 4000), true, 0, 0);
            d.createLabel(entryOf(0), ZENTSize2(2000, 4000), true, 0, 0); // a second row
        },
        [](TwoMenuDialog& d) {
            d.setLayoutHeight(4000);
            d.createLabel(entryOf(0), ZENTSize2(2000, 4000), true, 0, 0);
        });
    EXPECT_EQ(dialog.getRowIndex(), 1);
    // Menu 0 ended in row 1. The new menu has to start at row 0 and at the left edge, or its label
    // would be placed after controls that are gone.
    dialog.showMenu(1, false);
    ASSERT_EQ(dialog.getNumberOfControls(), 1u);
    EXPECT_EQ(dialog.getRowIndex(), 0);
    EXPECT_EQ(at(dialog.getChild(0)), ZENTPoint2(0, 0));
    EXPECT_EQ(dialog.getColumnX(), 0);
    // Moves the column past the label of width 2000 without adding a child, so the reset below has
    // something to undo and the label remains the only child.
    dialog.placeControl(ZENTSize2(1500, 0), true);
    EXPECT_EQ(dialog.getColumnX(), 2000);
    dialog.removeControl(dialog.getChild(0));
    EXPECT_EQ(dialog.getNumberOfControls(), 0u);
    EXPECT_EQ(dialog.getColumnX(), 0);
    EXPECT_EQ(dialog.getColumnY(), 0);
}

} // namespace

} // namespace WINVQ_TEST_FILE
