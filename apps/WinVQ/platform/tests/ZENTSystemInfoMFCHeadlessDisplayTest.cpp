// The system information reports the displays the display stand-in is
// configured with.
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfoMFC.h"

#include "Display.h"
#include "WinDisplayInfo.h"

#include <gtest/gtest.h>

namespace {

namespace display = outside::display;

// Sets up screens through the display library and reads them back through ZENTSystemInfo. The
// description and the caches outlive a test, so the destructor puts back the default description
// and then empties the caches.
class ZENTSystemInfoMFCHeadlessDisplay : public ::testing::Test {
protected:
    ~ZENTSystemInfoMFCHeadlessDisplay() override
    {
        outside::win::setDisplayDescription(outside::win::DisplayDescription {});
        ZENTSystemInfoMFC::resetDisplayCaches();
    }

    // ASSERT_TRUE needs a void function, and on failure it leaves only configure, not the calling
    // test.
    static void configure(std::vector<display::Screen> screens)
    {
        display::Configuration configuration;
        configuration.screens = std::move(screens);
        ASSERT_TRUE(display::configureDisplays(configuration));
        // Has to follow the new configuration: sizes cached from an earlier one would otherwise
        // still be reported.
        ZENTSystemInfoMFC::resetDisplayCaches();
    }

    ZENTSmartPointer2<ZENTSystemInfo> m_info { createFromClassFactory<ZENTSystemInfo>(globalClassFactory) };
};

TEST_F(ZENTSystemInfoMFCHeadlessDisplay, ReportsOneConfiguredDisplay)
{
    configure({ display::Screen { 1024, 768 } });
    EXPECT_EQ(m_info->getMonitorSize(0), ZENTSize2(1024, 768));
    EXPECT_EQ(m_info->getMonitorSize(1), ZENTSize2(0, 0));
    EXPECT_EQ(m_info->getColourDepth(), 32);
    EXPECT_EQ(m_info->getNumberOfDisplays(), 1);
    // The screen was given no widthMm, so the 270 mm come from the display layer: 270 / 1024 is
    // about 0.264 mm per pixel.
    EXPECT_DOUBLE_EQ(m_info->getHorizontalPixelPitch(0), 270.0 / 1024);
}

TEST_F(ZENTSystemInfoMFCHeadlessDisplay, ReportsTwoConfiguredDisplays)
{
    display::Screen second { 1280, 1024 };
    second.widthMm = 376;
    second.heightMm = 301;
    configure({ display::Screen { 1024, 768 }, second });
    EXPECT_EQ(m_info->getMonitorSize(0), ZENTSize2(1024, 768));
    EXPECT_EQ(m_info->getMonitorSize(1), ZENTSize2(1280, 1024));
    EXPECT_EQ(m_info->getColourDepth(), 32);
    EXPECT_EQ(m_info->getNumberOfDisplays(), 2);
    // The vertical pitch divides the height in millimetres by the rows: 301 / 1024, about 0.294.
    EXPECT_DOUBLE_EQ(m_info->getVerticalPixelPitch(1), 301.0 / 1024);
    // Asks the display library directly as well, so both views of display 1 must agree on 1280.
    EXPECT_EQ(display::getDisplay(1)->getWidth(), m_info->getMonitorSize(1).getdX());
}

} // namespace
