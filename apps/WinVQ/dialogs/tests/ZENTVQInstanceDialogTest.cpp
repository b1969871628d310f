// The instance dialog over a real instance state and negotiator: the view
// buttons and the online button of each instance mode, the dialog's width
// and place at the top right, the modes refused, the online button's
// rights and text while the view buttons follow none, the background by
// the screen's width, more layouts than the caption list holds, a missing
// first caption, and the top strip shared with the application bar on the
// common screens.
#include "InstanceDialogTestSupport.h"

#include "ZENTClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfo.h"
#include "ZENTTestThrow.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQInstanceDialog.h"
#include "ZENTVQRadioButtonsSuggester.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceDialogTest;
using Dialog = ::ZENTVQInstanceDialog;

constexpr std::int32_t viewButton = 69940;
constexpr std::int32_t onlineButton = 69942;

struct LogFile : ZENTSysLogTest {
    using ZENTSysLogTest::readLog;
};

class InstanceFixture : public InstanceDialogFixture<Dialog> {
protected:
    Dialog& openIn(std::uint32_t mode)
    {
        return openWith({}, [mode](Dialog& dialog) { dialog.setMode(mode); });
    }
    ::ZENTVQRadioButtonsSuggester* views() const
    {
        return dynamic_cast<::ZENTVQRadioButtonsSuggester*>(suggester(viewButton));
    }
    std::vector<std::string> viewCaptions() const
    {
        std::vector<std::string> captions;
        if (::ZENTVQRadioButtonsSuggester* found = views()) {
            for (std::uint32_t i = 0; i < found->getNumberOfOptions(); ++i) {
                captions.push_back(utf8(found->getOption(i)->getTitle()));
            }
        }
        return captions;
    }
    // A button's width in pixels on this screen.
    static std::int32_t buttonPixels() { return std::int32_t(ZENTGizmo::toPixelsX(4840)); }
    // The client area's width, pixels.
    static std::int32_t clientPixels()
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        return std::int32_t(ZENTGizmo::toPixelsX(std::uint32_t(info->getScreenWidthInDesignUnits())));
    }
    // The dialog made and created as the instance sphere makes it, its
    // failure expected; then handed to the frame.
    template <typename Exception> Dialog* createFailing(std::int32_t mode)
    {
        std::unique_ptr<Dialog> made(createFromClassFactory<Dialog>(globalClassFactory));
        made->setParent(m_frame.get());
        made->setState(m_state.get());
        if (mode >= 0) {
            try {
                made->setMode(std::uint32_t(mode));
            } catch (ZENTException* e) {
                delete e; // a refused mode stays stored
            }
        }
        EXPECT_ZENT_THROW(made->create(), Exception);
        Dialog* dialog = made.release();
        m_frame->addChild(dialog);
        return dialog;
    }
};

using ZENTVQInstanceDialog = InstanceFixture;

TEST_F(ZENTVQInstanceDialog, ALiveSetUpHasAViewButtonPerLayoutAndTheOnlineButtonToTheirRightAtTheTopRight)
{
    Dialog& dialog = openIn(1);
    EXPECT_EQ(dialog.getMode(), 1u);
    EXPECT_EQ(utf8(dialog.getDialogName()), "InstanceDialog");
    EXPECT_EQ(dialog.getSideTabs(), nullptr);
    ASSERT_EQ(dialog.getNumberOfChildren(), 2u);
    ASSERT_NE(views(), nullptr);
    EXPECT_EQ(viewCaptions(), (std::vector<std::string> { "Single", "Double", "Quad" }));
    ::ZENTVQButtonSuggester* online = button(onlineButton);
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(utf8(online->getTitle()), "Go Offline");
    EXPECT_FALSE(online->getIsLatching());
    EXPECT_EQ(online->getUnit(), 28);

    // One row at the top: the online button right of the view buttons.
    auto* viewGizmo = dynamic_cast<ZENTGizmo*>(views());
    EXPECT_EQ(viewGizmo->getLocation(), ZENTPoint2(0, 0));
    EXPECT_EQ(online->getLocation().getY(), 0);
    EXPECT_GE(online->getLocation().getX(), 3 * buttonPixels());
    EXPECT_LE(online->getLocation().getX(), viewGizmo->getWindowSize().getdX());
    EXPECT_LE(online->getLocation().getX() + online->getWindowSize().getdX(), dialog.getWindowSize().getdX());

    // Four buttons, the online button's 6 pixels and the 6-pixel margin
    // wide (truncations cost a pixel at most), 5 pixels left of the client
    // area's right end, at the top.
    EXPECT_NEAR(dialog.getWindowSize().getdX(), 4 * buttonPixels() + 6 + 6, 1);
    EXPECT_NEAR(dialog.getPosition().getX() + 4 * buttonPixels() + 6, clientPixels() - 5, 1);
    EXPECT_EQ(dialog.getPosition().getY(), 0);
    EXPECT_EQ(utf8(dialog.getBackgroundSkin()), "skins\\top_button_bg_1024.bmp");

    // A press on the second view button suggests its position; the online
    // button suggests true and comes up again.
    m_commits.m_commits.clear();
    click(*viewGizmo, buttonPixels() + 10, 10);
    EXPECT_EQ(stored(viewButton).getUnsignedLong(), 1u);
    EXPECT_EQ(m_commits.count(viewButton), 1u);
    click(*online);
    EXPECT_EQ(m_commits.count(onlineButton), 1u);
    EXPECT_FALSE(online->getIsDown());
    // A committed view is shown on the view buttons.
    ASSERT_TRUE(commitPlain(viewButton, 2));
    EXPECT_EQ(views()->getSelectedIndex(), 2);
}

TEST_F(ZENTVQInstanceDialog, ALoadedScanHasTheSameViewButtonsWithoutTheOnlineButton)
{
    const std::int32_t liveWidth = openIn(1).getWindowSize().getdX();
    close();
    Dialog& dialog = openIn(2);
    EXPECT_EQ(viewCaptions(), (std::vector<std::string> { "Single", "Double", "Quad" }));
    EXPECT_EQ(button(onlineButton), nullptr);
    EXPECT_EQ(dialog.getNumberOfChildren(), 1u);
    EXPECT_NEAR(dialog.getWindowSize().getdX(), liveWidth - (buttonPixels() + 6), 1);
    EXPECT_NEAR(dialog.getPosition().getX() + 3 * buttonPixels(), clientPixels() - 5, 1);
}

TEST_F(ZENTVQInstanceDialog, TScanInstancesHaveTheTwoTScanViewButtonsWhateverLayoutsExist)
{
    for (std::uint32_t mode : { 3u, 4u }) {
        close();
        Dialog& dialog = openIn(mode);
        EXPECT_EQ(viewCaptions(), (std::vector<std::string> { "Tomography", "Side by side" })) << mode;
        EXPECT_EQ(button(onlineButton), nullptr) << mode;
        EXPECT_EQ(dialog.getNumberOfChildren(), 1u) << mode;
        EXPECT_NEAR(dialog.getWindowSize().getdX(), 2 * buttonPixels() + 6, 1) << mode;
    }
}

TEST_F(ZENTVQInstanceDialog, RefusesAModeOutsideOneToFour)
{
    Dialog& dialog = openIn(4);
    const ZENTPoint2 placed = dialog.getPosition();
    for (std::uint32_t mode : { 0u, 5u }) {
        EXPECT_ZENT_THROW(dialog.setMode(mode), ZENTExceptionVQInstanceDialogBadMode);
        EXPECT_EQ(dialog.getMode(), mode) << "the mode stays stored";
        EXPECT_EQ(dialog.getPosition(), placed);
    }
    close();
    // Created without a mode, or with a refused one: no controls.
    for (std::int32_t mode : { -1, 7 }) {
        Dialog* failed = createFailing<ZENTExceptionVQInstanceDialogBadMode>(mode);
        EXPECT_EQ(failed->getNumberOfChildren(), 0u) << mode;
    }
}

TEST_F(ZENTVQInstanceDialog, TheOnlineButtonFollowsItsEntryAndTheViewButtonsFollowNoRights)
{
    // The user's groups are Operators and Trainees.
    setDeny("VQ2InstanceViewDialog", "Layout0", "Operators-invisible Trainees-invisible");
    setDeny("VQ2InstanceViewDialog", "Layout1", "Operators Trainees");
    struct Case {
        const char* what;
        const char* deny; // of GoOffline; null: none
        bool withoutText;
        bool present;
        bool locked;
    };
    const Case cases[] = {
        { "usable", nullptr, false, true, false },
        { "locked", "Operators Trainees", false, true, true },
        { "left out", "Trainees-invisible Operators-invisible", false, false, false },
        { "without a text", nullptr, true, false, false },
    };
    for (const Case& c : cases) {
        close();
        setDeny("InstanceDialog", "GoOffline", c.deny != nullptr ? c.deny : "");
        if (c.withoutText) {
            useTextsWithout("GoOffline");
        }
        openIn(1);
        ::ZENTVQButtonSuggester* online = button(onlineButton);
        EXPECT_EQ(online != nullptr, c.present) << c.what;
        if (online != nullptr) {
            EXPECT_EQ(online->getIsDisabled(), c.locked) << c.what;
        }
        ASSERT_NE(views(), nullptr) << c.what;
        ASSERT_EQ(views()->getNumberOfOptions(), 3u) << c.what;
        for (std::uint32_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(views()->getOption(i)->getIsDisabled()) << c.what << " view " << i;
        }
    }
}

TEST_F(ZENTVQInstanceDialog, TheBackgroundFollowsTheScreenWidth)
{
    struct Case {
        std::int32_t width;
        std::int32_t height;
        const char* skin;
    };
    const Case cases[] = {
        { 1024, 768, "skins\\top_button_bg_1024.bmp" },
        { 1025, 768, "skins\\top_button_bg_1280.bmp" },
        { 1280, 1024, "skins\\top_button_bg_1280.bmp" },
    };
    for (const Case& c : cases) {
        close();
        useScreen(c.width, c.height);
        Dialog& dialog = openIn(2);
        EXPECT_EQ(utf8(dialog.getBackgroundSkin()), c.skin) << c.width;
    }
}

TEST_F(ZENTVQInstanceDialog, LayoutsBeyondNineteenAreLeftOutAndNamedInTheLog)
{
    // Wide enough for the widest dialog.
    close();
    useScreen(2560, 1024);
    struct Case {
        std::uint32_t keys;
        std::uint32_t buttons;
        bool logged;
    };
    const Case cases[] = { { 19, 19, false }, { 20, 19, true }, { 22, 19, true } };
    for (const Case& c : cases) {
        close();
        std::vector<std::string> captions;
        for (std::uint32_t i = 0; i < c.keys; ++i) {
            captions.push_back("L" + std::to_string(i));
        }
        setViewTexts(captions);
        const std::size_t logStart = LogFile::readLog().size();
        Dialog& dialog = openIn(1);
        const std::string log = LogFile::readLog().substr(logStart);
        ASSERT_NE(views(), nullptr) << c.keys;
        EXPECT_EQ(views()->getNumberOfOptions(), c.buttons) << c.keys;
        EXPECT_EQ(utf8(views()->getOption(18)->getTitle()), "L18") << c.keys;
        EXPECT_NE(button(onlineButton), nullptr) << c.keys;
        EXPECT_NEAR(dialog.getWindowSize().getdX(), 20 * buttonPixels() + 12, 1) << c.keys;
        EXPECT_EQ(log.find("Layout19") != std::string::npos, c.logged) << c.keys << ": " << log;
        if (c.keys == 22) {
            EXPECT_NE(log.find("Layout21"), std::string::npos) << log;
        }
    }
}

TEST_F(ZENTVQInstanceDialog, AMissingFirstLayoutCaptionFailsTheCreation)
{
    useTextsWithout("Layout0");
    Dialog* failed = createFailing<ZENTExceptionINIFileMissingKey>(1);
    EXPECT_EQ(failed->getNumberOfChildren(), 0u);
}

TEST_F(ZENTVQInstanceDialog, SharesTheTopStripWithTheApplicationBarWithoutCoveringAButton)
{
    struct Screen {
        std::int32_t width;
        std::int32_t height;
    };
    for (const Screen s : { Screen { 1024, 768 }, Screen { 1280, 1024 }, Screen { 1920, 1080 } }) {
        close();
        useScreen(s.width, s.height);
        Dialog& dialog = openIn(1);
        ::ZENTVQAppDialog bar;
        const std::int32_t barEnd = bar.getPosition().getX() + bar.getWindowSize().getdX();
        EXPECT_EQ(bar.getPosition(), ZENTPoint2(0, 0)) << s.width;
        // The bar holds its five buttons.
        EXPECT_GE(barEnd, std::int32_t(ZENTGizmo::toPixelsX(5 * ::ZENTVQAppDialog::buttonWidth))) << s.width;
        // The instance dialog starts right of the bar and ends on the screen,
        // its buttons inside it.
        EXPECT_GE(dialog.getPosition().getX(), barEnd) << s.width;
        EXPECT_LE(dialog.getPosition().getX() + dialog.getWindowSize().getdX(), s.width) << s.width;
        for (std::uint32_t i = 0; i < dialog.getNumberOfChildren(); ++i) {
            ZENTGizmo* control = dialog.getChild(i);
            EXPECT_LE(control->getLocation().getX() + control->getWindowSize().getdX(), dialog.getWindowSize().getdX())
                << s.width << " control " << i;
            EXPECT_LE(control->getLocation().getY() + control->getWindowSize().getdY(),
                dialog.getWindowSize().getdY())
                << s.width << " control " << i;
        }
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
