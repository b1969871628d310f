// The control dialog's menus over the small test state with the real
// negotiator: the menus a user may see and their side tabs bound to the
// option index (the menu setting), the menu switch, the menu setting check
// and the fall-back from a disabled tab's menu; and the dialogs' places on
// the headless screens.
#include "ZENTVQSuggesterTestSupport.h"

#include "WinVQFixtureSystemINI.h"
#include "ZENTINIFile.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestThrow.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQSystemINIFile.h"

#include "WinDisplayInfo.h"
#include "WinMessageBox.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQSuggesterTest;

// Short name for the dialog's own constant, so the shared state built later in the file is centred
// on whatever index the dialog really uses.
constexpr std::int32_t unitDomainIndex = ::ZENTVQControlDialog::unitDomainSettingIndex;

// Up to four menus of one edit box each, with the access kinds the test
// gives (texts "Tab 1" ...); the menu setting is the state's option index.
class MenuDialog : public ::ZENTVQControlDialog {
public:
    // Indexed by menu number. Menus 0 and 3 share the length setting, so a box's setting index
    // alone cannot tell those two apart; check getCurrentMenu() or made as well.
    static constexpr std::array<std::int32_t, 4> menuSettings { lengthIndex, wideIndex, offsetIndex, lengthIndex };

    // One entry per menu, at most four. Members are initialised in declaration order, so m_menus
    // takes the size before m_kinds moves the vector away; declaring m_kinds first would leave the
    // count at 0.
    explicit MenuDialog(std::vector<std::uint32_t> kinds)
        : m_menus(static_cast<std::uint32_t>(kinds.size()))
        , m_kinds(std::move(kinds))
    {
    }
    // Menus whose access the entry list of the dialog's name gives.
    MenuDialog(const char* name, std::uint32_t menus)
        : m_name(name)
        , m_menus(menus)
    {
    }

    const ZENTString& getDialogName() const override { return m_name; }
    // Commits to this setting are what switch the menu. Its value is a position among the tabs,
    // not a menu number.
    std::int32_t getMenuSettingIndex() const override { return choiceIndex; }
    std::uint32_t getNumberOfMenus() const override { return m_menus; }
    // Counts each request, so tests can check how often the dialog asks, then answers from the
    // test's kinds or from the base class.
    ZENTVQCustomerDialogEntry getMenuAccess(std::uint32_t menuIndex) override
    {
        ++accessAsked;
        // No kinds means the dialog was made with a name and a count, so the base class looks the
        // menu up in the entry lists.
        if (m_kinds.empty()) {
            return ::ZENTVQControlDialog::getMenuAccess(menuIndex);
        }
        ZENTVQCustomerDialogEntry entry;
        // In these tests 0 is a usable menu, 1 a menu with a disabled tab and 2 a menu left out.
        // at() throws if the dialog asks for a menu beyond the given kinds.
        entry.access = m_kinds.at(menuIndex);
        // Texts count from one and follow the menu, not the tab: with menu 1 left out, the tab at
        // position 1 still reads "Tab 3".
        entry.text = ZENTString(("Tab " + std::to_string(menuIndex + 1)).c_str());
        return entry;
    }
    void paint(const ZENTPaintEvent& e) override
    {
        ++paints;
        ::ZENTVQControlDialog::paint(e);
    }

    ::ZENTVQEditBoxSuggester* box() const
    {
        // With side tabs present they are child 0 and the page's box is child 1. The result is
        // null for an empty page, and also for a dialog without tabs, whose lone control is child
        // 0.
        return getNumberOfControls() > 1 ? dynamic_cast<::ZENTVQEditBoxSuggester*>(getChild(1)) : nullptr;
    }

    int accessAsked = 0;
    int paints = 0;
    // Builds per menu number, raised by make(). A zero proves that a menu's controls were not
    // created at all, even for a moment.
    std::array<int, 4> made {};
    // Releases per menu number. Slot 0 can already be above zero once the first menu shows, so
    // compare it with a value taken beforehand.
    std::array<int, 4> released {};

protected:
    void createMenu0Controls() override { make(0); }
    void createMenu1Controls() override { make(1); }
    void createMenu2Controls() override { make(2); }
    void createMenu3Controls() override { make(3); }
    // The release hooks just count; they free nothing themselves.
    void releaseMenu0Controls() override { ++released[0]; }
    void releaseMenu1Controls() override { ++released[1]; }
    void releaseMenu2Controls() override { ++released[2]; }
    void releaseMenu3Controls() override { ++released[3]; }

private:
    // Gives each menu one edit box on its own setting, so a test can recognise the shown page by
    // the box's setting index.
    void make(std::size_t menu)
    {
        ++made[menu];
        ZENTVQCustomerDialogEntry entry;
        entry.text = ZENTString("Value");
        const std::int32_t index = menuSettings[menu];
        createEditBox(index, entry, index == wideIndex ? 1 : 8, ZENTSize2(6000, 3263), true, 0, 0, 0, 1, true, 1, 2);
    }

    ZENTString m_name;
    // Must stay declared before m_kinds, because the first constructor reads the vector's size
    // before moving it.
    std::uint32_t m_menus;
    std::vector<std::uint32_t> m_kinds;
};

// Owns at most one dialog per test and takes it apart in a fixed order. Derived fixtures add rows
// to the registry in their constructors, which run before SetUp().
class MenuFixture : public SuggesterFixture {
protected:
    MenuFixture() { addControlDialogRows(m_registry); }

    void SetUp() override
    {
        SuggesterFixture::SetUp();
        defineSuggestAllSettings();
        // Taking the records empties them, so a message box left from an earlier test cannot be
        // counted in this one.
        outside::win::headless::takeMessageBoxRecords();
    }
    // The dialog goes before the base fixture is torn down, since it was placed in that fixture's
    // frame and works on its state.
    void TearDown() override
    {
        // Null when a test opened no dialog or has already removed it itself, as the unit domain
        // test does.
        if (m_menus) {
            // Comes before destroy() and reset(), so the negotiator does not keep a pointer to a
            // deleted dialog. It also runs for tests that did not call bind().
            m_negotiator.removeRecipient(m_menus.get());
            m_menus->destroy();
            m_menus.reset();
        }
        outside::win::headless::takeMessageBoxRecords();
        SuggesterFixture::TearDown();
    }

    // A created dialog of those menus in the frame, the menu setting stored
    // as given first.
    MenuDialog& open(std::vector<std::uint32_t> kinds, std::uint32_t storedPosition = 0)
    {
        return open(std::make_unique<MenuDialog>(std::move(kinds)), storedPosition);
    }
    // Call it once per test: the assignment to m_menus would delete an earlier dialog without the
    // steps TearDown() takes. The returned reference is valid until m_menus is reset.
    MenuDialog& open(std::unique_ptr<MenuDialog> dialog, std::uint32_t storedPosition)
    {
        // Stored before create(), which picks the first menu from it. The value is a tab position:
        // with kinds { 0, 2, 0, 0 }, position 1 opens menu 2.
        m_state.setSetting(ZENTVQSetting(instance, choiceIndex, 1, storedPosition));
        m_menus = std::move(dialog);
        // A bottom dialog's height, at the top of the frame.
        WinVQBindingTest::placeIn(*m_menus, *m_frame, 0, 0, 1000, static_cast<int>(ZENTGizmo::toPixelsY(10076 + 128)));
        // The state has to be set before create(), which reads the stored position and may write a
        // corrected one back.
        m_menus->setState(&m_state);
        expectNoException([this] { m_menus->create(); });
        return *m_menus;
    }
    // Kept apart from open() so that a test can look at, or change, the stored position between
    // creation and binding.
    void bind() { bindDialog(*m_menus); }
    std::uint32_t storedPosition() const { return stored(choiceIndex).getUnsignedLong(); }
    // Menu numbers in tab order: the index in the result is the tab position and the value the
    // menu it shows. Kinds { 0, 2, 0, 0 } give { 0, 2, 3 }.
    static std::vector<unsigned long> accessible(const MenuDialog& d)
    {
        std::vector<unsigned long> menus;
        for (std::uint32_t p = 0; p < d.getAccessibleMenuCount(); ++p) {
            menus.push_back(d.getAccessibleMenus().getAt(p));
        }
        return menus;
    }
    // Hands over the texts and empties the record, so a second call sees just the boxes raised
    // since the first.
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& record : outside::win::headless::takeMessageBoxRecords()) {
            texts.push_back(record.text);
        }
        return texts;
    }
    static ZENTPoint2 at(ZENTGizmo* child) { return ZENTGizmo::toDesignUnits(child->getLocation()); }
    // Going to pixels and back rounds, so a design value a test expects must take the same way
    // before it is compared with a child's location.
    static ZENTPoint2 roundTrip(const ZENTPoint2& p) { return ZENTGizmo::toDesignUnits(ZENTGizmo::toPixels(p)); }

    std::unique_ptr<MenuDialog> m_menus;
};

class ZENTVQControlDialogMenus : public MenuFixture { };

// The entry lists of the program: the program's logon file, whose Deny
// sections are empty, and texts of the test's own.
class ZENTVQControlDialogMenusEntries : public MenuFixture {
protected:
    // Registers the real entry list and INI classes while the fixture is constructed, so they are
    // in place before SetUp() and the first dialog need them.
    ZENTVQControlDialogMenusEntries()
    {
        m_registry.add<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>();
        m_registry.add<ZENTINIFile, ZENTINIFile>();
    }
    void SetUp() override
    {
        MenuFixture::SetUp();
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        ini->setString(ZENTString("Logon"), ZENTString("AutoLogon"), ZENTString(""));
        // The section name is the dialog's name between "English" and "Text", and its keys count
        // menus from one. Menu3 gets no text here, which is what makes the third menu of
        // CScanDialog drop out.
        const ZENTString texts("EnglishCScanDialogText");
        ini->setString(texts, ZENTString("Menu1"), ZENTString("Scan"));
        ini->setString(texts, ZENTString("Menu2"), ZENTString("Set-up"));
    }
    // The dialog is destroyed first, then the logon singleton is released, and last the INI file
    // is replaced by the fixture's, so the texts set here do not reach later tests.
    void TearDown() override
    {
        MenuFixture::TearDown();
        releaseLogonSingleton();
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
    }
};

TEST_F(ZENTVQControlDialogMenusEntries, TheTabsCarryTheEntryListsTextsAndMenusWithoutATextAreLeftOut)
{
    MenuDialog& dialog = open(std::make_unique<MenuDialog>("CScanDialog", 3), 0);
    // Once per menu, the one left out included: its missing text is known only after asking.
    EXPECT_EQ(dialog.accessAsked, 3);
    EXPECT_EQ(accessible(dialog), std::vector<unsigned long>({ 0, 1 }));
    ::ZENTVQRadioButtonsSuggester* tabs = dialog.getSideTabs();
    ASSERT_NE(tabs, nullptr);
    // Three menus but two tabs, since the third has no text in the entry list.
    ASSERT_EQ(tabs->getNumberOfOptions(), 2u);
    EXPECT_EQ(utf8(tabs->getOption(0)->getTitle()), "Scan");
    EXPECT_EQ(utf8(tabs->getOption(1)->getTitle()), "Set-up");
    EXPECT_FALSE(tabs->getOption(1)->getIsDisabled());
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
}

TEST_F(ZENTVQControlDialogMenusEntries, ADialogOfNoMenusBuildsItsFirstWithoutTabs)
{
    MenuDialog& dialog = open(std::make_unique<MenuDialog>("CScanDialog", 0), 0);
    // With a count of 0 no access is asked, yet menu 0 is still built.
    EXPECT_EQ(dialog.accessAsked, 0);
    EXPECT_EQ(dialog.getSideTabs(), nullptr);
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    ASSERT_EQ(dialog.getNumberOfControls(), 1u);
    // Without tabs there is no tab column to leave room for, so the page starts at the dialog's
    // origin.
    EXPECT_EQ(at(dialog.getChild(0)), ZENTPoint2(0, 0));
}

TEST_F(ZENTVQControlDialogMenusEntries, ADialogWithoutANameUsesEveryMenu)
{
    MenuDialog& dialog = open(std::make_unique<MenuDialog>("", 2), 1);
    // A named dialog drops menus without a text; with an empty name both menus stay and their tabs
    // have empty titles.
    EXPECT_EQ(accessible(dialog), std::vector<unsigned long>({ 0, 1 }));
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(0)->getTitle()), "");
}

// Its entry is read once, for the tab's caption only: even a menu left out
// is shown, usable.
TEST_F(ZENTVQControlDialogMenus, ADialogOfOneMenuShowsItWhateverItsAccessWithItsCaption)
{
    // Kind 2 would remove the tab in a dialog of several menus. Here the menu stays, counts as
    // usable and has its box.
    MenuDialog& dialog = open({ 2 });
    EXPECT_EQ(dialog.accessAsked, 1);
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    EXPECT_EQ(accessible(dialog), std::vector<unsigned long>({ 0 }));
    EXPECT_EQ(dialog.getFirstUsableMenu(), 0);
    ASSERT_NE(dialog.getSideTabs(), nullptr);
    // This order, tabs first and page second, is what box() relies on.
    EXPECT_EQ(dialog.getChild(0), dialog.getSideTabs());
    EXPECT_EQ(dialog.getSideTabs()->getNumberOfOptions(), 1u);
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(0)->getTitle()), "Tab 1");
    ASSERT_NE(dialog.box(), nullptr);
    EXPECT_EQ(dialog.box()->getSettingIndex(), lengthIndex);
}

TEST_F(ZENTVQControlDialogMenus, AMenuLeftOutHasNoTabAndPositionsSkipIt)
{
    MenuDialog& dialog = open({ 0, 2, 0, 0 }, 1);
    EXPECT_EQ(dialog.accessAsked, 4);
    EXPECT_EQ(accessible(dialog), std::vector<unsigned long>({ 0, 2, 3 }));
    ::ZENTVQRadioButtonsSuggester* tabs = dialog.getSideTabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->getNumberOfOptions(), 3u);
    EXPECT_EQ(tabs->getSettingIndex(), choiceIndex);
    EXPECT_EQ(utf8(tabs->getOption(1)->getTitle()), "Tab 3");
    // Position 1 is looked up in the accessible menus { 0, 2, 3 }, which gives menu 2.
    EXPECT_EQ(dialog.getCurrentMenu(), 2);
    // Only the shown menu is built; the others wait until they are switched to.
    EXPECT_EQ(dialog.made, (std::array<int, 4> { 0, 0, 1, 0 }));
    // The page starts a tab column and a gap to the right.
    EXPECT_EQ(
        at(dialog.box()), roundTrip(ZENTPoint2(dialog.getChild(0)->getWindowSizeInDesignUnits().getdX() + 1024, 0)));

    bind();
    EXPECT_EQ(tabs->getSelectedIndex(), 1);
    // Position 2 is the third accessible menu, menu 3. The switch releases menu 2 once and keeps
    // the same tabs object as child 0.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(2))));
    EXPECT_EQ(dialog.getCurrentMenu(), 3);
    EXPECT_EQ(dialog.released[2], 1);
    EXPECT_EQ(dialog.getChild(0), tabs);
}

TEST_F(ZENTVQControlDialogMenus, AClickedTabIsNegotiatedRecordedAndSwitchesTheMenu)
{
    MenuDialog& dialog = open({ 0, 0 });
    bind();
    ::ZENTVQRadioButtonsSuggester* tabs = dialog.getSideTabs();
    ASSERT_NE(tabs, nullptr);
    // Drops whatever binding asked for, so that the front entry below comes from the click.
    m_asked.clear();
    ZENTButton* second = tabs->getOption(1);
    ASSERT_TRUE(second->getIsVisible());
    clickAt(*second, 5, 5);
    ASSERT_FALSE(m_asked.empty());
    EXPECT_EQ(m_asked.front().getSettingIndex(), choiceIndex);
    EXPECT_EQ(storedPosition(), 1u);
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    EXPECT_EQ(dialog.box()->getSettingIndex(), wideIndex);
    // The choice is recorded once, with the tab position as its value.
    EXPECT_EQ(macroLines("Choice", "1"), 1);
}

TEST_F(ZENTVQControlDialogMenus, AStoredDisabledTabGivesWayToTheFirstUsableMenu)
{
    // Created over position 0, whose menu has a disabled tab: menu 1 shows
    // and the state holds its position before the negotiator comes.
    MenuDialog& dialog = open({ 1, 0 });
    EXPECT_EQ(dialog.getFirstUsableMenu(), 1);
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    EXPECT_EQ(dialog.made, (std::array<int, 4> { 0, 1, 0, 0 }));
    // create() itself wrote the corrected position, as nothing has been bound yet.
    EXPECT_EQ(storedPosition(), 1u);
    ::ZENTVQRadioButtonsSuggester* tabs = dialog.getSideTabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->getOption(0)->getIsDisabled());
    bind();
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    EXPECT_EQ(storedPosition(), 1u);
    EXPECT_EQ(tabs->getSelectedIndex(), 1);
    // Falling back to a usable menu is silent; the message is for a user who has none.
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQControlDialogMenus, TheMenuSettingCheckStoresTheFirstUsablePositionWhenBound)
{
    MenuDialog& dialog = open({ 1, 0, 0 }, 2);
    EXPECT_EQ(dialog.getCurrentMenu(), 2);
    // A settings file puts 0 back before the sphere binds its dialog.
    m_state.setSetting(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(0)));
    bind();
    // Position 0 belongs to the disabled tab, so binding stores 1, the first usable position, and
    // moves from menu 2 to menu 1.
    EXPECT_EQ(storedPosition(), 1u);
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    EXPECT_EQ(dialog.getSideTabs()->getSelectedIndex(), 1);
}

TEST_F(ZENTVQControlDialogMenus, ACommittedDisabledTabShowsTheFirstUsableMenuAndStoresItsPosition)
{
    MenuDialog& dialog = open({ 0, 1, 0 }, 2);
    bind();
    EXPECT_EQ(dialog.getCurrentMenu(), 2);
    // A macro or a mirror commits the disabled tab's position.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(1))));
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    // The disabled menu is not built even briefly on the way to the fall-back.
    EXPECT_EQ(dialog.made[1], 0);
    // The commit itself succeeds with 1, then the dialog puts the state back to 0, so state, tabs
    // and page agree again.
    EXPECT_EQ(storedPosition(), 0u);
    EXPECT_EQ(dialog.getSideTabs()->getSelectedIndex(), 0);
    // Again while the first usable menu shows: the tabs still say so.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(1))));
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    EXPECT_EQ(storedPosition(), 0u);
    EXPECT_EQ(dialog.getSideTabs()->getSelectedIndex(), 0);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQControlDialogMenus, AUserWithNoUsableMenuIsToldOnceAndSeesAnEmptyPage)
{
    MenuDialog& dialog = open({ 1, 1 });
    // -1 stands for no menu, both here and in getCurrentMenu().
    EXPECT_EQ(dialog.getFirstUsableMenu(), -1);
    EXPECT_EQ(dialog.getCurrentMenu(), -1);
    EXPECT_EQ(dialog.getNumberOfControls(), 1u); // the side tabs alone
    // Creation alone raises no message. This call also empties the record, so the count below
    // covers binding and the commit after it.
    EXPECT_TRUE(boxTexts().empty());
    bind();
    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(1))));
    // Binding and a further commit together give a single message, not one for each.
    EXPECT_EQ(boxTexts(), std::vector<std::string>({ "The current user has no access to any menu in this dialog" }));
    EXPECT_EQ(dialog.getCurrentMenu(), -1);
    EXPECT_EQ(dialog.made, (std::array<int, 4> {}));
}

TEST_F(ZENTVQControlDialogMenus, EveryMenuLeftOutGivesAnEmptyTabColumnAndNoPage)
{
    MenuDialog& dialog = open({ 2, 2 });
    EXPECT_EQ(dialog.getAccessibleMenuCount(), 0u);
    // Disabled menus keep their tabs, but menus left out have none, so with all of them left out
    // there is no tabs object either.
    EXPECT_EQ(dialog.getSideTabs(), nullptr);
    EXPECT_EQ(dialog.getNumberOfControls(), 0u);
    // The column's width is still reserved although no tabs stand in it.
    EXPECT_EQ(dialog.getColumnX(), ::ZENTVQControlDialog::sideTabWidth);
    EXPECT_EQ(dialog.getCurrentMenu(), -1);
    bind();
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(1))));
    EXPECT_EQ(dialog.getCurrentMenu(), -1);
}

TEST_F(ZENTVQControlDialogMenus, ShowingTheShownMenuDoesNothingUnlessForced)
{
    MenuDialog& dialog = open({ 0, 0 });
    bind();
    ::ZENTVQEditBoxSuggester* box = dialog.box();
    // Binding may have painted already, so later counts are compared with this one and not with
    // zero.
    const int paints = dialog.paints;
    const int released = dialog.released[0]; // the first menu released "menu -1"
    dialog.showMenu(0, false);
    EXPECT_EQ(dialog.paints, paints);
    // The same pointer shows that the page was not rebuilt.
    EXPECT_EQ(dialog.box(), box);
    EXPECT_EQ(dialog.released[0], released);
    m_asked.clear();
    box->getEditBox()->setText(ZENTString("30"), true);
    EXPECT_EQ(m_asked.size(), 1u) << "still bound";

    // Blocks of one setting: item 5 is the offset.
    expectNoException([&] { dialog.setCurrentItem(offsetIndex - lengthIndex, lengthIndex, 1); });
    // With blocks of one setting, the box moves from the length setting by the item number, which
    // lands on the offset setting.
    EXPECT_EQ(dialog.box()->getSettingIndex(), offsetIndex);
    ::ZENTVQRadioButtonsSuggester* tabs = dialog.getSideTabs();
    expectNoException([&] { dialog.showMenu(0, true); });
    EXPECT_GT(dialog.paints, paints);
    EXPECT_EQ(dialog.getChild(0), tabs);
    EXPECT_EQ(dialog.getNumberOfControls(), 2u);
    // A forced show releases and rebuilds the page even though the menu stays the same; the tabs
    // are kept.
    EXPECT_EQ(dialog.released[0], released + 1);
    // Once in create() and once in the forced show.
    EXPECT_EQ(dialog.made[0], 2);
    // The rebuild also returns to item 0, so the box is back on the length setting.
    EXPECT_EQ(dialog.getCurrentItem(), 0u);
    EXPECT_EQ(dialog.box()->getSettingIndex(), lengthIndex);
}

TEST_F(ZENTVQControlDialogMenus, AMenuSwitchShowsTheInstancesUnitDomain)
{
    // The shared setting of the instance, in a state of its own.
    TestState shared { instance, "Shared", unitDomainIndex - 2, unitDomainIndex + 6 };
    // init() comes before the unit domain is written into this state.
    shared.init();
    shared.setSetting(ZENTVQSetting(instance, unitDomainIndex, 1, std::uint32_t(1)));
    // Opens on menu 1, so that the commit of position 0 below is a real switch and builds menu 0
    // anew.
    MenuDialog& dialog = open({ 0, 0 }, 1);
    bind();
    EXPECT_TRUE(commit(ZENTVQSetting(instance, choiceIndex, 1, std::uint32_t(0))));
    ASSERT_EQ(dialog.getCurrentMenu(), 0);
    EXPECT_EQ(dialog.box()->getUnit(), ZENTVQSetting::getCounterpartUnit(1, 8));
    // A tenth of a millimetre is told in thousandths of an inch.
    EXPECT_EQ(utf8(dialog.box()->getEditBox()->getText()), "1.000in");
    // The shared state is a local and ends with the test body, before TearDown() runs, so the
    // dialog is taken down here. TearDown() then finds m_menus null and skips its own steps.
    m_negotiator.removeRecipient(m_menus.get());
    m_menus->destroy();
    m_menus.reset();
}

// The screen is read when the first window object is made, which the
// fixture's constructor does: the monitor is chosen before it.
template <int Width, int Height> struct MonitorFirst {
    MonitorFirst()
    {
        outside::win::DisplayDescription description;
        // The last two values are the size in millimetres at 96 dots per inch: 254 / 960 equals
        // 25.4 / 96. Integer division cuts the fraction, so 1024 pixels give 270.
        description.monitors
            = { outside::win::MonitorDescription { Width, Height, Width * 254 / 960, Height * 254 / 960 } };
        outside::win::setDisplayDescription(description);
        // Follows the new description, so that sizes cached from an earlier monitor are dropped
        // and read again.
        ZENTSystemInfoMFC::resetDisplayCaches();
    }
};

// Bases are constructed in the order listed, so MonitorFirst has to stand before MenuFixture;
// swapped, the fixture would read the previous screen.
class ZENTVQControlDialogMenusOn1024x768 : private MonitorFirst<1024, 768>, public MenuFixture { };
class ZENTVQControlDialogMenusOn1280x1024 : private MonitorFirst<1280, 1024>, public MenuFixture { };
class ZENTVQControlDialogMenusOn1280x768 : private MonitorFirst<1280, 768>, public MenuFixture { };

TEST_F(ZENTVQControlDialogMenusOn1024x768, ANarrowScreenUsesTheNarrowBackgroundAndNoLeadingColumn)
{
    MenuDialog& dialog = open({ 0, 0 });
    // Confirms that the chosen monitor took effect before anything that depends on it is checked.
    ASSERT_EQ(ZENTGizmo::getScreenSize(), ZENTSize2(1024, 768));
    EXPECT_EQ(utf8(dialog.getSideTabs()->getBackgroundSkin()), "skins\\side_tab_bg_1024.bmp");
    EXPECT_EQ(at(dialog.getSideTabs()).getX(), 0);
}

TEST_F(ZENTVQControlDialogMenusOn1280x1024, AFiveByFourScreenUsesTheWideBackgroundAndNoLeadingColumn)
{
    MenuDialog& dialog = open({ 0, 0 });
    ASSERT_EQ(ZENTGizmo::getScreenSize(), ZENTSize2(1280, 1024));
    EXPECT_EQ(utf8(dialog.getSideTabs()->getBackgroundSkin()), "skins\\side_tab_bg_1280.bmp");
    EXPECT_EQ(at(dialog.getSideTabs()).getX(), 0);
}

TEST_F(ZENTVQControlDialogMenusOn1280x768, AWideScreenPlacesAnEmptyColumnBeforeTheTabs)
{
    MenuDialog& dialog = open({ 0, 0 });
    ASSERT_EQ(ZENTGizmo::getScreenSize(), ZENTSize2(1280, 768));
    EXPECT_EQ(utf8(dialog.getSideTabs()->getBackgroundSkin()), "skins\\side_tab_bg_1280.bmp");
    // Same width and same background as the 1280 x 1024 screen, yet the tabs move right by 600
    // design units: the column depends on the screen's shape, not on its width alone.
    EXPECT_EQ(at(dialog.getSideTabs()).getX(), roundTrip(ZENTPoint2(600, 0)).getX());
}

// Placement needs no window: a dialog made on the chosen monitor.
class ZENTVQControlDialogPlacement : public WinVQFrameTest::FrameFixture {
protected:
    // These tests place the dialog without calling create(), so its empty menu hook is enough.
    class Placed : public ::ZENTVQControlDialog {
    protected:
        void createMenu0Controls() override { }
    };

    // Metrics of the screen in design units: client width, client height,
    // design-scale width and frame height.
    struct Metrics {
        std::int32_t width;
        std::int32_t height;
        // 65536 on 4:3 and 5:4 screens, larger on wider ones.
        std::int32_t scale;
        std::int32_t frame;
    };
    // Read it after setMonitors() and after a dialog has been constructed, because the design
    // scale follows from both.
    static Metrics metrics()
    {
        ZENTSystemInfoMFC info;
        return { info.getScreenWidthInDesignUnits(), info.getFullScreenHeightInDesignUnits(),
            ZENTGizmo::getDesignScale().getdX(), info.getFrameHeightInDesignUnits() };
    }
};

TEST_F(ZENTVQControlDialogPlacement, BottomViewTypesPlaceTheDialogAboveTheBottomEdge)
{
    setMonitors({ Monitor { 1280, 1024 } });
    Placed dialog;
    const Metrics m = metrics();
    EXPECT_EQ(m.scale, 65536);
    dialog.setBottomViewType(0);
    // 10140 is 10076 plus a border of 64. With a height of 10204, which has the border twice, the
    // dialog ends 64 units below the client's bottom edge.
    EXPECT_EQ(dialog.getLocation(), ZENTGizmo::toPixels(ZENTPoint2(0, m.height - 10076 - 64)));
    EXPECT_EQ(dialog.getWindowSize(), ZENTGizmo::toPixels(ZENTSize2(m.width, 10204)));

    // A refused type must leave the dialog where it was, so the type has to be checked before
    // anything moves. Valid types are 0 to 2.
    const ZENTPoint2 before = dialog.getLocation();
    EXPECT_ZENT_THROW(dialog.setBottomViewType(3), ZENTExceptionVQControlDialogBadBottomViewType);
    EXPECT_ZENT_THROW(dialog.setBottomViewType(-1), ZENTExceptionVQControlDialogBadBottomViewType);
    EXPECT_EQ(dialog.getLocation(), before);

    struct Case {
        std::int32_t type;
        ::ZENTVQControlDialog::Placement expected;
    };
    // For a client of 60000 x 50000. Type 1 is a strip from 37689 to 39988, which overlaps the top
    // of type 0 at 39860 by 128, two borders. Type 2 is one unit short of half the width.
    const Case cases[] = {
        { 0, { ZENTPoint2(0, 50000 - 10140), ZENTSize2(60000, 10204) } },
        { 1, { ZENTPoint2(0, 50000 - 12311), ZENTSize2(60000, 2299) } },
        { 2, { ZENTPoint2(0, 50000 - 10140), ZENTSize2(29999, 10204) } },
    };
    for (const Case& c : cases) {
        const auto placed = ::ZENTVQControlDialog::getBottomPlacement(c.type, 60000, 50000, 87381);
        EXPECT_EQ(placed.location, c.expected.location) << c.type;
        EXPECT_EQ(placed.size, c.expected.size) << c.type;
    }
}

TEST_F(ZENTVQControlDialogPlacement, TheTopStripIsWorkedOutIn64Bits)
{
    setMonitors({ Monitor { 1920, 1080 } });
    Placed dialog;
    const Metrics m = metrics();
    // W x (S - 21000) does not fit 32 bits here.
    ASSERT_GT(std::uint64_t(m.width) * std::uint64_t(m.scale - 21000), std::uint64_t(0xFFFFFFFFu));
    dialog.placeAtTopRight();
    const auto right = ::ZENTVQControlDialog::getTopRightPlacement(m.width, m.scale, m.frame);
    // The left part takes 21000 of the design scale. The product is formed in 64 bits and the
    // division cuts the fraction.
    EXPECT_EQ(right.location, ZENTPoint2(std::int32_t(std::int64_t(m.width) * 21000 / m.scale), 0));
    EXPECT_EQ(right.size.getdX(), std::int32_t(std::int64_t(m.width) * (m.scale - 21000) / m.scale));
    // The strip's height plus the frame above and below; a frame of 190 gives 2551.
    EXPECT_EQ(right.size.getdY(), 2171 + 2 * m.frame);
    EXPECT_EQ(dialog.getLocation(), ZENTGizmo::toPixels(right.location));
    EXPECT_EQ(dialog.getWindowSize(), ZENTGizmo::toPixels(right.size));

    dialog.placeAtTopLeft();
    EXPECT_EQ(dialog.getLocation(), ZENTPoint2(0, 0));
    EXPECT_EQ(dialog.getWindowSize(),
        ZENTGizmo::toPixels(ZENTSize2(std::int32_t(std::int64_t(m.width) * 21000 / m.scale), 2171 + 2 * m.frame)));

    // The values themselves, for a wide client area.
    const auto wide = ::ZENTVQControlDialog::getTopRightPlacement(87107, 87381, 190);
    // 87107 * 21000 / 87381 is 20934.15, cut to 20934.
    EXPECT_EQ(wide.location, ZENTPoint2(20934, 0));
    // 87107 * 66381 is 5782249767, beyond 32 bits; divided by 87381 it is 66172.85, cut to 66172.
    EXPECT_EQ(wide.size, ZENTSize2(66172, 2551));
    const auto left = ::ZENTVQControlDialog::getTopLeftPlacement(87107, 87381, 190);
    EXPECT_EQ(left.size, ZENTSize2(20934, 2551));
}

TEST_F(ZENTVQControlDialogPlacement, OnAWideScreenTheRightDialogStartsAtTheLeftOneAndStaysInTheClientArea)
{
    setMonitors({ Monitor { 1920, 1080 } });
    Placed dialog;
    const Metrics m = metrics();
    ASSERT_GT(m.scale, 65536);
    const auto left = ::ZENTVQControlDialog::getTopLeftPlacement(m.width, m.scale, m.frame);
    const auto right = ::ZENTVQControlDialog::getTopRightPlacement(m.width, m.scale, m.frame);
    // Both sides cut the same fraction, so the dialogs meet without a gap or an overlap.
    EXPECT_EQ(right.location.getX(), left.location.getX() + left.size.getdX());
    EXPECT_LE(right.location.getX() + right.size.getdX(), m.width);
    // Short of the client width by a rounding unit at most.
    EXPECT_GE(right.location.getX() + right.size.getdX(), m.width - 1);

    // In pixels too: the placed dialog ends inside the screen.
    dialog.placeAtTopRight();
    // Location and size are turned into pixels separately, so the sum could still pass the edge
    // after rounding; 1920 is the monitor's width.
    EXPECT_LE(dialog.getLocation().getX() + dialog.getWindowSize().getdX(), 1920);
}

TEST_F(ZENTVQControlDialogPlacement, OnFourByThreeAndFiveByFourTheTopDialogsMeet)
{
    for (const Monitor monitor : { Monitor { 1024, 768 }, Monitor { 1280, 1024 } }) {
        setMonitors({ monitor });
        // Made anew for each monitor, after setMonitors(), so the metrics below belong to that
        // screen.
        Placed dialog;
        const Metrics m = metrics();
        const auto left = ::ZENTVQControlDialog::getTopLeftPlacement(m.width, m.scale, m.frame);
        const auto right = ::ZENTVQControlDialog::getTopRightPlacement(m.width, m.scale, m.frame);
        EXPECT_EQ(left.size.getdX(), right.location.getX()) << monitor.width;
        EXPECT_LE(right.location.getX() + right.size.getdX(), m.width) << monitor.width;
    }
}

TEST_F(ZENTVQControlDialogPlacement, FourByThreeAndFiveByFourPlacementsAreThoseOfAFixedUnitScale)
{
    // On these screens the design scale is the unit scale, and both top
    // dialogs are fractions of the client width over 65536.
    for (const Monitor monitor : { Monitor { 1024, 768 }, Monitor { 1280, 1024 } }) {
        setMonitors({ monitor });
        Placed dialog; // the design scale of the monitor
        const Metrics m = metrics();
        ASSERT_EQ(m.scale, 65536) << monitor.width;
        // 64 bits wide, so that the products with 21000 and 44536 below cannot overflow.
        const std::int64_t w = m.width;
        const auto left = ::ZENTVQControlDialog::getTopLeftPlacement(m.width, m.scale, m.frame);
        const auto right = ::ZENTVQControlDialog::getTopRightPlacement(m.width, m.scale, m.frame);
        EXPECT_EQ(left.location, ZENTPoint2(0, 0)) << monitor.width;
        EXPECT_EQ(left.size, ZENTSize2(std::int32_t(w * 21000 / 65536), 2171 + 2 * m.frame)) << monitor.width;
        EXPECT_EQ(right.location, ZENTPoint2(std::int32_t(w * 21000 / 65536), 0)) << monitor.width;
        // 44536 is 65536 - 21000, the share left over by the left dialog.
        EXPECT_EQ(right.size, ZENTSize2(std::int32_t(w * 44536 / 65536), 2171 + 2 * m.frame)) << monitor.width;
    }
    // And for fixed client widths, the values themselves.
    struct Fixed {
        std::int32_t width;
        std::int32_t leftWidth;
        std::int32_t rightX;
        std::int32_t rightWidth;
    };
    // A width of 65536 gives the shares unchanged. For 60000 they are 19226.07 and 40773.93, both
    // cut, so the sum is 59999. For 100000 the right product is 4453600000, which needs more than
    // 32 bits.
    const Fixed fixed[] = {
        { 65536, 21000, 21000, 44536 },
        { 60000, 19226, 19226, 40773 },
        { 100000, 32043, 32043, 67956 },
    };
    for (const Fixed& f : fixed) {
        const auto left = ::ZENTVQControlDialog::getTopLeftPlacement(f.width, 65536, 190);
        const auto right = ::ZENTVQControlDialog::getTopRightPlacement(f.width, 65536, 190);
        EXPECT_EQ(left.size, ZENTSize2(f.leftWidth, 2551)) << f.width;
        EXPECT_EQ(right.location, ZENTPoint2(f.rightX, 0)) << f.width;
        EXPECT_EQ(right.size, ZENTSize2(f.rightWidth, 2551)) << f.width;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
