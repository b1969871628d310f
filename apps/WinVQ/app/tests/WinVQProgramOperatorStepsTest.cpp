// Single operator steps, each one step away from the paths the other
// tests take, in the whole program in-process on the headless display and
// one simulated board: clicks and keys as the operator gives them.
#include "ScreenLayoutSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTControl.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"

#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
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
        removeOpenInstances();
        SimulatedBoardProgramFixture::TearDown();
    }

    static ZENTGizmo* titled(ZENTGizmo* root, const std::string& title)
    {
        return ScreenLayoutTest::shownControlTitled(root, title);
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

// Stop (F12) on a paused scan whose C-Scan tab shows its Orient page.
TEST_F(WinVQProgramOperatorSteps, StopOnAPausedScanWithTheOrientPageShownEndsTheScanWithoutAnInternalError)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(instance, nullptr);
    ZENTVQCScanSphere* sphere = cScan(instance);
    ASSERT_NE(sphere, nullptr);
    display::headless::injectKey(f12);
    ASSERT_TRUE(pumpUntil(
        [&] { return sphere->getScanState() == ZENTVQCScanSphere::stateScanning; }, std::chrono::seconds(30)));
    clickOn(titled(m_application->getMainWindow(), "C-Scan"));
    pumpFor(std::chrono::milliseconds(300));
    ASSERT_NE(titled(m_application->getMainWindow(), "Pause"), nullptr);
    clickOn(titled(m_application->getMainWindow(), "Pause"));
    ASSERT_TRUE(
        pumpUntil([&] { return sphere->getScanState() == ZENTVQCScanSphere::statePaused; }, std::chrono::seconds(30)));
    display::headless::injectKey(0x73); // F4
    pumpFor(std::chrono::milliseconds(300));
    ASSERT_NE(titled(m_application->getMainWindow(), "Orient"), nullptr);
    clickOn(titled(m_application->getMainWindow(), "Orient"));
    pumpFor(std::chrono::milliseconds(300));
    outside::win::headless::takeMessageBoxRecords();
    display::headless::injectKey(f12);
    ASSERT_TRUE(
        pumpUntil([&] { return sphere->getScanState() == ZENTVQCScanSphere::stateIdle; }, std::chrono::seconds(30)));
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        EXPECT_EQ(box.text.find("internal error"), std::string::npos) << box.text;
    }
    EXPECT_TRUE(instance->getHasUnsavedData());
}

// Merge and Import on the Settings tab, given a name that is not there in
// the file box: the box Load shows for such a name, not the one for a
// damaged file, and the scan stays as it was.
TEST_F(WinVQProgramOperatorSteps, AMissingNameForMergeOrImportIsCalledNotValidAndTheScanStays)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(instance, nullptr);
    ZENTVQCScanSphere* sphere = cScan(instance);
    ASSERT_NE(sphere, nullptr);
    // A finished scan, not saved.
    display::headless::injectKey(f12);
    ASSERT_TRUE(pumpUntil(
        [&] { return sphere->getScanState() == ZENTVQCScanSphere::stateScanning; }, std::chrono::seconds(30)));
    pumpFor(std::chrono::milliseconds(500));
    display::headless::injectKey(f12);
    ASSERT_TRUE(
        pumpUntil([&] { return sphere->getScanState() == ZENTVQCScanSphere::stateIdle; }, std::chrono::seconds(30)));
    ASSERT_TRUE(instance->getHasUnsavedData());
    clickOn(titled(m_application->getMainWindow(), "Settings"));
    pumpFor(std::chrono::milliseconds(300));
    const char* documents = std::getenv("WINVQ_COMMON_DOCUMENTS");
    ASSERT_NE(documents, nullptr);

    for (const char* button : { "Merge", "Import" }) {
        SCOPED_TRACE(button);
        outside::win::headless::takeMessageBoxRecords();
        outside::win::FileDialogAnswer answer;
        answer.result = outside::win::idOk;
        answer.folder = outside::path::toDriveForm(documents);
        answer.names = { "no such settings.vq2" };
        outside::win::headless::scriptFileDialogAnswer(answer);
        ZENTGizmo* control = titled(m_application->getMainWindow(), button);
        ASSERT_NE(control, nullptr);
        clickOn(control);
        pumpFor(std::chrono::milliseconds(500));
        EXPECT_EQ(outside::win::headless::getScriptedFileDialogAnswersLeft(), 0u);
        const auto boxes = outside::win::headless::takeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "The file name is not valid.");
        EXPECT_TRUE(instance->getHasUnsavedData());
        EXPECT_EQ(m_application->getAppSphere()->getNumberOfInstances(), 1u);
        ASSERT_NE(instance->getGenericDataStore(), nullptr);
        EXPECT_GT(instance->getGenericDataStore()->getNumberOfCScans(), 0u);
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
