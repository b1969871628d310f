// The instance tab dialog over a real instance state and negotiator, its
// tabs added as the instance sphere's builders add them: the empty strip
// above the bottom dialogs with its skin and layout height, the left spacer
// by the screen's shape, the tabs of a C-scan and a T-scan instance one
// column each after the spacer, tabs left out or locked by the user's
// rights, and clicks on tabs that are up and down.
#include "InstanceDialogTestSupport.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQInstanceTabDialog.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceDialogTest;
using Dialog = ::ZENTVQInstanceTabDialog;

class TabDialogFixture : public InstanceDialogFixture<Dialog> {
protected:
    // The tabs as the builders add them, in order, each handed to the
    // negotiator; null for a tab left out.
    std::vector<ZENTVQButtonSuggester*> addTabs(std::span<const Tab> tabs)
    {
        ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
            createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
        entries->setDialogName(ZENTString("InstanceDialog"), true);
        entries->loadAccess();
        // As the instance sphere builds its spheres: the strip hidden while
        // they are added, shown afterwards.
        m_dialog->setIsVisible(false);
        std::vector<ZENTVQButtonSuggester*> made;
        for (const Tab& tab : tabs) {
            ZENTVQButtonSuggester* button = nullptr;
            m_dialog->createButton(tab.selectSetting, ZENTSize2(6000, 2048), entries->getEntry(ZENTString(tab.key)),
                true, false, true, 0, 0, &button, false);
            if (button != nullptr) {
                m_negotiator->addSuggester(static_cast<ZENTVQStateGUISuggester*>(button));
            }
            made.push_back(button);
        }
        m_dialog->setIsVisible(true);
        pumpUntilIdle();
        m_commits.m_commits.clear();
        return made;
    }
    // The select settings of the dialog's tabs, in child order.
    std::vector<std::int32_t> tabSettings() const
    {
        std::vector<std::int32_t> settings;
        for (std::uint32_t i = 0; i < m_dialog->getNumberOfChildren(); ++i) {
            settings.push_back(m_dialog->getSuggester(i)->getSettingIndex());
        }
        return settings;
    }
    static std::vector<std::int32_t> settingsOf(std::span<const Tab> tabs)
    {
        std::vector<std::int32_t> settings;
        for (const Tab& tab : tabs) {
            settings.push_back(tab.selectSetting);
        }
        return settings;
    }
};

using ZENTVQInstanceTabDialog = TabDialogFixture;

TEST_F(ZENTVQInstanceTabDialog, IsAnEmptyStripJustAboveTheBottomDialogs)
{
    Dialog& dialog = open();
    EXPECT_EQ(dialog.getNumberOfChildren(), 0u);
    EXPECT_EQ(utf8(dialog.getBackgroundSkin()), "skins\\tab_button_bg.bmp");
    EXPECT_EQ(dialog.getLayoutHeight(), 2171);
    EXPECT_EQ(dialog.getSideTabs(), nullptr);
    EXPECT_TRUE(dialog.getDialogName().getLength() == 0) << "no access rules of its own";
    EXPECT_EQ(dialog.getCurrentMenu(), 0);

    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const auto strip = ::ZENTVQControlDialog::getBottomPlacement(1, info->getScreenWidthInDesignUnits(),
        ::ZENTVQControlDialog::getClientHeightInDesignUnits(), ZENTGizmo::getDesignScale().getdX());
    const auto bottom = ::ZENTVQControlDialog::getBottomPlacement(0, info->getScreenWidthInDesignUnits(),
        ::ZENTVQControlDialog::getClientHeightInDesignUnits(), ZENTGizmo::getDesignScale().getdX());
    EXPECT_EQ(dialog.getPosition(), ZENTGizmo::toPixels(strip.location));
    EXPECT_EQ(dialog.getWindowSize(), ZENTGizmo::toPixels(strip.size));
    // It ends where the sphere dialogs begin.
    EXPECT_EQ(strip.location.getY() + 2171, bottom.location.getY());
}

TEST_F(ZENTVQInstanceTabDialog, LinesTheTabsUpOneColumnEachAfterTheSpacerInTheOrderTheyAreAdded)
{
    struct Case {
        const char* instance;
        std::span<const Tab> tabs;
    };
    const Case cases[] = { { "C-scan", cScanTabs }, { "T-scan", tScanTabs } };
    for (const Case& c : cases) {
        close();
        Dialog& dialog = open();
        const std::vector<ZENTVQButtonSuggester*> made = addTabs(c.tabs);
        ASSERT_EQ(tabSettings(), settingsOf(c.tabs)) << c.instance;
        for (std::size_t i = 0; i < made.size(); ++i) {
            ASSERT_NE(made[i], nullptr) << c.instance << " " << c.tabs[i].key;
            EXPECT_EQ(made[i], dialog.getSuggester(std::uint32_t(i)));
            EXPECT_EQ(at(made[i]), roundTrip(ZENTPoint2(2500 + 6000 * std::int32_t(i), 0)))
                << c.instance << " " << c.tabs[i].key;
            EXPECT_EQ(utf8(made[i]->getTitle()), c.tabs[i].key);
            EXPECT_TRUE(made[i]->getIsLatching());
            EXPECT_EQ(made[i]->getUnit(), 28);
            EXPECT_TRUE(made[i]->getIsVisible()) << c.instance << " " << c.tabs[i].key;
        }
    }
    EXPECT_EQ(std::size(cScanTabs), 8u);
    EXPECT_EQ(std::size(tScanTabs), 4u);
}

TEST_F(ZENTVQInstanceTabDialog, TheLeftSpacerIsWiderOnScreensWiderThanFourThirdsOfTheirHeight)
{
    struct Case {
        std::int32_t width;
        std::int32_t height;
        std::int32_t spacer;
    };
    const Case cases[] = {
        { 1024, 768, 2500 }, // exactly four thirds
        { 1280, 1024, 2500 },
        { 1920, 1080, 3524 },
        { 1280, 960, 2500 },
        { 1281, 960, 3524 },
    };
    for (const Case& c : cases) {
        close();
        useScreen(c.width, c.height);
        open();
        ASSERT_EQ(ZENTGizmo::getScreenSize(), ZENTSize2(c.width, c.height));
        EXPECT_EQ(Dialog::getLeftSpacerWidthFor(ZENTGizmo::getScreenSize()), c.spacer) << c.width << "x" << c.height;
        const std::vector<ZENTVQButtonSuggester*> made = addTabs(std::span<const Tab>(cScanTabs).first(2));
        ASSERT_NE(made[0], nullptr);
        ASSERT_NE(made[1], nullptr);
        EXPECT_EQ(at(made[0]), roundTrip(ZENTPoint2(c.spacer, 0))) << c.width << "x" << c.height;
        EXPECT_EQ(at(made[1]), roundTrip(ZENTPoint2(c.spacer + 6000, 0))) << c.width << "x" << c.height;
    }
}

TEST_F(ZENTVQInstanceTabDialog, ATabLeftOutMovesTheNextTabsLeftAndALockedTabCannotBeClicked)
{
    // The user's groups are Operators and Trainees.
    setDeny("InstanceDialog", "TCG", "Operators-invisible Trainees-invisible");
    setDeny("InstanceDialog", "Gates", "Operators Trainees");
    // A key without a text is left out too.
    useTextsWithout("ColMap");
    open();
    const std::vector<ZENTVQButtonSuggester*> made = addTabs(cScanTabs);
    EXPECT_EQ(made[2], nullptr) << "TCG";
    EXPECT_EQ(made[7], nullptr) << "ColMap";
    EXPECT_EQ(tabSettings(), (std::vector<std::int32_t> { 69960, 69955, 69958, 69956, 69965, 69957 }));
    ZENTVQButtonSuggester* gates = made[3];
    ASSERT_NE(gates, nullptr);
    EXPECT_EQ(at(gates), roundTrip(ZENTPoint2(2500 + 2 * 6000, 0)));
    EXPECT_EQ(at(made[4]), roundTrip(ZENTPoint2(2500 + 3 * 6000, 0))) << "BScan";
    EXPECT_TRUE(gates->getIsDisabled());
    EXPECT_FALSE(made[1]->getIsDisabled());

    click(*gates);
    EXPECT_EQ(m_commits.count(69958), 0u);
    EXPECT_FALSE(gates->getIsDown());
    EXPECT_FALSE(stored(69958).getBool());
}

TEST_F(ZENTVQInstanceTabDialog, AClickOnATabThatIsUpSelectsItsSphereAndOnTheTabThatIsDownNothing)
{
    open();
    const std::vector<ZENTVQButtonSuggester*> made = addTabs(cScanTabs);
    ZENTVQButtonSuggester* settings = made[0];
    ZENTVQButtonSuggester* aScan = made[1];
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(aScan, nullptr);
    ASSERT_FALSE(aScan->getIsDown());

    click(*aScan);
    EXPECT_EQ(m_commits.count(69955), 1u);
    EXPECT_TRUE(stored(69955).getBool());
    EXPECT_TRUE(aScan->getIsDown());

    click(*aScan);
    EXPECT_EQ(m_commits.count(69955), 1u) << "a second click suggests nothing";
    EXPECT_TRUE(aScan->getIsDown());
    EXPECT_TRUE(stored(69955).getBool());

    // As the instance sphere answers a selection: the other sphere's tab
    // goes down, this one up.
    ASSERT_TRUE(commit(ZENTVQSetting(instance, 69960, 28, true)));
    ASSERT_TRUE(commit(ZENTVQSetting(instance, 69955, 28, false)));
    pumpUntilIdle();
    EXPECT_TRUE(settings->getIsDown());
    EXPECT_FALSE(aScan->getIsDown());
}

} // namespace

} // namespace WINVQ_TEST_FILE
