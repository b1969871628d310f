// The displays: built from the platform's description and written back to
// it, framebuffers per display, the vertical-blank clock, snapshots and the
// display setting.
#include "Display.h"
#include "NativeWindows.h"

#include "BmpCodec.h"
#include "WinDisplayInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace outside::display;
namespace win = outside::win;
using namespace std::chrono_literals;

namespace {

// Displays, platform description, clock and the start are process-wide, so the destructor puts
// them back after each test. Without the start's reset, only the first test that calls
// startDisplays would see its own setting applied.
class HeadlessDisplay : public ::testing::Test {
protected:
    ~HeadlessDisplay() override
    {
        resetDisplayStartForTests();
        win::setDisplayDescription(win::DisplayDescription {});
        setVerticalBlankClock(nullptr);
    }

    // One depth goes for the whole configuration, not for each screen.
    static Configuration screens(std::vector<Screen> list, int bits = 32)
    {
        Configuration c;
        c.screens = std::move(list);
        c.bitsPerPixel = bits;
        return c;
    }

    // The process id keeps test processes running side by side from writing the same file.
    static std::string tempFile(const char* name)
    {
        return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
    }
};

// For 32-bit buffers only: four bytes a pixel. Going through getRow respects the pitch.
void putPixel(PixelBuffer& b, std::int32_t x, std::int32_t y, std::uint32_t p)
{
    std::memcpy(b.getRow(y) + 4 * x, &p, 4);
}

TEST_F(HeadlessDisplay, OneConfiguredDisplayIsWhatThePlatformDescribes)
{
    ASSERT_TRUE(configureDisplays(screens({ Screen { 1024, 768 } })));
    ASSERT_EQ(getDisplayCount(), 1u);
    Display* display = getDisplay(0);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(getDisplay(1), nullptr);
    EXPECT_EQ(display->getDriverName(), "\\\\.\\DISPLAY1");
    EXPECT_EQ(display->getWidth(), 1024);
    EXPECT_EQ(display->getHeight(), 768);
    EXPECT_EQ(display->getBitsPerPixel(), 32);
    EXPECT_EQ(display->getRefreshRate(), 60u);
    const auto framebuffer = display->getFramebuffer();
    ASSERT_TRUE(framebuffer);
    EXPECT_EQ(framebuffer->getWidth(), 1024);
    // At least, not exactly: a row may be padded.
    EXPECT_GE(framebuffer->getPitch(), 4 * 1024);

    // The platform's own answers agree, with millimetres at 96 pixels per inch.
    const auto caps = win::getDisplayDeviceCaps("\\\\.\\DISPLAY1");
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->horizontalResolution, 1024);
    EXPECT_EQ(caps->verticalResolution, 768);
    // Cut off, not rounded: 1024 * 25.4 / 96 = 270.9 gives 270, and 768 * 25.4 / 96 = 203.2 gives
    // 203.
    EXPECT_EQ(caps->horizontalSizeMm, 270);
    EXPECT_EQ(caps->verticalSizeMm, 203);
    EXPECT_EQ(caps->bitsPerPixel, 32);
    EXPECT_EQ(win::getSystemMetric(win::SystemMetric::ScreenWidth), 1024);
    EXPECT_EQ(win::enumerateDisplayDrivers(), std::vector<std::string> { "\\\\.\\DISPLAY1" });

    Configuration named = screens({ Screen { 1024, 768 } });
    // Adds the name "display" in front of the numbered driver; there is still one screen.
    named.primaryNamedDisplay = true;
    ASSERT_TRUE(configureDisplays(named));
    EXPECT_EQ(win::enumerateDisplayDrivers(), (std::vector<std::string> { "display", "\\\\.\\DISPLAY1" }));
}

TEST_F(HeadlessDisplay, TwoDisplaysEachWithTheirOwnFramebuffer)
{
    Screen first { 640, 480 };
    first.pitchBytes = 4 * 640 + 64; // wider than a row, to catch pitch / 4 mistakes
    // Sizes given explicitly win over the 96 pixels per inch rule, which would make 640 pixels 169
    // mm wide.
    first.widthMm = 200;
    first.heightMm = 150;
    Screen second { 800, 600 };
    second.refreshHz = 0;
    ASSERT_TRUE(configureDisplays(screens({ first, second })));
    ASSERT_EQ(getDisplayCount(), 2u);
    EXPECT_EQ(getDisplay(1)->getDriverName(), "\\\\.\\DISPLAY2");
    EXPECT_EQ(getDisplay(0)->getFramebuffer()->getPitch(), 4 * 640 + 64);
    EXPECT_EQ(getDisplay(1)->getFramebuffer()->getWidth(), 800);
    EXPECT_NE(getDisplay(0)->getFramebuffer(), getDisplay(1)->getFramebuffer());
    EXPECT_EQ(getDisplay(1)->getRefreshRate(), 0u);
    EXPECT_EQ(win::getDisplayDeviceCaps("\\\\.\\DISPLAY1")->horizontalSizeMm, 200);
    EXPECT_EQ(win::getDisplayDeviceCaps("\\\\.\\DISPLAY2")->horizontalResolution, 800);
    EXPECT_EQ(win::enumerateDisplayDrivers(), (std::vector<std::string> { "\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2" }));
}

TEST_F(HeadlessDisplay, DisplaysLiveOnAndGetANewFramebufferOnlyWhenThePixelsChangeShape)
{
    ASSERT_TRUE(configureDisplays(screens({ Screen { 320, 200 } })));
    Display* display = getDisplay(0);
    // Holding a reference keeps this buffer alive, so a later buffer cannot reuse its address and
    // make the pointer comparisons pass by accident.
    const std::shared_ptr<PixelBuffer> old = display->getFramebuffer();
    putPixel(*old, 3, 3, 0xFF00FF00u);

    ASSERT_TRUE(configureDisplays(screens({ Screen { 320, 200 }, Screen { 100, 100 } })));
    EXPECT_EQ(getDisplay(0), display);
    EXPECT_EQ(display->getFramebuffer(), old); // unchanged size: the same pixels
    Display* second = getDisplay(1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->getFramebuffer());

    ASSERT_TRUE(configureDisplays(screens({ Screen { 400, 300 } })));
    EXPECT_EQ(getDisplay(0), display);
    EXPECT_EQ(getDisplay(1), nullptr);
    // A Display pointer stays usable after its screen is removed; it just has no framebuffer any
    // more.
    EXPECT_FALSE(second->getFramebuffer()); // detached
    EXPECT_NE(display->getFramebuffer(), old);
    EXPECT_EQ(display->getFramebuffer()->getWidth(), 400);
    EXPECT_EQ(old->getWidth(), 320); // whoever still holds the old one keeps it

    // Same size, other depth: the framebuffer has to follow the depth as well.
    ASSERT_TRUE(configureDisplays(screens({ Screen { 400, 300 } }, 16)));
    EXPECT_EQ(display->getBitsPerPixel(), 16);
    EXPECT_EQ(display->getFramebuffer()->getBitsPerPixel(), 16);
}

// The change comes in through the platform's description instead of configureDisplays, and the
// displays must follow with no further call.
TEST_F(HeadlessDisplay, FollowsTheDescriptionWhenThePlatformSideChangesIt)
{
    win::DisplayDescription description;
    description.monitors
        = { win::MonitorDescription { 1280, 1024, 338, 270 }, win::MonitorDescription { 1024, 768, 300, 230 } };
    win::setDisplayDescription(description);
    ASSERT_EQ(getDisplayCount(), 2u);
    EXPECT_EQ(getDisplay(1)->getWidth(), 1024);
    EXPECT_EQ(getDisplay(0)->getFramebuffer()->getHeight(), 1024);

    win::setDisplayDescription(win::DisplayDescription { {} });
    EXPECT_EQ(getDisplayCount(), 0u);
    EXPECT_EQ(getDisplay(0), nullptr);
}

// Each configuration breaks one rule, and after all of them both the displays and the platform's
// answers must still show the first one.
TEST_F(HeadlessDisplay, ConfigurationsOutOfRangeChangeNothing)
{
    ASSERT_TRUE(configureDisplays(screens({ Screen { 1024, 768 } })));
    Screen narrowPitch { 100, 100 };
    // Four bytes short of a row, which needs 100 * 4 = 400.
    narrowPitch.pitchBytes = 396;
    Screen oddPitch { 100, 100 };
    // Long enough for a row, but not a multiple of the four bytes of a pixel.
    oddPitch.pitchBytes = 402;
    for (const Configuration& bad : { screens({ Screen { 0, 768 } }), screens({ Screen { 1024, -1 } }),
             screens({ Screen { PixelBuffer::maxExtent + 1, 10 } }), screens({ narrowPitch }), screens({ oddPitch }),
             screens({ Screen { 1024, 768 } }, 12) }) {
        EXPECT_FALSE(configureDisplays(bad));
    }
    EXPECT_EQ(getDisplayCount(), 1u);
    EXPECT_EQ(getDisplay(0)->getWidth(), 1024);
    EXPECT_EQ(win::getScreenCaps().horizontalResolution, 1024);
}

// A clock that records where the wait would sleep and jumps there.
class ManualClock final : public VerticalBlankClock {
public:
    explicit ManualClock(std::chrono::nanoseconds start)
        : time(start)
    {
    }
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::time_point(time); }
    // Jumps to the wanted time at once, so the test takes no real time and can check the exact
    // moment asked for.
    void sleepUntil(std::chrono::steady_clock::time_point when) override
    {
        sleeps.push_back(when.time_since_epoch());
        time = when.time_since_epoch();
    }
    std::chrono::nanoseconds time;
    std::vector<std::chrono::nanoseconds> sleeps;
};

TEST_F(HeadlessDisplay, TheVerticalBlankWaitReturnsAtTheNextTick)
{
    Screen still { 640, 480 };
    still.refreshHz = 0;
    ASSERT_TRUE(configureDisplays(screens({ Screen { 640, 480 }, still })));
    // 1,000,000,000 / 60 with the fraction cut off; the ticks are whole multiples of this since
    // the clock's epoch.
    const std::chrono::nanoseconds period(16'666'666); // 60 Hz
    // Starts 5 ms after tick 10, so the next tick is 11, at 183,333,326 ns. The wait returns the
    // number of the tick it reached.
    const auto clock = std::make_shared<ManualClock>(period * 10 + 5ms);
    setVerticalBlankClock(clock);

    EXPECT_EQ(getDisplay(0)->waitForVerticalBlank(), 11u);
    ASSERT_EQ(clock->sleeps.size(), 1u);
    EXPECT_EQ(clock->sleeps[0], period * 11);
    // Exactly on a tick: the next one, not this one.
    EXPECT_EQ(getDisplay(0)->waitForVerticalBlank(), 12u);
    EXPECT_EQ(clock->sleeps.back(), period * 12);

    EXPECT_EQ(getDisplay(1)->waitForVerticalBlank(), 0u);
    EXPECT_EQ(clock->sleeps.size(), 2u); // a rate of 0 returns at once
}

// On the real clock only lower bounds hold: a wait may end late on a busy machine, but not before
// its tick.
TEST_F(HeadlessDisplay, TheVerticalBlankWaitBlocksOnTheRealClock)
{
    ASSERT_TRUE(configureDisplays(screens({ Screen { 64, 64 } })));
    const std::chrono::nanoseconds period(16'666'666);
    const std::uint64_t first = getDisplay(0)->waitForVerticalBlank();
    EXPECT_GE(std::chrono::steady_clock::now().time_since_epoch(), period * static_cast<std::int64_t>(first));
    const std::uint64_t second = getDisplay(0)->waitForVerticalBlank();
    EXPECT_GT(second, first);
    EXPECT_GE(std::chrono::steady_clock::now().time_since_epoch(), period * static_cast<std::int64_t>(second));
}

TEST_F(HeadlessDisplay, SnapshotsHoldTheFramebuffersPixels)
{
    Screen screen { 5, 4 };
    // A row needs 5 * 4 = 20 bytes, so 12 bytes of padding follow it; a snapshot that ignored the
    // pitch would shift every row after the first.
    screen.pitchBytes = 32;
    ASSERT_TRUE(configureDisplays(screens({ screen, Screen { 3, 3 } })));
    const auto framebuffer = getDisplay(0)->getFramebuffer();
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            // Gives each pixel its own value, so swapped or shifted pixels show up: (2, 1) becomes
            // 0x00122130. The top byte is 0 here and must read back as 0xFF.
            putPixel(*framebuffer, x, y, 0x00102030u + static_cast<std::uint32_t>(x << 16 | y << 8));
        }
    }
    const std::string path = tempFile("snapshot.bmp");
    ASSERT_TRUE(saveSnapshot(0, path));
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(path);
    // Removed before the checks, since a failing ASSERT leaves the test at once.
    std::remove(path.c_str());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 5);
    ASSERT_EQ(image->height, 4);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(image->at(x, y), 0xFF102030u + static_cast<std::uint32_t>(x << 16 | y << 8)) << x << "," << y;
        }
    }
    // Two displays exist, so index 2 is the first one out of range; the next line has a display
    // but no folder to write to.
    EXPECT_FALSE(saveSnapshot(2, path));
    EXPECT_FALSE(getDisplay(1)->saveSnapshot("/nonexistent-folder-of-display-tests/x.bmp"));

    ASSERT_TRUE(configureDisplays(screens({ screen }, 16)));
    EXPECT_FALSE(getDisplay(0)->capture()); // only 32-bit screens are captured
}

TEST_F(HeadlessDisplay, ASnapshotWaitsUntilNoSurfaceHasThePixelsOpen)
{
    ASSERT_TRUE(configureDisplays(screens({ Screen { 8, 8 } })));
    const auto framebuffer = getDisplay(0)->getFramebuffer();
    {
        std::lock_guard lock(framebuffer->getMutex());
        // The mutex is let go at the end of this block while the access stays open, so the capture
        // below has to wait for the access and not merely for the mutex.
        framebuffer->beginDirectAccess();
    }
    EXPECT_FALSE(getDisplay(0)->capture(20ms)); // still open after the time-out

    std::atomic<bool> written { false };
    // Writes the pixel only after a pause and closes the access after that. A capture that did not
    // wait would miss the pixel.
    std::thread writer([&] {
        std::this_thread::sleep_for(30ms);
        putPixel(*framebuffer, 7, 7, 0xFFABCDEFu);
        written = true;
        std::lock_guard lock(framebuffer->getMutex());
        framebuffer->endDirectAccess();
    });
    // The 10 s are only a limit; the capture should return soon after the writer closes the
    // access.
    const std::optional<Display::Picture> picture = getDisplay(0)->capture(10s);
    // Joined before the ASSERT: leaving the test with a joinable thread would end the program.
    writer.join();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(written);
    // The picture's rows are packed, so the last pixel of 8 x 8 is at index 63, whatever the
    // framebuffer's pitch.
    EXPECT_EQ(picture->pixels[7 * 8 + 7], 0xFFABCDEFu);
}

TEST(HeadlessDisplaySetting, ParsesTheBackEndAndTheMonitors)
{
    std::string error;
    const auto plain = parseDisplaySetting("headless", &error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->backEnd, "headless");
    // A bare back end name brings no screens of its own, which differs from a configuration with
    // an empty list.
    EXPECT_FALSE(plain->configuration);
    EXPECT_EQ(parseDisplaySetting("sdl", &error)->backEnd, "sdl");

    // The second monitor leaves out its depth and the first its rate: the depth comes out as 32
    // for both, the rate as 60.
    const auto two = parseDisplaySetting("headless:1024x768x32,1280x1024@75", &error);
    ASSERT_TRUE(two) << error;
    ASSERT_TRUE(two->configuration);
    const Configuration& c = *two->configuration;
    ASSERT_EQ(c.screens.size(), 2u);
    EXPECT_EQ(c.screens[0].width, 1024);
    EXPECT_EQ(c.screens[0].height, 768);
    EXPECT_EQ(c.screens[0].refreshHz, 60u);
    EXPECT_EQ(c.screens[1].width, 1280);
    EXPECT_EQ(c.screens[1].refreshHz, 75u);
    EXPECT_EQ(c.bitsPerPixel, 32);
    EXPECT_EQ(parseDisplaySetting("headless:800x600x16", &error)->configuration->bitsPerPixel, 16);

    // Covers unknown back ends, a screen list on sdl, missing or surplus parts, values out of
    // range, a trailing comma, stray spaces, depths that differ between monitors, and nine
    // monitors.
    for (const char* bad :
        { "", "x11", "sdl:1024x768", "headless:", "headless:1024", "headless:1024x", "headless:x768",
            "headless:1024x768x32x1", "headless:1024x768x12", "headless:0x768", "headless:-1024x768",
            "headless:1024x768@", "headless:1024x768@0", "headless:99999x768", "headless:1024x768,",
            "headless:1024x768x32,800x600x16", "headless:1024 x768", "headless:1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1" }) {
        // Emptied each time, so that a message left by the previous setting cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(parseDisplaySetting(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(HeadlessDisplay, StartingAppliesTheSettingOnce)
{
    ::setenv("WINVQ_DISPLAY", "headless:1024x768x32,800x600x32", 1);
    EXPECT_EQ(startDisplays(), "");
    ::setenv("WINVQ_DISPLAY", "headless:640x480", 1);
    // The second call succeeds but ignores the new setting: the checks below still find two
    // displays, the second 800 wide, not one of 640.
    EXPECT_EQ(startDisplays(), ""); // once per process
    ::unsetenv("WINVQ_DISPLAY");
    EXPECT_EQ(getBackEndName(), "headless");
    ASSERT_EQ(getDisplayCount(), 2u);
    EXPECT_EQ(getDisplay(1)->getWidth(), 800);
    EXPECT_EQ(win::getDisplayDeviceCaps("\\\\.\\DISPLAY2")->verticalResolution, 600);
}

TEST_F(HeadlessDisplay, AskingForRealWindowsThatCannotBeHadFails)
{
    // No such desktop driver (and in a build without SDL2, no real windows at all).
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    ::setenv("WINVQ_DISPLAY", "sdl", 1);
    bool failed = false;
    const std::string message = startDisplays(&failed);
    ::unsetenv("WINVQ_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_TRUE(failed);
    // rfind from position 0 tests for a prefix; the reason that follows it depends on the build
    // and on SDL.
    EXPECT_EQ(message.rfind("WINVQ_DISPLAY=sdl: no real windows: ", 0), 0u) << message;
    // After the failure the headless back end is in place, which has no native events to wait for
    // and delivers no typed text.
    EXPECT_EQ(getBackEndName(), "headless");
    EXPECT_FALSE(waitForNativeEvents(0));
    EXPECT_FALSE(deliversTypedText());
}

} // namespace
