// The T-scan sphere in a started program: a new T-scan set-up makes the
// program's own T-scan sphere over the instance's universal data store,
// with its named window, its view and its least dialog; and Close of a
// T-scan set-up whose sphere ran out of memory ends the program with its
// warning.
#include "InstanceSphereTestSupport.h"

#include "ZENTVQAppSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTScanDialog.h"
#include "ZENTVQTScanSphere.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

// The program's T-scan sphere, whose last load ran out of memory.
class OutOfMemoryTScanSphere : public ::ZENTVQTScanSphere {
public:
    void init() override
    {
        ::ZENTVQTScanSphere::init();
        setOutOfMemoryOnLoad(true);
    }
};

class ZENTVQTScanSphereProgram : public Fixture {
protected:
    ZENTVQAppSphere& app() { return *m_application->getAppSphere(); }
    void press(std::int32_t settingIndex)
    {
        app().dispatchPostedSetting(ZENTVQSetting(1, settingIndex, ZENTVQAppSphere::unitMessage, true));
    }
    bool runsToTheEnd()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (!m_application->processPendingMessages()) {
                return true;
            }
        }
        return false;
    }
    static ::ZENTVQTScanSphere* tScanOf(ZENTVQInstanceSphere& instance)
    {
        return dynamic_cast<::ZENTVQTScanSphere*>(instance.getSphere(Kind::kindTScan, 0));
    }
    // No internal-error box names a T-scan class or exception.
    static void expectNoTScanErrorBox()
    {
        for (const auto& box : headless::takeMessageBoxRecords()) {
            EXPECT_EQ(box.text.find("TScan"), std::string::npos) << box.text;
        }
    }
};

TEST_F(ZENTVQTScanSphereProgram, ANewTScanMakesTheProgramsSphereOverTheInstancesStore)
{
    start("", { Kind::kindTScan });
    SpyInstance& instance = make();
    initOrFail(instance);
    EXPECT_EQ(4, instance.getInstanceMode());
    ::ZENTVQTScanSphere* sphere = tScanOf(instance);
    ASSERT_NE(nullptr, sphere);
    ASSERT_NE(nullptr, instance.getUniversalDataStore());
    EXPECT_EQ(instance.getUniversalDataStore(), sphere->getUniversalDataStore());
    ZENTVQChildWindow* window = sphere->getViewWindow(0);
    ASSERT_NE(nullptr, window);
    // The window's title bar starts with the program's T-scan name text.
    const ZENTString title
        = ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("WindowNames"), ZENTString("TScan"));
    ASSERT_GT(title.getLength(), 0u);
    EXPECT_EQ(title, window->getName().left(title.getLength()));
    EXPECT_NE(nullptr, dynamic_cast<ZENTVQTScanControl*>(sphere->getScanControl(0)));
    expectNoTScanErrorBox();

    // Selected, the sphere shows the least T-scan dialog.
    instance.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindTScan].selectSetting, true);
    EXPECT_NE(nullptr, dynamic_cast<ZENTVQTScanDialog*>(sphere->getControlDialog()));
    expectNoTScanErrorBox();
}

TEST_F(ZENTVQTScanSphereProgram, CloseOfATScanWhoseMemoryWentBadWarnsAndEndsTheProgram)
{
    m_registry->addName<OutOfMemoryTScanSphere>("ZENTVQTScanSphere");
    moveLastRowToFront(*m_registry);
    start("", { Kind::kindTScan });
    app().getSystemINIFile()->setString(ZENTString("CScan"), ZENTString("SaveBeforeExit"), ZENTString("never"));
    press(ZENTVQAppSphere::indexNewTScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    ASSERT_NE(nullptr, tScanOf(*app().getInstance(0)));
    headless::takeMessageBoxRecords();
    press(ZENTVQAppSphere::indexClose);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(toStd(ZENTVQSystemINIFile::getInstance()->getTextString(
                  ZENTString("MessageBox"), ZENTString("TScanMemoryBad"))),
        boxes[0].text);
    EXPECT_TRUE(runsToTheEnd());
}

TEST_F(ZENTVQTScanSphereProgram, CloseOfASoundTScanAsksNothingMoreAndTheProgramGoesOn)
{
    start("", { Kind::kindTScan });
    app().getSystemINIFile()->setString(ZENTString("CScan"), ZENTString("SaveBeforeExit"), ZENTString("never"));
    press(ZENTVQAppSphere::indexNewTScan);
    ASSERT_EQ(1u, app().getNumberOfInstances());
    headless::takeMessageBoxRecords();
    press(ZENTVQAppSphere::indexClose);
    EXPECT_EQ(0u, app().getNumberOfInstances());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    // The program did not end: a new T-scan opens again.
    press(ZENTVQAppSphere::indexNewTScan);
    EXPECT_EQ(1u, app().getNumberOfInstances());
}

// Saving the T-scan's file leaves nothing unsaved; a file without the
// T-scan in it (settings only) does not count.
TEST_F(ZENTVQTScanSphereProgram, SavingTheTScanFileClearsItsUnsavedChanges)
{
    start("", { Kind::kindTScan });
    SpyInstance& instance = make();
    initOrFail(instance);
    ::ZENTVQTScanSphere* sphere = tScanOf(instance);
    ASSERT_NE(nullptr, sphere);
    sphere->setHasUnsavedChanges(true);
    ASSERT_TRUE(instance.getHasUnsavedData());

    using Content = ZENTVQIFDSerialiserFactory::FileContent;
    instance.saveSettingsFile(ZENTString(drive("only.vq2")), Content::FileContentSettings, false);
    EXPECT_TRUE(instance.getHasUnsavedData());
    instance.saveSettingsFile(ZENTString(drive("work.tscan.tif")), Content::FileContentTScan, false);
    EXPECT_TRUE(std::filesystem::exists(native("work.tscan.tif")));
    EXPECT_FALSE(sphere->getHasUnsavedChanges());
    EXPECT_FALSE(instance.getHasUnsavedData());
}

} // namespace

} // namespace WINVQ_TEST_FILE
