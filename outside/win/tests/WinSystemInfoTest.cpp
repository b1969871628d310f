// Memory, disk space, displays, modifier keys, the wait cursor and the beep.
#include "WinSystemInfo.h"
#include "WinBeep.h"
#include "WinDisplayInfo.h"
#include "WinKeyState.h"
#include "WinTestFolder.h"
#include "WinWaitCursor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include <sys/statvfs.h>
#include <unistd.h>

using namespace outside::win;

namespace {

TEST(WinMemoryStatus, TheKernelsFiguresInFullWidth)
{
    // Both figures come from one call, so they can be compared with each other; free memory may
    // change between calls.
    const MemoryStatus status = getMemoryStatus();
    EXPECT_GT(status.totalPhysical, 0u);
    EXPECT_GT(status.availablePhysical, 0u);
    EXPECT_LE(status.availablePhysical, status.totalPhysical);
    EXPECT_EQ(status.totalPhysical % 1024u, 0u);
}

TEST(WinMemoryStatus, ATestCanDescribeAnotherMachine)
{
    // The figures, 64 and 40 GiB, do not fit in 32 bits, so a narrowed value would fail the
    // comparison.
    headless::setMemoryStatus(MemoryStatus { 64ull << 30, 40ull << 30 });
    EXPECT_EQ(getMemoryStatus().totalPhysical, 64ull << 30);
    EXPECT_EQ(getMemoryStatus().availablePhysical, 40ull << 30);
    // The description stays in force for later callers until nullopt brings back the machine's own
    // figures.
    headless::setMemoryStatus(std::nullopt);
    EXPECT_NE(getMemoryStatus().totalPhysical, 64ull << 30);
}

class WinDiskFreeSpace : public WinTestFolder { };

TEST_F(WinDiskFreeSpace, AnswersForAFolderInEitherFormAndForAFileInIt)
{
    writeFile("a.bin", "x");
    // The local names hide the fixture's native() and drive(), which is why the calls go through
    // this.
    const auto native = getDiskFreeSpace(this->native());
    const auto drive = getDiskFreeSpace(this->drive());
    const auto file = getDiskFreeSpace(this->drive("A.BIN"));
    ASSERT_TRUE(native.has_value());
    ASSERT_TRUE(drive.has_value());
    ASSERT_TRUE(file.has_value());
    struct statvfs volume { };
    ASSERT_EQ(::statvfs(this->native().c_str(), &volume), 0);
    // statvfs counts the blocks open to ordinary users in units of f_frsize. The cast makes the
    // product 64 bits wide whatever the field types are.
    const std::uint64_t expected = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    // Other processes write too: allow some drift.
    const std::uint64_t slack = 256ull << 20;
    // The slack, 268435456 bytes, is added to the smaller side instead of subtracted, because
    // these numbers are unsigned and a difference below zero would wrap to a huge value. The check
    // after next picks the order of its subtraction for the same reason.
    EXPECT_LE(*native, expected + slack);
    EXPECT_GE(*native + slack, expected);
    EXPECT_LE(*drive > *native ? *drive - *native : *native - *drive, slack);
}

TEST_F(WinDiskFreeSpace, FailsForAMissingPathOrDrive)
{
    // Here the folder above the last name is missing as well, so there is nothing on disk to
    // measure.
    EXPECT_FALSE(getDiskFreeSpace(drive("missing\\deeper")).has_value());
    EXPECT_FALSE(getDiskFreeSpace("Q:\\").has_value());
}

// The display description is shared by the whole process, so the default is put back after each
// test.
class WinDisplayInfoTest : public ::testing::Test {
protected:
    void TearDown() override { setDisplayDescription(DisplayDescription {}); }
};

TEST_F(WinDisplayInfoTest, TheDefaultIsOne1280By1024MonitorAt32Bits)
{
    setDisplayDescription(DisplayDescription {});
    // Devices are asked for by an index from 0, but their names count from 1.
    EXPECT_EQ(getDisplayDeviceName(0), "\\\\.\\DISPLAY1");
    EXPECT_EQ(getDisplayDeviceName(1), std::nullopt);
    const auto caps = getDisplayDeviceCaps("\\\\.\\DISPLAY1");
    ASSERT_TRUE(caps.has_value());
    EXPECT_EQ(caps->horizontalResolution, 1280);
    EXPECT_EQ(caps->verticalResolution, 1024);
    EXPECT_EQ(caps->bitsPerPixel, 32);
    EXPECT_GT(caps->horizontalSizeMm, 0);
    EXPECT_EQ(getDisplayDeviceCaps("\\\\.\\DISPLAY2"), std::nullopt);
    EXPECT_EQ(getScreenCaps().bitsPerPixel, 32);
    EXPECT_EQ(getSystemMetric(SystemMetric::ScreenWidth), 1280);
    EXPECT_EQ(getSystemMetric(SystemMetric::ScreenHeight), 1024);
    // The default has no task bar, so only the caption is taken off the screen height.
    EXPECT_EQ(getSystemMetric(SystemMetric::FullScreenHeight), 1024 - getSystemMetric(SystemMetric::CaptionHeight));
    // The list opens with a general "display" entry, followed by one name for each monitor.
    EXPECT_EQ(enumerateDisplayDrivers(), (std::vector<std::string> { "display", "\\\\.\\DISPLAY1" }));
}

TEST_F(WinDisplayInfoTest, ASecondMonitorAndOtherMetricsCanBeDescribed)
{
    DisplayDescription two;
    two.monitors = { MonitorDescription { 1920, 1080, 530, 300 }, MonitorDescription { 1024, 768, 0, 0 } };
    two.bitsPerPixel = 16;
    two.taskBarHeight = 40;
    setDisplayDescription(two);
    EXPECT_EQ(getDisplayDeviceName(1), "\\\\.\\DISPLAY2");
    EXPECT_EQ(getDisplayDeviceCaps("\\\\.\\DISPLAY2")->horizontalResolution, 1024);
    // The screen as a whole takes its size from the first monitor, while the colour depth is set
    // once for all.
    EXPECT_EQ(getScreenCaps().horizontalResolution, 1920);
    EXPECT_EQ(getScreenCaps().bitsPerPixel, 16);
    // The task bar and the caption both come off: 1080 - 40 = 1040, less the caption height.
    EXPECT_EQ(getSystemMetric(SystemMetric::FullScreenHeight), 1080 - 40 - two.captionHeight);
    EXPECT_EQ(enumerateDisplayDrivers().size(), 3u);

    // The inner braces ask for an empty monitor list, whereas DisplayDescription {} keeps the
    // default monitor. Without monitors the general "display" entry goes too, and the screen width
    // is 0.
    setDisplayDescription(DisplayDescription { {} });
    EXPECT_EQ(getDisplayDeviceName(0), std::nullopt);
    EXPECT_TRUE(enumerateDisplayDrivers().empty());
    EXPECT_EQ(getSystemMetric(SystemMetric::ScreenWidth), 0);
}

TEST(WinKeyState, HeadlessKeysAreUpUntilPressed)
{
    // Key states outlast a test, so this one starts with all keys up and lets go of Control at the
    // end.
    headless::releaseAllKeys();
    for (int key : { vkShift, vkControl, vkMenu }) {
        EXPECT_EQ(getKeyState(key), 0);
        EXPECT_EQ(getAsyncKeyState(key), 0);
    }
    headless::setKeyDown(vkControl, true);
    // Only the down bit is compared, so the test does not depend on other bits in the state.
    EXPECT_EQ(getKeyState(vkControl) & keyDownBit, keyDownBit);
    EXPECT_EQ(getAsyncKeyState(vkControl) & keyDownBit, keyDownBit);
    EXPECT_EQ(getKeyState(vkShift), 0);
    // Codes outside the key range, below or above, read as a key that is up.
    EXPECT_EQ(getKeyState(-1), 0);
    EXPECT_EQ(getKeyState(300), 0);
    headless::setKeyDown(vkControl, false);
    EXPECT_EQ(getAsyncKeyState(vkControl), 0);
}

TEST(WinWaitCursor, NestsAndIgnoresAnUnmatchedEnd)
{
    // Depths are compared with the starting value, so the test also works when a wait cursor is
    // already on.
    const std::uint32_t before = getWaitCursorDepth();
    beginWaitCursor();
    beginWaitCursor();
    EXPECT_EQ(getWaitCursorDepth(), before + 2);
    endWaitCursor();
    EXPECT_EQ(getWaitCursorDepth(), before + 1);
    endWaitCursor();
    EXPECT_EQ(getWaitCursorDepth(), before);
    // The depth is unsigned, so an unmatched end at 0 has to stay at 0 and not wrap around. This
    // can be tried only when no outer wait cursor would be ended by it.
    if (before == 0) {
        endWaitCursor();
        EXPECT_EQ(getWaitCursorDepth(), 0u);
    }
}

TEST(WinBeep, AnInstalledDeviceGetsTheTone)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tones;
    const BeepSink previous = setBeepSink([&](std::uint32_t f, std::uint32_t d) { tones.emplace_back(f, d); });
    EXPECT_TRUE(beep(440, 100));
    // The sink refers to the local vector, so the earlier one goes back before the vector is gone.
    setBeepSink(previous);
    EXPECT_EQ(tones, (std::vector<std::pair<std::uint32_t, std::uint32_t>> { { 440, 100 } }));
}

TEST(WinBeep, WithoutASoundDeviceItReturnsAtOnce)
{
    // On a terminal the bell would sound and the call would succeed, so the case without a device
    // cannot be set up there.
    if (::isatty(STDERR_FILENO) == 1) {
        GTEST_SKIP() << "standard error is a terminal: the bell is the device";
    }
    const auto start = std::chrono::steady_clock::now();
    // The tone asked for lasts a minute. Returning false within five seconds shows that the call
    // does not wait out a tone nobody hears.
    EXPECT_FALSE(beep(1000, 60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
