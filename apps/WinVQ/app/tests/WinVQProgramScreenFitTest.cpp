// The whole program on each screen size it meets, from the smallest it
// takes (768 lines) to a wide 2560 x 1440: the application started
// in-process as main() starts it, on a headless display of that size
// (as WINVQ_DISPLAY=headless:WxHx32 sets it up), logged on automatically,
// one run per size. A new C-scan in each of its layouts with every page of
// every sphere's dialog, a loaded C-scan file with its evaluation pages and
// a new T-scan: in each, no view window stands over the tab strip, a dialog
// or another view, the screen shows every tab of the strip whole, every
// control of the dialogs lies on the screen and inside its dialog, clear
// of the others, and no box tells of an error.
#include "CScanSetFileSupport.h"
#include "ScreenLayoutSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTVQAppSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSphere.h"

#include "OutsidePath.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using namespace ScreenLayoutTest;
using Instance = ZENTVQInstanceSphere;
namespace headless = outside::win::headless;

constexpr std::int32_t unitPlain = 1;

struct ScreenSize {
    std::int32_t width;
    std::int32_t height;
};

std::ostream& operator<<(std::ostream& out, const ScreenSize& size)
{
    return out << size.width << "x" << size.height;
}

class ScreenFit : public SimulatedBoardProgramFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void TearDown() override
    {
        closeInstance();
        SimulatedBoardProgramFixture::TearDown();
    }

    // The instance that New or Load opened, or null.
    Instance* takeInstance()
    {
        ZENTVQAppSphere& app = *m_application->getAppSphere();
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        m_instance = app.getInstance(0);
        m_instance->suppressDefaultSettingsSave();
        pumpFor(std::chrono::milliseconds(300));
        return m_instance;
    }
    void closeInstance()
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
            m_instance = nullptr;
            pumpFor(std::chrono::milliseconds(200));
        }
    }
    void sendToInstance(std::int32_t index, std::uint32_t value, std::int32_t unit = unitPlain)
    {
        send(ZENTVQSetting(m_instance->getInstanceSphereIndex(), index, unit, value));
    }

    // The screen as the user sees it now: the views clear of each other, the
    // tab strip and the dialogs; every tab whole (once it is drawn); every
    // dialog control on the screen; no box (an error) on the way there.
    void checkScreen(const std::string& what)
    {
        SCOPED_TRACE(what);
        ZENTGizmo* main = m_application->getMainWindow();
        const ZENTSize2 screen(GetParam().width, GetParam().height);
        EXPECT_TRUE(viewsStandClear(main, screen));
        EXPECT_TRUE(controlsOnScreen(main, screen));
        EXPECT_TRUE(controlsApart(main));
        std::string why;
        EXPECT_TRUE(pumpUntil([&] { return !wholeTabs(main, why).empty(); }, std::chrono::seconds(10))) << why;
        for (const auto& box : headless::takeMessageBoxRecords()) {
            ADD_FAILURE() << box.text;
        }
    }

    // Every page of the dialog of each sphere the strip offers, chosen as
    // the user chooses them (the sphere's tab, then each side tab).
    void checkEveryDialogPage(const std::string& what)
    {
        for (std::uint32_t kind : Instance::tabOrder) {
            ZENTVQSphere* sphere = m_instance->getSphere(kind, 0);
            if (sphere == nullptr || m_instance->findSphereTab(kind) == nullptr) {
                continue;
            }
            send(ZENTVQSetting(
                m_instance->getInstanceSphereIndex(), Instance::sphereKinds[kind].selectSetting, messageUnit, true));
            ZENTVQControlDialog* dialog = sphere->getControlDialog();
            if (dialog == nullptr) {
                continue;
            }
            const std::string sphereName = what + ", the " + Instance::sphereKinds[kind].tabEntry + " tab";
            if (dialog->getMenuSettingIndex() < 0 || dialog->getAccessibleMenuCount() < 2) {
                checkScreen(sphereName);
                continue;
            }
            for (std::uint32_t page = 0; page < dialog->getAccessibleMenuCount(); ++page) {
                sendToInstance(dialog->getMenuSettingIndex(), page);
                checkScreen(sphereName + ", page " + std::to_string(page));
            }
        }
    }

    Instance* m_instance = nullptr;
};

TEST_P(ScreenFit, ViewsClearTheTabsAndEachOtherAndTheDialogsFitTheScreen)
{
    setMonitors({ { GetParam().width, GetParam().height } });

    // A new C-scan in each layout its view buttons offer, then each page.
    m_instance = openNewCScan();
    ASSERT_NE(nullptr, m_instance);
    const std::uint32_t layouts = ZENTVQSphere::getNumberOfConfigurableLayouts();
    EXPECT_GE(layouts, 6u);
    checkScreen("the new C-scan");
    for (std::uint32_t layout = 0; layout < layouts; ++layout) {
        sendToInstance(Instance::indexViewBtn, layout);
        EXPECT_EQ(std::int32_t(layout), m_instance->getCurrentView());
        checkScreen("the new C-scan in layout " + std::to_string(layout));
    }
    sendToInstance(Instance::indexViewBtn, 3);
    checkEveryDialogPage("the new C-scan");
    closeInstance();

    // A C-scan file loaded, with its pages.
    const std::string drive = outside::path::toDriveForm(m_root);
    CScanSetFile::write(ZENTString(drive + "\\loaded.cscan.tif"), 60, 40, 1.0, 1);
    headless::scriptFileDialogAnswer(
        outside::win::FileDialogAnswer { outside::win::idOk, drive, { "loaded.cscan.tif" }, 0 });
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, messageUnit, true));
    ASSERT_NE(nullptr, takeInstance());
    headless::takeMessageBoxRecords();
    checkScreen("the loaded C-scan");
    checkEveryDialogPage("the loaded C-scan");
    closeInstance();

    // A new T-scan, with its pages.
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewTScan, messageUnit, true));
    ASSERT_NE(nullptr, takeInstance());
    checkScreen("the new T-scan");
    checkEveryDialogPage("the new T-scan");
}

// The smallest screen the program takes, the common laptop and desktop
// ones, a 5:4 one, and a wide one.
INSTANTIATE_TEST_SUITE_P(WinVQProgramScreenFit, ScreenFit,
    ::testing::Values(ScreenSize { 1024, 768 }, ScreenSize { 1280, 800 }, ScreenSize { 1366, 768 },
        ScreenSize { 1280, 1024 }, ScreenSize { 1600, 900 }, ScreenSize { 1920, 1080 }, ScreenSize { 2560, 1440 }),
    [](const ::testing::TestParamInfo<ScreenSize>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace

} // namespace WINVQ_TEST_FILE
