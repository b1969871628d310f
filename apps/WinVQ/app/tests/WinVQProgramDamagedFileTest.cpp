// A scan file cut short, chosen with Load in the whole program started
// in-process on the headless display with no scan open: after the box that
// names it and says it is damaged, the screen is the start screen it was before the
// Load, with nothing left of the scan that could not be opened (its tab
// strip, its layout buttons).
#include "CScanSetFileSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTVQAppSphere.h"
#include "ZENTVQInstanceSphere.h"

#include "Display.h"
#include "OutsidePath.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace headless = outside::win::headless;

using WinVQProgramDamagedFile = SimulatedBoardProgramFixture;

TEST_F(WinVQProgramDamagedFile, ACutShortScanFileLeavesTheStartScreenAsItWas)
{
    ZENTVQAppSphere& app = *startApplication().getAppSphere();
    ASSERT_TRUE(pumpUntil([&] { return app.getAppDialog() != nullptr; }));
    const std::string drive = outside::path::toDriveForm(m_root);
    CScanSetFile::write(ZENTString(drive + "\\whole.cscan.tif"), 120, 64, 1.0, 3);
    writeBytes(m_root + "/cut.cscan.tif", readBytes(m_root + "/whole.cscan.tif").substr(0, 20000));
    pumpFor(std::chrono::milliseconds(500));
    outside::display::Display* display = outside::display::getDisplay(0);
    const auto before = display->capture();
    ASSERT_TRUE(before.has_value());
    headless::takeMessageBoxRecords();

    headless::scriptFileDialogAnswer({ outside::win::idOk, drive, { "cut.cscan.tif" }, 0 });
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, messageUnit, true));
    pumpFor(std::chrono::milliseconds(500));
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(drive + "\\cut.cscan.tif could not be loaded.\n" + ZENTVQInstanceSphere::damagedFileText, boxes[0].text);
    EXPECT_EQ(0u, app.getNumberOfInstances());
    const auto after = display->capture();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(0u, changedPixelsBetween(*before, *after, ZENTPoint2(0, 0), ZENTSize2(before->width, before->height)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
