// Stop on a paused live C-scan with the operator's next key given while the
// scan stops, in the whole program in-process on the headless display and
// one simulated board: whatever the key, the scan reaches its end and keeps
// its data.
#include "ScreenLayoutSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTControl.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateRecipient.h"

#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace display = outside::display;

constexpr std::int32_t keyControl = 0x11;
constexpr std::int32_t keyF3 = 0x72; // the layout of one C-scan view
constexpr std::int32_t keyF5 = 0x74; // the layout of four C-scan views
constexpr std::int32_t keyF12 = 0x7B; // Go, Stop

class WinVQProgramStopWhilePaused : public SimulatedBoardProgramFixture {
protected:
    void TearDown() override
    {
        outside::win::setFileDialogHandler(nullptr);
        removeOpenInstances();
        SimulatedBoardProgramFixture::TearDown();
    }

    static ZENTGizmo* titled(ZENTGizmo* root, const std::string& title)
    {
        return ScreenLayoutTest::shownControlTitled(root, title);
    }
    static ZENTVQCScanControl* shownCScanView(ZENTGizmo* root)
    {
        if (root == nullptr || !root->getIsVisible() || !root->getIsShown()) {
            return nullptr;
        }
        if (auto* view = dynamic_cast<ZENTVQCScanControl*>(root)) {
            return view;
        }
        for (std::uint32_t i = 0; i < root->getNumberOfChildren(); ++i) {
            if (ZENTVQCScanControl* found = shownCScanView(root->getChild(i))) {
                return found;
            }
        }
        return nullptr;
    }
    static ZENTVQCScanSphere* cScan(ZENTVQInstanceSphere* instance)
    {
        return dynamic_cast<ZENTVQCScanSphere*>(instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
    }
};

// Holds the render thread from the moment a view has found the stop
// request (its answer, the request cleared, comes just before the stopping
// state) until let go: the views report the stop only after what the
// operator does next has been handled, as on a starved render thread.
class StopHold : public ZENTVQStateRecipient {
public:
    explicit StopHold(ZENTVQCScanSphere& sphere)
        : m_sphere(sphere)
    {
        m_sphere.getNegotiator()->addRecipient(this);
    }
    ~StopHold() override { m_sphere.getNegotiator()->removeRecipient(this); }
    StopHold(const StopHold&) = delete;
    StopHold& operator=(const StopHold&) = delete;

    void accept(const ZENTVQSetting& setting) override
    {
        if (m_armed && setting.getSettingIndex() == ZENTVQCScanSphere::indexButtonRequestsAbort && !setting.getBool()) {
            m_armed = false;
            m_lock = std::make_unique<ZENTVQControlRR::Lock>();
        }
    }
    void arm() { m_armed = true; }
    bool getIsHolding() const { return m_lock != nullptr; }
    void letGo() { m_lock.reset(); }

private:
    ZENTVQCScanSphere& m_sphere;
    bool m_armed = false;
    std::unique_ptr<ZENTVQControlRR::Lock> m_lock;
};

// What the operator does next, while the scan stops.
enum class Next { exportPicture, fourViews, oneViewAfterTheFirstReport };

struct Case {
    const char* name;
    Next next;
};

class StopWhilePausedThenAKey : public WinVQProgramStopWhilePaused, public ::testing::WithParamInterface<Case> { };

// New C-scan, Go, Pause, Stop, and at once: Ctrl+I over the C-scan view
// (its picture written); the layout of four C-scan views (F5); or, with
// four views shown, the layout of one (F3) once only the first view has
// reported the stop, the others not yet reached by the render thread.
// Whatever the views placed or hidden meanwhile report, the scan ends with
// its data.
TEST_P(StopWhilePausedThenAKey, TheScanEndsWithItsData)
{
    const Case c = GetParam();
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(instance, nullptr);
    ZENTVQCScanSphere* sphere = cScan(instance);
    ASSERT_NE(sphere, nullptr);
    StopHold hold(*sphere);
    ZENTGizmo* window = m_application->getMainWindow();
    display::headless::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil(
        [&] { return sphere->getScanState() == ZENTVQCScanSphere::stateScanning; }, std::chrono::seconds(30)));
    pumpFor(std::chrono::milliseconds(500));
    clickOn(titled(window, "C-Scan"));
    ASSERT_TRUE(pumpUntil([&] { return titled(window, "Pause") != nullptr; }));
    clickOn(titled(window, "Pause"));
    ASSERT_TRUE(
        pumpUntil([&] { return sphere->getScanState() == ZENTVQCScanSphere::statePaused; }, std::chrono::seconds(30)));

    if (c.next == Next::oneViewAfterTheFirstReport) {
        display::headless::injectKey(keyF5);
        ASSERT_TRUE(pumpUntil([&] { return sphere->getNumberOfShownViews() == 4; }));
    }
    const std::string picture = m_root + "/picture.bmp";
    outside::win::setFileDialogHandler([&](const outside::win::FileDialogRequest&) {
        return outside::win::FileDialogAnswer { outside::win::idOk, outside::path::toDriveForm(m_root),
            { "picture.bmp" }, 0 };
    });
    ZENTVQCScanControl* view = shownCScanView(window);
    ASSERT_NE(view, nullptr);
    display::headless::injectFocus(true);
    view->setFocus();
    hold.arm();
    display::headless::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return hold.getIsHolding(); }, std::chrono::seconds(20)));
    switch (c.next) {
    case Next::exportPicture:
        // Ctrl is read as the key is handled: held until the picture is there.
        display::headless::injectKeyDown(keyControl);
        display::headless::injectKey('I');
        EXPECT_TRUE(pumpUntil([&] { return std::filesystem::exists(picture); }, std::chrono::seconds(20)));
        display::headless::injectKeyUp(keyControl);
        break;
    case Next::fourViews:
        display::headless::injectKey(keyF5);
        EXPECT_TRUE(pumpUntil([&] { return sphere->getNumberOfShownViews() == 4; }));
        break;
    case Next::oneViewAfterTheFirstReport:
        // The render thread reaches the first view only before the layout:
        // the others stand still.
        for (std::uint32_t i = 1; i < 4; ++i) {
            sphere->getCScanControl(i)->setIsFrozen(true);
        }
        hold.letGo();
        ASSERT_TRUE(pumpUntil([&] { return sphere->getReadyCount() == 1; }));
        EXPECT_EQ(sphere->getScanState(), ZENTVQCScanSphere::stateStopping);
        display::headless::injectKey(keyF3);
        EXPECT_TRUE(pumpUntil([&] { return sphere->getNumberOfShownViews() == 1; }));
        break;
    }
    if (hold.getIsHolding()) {
        EXPECT_EQ(sphere->getScanState(), ZENTVQCScanSphere::stateStopping);
        hold.letGo();
    }
    EXPECT_TRUE(
        pumpUntil([&] { return sphere->getScanState() == ZENTVQCScanSphere::stateIdle; }, std::chrono::seconds(20)))
        << "the scan stays in state " << sphere->getScanState() << " with " << sphere->getReadyCount() << " of "
        << sphere->getNumberOfShownViews() << " views reported";
    EXPECT_TRUE(instance->getHasUnsavedData());
    ASSERT_NE(instance->getGenericDataStore(), nullptr);
    EXPECT_GT(instance->getGenericDataStore()->getNumberOfCScans(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, StopWhilePausedThenAKey,
    ::testing::Values(Case { "CtrlIOverTheCScanView", Next::exportPicture },
        Case { "ALayoutOfFourCScanViews", Next::fourViews },
        Case { "ALayoutOfOneCScanViewAfterTheFirstReport", Next::oneViewAfterTheFirstReport }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

} // namespace WINVQ_TEST_FILE
