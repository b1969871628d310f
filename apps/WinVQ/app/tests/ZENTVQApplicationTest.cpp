// The product application's start-up: command line, INI files, display
// checks and shutdown, with a registry of the platform's twins whose system
// information names a program folder of the test's own.
#include "ZENTVQApplication.h"
#include "ZENTVQApplicationMFC.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQUserINIFile.h"

#include "WinVQFixtureSystemINI.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQProgramClassRows.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSystemINIFile.h"

#include "OutsidePath.h"
#include "WinDisplayInfo.h"
#include "WinMessageBox.h"
#include "WinThreadMessages.h"
#include "WinVQTestAbort.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace WINVQ_TEST_FILE {

namespace {

namespace win = outside::win;

// ZENTString hands its text over through an out parameter, so this wrapper lets the checks below
// compare and print plain std::string values in one expression.
std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// The platform's system information with the program folder moved into the
// test's folder, so that each test decides what the program folder holds.
class ProgramFolderSystemInfo : public ZENTSystemInfoMFC {
public:
    // Static because the registry is given only the type and makes the object itself, so a test
    // has no instance to set the folder on. SetUp fills it before the registry is built, and each
    // test overwrites the last test's value.
    static inline std::string programFolder; // drive form
    ZENTString getProgramFolder() override { return ZENTString(programFolder); }
};

// Gives each test its own program folder with a copy of the fixture system INI file, its own
// registry and a known display. The display, the singletons and the installed registry belong to
// the whole process, so whatever SetUp or a test changes there has to be undone in TearDown.
class ZENTVQApplicationTest : public ZENTSysLogTest {
protected:
    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        std::filesystem::create_directories(nativePath("program/ini_files"));
        const auto fixture = outside::path::toNative(WinVQTest::fixtureSystemINIPath());
        ASSERT_TRUE(fixture.has_value());
        // copy_file throws when the target exists, so this relies on the base set-up giving a test
        // folder with no INI file left in it.
        std::filesystem::copy_file(*fixture, systemININativePath());
        ProgramFolderSystemInfo::programFolder = drivePath("program");

        m_registry = std::make_unique<ZENTTestRegistry>(ZENTTestRegistry::Rows::None);
        m_registry->add<ZENTTimer, ZENTTimerMFC, 0>();
        m_registry->add<ZENTFile, ZENTFileMFC>();
        m_registry->add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_registry->add<ZENTMutex, ZENTMutexMFC>();
        // This row redirects the program folder: code that gets its system information from the
        // registry sees programFolder, while everything else still comes from ZENTSystemInfoMFC.
        m_registry->add<ZENTSystemInfo, ProgramFolderSystemInfo>();
        m_registry->add<ZENTMessageBox, ZENTMessageBoxMFC>();
        m_registry->add<ZENTSleeper, ZENTSleeperMFC>();
        m_registry->add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
        m_registry->add<ZENTDebugger, ZENTDebuggerMFC>();
        m_registry->add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
        m_registry->add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
        m_registry->add<ZENTDebugString, ZENTDebugStringMFC>();
        m_registry->add<ZENTINIFile, ZENTINIFile>();
        addProgramClassRows(*m_registry);
        // The scope takes a raw pointer, so the registry must be complete before this and must
        // outlive the scope.
        m_scope = std::make_unique<WinVQTest::ScopedRegistry>(m_registry.get());

        useDisplay(1280, 1024, 32);
        // Taking the records also empties them. Boxes left by an earlier test are dropped here, so
        // that the counts in the tests begin at zero.
        win::headless::takeMessageBoxRecords();
    }

    void TearDown() override
    {
        // The description goes back to the default before the caches are dropped. In the other
        // order a query in between could cache this test's screen again for the next test.
        win::setDisplayDescription(win::DisplayDescription {});
        ZENTSystemInfoMFC::resetDisplayCaches();
        // A test may load the INI files without calling shutdown, so the singletons are released
        // here. Otherwise the next test could see this one's settings.
        releaseUserINIFile();
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        m_scope.reset();
        // The application released the test main's system INI file.
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
        ZENTSysLogTest::TearDown();
        // The registry goes last: m_scope, released above, points to it, and the base tear-down
        // still runs while it is alive.
        m_registry.reset();
    }

    // Describes the first monitor and the colour depth. Call it before init(), which makes the
    // display checks; it may be called again for another screen, as the table of refused screens
    // does.
    static void useDisplay(int width, int height, int bitsPerPixel)
    {
        win::DisplayDescription display;
        display.monitors.front().widthPixels = width;
        display.monitors.front().heightPixels = height;
        display.bitsPerPixel = bitsPerPixel;
        win::setDisplayDescription(display);
        // Without this the system information could go on answering with the size and depth cached
        // from an earlier description.
        ZENTSystemInfoMFC::resetDisplayCaches();
    }

    std::string systemININativePath() const { return nativePath("program/ini_files/WinVQSystem.eini"); }

    ZENTGlobalClassFactory* registry() const { return m_registry.get(); }

private:
    // Declared before m_scope so that, even without TearDown, the members' reverse destruction
    // order releases the scope first.
    std::unique_ptr<ZENTTestRegistry> m_registry;
    std::unique_ptr<WinVQTest::ScopedRegistry> m_scope;
};

TEST_F(ZENTVQApplicationTest, TheCommandLineLosesOnlyAMatchingPairOfSurroundingQuotes)
{
    struct Case {
        const char* given;
        const char* stored;
    };
    // Quotes go only when there is one at each end and they are two separate characters: two
    // quotes alone give an empty string, but a single quote stays, as it cannot be both ends. A
    // quote at one end only is kept, and so are spaces and backslashes inside.
    const Case cases[] = {
        { "\"scan1.vq2\"", "scan1.vq2" },
        { "scan1.vq2", "scan1.vq2" },
        { "\"Z:\\home\\op\\my scan.vq2\"", "Z:\\home\\op\\my scan.vq2" },
        { "", "" },
        { "\"\"", "" },
        { "\"", "\"" },
        { "ab", "ab" },
        { "x", "x" },
        { "\"scan1.vq2", "\"scan1.vq2" },
        { "scan1.vq2\"", "scan1.vq2\"" },
    };
    ZENTVQApplicationMFC application(registry());
    EXPECT_EQ(toStd(application.getCommandLine()), "");
    for (const Case& c : cases) {
        // The same application takes every case, so each call must also replace the previous text;
        // the empty case follows a long path and must leave nothing of it.
        application.setCommandLine(ZENTString(c.given));
        EXPECT_EQ(toStd(application.getCommandLine()), c.stored) << "given: " << c.given;
    }
}

TEST_F(ZENTVQApplicationTest, TheINIFilesAreReadFromTheProgramAndDataFolders)
{
    ZENTString dataFolder;
    {
        // Only getProgramFolder is overridden, so this is the platform's own data folder, outside
        // the test's program folder. The test has to clean up there itself.
        ProgramFolderSystemInfo info;
        dataFolder = info.getDataFolder();
    }
    const auto dataNative = outside::path::toNative(toStd(dataFolder));
    ASSERT_TRUE(dataNative.has_value());
    {
        // The inner scope closes the stream, so the text is on disk before loadINIFiles reads it.
        // Truncating replaces any file left there before.
        std::ofstream user(*dataNative + "/WinVQUser.ini", std::ios::binary | std::ios::trunc);
        user << "[Defaults]\nScanFolder = \"Z:\\scans\"\n";
    }
    // Read before the application loads the file, to be compared byte for byte after the attempt
    // to save.
    const std::string systemBytes = readFile("program/ini_files/WinVQSystem.eini");

    ZENTVQApplicationMFC application(registry());
    application.loadINIFiles();

    const std::string systemPath = drivePath("program") + "\\ini_files\\WinVQSystem.eini";
    EXPECT_EQ(toStd(application.getSystemINIPath()), systemPath);
    ZENTVQSystemINIFile* systemINI = ZENTVQSystemINIFile::getInstance();
    EXPECT_EQ(toStd(systemINI->getFileNames().getAt(0)), systemPath);
    // The key comes from the copied fixture, so finding it shows that the file was read and not
    // only that its path was noted.
    EXPECT_TRUE(systemINI->getIsKeyPresent(ZENTString("SysLog"), ZENTString("LogToFile")));
    // Read-only: the program never writes it back.
    systemINI->setString(ZENTString("SysLog"), ZENTString("LogToFile"), ZENTString("debug"));
    systemINI->save();
    EXPECT_EQ(readFile("program/ini_files/WinVQSystem.eini"), systemBytes);

    ZENTVQUserINIFile* userINI = getUserINIFile();
    EXPECT_EQ(toStd(userINI->getFileNames().getAt(0)), toStd(dataFolder) + "\\WinVQUser.ini");
    ZENTString scanFolder;
    userINI->getString(ZENTString("Defaults"), ZENTString("ScanFolder"), scanFolder);
    // The file has the value in quotes; the string read back is without them.
    EXPECT_EQ(toStd(scanFolder), "Z:\\scans");
    // The test for missing INI files expects no Defaults section, so a user file left in the data
    // folder would make it fail.
    std::filesystem::remove(*dataNative + "/WinVQUser.ini");
}

TEST_F(ZENTVQApplicationTest, MissingINIFilesDoNotStopTheINIStep)
{
    // Only the system file needs removing, as the fixture puts no user file in the data folder.
    // Both objects must still exist after loading, just without sections, and no box may appear.
    std::filesystem::remove(systemININativePath());
    ZENTVQApplicationMFC application(registry());
    application.loadINIFiles();
    EXPECT_FALSE(ZENTVQSystemINIFile::getInstance()->getIsSectionPresent(ZENTString("SysLog")));
    EXPECT_FALSE(getUserINIFile()->getIsSectionPresent(ZENTString("Defaults")));
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQApplicationTest, TheDisplayChecksRefuseASmallScreenOrAnyDepthButThirtyTwoBits)
{
    struct Case {
        int width;
        int height;
        int bitsPerPixel;
        const char* box; // null when both checks pass
    };
    // Screens that pass open the main window (ZENTVQApplicationStartTest).
    const Case cases[] = {
        { 1023, 768, 32, ZENTVQApplication::resolutionText },
        { 1024, 767, 32, ZENTVQApplication::resolutionText },
        { 800, 600, 16, ZENTVQApplication::resolutionText }, // the resolution is checked first
        { 1280, 1024, 24, ZENTVQApplication::colourDepthText },
        { 1280, 1024, 16, ZENTVQApplication::colourDepthText },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.bitsPerPixel));
        // The screen is set before the application is made, and each pass uses a new application,
        // so no case depends on the one before.
        useDisplay(c.width, c.height, c.bitsPerPixel);
        ZENTVQApplicationMFC application(registry());
        application.init();
        const auto boxes = win::headless::takeMessageBoxRecords();
        if (c.box == nullptr) {
            EXPECT_TRUE(boxes.empty());
        } else {
            // Exactly one box, even for 800 x 600 at 16 bits, which fails both checks: the first
            // refusal keeps the second check from showing its own.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            // In Windows message box flags the lowest four bits select the buttons and the next
            // four the icon, so each is masked out and compared by itself.
            EXPECT_EQ(boxes[0].flags & 0xFu, win::mbOk);
            EXPECT_EQ(boxes[0].flags & 0xF0u, win::mbIconWarning);
        }
        // Nothing is opened either way.
        EXPECT_EQ(application.getMessageHandler()->getMainWindow(), nullptr);
        // The services start before the display checks and stay up after a refusal, so shutdown
        // still has work to do.
        EXPECT_TRUE(application.getServicesStarted());
    }
}

TEST_F(ZENTVQApplicationTest, ShutdownAfterAFailedDisplayCheckReleasesTheServicesOnceAndCanRunAgain)
{
    // One pixel too narrow: init() starts the services and then stops at the resolution check,
    // which gives shutdown a half-started application.
    useDisplay(1023, 768, 32);
    ZENTVQApplicationMFC application(registry());
    application.init();
    ASSERT_EQ(win::headless::takeMessageBoxRecords().size(), 1u);
    // These have to hold before shutdown; otherwise the checks after it that the instances are
    // gone would prove nothing.
    ASSERT_TRUE(ZENTSysLogSingleton::getHasInstance());
    ASSERT_TRUE(ZENTVQConfigIniFile::ConfigSingleton::getHasInstance());
    // The macro player has read its settings: nothing to play by default.
    ASSERT_TRUE(ZENTVQMacroPlayerSingleton::getHasInstance());
    EXPECT_FALSE(ZENTVQMacroPlayerSingleton::getInstance()->isPlaying());
    // The hook is a plain pointer to the macro player. Shutdown must clear it when the player
    // goes, or the next message box would call a deleted object.
    EXPECT_EQ(ZENTMessageBoxMacroHook::getHook(), ZENTVQMacroPlayerSingleton::getInstance());

    application.shutdown();
    EXPECT_FALSE(ZENTVQMacroPlayerSingleton::getHasInstance());
    EXPECT_EQ(ZENTMessageBoxMacroHook::getHook(), nullptr);
    EXPECT_FALSE(application.getServicesStarted());
    EXPECT_FALSE(ZENTVQSystemINIFile::getHasInstance());
    EXPECT_FALSE(ZENTVQUserINIFile::getHasInstance());
    EXPECT_FALSE(ZENTSysLogSingleton::getHasInstance());
    EXPECT_FALSE(ZENTVQConfigIniFile::ConfigSingleton::getHasInstance());
    EXPECT_EQ(application.getMessageHandler(), nullptr);

    // The second call must find nothing to release: it may neither write another exit entry nor
    // bring the log singleton back.
    application.shutdown();
    const std::string log = readLog();
    EXPECT_NE(log.find("Started Application"), std::string::npos);
    const auto exited = log.find("Exited Application");
    ASSERT_NE(exited, std::string::npos);
    // The search starts one character past the first match, so it can only find a second entry.
    EXPECT_EQ(log.find("Exited Application", exited + 1), std::string::npos);
    EXPECT_FALSE(ZENTSysLogSingleton::getHasInstance());
}

TEST_F(ZENTVQApplicationTest, OnlyAProductMessageWithAPayloadIsTaken)
{
    ZENTVQApplicationMFC application(registry());

    // A base-class message of the right kind: the kind alone is not enough, the object must also
    // be a ZENTVQApplicationMessage.
    std::unique_ptr<ZENTApplicationMessage> plain(new ZENTApplicationMessage);
    plain->setKind(ZENTApplicationMessage::kindApplication);
    // The unique_ptr keeps ownership through the call, so a refused message remains the caller's
    // to free.
    EXPECT_ZENT_THROW(application.handleApplicationMessage(plain.get()), ZENTExceptionVQApplicationBadThreadMessage);

    // Here type and kind are both right and only the payload is absent, so the refusal can come
    // from nothing else.
    std::unique_ptr<ZENTVQApplicationMessage> empty(new ZENTVQApplicationMessage);
    EXPECT_EQ(empty->getKind(), ZENTApplicationMessage::kindApplication);
    EXPECT_EQ(empty->getPayloadKind(), ZENTVQApplicationMessage::payloadNone);
    EXPECT_ZENT_THROW(application.handleApplicationMessage(empty.get()), ZENTExceptionVQApplicationBadThreadMessage);
}

TEST_F(ZENTVQApplicationTest, MessagesOfEveryPayloadKindPostedFromAWorkerAreTakenAndFreed)
{
    ZENTVQApplicationMFC application(registry());
    int view = 0;
    std::thread worker([&view] {
        ZENTVQSettingPoster().post(ZENTVQSetting(2, 12, 1, std::int32_t(4)));
        // Made with new and not deleted here: posting hands the message over, and the receiving
        // side frees it.
        auto* mouse = new ZENTVQApplicationMessage;
        mouse->setMouseEvent(ZENTVQApplicationMessage::MouseEventContainer(2, 6, 17, ZENTMouseEvent()));
        mouse->post();
        auto* object = new ZENTVQApplicationMessage;
        // Only the address travels. The variable is on the test's stack, so it must outlive the
        // processing and must not be freed with the message.
        object->setObject(&view);
        object->post();
    });
    // Joining first puts all three messages in the queue before processMessages runs, so the
    // result does not depend on thread timing.
    worker.join();

    EXPECT_TRUE(application.processMessages());
    // Nothing refused them: no internal error, nothing left in the queue.
    // LeakSanitizer checks that each message and its payload were freed.
    EXPECT_EQ(WinVQTest::getAbortCount(), 0);
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
    win::ThreadMessage left;
    EXPECT_FALSE(win::peekMessage(left, false));
}

TEST_F(ZENTVQApplicationTest, ThePlatformRunWithoutAMainWindowEndsAtOnceWithExitCodeZero)
{
    useDisplay(1024, 767, 32);
    ZENTVQApplicationMFC application(registry());
    // The test calls the start, run and exit hooks itself, in the order the MFC framework does.
    // The cast works because the registry row makes the MFC handler.
    auto* handler = dynamic_cast<ZENTApplicationMessageHandlerMFC*>(application.getMessageHandler());
    ASSERT_NE(handler, nullptr);
    // True although the screen was refused: in MFC a false result means that start-up failed, and
    // the framework would then not call Run.
    EXPECT_TRUE(handler->InitInstance());
    EXPECT_EQ(win::headless::takeMessageBoxRecords().size(), 1u);
    EXPECT_TRUE(application.getServicesStarted());
    EXPECT_EQ(handler->getMainWindow(), nullptr);
    // With no main window there is nothing to wait for, so Run has to return by itself; if it
    // waited for messages the test would hang here.
    EXPECT_EQ(handler->Run(), 0);
    EXPECT_EQ(handler->ExitInstance(), 0);
}

TEST_F(ZENTVQApplicationTest, AFailedDisplayCheckStillLetsTheStartUpHookSucceedAndTheRunEnd)
{
    useDisplay(1280, 1024, 24);
    ZENTVQApplicationMFC application(registry());
    auto* handler = dynamic_cast<ZENTApplicationMessageHandlerMFC*>(application.getMessageHandler());
    ASSERT_NE(handler, nullptr);
    // One call takes the handler through the whole run, where the previous test calls each hook.
    // The screen is large enough but 24 bits deep, so the box is the colour depth one.
    EXPECT_EQ(handler->runApplication(), 0);
    const auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ZENTVQApplication::colourDepthText);
}

} // namespace

} // namespace WINVQ_TEST_FILE
