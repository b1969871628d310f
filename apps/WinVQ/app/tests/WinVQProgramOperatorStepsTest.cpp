// Single operator steps, each one step away from the paths the other
// tests take, in the whole program in-process on the headless display and
// one simulated board: clicks and keys as the operator gives them.
#include "ScreenLayoutSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTControl.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQInstanceSphere.h"

#include "PointerInput.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace display = outside::display;

constexpr std::int32_t f12 = 0x7B;

class WinVQProgramOperatorSteps : public SimulatedBoardProgramFixture {
protected:
    void TearDown() override
    {
        if (m_application && m_application->getAppSphere() != nullptr) {
            ZENTVQAppSphere* app = m_application->getAppSphere();
            while (app->getNumberOfInstances() > 0) {
                ZENTVQInstanceSphere* open = app->getInstance(0);
                open->suppressDefaultSettingsSave();
                app->removeInstanceSphere(open->getInstanceSphereIndex());
            }
        }
        SimulatedBoardProgramFixture::TearDown();
    }

    // The shown control titled so under the root; null when there is none.
    static ZENTGizmo* titled(ZENTGizmo* root, const std::string& title)
    {
        if (root == nullptr || !root->getIsVisible()) {
            return nullptr;
        }
        if (ScreenLayoutTest::text(root->getTitle()) == title && dynamic_cast<ZENTControl*>(root) != nullptr) {
            return root;
        }
        for (std::uint32_t i = 0; i < root->getNumberOfChildren(); ++i) {
            if (ZENTGizmo* found = titled(root->getChild(i), title)) {
                return found;
            }
        }
        return nullptr;
    }
    ZENTControl* appBarButton(const std::string& title) const
    {
        return dynamic_cast<ZENTControl*>(titled(m_application->getAppSphere()->getAppDialog(), title));
    }
    ZENTVQCScanSphere* cScan(ZENTVQInstanceSphere* instance) const
    {
        return dynamic_cast<ZENTVQCScanSphere*>(instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
    }
};

// A layout chosen while a scan runs leaves Close greyed, as the scan's
// start made it: Close would drop the scan being taken without a question.
TEST_F(WinVQProgramOperatorSteps, ALayoutChosenWhileAScanRunsLeavesCloseGreyed)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(instance, nullptr);
    ZENTVQCScanSphere* sphere = cScan(instance);
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(appBarButton("Close"), nullptr);
    EXPECT_FALSE(appBarButton("Close")->getIsDisabled());

    display::headless::injectKey(f12);
    ASSERT_TRUE(pumpUntil(
        [&] { return sphere->getScanState() == ZENTVQCScanSphere::stateScanning; }, std::chrono::seconds(30)));
    EXPECT_TRUE(appBarButton("Close")->getIsDisabled());

    for (const char* layout : { "Layout 1", "ABC-Scan", "Layout 0" }) {
        ZENTGizmo* button = titled(m_application->getMainWindow(), layout);
        ASSERT_NE(button, nullptr) << layout;
        clickOn(button);
        pumpFor(std::chrono::milliseconds(300));
        EXPECT_TRUE(appBarButton("Close")->getIsDisabled()) << "after " << layout;
    }
    EXPECT_EQ(m_application->getAppSphere()->getNumberOfInstances(), 1u);

    // Stopped, the finished scan can be closed again, also after a layout.
    display::headless::injectKey(f12);
    ASSERT_TRUE(
        pumpUntil([&] { return sphere->getScanState() == ZENTVQCScanSphere::stateIdle; }, std::chrono::seconds(30)));
    EXPECT_FALSE(appBarButton("Close")->getIsDisabled());
    clickOn(titled(m_application->getMainWindow(), "Layout 1"));
    pumpFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(appBarButton("Close")->getIsDisabled());
}

} // namespace

} // namespace WINVQ_TEST_FILE
