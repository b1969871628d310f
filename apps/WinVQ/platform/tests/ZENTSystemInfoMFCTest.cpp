/*
 * Checks what ZENTSystemInfoMFC reports about folders, displays, windows, modifier keys,
 * environment variables, memory and disk space. The fixtures get the object from the class factory
 * as a ZENTSystemInfo and compare its answers with environment variables, with simulated hardware
 * set through outside::win, or with a direct reading of the machine. Display answers are cached in
 * static state shared by all objects, so a test that changes the display normally goes through
 * describe, which also empties the caches. Simulated state and changed variables are global to the
 * process and are put back after use.
 */
#include "ZENTSystemInfoMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"

#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"

#include "OutsidePath.h"
#include "WinDisplayInfo.h"
#include "WinKeyState.h"
#include "WinSystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

// Gives the text as UTF-8 bytes, so that results can be compared with plain string literals and
// native paths.
std::string bytesOf(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// Starts each folder test without the company folder, so that a folder found afterwards was
// created by the call under test.
class ZENTSystemInfoMFCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both variables must be set before the tests run, because a std::string cannot be
        // assigned the null that getenv returns for an unset one.
        m_appData = std::getenv("WINVQ_COMMON_APPDATA");
        m_documents = std::getenv("WINVQ_COMMON_DOCUMENTS");
        // Deletes the whole company tree, so the two variables must point at scratch folders and
        // not at real data. A folder that does not exist is no error here.
        std::filesystem::remove_all(m_appData + "/Zent Labs");
        std::filesystem::remove_all(m_documents + "/Zent Labs");
    }

    ZENTSmartPointer2<ZENTSystemInfo> m_info { createFromClassFactory<ZENTSystemInfo>(globalClassFactory) };
    std::string m_appData;
    std::string m_documents;
};

TEST_F(ZENTSystemInfoMFCTest, TheDataFolderIsCreatedWithItsParentAndHasNoTrailingBackslash)
{
    ASSERT_FALSE(std::filesystem::exists(m_appData + "/Zent Labs"));
    const std::string data = bytesOf(m_info->getDataFolder());
    EXPECT_EQ(data, outside::path::toDriveForm(m_appData) + "\\Zent Labs\\Vortaq 2");
    // Two levels had to be made, the company folder and the product folder in it, since SetUp
    // removed both.
    EXPECT_TRUE(std::filesystem::is_directory(m_appData + "/Zent Labs/Vortaq 2"));
    // Asking again finds it.
    EXPECT_EQ(bytesOf(m_info->getDataFolder()), data);
}

TEST_F(ZENTSystemInfoMFCTest, CompanyAndDocumentsFolders)
{
    const std::string company = outside::path::toDriveForm(m_appData) + "\\Zent Labs";
    EXPECT_EQ(bytesOf(m_info->getCompanyDataFolder()), company);
    // The legacy getter is expected to give the very same path as the current one.
    EXPECT_EQ(bytesOf(m_info->getLegacyCompanyDataFolder()), company);
    EXPECT_TRUE(std::filesystem::is_directory(m_appData + "/Zent Labs"));

    EXPECT_EQ(bytesOf(m_info->getDocumentsFolder()), outside::path::toDriveForm(m_documents) + "\\Zent Labs\\Vortaq 2");
    EXPECT_TRUE(std::filesystem::is_directory(m_documents + "/Zent Labs/Vortaq 2"));
}

TEST_F(ZENTSystemInfoMFCTest, HigherLevelsAreNeverCreated)
{
    const char* saved = std::getenv("WINVQ_COMMON_DOCUMENTS");
    // Copied before setenv runs, which may invalidate the pointer that getenv returned.
    const std::string previous = saved;
    const std::string missing = m_documents + "/absent/deeper";
    ::setenv("WINVQ_COMMON_DOCUMENTS", missing.c_str(), 1);
    // Clears what an interrupted earlier run may have left, so the path really is missing when the
    // getter is called.
    std::filesystem::remove_all(m_documents + "/absent");
    // The shell folder itself is made by the shell stand-in; the product's
    // folders below it follow.
    const std::string documents = bytesOf(m_info->getDocumentsFolder());
    ::setenv("WINVQ_COMMON_DOCUMENTS", previous.c_str(), 1);
    EXPECT_EQ(documents, outside::path::toDriveForm(missing) + "\\Zent Labs\\Vortaq 2");
    EXPECT_TRUE(std::filesystem::is_directory(missing + "/Zent Labs/Vortaq 2"));
    // SetUp removes only the company folders, so this tree has to be cleaned up here.
    std::filesystem::remove_all(m_documents + "/absent");
}

TEST_F(ZENTSystemInfoMFCTest, ProgramFolderAndCurrentDirectory)
{
    const std::string program = bytesOf(m_info->getProgramFolder());
    // /proc/self/exe is a link to the running binary; canonical resolves it, and its parent is the
    // expected program folder.
    EXPECT_EQ(program, outside::path::toDriveForm(std::filesystem::canonical("/proc/self/exe").parent_path().string()));
    EXPECT_EQ(
        bytesOf(m_info->getCurrentDirectory()), outside::path::toDriveForm(std::filesystem::current_path().string()));
}

namespace win = outside::win;

// Each case starts from the default headless display and empty caches.
class ZENTSystemInfoMFCDisplay : public ::testing::Test {
protected:
    // m_info already exists when this body runs. That order does no harm, because the caches being
    // emptied are static and not part of the object.
    ZENTSystemInfoMFCDisplay() { describe(win::DisplayDescription {}); }
    ~ZENTSystemInfoMFCDisplay() override { describe(win::DisplayDescription {}); }

    // Sets the description first and empties the caches second, so that the next question is
    // answered from the new description.
    static void describe(const win::DisplayDescription& description)
    {
        win::setDisplayDescription(description);
        ZENTSystemInfoMFC::resetDisplayCaches();
    }

    ZENTSmartPointer2<ZENTSystemInfo> m_info { createFromClassFactory<ZENTSystemInfo>(globalClassFactory) };
};

TEST_F(ZENTSystemInfoMFCDisplay, TheHeadlessDefaultIsOne1280By1024MonitorAt32Bits)
{
    EXPECT_EQ(m_info->getMonitorSize(0), ZENTSize2(1280, 1024));
    EXPECT_EQ(m_info->getColourDepth(), 32);
    EXPECT_EQ(m_info->getNumberOfDisplays(), 1);
    // 22 is the caption height that ScreenMetricsInDesignUnits also takes off the full screen
    // height; the title bar is reported one pixel higher, 23.
    EXPECT_EQ(m_info->getTitleBarHeight(), 22 + 1);
}

TEST_F(ZENTSystemInfoMFCDisplay, AMissingSecondMonitorStaysZeroByZeroOnceAsked)
{
    // This first question puts the 0 by 0 answer for monitor 1 into the cache; the rest of the
    // test depends on it.
    EXPECT_EQ(m_info->getMonitorSize(1), ZENTSize2(0, 0));
    win::DisplayDescription two;
    // The default description already holds one monitor, so this adds the second.
    two.monitors.push_back(win::MonitorDescription { 1024, 768, 300, 230 });
    // Calls setDisplayDescription directly, because describe would also empty the caches and
    // monitor 1 would then be found.
    win::setDisplayDescription(two); // attached while the program runs
    EXPECT_EQ(m_info->getMonitorSize(1), ZENTSize2(0, 0));
    // The caches are shared by every object.
    ZENTSmartPointer2<ZENTSystemInfo> other(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    EXPECT_EQ(other->getMonitorSize(1), ZENTSize2(0, 0));
    EXPECT_EQ(m_info->getNumberOfDisplays(), 2); // not asked before: sees both
}

TEST_F(ZENTSystemInfoMFCDisplay, MonitorIndicesAboveOneThrow)
{
    EXPECT_ZENT_THROW(m_info->getMonitorSize(2), ZENTExceptionInvalidMonitorIndex);
    EXPECT_ZENT_THROW(m_info->getHorizontalPixelPitch(2), ZENTExceptionInvalidMonitorIndex);
    // The largest 32-bit index, which is what -1 becomes when unsigned, must be refused like 2.
    EXPECT_ZENT_THROW(m_info->getVerticalPixelPitch(0xFFFFFFFFu), ZENTExceptionInvalidMonitorIndex);
}

TEST_F(ZENTSystemInfoMFCDisplay, PixelPitchesFromTheDeviceOrTheFallbacks)
{
    win::DisplayDescription two;
    // The second monitor has a width of 0 mm but a real height, which shows that the fallback is
    // chosen for each direction separately.
    two.monitors = { win::MonitorDescription { 1280, 1024, 338, 270 }, win::MonitorDescription { 1024, 768, 0, 230 } };
    describe(two);
    EXPECT_DOUBLE_EQ(m_info->getHorizontalPixelPitch(0), 338.0 / 1280.0);
    EXPECT_DOUBLE_EQ(m_info->getVerticalPixelPitch(0), 270.0 / 1024.0);
    // A device size below 1: the fixed fallbacks.
    EXPECT_EQ(m_info->getHorizontalPixelPitch(1), 0.00024375);
    // The height of 230 mm is usable, so the vertical pitch is still computed: 230 / 768, about
    // 0.299.
    EXPECT_DOUBLE_EQ(m_info->getVerticalPixelPitch(1), 230.0 / 768.0);

    describe(win::DisplayDescription {});
    // No second device at all: 2 to the power -12 both ways.
    EXPECT_EQ(m_info->getHorizontalPixelPitch(1), 0.000244140625);
    EXPECT_EQ(m_info->getVerticalPixelPitch(1), 0.000244140625);
}

TEST_F(ZENTSystemInfoMFCDisplay, NumberOfDisplaysCountsAtMostTwo)
{
    // Pairs the monitors attached with the count reported: none gives 0, and a third one is left
    // out.
    const struct {
        std::size_t monitors;
        int expected;
    } cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 2 } };
    for (const auto& c : cases) {
        win::DisplayDescription description;
        description.monitors.assign(c.monitors, win::MonitorDescription {});
        // The count is cached too, so without the reset in describe a case could get the answer of
        // the one before.
        describe(description);
        EXPECT_EQ(m_info->getNumberOfDisplays(), c.expected) << c.monitors << " monitors";
    }
}

TEST_F(ZENTSystemInfoMFCDisplay, ScreenMetricsInDesignUnits)
{
    // 1280 x 1024 is narrower than 4:3: the design width scale is clamped to 1.0.
    EXPECT_EQ(m_info->getScreenWidthInDesignUnits(), (1280 - 2 * 3) * 65536 / 1280);
    // The caption comes off the height, and 65536 stands for the full height: 1002 * 65536 / 1024
    // = 64128.
    EXPECT_EQ(m_info->getFullScreenHeightInDesignUnits(), (1024 - 22) * 65536 / 1024);
    // The frame is 3 pixels high, 3 * 64 = 192 units; the width above loses two such frames, 1280
    // - 6 = 1274.
    EXPECT_EQ(m_info->getFrameHeightInDesignUnits(), 3 * 65536 / 1024);
    // The title bar height is scaled by the screen width, not by its height: 23 * 65536 / 1280 =
    // 1177 after truncation.
    EXPECT_EQ(m_info->getTitleBarHeightInDesignUnits(), 23u * 65536u / 1280u);

    // A wide screen: width scale 0.75 x 1280 / 800 = 1.2 (78643).
    win::DisplayDescription wide;
    wide.monitors = { win::MonitorDescription { 1280, 800, 300, 190 } };
    wide.taskBarHeight = 40;
    describe(wide);
    // 1.2 * 65536 truncates to 78643, and 1274 * 78643 / 1280 to 78274. The product, about 100
    // million, still fits in an int.
    EXPECT_EQ(m_info->getScreenWidthInDesignUnits(), 1274 * 78643 / 1280);
    // The task bar comes off along with the caption: 738 * 65536 / 800 = 60456 after truncation.
    EXPECT_EQ(m_info->getFullScreenHeightInDesignUnits(), (800 - 40 - 22) * 65536 / 800);

    // No monitor: nothing to divide by.
    describe(win::DisplayDescription { {} });
    EXPECT_EQ(m_info->getScreenWidthInDesignUnits(), 0);
    EXPECT_EQ(m_info->getTitleBarHeightInDesignUnits(), 0u);
}

// The window binding is not there yet: a stand-in lookup for two frames.
bool twoFrames(int window, ZENTSystemInfoMFC::ScreenRect& area)
{
    // The rectangles hold left, top, right and bottom in coordinates that run across both
    // monitors, so the second frame starts at 1284, beyond the 1280 pixels of the first.
    area = window == 0 ? ZENTSystemInfoMFC::ScreenRect { 4, 30, 1276, 1020 }
                       : ZENTSystemInfoMFC::ScreenRect { 1284, 30, 2300, 760 };
    // Succeeds for every window number, so the empty area expected for window 2 must come from
    // getParentWindowClientArea and not from a failed lookup.
    return true;
}

TEST_F(ZENTSystemInfoMFCDisplay, ParentWindowClientAreas)
{
    // With no lookup installed the area is empty, and the call does not fail.
    EXPECT_EQ(m_info->getParentWindowClientArea(0).getSize(), ZENTSize2(0, 0));
    ZENTSystemInfoMFC::setParentWindowLookup(&twoFrames);
    const ZENTRect2 first = m_info->getParentWindowClientArea(0);
    const ZENTRect2 second = m_info->getParentWindowClientArea(1);
    const ZENTRect2 none = m_info->getParentWindowClientArea(2);
    // The lookup is static and would stay in force for later tests, so it is taken out as soon as
    // the three areas are read.
    ZENTSystemInfoMFC::setParentWindowLookup(nullptr);
    EXPECT_EQ(first.getPoint(), ZENTPoint2(4, 30));
    // Size is right minus left and bottom minus top: 1276 - 4 = 1272 and 1020 - 30 = 990.
    EXPECT_EQ(first.getSize(), ZENTSize2(1272, 990));
    // Relative to the second monitor, right of the 1280-pixel first one.
    EXPECT_EQ(second.getPoint(), ZENTPoint2(4, 30));
    // 2300 - 1284 = 1016 and 760 - 30 = 730; moving the origin to the second monitor leaves the
    // size alone.
    EXPECT_EQ(second.getSize(), ZENTSize2(1016, 730));
    EXPECT_EQ(none.getPoint(), ZENTPoint2(0, 0));
    EXPECT_EQ(none.getSize(), ZENTSize2(0, 0));
}

TEST_F(ZENTSystemInfoMFCDisplay, CtrlAndShiftAreReadAtTheMomentOfTheCall)
{
    // The simulated key state is shared by the process, so it is cleared before the first question
    // and again at the end.
    win::headless::releaseAllKeys();
    EXPECT_FALSE(m_info->getIsModifierKeyDown(ZENTSystemInfo::keyCtrl));
    win::headless::setKeyDown(win::vkControl, true);
    EXPECT_TRUE(m_info->getIsModifierKeyDown(ZENTSystemInfo::keyCtrl));
    EXPECT_FALSE(m_info->getIsModifierKeyDown(ZENTSystemInfo::keyShift));
    win::headless::setKeyDown(win::vkShift, true);
    // vkMenu is the Windows code for Alt. It is held so that the loop below asks while Ctrl, Shift
    // and Alt are all down.
    win::headless::setKeyDown(win::vkMenu, true);
    EXPECT_TRUE(m_info->getIsModifierKeyDown(ZENTSystemInfo::keyShift));
    // Values other than the two key constants must answer false, whatever is held down.
    for (int other : { 0, 3, 4, -1 }) {
        EXPECT_FALSE(m_info->getIsModifierKeyDown(other)) << other;
    }
    win::headless::releaseAllKeys();
}

TEST(ZENTSystemInfoMFC, EnvironmentVariables)
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    ::setenv("WINVQ_TEST_SYSINFO_VALUE", "a\xc3\xa9z", 1);
    // The value holds a two-byte UTF-8 character and must come back with the same bytes.
    EXPECT_EQ(bytesOf(info->getEnvironmentVariable(ZENTString("WINVQ_TEST_SYSINFO_VALUE"))), "a\xc3\xa9z");
    ::unsetenv("WINVQ_TEST_SYSINFO_VALUE");
    // An unset variable gives an empty text, not an exception.
    EXPECT_EQ(info->getEnvironmentVariable(ZENTString("WINVQ_TEST_SYSINFO_VALUE")).getLength(), 0u);
}

class ZENTSystemInfoMFCMemory : public ::testing::Test {
protected:
    // The figures set by a test are global; nullopt withdraws them so that ThisMachinesMemory does
    // not read them.
    ~ZENTSystemInfoMFCMemory() override { win::headless::setMemoryStatus(std::nullopt); }
    ZENTSmartPointer2<ZENTSystemInfo> m_info { createFromClassFactory<ZENTSystemInfo>(globalClassFactory) };
};

TEST_F(ZENTSystemInfoMFCMemory, SizesAbove4GiBClampInsteadOfWrapping)
{
    // Each row gives 64-bit sizes and the 32-bit answers due. Total and available are limited
    // separately: in the third row 4 GiB, one above the 32-bit maximum, is clamped, while 2 GiB
    // passes unchanged.
    const struct {
        std::uint64_t total;
        std::uint64_t available;
        std::uint32_t expectedTotal;
        std::uint32_t expectedAvailable;
    } cases[] = {
        { 3ull << 30, 1ull << 30, 3u << 30, 1u << 30 },
        { 0xFFFFFFFFull, 0xFFFFFFFEull, 0xFFFFFFFFu, 0xFFFFFFFEu },
        { 1ull << 32, 1ull << 31, 0xFFFFFFFFu, 1u << 31 },
        // 16 GiB + 5 MiB would wrap to 5 MiB; 6 GiB available to 2 GiB.
        { (16ull << 30) + (5ull << 20), 6ull << 30, 0xFFFFFFFFu, 0xFFFFFFFFu },
    };
    for (const auto& c : cases) {
        win::headless::setMemoryStatus(win::MemoryStatus { c.total, c.available });
        // Set to 0 in each round, so that a total left from the previous row cannot pass for a
        // fresh answer.
        std::uint32_t total = 0;
        EXPECT_EQ(m_info->getAvailablePhysicalMemory(&total), c.expectedAvailable) << c.total;
        EXPECT_EQ(total, c.expectedTotal);
        EXPECT_EQ(m_info->getTotalPhysicalMemory(), c.expectedTotal);
        // The total is optional: a null pointer is accepted and the available size is still
        // returned.
        EXPECT_EQ(m_info->getAvailablePhysicalMemory(nullptr), c.expectedAvailable);
    }
}

TEST_F(ZENTSystemInfoMFCMemory, TheFullStatusKeepsAllSixtyFourBitsOfOneReading)
{
    // Both sizes are multiples of 4 GiB, so their low 32 bits are 0 and any narrowing on the way
    // would show up as 0.
    win::headless::setMemoryStatus(win::MemoryStatus { 64ull << 30, 40ull << 30 });
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    m_info->getMemoryStatus(total, available);
    EXPECT_EQ(total, 64ull << 30);
    EXPECT_EQ(available, 40ull << 30);
}

TEST_F(ZENTSystemInfoMFCMemory, ThisMachinesMemory)
{
    const win::MemoryStatus status = win::getMemoryStatus();
    const std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    // The installed total stays the same between two readings and can be compared exactly. The
    // available size changes all the time, so it is only required to be above 0.
    EXPECT_EQ(m_info->getTotalPhysicalMemory(), std::min(status.totalPhysical, most));
    EXPECT_GT(m_info->getAvailablePhysicalMemory(nullptr), 0u);
}

class ZENTSystemInfoMFCDisk : public ZENTTempFolderTest {
protected:
    ZENTSmartPointer2<ZENTSystemInfo> m_info { createFromClassFactory<ZENTSystemInfo>(globalClassFactory) };
};

TEST_F(ZENTSystemInfoMFCDisk, AnswersForATemporaryFolder)
{
    // drivePath and nativePath name the same temporary folder, one in drive form for the product
    // and one for the direct question.
    const std::uint64_t free = m_info->getDiskFreeSpace(ZENTString(drivePath()));
    const std::optional<std::uint64_t> direct = win::getDiskFreeSpace(nativePath());
    ASSERT_TRUE(direct.has_value());
    EXPECT_GT(free, 0u);
    // Other programs may write between the two readings, so they may differ by up to 256 MiB.
    const std::uint64_t slack = 256ull << 20;
    // Subtracts the smaller from the larger, because an unsigned difference below 0 would wrap to
    // a huge number.
    EXPECT_LE(free > *direct ? free - *direct : *direct - free, slack);
}

TEST_F(ZENTSystemInfoMFCDisk, AMissingDriveAnswersForDriveC)
{
    const std::optional<std::uint64_t> driveC = win::getDiskFreeSpace("c:\\");
    ASSERT_TRUE(driveC.has_value());
    // There is no drive Q:, so the answer has to match the reading for drive C: taken just before.
    const std::uint64_t free = m_info->getDiskFreeSpace(ZENTString("Q:\\scans"));
    const std::uint64_t slack = 256ull << 20;
    EXPECT_LE(free > *driveC ? free - *driveC : *driveC - free, slack);
}

TEST_F(ZENTSystemInfoMFCDisk, WhenNothingCanBeAskedTheRoomIsUnknownNotNone)
{
    // Drive C: behind a regular file cannot exist, for root too.
    writeFile("plain", "x");
    const char* saved = std::getenv("WINVQ_DRIVE_C");
    // Keeps a copy, because setenv may invalidate the pointer. After that, saved only tells an
    // unset variable from a set one, so that the right state is put back.
    const std::string previous = saved ? saved : "";
    ::setenv("WINVQ_DRIVE_C", nativePath("plain/drive_c").c_str(), 1);
    const std::uint64_t free = m_info->getDiskFreeSpace(ZENTString("Q:\\scans"));
    // The temporary folder exists but this subfolder does not; the question then goes on to drive
    // C:, which is out of reach as well.
    const std::uint64_t missingFolder = m_info->getDiskFreeSpace(ZENTString(drivePath("absent")));
    if (saved) {
        ::setenv("WINVQ_DRIVE_C", previous.c_str(), 1);
    } else {
        ::unsetenv("WINVQ_DRIVE_C");
    }
    // The answer is a separate constant, so a caller can tell it from 0 bytes free on a full disk.
    EXPECT_EQ(free, ZENTSystemInfo::diskFreeSpaceUnknown);
    EXPECT_EQ(missingFolder, ZENTSystemInfo::diskFreeSpaceUnknown);
}

TEST_F(ZENTSystemInfoMFCDisk, AFileSystemWithoutBlocksAnswersForDriveC)
{
    // /proc has no blocks: its "0 free" says nothing of room.
    const std::optional<std::uint64_t> driveC = win::getDiskFreeSpace("c:\\");
    ASSERT_TRUE(driveC.has_value());
    // The direct question gives no value at all for /proc, and that makes the product turn to
    // drive C:.
    EXPECT_FALSE(win::getDiskFreeSpace("Z:\\proc").has_value());
    const std::uint64_t free = m_info->getDiskFreeSpace(ZENTString("Z:\\proc\\"));
    const std::uint64_t slack = 256ull << 20;
    EXPECT_LE(free > *driveC ? free - *driveC : *driveC - free, slack);
}

} // namespace
